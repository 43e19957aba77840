// The general tab's and the energy dialog's stores, the gradient box's leave rule
// and the light preview.

#include "settings/GeneralOptions.h"
#include "settings/SettingsRecord.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Every handler under test stores into the one global TmpOtps, so it is blanked before and after
// each test and no stored value reaches the next one.
class GeneralOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override { TmpOtps = SettingsRecord{}; }
  void TearDown() override { TmpOtps = SettingsRecord{}; }
};

TEST_F(GeneralOptionsTest, FieldSizeOfEachSliderPosition) {
  struct Case {
    int position;
    std::int32_t width, height;
  };
  // Position 1 is a special case of 9327 by 6928. The other positions tried give 8000 by 6000 per
  // step, as 5 gives 40000 by 30000.
  for (const Case c : {Case{1, 9327, 6928}, Case{2, 16000, 12000}, Case{5, 40000, 30000}, Case{12, 96000, 72000}}) {
    optionsform::FieldSizeSlide_Scroll(c.position);
    EXPECT_EQ(TmpOtps.FieldSize, c.position);
    EXPECT_EQ(TmpOtps.FieldWidth, c.width) << c.position;
    EXPECT_EQ(TmpOtps.FieldHeight, c.height) << c.position;
  }
}

// -1 is the stored form of no threshold. Empty and non-numeric text read as zero and so also give
// -1. Halves go to the even neighbour, 12.5 to 12 and 13.5 to 14, and &H10 is read as hexadecimal
// 16.
TEST_F(GeneralOptionsTest, WasteThresholdOffForZeroAndRoundedHalfToEven) {
  struct Case {
    const char* text;
    std::int16_t stored;
  };
  for (const Case c : {Case{"", -1}, Case{"0", -1}, Case{"abc", -1}, Case{"400", 400}, Case{"12.5", 12},
                       Case{"13.5", 14}, Case{"&H10", 16}}) {
    optionsform::CustomWaste_Change(c.text);
    EXPECT_EQ(TmpOtps.WasteThreshold, c.stored) << c.text;
  }
}

TEST_F(GeneralOptionsTest, IntegerBoxesRoundAndDecayAndGradientBoxesDoNot) {
  // The same text 2.5 goes to two kinds of field: the whole-number period rounds the half to even
  // and gets 2, while the decay size below keeps 2.5.
  optionsform::FrequencyText_Change("2.5");
  optionsform::DecayText_Change("2.5");
  optionsform::Gradient_Change("1.3");
  optionsform::MaxNRGText_Change("1E3");
  optionsform::MinVegText_Change("99999");
  EXPECT_EQ(TmpOtps.DecayPeriod, 2);
  EXPECT_EQ(TmpOtps.DecaySize, 2.5f);
  EXPECT_EQ(TmpOtps.Gradient, 1.3f);
  EXPECT_EQ(TmpOtps.EnergyAllotment, 1000);
  EXPECT_EQ(TmpOtps.MinVegs, 32767);  // kept within the field
  // The option index counts from 0 and the stored type from 1, so index 2 is kept as 3.
  optionsform::DecayOption_Click(2);
  EXPECT_EQ(TmpOtps.DecayType, 3);
  optionsform::DecayOption_Click(0);
  EXPECT_EQ(TmpOtps.DecayType, 1);
  optionsform::BodyNrgDist_Change(35);
  EXPECT_EQ(TmpOtps.VegBodyShare, 0.35f);
}

TEST_F(GeneralOptionsTest, LeavingTheGradientBox) {
  struct Case {
    const char* text;
    int oldPosition;
    bool replaced;  // the box becomes "20"
    int newPosition;  // 0: the spinner keeps its position
    float gradient;
  };
  // A spinner step is worth 0.2. 1.5 / 0.2 = 7.5 rounds to position 8, and moving the spinner from
  // 1 to 8 rewrites the gradient as 1.6. If the spinner is already at 8, nothing moves and the
  // typed 1.5 stays. 25 is cut to 20, position 100, while 0 and -3 leave the spinner where it was.
  const Case cases[] = {
      {"25", 1, true, 100, 20},   {"20", 100, false, 0, 20},  {"1.5", 1, false, 8, 1.6f},
      {"1.5", 8, false, 0, 1.5f}, {"0", 5, false, 0, 0},      {"-3", 5, false, 0, -3},
      {"1.1", 3, false, 6, 1.2f},
  };
  for (const Case& c : cases) {
    const optionsform::GradientLeave leave = optionsform::Gradient_LostFocus(c.text, c.oldPosition);
    EXPECT_EQ(leave.boxText.has_value(), c.replaced) << c.text;
    if (c.replaced) {
      EXPECT_EQ(*leave.boxText, "20");
    }
    EXPECT_EQ(leave.newPosition.value_or(0), c.newPosition) << c.text;
    EXPECT_EQ(TmpOtps.Gradient, c.gradient) << c.text;
  }
}

TEST_F(GeneralOptionsTest, LeavingTheLightBoxClampsIntoTheSpinnersRange) {
  EXPECT_EQ(optionsform::LightText_LostFocus("5000"), 1000);
  EXPECT_EQ(TmpOtps.LightIntensity, 1000);
  EXPECT_EQ(optionsform::LightText_LostFocus("-200"), 0);
  EXPECT_EQ(TmpOtps.LightIntensity, 0);
  // 250.5 lies halfway and goes to the even 250.
  EXPECT_EQ(optionsform::LightText_LostFocus("250.5"), 250);
}

TEST_F(GeneralOptionsTest, LightStrata) {
  // No light: black everywhere.
  for (int b : optionsform::LightStrata(0, 2, 40, 12000)) EXPECT_EQ(b, 0);
  // No gradient: the same brightness at every depth, min(L / S, 1) x 255.
  for (int b : optionsform::LightStrata(20, 0, 40, 12000)) EXPECT_EQ(b, 128);  // 127.5 to even
  for (int b : optionsform::LightStrata(100, 0, 40, 12000)) EXPECT_EQ(b, 255);
  // Brighter at the surface (line 15) than at the bottom (line 14), line 0 between.
  const auto s = optionsform::LightStrata(40, 2, 40, 12000);
  EXPECT_EQ(s[15], 255);
  EXPECT_GT(s[0], s[14]);
  for (int i = 1; i < 14; ++i) EXPECT_GE(s[i], s[i + 1]);
  // Values that the boxes allow while they are typed stay within 0..255.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const auto& strata : {optionsform::LightStrata(-200, 2, 40, 12000), optionsform::LightStrata(100, 2, -1, 12000),
                             optionsform::LightStrata(100, 1e6f, 40, 12000), optionsform::LightStrata(100, -1e6f, 40, 12000),
                             optionsform::LightStrata(nan, 2, 40, 12000)})
    for (int b : strata) {
      EXPECT_GE(b, 0);
      EXPECT_LE(b, 255);
    }
  EXPECT_EQ(optionsform::ScaleTo255(0.5), 128);
  // ScaleTo255 limits both signs to 255, so it can return a negative number; keeping a stratum at
  // 0 or more is left to LightStrata.
  EXPECT_EQ(optionsform::ScaleTo255(-1e9), -255);
  EXPECT_EQ(optionsform::ScaleTo255(nan), 0);
  EXPECT_EQ(optionsform::SmallerSingle(1, 1), 1);
  EXPECT_EQ(optionsform::SmallerSingle(2, 1), 1);
}

TEST_F(GeneralOptionsTest, VegetableEnergyModeAndItsExplanation) {
  EXPECT_EQ(optionsform::VEGNrgType_Click(1), "Veggy nrg is independant of reproduction methods.");
  EXPECT_EQ(TmpOtps.VegEnergyMode, 1);
  EXPECT_EQ(optionsform::VEGNrgType_Click(2), "Favors massive, slow reproducing or even sterile veggies.");
  EXPECT_EQ(TmpOtps.VegEnergyMode, 2);
}

TEST_F(GeneralOptionsTest, EnergyDialogStores) {
  struct Case {
    const char* text;
    bool capped;
    std::int16_t stored;
  };
  // Of these texts only 40000 exceeds the cap of 32000, so only there the returned optional holds
  // something. Halves go to even, a negative length is kept and text that is no number stores 0.
  for (const Case c : {Case{"40000", true, 32000}, Case{"1500.5", false, 1500}, Case{"1501.5", false, 1502},
                       Case{"-20", false, -20}, Case{"x", false, 0}}) {
    EXPECT_EQ(optionsform::DNLength_Change(c.text).has_value(), c.capped) << c.text;
    EXPECT_EQ(TmpOtps.DayNightLength, c.stored) << c.text;
  }
  TmpOtps.Daytime = 0;
  optionsform::DNCheck_Click(true);
  EXPECT_EQ(TmpOtps.DayNight, -1);
  EXPECT_EQ(TmpOtps.Daytime, 0);  // ticking leaves the sun alone
  // Unticking also puts the sun back up: Daytime goes from 0 to -1, the form this record uses for
  // true.
  optionsform::DNCheck_Click(false);
  EXPECT_EQ(TmpOtps.DayNight, 0);
  EXPECT_EQ(TmpOtps.Daytime, -1);
  optionsform::SunDownThreshold_Change("750000");
  // 1E12 does not fit 32 bits and is held at the largest value instead of wrapping.
  optionsform::SunUpThreshold_Change("1E12");
  EXPECT_EQ(TmpOtps.SunDownThreshold, 750000);
  EXPECT_EQ(TmpOtps.SunUpThreshold, std::numeric_limits<std::int32_t>::max());
  // A stored mode outside the group selects no option and stays.
  TmpOtps.SunThresholdMode = 7;
  EXPECT_EQ(optionsform::EnergyFormLoad().ThresholdMode, -1);
  EXPECT_EQ(TmpOtps.SunThresholdMode, 7);
}

}  // namespace
