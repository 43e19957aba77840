// The rectangle object and the placement rectangle of the species tab: moving and
// resizing the box, the fractions stored from a drop, the repair of stored
// fractions, and where the handles and bars go.

#include "settings/CRect.h"
#include "settings/PlacementDrag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using optionsform::PlacementDrag;
namespace Modes = optionsform::DragModes;

// The edges go in through the single setters, so a crossed rectangle stays crossed; the
// normalising and resizing tests depend on that.
CRect Rect(int l, int t, int r, int b) {
  CRect c;
  c.SetLeft(l);
  c.SetTop(t);
  c.SetRight(r);
  c.SetBottom(b);
  return c;
}

// Conversions between control boxes, twips and pixels. Controls are written as left, top, width,
// height, while a rectangle holds left, top, right, bottom.
TEST(CRectTest, ControlsConversionsOrderAndPointTest) {
  CRect r;
  // The offsets of the three containers are added to the control's own corner: 120 + 120 + 3840 +
  // 0 = 4080 across and 30 + 2760 + 720 + 360 = 3870 down. The control's size then gives the far
  // edges, 4080 + 2535 = 6615 and 3870 + 1455 = 5325.
  r.SetRectToCtrl({120, 30, 2535, 1455}, {120, 2760, 0, 0}, {3840, 720, 0, 0}, {0, 360, 0, 0});
  EXPECT_EQ(r.Left(), 4080);
  EXPECT_EQ(r.Right(), 6615);
  EXPECT_EQ(r.Top(), 3870);
  EXPECT_EQ(r.Bottom(), 5325);

  CRect n = Rect(10, 20, 5, 8);
  n.NormalizeRect();
  EXPECT_EQ(n, Rect(5, 8, 10, 20));
  // A second pass over edges already in order must change nothing.
  n.NormalizeRect();
  EXPECT_EQ(n, Rect(5, 8, 10, 20));

  // The left edge is the anchor and the width is signed: 100 - 30 puts the right edge at 70, with
  // no reordering.
  CRect w = Rect(100, 0, 0, 0);
  w.SetWidth(-30);
  EXPECT_EQ(w.Right(), 70);
  EXPECT_EQ(w.Width(), -30);

  // The left and top edges belong to the rectangle, the right and bottom ones do not, so two
  // rectangles sharing an edge never both claim a point. True is -1 here.
  const CRect p = Rect(10, 20, 30, 40);
  EXPECT_EQ(p.PtInRect(10, 20), -1);
  EXPECT_EQ(p.PtInRect(30, 20), 0);
  EXPECT_EQ(p.PtInRect(10, 40), 0);
  EXPECT_EQ(p.PtInRect(29.5f, 39.5f), -1);

  // Twips to pixels and back quantise to whole pixels.
  const CRect::Screen screen{200, 100, 15, 15};
  // 4080 / 15 = 272 pixels, plus the screen origin 200. Rounding must go to the nearest pixel:
  // 5333 / 15 = 355.53 becomes 356 and returns as 5340, 7 twips off, while cutting it to 355 would
  // return 5325, 8 off and over the limit below.
  CRect q = Rect(4080, 3877, 6615, 5333);
  q.TwipsToScreen(screen);
  EXPECT_EQ(q.Left(), 200 + 272);
  q.ScreenToTwips(screen);
  for (auto [got, start] : {std::pair{q.Left(), 4080}, {q.Top(), 3877}, {q.Right(), 6615}, {q.Bottom(), 5333}}) {
    EXPECT_EQ(got % 15, 0);
    EXPECT_LE(std::abs(got - start), 7);
  }

  // SetCtrlToRect puts the rectangle in order before it moves the control.
  CRect::Control ctl;
  // After ordering, the container's offset of 100 is taken off again: left 200 - 100 and top 300 -
  // 100. The width and height come out positive only because the edges were swapped first.
  CRect crossed = Rect(500, 600, 200, 300);
  crossed.SetCtrlToRect(ctl, {100, 100, 0, 0}, {}, {});
  EXPECT_EQ(crossed, Rect(200, 300, 500, 600));
  EXPECT_DOUBLE_EQ(ctl.Left, 100);
  EXPECT_DOUBLE_EQ(ctl.Top, 200);
  EXPECT_DOUBLE_EQ(ctl.Width, 300);
  EXPECT_DOUBLE_EQ(ctl.Height, 300);
}

// Fractions outside 0 to 1 are brought into it, NaN becomes the whole field, and a pair such as
// 1.5 and -0.1 ends in order as 0 and 1. The exact comparisons also demand that a valid placement
// comes through unchanged, and a NaN left behind would fail them, since it equals nothing.
TEST(PlacementTest, StoredFractionsAreRepairedWhenShown) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float left, top, right, bottom;
    float wantLeft, wantTop, wantRight, wantBottom;
  } cases[] = {
      {-0.5f, 0.25f, 2, 0.5f, 0, 0.25f, 1, 0.5f},
      {nan, nan, nan, nan, 0, 0, 1, 1},
      {1.5f, 0, -0.1f, 1, 0, 0, 1, 1},
      {0.2f, 0.3f, 0.6f, 0.7f, 0.2f, 0.3f, 0.6f, 0.7f},
  };
  for (const Case& c : cases) {
    SpeciesRecord sp;
    sp.PosLeft = c.left;
    sp.PosTop = c.top;
    sp.PosRight = c.right;
    sp.PosBottom = c.bottom;
    optionsform::RepairPlacement(sp);
    EXPECT_EQ(sp.PosLeft, c.wantLeft);
    EXPECT_EQ(sp.PosTop, c.wantTop);
    EXPECT_EQ(sp.PosRight, c.wantRight);
    EXPECT_EQ(sp.PosBottom, c.wantBottom);
  }
  SpeciesRecord sp;
  sp.PosLeft = 0.25f;
  sp.PosTop = 0.5f;
  sp.PosRight = 0.75f;
  sp.PosBottom = 1;
  // Each fraction is scaled by the preview's size: 0.25 x 2775 = 693.75 and 0.5 x 1695 = 847.5.
  // The width is the difference of the scaled edges, not a stored value.
  const CRect::Control box = optionsform::PlacementBox(sp, 2775, 1695);
  EXPECT_DOUBLE_EQ(box.Left, 693.75);
  EXPECT_DOUBLE_EQ(box.Top, 847.5);
  EXPECT_DOUBLE_EQ(box.Width, 2081.25 - 693.75);
  EXPECT_DOUBLE_EQ(box.Height, 1695 - 847.5);
}

// The box's edges are divided by the preview's size a x b and then limited. In the first row left
// is -300 / 3000, limited to 0, right is (-300 + 1200) / 3000 = 0.3, and bottom is 2200 / 1500,
// limited to 1. A box wholly beyond the field collapses to the corner (1, 1).
TEST(PlacementTest, ADroppedBoxIsStoredLimitedToTheField) {
  struct Case {
    CRect::Control box;
    double a, b;
    float left, top, right, bottom;
  } cases[] = {
      {{-300, 200, 1200, 2000}, 3000, 1500, 0, 200.f / 1500, 0.3f, 1},
      {{750, 375, 1500, 750}, 3000, 1500, 0.25f, 0.25f, 0.75f, 0.75f},
      {{0, 0, 100, 100}, 0, 0, 0, 0, 1, 1},  // a preview of no size: 0/0 and x/0
      {{4000, 2000, 100, 100}, 3000, 1500, 1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SpeciesRecord sp;
    optionsform::StorePlacement(sp, c.box, c.a, c.b);
    EXPECT_FLOAT_EQ(sp.PosLeft, c.left);
    EXPECT_FLOAT_EQ(sp.PosTop, c.top);
    EXPECT_FLOAT_EQ(sp.PosRight, c.right);
    EXPECT_FLOAT_EQ(sp.PosBottom, c.bottom);
  }
}

// The preview at (1050, 1995) twips in the dialog, 3000 x 1500, 15 twips per
// pixel, the dialog's origin at (0, 0); the box starts at pixels (90, 143) to (190, 193).
class PlacementDragTest : public ::testing::Test {
 protected:
  void SetUp() override {
    d_.IPB = {1050, 1995, 3000, 1500};
    d_.Screen = {0, 0, 15, 15};
    d_.DragInit();
    // The box is relative to the preview, in twips. On screen its left is (1050 + 300) / 15 = 90
    // and its top (1995 + 150) / 15 = 143; 1500 x 750 twips make 100 x 50 pixels.
    d_.Initial_Position = {300, 150, 1500, 750};
  }
  PlacementDrag d_;
  SpeciesRecord sp_;
};

// The grab offset, 100 - 90 and 150 - 143, is kept for the whole drag, so the box follows the
// pointer without jumping to it. The last move puts the left edge at pixel 130, which is 130 x 15
// - 1050 = 900 twips in the preview and 900 / 3000 = 0.3 of the field; the right edge is 2400 /
// 3000 = 0.8.
TEST_F(PlacementDragTest, MovingTheBoxKeepsItsSizeAndStoresItsPlace) {
  d_.DragBegin(100, 150);
  EXPECT_EQ(d_.DragState, 1);
  EXPECT_TRUE(d_.RubberBandShown());
  EXPECT_EQ(d_.DragRect, Rect(90, 143, 190, 193));
  EXPECT_EQ(d_.GrabOffsetX, 10);
  EXPECT_EQ(d_.GrabOffsetY, 7);
  d_.MouseMove(130, 170);
  EXPECT_EQ(d_.DragRect, Rect(120, 163, 220, 213));
  EXPECT_FALSE(d_.MouseUp(false, &sp_));  // a right release goes on with the drag
  EXPECT_EQ(d_.DragState, 1);
  d_.MouseMove(140, 170);
  ASSERT_TRUE(d_.MouseUp(true, &sp_));
  EXPECT_EQ(d_.DragState, 0);
  EXPECT_DOUBLE_EQ(d_.Initial_Position.Left, 900);
  EXPECT_DOUBLE_EQ(d_.Initial_Position.Top, 450);
  EXPECT_DOUBLE_EQ(d_.Initial_Position.Width, 1500);
  EXPECT_DOUBLE_EQ(d_.Initial_Position.Height, 750);
  EXPECT_FLOAT_EQ(sp_.PosLeft, 0.3f);
  EXPECT_FLOAT_EQ(sp_.PosRight, 0.8f);
  EXPECT_FLOAT_EQ(sp_.PosTop, 0.3f);
  EXPECT_FLOAT_EQ(sp_.PosBottom, 0.8f);
}

// The pointer at (0, 100) puts the box at pixel (-10, 93), or -1200 and -600 twips in the preview.
// Only the stored fractions are limited; the box itself keeps its place and size, so its right
// edge still lies at 300 / 3000.
TEST_F(PlacementDragTest, ABoxDroppedPartlyOutsideStaysThereAndStoresTheLimitedFractions) {
  d_.DragBegin(100, 150);
  d_.MouseMove(0, 100);
  ASSERT_TRUE(d_.MouseUp(true, &sp_));
  EXPECT_LT(d_.Initial_Position.Left, 0);
  EXPECT_LT(d_.Initial_Position.Top, 0);
  EXPECT_EQ(sp_.PosLeft, 0);
  EXPECT_EQ(sp_.PosTop, 0);
  EXPECT_GT(sp_.PosRight, 0);
}

// A null species is a legal argument: the drop still succeeds and the box moves by 20 pixels x 15
// = 300 twips.
TEST_F(PlacementDragTest, WithNoSpeciesSelectedTheBoxMovesAndNothingIsStored) {
  d_.DragBegin(100, 150);
  d_.MouseMove(120, 160);
  ASSERT_TRUE(d_.MouseUp(true, nullptr));
  EXPECT_DOUBLE_EQ(d_.Initial_Position.Left, 300 + 300);
}

// The point (50, 60) lies above and to the left of the box, so the modes that move the right or
// bottom edge leave it crossed. Nothing is reordered while the drag lasts.
TEST_F(PlacementDragTest, EachResizeModeMovesItsEdges) {
  struct Case {
    int mode;
    CRect want;
  } cases[] = {
      {Modes::TopLeft, Rect(50, 60, 190, 193)},     {Modes::TopRight, Rect(90, 60, 50, 193)},
      {Modes::BottomRight, Rect(90, 143, 50, 60)},  {Modes::BottomLeft, Rect(50, 143, 190, 60)},
      {Modes::TopEdge, Rect(90, 60, 190, 193)},     {Modes::BottomEdge, Rect(90, 143, 190, 60)},
      {Modes::LeftEdge, Rect(50, 143, 190, 193)},   {Modes::RightEdge, Rect(90, 143, 50, 193)},
  };
  for (const Case& c : cases) {
    d_.DragRect = Rect(90, 143, 190, 193);
    // The state is set by hand because ResizeBegin refuses to start while no handles are shown.
    d_.DragState = 2;
    d_.DragMode = c.mode;
    d_.MouseMove(50, 60);
    EXPECT_EQ(d_.DragRect, c.want) << c.mode;
  }
  d_.DragRect = Rect(90, 143, 190, 193);
  // None of the eight modes above has this value, as each of them changes the same starting box;
  // an unknown mode must leave it alone.
  d_.DragMode = 7;
  d_.MouseMove(50, 60);
  EXPECT_EQ(d_.DragRect, Rect(90, 143, 190, 193));
}

TEST_F(PlacementDragTest, HandlesComeAfterADropAndTheTopLeftHandleDraggedPastTheCornerStoresAnOrderedBox) {
  EXPECT_FALSE(d_.ResizeBegin(Modes::TopLeft));  // no handles before a drag
  // A press and release without a move counts as a drop, and the drop is what brings up the
  // handles and bars.
  d_.DragBegin(100, 150);
  ASSERT_TRUE(d_.MouseUp(true, &sp_));
  ASSERT_TRUE(d_.HandleVisible[0]);
  ASSERT_TRUE(d_.BarsVisible);
  // The top-left handle lies 2 pixels inside the box's corner.
  EXPECT_EQ(d_.HitTest(300 + 30 + 1, 150 + 30 + 1), Modes::TopLeft);
  // Hit tests take twips relative to the preview. This point is 10 twips inside the top edge and
  // well away from the corners, so it meets the bar; the next one is in the open middle and meets
  // nothing.
  EXPECT_EQ(d_.HitTest(300 + 600, 150 + 10), Modes::TopEdge);
  EXPECT_EQ(d_.HitTest(900, 500), -1);
  ASSERT_TRUE(d_.ResizeBegin(Modes::TopLeft));
  EXPECT_FALSE(d_.BarsVisible);
  d_.MouseMove(200, 250);  // past the bottom-right corner (190, 193)
  ASSERT_TRUE(d_.MouseUp(true, &sp_));
  EXPECT_LE(sp_.PosLeft, sp_.PosRight);
  EXPECT_LE(sp_.PosTop, sp_.PosBottom);
  EXPECT_GT(d_.Initial_Position.Width, 0);
  EXPECT_GT(d_.Initial_Position.Height, 0);
}

// The sizes and places used here are whole pixels (multiples of 15 twips), so the trip through
// pixels on a drop returns them exactly.
TEST_F(PlacementDragTest, HandlesAndBarsOfADroppedBox) {
  // 240 x 1000 twips: bars only.
  d_.Initial_Position = {300, 150, 240, 1005};
  d_.DragBegin(100, 150);
  ASSERT_TRUE(d_.MouseUp(true, nullptr));
  EXPECT_TRUE(d_.BarsVisible);
  for (int k : optionsform::CornerHandles) EXPECT_FALSE(d_.HandleVisible[static_cast<std::size_t>(k)]);

  // 300 x 300 twips: handles 120 twips square, 30 twips inside each corner.
  d_.Initial_Position = {300, 150, 300, 300};
  d_.DragBegin(100, 150);
  ASSERT_TRUE(d_.MouseUp(true, nullptr));
  const double bl = d_.Initial_Position.Left, bt = d_.Initial_Position.Top;
  // Handles 0, 2, 4 and 6 run clockwise from the top left. Along a side of 300 they fit exactly,
  // 30 + 120 + 120 + 30, so the right pair starts at 300 - 120 - 30 = 150, where the left pair
  // ends.
  struct Want {
    int k;
    double left, top;
  } handles[] = {{0, bl + 30, bt + 30}, {2, bl + 300 - 120 - 30, bt + 30}, {4, bl + 150, bt + 150}, {6, bl + 30, bt + 150}};
  for (const Want& w : handles) {
    EXPECT_TRUE(d_.HandleVisible[static_cast<std::size_t>(w.k)]);
    EXPECT_DOUBLE_EQ(d_.picHandle[static_cast<std::size_t>(w.k)].Left, w.left) << w.k;
    EXPECT_DOUBLE_EQ(d_.picHandle[static_cast<std::size_t>(w.k)].Top, w.top) << w.k;
  }
  // Bar 1 lies along the bottom and bar 3 along the right, each starting 60 twips inside its edge.
  EXPECT_DOUBLE_EQ(d_.RobPlacLine[1].Top, bt + 300 - 60);
  EXPECT_DOUBLE_EQ(d_.RobPlacLine[3].Left, bl + 300 - 60);
  EXPECT_DOUBLE_EQ(d_.RobPlacLine[3].Height, 300);

  // Ending the drag hides the handles and bars, and with them goes the right to begin a resize.
  d_.DragEnd();
  EXPECT_FALSE(d_.BarsVisible);
  EXPECT_FALSE(d_.HandleVisible[0]);
  EXPECT_FALSE(d_.ResizeBegin(Modes::RightEdge));
}

TEST_F(PlacementDragTest, ResetFillsThePreviewAndStoresTheWholeFieldOnlyForASelection) {
  d_.Reset(nullptr);
  EXPECT_DOUBLE_EQ(d_.Initial_Position.Width, 3000);
  // Set to something other than 0 so that the write by the second reset shows.
  sp_.PosLeft = 0.5f;
  d_.Reset(&sp_);
  EXPECT_EQ(sp_.PosLeft, 0);
  EXPECT_EQ(sp_.PosRight, 1);
  EXPECT_EQ(sp_.PosBottom, 1);
}

}  // namespace
