// The arena window under the mouse, as a user handles it: real press, move,
// release, double-click, right-click and middle-button events sent to the arena
// widget, and the toolbar's zoom, insert and "Find best" calls; each test checks
// the world or the view that results.

#include "app/gui/Form1.h"
#include "app/gui/MDIForm1.h"
#include "app/gui/Services.h"
#include "app/ArenaMouse.h"
#include "app/Forms.h"
#include "app/Genealogy.h"
#include "net/F1Mode.h"
#include "settings/SettingsRecord.h"
#include "storage/SettingsFile.h"
#include "world/Robots.h"

#include "tests/ProgramTestWorld.h"
#include "tests/gui/GuiTestSupport.h"

#include <QComboBox>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace {

using guitest::RunUntil;

class ArenaMouseGuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = guitest::MakeProgramHome("vivarix-mouse-");
    gui::Services::Shown.clear();
    gui::Services::AutoAnswer = [](const gui::Services::Dialog&) { return Host::Answer::Yes; };
    gui::Services::EndProcessHook = [](int) {};
    Form1::LeaveMainLoop();
    Form1::Visible = false;
    LiveSettings = SettingsRecord{};
    std::fill(RobotTable.begin(), RobotTable.end(), RobotRecord{});
    HighestRobotSlot = 0;
    F1Mode::RestartRequest = 0;
    MDIForm1::insrob = 0;
    MDIForm1::ZoomLock = false;
    MDIForm1::MainDir = home_.string();
    // A new simulation keeps the pan: each test starts from the whole field.
    Form1::ScaleLeft = Form1::ScaleTop = 0;
    ASSERT_TRUE(guitest::WriteLastExit(home_, 7,
                                       {programtest::ShippedSpecies("Clover.txt", 4, true),
                                        programtest::ShippedSpecies("Grazer.txt", 4, false)}));
    window_ = std::make_unique<gui::MDIForm1>();
    window_->MDIForm_Load({}, {});
    window_->StartNewSimulation();
    window_->Pause();
    // A world of our own: robots where the tests press.
    for (int i = 1; i <= HighestRobotSlot; ++i) RobotTable[i].Exist = 0;
    arena()->resize(800, 600);
    QCoreApplication::processEvents();
  }

  void TearDown() override {
    window_.reset();
    gui::Services::AutoAnswer = nullptr;
    gui::Services::EndProcessHook = nullptr;
    Form1::LeaveMainLoop();
    MDIForm1::insrob = 0;
    MDIForm1::ZoomLock = false;
    SelectedShape = SelectedTeleporter = 0;
    guitest::RemoveProgramHome(home_);
  }

  gui::Form1* arena() const { return window_->Arena(); }

  static void Put(int slot, float x, float y) {
    RobotRecord& r = RobotTable[slot];
    r.Exist = -1;
    r.Pos = Common::VecMake(x, y);
    r.Radius = 120;
    r.Body = 1000;
    r.UniqueId = 1000 + slot;
    r.ParentId = 0;
    r.Veg = 0;
    r.Color = 0x00A0FF;
    HighestRobotSlot = std::max<std::int16_t>(HighestRobotSlot, static_cast<std::int16_t>(slot));
  }

  QPoint At(double x, double y) const { return arena()->ToPixels(x, y).toPoint(); }

  // The pointer goes to the arena point (x, y) with no button held.
  void Hover(double x, double y) { QTest::mouseMove(arena(), At(x, y)); }

  // A double click as the window system delivers it: press, release, double
  // click, release. (QTest's own double click sends the double click alone and
  // leaves the button down.)
  void DoubleClick(double x, double y) {
    QTest::mouseClick(arena(), Qt::LeftButton, {}, At(x, y));
    QTest::mouseDClick(arena(), Qt::LeftButton, {}, At(x, y));
    QTest::mouseRelease(arena(), Qt::LeftButton, {}, At(x, y));
  }

  static int LiveRobots() {
    int n = 0;
    for (int i = 1; i <= HighestRobotSlot; ++i) n += RobotTable[i].Exist != 0;
    return n;
  }

  std::filesystem::path home_;
  std::unique_ptr<gui::MDIForm1> window_;
};

TEST_F(ArenaMouseGuiTest, AClickFocusesARobotADragCarriesItAndAClickOnEmptySpaceLetsGo) {
  Put(1, 4000, 3000);
  Hover(4000, 3000);
  QTest::mouseClick(arena(), Qt::LeftButton, {}, At(4000, 3000));
  EXPECT_EQ(FocusedRobot, 1);

  QTest::mousePress(arena(), Qt::LeftButton, {}, At(4000, 3000));
  QTest::mouseMove(arena(), At(6000, 5000));
  QTest::mouseMove(arena(), At(8000, 6000));
  QTest::mouseRelease(arena(), Qt::LeftButton, {}, At(8000, 6000));
  EXPECT_NEAR(RobotTable[1].Pos.X, 8000, 20);
  EXPECT_NEAR(RobotTable[1].Pos.Y, 6000, 20);
  EXPECT_EQ(RobotTable[1].Vel.X, 0);
  EXPECT_FALSE(Form1::DraggingRob);
  EXPECT_EQ(Form1::ScaleLeft, 0);  // the drag did not pan
  EXPECT_EQ(FocusedRobot, 1);      // a drag is no click: the robot stays focused

  Hover(12000, 9000);
  QTest::mouseClick(arena(), Qt::LeftButton, {}, At(12000, 9000));
  EXPECT_EQ(FocusedRobot, 0);
}

TEST_F(ArenaMouseGuiTest, ADoubleClickFocusesTheRobotAndADoubleClickOnEmptySpaceDropsIt) {
  Put(1, 4000, 3000);
  Put(2, 9000, 3000);
  RobotTable[2].Highlight = -1;
  Hover(4000, 3000);
  DoubleClick(4000, 3000);
  EXPECT_EQ(FocusedRobot, 1);
  EXPECT_EQ(RobotTable[2].Highlight, 0);  // the focus on an unlit robot clears the highlights
  EXPECT_GT(RobotTable[1].GeneCount, 0);
  Hover(12000, 9000);
  DoubleClick(12000, 9000);
  EXPECT_EQ(FocusedRobot, 0);
}

TEST_F(ArenaMouseGuiTest, ARightClickOnARobotPopsUpTheRobotsMenu) {
  QMenu menu(QStringLiteral("Robots"));
  menu.addAction(QStringLiteral("Robot info"));
  arena()->SetRobotsPopup(&menu);
  int shown = 0;
  QObject::connect(&menu, &QMenu::aboutToShow, [&] {
    ++shown;
    QTimer::singleShot(0, &menu, &QMenu::close);
  });
  Put(1, 4000, 3000);
  Hover(4000, 3000);
  QTest::mouseClick(arena(), Qt::RightButton, {}, At(4000, 3000));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(FocusedRobot, 1);
  // On empty space: no menu, no focus.
  Hover(12000, 9000);
  QTest::mouseClick(arena(), Qt::RightButton, {}, At(12000, 9000));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(FocusedRobot, 0);
}

TEST_F(ArenaMouseGuiTest, ADragOnEmptySpacePansAZoomedViewWithinTheField) {
  for (int k = 0; k < 35; ++k) window_->ZoomIn();  // about half the field
  ASSERT_LT(Form1::visiblew, 9000);
  const float left = Form1::ScaleLeft, top = Form1::ScaleTop;
  const QPoint from(400, 300);
  Form1::Form_MouseMove(0, 0, 0);  // nothing stale from before
  QTest::mouseMove(arena(), from);
  QTest::mousePress(arena(), Qt::LeftButton, {}, from);
  QTest::mouseMove(arena(), from + QPoint(-100, -50));
  QTest::mouseRelease(arena(), Qt::LeftButton, {}, from + QPoint(-100, -50));
  // The view moved right and down by the pointer's way across the field.
  const double perPixelX = Form1::ScaleWidth / arena()->width();
  const double perPixelY = Form1::ScaleHeight / arena()->height();
  EXPECT_NEAR(Form1::ScaleLeft - left, 100 * perPixelX, 2 * perPixelX);
  EXPECT_NEAR(Form1::ScaleTop - top, 50 * perPixelY, 2 * perPixelY);

  // Dragged far beyond the top-left corner, the view stops at the field's edge.
  QTest::mouseMove(arena(), QPoint(100, 100));
  QTest::mousePress(arena(), Qt::LeftButton, {}, QPoint(100, 100));
  QTest::mouseMove(arena(), QPoint(799, 599));
  QTest::mouseMove(arena(), QPoint(799, 599));
  QTest::mouseRelease(arena(), Qt::LeftButton, {}, QPoint(799, 599));
  EXPECT_EQ(Form1::ScaleLeft, 0);
  EXPECT_EQ(Form1::ScaleTop, 0);
}

TEST_F(ArenaMouseGuiTest, InsertModePlacesARobotOfTheChosenSpecies) {
  window_->SpeciesBox()->clear();
  window_->SpeciesBox()->addItems({QStringLiteral("Clover.txt"), QStringLiteral("Grazer.txt"), QStringLiteral("(none)")});
  window_->SpeciesBox()->setCurrentIndex(1);
  window_->SetInsertMode(true);
  Hover(5000, 5000);
  QTest::mouseClick(arena(), Qt::LeftButton, {}, At(5000, 5000));
  ASSERT_EQ(LiveRobots(), 1);
  int slot = 1;
  while (RobotTable[slot].Exist == 0) ++slot;
  EXPECT_EQ(RobotTable[slot].FName, "Grazer.txt");
  EXPECT_NEAR(RobotTable[slot].Pos.X, 5000, 20);
  window_->SpeciesBox()->setCurrentIndex(2);
  QTest::mouseClick(arena(), Qt::LeftButton, {}, At(9000, 5000));
  EXPECT_EQ(LiveRobots(), 1);
  window_->SetInsertMode(false);
}

TEST_F(ArenaMouseGuiTest, ObstaclesMoveUnderTheMouse) {
  ObstacleTable[1] = ObstacleRecord{};
  ObstacleTable[1].Exist = -1;
  ObstacleTable[1].Pos = Common::VecMake(2000, 2000);
  ObstacleTable[1].Width = 1000;
  ObstacleTable[1].Height = 1000;
  ObstacleCount = 1;
  Hover(2500, 2500);
  QTest::mousePress(arena(), Qt::LeftButton, {}, At(2500, 2500));
  EXPECT_EQ(SelectedShape, 1);
  QTest::mouseMove(arena(), At(7000, 6000));
  QTest::mouseRelease(arena(), Qt::LeftButton, {}, At(7000, 6000));
  EXPECT_NEAR(ObstacleTable[1].Pos.X, 6500, 20);
  EXPECT_NEAR(ObstacleTable[1].Pos.Y, 5500, 20);
  ObstacleCount = 0;
}

TEST_F(ArenaMouseGuiTest, HoldingTheMiddleButtonOrAZoomButtonZoomsUntilReleased) {
  const QPoint centre = At(8000, 6000);
  QTest::mousePress(arena(), Qt::MiddleButton, {}, centre);
  ASSERT_TRUE(RunUntil([] { return Form1::visiblew < 12000; }, 5000));
  QTest::mouseRelease(arena(), Qt::MiddleButton, {}, centre);
  const float held = Form1::visiblew;
  RunUntil([] { return false; }, 100);
  EXPECT_EQ(Form1::visiblew, held);
  EXPECT_NEAR(Form1::ScaleLeft + Form1::ScaleWidth / 2, 8000, 40);

  window_->czo_MouseDown();
  ASSERT_TRUE(RunUntil([] { return Form1::visiblew >= 16000; }, 5000));
  window_->ZoomButtonUp();
  EXPECT_EQ(Form1::ScaleLeft, 0);  // back to the whole field
  window_->czin_MouseDown();
  ASSERT_TRUE(RunUntil([] { return Form1::visiblew < 15000; }, 5000));
  window_->ZoomButtonUp();
  const float in = Form1::visiblew;
  RunUntil([] { return false; }, 100);
  EXPECT_EQ(Form1::visiblew, in);
}

TEST_F(ArenaMouseGuiTest, FindBestFocusesTheRobotWithTheMostOffspring) {
  Put(1, 2000, 2000);
  Put(2, 4000, 2000);
  Put(3, 6000, 2000);
  RobotTable[3].ParentId = RobotTable[1].UniqueId;
  window_->FindBest();
  EXPECT_EQ(FocusedRobot, 1);
}

}  // namespace
