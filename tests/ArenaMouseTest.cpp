// The arena's mouse handling without a window: the robot under a point, and what
// presses, moves, releases, clicks and double clicks do to the focus, the menus,
// the selections, the view and the world, in the order the window delivers them.

#include "app/ArenaMouse.h"

#include "ProgramTestWorld.h"
#include "app/Genealogy.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using programtest::ProgramTest;
using programtest::ShippedSpecies;

struct MouseHost : programtest::RecordingHost {
  int popups = 0, menuEnabled = 0, menuDisabled = 0, dataHidden = 0, geneNoFocus = 0, teleporterEdits = 0;
  int shownData = 0;
  int deleteShape = -1;  // -1 untouched, 0 disabled, 1 enabled
  bool tracing = false;
  std::vector<std::pair<float, float>> wallPoints;
  void EnableRobotsMenu() override { ++menuEnabled; }
  void DisableRobotsMenu() override { ++menuDisabled; }
  void ShowRobotsPopup() override { ++popups; }
  void EnableDeleteShapeMenu(bool on) override { deleteShape = on ? 1 : 0; }
  void HideDataWindow() override { ++dataHidden; }
  void ShowDataWindow(int slot) override { shownData = slot; }
  void GeneActivationsNoFocus() override { ++geneNoFocus; }
  void EditTeleporter() override { ++teleporterEdits; }
  bool WallToolTracing() override { return tracing; }
  void WallToolPoint(float x, float y) override { wallPoints.emplace_back(x, y); }
};

class ArenaMouseTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    Host::Install(&mouse_);
    LiveSettings.FieldWidth = 16000;
    LiveSettings.FieldHeight = 12000;
    Form1::visiblew = 16000;
    Form1::visibleh = 12000;
    Form1::ScaleLeft = Form1::ScaleTop = 0;
    Form1::ScaleWidth = 16000;
    Form1::ScaleHeight = 12000;
    Form1::PanningView = Form1::DraggingRob = Form1::ZoomingHeld = false;
    MDIForm1::insrob = 0;
    MDIForm1::ZoomLock = false;
    SelectedShape = SelectedTeleporter = 0;
    FocusedRobot = 0;
  }
  void TearDown() override {
    MDIForm1::insrob = 0;
    MDIForm1::ZoomLock = false;
    SelectedShape = SelectedTeleporter = 0;
    Form1::visiblew = visiblew_;
    Form1::visibleh = visibleh_;
    Form1::ScaleLeft = Form1::ScaleTop = 0;
    Form1::ScaleWidth = width_;
    Form1::ScaleHeight = height_;
    ProgramTest::TearDown();
  }

  static void Put(int slot, float x, float y, float radius) {
    RobotRecord& r = RobotTable[slot];
    r.Exist = -1;
    r.Pos = Common::VecMake(x, y);
    r.Radius = radius;
    HighestRobotSlot = std::max<std::int16_t>(HighestRobotSlot, static_cast<std::int16_t>(slot));
  }

  // The pointer comes to (x, y) with no button held, as before every press.
  static void Hover(float x, float y) { Form1::Form_MouseMove(0, x, y); }
  // A click: press, release, click.
  static void Click(float x, float y) {
    Hover(x, y);
    Form1::Form_MouseDown(Form1::LeftButton, x, y);
    Form1::Form_MouseUp();
    Form1::Form_Click();
  }
  // A double click: a click, then double click and the second release.
  static void DoubleClick(float x, float y) {
    Click(x, y);
    Form1::Form_DblClick();
    Form1::Form_MouseUp();
  }

  MouseHost mouse_;
  float visiblew_ = Form1::visiblew;
  std::int32_t visibleh_ = Form1::visibleh;
  float width_ = Form1::ScaleWidth, height_ = Form1::ScaleHeight;
};

TEST_F(ArenaMouseTest, TheRobotUnderAPointIsWithinItsRadiusAndAHundredUnits) {
  Put(1, 1000, 1000, 120);
  struct Case { float x, y; int found; } cases[] = {
      {1099, 1000, 1},       // 99 units off
      {1100, 1000, 0},       // 100 units: inside the robot, yet not found
      {1070, 1070, 1},       // 98.99 units
      {1071, 1071, 0},       // 100.4 units
      {1000, 1000, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(Form1::RobotAtPoint(c.x, c.y), c.found) << c.x << "," << c.y;
  Put(2, 1000, 1000, 60);  // the same distance: the lower slot
  EXPECT_EQ(Form1::RobotAtPoint(1010, 1000), 1);
  Put(3, 1020, 1000, 60);  // nearer
  EXPECT_EQ(Form1::RobotAtPoint(1015, 1000), 3);
  Put(4, 5000, 5000, 30);  // within 100 units but outside its radius
  EXPECT_EQ(Form1::RobotAtPoint(5040, 5000), 0);
  RobotTable[1].Exist = RobotTable[2].Exist = RobotTable[3].Exist = 0;
  EXPECT_EQ(Form1::RobotAtPoint(1000, 1000), 0);
}

// A click on a robot focuses it and a drag carries it; a click on empty space
// drops the focus and hides the data window; a double click shows the data window.
TEST_F(ArenaMouseTest, ClickDragAndDoubleClickOnARobot) {
  Put(1, 2000, 2000, 60);
  Put(2, 6000, 6000, 60);
  RobotTable[1].Vel = Common::VecMake(5, 5);
  Form1::Active = false;

  Click(2010, 2000);
  EXPECT_EQ(FocusedRobot, 1);
  EXPECT_GE(mouse_.menuEnabled, 1);
  EXPECT_EQ(mouse_.dataHidden, 0);

  Hover(2000, 2000);
  Form1::Form_MouseDown(Form1::LeftButton, 2000, 2000);
  EXPECT_TRUE(Form1::DraggingRob);
  EXPECT_FALSE(Form1::PanningView);
  const int redraws = mouse_.redraws;
  Form1::Form_MouseMove(Form1::LeftButton, 3000, 2500);
  Form1::Form_MouseMove(Form1::LeftButton, 3500, 2600);
  Form1::Form_MouseUp();
  EXPECT_EQ(RobotTable[1].Pos.X, 3500);
  EXPECT_EQ(RobotTable[1].Pos.Y, 2600);
  EXPECT_EQ(RobotTable[1].Vel.X, 0);
  EXPECT_EQ(RobotTable[1].Vel.Y, 0);
  EXPECT_GT(mouse_.redraws, redraws);  // paused: every move shows the robot
  EXPECT_FALSE(Form1::DraggingRob);
  EXPECT_EQ(Form1::ScaleLeft, 0);  // no pan

  Click(9000, 9000);
  EXPECT_EQ(FocusedRobot, 0);
  EXPECT_EQ(mouse_.dataHidden, 1);
  EXPECT_GE(mouse_.menuDisabled, 1);
  EXPECT_EQ(mouse_.geneNoFocus, 1);

  RobotTable[2].Highlight = -1;
  DoubleClick(6000, 6000);
  EXPECT_EQ(FocusedRobot, 2);
  EXPECT_EQ(mouse_.shownData, 2);
  EXPECT_NE(RobotTable[2].Highlight, 0);  // a highlighted robot keeps the highlights
  DoubleClick(3500, 2600);
  EXPECT_EQ(FocusedRobot, 1);
  EXPECT_EQ(RobotTable[2].Highlight, 0);  // one that is not clears them
}

// Click and double click test the last point seen with no button held, not the
// point of the press.
TEST_F(ArenaMouseTest, ClicksTestTheLastPointSeenWithNoButton) {
  Put(1, 2000, 2000, 60);
  MDIForm1::ZoomLock = true;  // the pan that the press starts moves no origin
  Hover(2000, 2000);
  Form1::Form_MouseDown(Form1::LeftButton, 8000, 8000);
  Form1::Form_MouseMove(Form1::LeftButton, 8000, 8000);  // a move with the button held
  Form1::Form_MouseUp();
  Form1::Form_Click();
  EXPECT_EQ(Form1::MouseX, 2000);
  EXPECT_EQ(mouse_.dataHidden, 0);  // the click found the robot at the hover point
}

TEST_F(ArenaMouseTest, ARightClickFocusesAndPopsUpTheRobotsMenu) {
  Put(1, 2000, 2000, 60);
  Hover(2000, 2000);
  Form1::Form_MouseDown(Form1::RightButton, 2000, 2000);
  Form1::Form_MouseUp();
  EXPECT_EQ(FocusedRobot, 1);
  EXPECT_EQ(mouse_.popups, 1);
  EXPECT_GE(mouse_.menuEnabled, 1);
  // On empty space: the focus goes, with no menu and the data window left alone.
  Hover(7000, 7000);
  Form1::Form_MouseDown(Form1::RightButton, 7000, 7000);
  Form1::Form_MouseUp();
  EXPECT_EQ(FocusedRobot, 0);
  EXPECT_EQ(mouse_.popups, 1);
  EXPECT_EQ(mouse_.dataHidden, 0);
}

// A pan keeps the pressed point under the pointer; without the zoom lock it stops
// at the field's edges, the origin following the pointer at the left and top.
TEST_F(ArenaMouseTest, APanOfAZoomedViewStopsAtTheFieldsEdges) {
  Form1::visiblew = Form1::ScaleWidth = 8000;
  Form1::visibleh = 6000;
  Form1::ScaleHeight = 6000;
  Form1::ScaleLeft = 4000;
  Form1::ScaleTop = 3000;
  Hover(8000, 6000);
  Form1::Form_MouseDown(Form1::LeftButton, 8000, 6000);
  EXPECT_TRUE(Form1::PanningView);
  Form1::Form_MouseMove(Form1::LeftButton, 7000, 5500);  // the pointer moved 1000 left, 500 up
  EXPECT_EQ(Form1::ScaleLeft, 5000);
  EXPECT_EQ(Form1::ScaleTop, 3500);
  // Far to the right and down: the view stops at the right and bottom edges.
  Form1::Form_MouseMove(Form1::LeftButton, 1000, 1000);
  EXPECT_EQ(Form1::ScaleLeft, 8000);
  EXPECT_EQ(Form1::ScaleTop, 6000);
  EXPECT_EQ(Form1::MouseX, 8000);  // the origin stays
  // Back past the left and top edges: the origin follows the pointer there, as
  // the point under it in the view at the edge, so the view stays at the edge
  // while the pointer rests and pans back with the pointer's first step back.
  Form1::Form_MouseMove(Form1::LeftButton, 20000, 18000);
  EXPECT_EQ(Form1::ScaleLeft, 0);
  EXPECT_EQ(Form1::ScaleTop, 0);
  EXPECT_EQ(Form1::MouseX, 12000);
  EXPECT_EQ(Form1::MouseY, 12000);
  Form1::Form_MouseMove(Form1::LeftButton, 12000, 12000);  // the same pixel
  EXPECT_EQ(Form1::ScaleLeft, 0);
  EXPECT_EQ(Form1::ScaleTop, 0);
  Form1::Form_MouseMove(Form1::LeftButton, 11900, 11950);  // a step back
  EXPECT_EQ(Form1::ScaleLeft, 100);
  EXPECT_EQ(Form1::ScaleTop, 50);
  Form1::Form_MouseUp();
  EXPECT_FALSE(Form1::PanningView);
  Form1::Form_MouseMove(Form1::LeftButton, 0, 0);
  EXPECT_EQ(Form1::ScaleLeft, 100);  // no pan after the release

  // With the lock the view may leave the field.
  MDIForm1::ZoomLock = true;
  Hover(4000, 3000);
  Form1::Form_MouseDown(Form1::LeftButton, 4000, 3000);
  Form1::Form_MouseMove(Form1::LeftButton, 6000, 5000);
  EXPECT_EQ(Form1::ScaleLeft, -1900);
  EXPECT_EQ(Form1::ScaleTop, -1950);
  Form1::Form_MouseUp();
}

// A press selects the obstacle or teleporter under it, and while one is selected
// every left drag moves it, even one started on a robot.
TEST_F(ArenaMouseTest, SelectedObstaclesAndTeleportersFollowEveryDrag) {
  ObstacleTable[1] = ObstacleRecord{};
  ObstacleTable[1].Exist = -1;
  ObstacleTable[1].Pos = Common::VecMake(1000, 1000);
  ObstacleTable[1].Width = 400;
  ObstacleTable[1].Height = 200;
  ObstacleCount = 1;
  Put(1, 9000, 9000, 60);

  Hover(1100, 1100);
  Form1::Form_MouseDown(Form1::LeftButton, 1100, 1100);
  EXPECT_EQ(SelectedShape, 1);
  EXPECT_EQ(mouse_.deleteShape, 1);
  Form1::Form_MouseMove(Form1::LeftButton, 3000, 3000);
  Form1::Form_MouseUp();
  EXPECT_EQ(ObstacleTable[1].Pos.X, 2800);
  EXPECT_EQ(ObstacleTable[1].Pos.Y, 2900);
  EXPECT_EQ(Form1::ScaleLeft, 0);  // no pan while a shape is selected
  EXPECT_EQ(SelectedShape, 1);     // the selection stays

  Hover(9000, 9000);
  Form1::Form_MouseDown(Form1::LeftButton, 9000, 9000);  // on the robot
  Form1::Form_MouseMove(Form1::LeftButton, 9500, 9000);
  Form1::Form_MouseUp();
  EXPECT_EQ(ObstacleTable[1].Pos.X, 9300);
  EXPECT_EQ(RobotTable[1].Pos.X, 9500);

  // A press on empty space clears the selection.
  Hover(100, 11000);
  Form1::Form_MouseDown(Form1::LeftButton, 100, 11000);
  Form1::Form_MouseUp();
  EXPECT_EQ(SelectedShape, 0);
  EXPECT_EQ(mouse_.deleteShape, 0);

  TeleporterTable[1] = TeleporterRecord{};
  TeleporterTable[1].Exist = -1;
  TeleporterTable[1].Pos = Common::VecMake(5000, 1000);
  TeleporterTable[1].Width = 300;
  TeleporterTable[1].Height = 300;
  TeleporterCount = 1;
  Hover(5100, 1100);
  Form1::Form_MouseDown(Form1::LeftButton, 5100, 1100);
  EXPECT_EQ(SelectedTeleporter, 1);
  Form1::Form_MouseMove(Form1::LeftButton, 6000, 2000);
  Form1::Form_MouseUp();
  EXPECT_EQ(TeleporterTable[1].Pos.X, 5850);
  EXPECT_EQ(TeleporterTable[1].Pos.Y, 1850);
  Form1::Form_Click();
  Hover(6000, 2000);
  Form1::Form_DblClick();
  EXPECT_EQ(mouse_.teleporterEdits, 1);
}

TEST_F(ArenaMouseTest, InsertModeInsertsTheSpeciesOfTheBox) {
  UseSpecies({ShippedSpecies("Grazer.txt", 0, false), ShippedSpecies("Clover.txt", 0, true)});
  MDIForm1::insrob = -1;
  Form1::SpeciesBoxText = "Clover.txt";
  Click(4000, 5000);
  ASSERT_EQ(LiveRobots(), 1);
  EXPECT_EQ(RobotTable[1].FName, "Clover.txt");
  EXPECT_EQ(RobotTable[1].Pos.X, 4000);
  EXPECT_EQ(RobotTable[1].Pos.Y, 5000);
  EXPECT_FALSE(Form1::PanningView);

  Form1::SpeciesBoxText = "(none)";
  Click(6000, 5000);
  EXPECT_EQ(LiveRobots(), 1);

  LiveSettings.Specie[0].Path = "Invalid Path";
  Form1::SpeciesBoxText = "Grazer.txt";
  Click(8000, 5000);
  EXPECT_EQ(LiveRobots(), 1);
  ASSERT_EQ(mouse_.messages.size(), 1u);
  EXPECT_EQ(mouse_.messages[0], "The path for this robot is invalid.");

  // A full species table without the name: nothing, and no slot beyond the table.
  for (int k = 0; k < MaxSpeciesCount; ++k) LiveSettings.Specie[k].Name = "S" + std::to_string(k);
  LiveSettings.SpeciesCount = MaxSpeciesCount;
  EXPECT_EQ(Form1::InsertSpeciesSlot("Other"), -1);
  Click(9000, 5000);
  EXPECT_EQ(LiveRobots(), 1);
}

// While the wall tool traces, presses and double clicks on empty space hand their
// points to it and the focus stays.
TEST_F(ArenaMouseTest, TheWallToolTakesThePointsOfPresses) {
  Put(1, 2000, 2000, 60);
  Click(2000, 2000);
  mouse_.tracing = true;
  Hover(3000, 3000);
  Form1::Form_MouseDown(Form1::LeftButton, 3000, 3000);
  Form1::Form_MouseUp();
  Form1::Form_Click();
  EXPECT_EQ(FocusedRobot, 1);
  Form1::Form_DblClick();
  ASSERT_EQ(mouse_.wallPoints.size(), 2u);
  EXPECT_EQ(mouse_.wallPoints[0], std::make_pair(3000.0f, 3000.0f));
}

// The middle button's zoom centres each step on the pressed point and stops at
// the toolbar's bound.
TEST_F(ArenaMouseTest, TheMiddleButtonZoomsAroundThePressedPoint) {
  Form1::Form_MouseDown(Form1::MiddleButton, 3000, 2000);
  EXPECT_TRUE(Form1::ZoomingHeld);
  for (int k = 0; k < 500; ++k) Form1::MiddleZoomStep(3000, 2000);
  EXPECT_GT(Form1::visiblew, 470);
  EXPECT_LE(Form1::visiblew, 480);
  EXPECT_NEAR(Form1::ScaleLeft + Form1::ScaleWidth / 2, 3000, 0.5);
  EXPECT_NEAR(Form1::ScaleTop + Form1::ScaleHeight / 2, 2000, 0.5);
  Form1::Form_MouseUp();
  EXPECT_FALSE(Form1::ZoomingHeld);
}

}  // namespace
