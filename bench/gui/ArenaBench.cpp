// Drawing a full arena: every robot with gauges, skins, aim dots, arrows and ties,
// painted by the arena view, and the core draw list alone; and what video costs
// the main loop: passes of the full arena of the shipped species with the arena
// view drawing every pass, against the same passes with video off.
//
// Counters of BM_MainLoop: cycles/s, and video_% (arg 1), the rate with video as a
// share of the rate without, measured on the same world in the same run.

#include "app/gui/Form1.h"
#include "app/ArenaDrawing.h"
#include "app/Form1.h"
#include "app/Host.h"
#include "bench/Scenes.h"
#include "settings/SettingsRecord.h"
#include "world/Common.h"
#include "app/Forms.h"
#include "world/Robots.h"

#include <QApplication>
#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <chrono>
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

// The main loop's view of the program: the arena view draws when asked.
class ArenaHost : public Host::Services {
 public:
  explicit ArenaHost(gui::Form1& arena) : arena_(arena) {}
  void Redraw() override { arena_.Redraw(); }
  void PumpEvents() override { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

 private:
  gui::Form1& arena_;
};

// Passes of the main loop for `seconds`: the cycles per second.
double LoopRate(double seconds) {
  using Clock = std::chrono::steady_clock;
  const auto t0 = Clock::now();
  const auto c0 = LiveSettings.TotalCycles;
  while (std::chrono::duration<double>(Clock::now() - t0).count() < seconds) {
    Form1::MainLoopTurn();
    QCoreApplication::processEvents();
  }
  return (LiveSettings.TotalCycles - c0) / std::chrono::duration<double>(Clock::now() - t0).count();
}

void BM_MainLoop(benchmark::State& state) {
  const int robots = static_cast<int>(state.range(0));
  Scenes::ProgramFolder folder;
  Scenes::FullArena(robots, 20240501);
  MDIForm1::displayResourceGuagesToggle = -1;
  MDIForm1::displayMovementVectorsToggle = -1;
  MDIForm1::showVisionGridToggle = -1;
  MDIForm1::displayShotImpactsToggle = -1;
  Form1::dispskin = true;
  gui::Form1 arena;
  arena.resize(1280, 960);
  ArenaHost host(arena);
  Host::Install(&host);
  Form1::Active = true;
  Form1::EnterMainLoop(Form1::Starter::Loaded);
  double withVideo = 0, without = 0;
  // Short turns of each, one after the other, so that a change in the machine's
  // load falls on both alike.
  for (auto _ : state) {
    for (int turn = 0; turn < 6; ++turn) {
      MDIForm1::visualize = 0;
      without += LoopRate(0.5) / 6;
      MDIForm1::visualize = -1;
      withVideo += LoopRate(0.5) / 6;
    }
  }
  Form1::LeaveMainLoop();
  Host::Install(nullptr);
  state.counters["cycles/s"] = without;
  state.counters["video_cycles/s"] = withVideo;
  state.counters["video_%"] = without > 0 ? 100 * withVideo / without : 0;
}
BENCHMARK(BM_MainLoop)->Arg(2000)->Arg(9999)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
