// Whole cycles of Master::AdvanceCycle on the named worlds of bench/Scenes, in the
// indexed mode (the grids) and in the reference mode (plain loops over every
// slot), and the DNA interpreter alone on one long DNA.
//
// Every world benchmark builds its scene afresh, runs a few warm-up cycles in the
// indexed mode (both modes give the same world), and times a fixed number of
// cycles, the same in both modes, so that the two time the same cycles. Counters: cycles/s and
// robot_cycles/s (live robots summed over the timed cycles, per second), and the
// mean population.

#include "bench/Runner.h"
#include "bench/Scenes.h"
#include "dna/DNAExecution.h"
#include "dna/DNATokenizing.h"
#include "settings/SettingsRecord.h"
#include "world/Buckets_Module.h"
#include "world/Master.h"
#include "world/Robots.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t Seed = 20240501;
constexpr int WarmupCycles = 5;

std::unique_ptr<Scenes::ProgramFolder> Folder;

void TimeCycles(benchmark::State& state, const std::function<void()>& build, bool reference) {
  build();
  Scenes::RunCycles(WarmupCycles, false);
  Buckets_Module::UseReferenceLoops = reference;
  double robotCycles = 0;
  for (auto _ : state) {
    Master::AdvanceCycle();
    robotCycles += PopulationCount;
  }
  Buckets_Module::UseReferenceLoops = false;
  const auto n = static_cast<double>(state.iterations());
  state.counters["cycles/s"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
  state.counters["robot_cycles/s"] = benchmark::Counter(robotCycles, benchmark::Counter::kIsRate);
  state.counters["robots"] = benchmark::Counter(robotCycles / n);
}

// Both modes time the same cycles of the same world.
void RegisterCycles(const std::string& name, std::function<void()> build, int cycles) {
  for (bool reference : {false, true}) {
    benchmark::RegisterBenchmark((name + (reference ? "/reference" : "/indexed")).c_str(),
                                 [build, reference](benchmark::State& s) { TimeCycles(s, build, reference); })
        ->Iterations(cycles)
        ->Unit(benchmark::kMillisecond);
  }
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
  RegisterCycles("Cycles/Arena500", [] { Scenes::FullArena(500, Seed); }, 200);
  RegisterCycles("Cycles/Arena2000", [] { Scenes::FullArena(2000, Seed); }, 50);
  RegisterCycles("Cycles/Arena9999", [] { Scenes::FullArena(9999, Seed); }, 10);
  RegisterCycles("Cycles/Crowded2000", [] { Scenes::CrowdedField(2000, Seed); }, 50);
  RegisterCycles("Cycles/Organism", [] { Scenes::TiedOrganism(Seed); }, 200);
  RegisterCycles("Cycles/ShotStorm", [] { Scenes::ShotStorm(Seed); }, 100);
  benchmark::RegisterBenchmark("Interpreter/LongDna", BM_Interpreter)->Unit(benchmark::kMicrosecond);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Scenes::ResetWorld();
  Folder.reset();
  return 0;
}
