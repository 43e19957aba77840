/*
 * Tests the path helpers with tables of cases and with real folders on disk. Splitting a path and
 * judging a file name depend on the text alone, while the helpers that know the &# token also read
 * the global MDIForm1::MainDir, so that folder must be set before they are called. The tests for
 * finding the program folder instead pass the executable's folder, the shipped files and the
 * environment values as arguments. They work under a temporary root that is created before each
 * test and deleted after it.
 */
#include "storage/stringops.h"

#include "app/Forms.h"

#include "TempProgramFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

class MainDirScope {
 public:
  // The old folder is copied in the initialiser list, before the body overwrites it. The
  // destructor puts it back however the scope is left, so a changed folder cannot leak into the
  // next case or test.
  explicit MainDirScope(std::string dir) : saved_(MDIForm1::MainDir) { MDIForm1::MainDir = std::move(dir); }
  ~MainDirScope() { MDIForm1::MainDir = saved_; }

 private:
  std::string saved_;
};

// The split is at the last separator of either kind, and that separator belongs to neither part:
// "&#\robots/Mine.txt" gives "&#\robots" and "Mine.txt". Without a separator the whole text is the
// name, and after a trailing one the name is empty.
TEST(Stringops, FolderAndFileNameParts) {
  struct Case {
    const char* text;
    const char* folder;
    const char* name;
  };
  const Case cases[] = {
      {"C:\\a\\b.txt", "C:\\a", "b.txt"},
      {"b.txt", "", "b.txt"},
      {"C:\\a\\", "C:\\a", ""},
      {"", "", ""},
      {"\\x", "", "x"},
      {"/home/u/x.txt", "/home/u", "x.txt"},  // a path from this system's file dialog
      {"&#\\robots/Mine.txt", "&#\\robots", "Mine.txt"},
  };
  for (const Case& c : cases) {
    std::string folder = c.text;
    std::string name = c.text;
    // Both change their argument and return it.
    EXPECT_EQ(&stringops::GetFolderPart(folder), &folder);
    EXPECT_EQ(&stringops::GetFileNamePart(name), &name);
    EXPECT_EQ(folder, c.folder) << c.text;
    EXPECT_EQ(name, c.name) << c.text;
  }
}

// Both calls work on the same string, so the second resolves what the first produced. The round
// trip need not give back the original text: "/home/u/vivarix/robots/Animals" is stored as
// "&#\robots\Animals" and resolves with its backslashes kept. An empty path stays empty when
// stored but resolves to the Robots folder.
TEST(Stringops, MainDirTokenBothWays) {
  struct Case {
    const char* mainDir;
    const char* path;
    const char* relative;  // after MakeMainDirRelative
    const char* resolved;  // ResolveMainDirPath of `relative`
  };
  const Case cases[] = {
      {"C:\\Prog", "C:\\Prog\\Robots\\Animals", "&#\\Robots\\Animals", "C:\\Prog\\Robots\\Animals"},
      {"C:\\Prog", "D:\\Other", "D:\\Other", "D:\\Other"},
      {"C:\\Prog", "C:\\Prog", "&#", "C:\\Prog"},
      {"C:\\Prog", "", "", "C:\\Prog\\Robots"},
      // Exact case only.
      {"C:\\Prog", "c:\\prog\\Robots", "c:\\prog\\Robots", "c:\\prog\\Robots"},
      // A sibling folder is not under the program's folder.
      {"C:\\Prog", "C:\\Program\\Bots", "C:\\Program\\Bots", "C:\\Program\\Bots"},
      // Pattern characters in the folder's name are matched literally.
      {"C:\\Bots#1", "C:\\Bots#1\\x", "&#\\x", "C:\\Bots#1\\x"},
      {"C:\\Bots#1", "C:\\Bots21\\x", "C:\\Bots21\\x", "C:\\Bots21\\x"},
      {"C:\\B[a]", "C:\\Ba\\x", "C:\\Ba\\x", "C:\\Ba\\x"},
      // This system's paths take the stored form: token and backslashes.
      {"/home/u/vivarix", "/home/u/vivarix/robots/Animals", "&#\\robots\\Animals", "/home/u/vivarix\\robots\\Animals"},
      {"/home/u/vivarix", "/home/u/vivarix2/robots", "/home/u/vivarix2/robots", "/home/u/vivarix2/robots"},
  };
  for (const Case& c : cases) {
    // Made inside the loop, so each row runs with its own program folder.
    MainDirScope scope(c.mainDir);
    std::string path = c.path;
    EXPECT_EQ(&stringops::MakeMainDirRelative(path), &path);
    EXPECT_EQ(path, c.relative) << c.mainDir << " " << c.path;
    EXPECT_EQ(&stringops::ResolveMainDirPath(path), &path);
    EXPECT_EQ(path, c.resolved) << c.mainDir << " " << c.path;
  }
}

// The folders on disk have capitals and the stored paths do not, so simply joining the parts would
// miss them on a file system that tells case apart. For New.txt the existing part still takes the
// spelling on disk, Robots, and only the missing name stays as written.
TEST(Stringops, NativePathFindsNamesThatDifferInCase) {
  TempProgramFolder folder;
  fs::create_directories(folder.Root() / "Robots" / "Animals");
  TempProgramFolder::Write(folder.Root() / "Robots" / "Animals" / "Bot.TXT", "x");

  EXPECT_EQ(stringops::NativePath("&#\\robots\\animals\\bot.txt"), folder.Root() / "Robots" / "Animals" / "Bot.TXT");
  EXPECT_EQ(stringops::NativePath(MDIForm1::MainDir + "\\ROBOTS/Animals\\Bot.TXT"),
            folder.Root() / "Robots" / "Animals" / "Bot.TXT");
  // A name that exists in no case is kept as written, so a new file can be made.
  EXPECT_EQ(stringops::NativePath("&#\\robots\\New.txt"), folder.Root() / "Robots" / "New.txt");
  // A relative stored path is taken under the program's folder.
  EXPECT_EQ(stringops::NativePath("saves\\a.sim"), folder.Root() / "saves" / "a.sim");
}

// Steps upwards are worked out before the comparison: "&#\robots\..\saves" goes one down and one
// up and stays inside, while "&#\robots\..\..\etc" climbs one level too far. Whole folder names
// are compared, so vivarix-home2 is outside although its text begins with the program folder's.
TEST(Stringops, StaysInsideMainDir) {
  MainDirScope scope("/tmp/vivarix-home");
  struct Case {
    const char* path;
    bool inside;
  };
  const Case cases[] = {
      {"", true},
      {"&#", true},
      {"&#\\robots\\x.txt", true},
      {"/tmp/vivarix-home/saves/a.sim", true},
      {"/tmp/vivarix-home\\Robots\\Animals", true},
      {"database\\db.csv", true},
      {"&#\\robots\\..\\saves", true},
      {"&#\\..\\elsewhere", false},
      {"&#\\robots\\..\\..\\etc", false},
      {"..\\x", false},
      {"/etc/passwd", false},
      {"/tmp/vivarix-home2/x", false},
      {"/tmp", false},
  };
  for (const Case& c : cases) EXPECT_EQ(stringops::StaysInsideMainDir(c.path), c.inside) << c.path;
}

// Only the exact names "." and ".." are refused, so "..x" passes. The length limit is tested on
// both sides, 255 accepted and 256 refused.
TEST(Stringops, PlainFileNames) {
  struct Case {
    std::string name;
    bool plain;
  };
  const Case cases[] = {
      {"Animal_Minimalis.txt", true}, {"a b", true},      {"", false},
      {".", false},                   {"..", false},      {"..x", true},
      {"a/b", false},                 {"a\\b", false},    {"line\r\nbreak", false},
      {std::string(255, 'a'), true},  {std::string(256, 'a'), false},
  };
  for (const Case& c : cases) EXPECT_EQ(stringops::IsPlainFileName(c.name), c.plain) << c.name;
}

class LocateMainDirTest : public ::testing::Test {
 protected:
  void SetUp() override { root_ = TempRoot(); }
  void TearDown() override {
    // With an error code remove_all reports a failure there instead of throwing out of TearDown.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  // The test's name keeps the folders of different tests apart. Anything already there is removed
  // first, because leftovers from an aborted run would look like an existing installation. It must
  // be called while a test is running, since current_test_info is null otherwise.
  static fs::path TempRoot() {
    fs::path p = fs::temp_directory_path() / ("vivarix-locate-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                              "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
  }
  // Looks for exactly these spellings, so it does not suit a folder that already holds Settings or
  // Robots in another case.
  static void ExpectStandardFolders(const fs::path& main) {
    for (const char* sub : {"settings", "saves", "robots", "autosave", "database", "Leagues", "Transfers/F1",
                            "Transfers/F1/in", "Transfers/F1/out"})
      EXPECT_TRUE(fs::is_directory(main / sub)) << sub;
  }
  fs::path root_;
};

// The executable's folder has settings and the XDG folder is given too, yet the first environment
// value decides. The folder that was not chosen must not even be created.
TEST_F(LocateMainDirTest, VivarixHomeWins) {
  fs::path exe = root_ / "bin";
  fs::create_directories(exe / "settings");
  stringops::ProgramFolderEnvironment env{(root_ / "home").string(), (root_ / "xdg").string(), root_.string()};
  std::string main = stringops::LocateMainDir(exe, {}, env);
  EXPECT_EQ(fs::path(main), root_ / "home");
  ExpectStandardFolders(main);
  EXPECT_FALSE(fs::exists(root_ / "xdg"));
}

// With the first value empty, the executable's folder is preferred to the XDG folder. Standard
// folders that are missing are created beside the existing ones.
TEST_F(LocateMainDirTest, PortableInstallUsesTheExecutablesFolder) {
  fs::path exe = root_ / "bin";
  fs::create_directories(exe / "Settings");  // found whatever its case
  fs::create_directories(exe / "Robots");
  stringops::ProgramFolderEnvironment env{"", (root_ / "xdg").string(), root_.string()};
  std::string main = stringops::LocateMainDir(exe, {}, env);
  EXPECT_EQ(fs::path(main), exe);
  // The folders that exist in another case are used, not doubled.
  EXPECT_FALSE(fs::exists(exe / "robots"));
  // Holds only on a file system that tells case apart; elsewhere Settings would answer to this
  // name as well.
  EXPECT_FALSE(fs::exists(exe / "settings"));
  EXPECT_TRUE(fs::is_directory(exe / "saves"));
  EXPECT_TRUE(fs::is_directory(exe / "Transfers" / "F1" / "out"));
}

TEST_F(LocateMainDirTest, FirstStartFillsTheDataFolderOnce) {
  fs::path shipped = root_ / "share";
  fs::create_directories(shipped / "robots" / "Animals");
  fs::create_directories(shipped / "settings");
  TempProgramFolder::Write(shipped / "robots" / "Animals" / "Bot.txt", "shipped");
  TempProgramFolder::Write(shipped / "settings" / "default.set", "-1");
  // An empty value counts as not set. The bin folder is never created in this test, so it cannot
  // be taken for a portable install.
  stringops::ProgramFolderEnvironment env{"", (root_ / "xdg").string(), (root_ / "user").string()};

  std::string main = stringops::LocateMainDir(root_ / "bin", shipped, env);
  EXPECT_EQ(fs::path(main), root_ / "xdg" / "vivarix");
  ExpectStandardFolders(main);
  EXPECT_EQ(TempProgramFolder::Read(fs::path(main) / "robots" / "Animals" / "Bot.txt"), "shipped");
  EXPECT_EQ(TempProgramFolder::Read(fs::path(main) / "settings" / "default.set"), "-1");

  // The user's own changes survive later starts.
  TempProgramFolder::Write(fs::path(main) / "robots" / "Animals" / "Bot.txt", "mine");
  // The arguments are the same, so the same folder is found again, now with robots in it, and the
  // shipped Bot.txt must not replace the changed one.
  stringops::LocateMainDir(root_ / "bin", shipped, env);
  EXPECT_EQ(TempProgramFolder::Read(fs::path(main) / "robots" / "Animals" / "Bot.txt"), "mine");

  // A VIVARIX_HOME folder without robots is filled too, even when it exists
  // already (empty, or with an empty robots folder from an earlier start).
  fs::create_directories(root_ / "home" / "robots");
  stringops::ProgramFolderEnvironment homeEnv{(root_ / "home").string(), "", (root_ / "user").string()};
  // An existing robots folder does not count as filled while it is empty, and the settings are
  // copied along with the robots.
  std::string home = stringops::LocateMainDir(root_ / "bin", shipped, homeEnv);
  EXPECT_EQ(TempProgramFolder::Read(fs::path(home) / "robots" / "Animals" / "Bot.txt"), "shipped");
  EXPECT_EQ(TempProgramFolder::Read(fs::path(home) / "settings" / "default.set"), "-1");

  // Without XDG_DATA_HOME the folder lies under ~/.local/share.
  env.xdgDataHome.clear();
  EXPECT_EQ(fs::path(stringops::LocateMainDir(root_ / "bin", shipped, env)),
            root_ / "user" / ".local" / "share" / "vivarix");
}

}  // namespace
