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

#include "app/gui/ArenaPainter.h"

// The painter's own pixels for thin items: a line far longer than the picture is
// clipped to it, a two-pixel line covers two rows, a filled circle keeps its fill
// inside its outline, and a point two pixels wide covers a square of four.
TEST(ArenaView, ThinItemsLandOnTheirPixels) {
  Form1::DrawList list;
  auto add = [&list](Form1::DrawItem::Kind kind, float x, float y, float x2, float y2, float r, float width,
                     std::int32_t color) {
    Form1::DrawItem& it = list.items.emplace_back();
    it.kind = kind;
    it.x = x, it.y = y, it.x2 = x2, it.y2 = y2, it.r = r, it.width = width, it.color = color;
    return &it;
  };
  add(Form1::DrawItem::Kind::Line, -1e6f, 100, 1e6f, 100, 0, 1, 0x0000FF);  // red, row 100
  add(Form1::DrawItem::Kind::Line, 10, 200, 390, 200, 0, 2, 0x00FF00);      // green, two rows
  Form1::DrawItem* body = add(Form1::DrawItem::Kind::Circle, 300, 300, 0, 0, 40, 1, 0xFF0000);
  body->filled = true;
  body->fill = 0x00FFFF;
  add(Form1::DrawItem::Kind::Point, 100, 300, 0, 0, 0, 2, 0xFFFFFF);

  QImage img;
  gui::ArenaPainter painter;
  painter.Paint(img, QSize(400, 400), list, QImage(), {0, 0, 400, 400});
  const QColor back(6, 18, 81);
  EXPECT_EQ(img.pixelColor(0, 100), QColor(255, 0, 0));
  EXPECT_EQ(img.pixelColor(399, 100), QColor(255, 0, 0));
  EXPECT_EQ(img.pixelColor(200, 99), back);
  int greenRows = 0;
  for (int y = 196; y <= 204; ++y) greenRows += img.pixelColor(200, y) == QColor(0, 255, 0);
  EXPECT_EQ(greenRows, 2);
  EXPECT_EQ(img.pixelColor(300, 300), QColor(255, 255, 0));  // the fill
  EXPECT_EQ(img.pixelColor(340, 300), QColor(0, 0, 255));    // the outline
  EXPECT_EQ(img.pixelColor(345, 300), back);
  int white = 0;
  for (int y = 296; y <= 304; ++y)
    for (int x = 96; x <= 104; ++x) white += img.pixelColor(x, y) == QColor(255, 255, 255);
  EXPECT_EQ(white, 4);
}
