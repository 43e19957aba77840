// The wall tool: where the blocks of a wall go along a path, the path itself, the
// wall block, and the pause that the tool takes and gives back.

#include "app/MuriForm.h"

#include "PhysicsTestSupport.h"
#include "app/Forms.h"
#include "dna/DnaElement.h"
#include "world/Robots.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using MuriForm::Point;

class MuriFormTest : public physicstest::WorldTest {
 protected:
  void TearDown() override {
    MuriForm::stat = 0;
    Form1::Active = false;
    WorldTest::TearDown();
  }
};

TEST_F(MuriFormTest, BlocksAlongThePath) {
  struct Case {
    const char* what;
    std::vector<Point> path;
    std::vector<Point> blocks;
  };
  std::vector<Point> ten;
  for (int j = 1; j <= 10; ++j) ten.push_back({100 + 96 * j, 200});
  const Case cases[] = {
      {"one point", {{5, 5}}, {}},
      {"960 apart: ten blocks, the last on the second point", {{100, 200}, {1060, 200}}, ten},
      {"a second segment of 30 adds nothing", {{100, 200}, {1060, 200}, {1060, 230}}, ten},
      {"48 rounds to 0 blocks (half to even)", {{0, 0}, {48, 0}}, {}},
      {"49 gives one block on the end", {{0, 0}, {0, 49}}, {{0, 49}}},
      {"144 (1.5) gives two", {{0, 0}, {144, 0}}, {{72, 0}, {144, 0}}},
      // 300 x 400: length 500, n = 5; steps 60 and 80.
      {"diagonal", {{10, 10}, {310, 410}}, {{70, 90}, {130, 170}, {190, 250}, {250, 330}, {310, 410}}},
      // 100 x 35: length 105.9, n = 1.
      {"a short diagonal", {{0, 0}, {-100, 35}}, {{-100, 35}}},
      // 193 x 1 in two steps of 96.5 and 0.5: the halves go to the even neighbour.
      {"halves to even", {{0, 0}, {193, 1}}, {{96, 0}, {193, 1}}},
      // 250 in three steps of 83.333336.
      {"thirds", {{0, 0}, {250, 0}}, {{83, 0}, {167, 0}, {250, 0}}},
  };
  for (const Case& c : cases) EXPECT_EQ(MuriForm::BuildWall(c.path), c.blocks) << c.what;
}

TEST_F(MuriFormTest, TracingFloorsThePointsAndStartsANewPathEachTime) {
  MuriForm::Form_Load();
  ASSERT_TRUE(MuriForm::Command1_Click());
  EXPECT_EQ(MuriForm::stat, 1);
  EXPECT_TRUE(MuriForm::Path().empty());
  EXPECT_FALSE(MuriForm::storepoints(10.9f, -0.5f));
  EXPECT_TRUE(MuriForm::storepoints(970.2f, -0.5f));
  EXPECT_EQ(MuriForm::Path(), (std::vector<Point>{{10, -1}, {970, -1}}));
  EXPECT_FALSE(MuriForm::Command1_Click());
  EXPECT_EQ(MuriForm::stat, 0);

  // "Make wall" works in either state, and twice builds twice.
  std::vector<Point> made;
  auto place = [&](std::int32_t x, std::int32_t y) { made.push_back({x, y}); };
  MuriForm::Command2_Click(place);
  MuriForm::Command2_Click(place);
  ASSERT_EQ(made.size(), 20u);
  EXPECT_EQ(made[9], (Point{970, -1}));
  EXPECT_EQ(made[19], (Point{970, -1}));

  ASSERT_TRUE(MuriForm::Command1_Click());
  EXPECT_TRUE(MuriForm::Path().empty());
  for (int k = 0; k < MuriForm::MaxPathPoints + 5; ++k) MuriForm::storepoints(k, 0);
  EXPECT_EQ(MuriForm::Path().size(), static_cast<std::size_t>(MuriForm::MaxPathPoints));
  MuriForm::Form_Unload();
  EXPECT_EQ(MuriForm::stat, 0);
}

TEST_F(MuriFormTest, TheToolPausesAndGivesBackTheStateItFound) {
  Form1::Active = true;
  MuriForm::Form_Load();
  EXPECT_FALSE(Form1::Active);
  MuriForm::Form_Unload();
  EXPECT_TRUE(Form1::Active);

  // Paused before the tool was opened: it stays paused.
  Form1::Active = false;
  MuriForm::Form_Load();
  MuriForm::Form_Unload();
  EXPECT_FALSE(Form1::Active);
}
}  // namespace
