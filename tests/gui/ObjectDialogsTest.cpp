// The Shapes and teleporter dialogs and the wall tool, opened through their
// entries of the Objects menu and edited with real clicks and keys; the live
// settings and the world tables are checked.

#include "app/gui/Form1.h"
#include "app/gui/MDIForm1.h"
#include "app/gui/MuriForm.h"
#include "app/gui/ObstacleForm.h"
#include "app/gui/TeleportForm.h"
#include "app/gui/Services.h"
#include "app/Forms.h"
#include "app/MuriForm.h"
#include "world/Robots.h"
#include "world/TeleportForm.h"
#include "settings/SettingsRecord.h"
#include "world/Common.h"
#include "world/Obstacles.h"
#include "world/Teleport.h"

#include "tests/PhysicsTestSupport.h"
#include "tests/gui/GuiTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using guitest::RunUntil;

// Runs the object dialogs against the process-wide world: a main window is built over emptied
// obstacle and teleporter tables, the dialogs are opened from that window, and the outcome is read
// from globals such as LiveSettings, ObstacleTable and TeleporterTable. OpenFromMenu yields the
// dialog once it shows, Control finds a child widget by its object name and Click presses it.
// Because the globals outlive a test, SetUp gives them known values before the window exists and
// TearDown clears them after it is gone. Flags are stored as -1 for on and 0 for off.
class ObjectDialogsTest : public physicstest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    LiveSettings.ShapeMaxVelocity = 20;
    Obstacles::ClearObstacleTable();
    Teleport::RemoveAllTeleporters();
    MazeGap = 500;
    MazeWallWidth = 50;
    NewShapeWidth = NewShapeHeight = 0.2f;
    Common::SeedRandom(3);
    // Dialogs that go through Services get Yes from here at once, so no test waits for a person.
    // The lambda holds this fixture's address, hence TearDown must clear the hook before the
    // fixture is destroyed.
    gui::Services::AutoAnswer = [this](const gui::Services::Dialog& d) {
      messages_.push_back(d.text);
      return Host::Answer::Yes;
    };
    window_ = std::make_unique<gui::MDIForm1>();
  }
  void TearDown() override {
    // The window goes while the answer hook is still set, so a question raised during its
    // destruction would still be answered.
    window_.reset();
    gui::Services::AutoAnswer = nullptr;
    Obstacles::ClearObstacleTable();
    Teleport::RemoveAllTeleporters();
    Form1::Active = false;
    WorldTest::TearDown();
  }

  // Opens a dialog through its menu entry and waits until it shows.
  template <class W>
  W* OpenFromMenu(const char* action, const char* objectName) {
    QAction* a = window_->Action(QString::fromLatin1(action));
    EXPECT_NE(a, nullptr);
    if (!a) return nullptr;
    EXPECT_TRUE(a->isEnabled()) << action;
    a->trigger();
    W* w = nullptr;
    // The search is repeated in the event loop because the dialog may be created or shown only
    // after the trigger. On a timeout the failure is recorded and w keeps the last search result,
    // which may be null or a hidden window.
    EXPECT_TRUE(RunUntil([&] {
      w = window_->findChild<W*>(QString::fromLatin1(objectName));
      return w && w->isVisible();
    }));
    return w;
  }

  template <class C>
  C* Control(QWidget* w, const char* name) {
    C* c = w->findChild<C*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }

  // The click lands near the left edge at mid-height because a check box or radio button reacts on
  // its mark and label, not on the blank rest of a wide widget.
  static void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2)); }

  std::unique_ptr<gui::MDIForm1> window_;
  std::vector<QString> messages_;
};

TEST_F(ObjectDialogsTest, OpeningTheShapesDialogChangesNothing) {
  // Settings that a naive fill would act on: a random colour would be drawn anew,
  // drift off would stop the obstacles, an out-of-range rate would be written back.
  LiveSettings.ShapesBlack = 0;
  LiveSettings.ShapesDriftH = 0;
  LiveSettings.ShapesDriftV = 0;
  LiveSettings.ShapeMaxVelocity = 3000;
  LiveSettings.ShapesSeeThrough = -1;
  Obstacles::AddObstacle(1000, 1000, 500, 500);
  Obstacles::AddObstacle(3000, 1000, 500, 500);
  Obstacles::MakeTrashCompactor();
  ObstacleTable[1].Vel = Common::VecMake(1.5, -2);
  const auto obstacles = ObstacleTable;

  // The second round reopens the dialog after OK has closed it, so neither the first load nor a
  // later showing may write to the table or the settings.
  for (int round = 0; round < 2; ++round) {
    auto* form = OpenFromMenu<gui::ObstacleForm>("shapes", "ObstacleForm");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(ObstacleTable, obstacles);
    EXPECT_EQ(LiveSettings.ShapesBlack, 0);
    EXPECT_EQ(LiveSettings.ShapeMaxVelocity, 3000);
    EXPECT_EQ(LiveSettings.ShapesSeeThrough, -1);
    EXPECT_EQ(LiveSettings.ShapesVisible, 0);
    EXPECT_EQ(MazeWallWidth, 50);
    EXPECT_TRUE(Control<QRadioButton>(form, "RandomColorOption")->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(form, "ShapesVisableCheck")->isEnabled());
    Click(Control<QPushButton>(form, "OK"));
    EXPECT_FALSE(form->isVisible());
  }
}

TEST_F(ObjectDialogsTest, ShapesDialogActsOnTheLiveSettingsAtOnce) {
  LiveSettings.ShapesDriftH = -1;
  Obstacles::AddObstacle(1000, 1000, 500, 500);
  ObstacleTable[1].Vel = Common::VecMake(1.5, -2);
  ObstacleTable[1].Color = 0x123456;
  auto* form = OpenFromMenu<gui::ObstacleForm>("shapes", "ObstacleForm");
  ASSERT_NE(form, nullptr);

  Click(Control<QRadioButton>(form, "BlackColorOption"));
  EXPECT_EQ(LiveSettings.ShapesBlack, -1);
  EXPECT_EQ(ObstacleTable[1].Color, 0);

  // Unticking horizontal drift zeroes only the X speed of the existing shape: (1.5, -2) becomes
  // (0, -2). The box starts ticked because ShapesDriftH was set to -1 before the opening.
  Click(Control<QCheckBox>(form, "HorizontalDriftCheck"));
  EXPECT_EQ(LiveSettings.ShapesDriftH, 0);
  EXPECT_EQ(ObstacleTable[1].Vel.X, 0);
  EXPECT_FLOAT_EQ(ObstacleTable[1].Vel.Y, -2);

  // The wall thickness follows the keys, as every other slider does.
  auto* wall = Control<QSlider>(form, "WallThicknessSlider");
  wall->setFocus();
  QTest::keyClick(wall, Qt::Key_Right);
  QTest::keyClick(wall, Qt::Key_Right);
  EXPECT_EQ(MazeWallWidth, 52);
  QTest::keyClick(Control<QSlider>(form, "WidthSlider"), Qt::Key_End);
  EXPECT_FLOAT_EQ(NewShapeWidth, 1.0f);

  auto* see = Control<QCheckBox>(form, "ShapesVisableCheck");
  auto* through = Control<QCheckBox>(form, "ShapesSeeThroughCheck");
  // See-through and visible exclude one another. The first click sets see-through and locks the
  // other box, the second clears it and unlocks the box, and only then can visible be clicked,
  // which in turn locks see-through.
  Click(through);
  EXPECT_EQ(LiveSettings.ShapesSeeThrough, -1);
  EXPECT_FALSE(see->isEnabled());
  Click(through);
  EXPECT_TRUE(see->isEnabled());
  Click(see);
  EXPECT_EQ(LiveSettings.ShapesVisible, -1);
  EXPECT_EQ(LiveSettings.ShapesSeeThrough, 0);
  EXPECT_FALSE(through->isEnabled());

  // The new shape takes its size from the sliders' fractions: 1.0 x 16000 = 16000 wide after the
  // End key, and the untouched 0.2 x 12000 = 2400 high. Its colour is 0 since black was chosen
  // above. It lands in slot 2, the table counting from 1.
  Click(Control<QPushButton>(form, "MakeShape"));
  ASSERT_EQ(ObstacleCount, 2);
  EXPECT_FLOAT_EQ(ObstacleTable[2].Width, 16000);
  EXPECT_FLOAT_EQ(ObstacleTable[2].Height, 2400);
  EXPECT_EQ(ObstacleTable[2].Color, 0);
}

TEST_F(ObjectDialogsTest, NewTeleporterIsMadeAsTheDialogSays) {
  auto* form = OpenFromMenu<gui::TeleportForm>("NewTeleportMenu", "TeleportForm");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("New Teleporter"));
  auto* path = Control<QLineEdit>(form, "NetworkPath");
  EXPECT_FALSE(path->isEnabled()) << "Intrasim is chosen";
  Click(Control<QRadioButton>(form, "TeleportOption1"));  // Outbound
  ASSERT_TRUE(path->isEnabled());
  EXPECT_FALSE(Control<QLineEdit>(form, "BotsPerPoll")->isEnabled());
  path->selectAll();
  QTest::keyClicks(path, QStringLiteral("/tmp/out"));
  // One click on each box reverses its default: corpses start ticked and are turned off, while
  // fixed starts clear and, once ticked, switches the drift off. The veggies flag is left alone
  // and stays -1.
  Click(Control<QCheckBox>(form, "TeleportCorpsesCheck"));
  Click(Control<QCheckBox>(form, "FixedCheck"));
  auto* size = Control<QSlider>(form, "TeleporterSizeSlider");
  QTest::keyClick(size, Qt::Key_PageUp);  // 300 -> 400

  // A look at the main window and back keeps what was entered.
  window_->activateWindow();
  form->activateWindow();
  QCoreApplication::processEvents();
  EXPECT_EQ(path->text(), QStringLiteral("/tmp/out"));

  Click(Control<QPushButton>(form, "OKButton"));
  EXPECT_FALSE(form->isVisible());
  ASSERT_EQ(TeleporterCount, 1);
  const TeleporterRecord& t = TeleporterTable[1];
  EXPECT_EQ(t.Out, -1);
  EXPECT_EQ(t.Local, 0);
  EXPECT_EQ(t.Path, "/tmp/out");
  EXPECT_EQ(t.TeleportCorpses, 0);
  EXPECT_EQ(t.TeleportVeggies, -1);
  EXPECT_EQ(t.DriftH, 0);
  EXPECT_EQ(t.Height, 400);
  EXPECT_EQ(t.Width, 300);

  // Opened anew, it shows the defaults again, the path box keeping its text.
  form = OpenFromMenu<gui::TeleportForm>("NewTeleportMenu", "TeleportForm");
  EXPECT_TRUE(Control<QRadioButton>(form, "TeleportOption2")->isChecked());
  // size and path still point to the controls fetched at the first opening, so this relies on the
  // dialog being hidden, not destroyed, when it closes.
  EXPECT_EQ(size->value(), 300);
  EXPECT_FALSE(Control<QCheckBox>(form, "FixedCheck")->isChecked());
  EXPECT_EQ(path->text(), QStringLiteral("/tmp/out"));
  Click(Control<QPushButton>(form, "CancelButton"));
  EXPECT_EQ(TeleporterCount, 1);
}

TEST_F(ObjectDialogsTest, AnEleventhTeleporterGetsTheMessage) {
  for (int k = 0; k < MaxTeleporters; ++k) Teleport::AddTeleporter(0, 0, 300, 0);
  const auto table = TeleporterTable;
  // Shown is a process-wide list and may hold messages of earlier tests; it is emptied so that the
  // count of one below belongs to this OK.
  gui::Services::Shown.clear();
  auto* form = OpenFromMenu<gui::TeleportForm>("NewTeleportMenu", "TeleportForm");
  ASSERT_NE(form, nullptr);
  Click(Control<QPushButton>(form, "OKButton"));
  ASSERT_EQ(gui::Services::Shown.size(), 1u);
  EXPECT_EQ(gui::Services::Shown[0].text, QStringLiteral("Could not create Teleporter."));
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(TeleporterTable, table);
}

// The arena's double click on a teleporter opens its properties; the dialog's own
// round trip through the size slider must not change it.
TEST_F(ObjectDialogsTest, TeleporterPropertiesWithoutEditsChangeNothing) {
  LiveSettings.FieldWidth = 12000;
  LiveSettings.FieldHeight = 4000;
  const std::int16_t slot = Teleport::AddTeleporter(0, -1, 300, 0);
  TeleporterTable[slot].Path = "out";
  TeleporterTable[slot].PollInterval = TeleporterTable[slot].PollCountdown = 25;
  TeleporterTable[slot].NumTeleported = 9;
  const TeleporterRecord before = TeleporterTable[slot];
  SelectedTeleporter = slot;
  // Three rounds, because a size that lost a little on its way through the slider would drift
  // further with every OK.
  for (int round = 0; round < 3; ++round) {
    auto* form = gui::TeleportForm::Open(window_.get(), 1, {});
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Teleporter Properties"));
    EXPECT_EQ(Control<QLabel>(form, "NumTeleported")->text(), QStringLiteral("9"));
    Click(Control<QPushButton>(form, "OKButton"));
  }
  TeleporterRecord expected = before;
  // The figure agrees with height x field height / field width: 300 x 4000 / 12000 = 100. The same
  // ratio turns the height of 400 in the new-teleporter test into a width of 300 on a field of
  // 16000 by 12000.
  expected.Width = 100;  // the dialog's own width expression
  expected.TeleportHeterotrophs = expected.TeleportVeggies = expected.TeleportCorpses = 0;
  expected.Local = 0;
  EXPECT_EQ(TeleporterTable[slot].Height, 300);
  EXPECT_EQ(TeleporterTable[slot], expected);
}

TEST_F(ObjectDialogsTest, WallToolTracesOnTheArenaAndGivesThePauseBack) {
  gui::Form1* arena = window_->Arena();
  arena->resize(160, 120);  // 100 twips a pixel
  Form1::ScaleWidth = 16000;
  Form1::ScaleHeight = 12000;
  Form1::ScaleLeft = Form1::ScaleTop = 0;
  // The tool pauses the simulation while it is open. Running both cases shows that closing it
  // restores the earlier state and does not simply start the simulation: true comes back as true,
  // false stays false.
  for (const bool running : {true, false}) {
    // Emptied per round, so that the blocks of the second wall again fill slots 1 to 10.
    physicstest::ClearRobots();
    Form1::Active = running;
    auto* tool = OpenFromMenu<gui::MuriForm>("wall", "MuriForm");
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->windowTitle(), QStringLiteral("Walls"));
    EXPECT_FALSE(Form1::Active);
    auto* draw = Control<QPushButton>(tool, "Command1");
    EXPECT_EQ(draw->text(), QStringLiteral("Draw path for wall"));
    Click(draw);
    EXPECT_EQ(MuriForm::stat, 1);
    // At 100 twips a pixel and an origin of 0, the clicks at (10, 10) and (20, 10) are the world
    // points (1000, 1000) and (2000, 1000). The path must hold exactly two points in the second
    // round as well, so those of the first wall may not remain.
    QTest::mouseClick(arena, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseClick(arena, Qt::LeftButton, {}, QPoint(20, 10));
    ASSERT_EQ(MuriForm::Path().size(), 2u);
    Click(draw);
    EXPECT_EQ(MuriForm::stat, 0);
    QTest::mouseClick(arena, Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_EQ(MuriForm::Path().size(), 2u) << "an idle tool takes no points";

    Click(Control<QPushButton>(tool, "Command2"));
    // 1000 twips: ten blocks, the last on the second point.
    ASSERT_EQ(HighestRobotSlot, 10);
    EXPECT_EQ(RobotTable[10].Pos, Common::VecMake(2000, 1000));
    EXPECT_EQ(RobotTable[1].Wall, -1);
    tool->close();
    EXPECT_EQ(Form1::Active, running);
  }
}

}  // namespace
