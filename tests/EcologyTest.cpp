// Worlds of the shipped species run headless for thousands of cycles: the plants
// Clover and Moss, the plant eater Grazer and the predator Hunter, with ordinary
// costs, corpses that decay, a day and night cycle and replanting. The worlds must
// stay alive and keep changing: robots are born, die and leave corpses, and every
// invariant of the tables holds throughout.

#include "ProgramTestWorld.h"
#include "bench/Runner.h"
#include "bench/Scenes.h"
#include "storage/SettingsFile.h"
#include "settings/SettingsRecord.h"
#include "app/Form1.h"
#include "world/Master.h"
#include "world/Robots.h"
#include "world/Vegs.h"
#include "world/WorldInvariants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using programtest::ProgramTest;

// The world of the shipped species at a small size (76 robots) over start-up
// defaults, with a fixed seed. Form1::StartSimul then places it.
void FillShippedEcology(SettingsRecord& s) {
  SetStartupDefaults(s);
  s.UserSeedOn = -1;
  s.UserSeed = 12345;
  Scenes::OrdinaryCosts(s);
  Scenes::LivingWorld(s, 76);
}


int removals = 0;
void CountRemovals(const char* step, int) {
  if (std::strcmp(step, "RemoveRobot") == 0) ++removals;
}

int Corpses() {
  int n = 0;
  for (int i = 1; i <= HighestRobotSlot; ++i) n += RobotTable[i].Exist != 0 && RobotTable[i].Corpse != 0;
  return n;
}

TEST_F(ProgramTest, TheShippedEcologyLivesForThousandsOfCycles) {
  // The cycle driver's bookkeeping lives for the whole program; the run starts
  // from a clean world so that it does not depend on the tests before it.
  Scenes::ResetWorld();
  FillShippedEcology(LiveSettings);
  Form1::StartSimul();
  ASSERT_EQ(LiveRobots(), 76);

  removals = 0;
  Robots::StepObserver = &CountRemovals;
  int mostCorpses = 0;
  int dayFlips = 0;
  for (int cycle = 1; cycle <= 4000; ++cycle) {
    const std::int16_t daytime = LiveSettings.Daytime;
    Master::AdvanceCycle();
    dayFlips += LiveSettings.Daytime != daytime;
    mostCorpses = std::max(mostCorpses, Corpses());
    if (cycle % 500 == 0) {
      const std::vector<std::string> broken = WorldInvariants::Check();
      ASSERT_TRUE(broken.empty()) << "cycle " << cycle << ": " << broken.front();
    }
  }
  Robots::StepObserver = nullptr;

  EXPECT_GE(LiveSettings.TotalBorn, 20) << "robots are born";
  EXPECT_GE(removals, 20) << "robots die";
  EXPECT_GE(mostCorpses, 1) << "the dead leave corpses";
  EXPECT_GE(dayFlips, 8) << "days and nights follow one another";
  // A living population: plants and the animals that eat them.
  EXPECT_GT(TotalVegs, 0);
  EXPECT_GT(TotalBots, 0);
  EXPECT_GT(LiveSettings.Specie[2].Population, 0) << "grazers";
  EXPECT_EQ(F1Mode::RestartRequest, 0);
}

// The world a new program folder starts with: the shipped settings and robots as
// they are, only with a fixed seed, run for 3000 cycles (the longer run of
// docs/PERFORMANCE.md goes on for 20000). In every stretch of 500 cycles every
// species is alive, robots are born and die, and once the first swings of the start
// are over the population keeps within a band. The sun feeds the plants, and the
// animals eat and multiply.
TEST_F(ProgramTest, TheShippedSettingsKeepEverySpeciesAlive) {
  SettingsRecord shipped;
  const auto read = programtest::ReadShippedSettings(shipped);
  ASSERT_EQ(read.status, optionsform::SettingsReadStatus::Ok) << read.description;
  Scenes::ResetWorld();
  LiveSettings = shipped;
  LiveSettings.UserSeedOn = -1;
  LiveSettings.UserSeed = 12345;
  Form1::StartSimul();
  const int species = LiveSettings.SpeciesCount;
  ASSERT_GE(species, 3);

  constexpr int Stretch = 500;
  constexpr int Stretches = 6;
  Scenes::Census before = Scenes::TakeCensus();
  std::vector<int> live;
  for (int k = 1; k <= Stretches; ++k) {
    for (int cycle = 0; cycle < Stretch; ++cycle) Master::AdvanceCycle();
    const Scenes::Census after = Scenes::TakeCensus();
    const Scenes::Stretch stretch = Scenes::Between(before, after);
    const std::string when = "in the stretch ending at cycle " + std::to_string(after.TotalCycles);
    const std::vector<std::string> broken = WorldInvariants::Check();
    ASSERT_TRUE(broken.empty()) << when << ": " << broken.front();
    for (int s = 0; s < species; ++s)
      ASSERT_GT(after.Species[s], 0) << LiveSettings.Specie[s].Name << " died out " << when;
    EXPECT_GT(stretch.Births, 0) << "robots are born " << when;
    EXPECT_GT(stretch.Deaths, 0) << "robots die " << when;
    live.push_back(after.Live);
    before = after;
  }
  // After the first thousand cycles the population neither freezes at a number nor
  // runs away: it stays within a third of its mean.
  const auto settled = std::vector<int>(live.begin() + 2, live.end());
  double mean = 0;
  for (int n : settled) mean += n;
  mean /= static_cast<double>(settled.size());
  for (int n : settled) {
    EXPECT_GT(n, mean * 2 / 3);
    EXPECT_LT(n, mean * 4 / 3);
  }

  double plantEnergy = 0;
  int plants = 0;
  for (int i = 1; i <= HighestRobotSlot; ++i) {
    const RobotRecord& r = RobotTable[i];
    if (r.Exist && r.Veg && !r.Corpse) {
      plantEnergy += r.Nrg;
      ++plants;
    }
  }
  ASSERT_GT(plants, 0);
  EXPECT_GT(plantEnergy / plants, 5000) << "the sun feeds the plants";
  for (int k = 0; k < species; ++k) {
    const SpeciesRecord& sp = LiveSettings.Specie[k];
    if (sp.Veg == 0) {
      EXPECT_GT(sp.Population, sp.StartCount) << sp.Name << " eats and multiplies";
    }
  }
  EXPECT_EQ(F1Mode::RestartRequest, 0);
}

}  // namespace
