#include "app/MDIForm1.h"

#include "ProgramTestWorld.h"
#include "storage/SettingsFile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using programtest::ProgramTest;

TEST(MDIForm1CommandLine, NamesAFileInSavesOrAsGiven) {
  const std::string saved = MDIForm1::MainDir;
  MDIForm1::MainDir = "/home/u/vivarix";
  struct Case {
    const char* argument;
    std::optional<std::string> file;
  };
  const Case cases[] = {
      {"", std::nullopt},
      {"run.sim", "/home/u/vivarix\\saves\\run.sim"},
      {"\"my run.sim\"", "/home/u/vivarix\\saves\\my run.sim"},
      {"my\"odd\"run.sim", "/home/u/vivarix\\saves\\myoddrun.sim"},
      {"\"/tmp/a b/run.sim\"", "/tmp/a b/run.sim"},
      {"\"C:\\sims\\run.sim\"", "C:\\sims\\run.sim"},
  };
  for (const Case& c : cases) EXPECT_EQ(MDIForm1::CommandLineFile(c.argument), c.file) << c.argument;
  MDIForm1::MainDir = saved;
}

TEST_F(ProgramTest, FirstStartWithoutLastExitUsesTheDefaults) {
  TmpOtps = SettingsRecord{};
  TmpOtps.FieldWidth = 1;
  ASSERT_TRUE(MDIForm1::LoadStartupSettings());
  EXPECT_EQ(TmpOtps.FieldWidth, 16000);
  EXPECT_EQ(TmpOtps.FieldHeight, 12000);
  EXPECT_EQ(TmpOtps.MaxVelocity, 60.0f);
  EXPECT_EQ(TmpOtps.MoveEfficiency, 0.66f);
  EXPECT_EQ(TmpOtps.Costs[CostIndex::DynamicCostSensitivity], 50.0f);
  EXPECT_EQ(TmpOtps.SunDownThreshold, 1000000);
  EXPECT_EQ(TmpOtps.Brownian, 0.5f);
  EXPECT_EQ(LiveSettings, TmpOtps);
}

TEST_F(ProgramTest, ExitSavesTheLiveSettingsUnlessTheDialogShows) {
  const auto file = folder_.Root() / "settings" / "lastexit.set";
  SetStartupDefaults(LiveSettings);
  LiveSettings.FieldWidth = 24000;
  TmpOtps = LiveSettings;
  TmpOtps.FieldWidth = 8000;

  MDIForm1::SaveExitSettings(true);  // the dialog's copy under edit is saved
  ASSERT_TRUE(std::filesystem::exists(file));
  TmpOtps = SettingsRecord{};
  optionsform::ReadSett(MDIForm1::LastExitPath());
  EXPECT_EQ(TmpOtps.FieldWidth, 8000);

  MDIForm1::SaveExitSettings(false);  // the live settings are saved
  TmpOtps = SettingsRecord{};
  optionsform::ReadSett(MDIForm1::LastExitPath());
  EXPECT_EQ(TmpOtps.FieldWidth, 24000);
}

}  // namespace
