// The headless runner as a user calls it: from a folder of their own, with paths
// relative to it.
#include "TempProgramFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

#ifdef VIVARIX_RUN_PROGRAM

namespace {

namespace fs = std::filesystem;

struct RunOutcome {
  int exitCode = -1;
  std::string out, err;
};

// Runs vivarix_run with `arguments` (shell words) in the folder `cwd`.
RunOutcome RunIn(const fs::path& cwd, const std::string& arguments) {
  const fs::path out = cwd / "run.out", err = cwd / "run.err";
  const std::string command = "cd '" + cwd.string() + "' && '" VIVARIX_RUN_PROGRAM "' " + arguments + " >'" +
                              out.string() + "' 2>'" + err.string() + "'";
  const int status = std::system(command.c_str());
  RunOutcome r;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = TempProgramFolder::Read(out);
  r.err = TempProgramFolder::Read(err);
  return r;
}

// The cycle and the number of live robots of the census after the run
// ("cycle N: TotalBots B, TotalVegs V, TotalObjects T, shots S").
std::string CycleAndRobots(const std::string& out) {
  const auto cycle = out.find("\ncycle ");
  const auto objects = out.find(" live ", cycle);
  if (cycle == std::string::npos || objects == std::string::npos) return {};
  return out.substr(cycle + 1, out.find(':', cycle) - cycle - 1) + " " +
         out.substr(objects, out.find(',', objects) - objects);
}

TEST(VivarixRun, SavesLoadsAndReadsSettingsRelativeToTheCurrentFolder) {
  TempProgramFolder work;
  const fs::path cwd = work.Root();
  fs::create_directories(cwd / "saves");
  fs::create_directories(cwd / "prog" / "robots");
  fs::copy(VIVARIX_SOURCE_DIR "/robots", cwd / "prog" / "robots", fs::copy_options::recursive);
  fs::copy_file(VIVARIX_SOURCE_DIR "/resources/settings/lastexit.set", cwd / "my.set");

  const RunOutcome saved = RunIn(cwd, "--scene organism --cycles 3 --save saves/x.sim");
  ASSERT_EQ(saved.exitCode, 0) << saved.err;
  ASSERT_TRUE(fs::is_regular_file(cwd / "saves" / "x.sim")) << saved.out;
  EXPECT_NE(saved.out.find("saved " + (cwd / "saves" / "x.sim").string()), std::string::npos) << saved.out;

  // The saved world is the one resumed from the relative path.
  const RunOutcome resumed = RunIn(cwd, "--folder prog --sim saves/x.sim --cycles 0");
  ASSERT_EQ(resumed.exitCode, 0) << resumed.err;
  ASSERT_FALSE(CycleAndRobots(saved.out).empty()) << saved.out;
  EXPECT_EQ(CycleAndRobots(resumed.out), CycleAndRobots(saved.out));

  const RunOutcome fromSettings = RunIn(cwd, "--folder prog --settings my.set --cycles 1 --save saves/y.sim");
  ASSERT_EQ(fromSettings.exitCode, 0) << fromSettings.err;
  EXPECT_TRUE(fs::is_regular_file(cwd / "saves" / "y.sim"));
  EXPECT_FALSE(fs::exists(cwd / "prog" / "saves" / "y.sim"));
}

TEST(VivarixRun, AFailedSaveIsReportedAndExitsWithAnError) {
  TempProgramFolder work;
  const RunOutcome r = RunIn(work.Root(), "--scene organism --cycles 1 --save missing/x.sim");
  EXPECT_NE(r.exitCode, 0);
  EXPECT_EQ(r.out.find("saved"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("could not be saved"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(work.Root() / "missing"));
}

TEST(VivarixRun, UsageSaysWherePathsAreTakenFrom) {
  TempProgramFolder work;
  const RunOutcome r = RunIn(work.Root(), "--cycles 1");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("taken from the current folder"), std::string::npos) << r.err;
}

}  // namespace

#endif
