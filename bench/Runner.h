#pragma once
// The headless run shared by the runner program (bench/vivarix_run), the
// benchmarks and the tests: a world started from a settings file or resumed from a
// simulation file with a given seed, cycles run without any window, the census and
// the speed.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Scenes {

// Starts a new simulation from the settings file at `path` (a native path), read
// the way the program reads one (into the edit copy, which "Start new" then copies
// into the live settings) and seeded with `seed`. The contest conditions are
// applied when the file asks for them, but no contest is run. False with a
// description in `error` when the file cannot be read; nothing is started then.
bool StartFromSettingsFile(const std::string& path, std::int32_t seed, std::string& error);

// Resumes the simulation file at `path` (a native path) seeded with `seed`, in a
// world reset first (ResetWorld). False with a description in `error` when the file
// is refused; the world is then left empty.
bool ResumeSimulationFile(const std::string& path, std::int32_t seed, std::string& error);
// The same from the bytes of a simulation file.
bool ResumeSimulation(std::span<const std::uint8_t> file, std::int32_t seed, std::string& error);

struct Census {
  std::int32_t TotalCycles = 0;
  std::int16_t TotalBots = 0;     // robots that are neither vegetables nor corpses
  std::int16_t TotalVegs = 0;
  std::int16_t TotalObjects = 0;  // every live robot
  std::int32_t Shots = 0;         // live shots of the last shot update
  // Counted over the table, not taken from the cycle's own counts.
  int Live = 0;     // live robots, corpses included
  int Corpses = 0;
  int Ties = 0;     // live ties, each counted once (at the robot that made it)
  std::int32_t TotalBorn = 0;
  std::int32_t LastUniqueId = 0;  // grows by one for every robot that enters the table
  // Live robots of each species in use (the cycle's own count of each species).
  std::vector<std::int16_t> Species;
};
// The census of the last completed cycle.
Census TakeCensus();

// What happened between two censuses of one world.
struct Stretch {
  int Cycles = 0;
  int Births = 0;    // children born
  int Arrivals = 0;  // robots that entered the table: births and replanted vegetables
  int Removals = 0;  // robots that left the table (the killed, and corpses decayed away)
  int Deaths = 0;    // lives that ended: the removed and the new corpses
};
Stretch Between(const Census& before, const Census& after);

// One line of a census: the cycle, each species' count, corpses, ties and shots.
std::string CensusLine(const Census& c);
// The same with what happened since `before`, per stretch.
std::string CensusLine(const Census& before, const Census& after);

struct RunResult {
  int Cycles = 0;                // cycles run
  double Seconds = 0;            // wall-clock time they took
  double RobotCycles = 0;        // sum over the cycles of the live robots after each
  bool RestartRequested = false; // the cycles stopped: no ordinary robot was left
  double CyclesPerSecond() const { return Seconds > 0 ? Cycles / Seconds : 0; }
  double RobotCyclesPerSecond() const { return Seconds > 0 ? RobotCycles / Seconds : 0; }
};

// Runs up to `cycles` cycles of the world with Master::AdvanceCycle, in the indexed
// mode or with the plain reference loops. It stops early when a cycle requests a
// restart (the program would start afresh there).
RunResult RunCycles(int cycles, bool referenceLoops = false);

}  // namespace Scenes
