// The arena window's view size at its load: the window's scale size taken to
// whole units, halves to the even neighbour like every rounding of the program.

#include "app/gui/Form1.h"
#include "app/Forms.h"

#include <gtest/gtest.h>

TEST(ArenaView, LoadRoundsTheViewSizeHalfToEven) {
  const float scaleWidth = Form1::ScaleWidth, scaleHeight = Form1::ScaleHeight;
  const float visiblew = Form1::visiblew;
  const std::int32_t visibleh = Form1::visibleh;
  const bool active = Form1::Active;

  struct Case { float scaleWidth, scaleHeight, visiblew; std::int32_t visibleh; } cases[] = {
      {16000.5f, 12000.5f, 16000, 12000},  // halves go down to the even neighbour ...
      {16001.5f, 12001.5f, 16002, 12002},  // ... or up to it
      {9237.25f, 6927.75f, 9237, 6928},
  };
  for (const Case& c : cases) {
    Form1::ScaleWidth = c.scaleWidth;
    Form1::ScaleHeight = c.scaleHeight;
    gui::Form1 arena;
    arena.Form_Load();
    EXPECT_EQ(Form1::visiblew, c.visiblew) << c.scaleWidth;
    EXPECT_EQ(Form1::visibleh, c.visibleh) << c.scaleHeight;
  }

  Form1::ScaleWidth = scaleWidth;
  Form1::ScaleHeight = scaleHeight;
  Form1::visiblew = visiblew;
  Form1::visibleh = visibleh;
  Form1::Active = active;
}
