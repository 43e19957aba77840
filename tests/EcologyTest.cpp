// A world of the shipped species run headless for thousands of cycles: the plants
// Clover and Moss, the plant eater Grazer and the predator Hunter, with ordinary
// costs, corpses that decay, a day and night cycle and replanting. The world must
// stay alive and keep changing: robots are born, die and leave corpses, and every
// invariant of the tables holds throughout.

#include "ProgramTestWorld.h"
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
using programtest::ShippedSpecies;

// The settings of the shipped world over start-up defaults, with a fixed seed.
// Form1::StartSimul then places it.
void FillShippedEcology(SettingsRecord& s) {
  SetStartupDefaults(s);
  s.UserSeedOn = -1;
  s.UserSeed = 12345;
  s.SpeciesCount = 4;
  s.Specie[0] = ShippedSpecies("Clover.txt", 40, true);
  s.Specie[1] = ShippedSpecies("Moss.txt", 15, true);
  s.Specie[2] = ShippedSpecies("Grazer.txt", 15, false);
  s.Specie[3] = ShippedSpecies("Hunter.txt", 6, false);
  s.Specie[1].Color = 0x408000;
  s.Specie[3].Color = 0x2020FF;

  Scenes::OrdinaryCosts(s);

  s.PopulationLimit = 150;
  s.MinVegs = 20;
  s.RepopCooldown = 10;
  s.RepopAmount = 5;
  s.EnergyAllotment = 40;
  s.VegEnergyMode = 0;
  s.VegBodyShare = 0.5f;
  s.DayNight = -1;
  s.DayNightLength = 400;
  s.Daytime = -1;
  s.CorpseMode = -1;
  s.DecayPeriod = 1;
  s.DecaySize = 10;
  s.DecayType = 2;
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
// they are, only with a fixed seed. The sun feeds the plants, the animals eat and
// multiply, robots die, and no species dies out.
TEST_F(ProgramTest, TheShippedSettingsMakeALivelyWorld) {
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

  removals = 0;
  Robots::StepObserver = &CountRemovals;
  for (int cycle = 1; cycle <= 2500; ++cycle) {
    Master::AdvanceCycle();
    if (cycle % 500 == 0) {
      const std::vector<std::string> broken = WorldInvariants::Check();
      ASSERT_TRUE(broken.empty()) << "cycle " << cycle << ": " << broken.front();
      for (int k = 0; k < species; ++k)
        ASSERT_GT(LiveSettings.Specie[k].Population, 0) << LiveSettings.Specie[k].Name << " at cycle " << cycle;
    }
  }
  Robots::StepObserver = nullptr;

  double plantEnergy = 0;
  int plants = 0;
  for (int i = 1; i <= HighestRobotSlot; ++i) {
    const RobotRecord& r = RobotTable[i];
    if (r.Exist && r.Veg) {
      plantEnergy += r.Nrg;
      ++plants;
    }
  }
  ASSERT_GT(plants, 0);
  EXPECT_GT(plantEnergy / plants, 3 * shipped.Specie[0].StartEnergy) << "the sun feeds the plants";
  EXPECT_GE(LiveSettings.TotalBorn, 100) << "robots are born";
  EXPECT_GE(removals, 20) << "robots die";
  for (int k = 0; k < species; ++k) {
    const SpeciesRecord& sp = LiveSettings.Specie[k];
    if (sp.Veg == 0) {
      EXPECT_GT(sp.Population, sp.StartCount) << sp.Name << " eats and multiplies";
    }
  }
  EXPECT_EQ(F1Mode::RestartRequest, 0);
}

}  // namespace
