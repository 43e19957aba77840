// Whole cycles of Master::AdvanceCycle on the named worlds of bench/Scenes, in the
// indexed mode (the grids) and in the reference mode (plain loops over every
// slot), and the DNA interpreter alone on one long DNA.
//
// The full arenas are timed where a user spends his time with them: once they
// have settled. Each is built, run for some thousands of cycles in the indexed
// mode and saved; both modes then resume that file and time the same cycles.
// Beside the speed they report what the timed cycles held: robots, births and
// deaths per cycle, live ties and shots in flight. One more row times the first
// cycles of a fresh full arena, the table just filled and the world still quiet.
//
// The other worlds are built afresh, run a few warm-up cycles in the indexed mode
// (both modes give the same world) and time a fixed number of cycles, the same in
// both modes. Counters: cycles/s and robot_cycles/s (live robots summed over the
// timed cycles, per second), and the mean population.

#include "bench/Runner.h"
#include "bench/Scenes.h"
#include "dna/DNAExecution.h"
#include "dna/DNATokenizing.h"
#include "settings/SettingsRecord.h"
#include "storage/HDRoutines.h"
#include "world/Buckets_Module.h"
#include "world/Master.h"
#include "world/Robots.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t Seed = 20240501;
constexpr int WarmupCycles = 5;
// Cycles a full arena runs before it is timed: past the swings of its start, into
// the band its population keeps.
constexpr int SettleCycles = 3000;

std::unique_ptr<Scenes::ProgramFolder> Folder;

// What the timed cycles held, per cycle: the census is taken after every cycle
// with the clock stopped.
struct Busy {
  double robots = 0, ties = 0, shots = 0;
  Scenes::Census first;
  void Add(const Scenes::Census& c) {
    robots += c.Live;
    ties += c.Ties;
    shots += c.Shots;
  }
  void Report(benchmark::State& state, const Scenes::Census& last) const {
    const auto n = static_cast<double>(state.iterations());
    const Scenes::Stretch s = Scenes::Between(first, last);
    state.counters["robots"] = benchmark::Counter(robots / n);
    state.counters["births"] = benchmark::Counter(s.Births / n);
    state.counters["deaths"] = benchmark::Counter(s.Deaths / n);
    state.counters["ties"] = benchmark::Counter(ties / n);
    state.counters["shots"] = benchmark::Counter(shots / n);
  }
};

void TimeCycles(benchmark::State& state, const std::function<void()>& build, bool reference, bool census) {
  build();
  Buckets_Module::UseReferenceLoops = reference;
  double robotCycles = 0;
  Busy busy;
  busy.first = Scenes::TakeCensus();
  for (auto _ : state) {
    Master::AdvanceCycle();
    robotCycles += PopulationCount;
    if (census) {
      state.PauseTiming();
      busy.Add(Scenes::TakeCensus());
      state.ResumeTiming();
    }
  }
  Buckets_Module::UseReferenceLoops = false;
  const auto n = static_cast<double>(state.iterations());
  state.counters["cycles/s"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
  state.counters["robot_cycles/s"] = benchmark::Counter(robotCycles, benchmark::Counter::kIsRate);
  state.counters["robots"] = benchmark::Counter(robotCycles / n);
  if (census) busy.Report(state, Scenes::TakeCensus());
}

// Both modes time the same cycles of the same world.
void RegisterCycles(const std::string& name, std::function<void()> build, int cycles, bool census = false) {
  for (bool reference : {false, true}) {
    benchmark::RegisterBenchmark((name + (reference ? "/reference" : "/indexed")).c_str(),
                                 [build, reference, census](benchmark::State& s) { TimeCycles(s, build, reference, census); })
        ->Iterations(cycles)
        ->Unit(benchmark::kMillisecond);
  }
}

// A fresh world after its warm-up cycles.
std::function<void()> Fresh(std::function<void()> build) {
  return [build] {
    build();
    Scenes::RunCycles(WarmupCycles, false);
  };
}

// A full arena of `robots` after `settle` cycles, saved the first time it is asked
// for and resumed from the file afterwards, so that the two modes start alike.
std::function<void()> Settled(int robots, int settle) {
  return [robots, settle] {
    static std::map<int, std::string> files;
    std::string& file = files[robots];
    if (file.empty()) {
      Scenes::FullArena(robots, Seed);
      Scenes::RunCycles(settle, false);
      file = (Folder->Root() / "saves" / ("settled" + std::to_string(robots) + ".sim")).string();
      HDRoutines::WriteSimFile(file);
    }
    std::string error;
    if (!Scenes::ResumeSimulationFile(file, Seed, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::abort();
    }
  };
}

// ---------------------------------------------------------------------------
// The interpreter alone: one robot whose DNA holds genes of arithmetic, memory
// reads, conditions and stores, about 30000 elements in all.

std::vector<DnaElement> LongDna() {
  static const char* const Gene[] = {"cond", "*.nrg", "10", ">", "*.timer", "0", "!=", "and", "start",
                                     "*.eye5", "3", "mult", "*.timer", "add", "7", "mod", ".out1", "store",
                                     "*.out1", "dup", "sub", "abs", "*.in1", "add", ".out2", "store",
                                     "else", "5", ".out3", "store", "stop"};
  std::vector<DnaElement> dna(1);
  while (dna.size() + std::size(Gene) < 30000)
    for (const char* word : Gene) dna.push_back(DNATokenizing::ConvertToken(word, 0));
  dna.push_back(EndElement);
  return dna;
}

void BM_Interpreter(benchmark::State& state) {
  Scenes::ResetWorld();
  LiveSettings = SettingsRecord{};
  SetStartupDefaults(LiveSettings);
  RobotRecord& r = RobotTable[1];
  r.Exist = -1;
  r.DefCount = 1;
  r.Nrg = 30000;
  r.Dna = LongDna();
  r.DnaLength = static_cast<std::int16_t>(r.Dna.size() - 1);
  r.MemoryCells[12] = 5;  // timer
  HighestRobotSlot = 1;
  for (auto _ : state) {
    DNAExecution::RunGenome(1);
    r.Nrg = 30000;
    benchmark::DoNotOptimize(r.MemoryCells[800]);
  }
  const auto elements = static_cast<double>(state.iterations()) * (r.Dna.size() - 2);
  state.counters["elements/s"] = benchmark::Counter(elements, benchmark::Counter::kIsRate);
  Scenes::ResetWorld();
}

}  // namespace

int main(int argc, char** argv) {
  Folder = std::make_unique<Scenes::ProgramFolder>();
  // The full arenas once they have settled into a living world.
  RegisterCycles("Cycles/Arena500", Settled(500, SettleCycles), 200, true);
  RegisterCycles("Cycles/Arena2000", Settled(2000, SettleCycles), 50, true);
  RegisterCycles("Cycles/Arena9999", Settled(9999, SettleCycles), 20, true);
  // The same full arena in its first cycles, the table just filled and quiet.
  RegisterCycles("Cycles/Arena9999FirstCycles", Fresh([] { Scenes::FullArena(9999, Seed); }), 10, true);
  RegisterCycles("Cycles/Crowded2000", Fresh([] { Scenes::CrowdedField(2000, Seed); }), 50);
  RegisterCycles("Cycles/Organism", Fresh([] { Scenes::TiedOrganism(Seed); }), 200);
  RegisterCycles("Cycles/ShotStorm", Fresh([] { Scenes::ShotStorm(Seed); }), 100);
  benchmark::RegisterBenchmark("Interpreter/LongDna", BM_Interpreter)->Unit(benchmark::kMicrosecond);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Scenes::ResetWorld();
  Folder.reset();
  return 0;
}
