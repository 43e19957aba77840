// The costs dialog's load and stores, and the mutation rates dialog's rate rules
// and summation.

#include "settings/CostsForm.h"
#include "settings/MutationsProbability.h"
#include "settings/SettingsRecord.h"

#include <gtest/gtest.h>

namespace {

using namespace CostIndex;

// The dialog edits TmpOtps while the world runs on LiveSettings. Both are globals, so they are
// reset before and after each test.
class CostsFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TmpOtps = SettingsRecord{};
    LiveSettings = SettingsRecord{};
  }
  void TearDown() override { SetUp(); }
};

// The two age costs exclude each other: one that is on disables the other's box. With both on,
// each would lock the other, so FormLoad clears both and leaves both boxes usable.
TEST_F(CostsFormTest, BothAgeCostsOnBecomeBothOff) {
  TmpOtps.Costs[AgeCostLog] = 1;
  TmpOtps.Costs[AgeCostLinear] = 1;
  const CostsForm::Load l = CostsForm::FormLoad();
  EXPECT_FALSE(l.AgeCostLog);
  EXPECT_FALSE(l.LinearAgeCostCheck);
  EXPECT_TRUE(l.LinearEnabled);
  EXPECT_TRUE(l.AgeCostLogEnabled);
  EXPECT_EQ(TmpOtps.Costs[AgeCostLog], 0);
  EXPECT_EQ(TmpOtps.Costs[AgeCostLinear], 0);
  TmpOtps.Costs[AgeCostLog] = 1;
  const CostsForm::Load one = CostsForm::FormLoad();
  EXPECT_TRUE(one.AgeCostLog);
  EXPECT_FALSE(one.LinearEnabled);
}

TEST_F(CostsFormTest, LoadShowsTheRunningMultiplierAndKeepsTheParkedOne) {
  // Costs suspended: the running multiplier is 0, the real one parked.
  LiveSettings.Costs[CostMultiplier] = 0;
  LiveSettings.SavedCostMultiplier = 3;
  TmpOtps.SavedCostMultiplier = 3;
  TmpOtps.Costs[CostMultiplier] = 3;
  TmpOtps.Costs[DynamicCosts] = -1;
  TmpOtps.Costs[DynamicCostSensitivity] = 0;
  TmpOtps.Costs[CondCost] = 0.004f;
  // Loading replaces the edited multiplier 3 by the running 0, while the parked 3 survives in both
  // records.
  const CostsForm::Load l = CostsForm::FormLoad();
  EXPECT_EQ(l.CostX, "0");
  EXPECT_EQ(TmpOtps.Costs[CostMultiplier], 0);
  EXPECT_EQ(TmpOtps.SavedCostMultiplier, 3);
  EXPECT_EQ(LiveSettings.SavedCostMultiplier, 3);
  EXPECT_TRUE(l.DynamicCosts);
  EXPECT_EQ(l.Sensitivity, 1);                               // shown within the slider's range
  EXPECT_EQ(TmpOtps.Costs[DynamicCostSensitivity], 0);       // and kept until it moves
  // Fractions below one are shown without the leading zero.
  EXPECT_EQ(l.Costs[CondCost], ".004");
}

TEST_F(CostsFormTest, TypedMultiplierActsAtOnce) {
  // One entry reaches three places: the edited multiplier, the running one and the edited record's
  // parked one.
  CostsForm::CostX_Change("2");
  EXPECT_EQ(TmpOtps.Costs[CostMultiplier], 2);
  EXPECT_EQ(LiveSettings.Costs[CostMultiplier], 2);
  EXPECT_EQ(TmpOtps.SavedCostMultiplier, 2);
}

TEST_F(CostsFormTest, BoxesStoreTheirSlotsUnrounded) {
  CostsForm::Costs_Change(5, ".004");
  CostsForm::Costs_Change(19, "2.5");
  // Text that is no number stores 0.
  CostsForm::Costs_Change(33, "x");
  EXPECT_EQ(TmpOtps.Costs[5], 0.004f);
  EXPECT_EQ(TmpOtps.Costs[19], 2.5f);
  EXPECT_EQ(TmpOtps.Costs[33], 0);
  CostsForm::DynamicCosts_Click(true);
  // A ticked box is stored as -1, not 1.
  EXPECT_EQ(TmpOtps.Costs[DynamicCosts], -1);
  CostsForm::Slot_Change(DynamicCostsRangeU, "15");
  EXPECT_EQ(TmpOtps.Costs[DynamicCostsRangeU], 15);
}

// A rate N means one chance in N, and the chances add up: five rates of 1000 give 1000 / 5 = 200.
// With one rate at 1 the sum is 1.004, shown as 1. Negative and zero rates add nothing; when none
// is left the answer is "Inf", not a division by zero.
TEST(MutationsProbabilityTest, Summation) {
  MutablesRecord m;
  NeoMutations::SetDefaultMutationRates(m);
  EXPECT_EQ(MutationsProbability::Summation(m), "1001");
  for (int t : {1, 2, 3, 5, 6}) m.Rate[t] = 1000;
  EXPECT_EQ(MutationsProbability::Summation(m), "200");
  m.Rate[3] = 1;
  EXPECT_EQ(MutationsProbability::Summation(m), "1");
  for (int t : {1, 2, 3, 5, 6}) m.Rate[t] = -1000;  // all disabled
  EXPECT_EQ(MutationsProbability::Summation(m), "Inf");
  m.Rate[6] = 0;
  EXPECT_EQ(MutationsProbability::Summation(m), "Inf");
  EXPECT_EQ(MutationsProbability::DefaultRates_Click(m), "1001");
}

// The sign of a rate says whether its type is enabled, so a number typed over -100 stays negative:
// "250" gives -250. Over a positive rate the typed sign stands, and empty or unreadable text gives
// 0.
TEST(MutationsProbabilityTest, RateBoxKeepsTheSign) {
  struct Case {
    float before;
    const char* text;
    float after;
  };
  for (const Case c : {Case{100, "250", 250}, Case{-100, "250", -250}, Case{0, "250", 250}, Case{100, "-5", -5},
                       Case{-100, "", 0}, Case{0, "abc", 0}}) {
    MutablesRecord m;
    m.Rate[2] = c.before;
    MutationsProbability::Probs_Change(m, 2, c.text);
    EXPECT_EQ(m.Rate[2], c.after) << c.before << " " << c.text;
  }
}

// Toggling sets the sign and keeps the size, so the rate returns when the type is enabled again. A
// rate of 0 has no sign to carry this and stays disabled even when pressed.
TEST(MutationsProbabilityTest, EnabledToggle) {
  struct Case {
    float rate;
    bool pressed;
    float after;
    bool enabled;
  };
  for (const Case c : {Case{100, false, -100, false}, Case{-100, true, 100, true}, Case{100, true, 100, true},
                       Case{0, true, 0, false}, Case{0, false, 0, false}}) {
    MutablesRecord m;
    m.Rate[5] = c.rate;
    EXPECT_EQ(MutationsProbability::MutTypeEnabled_Click(m, 5, c.pressed), c.enabled) << c.rate;
    EXPECT_EQ(m.Rate[5], c.after) << c.rate;
  }
}

TEST(MutationsProbabilityTest, RateTextsAndSlider) {
  // Both texts drop the sign. The rounded one takes halves to the even neighbour, 2.5 to 2 and
  // 1234.5 to 1234, while the full one keeps the fraction.
  EXPECT_EQ(MutationsProbability::RoundedRateText(-2.5f), "2");
  EXPECT_EQ(MutationsProbability::RoundedRateText(1234.5f), "1234");
  EXPECT_EQ(MutationsProbability::FullRateText(-1234.5f), "1234.5");
  MutablesRecord m;
  MutationsProbability::Slider1_LostFocus(m, MutationType::CopyError, 30);
  // Moving the slider for Reversal must leave the copy error percentage at 30 and the point
  // percentage at 0.
  MutationsProbability::Slider1_LostFocus(m, MutationType::Reversal, 70);
  EXPECT_EQ(m.CopyErrorValuePercent, 30);
  EXPECT_EQ(m.PointValuePercent, 0);
  EXPECT_TRUE(MutationsProbability::PageOf(MutationType::Translocation).hidden);
  EXPECT_FALSE(MutationsProbability::PageOf(MutationType::Delta).rateWrittenAgain);
}

}  // namespace
