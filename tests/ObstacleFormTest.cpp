// The Shapes dialog's logic: the fill only reads, each control writes its own
// setting, the drift checks and the drift rate act on the obstacles, the two
// physicality boxes exclude each other, and "Add Shape" centres a shape on a
// random point without cutting it to the field.

#include "world/ObstacleForm.h"

#include "PhysicsTestSupport.h"
#include "settings/SettingsRecord.h"
#include "world/Obstacles.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class ObstacleFormTest : public physicstest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    savedObstacles_ = ObstacleTable;
    savedCount_ = ObstacleCount;
    Obstacles::ClearObstacleTable();
    MazeGap = 500;
    MazeWallWidth = 50;
    NewShapeWidth = 0.2f;
    NewShapeHeight = 0.2f;
    LiveSettings.ShapesBlack = -1;
    LiveSettings.ShapeMaxVelocity = 20;
  }
  void TearDown() override {
    ObstacleTable = savedObstacles_;
    ObstacleCount = savedCount_;
    Obstacles::TableReplaced();
    MazeGap = 500;
    MazeWallWidth = 50;
    NewShapeWidth = NewShapeHeight = 0.2f;
    WorldTest::TearDown();
  }

  std::array<ObstacleRecord, ObstacleTableSize> savedObstacles_{};
  std::int16_t savedCount_ = 0;
};

TEST_F(ObstacleFormTest, FillShowsTheSettingsAndChangesNothing) {
  LiveSettings.ShapesDriftH = -1;
  LiveSettings.ShapesTransparent = -1;
  LiveSettings.ShapesVisible = -1;
  LiveSettings.ShapeMaxVelocity = 4000;  // beyond the slider: shown at its end
  MazeGap = 100;                          // below the slider
  NewShapeWidth = 0.3336f;
  Obstacles::MakeTrashCompactor();
  ObstacleTable[1].Vel.X = 3;
  const auto obstacles = ObstacleTable;
  const SettingsRecord settings = LiveSettings;

  const ObstacleForm::ShapesDialogShown d = ObstacleForm::InitShapesDialog();
  EXPECT_EQ(d.width, 334);
  EXPECT_EQ(d.height, 200);
  EXPECT_EQ(d.driftRate, 1000);
  EXPECT_EQ(d.corridor, 300);
  EXPECT_EQ(d.wall, 50);
  EXPECT_TRUE(d.driftH);
  EXPECT_FALSE(d.driftV);
  EXPECT_TRUE(d.black);
  EXPECT_TRUE(d.transparent);
  EXPECT_TRUE(d.visible);
  EXPECT_FALSE(d.seeThrough);
  EXPECT_TRUE(d.visibleEnabled);
  EXPECT_FALSE(d.seeThroughEnabled);

  EXPECT_EQ(ObstacleTable, obstacles);
  EXPECT_EQ(LiveSettings.ShapeMaxVelocity, settings.ShapeMaxVelocity);
  EXPECT_EQ(MazeGap, 100);
  EXPECT_FLOAT_EQ(NewShapeWidth, 0.3336f);
}

TEST_F(ObstacleFormTest, SlidersWriteTheirValues) {
  ObstacleForm::HeightSlider_Change(200);
  ObstacleForm::WidthSlider_Change(1000);
  ObstacleForm::MazeWidthSlider_Change(4321);
  ObstacleForm::WallThicknessSlider_Change(7);
  ObstacleForm::DriftRateSlider_Change(55);
  EXPECT_FLOAT_EQ(NewShapeHeight, 0.2f);
  EXPECT_FLOAT_EQ(NewShapeWidth, 1.0f);
  EXPECT_EQ(MazeGap, 4321);
  EXPECT_EQ(MazeWallWidth, 7);
  EXPECT_EQ(LiveSettings.ShapeMaxVelocity, 55);
}

TEST_F(ObstacleFormTest, UncheckingDriftStopsEveryObstacleOnThatAxisCompactorIncluded) {
  Obstacles::AddObstacle(100, 100, 50, 50);
  ObstacleTable[1].Vel = Common::VecMake(2, 3);
  Obstacles::MakeTrashCompactor();
  ObstacleForm::HorizontalDriftCheck_Click(true);
  EXPECT_EQ(LiveSettings.ShapesDriftH, -1);
  EXPECT_FLOAT_EQ(ObstacleTable[1].Vel.X, 2);

  ObstacleForm::HorizontalDriftCheck_Click(false);
  EXPECT_EQ(LiveSettings.ShapesDriftH, 0);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(ObstacleTable[k].Vel.X, 0) << k;
  EXPECT_FLOAT_EQ(ObstacleTable[1].Vel.Y, 3);

  ObstacleForm::VerticalDriftCheck_Click(false);
  EXPECT_EQ(LiveSettings.ShapesDriftV, 0);
  EXPECT_EQ(ObstacleTable[1].Vel.Y, 0);
}

TEST_F(ObstacleFormTest, DriftRateKeepsTheCompactorsDirectionAtTheNewSpeed) {
  Obstacles::MakeTrashCompactor();
  // Opening: the left wall moves left, the right wall right.
  ObstacleTable[CompactorLeft].Vel.X = -2;
  ObstacleTable[CompactorRight].Vel.X = 2;
  ObstacleForm::DriftRateSlider_Change(300);
  EXPECT_FLOAT_EQ(ObstacleTable[CompactorLeft].Vel.X, -30);
  EXPECT_FLOAT_EQ(ObstacleTable[CompactorRight].Vel.X, 30);
  // A stopped wall stays stopped.
  ObstacleTable[CompactorLeft].Vel.X = 0;
  ObstacleForm::DriftRateSlider_Change(100);
  EXPECT_EQ(ObstacleTable[CompactorLeft].Vel.X, 0);
  EXPECT_FLOAT_EQ(ObstacleTable[CompactorRight].Vel.X, 10);
}

TEST_F(ObstacleFormTest, ColourOptionsRecolourAndAppearanceOptionsSwitch) {
  LiveSettings.ShapesBlack = 0;
  Obstacles::AddObstacle(0, 0, 10, 10);
  Obstacles::AddObstacle(0, 0, 10, 10);
  ObstacleForm::BlackColorOption_Click();
  EXPECT_EQ(LiveSettings.ShapesBlack, -1);
  EXPECT_EQ(ObstacleTable[1].Color, 0);
  EXPECT_EQ(ObstacleTable[2].Color, 0);
  ScriptDraws({0.5f, 0.5f, 0.0f, 0.25f, 0.75f, 0.0f});
  ObstacleForm::RandomColorOption_Click();
  EXPECT_EQ(LiveSettings.ShapesBlack, 0);
  EXPECT_EQ(ObstacleTable[1].Color, 128);  // 0.5 x 255 + 0.5 = 128
  EXPECT_EQ(ObstacleTable[2].Color, 64);   // 0.25 x 255 + 0.75 = 64.5, to even

  ObstacleForm::TransparentOption_Click();
  EXPECT_EQ(LiveSettings.ShapesTransparent, -1);
  ObstacleForm::OpaqueOption_Click();
  EXPECT_EQ(LiveSettings.ShapesTransparent, 0);
  ObstacleForm::ShapesAbsorbShotsCheck_Click(true);
  EXPECT_EQ(LiveSettings.ShapesAbsorbShots, -1);
  ObstacleForm::ShapesAbsorbShotsCheck_Click(false);
  EXPECT_EQ(LiveSettings.ShapesAbsorbShots, 0);
}

// The two physicality boxes, driven as a user would: each step names the box
// clicked and its new state; the shown states carry over from step to step.
TEST_F(ObstacleFormTest, PhysicalityBoxesExcludeEachOther) {
  struct Step {
    bool seeBox;  // "Bots can see shapes" (else "... see through shapes")
    bool checked;
    std::int16_t visible, seeThrough;  // the settings afterwards
    bool otherShown, otherEnabled;
  };
  struct Case {
    bool visibleShown, seeThroughShown;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      // Checking one clears and disables the other; unchecking re-enables it and
      // copies its (cleared) shown state.
      {false, true, {{true, true, -1, 0, false, false}, {true, false, 0, 0, false, true}}},
      {true, false, {{false, true, 0, -1, false, false}, {false, false, 0, 0, false, true}}},
      // Unchecking one while the other shows checked copies that shown state.
      {true, true, {{true, false, 0, -1, true, true}}},
      {true, true, {{false, false, -1, 0, true, true}}},
  };
  for (const Case& c : cases) {
    bool visible = c.visibleShown, seeThrough = c.seeThroughShown;
    int n = 0;
    for (const Step& s : c.steps) {
      ++n;
      ObstacleForm::OtherBox other;
      if (s.seeBox) {
        visible = s.checked;
        other = ObstacleForm::ShapesVisableCheck_Click(s.checked, seeThrough);
        seeThrough = other.checked;
      } else {
        seeThrough = s.checked;
        other = ObstacleForm::ShapesSeeThroughCheck_Click(s.checked, visible);
        visible = other.checked;
      }
      EXPECT_EQ(LiveSettings.ShapesVisible, s.visible) << "step " << n;
      EXPECT_EQ(LiveSettings.ShapesSeeThrough, s.seeThrough) << "step " << n;
      EXPECT_EQ(other.checked, s.otherShown) << "step " << n;
      EXPECT_EQ(other.enabled, s.otherEnabled) << "step " << n;
    }
  }
}

TEST_F(ObstacleFormTest, AddShapeIsCentredOnARandomPointAndMayStickOut) {
  // x := RandomInt(0, 16000) - 0.1 x 16000, then y likewise.
  ScriptDraws({0.0f, 0.99999f});
  ASSERT_EQ(ObstacleForm::MakeShape_Click(), 1);
  const ObstacleRecord& o = ObstacleTable[1];
  EXPECT_FLOAT_EQ(o.Pos.X, -1600);
  EXPECT_FLOAT_EQ(o.Pos.Y, 12000 - 1200);
  EXPECT_FLOAT_EQ(o.Width, 3200);
  EXPECT_FLOAT_EQ(o.Height, 2400);

  for (int k = ObstacleCount; k < MaxObstacles; ++k) Obstacles::AddObstacle(0, 0, 1, 1);
  Common::SetUniformSource({});
  EXPECT_EQ(ObstacleForm::MakeShape_Click(), -1);
  EXPECT_EQ(ObstacleCount, MaxObstacles);
}

}  // namespace
