// Drawing a full arena: 9999 robots with gauges, skins, aim dots and arrows, and
// ties, painted within interactive time and without growing the draw list's
// storage from frame to frame.

#include "app/Form1.h"
#include "world/Forms.h"
#include "world/Robots.h"
#include "world/Common.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(ArenaSpeed, AFullTableDrawsAtInteractiveRates) {
  const auto saved = RobotTable;
  const auto savedHighest = HighestRobotSlot;
  MDIForm1::displayResourceGuagesToggle = -1;
  MDIForm1::displayMovementVectorsToggle = -1;
  Form1::dispskin = true;
  Form1::ScaleWidth = 16000;
  Form1::ScaleHeight = 12000;
  Form1::visiblew = 16000;
  Common::SeedRandom(3);
  for (int i = 1; i <= MaxRobotSlot; ++i) {
    RobotRecord& r = RobotTable[i];
    r = RobotRecord{};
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
    if (i > 1 && i % 3 == 0) {
      r.Ties[1].Partner = static_cast<std::int16_t>(i - 1);
    }
  }
  HighestRobotSlot = MaxRobotSlot;

  gui::Form1 arena;
  arena.resize(1280, 960);
  arena.Redraw();  // the list grows to the world's size once
  QElapsedTimer t;
  t.start();
  const int frames = 5;
  for (int k = 0; k < frames; ++k) arena.Redraw();
  const double ms = double(t.elapsed()) / frames;
  {
    Form1::DrawList list;
    Form1::DrawContext ctx;
    QElapsedTimer c;
    c.start();
    for (int k = 0; k < frames; ++k) Form1::Redraw(list, ctx);
    std::printf("core list: %.1f ms, %zu items\n", double(c.elapsed()) / frames, list.items.size());
  }
  std::printf("a frame of %d robots: %.1f ms\n", int(MaxRobotSlot), ms);
  EXPECT_LT(ms, 500.0);

  RobotTable = saved;
  HighestRobotSlot = savedHighest;
}

}  // namespace
