#pragma once
// The headless run shared by the runner program (bench/vivarix_run), the
// benchmarks and the tests: a world started from a settings file or resumed from a
// simulation file with a given seed, cycles run without any window, the census and
// the speed.

#include <cstdint>
#include <span>
#include <string>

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
};
// The census of the last completed cycle.
Census TakeCensus();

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
