// Whole cycles of a crowded world, once with the collision grid and once with the
// plain loop over all pairs: the two worlds must stay identical bit for bit.

#include "DnaTestSupport.h"
#include "PhysicsTestSupport.h"
#include "settings/SettingsRecord.h"
#include "world/Buckets_Module.h"
#include "world/Common.h"
#include "app/Forms.h"
#include "world/Master.h"
#include "world/Robots.h"
#include "world/Shots_Module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

namespace {

// Everything a cycle reads and writes that the two runs must start from alike.
struct WorldState {
  SettingsRecord settings;
  std::vector<RobotRecord> robots;
  std::int16_t highest = 0;
  std::vector<ShotRecord> shots;
  std::int32_t shotCapacity = 0, nextShot = 0, liveShots = 0, shotCount = 0;
  float shotReach = 0;
  std::array<std::int32_t, EnergyHistorySize> energy{};
  std::int16_t energyIndex = 0;
  std::int32_t totalEnergy = 0;
  std::array<std::int16_t, PopulationHistorySize + 1> population{};
  std::int16_t countdown = 0, suspended = 0;
  std::int16_t counts[6] = {};
  std::int32_t mutCyc = 0;

  static WorldState Take() {
    WorldState s;
    s.settings = LiveSettings;
    s.robots = RobotTable;
    s.highest = HighestRobotSlot;
    s.shots = ShotTable;
    s.shotCapacity = ShotCapacity;
    s.nextShot = NextShotSlot;
    s.liveShots = LiveShots;
    s.shotCount = ShotCount;
    s.shotReach = ShotReach;
    s.energy = EnergyHistory;
    s.energyIndex = EnergyHistoryIndex;
    s.totalEnergy = TotalEnergy;
    s.population = PopulationHistory;
    s.countdown = CostCountdown;
    s.suspended = CostsSuspended;
    const std::int16_t counts[6] = {PopulationCount, NotVegsCount, VegsCount, TotalObjects, TotalBots, TotalVegs};
    std::copy(std::begin(counts), std::end(counts), s.counts);
    s.mutCyc = Form1::MutCyc;
    return s;
  }
  void Put() const {
    LiveSettings = settings;
    RobotTable = robots;
    HighestRobotSlot = highest;
    ShotTable = shots;
    ShotCapacity = shotCapacity;
    NextShotSlot = nextShot;
    LiveShots = liveShots;
    ShotCount = shotCount;
    ShotReach = shotReach;
    EnergyHistory = energy;
    EnergyHistoryIndex = energyIndex;
    TotalEnergy = totalEnergy;
    PopulationHistory = population;
    CostCountdown = countdown;
    CostsSuspended = suspended;
    PopulationCount = counts[0];
    NotVegsCount = counts[1];
    VegsCount = counts[2];
    TotalObjects = counts[3];
    TotalBots = counts[4];
    TotalVegs = counts[5];
    Form1::MutCyc = mutCyc;
  }
};

class CollisionGridWorldTest : public physicstest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    saved_ = WorldState::Take();
  }
  void TearDown() override {
    saved_.Put();
    WorldTest::TearDown();
  }

 private:
  WorldState saved_;
};

TEST_F(CollisionGridWorldTest, GridAndPlainLoopRunTheSameCycles) {
  for (bool wrap : {false, true}) {
    SCOPED_TRACE(wrap ? "wrapping field" : "closed field");
    // A crowd whose DNA drives forward while turning; every fifth robot runs no DNA
    // and drifts, one in thirty is a corpse. Only one in ten looks around, which
    // keeps the cycles quick; what is checked here is the bouncing.
    physicstest::BuildCrowd(23, 900);
    const auto dna = dnatest::Code("start 20 1 store 3 6 store 7 4 store");
    for (int s = 1; s <= HighestRobotSlot; ++s) {
      RobotRecord& r = RobotTable[s];
      r.Dna = dna;
      r.DnaLength = static_cast<std::int16_t>(dna.size() - 1);
      r.DefCount = 1;
      r.FName = "Crowd.txt";
      r.Age = 20;
      if (s % 5 == 0) r.DisableDNA = -1;
      if (s % 10 != 0) r.DisableVision = -1;
      if (s % 30 == 0) {
        r.Corpse = -1;
        r.FName = "Corpse";
      }
    }
    LiveSettings.RightLeftWrap = LiveSettings.TopDownWrap = wrap ? -1 : 0;
    LiveSettings.MaxVelocity = 30;
    LiveSettings.Elasticity = 0.5f;
    LiveSettings.Brownian = 1;
    LiveSettings.FrictionGravity = 0.1f;
    LiveSettings.KineticFriction = 0.05f;
    LiveSettings.StaticFriction = 0.1f;
    LiveSettings.MoveEfficiency = 1;
    const WorldState start = WorldState::Take();

    std::vector<std::vector<RobotRecord>> runs[2];
    for (int mode = 0; mode < 2; ++mode) {
      start.Put();
      Common::SeedRandom(99);
      Common::GaussSpare = {};
      Buckets_Module::UseReferenceLoops = mode == 0;
      for (int cycle = 1; cycle <= 120; ++cycle) {
        Master::AdvanceCycle();
        if (cycle % 20 == 0) runs[mode].push_back(RobotTable);
      }
    }
    ASSERT_EQ(runs[0].size(), runs[1].size());
    for (std::size_t i = 0; i < runs[0].size(); ++i)
      EXPECT_TRUE(runs[0][i] == runs[1][i]) << "the worlds part by cycle " << (i + 1) * 20;
    // The crowd did move: no robot keeps its first position.
    int moved = 0;
    for (int s = 1; s <= 900; ++s) moved += !(runs[1].back()[s].Pos == start.robots[s].Pos);
    EXPECT_GT(moved, 800);
  }
}

}  // namespace
