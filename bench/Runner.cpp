/*
 * Starts or resumes a simulation without showing a window, advances it, and measures what
 * happened. A run begins from a settings file or from saved simulation data, then RunCycles steps
 * it, and censuses taken before and after are compared to derive births, deaths and arrivals. The
 * world is global state, so there is one at a time, and starting or resuming replaces the current
 * one.
 */
#include "bench/Runner.h"

#include "bench/Scenes.h"
#include "net/F1Mode.h"
#include "settings/Scripts.h"
#include "settings/SettingsRecord.h"
#include "storage/HDRoutines.h"
#include "storage/SettingsFile.h"
#include "world/Buckets_Module.h"
#include "app/Form1.h"
#include "app/Forms.h"
#include "world/Master.h"
#include "world/Robots.h"
#include "world/Shots_Module.h"
#include "world/Ties.h"

#include <chrono>
#include <exception>
#include <fstream>
#include <iterator>

namespace Scenes {

// The file is parsed into local copies of the edit settings and the scripts. The globals are
// assigned after the status has proved Ok, so a refused file leaves both as they were.
bool StartFromSettingsFile(const std::string& path, std::int32_t seed, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open the settings file " + path;
    return false;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  SettingsRecord settings = TmpOtps;
  auto scripts = ScriptTable;
  const auto result = optionsform::ReadSettFromText(text, path, settings, scripts);
  if (result.status != optionsform::SettingsReadStatus::Ok) {
    error = "the settings file " + path + " was refused" + (result.description.empty() ? "" : ": " + result.description);
    return false;
  }
  ScriptTable = scripts;
  // What "Start new" does to the edit copy before it becomes the live settings.
  settings.TotalCycles = -1;
  if (settings.F1Conditions == -1) ApplyF1Preset(settings);
  // The live counts in the settings begin at the starting numbers, whatever the file held for
  // them.
  for (int k = 0; k < SpeciesInUse(settings); ++k) {
    settings.Specie[k].Population = settings.Specie[k].StartCount;
    settings.Specie[k].SubSpeciesCounter = 0;
  }
  settings.DatabaseOn = 0;
  CopySettings(TmpOtps, settings);
  StartScene(TmpOtps, seed);
  // StartScene sets the live counter to 0, so the -1 has to be put back after it.
  LiveSettings.TotalCycles = -1;
  return true;
}

namespace {

// What the program does after a simulation file has been read into the world.
void StartLoaded(std::int32_t seed) {
  // The seed goes in after the file has been read and before startloaded, so that the run starts
  // with the caller's seed in the live settings.
  LiveSettings.UserSeedOn = -1;
  LiveSettings.UserSeed = seed;
  LiveSettings.DatabaseOn = 0;
  Form1::startloaded();
  MDIForm1::visualize = 0;
}

}  // namespace

// An exception from the reader becomes a false result with its message, and StartLoaded is then
// not reached.
bool ResumeSimulationFile(const std::string& path, std::int32_t seed, std::string& error) {
  ResetWorld();
  try {
    HDRoutines::ReadSimFile(path);
  } catch (const std::exception& e) {
    error = "the simulation file " + path + " was refused: " + e.what();
    return false;
  }
  StartLoaded(seed);
  return true;
}

bool ResumeSimulation(std::span<const std::uint8_t> file, std::int32_t seed, std::string& error) {
  ResetWorld();
  BinaryIO::Reader r(file);
  try {
    HDRoutines::ReadSimFile(r);
  } catch (const std::exception& e) {
    error = std::string("the simulation was refused: ") + e.what();
    return false;
  }
  StartLoaded(seed);
  return true;
}

Census TakeCensus() {
  Census c;
  c.TotalCycles = LiveSettings.TotalCycles;
  c.TotalBots = TotalBots;
  c.TotalVegs = TotalVegs;
  c.TotalObjects = TotalObjects;
  c.Shots = ShotCount;
  // Slots count from 1, and those up to the highest may include free ones, which are skipped.
  for (int slot = 1; slot <= HighestRobotSlot; ++slot) {
    const RobotRecord& r = RobotTable[slot];
    if (r.Exist == 0) continue;
    ++c.Live;
    c.Corpses += r.Corpse != 0;
    // A tie is recorded at both of its robots. Counting just the end whose Back is 0 makes a tied
    // pair add one, not two.
    for (int k = 1; k < TieListSize; ++k) c.Ties += r.Ties[k].Partner != 0 && r.Ties[k].Back == 0;
  }
  c.TotalBorn = LiveSettings.TotalBorn;
  c.LastUniqueId = LiveSettings.LastUniqueId;
  for (int k = 0; k < SpeciesInUse(LiveSettings); ++k) c.Species.push_back(LiveSettings.Specie[k].Population);
  return c;
}

// Both censuses must come from the same world, the earlier one first, because the results are
// differences of running counters.
Stretch Between(const Census& before, const Census& after) {
  Stretch s;
  s.Cycles = after.TotalCycles - before.TotalCycles;
  s.Births = after.TotalBorn - before.TotalBorn;
  s.Arrivals = after.LastUniqueId - before.LastUniqueId;
  // With 10 arrivals while the live count falls from 100 to 98, 10 - (-2) = 12 robots left the
  // table. If corpses rose from 5 to 8 meanwhile, deaths come to 12 + 3 = 15.
  s.Removals = s.Arrivals - (after.Live - before.Live);
  // A death leaves a corpse or a free slot; a corpse that decays away frees its
  // slot and takes its corpse with it, so it counts once.
  s.Deaths = s.Removals + (after.Corpses - before.Corpses);
  return s;
}

std::string CensusLine(const Census& c) {
  std::string line = "cycle " + std::to_string(c.TotalCycles) + ":";
  for (std::size_t k = 0; k < c.Species.size(); ++k) {
    // Names are taken from the current live settings by index, so a census should be printed while
    // its own world is still loaded.
    const std::string& name = LiveSettings.Specie[k].Name;
    // Cuts the extension: "Clover.txt" becomes "Clover". A name without a dot stays whole, because
    // rfind then returns npos.
    line += " " + name.substr(0, name.rfind('.')) + " " + std::to_string(c.Species[k]) + ",";
  }
  line += " corpses " + std::to_string(c.Corpses) + ", live " + std::to_string(c.Live) + ", ties " +
          std::to_string(c.Ties) + ", shots " + std::to_string(c.Shots);
  return line;
}

std::string CensusLine(const Census& before, const Census& after) {
  const Stretch s = Between(before, after);
  return CensusLine(after) + "; births " + std::to_string(s.Births) + ", deaths " + std::to_string(s.Deaths) +
         ", arrivals " + std::to_string(s.Arrivals);
}

// The loop mode is a global switch, so the caller's setting is saved first and put back after the
// run.
RunResult RunCycles(int cycles, bool referenceLoops) {
  const bool savedMode = Buckets_Module::UseReferenceLoops;
  Buckets_Module::UseReferenceLoops = referenceLoops;
  RunResult r;
  const auto start = std::chrono::steady_clock::now();
  for (int k = 0; k < cycles; ++k) {
    Master::AdvanceCycle();
    ++r.Cycles;
    r.RobotCycles += PopulationCount;
    // Tested after the counting, so the cycle that raised the request is included in the totals.
    // The request is not cleared here; ResetWorld does that.
    if (F1Mode::RestartRequest != 0) {
      r.RestartRequested = true;
      break;
    }
  }
  r.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  Buckets_Module::UseReferenceLoops = savedMode;
  return r;
}

}  // namespace Scenes
