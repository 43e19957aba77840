/*
 * Exercises the settings round trip of start-up, "Change" and exit, and the path forms used around
 * it. Settings move from the lastexit.set file into TmpOtps and LiveSettings, and an exit writes
 * one of those two records back. The tests plant a file or a marker value, run those steps and
 * then read the records or the file again. Since the records and option variables are global, each
 * test sets what it depends on, and StartChangeExit also puts back the globals it clears.
 */
#include "app/MDIForm1.h"

#include "ProgramTestWorld.h"
#include "TempProgramFolder.h"
#include "net/F1Mode.h"
#include "net/IntOpts.h"
#include "settings/optionsform.h"
#include "storage/SettingsFile.h"
#include "storage/stringops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <tuple>

namespace {

using programtest::ProgramTest;
using programtest::ShippedSpecies;

TEST(MDIForm1CommandLine, NamesAFileInSavesOrAsGiven) {
  // No fixture restores MainDir here. The checks below are EXPECTs, so a failed case still reaches
  // the line that puts it back.
  const std::string saved = MDIForm1::MainDir;
  MDIForm1::MainDir = "/home/u/vivarix";
  struct Case {
    const char* argument;
    // Holds nullopt when the argument names no file at all, which is distinct from a file with an
    // empty name.
    std::optional<std::string> file;
  };
  // A bare name lands in the saves folder, a name that already has a folder is kept, and quotes
  // are dropped wherever they stand, even inside the name.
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
  // A marker that no default uses: if loading left TmpOtps alone, the width would still be 1
  // instead of 16000.
  TmpOtps.FieldWidth = 1;
  ASSERT_TRUE(MDIForm1::LoadStartupSettings());
  EXPECT_EQ(TmpOtps.FieldWidth, 16000);
  EXPECT_EQ(TmpOtps.FieldHeight, 12000);
  EXPECT_EQ(TmpOtps.MaxVelocity, 60.0f);
  EXPECT_EQ(TmpOtps.MoveEfficiency, 0.66f);
  EXPECT_EQ(TmpOtps.Costs[CostIndex::DynamicCostSensitivity], 50.0f);
  EXPECT_EQ(TmpOtps.SunDownThreshold, 1000000);
  EXPECT_EQ(TmpOtps.Brownian, 0.5f);
  // Start-up has to fill both records alike, or the first "Change" or exit would work from
  // different settings.
  EXPECT_EQ(LiveSettings, TmpOtps);
}

TEST_F(ProgramTest, ExitSavesTheLiveSettingsUnlessTheDialogShows) {
  const auto file = folder_.Root() / "settings" / "lastexit.set";
  SetStartupDefaults(LiveSettings);
  LiveSettings.FieldWidth = 24000;
  // The two records differ only in width, 24000 live against 8000 in the dialog's copy, so the
  // width read back tells which one was saved.
  TmpOtps = LiveSettings;
  TmpOtps.FieldWidth = 8000;

  MDIForm1::SaveExitSettings(true);  // the dialog's copy under edit is saved
  ASSERT_TRUE(std::filesystem::exists(file));
  // Cleared first so that the 8000 can only come from the file, which ReadSett loads into TmpOtps.
  TmpOtps = SettingsRecord{};
  optionsform::ReadSett(MDIForm1::LastExitPath());
  EXPECT_EQ(TmpOtps.FieldWidth, 8000);

  // TmpOtps still holds 8000 from the read above, so finding 24000 afterwards proves that
  // LiveSettings was the source.
  MDIForm1::SaveExitSettings(false);  // the live settings are saved
  TmpOtps = SettingsRecord{};
  optionsform::ReadSett(MDIForm1::LastExitPath());
  EXPECT_EQ(TmpOtps.FieldWidth, 24000);
}

}  // namespace

// What one start, a "Change" and an exit must carry through unchanged: the names
// the settings file holds, the restart switch it holds, and the internet settings
// read at start-up.
class StartChangeExit : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // The order must match the tuple's declaration and the std::tie in TearDown. The values are
    // taken before the clearing below, which ensures that whatever a test finds later was put
    // there by start-up or "Change".
    saved_ = {IntOpts::InternetNickname, IntOpts::FtpServerName, optionsform::InternetSettingsKnown,
              F1Mode::RestartSimOption};
    IntOpts::InternetNickname.clear();
    IntOpts::FtpServerName.clear();
    optionsform::InternetSettingsKnown = false;
    F1Mode::RestartSimOption = 0;
  }
  void TearDown() override {
    std::tie(IntOpts::InternetNickname, IntOpts::FtpServerName, optionsform::InternetSettingsKnown,
             F1Mode::RestartSimOption) = saved_;
    ProgramTest::TearDown();
  }
  // Writes the file straight from a record, so a test can start from chosen settings without going
  // through an exit first.
  void WriteLastExit(const SettingsRecord& s) {
    TempProgramFolder::Write(folder_.Root() / "settings" / "lastexit.set", optionsform::SettingsFileText(s));
  }
  // Start-up, then "Change" with the dialog's boxes as the settings fill them.
  void StartAndChange() {
    // A failed ASSERT leaves only this helper. The calling test goes on with its own checks.
    ASSERT_TRUE(MDIForm1::LoadStartupSettings());
    ASSERT_TRUE(optionsform::OKButton_Click(optionsform::BoxesFromSettings(TmpOtps)));
  }
  std::tuple<std::string, std::string, bool, std::int16_t> saved_;
};

TEST_F(StartChangeExit, TheSettingsFilesNamesAndRestartSwitchSurvive) {
  SettingsRecord s;
  SetStartupDefaults(s);
  s.AutosaveSimName = "simstem";
  s.AutosaveRobName = "robstem";
  s.DatabaseFile = "&#\\database\\dead.csv";
  // SetUp left F1Mode::RestartSimOption at 0, so the -1 expected there below must have travelled
  // from this field through the file.
  s.RestartOnDeath = -1;
  WriteLastExit(s);
  StartAndChange();
  EXPECT_EQ(LiveSettings.AutosaveSimName, "simstem");
  EXPECT_EQ(LiveSettings.AutosaveRobName, "robstem");
  EXPECT_EQ(LiveSettings.DatabaseFile, "&#\\database\\dead.csv");
  EXPECT_EQ(LiveSettings.RestartOnDeath, -1);
  EXPECT_EQ(F1Mode::RestartSimOption, -1);

  // Second half of the trip: the exit writes the live settings, and reading them into a cleared
  // record shows that nothing was lost or expanded, the "&#" path included.
  MDIForm1::SaveExitSettings(false);
  TmpOtps = SettingsRecord{};
  optionsform::ReadSett(MDIForm1::LastExitPath());
  EXPECT_EQ(TmpOtps.AutosaveSimName, "simstem");
  EXPECT_EQ(TmpOtps.AutosaveRobName, "robstem");
  EXPECT_EQ(TmpOtps.DatabaseFile, "&#\\database\\dead.csv");
  EXPECT_EQ(TmpOtps.RestartOnDeath, -1);
}

TEST_F(StartChangeExit, TheInternetSettingsAreReadAtStartAndNeverWrittenBackUnread) {
  const auto ini = folder_.Root() / "intsett.ini";
  // Ten lines with CRLF ends, the third one empty. The numbers carry a space on both sides, and
  // the comparison after "Change" is exact, so these details count.
  const std::string good = "nick\r\nftp.example.org\r\n\r\nProxybox\r\nproxyn\r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n";
  TempProgramFolder::Write(ini, good);
  StartAndChange();
  EXPECT_EQ(IntOpts::InternetNickname, "nick");
  EXPECT_EQ(TempProgramFolder::Read(ini), good);

  // A file that cannot be read is reported and left as it is by "Change".
  const std::string damaged = "nick\r\nftp.example.org\r\n";
  // Only the first two of the ten lines are present, so the file ends too early to be read.
  TempProgramFolder::Write(ini, damaged);
  // InternetSettingsKnown is not reset here, so this second start runs with whatever the first one
  // left in it, as a repeated start would.
  IntOpts::InternetNickname.clear();
  host_.messages.clear();
  StartAndChange();
  // Exactly one message for start-up and "Change" together: the failure must be reported, but not
  // twice.
  EXPECT_EQ(std::count_if(host_.messages.begin(), host_.messages.end(),
                          [](const std::string& m) { return m.find("internet settings") != std::string::npos; }),
            1);
  EXPECT_EQ(TempProgramFolder::Read(ini), damaged);
}

// Species folders under the program's folder are written in their "&#" form,
// whatever separators they were built with; a folder elsewhere stays as it is.
TEST_F(ProgramTest, FoldersUnderTheProgramsFolderAreStoredInTheirTokenForm) {
  const std::string main = MDIForm1::MainDir;
  struct Case {
    std::string folder;
    std::string stored;
  };
  // The folder must match up to a separator or the end. With an "x" appended to its name it is a
  // different folder and must not become "&#x\robots".
  const Case cases[] = {
      {main + "\\Robots", "&#\\Robots"},
      {main + "/robots/plants", "&#\\robots\\plants"},
      {"&#/robots", "&#\\robots"},
      {main, "&#"},
      {main + "x\\robots", main + "x\\robots"},
      {"/elsewhere/robots", "/elsewhere/robots"},
  };
  for (const Case& c : cases) EXPECT_EQ(stringops::StoredPath(c.folder), c.stored) << c.folder;

  SettingsRecord s;
  SetStartupDefaults(s);
  s.Specie[0] = ShippedSpecies("Grazer.txt", 1, false);
  s.Specie[0].Path = main + "\\Robots";
  s.SpeciesCount = 1;
  s.DatabaseFile = main + "/database/dead.csv";
  const std::string text = optionsform::SettingsFileText(s);
  // The failure message is cut to the first 400 characters to keep the whole settings text out of
  // the log.
  EXPECT_NE(text.find("\"&#\\Robots\""), std::string::npos) << text.substr(0, 400);
  EXPECT_NE(text.find("\"&#\\database\\dead.csv\""), std::string::npos);
  // Neither the species folder nor the database path may leave the full program folder in the
  // file.
  EXPECT_EQ(text.find(main), std::string::npos);

  // On screen and in file dialogs a stored path shows as this system's path.
  std::filesystem::create_directories(folder_.Root() / "saves");
  EXPECT_EQ(stringops::DisplayPath("&#\\saves\\X.sim"), (folder_.Root() / "saves" / "X.sim").string());
  // An empty path stays empty and does not turn into the program's folder.
  EXPECT_EQ(stringops::DisplayPath(""), "");
}
