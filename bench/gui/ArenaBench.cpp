// Drawing a full arena: every robot with gauges, skins, aim dots, arrows and ties,
// painted by the arena view, and the core draw list alone.

#include "app/gui/Form1.h"
#include "app/ArenaDrawing.h"
#include "world/Common.h"
#include "app/Forms.h"
#include "world/Robots.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void FillArena(int robots) {
  MDIForm1::displayResourceGuagesToggle = -1;
  MDIForm1::displayMovementVectorsToggle = -1;
  Form1::dispskin = true;
  Form1::ScaleWidth = 16000;
  Form1::ScaleHeight = 12000;
  Form1::visiblew = 16000;
  Common::SeedRandom(3);
  for (auto& r : RobotTable) r = RobotRecord{};
  for (int i = 1; i <= robots; ++i) {
    RobotRecord& r = RobotTable[i];
    r.Exist = -1;
    r.Pos = {static_cast<float>(Common::RandomInt(0, 15999)), static_cast<float>(Common::RandomInt(0, 11999)), 0};
    r.Radius = 60;
    r.Aim = Common::Rnd() * 6.28f;
    r.AimVector = {std::cos(r.Aim), std::sin(r.Aim), 0};
    r.Nrg = 20000;
    r.Body = 1000;
    r.Waste = 300;
    r.Color = 0x00FF00 + i;
    r.Skin = {40, 100, 50, 200, 40, 300, 50, 400};
    r.LastMoveCommands = {30, 0, 10, 0};
    if (i > 1 && i % 3 == 0) r.Ties[1].Partner = static_cast<std::int16_t>(i - 1);
  }
  HighestRobotSlot = static_cast<std::int16_t>(robots);
}

void BM_ArenaFrame(benchmark::State& state) {
  const int robots = static_cast<int>(state.range(0));
  FillArena(robots);
  gui::Form1 arena;
  arena.resize(1280, 960);
  arena.Redraw();  // the draw list grows to the world's size once
  for (auto _ : state) arena.Redraw();
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ArenaFrame)->Arg(2000)->Arg(9999)->Unit(benchmark::kMillisecond);

void BM_DrawList(benchmark::State& state) {
  const int robots = static_cast<int>(state.range(0));
  FillArena(robots);
  Form1::DrawList list;
  Form1::DrawContext ctx;
  Form1::Redraw(list, ctx);
  for (auto _ : state) {
    Form1::Redraw(list, ctx);
    benchmark::DoNotOptimize(list.items.data());
  }
  state.counters["items"] = static_cast<double>(list.items.size());
}
BENCHMARK(BM_DrawList)->Arg(2000)->Arg(9999)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
