/*
 * Checks what the options dialog's two ways out do to the running program: OK merges the edited
 * settings into the live simulation, and starting anew replaces it. Each test fills TmpOtps, the
 * edited record, and boxes_, the raw text of the input boxes, calls the click function and then
 * reads LiveSettings and the messages and questions collected by host_. The records and contest
 * flags are globals shared by all tests, so the order of setup, click and check matters.
 */
#include "settings/optionsform.h"

#include "ProgramTestWorld.h"
#include "net/IntOpts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using programtest::ProgramTest;
using programtest::ShippedSpecies;

class OptionsFormTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    savedNickname_ = IntOpts::InternetNickname;
    // The edit starts equal to the live settings, so a test changes only what it is about.
    TmpOtps = LiveSettings;
    // The texts cover the ways a box is read on OK: "5" is taken as it is, "x" is no number and
    // gives 0, "99999" is cut to the 16-bit limit 32767, and the blanks around the name are
    // trimmed.
    boxes_.AutoSimTxt = "5";
    boxes_.AutoRobTxt = "x";
    boxes_.AutoSimPath = "sims";
    boxes_.ChartInterval = "99999";
    boxes_.Internet.IntName = "  bob ";
  }
  void TearDown() override {
    // The nickname and contest flags are static and would carry over into the next test.
    IntOpts::InternetNickname = savedNickname_;
    F1Mode::ContestNumber = 0;
    F1Mode::RestartCount = 0;
    F1Mode::F1ContestOn = 0;
    ProgramTest::TearDown();
  }

  optionsform::DialogBoxes boxes_;
  std::string savedNickname_;
};

TEST_F(OptionsFormTest, ChangeKeepsTheLiveCountersAndTakesTheBoxes) {
  struct Case {
    std::int16_t dayNight;
    std::int16_t liveDaytime;
    std::int16_t expected;
  };
  // With day and night on (-1) the running daytime is kept, so a live 0 stays 0. With it off (0)
  // the result is day, -1, even where the live value was night.
  for (Case c : {Case{-1, -1, -1}, Case{-1, 0, 0}, Case{0, 0, -1}, Case{0, -1, -1}}) {
    LiveSettings.TotalCycles = 500;
    LiveSettings.TotalBorn = 40;
    LiveSettings.RunSeconds = 30;
    LiveSettings.DayCycleCounter = 12;
    LiveSettings.Daytime = c.liveDaytime;
    LiveSettings.LastUniqueId = 900;
    LiveSettings.SavedCostMultiplier = 2.5f;
    // A fresh record replaces the edit, so the counters expected below can only have come from the
    // live one.
    TmpOtps = SettingsRecord{};
    TmpOtps.DayNight = c.dayNight;
    TmpOtps.LastUniqueId = 100;
    TmpOtps.FieldWidth = 8000;
    TmpOtps.FieldHeight = 6000;
    Form1::Active = false;
    // A contest number alone does not block the change; the refusal in the next test also needs
    // F1Conditions set.
    F1Mode::ContestNumber = 3;

    ASSERT_TRUE(optionsform::OKButton_Click(boxes_));
    EXPECT_EQ(LiveSettings.TotalCycles, 500);
    EXPECT_EQ(LiveSettings.TotalBorn, 40);
    EXPECT_EQ(LiveSettings.RunSeconds, 30);
    EXPECT_EQ(LiveSettings.DayCycleCounter, 12);
    EXPECT_EQ(LiveSettings.Daytime, c.expected);
    EXPECT_EQ(LiveSettings.LastUniqueId, 900);  // ids never go back
    EXPECT_EQ(LiveSettings.SavedCostMultiplier, 2.5f);
    EXPECT_EQ(LiveSettings.AutosaveSimMinutes, 5);
    EXPECT_EQ(LiveSettings.AutosaveRobMinutes, 0);
    EXPECT_EQ(LiveSettings.AutosaveSimName, "sims");
    EXPECT_EQ(LiveSettings.GraphInterval, 32767);
    EXPECT_EQ(IntOpts::InternetNickname, "bob");
    EXPECT_EQ(F1Mode::ContestNumber, 0);
    EXPECT_TRUE(Form1::Active);
    EXPECT_EQ(Form1::visiblew, 8000);
    EXPECT_EQ(Form1::ScaleHeight, 6000);
  }
}

TEST_F(OptionsFormTest, ChangeIsRefusedDuringAContestWithoutTouchingIt) {
  TmpOtps.F1Conditions = -1;
  F1Mode::ContestNumber = 3;
  F1Mode::RestartCount = 2;
  // The whole record is copied to prove that a refusal changes no field of it.
  const SettingsRecord live = LiveSettings;
  EXPECT_FALSE(optionsform::OKButton_Click(boxes_));
  ASSERT_EQ(host_.messages.size(), 1u);
  EXPECT_EQ(host_.messages[0],
            "You cannot change settings in the middle of a contest. Please restart the SIM or disable F1 mode if you "
            "wish to continue.");
  EXPECT_EQ(F1Mode::ContestNumber, 3);
  EXPECT_EQ(F1Mode::RestartCount, 2);
  EXPECT_EQ(LiveSettings, live);
}

TEST_F(OptionsFormTest, StartNewAppliesTheF1PresetAndCountsTheList) {
  TmpOtps.F1Conditions = -1;
  TmpOtps.Costs[CostIndex::NumberCost] = 0.3f;
  TmpOtps.Specie[0] = ShippedSpecies("Clover.txt", 2, false);
  TmpOtps.Specie[1] = ShippedSpecies("Grazer.txt", 2, false);
  TmpOtps.Specie[2] = ShippedSpecies("Hunter.txt", 2, false);
  TmpOtps.SpeciesCount = 7;  // the field says otherwise: the list counts
  boxes_.SpecList = {"Clover.txt", "Grazer.txt", "Hunter.txt"};
  Form1::Visible = false;

  ASSERT_TRUE(optionsform::StartNew_Click(boxes_));
  EXPECT_TRUE(host_.questions.empty());  // no arena shown yet: no question
  EXPECT_EQ(LiveSettings.SpeciesCount, 3);
  // The preset overrides the species' own counts of 2: the first becomes the vegetable with 10
  // robots and the others get 5 each, which gives the 20 live robots checked at the end.
  EXPECT_EQ(LiveSettings.Specie[0].Veg, -1);
  EXPECT_EQ(LiveSettings.Specie[0].StartCount, 10);
  EXPECT_EQ(LiveSettings.Specie[1].StartCount, 5);
  EXPECT_EQ(LiveSettings.Specie[2].Mutables.Enabled, 0);
  EXPECT_EQ(TmpOtps.Specie[1].Population, 5);
  EXPECT_EQ(LiveSettings.Costs[CostIndex::NumberCost], 0.3f);
  EXPECT_EQ(LiveSettings.FieldWidth, 9237);
  EXPECT_EQ(LiveSettings.TotalCycles, -1);
  // The name is taken untrimmed here, unlike on OK.
  EXPECT_EQ(IntOpts::InternetNickname, "  bob ");
  EXPECT_EQ(F1Mode::F1ContestOn, -1);
  EXPECT_TRUE(MDIForm1::F1Piccy);
  EXPECT_EQ(LiveRobots(), 20);
  EXPECT_TRUE(Form1::LoopRunning());
}

TEST_F(OptionsFormTest, StartNewAsksWhileTheArenaIsShown) {
  Form1::Visible = true;
  // Answering No must leave the live record as it was and the main loop stopped.
  host_.answer = [](const std::string&) { return Host::Answer::No; };
  const SettingsRecord live = LiveSettings;
  EXPECT_FALSE(optionsform::StartNew_Click(boxes_));
  ASSERT_EQ(host_.questions.size(), 1u);
  EXPECT_EQ(host_.questions[0], "Are you sure?");
  EXPECT_EQ(LiveSettings, live);
  EXPECT_FALSE(Form1::LoopRunning());
}

TEST_F(OptionsFormTest, EveryRestartRequestStartsTheNextRoundFlat) {
  TmpOtps.Specie[0] = ShippedSpecies("Grazer.txt", 2, false);
  boxes_.SpecList = {"Grazer.txt"};
  ASSERT_TRUE(optionsform::StartNew_Click(boxes_));
  // Restarts work from the edited settings, so the edit has to come through both rounds unchanged.
  const SettingsRecord edit = TmpOtps;
  EXPECT_EQ(host_.arenaShown, 1);
  for (int round = 0; round < 2; ++round) {
    // The request is only a flag; the next turn of the main loop serves it and sets it back to 0.
    F1Mode::RestartRequest = -1;
    Form1::MainLoopTurn();  // the cycle runs, sees the request, starts anew
    EXPECT_EQ(F1Mode::RestartRequest, 0);
    EXPECT_TRUE(Form1::LoopRunning());
  }
  // One showing from the first start and one from each of the two rounds.
  EXPECT_EQ(host_.arenaShown, 3);
  EXPECT_EQ(TmpOtps, edit);
  EXPECT_EQ(host_.questions.size(), 0u);
  // Each round replaces the robots; if they piled up there would be 6.
  EXPECT_EQ(LiveRobots(), 2);
}

}  // namespace
