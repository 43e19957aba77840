// vivarix_run: runs a world without any window and reports its speed and census.
// A measuring tool for development, not part of the program.
//
//   vivarix_run --scene arena [--robots 2000]          a named world of bench/Scenes
//   vivarix_run --folder DIR --settings FILE            a new simulation of a settings file
//   vivarix_run --folder DIR --sim FILE                 a saved simulation, resumed
// with [--seed N] [--cycles N] [--reference] [--report N] [--save FILE] [--internet].
//
// --internet switches internet mode on after the start: the nickname and server
// come from DIR/intsett.ini (a file of the older layout may give the login on its
// line 12), the password from the environment variable VIVARIX_FTP_PASSWORD. The
// internet log is printed at the end.
//
// Every path on the command line is taken from the current folder, not from the
// program folder: a scene's folder is a temporary one that goes when the run ends.

#include "bench/Runner.h"
#include "bench/Scenes.h"
#include "bench/WorldHash.h"
#include "net/IntOpts.h"
#include "net/InternetMode.h"
#include "net/LogForm.h"
#include "storage/IntSett.h"
#include "storage/HDRoutines.h"
#include "app/Forms.h"
#include "world/Robots.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace {

struct Options {
  std::string folder, settings, sim, scene, save;
  int robots = 2000;
  std::int32_t seed = 1;
  int cycles = 1000;
  int report = 0;
  bool reference = false;
  bool internet = false;
};

int Usage(const char* why) {
  std::fprintf(stderr, "vivarix_run: %s\n", why);
  std::fprintf(stderr,
               "usage: vivarix_run (--scene arena|crowded|organism|storm [--robots N] | --folder DIR "
               "(--settings FILE | --sim FILE))\n"
               "                   [--seed N] [--cycles N] [--reference] [--report N] [--save FILE] [--internet]\n"
               "The paths of --folder, --settings, --sim and --save are taken from the current folder.\n");
  return 2;
}

bool ParseInt(std::string_view text, long long lo, long long hi, long long& out) {
  char* end = nullptr;
  const std::string s(text);
  const long long v = std::strtoll(s.c_str(), &end, 10);
  if (s.empty() || *end != '\0' || v < lo || v > hi) return false;
  out = v;
  return true;
}

bool Parse(int argc, char** argv, Options& o, const char*& why) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--internet") {
      o.internet = true;
      continue;
    }
    if (a == "--reference") {
      o.reference = true;
      continue;
    }
    if (i + 1 >= argc) {
      why = "an option lacks its value";
      return false;
    }
    const std::string_view v = argv[++i];
    long long n = 0;
    if (a == "--folder") o.folder = v;
    else if (a == "--settings") o.settings = v;
    else if (a == "--sim") o.sim = v;
    else if (a == "--scene") o.scene = v;
    else if (a == "--save") o.save = v;
    else if (a == "--robots" && ParseInt(v, 1, 9999, n)) o.robots = static_cast<int>(n);
    else if (a == "--seed" && ParseInt(v, INT32_MIN, INT32_MAX, n)) o.seed = static_cast<std::int32_t>(n);
    else if (a == "--cycles" && ParseInt(v, 0, 100000000, n)) o.cycles = static_cast<int>(n);
    else if (a == "--report" && ParseInt(v, 0, 100000000, n)) o.report = static_cast<int>(n);
    else {
      why = "unknown option or bad value";
      return false;
    }
  }
  const int sources = !o.settings.empty() + !o.sim.empty() + !o.scene.empty();
  if (sources != 1) {
    why = "give exactly one of --scene, --settings and --sim";
    return false;
  }
  if (o.scene.empty() && o.folder.empty()) {
    why = "--settings and --sim need the program folder (--folder)";
    return false;
  }
  // Resolved before the program folder is set, which the stored-path helpers
  // would otherwise take relative paths from.
  for (std::string* path : {&o.settings, &o.sim, &o.save}) {
    if (path->empty()) continue;
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(*path, ec);
    if (ec) {
      why = "a path cannot be resolved against the current folder";
      return false;
    }
    *path = absolute.string();
  }
  return true;
}

int LiveRobotCount() {
  int n = 0;
  for (int slot = 1; slot <= HighestRobotSlot; ++slot) n += RobotTable[slot].Exist != 0;
  return n;
}

// The census, with the births and deaths since `since` (which becomes this census).
void PrintCensus(Scenes::Census& since) {
  const Scenes::Census c = Scenes::TakeCensus();
  std::printf("%s\n", Scenes::CensusLine(since, c).c_str());
  since = c;
}

bool SwitchInternetOn() {
  try {
    optionsform::InternetBoxes boxes;
    optionsform::IntSettLoad(boxes);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vivarix_run: the internet settings could not be read: %s\n", e.what());
    return false;
  }
  IntOpts::RecallPassword();
  const InternetMode::SwitchOutcome on = InternetMode::SwitchOn();
  switch (on.result) {
    case InternetMode::SwitchResult::On:
      std::printf("internet mode on: %s on %s\n", IntOpts::InternetNickname.c_str(), IntOpts::FtpServerName.c_str());
      return true;
    case InternetMode::SwitchResult::NeedsNickname:
      std::fprintf(stderr, "vivarix_run: intsett.ini gives no internet nickname\n");
      return false;
    case InternetMode::SwitchResult::FolderError:
      std::fprintf(stderr, "vivarix_run: %s\n", on.error.c_str());
      return false;
    case InternetMode::SwitchResult::TableFull:
      std::fprintf(stderr, "vivarix_run: ten teleporters exist already\n");
      return false;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  const char* why = "";
  if (!Parse(argc, argv, o, why)) return Usage(why);

  std::unique_ptr<Scenes::ProgramFolder> scratch;
  if (o.folder.empty()) {
    scratch = std::make_unique<Scenes::ProgramFolder>();
  } else {
    std::error_code ec;
    const auto folder = std::filesystem::absolute(o.folder, ec);
    if (ec || !std::filesystem::is_directory(folder)) return Usage("the program folder does not exist");
    MDIForm1::MainDir = folder.string();
  }

  std::string error;
  bool started = true;
  if (!o.scene.empty()) {
    started = Scenes::BuildNamed(o.scene, o.robots, o.seed);
    if (!started) error = "unknown scene " + o.scene;
  } else if (!o.settings.empty()) {
    started = Scenes::StartFromSettingsFile(o.settings, o.seed, error);
  } else {
    started = Scenes::ResumeSimulationFile(o.sim, o.seed, error);
  }
  if (!started) {
    std::fprintf(stderr, "vivarix_run: %s\n", error.c_str());
    return 1;
  }
  std::printf("start: %d live robots, %s mode\n", LiveRobotCount(), o.reference ? "reference" : "indexed");
  if (o.internet && !SwitchInternetOn()) return 1;
  const Scenes::Census start = Scenes::TakeCensus();
  Scenes::Census last = start;

  Scenes::RunResult total;
  const int step = o.report > 0 ? o.report : o.cycles;
  while (total.Cycles < o.cycles && !total.RestartRequested) {
    const int n = std::min(step, o.cycles - total.Cycles);
    const Scenes::RunResult r = Scenes::RunCycles(n, o.reference);
    total.Cycles += r.Cycles;
    total.Seconds += r.Seconds;
    total.RobotCycles += r.RobotCycles;
    total.RestartRequested = r.RestartRequested;
    if (o.report > 0) {
      std::printf("%8.1f cycles/s  ", r.CyclesPerSecond());
      PrintCensus(last);
    }
  }
  if (total.RestartRequested) std::printf("no ordinary robot is left: stopped after %d cycles\n", total.Cycles);
  std::printf("%d cycles in %.3f s: %.2f cycles/s, %.0f robot cycles/s\n", total.Cycles, total.Seconds,
              total.CyclesPerSecond(), total.RobotCyclesPerSecond());
  Scenes::Census whole = start;
  PrintCensus(whole);
  std::printf("world hash %016llx\n", static_cast<unsigned long long>(Scenes::WorldHash()));
  if (o.internet) std::printf("internet log:%s\n", LogForm::InternetLogText.c_str());

  if (!o.save.empty()) {
    try {
      HDRoutines::WriteSimFile(o.save);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "vivarix_run: the simulation could not be saved: %s\n", e.what());
      return 1;
    }
    std::printf("saved %s\n", o.save.c_str());
  }
  return 0;
}
