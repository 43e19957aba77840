/*
 * Exercises the arena's painting routines without a window. A test puts robots, ties, shots or
 * teleporters into the global tables, calls a Form1 painting routine with list_, and checks the
 * kind, colour, place and size of the items it got, or calls a helper that only computes values.
 * The tables, view size and overlay toggles are globals shared between tests, so the fixture sets
 * the ones it relies on and tests put back others they change. Items come out in drawing order,
 * which is why many checks go by index.
 */
#include "app/ArenaDrawing.h"

#include "ProgramTestWorld.h"
#include "world/Teleport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>

namespace {

using Form1::DrawItem;
using Form1::DrawList;
using programtest::ProgramTest;

constexpr double Pi = std::numbers::pi;

class ArenaDrawingTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // -1 switches an overlay on and 0 switches it off. Tests that count Line items set the vision
    // grid to 0 first.
    MDIForm1::showVisionGridToggle = -1;
    MDIForm1::displayResourceGuagesToggle = -1;
    MDIForm1::displayMovementVectorsToggle = -1;
    MDIForm1::displayShotImpactsToggle = -1;
    Form1::visiblew = 16000;
    Form1::ScaleWidth = 16000;
    Form1::Smileys = false;
    Form1::dispskin = true;
  }
  void TearDown() override {
    // Tests that turn Smileys on rely on this reset, which also runs after a failed ASSERT has
    // left the test early.
    Form1::Smileys = false;
    ProgramTest::TearDown();
  }

  // Overwrites the whole record, so a slot used again within a test starts afresh.
  // HighestRobotSlot is raised but never lowered here. The reference points into RobotTable, so
  // later changes through it are what the painting sees.
  RobotRecord& Robot(int slot, float x, float y) {
    RobotRecord& r = RobotTable[slot];
    r = RobotRecord{};
    r.Exist = -1;
    r.Pos = {x, y, 0};
    // Many expected numbers come from this radius: gauge arcs at 0.95 x 60 = 57 and 0.65 x 60 =
    // 39, arrows and aim dots that start 60 from the centre.
    r.Radius = 60;
    r.Color = 0x00FF00;
    // Kept apart from Aim: a test that changes Aim leaves this vector pointing along x.
    r.AimVector = {1, 0, 0};
    HighestRobotSlot = std::max<std::int16_t>(HighestRobotSlot, static_cast<std::int16_t>(slot));
    return r;
  }

  // Copies the matches in list order, so index 0 is the first one drawn, and the copies outlive a
  // later Clear.
  std::vector<DrawItem> Items(DrawItem::Kind kind) const {
    std::vector<DrawItem> out;
    for (const DrawItem& it : list_.items)
      if (it.kind == kind) out.push_back(it);
    return out;
  }

  DrawList list_;
};

TEST_F(ArenaDrawingTest, EyeWedges) {
  RobotRecord& f = Robot(1, 5000, 5000);
  f.Aim = 1.0f;
  f.MemoryCells[501] = 100;  // eye1 sees something near
  const auto w = Form1::VisionWedges(f);
  EXPECT_TRUE(w[0].seen);
  EXPECT_FLOAT_EQ(w[0].R, 121);  // 12000/100 - 120 + 2 x 60 + 1
  EXPECT_FALSE(w[1].seen);
  // A reading of 0 needs a length of its own, since the formula above divides by the reading.
  EXPECT_FLOAT_EQ(w[1].R, 1440);
  // The default eyes tile Aim - pi/4 .. Aim + pi/4 in steps of pi/18.
  for (int g = 0; g < 9; ++g) {
    // A is the upper edge and B the lower, and B of one eye is A of the next. The middle eye, g =
    // 4, runs from Aim + pi/36 to Aim - pi/36.
    EXPECT_NEAR(w[g].A, 1.0 + Pi / 4 - g * Pi / 18, 1e-5) << g;
    EXPECT_NEAR(w[g].B, 1.0 + Pi / 4 - (g + 1) * Pi / 18, 1e-5) << g;
  }
  // focuseye -4..4 picks eyes 1..9; 0 the middle eye.
  for (auto [focus, eye] : {std::pair{-4, 0}, std::pair{0, 4}, std::pair{4, 8}}) {
    // The wedge index is the value plus 4. All nine wedges are checked, so exactly one may carry
    // the focus.
    f.MemoryCells[511] = static_cast<std::int16_t>(focus);
    const auto wedges = Form1::VisionWedges(f);
    for (int g = 0; g < 9; ++g) EXPECT_EQ(wedges[g].focus, g == eye) << focus << " " << g;
  }
  // A far-off aim still lands in 0..2 pi.
  f.Aim = 1e30f;
  // At 1e30 neighbouring floats lie much further apart than 2 pi, so subtracting 2 pi again and
  // again would change nothing. No particular angle is expected, only the range.
  for (const auto& e : Form1::VisionWedges(f)) {
    EXPECT_GE(e.A, 0);
    EXPECT_LE(e.A, 2 * Pi);
  }
}

// The fraction stops at 0.99 because a full turn would end the arc where it starts. Values above
// the maximum meet the same cap.
TEST_F(ArenaDrawingTest, GaugesNeverCloseTheCircle) {
  EXPECT_FLOAT_EQ(Form1::GaugeFraction(32000, 32000), 0.99f);
  EXPECT_FLOAT_EQ(Form1::GaugeFraction(40000, 32000), 0.99f);
  EXPECT_FLOAT_EQ(Form1::GaugeFraction(50, 100), 0.5f);

  RobotRecord& r = Robot(1, 1000, 1000);
  r.Nrg = 32000;
  r.VirusTimer = 50;
  Form1::DrawAllRobs(list_);
  auto arcs = Items(DrawItem::Kind::Arc);
  // One arc for each of the two values set, energy before the virus timer.
  ASSERT_EQ(arcs.size(), 2u);
  EXPECT_EQ(arcs[0].color, 0xFFFFFF);
  EXPECT_FLOAT_EQ(arcs[0].r, 0.95f * 60);
  EXPECT_NEAR(arcs[0].a1, 0.99 * 2 * Pi, 1e-5);
  EXPECT_EQ(arcs[1].color, 0xFFFF00);
  EXPECT_FLOAT_EQ(arcs[1].r, 0.65f * 60);
  // A timer of 50 fills half the turn, so this gauge is full at 100.
  EXPECT_NEAR(arcs[1].a1, Pi, 1e-5);
}

TEST_F(ArenaDrawingTest, TieWidthsAndFlashColours) {
  RobotRecord& a = Robot(1, 1000, 1000);
  Robot(2, 2000, 1000);
  Robot(3, 1000, 2000);
  a.Ties[1].Partner = 2;
  a.Ties[1].Last = 10;  // temporary
  a.Ties[2].Partner = 3;
  a.Ties[2].FlashMemory = -1;
  a.Ties[2].FlashShare = -1;
  RobotTable[2].Ties[1].Partner = 1;
  // The tie between robots 1 and 2 is recorded at both ends. The flag on this end keeps it from
  // being drawn twice.
  RobotTable[2].Ties[1].Back = -1;  // drawn from robot 1 only

  Form1::PaintRobotTies(list_, 1, 40);
  ASSERT_EQ(list_.items.size(), 2u);
  // With 40 passed in, the tie whose Last is 10 comes out at 20 and the one whose Last is 0 at 10.
  EXPECT_EQ(list_.items[0].width, 20);
  EXPECT_EQ(list_.items[1].width, 10);
  EXPECT_EQ(list_.items[1].color, 0xFFFF);  // share wins over memory
  // Painting resets both flags, including the memory flash that lost to the share flash; otherwise
  // that one would appear a frame later.
  EXPECT_EQ(a.Ties[2].FlashMemory, 0);
  EXPECT_EQ(a.Ties[2].FlashShare, 0);

  list_.Clear();
  Form1::PaintRobotTies(list_, 2, 40);
  EXPECT_TRUE(list_.items.empty());
  Form1::PaintRobotTies(list_, 1, 40);
  EXPECT_EQ(list_.items[1].color, 0x00FF00);  // the flash shows for one frame
}

TEST_F(ArenaDrawingTest, MovementArrowsFollowTheirCommands) {
  RobotRecord& r = Robot(1, 5000, 5000);
  r.Aim = 0;
  r.LastMoveCommands = {0, 0, 0, 300};
  // The vision grid and the skin are off so that the count below holds the arrow's lines alone.
  MDIForm1::showVisionGridToggle = 0;
  Form1::dispskin = false;
  Form1::DrawAllRobs(list_);
  auto lines = Items(DrawItem::Kind::Line);
  ASSERT_EQ(lines.size(), 4u);
  // sx starts at the robot's left side (angle Aim + pi/2: up on the screen) and is
  // 300 units long.
  EXPECT_NEAR(lines[0].x, 5000, 1e-3);
  // Screen y grows downwards, so the line runs from 4940 up to 4640. The checks allow a tolerance
  // because the cosine of a rounded pi/2 is not exactly 0.
  EXPECT_NEAR(lines[0].y, 5000 - 60, 1e-3);
  EXPECT_NEAR(lines[0].x2, 5000, 1e-3);
  EXPECT_NEAR(lines[0].y2, 5000 - 60 - 300, 1e-3);

  r.LastMoveCommands = {5000, 0, 0, 0};
  list_.Clear();
  Form1::DrawAllRobs(list_);
  // Drawing has a side effect here: the limit of 1000 is written back into the robot's record.
  EXPECT_EQ(r.LastMoveCommands[0], 1000);  // stored clamped
}

TEST_F(ArenaDrawingTest, CorpsesGetNoSkinAimOrArrows) {
  RobotRecord& r = Robot(1, 5000, 5000);
  r.Corpse = -1;
  // Skin and movement command are both set, so only the Corpse flag can account for the missing
  // lines and points.
  r.Skin = {30, 100, 30, 200, 30, 300, 30, 400};
  r.LastMoveCommands = {100, 0, 0, 0};
  MDIForm1::showVisionGridToggle = 0;
  Form1::DrawAllRobs(list_);
  EXPECT_EQ(Items(DrawItem::Kind::Circle).size(), 1u);
  EXPECT_TRUE(Items(DrawItem::Kind::Line).empty());
  EXPECT_TRUE(Items(DrawItem::Kind::Point).empty());
}

TEST_F(ArenaDrawingTest, SkinIsDrawnAtAimZeroFromTheFirstFrame) {
  RobotRecord& r = Robot(1, 5000, 5000);
  r.Aim = 0;
  // Four pairs of a distance and an angle in hundredths of a radian: 157 is about a quarter turn,
  // 314 a half. SkinPoints holds the matching x, y pairs.
  r.Skin = {60, 0, 60, 157, 60, 314, 60, 471};
  Form1::UpdateSkinPoints(r);
  EXPECT_EQ(r.SkinPoints[0], 60);
  EXPECT_EQ(r.SkinPoints[1], 0);
  EXPECT_EQ(r.SkinPoints[2], 0);  // cos(1.57) x 60 rounds to 0
  // 60 x sin(1.57) is just under 60, so this needs rounding; cutting off the fraction would give
  // 59.
  EXPECT_EQ(r.SkinPoints[3], 60);
}

TEST_F(ArenaDrawingTest, DegenerateShapesDrawInBoundedTime) {
  Form1::Smileys = true;
  // A negative count, none, and the largest 16-bit value, each with an aim too large to be brought
  // into range by repeated subtraction.
  for (std::int16_t sides : {std::int16_t{-3}, std::int16_t{0}, std::int16_t{32767}}) {
    RobotRecord& r = Robot(1, 5000, 5000);
    r.PolygonSides = sides;
    r.Aim = 1e30f;
    list_.Clear();
    auto start = std::chrono::steady_clock::now();
    Form1::DrawAllRobs(list_);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    // Far below 32767, so the number of items may not follow the number of sides.
    EXPECT_LE(list_.items.size(), 200u) << sides;
  }
}

TEST_F(ArenaDrawingTest, ShotsAndImpacts) {
  // 51 entries for a capacity of 50, as slots count from 1 and entry 0 stays unused.
  ShotTable.assign(51, ShotRecord{});
  ShotCapacity = 50;
  ShotTable[1].Exist = -1;
  ShotTable[1].Pos = {100, 200, 0};
  ShotTable[1].Color = 0x112233;
  ShotTable[2].Exist = -1;
  ShotTable[2].Stored = -1;  // a held virus is not drawn
  ShotTable[3].Flash = -1;   // a flash shows even for a shot that has ended
  ShotTable[3].ShotType = -2;
  ShotTable[3].OldPos = {300, 300, 0};
  ShotTable[4].Exist = -1;
  ShotTable[4].Flash = -1;
  ShotTable[4].ShotType = 5;  // an info shot flashes black
  Form1::DrawShots(list_);
  auto points = Items(DrawItem::Kind::Point);
  // Only shot 1 gives a point. Shot 4 exists too, but while it flashes it is drawn as a disc
  // instead.
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].color, 0x112233);
  auto discs = Items(DrawItem::Kind::Disc);
  ASSERT_EQ(discs.size(), 2u);
  EXPECT_EQ(discs[0].color, 0xFFFFFF);
  EXPECT_FLOAT_EQ(discs[0].r, 20);
  EXPECT_EQ(discs[1].color, 0);
}

TEST_F(ArenaDrawingTest, TeleporterKindRingAndSelectionRing) {
  LiveSettings.TotalCycles = 37;
  TeleporterTable[1] = TeleporterRecord{};
  TeleporterTable[1].Exist = -1;
  TeleporterTable[1].Pos = {1000, 2000, 0};
  TeleporterTable[1].Width = 225;
  TeleporterTable[1].Height = 300;
  TeleporterTable[1].Out = -1;
  TeleporterTable[1].Highlight = -1;
  TeleporterCount = 1;
  // Picks rings by colour and exact centre, so other circles do not count: 1000 + 225 / 2 = 1112.5
  // and 2000 + 300 / 3 = 2100. Both are exact in float, so == is enough.
  auto rings = [this](std::int32_t color) {
    std::vector<DrawItem> found;
    for (const DrawItem& it : Items(DrawItem::Kind::Circle))
      if (it.color == color && it.x == 1112.5f && it.y == 2100.0f) found.push_back(it);
    return found;
  };
  SelectedTeleporter = 0;
  Form1::PaintTeleporters(list_);
  ASSERT_EQ(rings(0xFF).size(), 1u);  // outbound: red, 0.6 x Width around (Width / 2, Height / 3)
  EXPECT_FLOAT_EQ(rings(0xFF)[0].r, 0.6f * 225);
  EXPECT_TRUE(rings(0xFFFFFF).empty());

  list_.Clear();
  SelectedTeleporter = 1;
  Form1::PaintTeleporters(list_);
  // Put back before the ASSERT, which leaves the test at once when it fails.
  SelectedTeleporter = 0;
  TeleporterCount = 0;
  ASSERT_EQ(rings(0xFFFFFF).size(), 1u);  // the selection: white, 0.7 x Width
  EXPECT_FLOAT_EQ(rings(0xFFFFFF)[0].r, 0.7f * 225);
}

TEST_F(ArenaDrawingTest, FieldOutlineOnlyWithZoomLock) {
  MDIForm1::ZoomLock = false;
  Form1::PaintFieldOutline(list_);
  EXPECT_TRUE(list_.items.empty());
  MDIForm1::ZoomLock = true;
  Form1::PaintFieldOutline(list_);
  MDIForm1::ZoomLock = false;
  EXPECT_EQ(list_.items.size(), 4u);
}

// The width rises as the visible part shrinks. A visible width of 0 gives 1 instead of a division
// by zero, and a tiny one stops at 32767, the largest 16-bit value.
TEST_F(ArenaDrawingTest, LineWidthGrowsWithTheZoom) {
  Form1::visiblew = 16000;
  EXPECT_EQ(Form1::BodyLineWidth(), 1);
  Form1::visiblew = 1200;
  EXPECT_EQ(Form1::BodyLineWidth(), 4);
  Form1::visiblew = 0;
  EXPECT_EQ(Form1::BodyLineWidth(), 1);
  Form1::visiblew = 1e-6f;
  EXPECT_EQ(Form1::BodyLineWidth(), 32767);
}

}  // namespace

namespace {

// The lens shows the bodies, aim dots and shots strictly inside its rectangle,
// moved to its own origin; its corner follows its place over the arena window.
TEST_F(ArenaDrawingTest, TheLensCopiesWhatLiesInsideIt) {
  Robot(1, 1100, 1200);                            // inside
  Robot(2, 1000, 1500).AimVector = {0, 1, 0};      // on the left edge: no body; its aim dot lies 60 up, on the edge too
  Robot(3, 5000, 5000);                            // outside
  Robot(4, 1300, 1300).Corpse = -1;                // a corpse: body, no aim dot
  ShotTable.assign(51, ShotRecord{});
  ShotCapacity = 50;
  ShotTable[1].Exist = -1;
  ShotTable[1].Pos = {1400, 1100, 0};
  ShotTable[2].Exist = -1;
  ShotTable[2].Pos = {9000, 9000, 0};
  // Left, top, width and height: the lens covers x 1000 to 2000 and y 1000 to 1750, and its corner
  // is subtracted from every place, so robot 1 lands at (100, 200).
  Form1::PaintLens(list_, {1000, 1000, 1000, 750});
  auto circles = Items(DrawItem::Kind::Circle);
  ASSERT_EQ(circles.size(), 2u);
  EXPECT_EQ(circles[0].x, 100);
  EXPECT_EQ(circles[0].y, 200);
  EXPECT_TRUE(circles[0].filled);
  EXPECT_EQ(circles[1].x, 300);
  auto points = Items(DrawItem::Kind::Point);
  ASSERT_EQ(points.size(), 2u);  // robot 1's aim dot and the first shot
  // The dot lies one radius along AimVector: 1100 + 60 - 1000 = 160.
  EXPECT_EQ(points[0].x, 160);
  EXPECT_EQ(points[0].color, 0xFFFFFF);
  EXPECT_EQ(points[1].x, 400);
  EXPECT_EQ(points[1].y, 100);

  Form1::Smileys = true;
  // There is no Clear before this call, so the check also shows that PaintLens drops the items of
  // the earlier one.
  Form1::PaintLens(list_, {1000, 1000, 1000, 750});
  EXPECT_TRUE(Items(DrawItem::Kind::Circle).empty());

  Form1::visiblew = 8000;
  Form1::visibleh = 6000;
  Form1::ScaleLeft = 500;
  Form1::ScaleTop = 250;
  // The place in the window scales to the view and adds its origin: 200 / 800 x 8000 + 500 = 2500
  // and 150 / 600 x 6000 + 250 = 1750.
  Form1::PlaceLens(200, 150, 800, 600);
  EXPECT_EQ(Form1::MagX, 2500);
  EXPECT_EQ(Form1::MagY, 1750);
  Form1::ScaleLeft = Form1::ScaleTop = 0;
  Form1::visibleh = 12000;
}

}  // namespace
