#include "world/Master.h"

#include "settings/SettingsRecord.h"
#include "app/Forms.h"
#include "app/Host.h"
#include "world/Robots.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

class CycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedSettings = LiveSettings;
    LiveSettings = SettingsRecord{};
    LiveSettings.TotalCycles = -1;
    EnergyHistory = {};
    EnergyHistoryIndex = 0;
    TotalEnergy = 0;
    PopulationHistory = {};
    CostCountdown = 0;
    CostsSuspended = 0;
    TotalBots = TotalVegs = 0;
    FocusedRobot = 0;
  }
  void TearDown() override {
    Host::Install(nullptr);
    LiveSettings = savedSettings;
    TotalBots = TotalVegs = 0;
  }
  float& Cost(int i) { return LiveSettings.Costs[i]; }
  // A worked regulation example: target 100, band +-10 %, sensitivity 50.
  void Regulate(float target, float up, float lo, float sensitivity) {
    Cost(CostIndex::DynamicCosts) = 1;
    Cost(CostIndex::DynamicCostTargetPopulation) = target;
    Cost(CostIndex::DynamicCostsRangeU) = up;
    Cost(CostIndex::DynamicCostsRangeL) = lo;
    Cost(CostIndex::DynamicCostSensitivity) = sensitivity;
  }

  SettingsRecord savedSettings;
};

}  // namespace

TEST_F(CycleTest, EnergyRingHandsOverThePreviousTotal) {
  EnergyHistory[0] = 99;
  Master::AdvanceCycle();  // cycle 0
  EXPECT_EQ(LiveSettings.TotalCycles, 0);
  EXPECT_EQ(TotalEnergy, 99);  // what slot 0 held: 0 right after program start
  EXPECT_EQ(EnergyHistoryIndex, 0);
  EXPECT_EQ(EnergyHistory[0], 0);

  EnergyHistory[0] = 1234;  // summed during cycle 0
  EnergyHistory[1] = 555;   // stale
  Master::AdvanceCycle();
  EXPECT_EQ(TotalEnergy, 1234);
  EXPECT_EQ(EnergyHistoryIndex, 1);
  EXPECT_EQ(EnergyHistory[1], 0);

  // A cycle count from a file below -1 still indexes the ring.
  LiveSettings.TotalCycles = -151;
  Master::AdvanceCycle();
  EXPECT_EQ(EnergyHistoryIndex, 50);
  LiveSettings.TotalCycles = 198;
  Master::AdvanceCycle();
  EXPECT_EQ(EnergyHistoryIndex, 99);
}

TEST_F(CycleTest, CountersSaturate) {
  LiveSettings.TotalCycles = std::numeric_limits<std::int32_t>::max();
  Form1::MutCyc = std::numeric_limits<std::int32_t>::max() - 1;
  Master::AdvanceCycle();
  EXPECT_EQ(LiveSettings.TotalCycles, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(Form1::MutCyc, std::numeric_limits<std::int32_t>::max());
  Master::AdvanceCycle();
  EXPECT_EQ(Form1::MutCyc, std::numeric_limits<std::int32_t>::max());
  Form1::MutCyc = 0;
}

TEST_F(CycleTest, PopulationSampledEveryTenCycles) {
  TotalBots = 7;
  TotalVegs = 3;
  Master::AdvanceCycle();  // cycle 0: sampled, vegetables left out
  EXPECT_EQ(PopulationHistory[1], 7);
  // The robot update latches the census of the (empty) table every cycle, so the
  // counts of the last census are set again before each cycle.
  for (int i = 0; i < 9; ++i) {  // cycles 1..9
    TotalBots = 8;
    Master::AdvanceCycle();
  }
  EXPECT_EQ(PopulationHistory[1], 7);
  Cost(CostIndex::DynamicCostsIncludePlants) = 1;
  TotalBots = 8;
  TotalVegs = 3;
  Master::AdvanceCycle();  // cycle 10
  EXPECT_EQ(PopulationHistory[1], 11);
  EXPECT_EQ(PopulationHistory[2], 7);
  EXPECT_EQ(PopulationHistory[10], 0);
}

TEST_F(CycleTest, CostRegulationTable) {
  // Cycles run from TotalCycles 0 (cycle 1) on, so the history is not resampled
  // before cycle 10. Per cycle: the census population and the multiplier and
  // countdown after it.
  struct Step { int pop; float multiplier; int countdown; };
  struct Case {
    const char* name;
    float target, up, lo, sensitivity, multiplier;
    int countdown, oldest;
    std::vector<Step> steps;
  } cases[] = {
      {"rising above the band", 100, 10, 10, 50, 1, 10, 120,
       {{130, 1.0001f, 10}, {130, 1.0002f, 10}}},
      {"falling below the band", 100, 10, 10, 50, 1, 10, 120,
       {{70, 1 - 0.0001f, 10}, {85, 1 - 0.0001f - 0.000025f, 10}}},
      {"flat: acts when the countdown runs out", 100, 10, 10, 50, 1, 10, 130,
       {{130, 1, 9}, {130, 1, 8}, {130, 1, 7}, {130, 1, 6}, {130, 1, 5}, {130, 1, 4},
        {130, 1, 3}, {130, 1, 2}, {130, 1, 1}, {130, 1.0001f, 10}}},
      {"away from the oldest resets the countdown", 100, 10, 10, 50, 1, 3, 130,
       {{130, 1, 2}, {125, 1, 10}}},
      {"inside the band never moves", 100, 10, 10, 50, 1, 1, 90,
       {{90, 1, 0}, {90, 1, -1}, {110, 1, 10}, {95, 1, 10}}},
      {"clamped at 0", 100, 10, 10, 50, 0.0001f, 10, 50,
       {{10, 0, 10}, {5, 0, 10}}},
      {"off", 0, 10, 10, 50, 1, 10, 0, {{500, 1, 10}}},
  };
  for (const auto& c : cases) {
    SetUp();
    LiveSettings.TotalCycles = 0;
    Regulate(c.target, c.up, c.lo, c.sensitivity);
    if (c.target == 0) Cost(CostIndex::DynamicCosts) = 0;
    Cost(CostIndex::CostMultiplier) = c.multiplier;
    CostCountdown = static_cast<std::int16_t>(c.countdown);
    PopulationHistory[10] = static_cast<std::int16_t>(c.oldest);
    int cycle = 1;
    for (const auto& s : c.steps) {
      TotalBots = static_cast<std::int16_t>(s.pop);
      Master::AdvanceCycle();
      EXPECT_FLOAT_EQ(Cost(CostIndex::CostMultiplier), s.multiplier) << c.name << ", cycle " << cycle;
      EXPECT_EQ(CostCountdown, s.countdown) << c.name << ", cycle " << cycle;
      ++cycle;
    }
  }
}

TEST_F(CycleTest, FlatCountdownSaturatesInsteadOfWrapping) {
  Regulate(100, 10, 10, 50);
  Cost(CostIndex::CostMultiplier) = 1;
  CostCountdown = std::numeric_limits<std::int16_t>::min();
  PopulationHistory[10] = 100;
  TotalBots = 100;  // inside the band and equal to the oldest sample
  LiveSettings.TotalCycles = 0;
  Master::AdvanceCycle();
  EXPECT_EQ(CostCountdown, std::numeric_limits<std::int16_t>::min());
  PopulationHistory[10] = 130;
  TotalBots = 130;  // leaves the band with no trend: acts at once
  Master::AdvanceCycle();
  EXPECT_FLOAT_EQ(Cost(CostIndex::CostMultiplier), 1.0001f);
}

TEST_F(CycleTest, CostSuspensionSequence) {
  Cost(CostIndex::BotNoCostThreshold) = 5;
  Cost(CostIndex::CostReinstate) = 20;
  Cost(CostIndex::CostMultiplier) = 0.75f;
  struct Step { int pop; float multiplier; bool suspended; float saved; } steps[] = {
      {10, 0.75f, false, 0},    // above the threshold
      {3, 0, true, 0.75f},      // parked
      {2, 0, true, 0.75f},
      {20, 0, true, 0.75f},     // not above the reinstate level yet
      {21, 0.75f, false, 0.75f},
      {3, 0, true, 0.75f},
  };
  int cycle = 1;
  for (const auto& s : steps) {
    TotalBots = static_cast<std::int16_t>(s.pop);
    Master::AdvanceCycle();
    EXPECT_EQ(Cost(CostIndex::CostMultiplier), s.multiplier) << "cycle " << cycle;
    EXPECT_EQ(CostsSuspended != 0, s.suspended) << "cycle " << cycle;
    EXPECT_EQ(LiveSettings.SavedCostMultiplier, s.saved) << "cycle " << cycle;
    ++cycle;
  }

  // A multiplier of 0 is not parked.
  SetUp();
  Cost(CostIndex::BotNoCostThreshold) = 5;
  LiveSettings.SavedCostMultiplier = 0.5f;
  TotalBots = 1;
  Master::AdvanceCycle();
  EXPECT_EQ(CostsSuspended, 0);
  EXPECT_EQ(LiveSettings.SavedCostMultiplier, 0.5f);
}

TEST_F(CycleTest, RegulationWhileSuspendedKeepsTheParkedMultiplier) {
  // The threshold lies above the band, so the regulation raises the parked 0.
  Regulate(1, 0, 0, 50);
  Cost(CostIndex::BotNoCostThreshold) = 10;
  Cost(CostIndex::CostReinstate) = 20;
  Cost(CostIndex::CostMultiplier) = 0.75f;
  LiveSettings.TotalCycles = 0;
  CostCountdown = 10;
  PopulationHistory[10] = 5;
  TotalBots = 5;
  Master::AdvanceCycle();  // no trend yet: parked as it is
  ASSERT_TRUE(CostsSuspended);
  ASSERT_EQ(LiveSettings.SavedCostMultiplier, 0.75f);
  PopulationHistory[10] = 4;
  Master::AdvanceCycle();  // raised above 0 by the regulation, and off again
  EXPECT_EQ(Cost(CostIndex::CostMultiplier), 0);
  EXPECT_EQ(LiveSettings.SavedCostMultiplier, 0.75f);
  TotalBots = 25;
  Master::AdvanceCycle();
  EXPECT_FALSE(CostsSuspended);
  EXPECT_EQ(Cost(CostIndex::CostMultiplier), 0.75f);
}

namespace {

// A data window that shows memory early and, like a user's step command pumped in
// the middle of a cycle, asks for another cycle from inside this one.
struct SteppingDataWindow : Host::Services {
  std::vector<int> refreshed;
  bool DataWindowVisible() override { return true; }
  bool DataWindowShowsMemoryEarly() override { return true; }
  void RefreshDataWindow(int slot) override {
    refreshed.push_back(slot);
    Master::AdvanceCycle();
  }
};

}  // namespace

TEST_F(CycleTest, NoCycleRunsInsideAnother) {
  SteppingDataWindow window;
  Host::Install(&window);
  FocusedRobot = 4;
  Master::AdvanceCycle();
  EXPECT_EQ(LiveSettings.TotalCycles, 0);
  EXPECT_EQ(window.refreshed, std::vector<int>{4});
  Master::AdvanceCycle();  // the guard is released after a cycle
  EXPECT_EQ(LiveSettings.TotalCycles, 1);
  EXPECT_EQ(window.refreshed.size(), 2u);
}
