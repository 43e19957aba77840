// The Shapes and teleporter dialogs and the wall tool, opened through their
// entries of the Objects menu and edited with real clicks and keys; the live
// settings and the world tables are checked.

#include "app/gui/Form1.h"
#include "app/gui/MDIForm1.h"
#include "app/gui/ObstacleForm.h"
#include "app/gui/Services.h"
#include "app/Forms.h"
#include "settings/SettingsRecord.h"
#include "world/Common.h"
#include "world/Obstacles.h"
#include "world/Teleport.h"

#include "tests/PhysicsTestSupport.h"
#include "tests/gui/GuiTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using guitest::RunUntil;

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
    gui::Services::AutoAnswer = [this](const gui::Services::Dialog& d) {
      messages_.push_back(d.text);
      return Host::Answer::Yes;
    };
    window_ = std::make_unique<gui::MDIForm1>();
  }
  void TearDown() override {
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
  Click(through);
  EXPECT_EQ(LiveSettings.ShapesSeeThrough, -1);
  EXPECT_FALSE(see->isEnabled());
  Click(through);
  EXPECT_TRUE(see->isEnabled());
  Click(see);
  EXPECT_EQ(LiveSettings.ShapesVisible, -1);
  EXPECT_EQ(LiveSettings.ShapesSeeThrough, 0);
  EXPECT_FALSE(through->isEnabled());

  Click(Control<QPushButton>(form, "MakeShape"));
  ASSERT_EQ(ObstacleCount, 2);
  EXPECT_FLOAT_EQ(ObstacleTable[2].Width, 16000);
  EXPECT_FLOAT_EQ(ObstacleTable[2].Height, 2400);
  EXPECT_EQ(ObstacleTable[2].Color, 0);
}

}  // namespace
