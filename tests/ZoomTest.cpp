// The toolbar's zoom steps on the arena view: their exact sizes and edges, the
// field they keep to unless the zoom lock is set, and their bounds.

#include "app/Forms.h"
#include "app/MDIForm1.h"
#include "settings/SettingsRecord.h"
#include "world/Robots.h"

#include <gtest/gtest.h>

namespace {

class ZoomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LiveSettings.FieldWidth = 16000;
    LiveSettings.FieldHeight = 12000;
    Form1::visiblew = 16000;
    Form1::visibleh = 12000;
    Form1::ScaleLeft = 0;
    Form1::ScaleTop = 0;
    Form1::ScaleWidth = 16000;
    Form1::ScaleHeight = 12000;
    MDIForm1::ZoomLock = false;
    FocusedRobot = 0;
  }
  void TearDown() override {
    LiveSettings = live_;
    Form1::visiblew = visiblew_;
    Form1::visibleh = visibleh_;
    Form1::ScaleLeft = left_;
    Form1::ScaleTop = top_;
    Form1::ScaleWidth = width_;
    Form1::ScaleHeight = height_;
    MDIForm1::ZoomLock = false;
    FocusedRobot = focused_;
    RobotTable[1] = robot_;
  }

  // A robot in slot 1 at (x, y), focused.
  void FocusRobotAt(float x, float y) {
    RobotTable[1].Exist = -1;
    RobotTable[1].Pos.X = x;
    RobotTable[1].Pos.Y = y;
    FocusedRobot = 1;
  }

  void ExpectView(float w, std::int32_t h, float left, float top, const char* step) {
    EXPECT_EQ(Form1::visiblew, w) << step;
    EXPECT_EQ(Form1::visibleh, h) << step;
    EXPECT_EQ(Form1::ScaleWidth, w) << step;
    EXPECT_EQ(Form1::ScaleHeight, static_cast<float>(h)) << step;
    EXPECT_EQ(Form1::ScaleLeft, left) << step;
    EXPECT_EQ(Form1::ScaleTop, top) << step;
  }

  SettingsRecord live_ = LiveSettings;
  float visiblew_ = Form1::visiblew;
  std::int32_t visibleh_ = Form1::visibleh;
  float left_ = Form1::ScaleLeft, top_ = Form1::ScaleTop;
  float width_ = Form1::ScaleWidth, height_ = Form1::ScaleHeight;
  std::int16_t focused_ = FocusedRobot;
  RobotRecord robot_ = RobotTable[1];
};

// Five steps in around a robot near the corner leave the field; the steps out
// then keep the view inside it until it is the whole field again.
TEST_F(ZoomTest, InAroundARobotThenOutBackToTheField) {
  FocusRobotAt(100, 100);
  struct Step { float w; std::int32_t h; float left, top; } in[] = {
      {15686.2744140625f, 11765, -7743.13720703125f, -5782.5f},
      {15378.7001953125f, 11534, -7589.35009765625f, -5667.0f},
      {15077.1572265625f, 11308, -7438.57861328125f, -5554.0f},
      {14781.5263671875f, 11086, -7290.76318359375f, -5443.0f},
      {14491.6923828125f, 10869, -7145.84619140625f, -5334.5f},
  };
  for (const Step& s : in) {
    MDIForm1::ZoomIn();
    ExpectView(s.w, s.h, s.left, s.top, "in");
  }
  EXPECT_EQ(MDIForm1::xc, 100);
  EXPECT_EQ(MDIForm1::yc, 100);

  FocusedRobot = 0;  // the way out ignores the focus anyway
  Step out[] = {
      {14781.55859375f, 11086, 0, 0},
      {15077.22265625f, 11308, 0, 0},
      {15378.80078125f, 11534, 0, 0},
      {15686.4111328125f, 11765, 0, 0},
      {16000, 12000, 0, 0},  // 16000.09 wide: both sizes become the field's
      {16000, 12000, 0, 0},
  };
  for (const Step& s : out) {
    MDIForm1::ZoomOut();
    ExpectView(s.w, s.h, s.left, s.top, "out");
  }
  // A step in and one out do not give the same size back.
  MDIForm1::ZoomIn();
  MDIForm1::ZoomOut();
  EXPECT_EQ(Form1::visiblew, 16000);
}

// A view that reaches past the right edge jumps to the field's bottom-right
// corner, its top edge included.
TEST_F(ZoomTest, OutPastTheRightEdgeJumpsToTheBottomRightCorner) {
  FocusRobotAt(15000, 6000);
  for (int k = 0; k < 5; ++k) MDIForm1::ZoomIn();
  MDIForm1::ZoomOut();
  ExpectView(14781.55859375f, 11086, 16000 - 14781.55859375f, 914, "corner");
}

TEST_F(ZoomTest, WithTheLockTheViewGrowsBeyondTheFieldAroundItsCentre) {
  MDIForm1::ZoomLock = true;
  for (int k = 0; k < 3; ++k) MDIForm1::ZoomOut();
  EXPECT_GT(Form1::visiblew, 16000);
  EXPECT_GT(Form1::visibleh, 12000);
  EXPECT_LT(Form1::ScaleLeft, 0);
  EXPECT_LT(Form1::ScaleTop, 0);
  EXPECT_NEAR(Form1::ScaleLeft + Form1::visiblew / 2, 8000, 1);
  EXPECT_NEAR(Form1::ScaleTop + Form1::visibleh / 2.0, 6000, 1);
}

TEST_F(ZoomTest, StepsStopAtTheirBounds) {
  Form1::visiblew = 480;
  Form1::visibleh = 360;
  MDIForm1::ZoomIn();
  EXPECT_EQ(Form1::visiblew, 480);
  EXPECT_EQ(Form1::ScaleWidth, 16000);  // nothing was touched
  Form1::visiblew = 481;
  MDIForm1::ZoomIn();
  EXPECT_LT(Form1::visiblew, 480);

  MDIForm1::ZoomLock = true;
  Form1::visiblew = 10000000;
  Form1::visibleh = 100;
  MDIForm1::ZoomOut();
  EXPECT_EQ(Form1::visibleh, 100);
  Form1::visiblew = 100;
  Form1::visibleh = 10000000;
  MDIForm1::ZoomOut();
  EXPECT_EQ(Form1::visiblew, 100);
}

// The lock's click rescales the width alone, from the screen's aspect when it is
// cleared; the view follows at the next step.
TEST_F(ZoomTest, TheLockClickRescalesOnlyTheVisibleWidth) {
  MDIForm1::ZoomLock = true;
  MDIForm1::ZoomLock_Click(1920, 1080);
  EXPECT_EQ(Form1::visiblew, 9000);
  MDIForm1::ZoomLock = false;
  MDIForm1::ZoomLock_Click(1920, 1080);
  EXPECT_FLOAT_EQ(Form1::visiblew, 1920.0f / 1080 * 4 / 3 * 12000);
  EXPECT_EQ(Form1::visibleh, 12000);
  EXPECT_EQ(Form1::ScaleWidth, 16000);
  EXPECT_EQ(Form1::ScaleLeft, 0);
}

}  // namespace
