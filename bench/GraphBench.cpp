// What the graphs cost at full population: the full arena of 9999 robots with all
// twelve graphs open, fed as the main loop feeds them, against one cycle of the
// same world.
//
// Counters: cycle_ms; graphs_ms, the feed of graphs 1..11 from their one look at
// the robot table; internet_ms, the feed of graph 12, which writes the own
// population file and reads the population folder (its cost is the file system's:
// a file replaced on ext4 is flushed at once); graphs_per_cycle_% and
// all_per_cycle_%, what the cycle that feeds the graphs costs more without and with
// graph 12; amortised_%, all twelve spread over the default interval of 200 cycles.

#include "bench/Runner.h"
#include "bench/Scenes.h"
#include "tools/GraphStats.h"
#include "world/Master.h"
#include "world/Robots.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>

namespace {

constexpr std::int32_t Seed = 20240501;
constexpr int WarmupCycles = 5;
constexpr double DefaultGraphInterval = 200;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_FeedEveryGraph(benchmark::State& state) {
  Scenes::FullArena(static_cast<int>(state.range(0)), Seed);
  Scenes::RunCycles(WarmupCycles, false);
  std::array<int, Form1::GraphCount - 1> species{};
  for (int k = 1; k <= Form1::GraphCount; ++k) Form1::EnsureGraph(k);
  for (int k = 1; k < Form1::GraphCount; ++k) species[static_cast<std::size_t>(k - 1)] = k;
  const std::array<int, 1> internet = {Form1::GraphCount};
  double cycle = 0;
  double graphs = 0;
  double net = 0;
  double robots = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    Master::AdvanceCycle();
    const auto t1 = Clock::now();
    Form1::FeedGraphs(species);
    const auto t2 = Clock::now();
    Form1::FeedGraphs(internet);
    const auto t3 = Clock::now();
    cycle += Seconds(t1 - t0);
    graphs += Seconds(t2 - t1);
    net += Seconds(t3 - t2);
    robots += PopulationCount;
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["cycle_ms"] = benchmark::Counter(cycle / n * 1e3);
  state.counters["graphs_ms"] = benchmark::Counter(graphs / n * 1e3);
  state.counters["internet_ms"] = benchmark::Counter(net / n * 1e3);
  state.counters["graphs_per_cycle_%"] = benchmark::Counter(100 * graphs / cycle);
  state.counters["all_per_cycle_%"] = benchmark::Counter(100 * (graphs + net) / cycle);
  state.counters["amortised_%"] = benchmark::Counter(100 * (graphs + net) / (cycle * DefaultGraphInterval));
  state.counters["robots"] = benchmark::Counter(robots / n);
  Form1::GraphWindows = {};
}

}  // namespace

int main(int argc, char** argv) {
  auto folder = std::make_unique<Scenes::ProgramFolder>();
  std::filesystem::create_directories(folder->Root() / "Transfers" / "F1");
  benchmark::RegisterBenchmark("Graphs/FeedEveryGraph", BM_FeedEveryGraph)
      ->Arg(9999)
      ->Iterations(20)
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Scenes::ResetWorld();
  folder.reset();
  return 0;
}
