// The settings shipped for a new program folder: they read back whole and name
// species whose DNA files are shipped beside them, so the first start of the
// program has a world of them to run.

#include "ProgramTestWorld.h"
#include "bench/Scenes.h"
#include "settings/Scripts.h"
#include "storage/SettingsFile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using programtest::ProgramTest;

TEST_F(ProgramTest, ShippedSettingsNameTheShippedSpecies) {
  const std::filesystem::path source = VIVARIX_SOURCE_DIR;
  ASSERT_TRUE(std::filesystem::exists(source / "resources" / "settings" / "lastexit.set"));

  SettingsRecord shipped;
  auto result = programtest::ReadShippedSettings(shipped);
  ASSERT_EQ(result.status, optionsform::SettingsReadStatus::Ok) << result.description;
  EXPECT_FALSE(result.newerVersion);
  ASSERT_GE(shipped.SpeciesCount, 3);

  bool plant = false, animal = false;
  for (int k = 0; k < shipped.SpeciesCount; ++k) {
    const SpeciesRecord& sp = shipped.Specie[k];
    EXPECT_TRUE(std::filesystem::exists(source / "robots" / sp.Name)) << sp.Name;
    EXPECT_GT(sp.StartCount, 0) << sp.Name;
    (sp.Veg != 0 ? plant : animal) = true;
  }
  EXPECT_TRUE(plant);
  EXPECT_TRUE(animal);

  // A start from them places every species.
  LiveSettings = shipped;
  Form1::StartSimul();
  for (int k = 0; k < shipped.SpeciesCount; ++k) EXPECT_EQ(LiveSettings.Specie[k].Native, -1) << k;
  EXPECT_GT(LiveRobots(), 0);
}

// The shipped world is the one the benchmarks' full arenas scale up: the living
// world of the shipped species for 500 robots, so that what is measured and what a
// user starts keep one ecology.
TEST_F(ProgramTest, ShippedSettingsHoldTheLivingWorldOfTheBenchmarks) {
  SettingsRecord shipped;
  ASSERT_EQ(programtest::ReadShippedSettings(shipped).status, optionsform::SettingsReadStatus::Ok);
  SettingsRecord living = shipped;
  Scenes::LivingWorld(living, 500);
  EXPECT_TRUE(living == shipped);
  EXPECT_EQ(shipped.Costs, living.Costs);
  for (int k = 0; k < shipped.SpeciesCount; ++k) EXPECT_TRUE(living.Specie[k] == shipped.Specie[k]) << k;
}

}  // namespace
