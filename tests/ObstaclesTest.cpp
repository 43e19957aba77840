// Obstacles: the table and the slot numbers that follow it, motion at the edges,
// the trash compactor, pushing robots out, shots, the builders, and the grid that
// must decide exactly as the plain loops do.

#include "world/Obstacles.h"

#include "PhysicsTestSupport.h"
#include "settings/SettingsRecord.h"
#include "world/Buckets_Module.h"
#include "world/Common.h"
#include "world/Robots.h"
#include "world/Shots_Module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Saves the global obstacle and shot tables, which outlive a test, and puts them back afterwards,
// so that tests may fill them freely. Each test starts with an empty obstacle table, known maze
// and shape sizes, black shapes, and eleven blank shot records for a capacity of 10, since the
// tests count slots from 1.
class ObstaclesTest : public physicstest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    savedObstacles_ = ObstacleTable;
    savedCount_ = ObstacleCount;
    savedShots_ = ShotTable;
    savedShotCapacity_ = ShotCapacity;
    Obstacles::ClearObstacleTable();
    MazeGap = 500;
    MazeWallWidth = 50;
    NewShapeWidth = 0.2f;
    NewShapeHeight = 0.2f;
    LiveSettings.ShapesBlack = -1;  // no colour draws unless a test asks for them
    ShotTable.assign(11, ShotRecord{});
    ShotCapacity = 10;
  }
  void TearDown() override {
    ObstacleTable = savedObstacles_;
    ObstacleCount = savedCount_;
    // The table was assigned directly, so the module has to be told; its lookups go through a grid
    // that would otherwise still describe the test's obstacles.
    Obstacles::TableReplaced();
    ShotTable = savedShots_;
    ShotCapacity = savedShotCapacity_;
    WorldTest::TearDown();
  }

  // A robot of radius 50 at (x, y) with velocity (4, 2) and no resistance yet.
  static RobotRecord& Robot(float x, float y) {
    RobotRecord& r = physicstest::PlaceRobot(1, x, y);
    r.Radius = 50;
    r.Vel = Common::VecMake(4, 2);
    r.ResistForce = Common::VecMake(0, 0);
    return r;
  }

  std::array<ObstacleRecord, ObstacleTableSize> savedObstacles_{};
  std::int16_t savedCount_ = 0;
  std::vector<ShotRecord> savedShots_;
  std::int32_t savedShotCapacity_ = 0;
};

// ---------------------------------------------------------------------------
// The table.

TEST_F(ObstaclesTest, TheThousandthObstacleFitsAndTheNextIsRefused) {
  // AddObstacle returns the slot it filled, counted from 1, so call k must answer k.
  for (int k = 1; k <= MaxObstacles; ++k) ASSERT_EQ(Obstacles::AddObstacle(k, 0, 10, 10), k);
  const auto before = ObstacleTable;
  EXPECT_EQ(Obstacles::AddObstacle(0, 0, 10, 10), -1);
  EXPECT_EQ(ObstacleCount, MaxObstacles);
  EXPECT_TRUE(ObstacleTable == before);
}

TEST_F(ObstaclesTest, ARandomColourMixesThreeDrawsAndBlackTakesNone) {
  LiveSettings.ShapesBlack = 0;
  ScriptDraws({0.5f, 0.25f, 0.75f});
  const std::int16_t k = Obstacles::AddObstacle(100, 200, 300, 400);
  // 0.75 * 65536 + 0.5 * 255 + 0.25 = 49279.75
  EXPECT_EQ(ObstacleTable[k].Color, 49280);
  EXPECT_EQ(ObstacleTable[k].Pos, Common::VecMake(100, 200));
  EXPECT_EQ(ObstacleTable[k].Vel, Common::VecMake(0, 0));

  LiveSettings.ShapesBlack = -1;
  ScriptDraws({});
  EXPECT_EQ(ObstacleTable[Obstacles::AddObstacle(0, 0, 1, 1)].Color, 0);
  // Recolouring at random ignores the black switch (the dialog clears it after).
  ScriptDraws({0, 0, 0, 1.0f / 255, 0, 0});
  // Obstacle 1 takes the first three draws and obstacle 2 the next three, whose first gives 1/255
  // x 255 = 1.
  Obstacles::RecolorObstacles(-1);
  EXPECT_EQ(ObstacleTable[1].Color, 0);
  EXPECT_EQ(ObstacleTable[2].Color, 1);
}

// Slots stay packed, so removing slot 3 moves 4 and 5 down. A stored number above 3 drops by one
// (CompactorRight 5 to 4, SelectedShape 4 to 3), a lower one stays (CompactorLeft 2), and a robot
// that was looking at slot 3 itself loses its target.
TEST_F(ObstaclesTest, RemovingASlotMovesTheLaterOnesAndEverySlotNumberFollows) {
  for (int k = 1; k <= 5; ++k) Obstacles::AddObstacle(100.0f * k, 0, 10, 10);
  const ObstacleRecord fourth = ObstacleTable[4], fifth = ObstacleTable[5];
  CompactorLeft = 2;
  CompactorRight = 5;
  SelectedShape = 4;
  RobotRecord& seer = physicstest::PlaceRobot(1, 0, 0);
  // SeenKind 1 marks an obstacle and 0 a robot: the same index 5 must move for robot 1 and stay
  // for robot 3.
  seer.SeenKind = 1;
  seer.SeenIndex = 5;
  RobotRecord& other = physicstest::PlaceRobot(2, 0, 0);
  other.SeenKind = 1;
  other.SeenIndex = 3;
  RobotRecord& robotSeer = physicstest::PlaceRobot(3, 0, 0);
  robotSeer.SeenKind = 0;
  robotSeer.SeenIndex = 5;  // a robot slot, not an obstacle

  Obstacles::RemoveObstacle(3);
  EXPECT_EQ(ObstacleCount, 4);
  EXPECT_EQ(ObstacleTable[3], fourth);
  EXPECT_EQ(ObstacleTable[4], fifth);
  EXPECT_EQ(ObstacleTable[5].Exist, 0);
  EXPECT_EQ(CompactorLeft, 2);
  EXPECT_EQ(CompactorRight, 4);
  EXPECT_EQ(SelectedShape, 3);
  EXPECT_EQ(RobotTable[1].SeenIndex, 4);
  EXPECT_EQ(RobotTable[2].SeenIndex, 0);
  EXPECT_EQ(RobotTable[2].SeenKind, 0);
  EXPECT_EQ(RobotTable[3].SeenIndex, 5);

  // Removing a wall ends the compactor; the other wall keeps its speed.
  ObstacleTable[4].Vel.X = -2;
  // Slot 2 is the left wall. The right wall slides from slot 4 to 3 and the selection from 3 to 2,
  // which the next removal then hits and clears.
  Obstacles::RemoveObstacle(2);
  EXPECT_EQ(CompactorLeft, 0);
  EXPECT_EQ(CompactorRight, 0);
  EXPECT_EQ(ObstacleTable[3].Vel.X, -2);
  EXPECT_EQ(SelectedShape, 2);

  Obstacles::RemoveObstacle(2);
  EXPECT_EQ(SelectedShape, 0);
  // Two obstacles are left, so 3 is the first slot beyond the count; like 0 and -1 it must be
  // ignored.
  for (std::int16_t outside : {std::int16_t(0), std::int16_t(3), std::int16_t(-1)}) Obstacles::RemoveObstacle(outside);
  EXPECT_EQ(ObstacleCount, 2);

  Obstacles::RemoveAllObstacles();
  EXPECT_EQ(ObstacleCount, 0);
  EXPECT_EQ(ObstacleTable[1].Exist, 0);
}

TEST_F(ObstaclesTest, TenRandomRemovalsStopDrawingOnceTheTableIsEmpty) {
  for (int k = 1; k <= 3; ++k) Obstacles::AddObstacle(100.0f * k, 0, 10, 10);
  // RandomInt(1, n) for n = 3, 2, 1; then no draw is left to take.
  ScriptDraws({0.99f, 0.0f, 0.0f});
  // Only three of the ten turns find something to remove.
  Obstacles::RemoveTenObstacles();
  EXPECT_EQ(ObstacleCount, 0);
}

// ---------------------------------------------------------------------------
// Motion.

TEST_F(ObstaclesTest, TheEdgeRulesStopAnObstacleAndSendItBackSlowly) {
  // The obstacle is 100 wide and 200 high. It may hang out by its full size on the left and top,
  // while on the right and bottom its own corner stops at the field's edge. Past a limit the
  // position is clamped and the speed on that axis becomes 3, pointing back: 15998 + 5 = 16003 is
  // cut to 16000 and the x speed turns to -3, while y moves on to 501 with its speed of 1.
  LiveSettings.ShapeMaxVelocity = 300;
  struct Case {
    const char* what;
    Vector pos, vel, wantPos, wantVel;
  };
  const Case cases[] = {
      {"off the right edge", {15998, 500, 0}, {5, 1, 0}, {16000, 501, 0}, {-3, 1, 0}},
      {"off the bottom edge", {500, 11999, 0}, {0, 2, 0}, {500, 12000, 0}, {0, -3, 0}},
      {"beyond its width on the left", {-95, 500, 0}, {-10, 0, 0}, {-100, 500, 0}, {3, 0, 0}},
      {"beyond its height at the top", {500, -195, 0}, {0, -10, 0}, {500, -200, 0}, {0, 3, 0}},
      {"partly off the left stays", {-50, 500, 0}, {-10, 0, 0}, {-60, 500, 0}, {-10, 0, 0}},
  };
  for (const Case& c : cases) {
    Obstacles::ClearObstacleTable();
    const std::int16_t k = Obstacles::AddObstacle(c.pos.X, c.pos.Y, 100, 200);
    ObstacleTable[k].Vel = c.vel;
    Obstacles::StepObstacles();
    EXPECT_EQ(ObstacleTable[k].Pos, c.wantPos) << c.what;
    EXPECT_EQ(ObstacleTable[k].Vel, c.wantVel) << c.what;
  }
}

// Checks the length of the velocity vector, not each axis: both axes at the limit would together
// be 1.41 times too fast. The factor 1.0001 leaves room for float rounding.
TEST_F(ObstaclesTest, DriftNeverExceedsTheRobotsSpeedLimit) {
  LiveSettings.ShapesBlack = 0;
  LiveSettings.ShapesDriftH = -1;
  LiveSettings.ShapesDriftV = -1;
  LiveSettings.ShapeMaxVelocity = 1000;
  for (int k = 0; k < 20; ++k) Obstacles::AddObstacle(800.0f * k, 6000, 100, 100);
  float fastest = 0;
  for (int cycle = 0; cycle < 300; ++cycle) {
    Obstacles::StepObstacles();
    for (int k = 1; k <= ObstacleCount; ++k) {
      const Vector& v = ObstacleTable[k].Vel;
      const float speed = std::sqrt(v.X * v.X + v.Y * v.Y);
      fastest = std::max(fastest, speed);
      ASSERT_LE(speed, LiveSettings.MaxVelocity * 1.0001f) << "cycle " << cycle;
    }
  }
  EXPECT_GT(fastest, LiveSettings.MaxVelocity * 0.9f);  // the cap was reached
}

TEST_F(ObstaclesTest, TheCompactorClosesReversesAndOpensAgain) {
  LiveSettings.ShapeMaxVelocity = 100;
  Obstacles::MakeTrashCompactor();
  ASSERT_EQ(ObstacleCount, 2);
  // These are references into the table, so they show the new values after each step. They stay on
  // the two walls only because nothing here removes an obstacle and shifts the slots.
  const ObstacleRecord& left = ObstacleTable[CompactorLeft];
  const ObstacleRecord& right = ObstacleTable[CompactorRight];
  EXPECT_EQ(left.Pos, Common::VecMake(-999, -1200));
  EXPECT_EQ(right.Pos, Common::VecMake(15999, -1200));
  // From -1200, a height of 14400 reaches 13200, so the walls stand out a tenth of the field's
  // height at both ends and leave no way round.
  EXPECT_EQ(left.Height, 14400);
  EXPECT_EQ(left.Vel.X, 10);
  EXPECT_EQ(right.Vel.X, -10);

  // Closing: the walls cross by more than 400 twips, then turn round together;
  // opening until the left wall has left the field, when both close in again.
  bool reversed = false, restarted = false;
  // The walls approach by 20 twips a cycle. From 16998 apart to 400 past each other takes about
  // 870 cycles, and the way back about as many, so 3000 is ample and merely ends the loop if they
  // never turn.
  for (int cycle = 0; cycle < 3000 && !restarted; ++cycle) {
    // Taken before the step, so that the turn is noticed in the cycle in which it happens, while
    // the walls are still near their deepest crossing.
    const float before = left.Vel.X;
    Obstacles::StepObstacles();
    if (!reversed && before > 0 && left.Vel.X < 0) {
      reversed = true;
      // 380 is the 400 of the turning point less one cycle of movement, 10 twips for each wall.
      EXPECT_GT(left.Pos.X, right.Pos.X + 380);
      EXPECT_EQ(right.Vel.X, 10);
    }
    if (reversed && left.Vel.X == 10) restarted = true;
  }
  EXPECT_TRUE(reversed);
  ASSERT_TRUE(restarted);
  EXPECT_EQ(right.Vel.X, -10);
  // Allows for one step of 10 back inwards after the left wall reached -1000.
  EXPECT_LE(left.Pos.X, -1000 + 10);

  // Drift leaves the walls alone.
  LiveSettings.ShapesDriftH = -1;
  LiveSettings.ShapesDriftV = -1;
  const float vy = left.Vel.Y;
  Obstacles::StepObstacles();
  EXPECT_EQ(left.Vel.Y, vy);
}

// Slot 1000 takes one wall and the other is refused. The wall that fitted stays as a plain
// obstacle without speed, and neither compactor number may point to it, since code that follows
// them expects a pair.
TEST_F(ObstaclesTest, ACompactorWithoutRoomForBothWallsIsNoCompactor) {
  for (int k = 1; k <= 999; ++k) Obstacles::AddObstacle(0, 0, 1, 1);
  Obstacles::MakeTrashCompactor();
  EXPECT_EQ(ObstacleCount, 1000);
  EXPECT_EQ(CompactorLeft, 0);
  EXPECT_EQ(CompactorRight, 0);
  EXPECT_EQ(ObstacleTable[1000].Vel.X, 0);
}

// ---------------------------------------------------------------------------
// Pushing robots out.

TEST_F(ObstaclesTest, ARobotIsPushedOutOnTheRightSideWithTheRightResistance) {
  struct Case {
    const char* what;
    Vector robot;
    Vector obstacle;  // x, y of a 2000 x 2000 obstacle
    Vector wantPos;
    Vector wantResist;
  };
  // A pushed robot's square ends up just touching the chosen side: 1000 - 50 = 950 on the left,
  // 3000 + 50 = 3050 on the right. Deep inside at x = 1100 its right edge is 1150 - 1000 = 150
  // past the left side, hence a resistance of 75. In the tie all four depths are 1050, hence 525.
  // In the last row the robot straddles the right side but is sent left across the whole obstacle,
  // so it resists by depth: (16010 - 14000) / 2 = 1005.
  const Case cases[] = {
      // Straddling an edge: out across it, resisting with half the velocity.
      {"straddling the left side", {960, 2000, 0}, {1000, 1000, 0}, {950, 2000, 0}, {2, 0, 0}},
      {"straddling the right side", {3040, 2000, 0}, {1000, 1000, 0}, {3050, 2000, 0}, {2, 0, 0}},
      {"straddling the top", {2000, 960, 0}, {1000, 1000, 0}, {2000, 950, 0}, {0, 1, 0}},
      {"straddling the bottom", {2000, 3040, 0}, {1000, 1000, 0}, {2000, 3050, 0}, {0, 1, 0}},
      // Deep inside: resisting with half the penetration, with opposite signs.
      {"deep inside near the left", {1100, 2000, 0}, {1000, 1000, 0}, {950, 2000, 0}, {75, 0, 0}},
      {"deep inside near the right", {2900, 2000, 0}, {1000, 1000, 0}, {3050, 2000, 0}, {-75, 0, 0}},
      {"deep inside near the top", {2000, 1100, 0}, {1000, 1000, 0}, {2000, 950, 0}, {0, 75, 0}},
      {"deep inside near the bottom", {2000, 2900, 0}, {1000, 1000, 0}, {2000, 3050, 0}, {0, -75, 0}},
      // Equal penetrations go vertical, and upwards when Top is not the larger.
      {"a tie goes up", {2000, 2000, 0}, {1000, 1000, 0}, {2000, 950, 0}, {0, 525, 0}},
      // Never towards an edge that the obstacle reaches.
      {"an obstacle at the left edge sends right", {60, 2000, 0}, {0, 1000, 0}, {2050, 2000, 0}, {-995, 0, 0}},
      {"an obstacle at the top edge sends down", {2000, 60, 0}, {1000, 0, 0}, {2000, 2050, 0}, {0, -995, 0}},
      {"an obstacle at the right edge sends left", {15960, 2000, 0}, {14000, 1000, 0}, {13950, 2000, 0}, {1005, 0, 0}},
  };
  for (const Case& c : cases) {
    Obstacles::ClearObstacleTable();
    Obstacles::AddObstacle(c.obstacle.X, c.obstacle.Y, 2000, 2000);
    RobotRecord& r = Robot(c.robot.X, c.robot.Y);
    Obstacles::PushRobotOutOfObstacles(1);
    EXPECT_EQ(r.Pos, c.wantPos) << c.what;
    EXPECT_EQ(r.ResistForce, c.wantResist) << c.what;
    // The push works through position and resistance alone and leaves the velocity as it was.
    EXPECT_EQ(r.Vel, Common::VecMake(4, 2)) << c.what;
  }
}

// Obstacles act in slot order on a robot of radius 50 at (6500, 6500). The bar in slot 1 is
// entered 6550 - 6400 = 150 deep from the top, which gives y = 6350 and a resistance of 75. Slot 2
// is entered 6550 - 5000 = 1550 deep from the left, which gives x = 4950 and a resistance of 775.
// Slot 3 still overlaps, so the robot jumps, without further resistance.
TEST_F(ObstaclesTest, TwoPushesOnAlternateAxesThenAJumpAtTheThirdOverlap) {
  struct Case {
    std::int32_t cycles;
    Vector want;
  };
  // The jump starts from (4950, 6350) and varies with the cycle count: (0, -200) at cycle 20,
  // (-200, 200) at 45 and (-200, -200) at 0.
  for (const Case& c : {Case{20, {4950, 6150, 0}}, Case{45, {4750, 6550, 0}}, Case{0, {4750, 6150, 0}}}) {
    Obstacles::ClearObstacleTable();
    Obstacles::AddObstacle(5000, 6400, 3000, 200);   // pushes up (vertical: the bar is thin)
    // Up would again be the shortest way out, 6400 - 5000 = 1400 against 1550 to either side, so
    // this slot shows that the second push changes axis whatever the depths are.
    Obstacles::AddObstacle(5000, 5000, 3000, 3000);  // then sideways, to the left
    Obstacles::AddObstacle(4000, 6000, 2000, 1000);  // still overlapping: the jump
    Obstacles::AddObstacle(4000, 6000, 2000, 1000);  // never reached
    LiveSettings.TotalCycles = c.cycles;
    RobotRecord& r = Robot(6500, 6500);
    Obstacles::PushRobotOutOfObstacles(1);
    EXPECT_EQ(r.Pos, c.want) << "cycle " << c.cycles;
    EXPECT_EQ(r.ResistForce, Common::VecMake(775, 75)) << "cycle " << c.cycles;
  }
}

// A point on the border is inside, but a robot whose square merely touches it does not overlap. A
// push leaves the robot exactly touching, so if touching counted, it would be pushed again without
// end.
TEST_F(ObstaclesTest, BordersCountForPointsAndShotsButNotForRobots) {
  Obstacles::AddObstacle(1000, 1000, 500, 500);
  Obstacles::AddObstacle(1200, 1200, 500, 500);
  EXPECT_EQ(Obstacles::ObstacleAt(1000, 1000), 1);
  EXPECT_EQ(Obstacles::ObstacleAt(1300, 1300), 2);  // the upper one wins
  EXPECT_EQ(Obstacles::ObstacleAt(1700, 1700), 2);
  EXPECT_EQ(Obstacles::ObstacleAt(999, 1000), 0);

  RobotRecord& r = Robot(950, 1200);  // right edge of its square exactly on x = 1000
  EXPECT_FALSE(Obstacles::RobotOverlapsObstacle(1, 1));
  Obstacles::PushRobotOutOfObstacles(1);
  EXPECT_EQ(r.Pos, Common::VecMake(950, 1200));
  // The square now reaches 1000.5, half a twip inside.
  r.Pos.X = 950.5f;
  EXPECT_TRUE(Obstacles::RobotOverlapsObstacle(1, 1));
}

TEST_F(ObstaclesTest, ShotsBounceOnTheAxisTheyEnteredByOrAreAbsorbed) {
  Obstacles::AddObstacle(1000, 1000, 500, 500);
  struct Case {
    const char* what;
    Vector oldPos, pos, wantVel;
  };
  // An axis flips when the old position lay outside the obstacle on that axis and the new one lies
  // within. From the left, x goes from 990 to the border at 1000 and flips, while y was already
  // between 1000 and 1500 and keeps its speed. A shot that was inside before the step flips
  // nothing and can fly out.
  const Case cases[] = {
      {"from the left", {990, 1200, 0}, {1000, 1210, 0}, {-10, 10, 0}},
      {"from the top", {1200, 990, 0}, {1210, 1000, 0}, {10, -10, 0}},
      {"through the corner", {990, 990, 0}, {1000, 1000, 0}, {-10, -10, 0}},
      {"from inside", {1100, 1100, 0}, {1110, 1110, 0}, {10, 10, 0}},
      {"beside it", {980, 1200, 0}, {990, 1210, 0}, {10, 10, 0}},
  };
  for (const Case& c : cases) {
    ShotRecord& s = ShotTable[3];
    s = ShotRecord{};
    s.Exist = -1;
    s.OldPos = c.oldPos;
    s.Pos = c.pos;
    s.Vel = Common::VecMake(10, 10);
    Obstacles::BounceShotOffObstacles(3);
    EXPECT_EQ(ShotTable[3].Vel, c.wantVel) << c.what;
    EXPECT_EQ(ShotTable[3].Exist, -1) << c.what;
  }
  LiveSettings.ShapesAbsorbShots = -1;
  // The far corner, where both borders still count as inside.
  ShotTable[3].Pos = Common::VecMake(1500, 1500);
  Obstacles::BounceShotOffObstacles(3);
  EXPECT_EQ(ShotTable[3].Exist, 0);
}

// ---------------------------------------------------------------------------
// Builders on the default field: 16000 x 12000, corridors 500, walls 50.

TEST_F(ObstaclesTest, TheMazesHaveTheirWallCountsOnTheDefaultField) {
  Common::SeedRandom(7);
  Obstacles::MakeHorizontalMaze();
  ASSERT_EQ(ObstacleCount, 56);
  // Walls repeat every 500 + 50 = 550 twips, so the last of the 28 columns stands at 15400. Each
  // column fills two slots, the upper wall first, which makes 56.
  for (int col = 0; col < 28; ++col) {
    const ObstacleRecord& upper = ObstacleTable[2 * col + 1];
    const ObstacleRecord& lower = ObstacleTable[2 * col + 2];
    const float x = 550.0f * (col + 1);
    EXPECT_EQ(upper.Pos, Common::VecMake(x, -100));
    EXPECT_EQ(lower.Pos.X, x);
    EXPECT_EQ(upper.Width, 50);
    // The opening lies inside the field, G + 100 high; the lower wall reaches 100
    // twips below the field.
    const float g = upper.Height;
    // The upper wall starts at -100, so with a height of 3000 it ends at 2900 and the lower one
    // starts at 3500, an opening of 600. The bound 11500 keeps the lower wall's top within the
    // 12000 of the field.
    EXPECT_GE(g, 0);
    EXPECT_LE(g, 11500);
    EXPECT_EQ(lower.Pos.Y, g + 500);
    EXPECT_EQ(lower.Pos.Y + lower.Height, 12100);
  }

  Obstacles::ClearObstacleTable();
  Obstacles::MakeVerticalMaze();
  EXPECT_EQ(ObstacleCount, 42);
  EXPECT_EQ(ObstacleTable[1].Pos, Common::VecMake(-100, 550));
  EXPECT_EQ(ObstacleTable[1].Height, 50);
  EXPECT_EQ(ObstacleTable[2].Pos.X + ObstacleTable[2].Width, 16100);

  Obstacles::ClearObstacleTable();
  Obstacles::MakeSpiral();
  // Four walls to a ring make ten rings.
  ASSERT_EQ(ObstacleCount, 40);
  // Ring 1: top, bottom, right, left.
  const ObstacleRecord* ring = &ObstacleTable[1];
  // The top wall ends at x = 15500, where the right wall begins; that one ends at y = 11500, where
  // the bottom wall begins. The left wall starts only at y = 1000, one corridor below the top
  // wall, and this gap is the way in.
  EXPECT_EQ(ring[0].Pos, Common::VecMake(0, 500));
  EXPECT_EQ(ring[0].Width, 15500);
  EXPECT_EQ(ring[1].Pos, Common::VecMake(500, 11500));
  EXPECT_EQ(ring[1].Width, 15050);
  EXPECT_EQ(ring[2].Pos, Common::VecMake(15500, 500));
  EXPECT_EQ(ring[2].Height, 11000);
  EXPECT_EQ(ring[3].Pos, Common::VecMake(500, 1000));
  EXPECT_EQ(ring[3].Height, 10500);

  Obstacles::ClearObstacleTable();
  Obstacles::MakeCheckerMaze();
  // The blocks are centred on the field: seven of 1600 with six corridors of 500 between them span
  // 14200, which leaves 900 on either side. Five rows of seven make 35.
  ASSERT_EQ(ObstacleCount, 35);
  EXPECT_EQ(ObstacleTable[1].Pos, Common::VecMake(900, 1000));
  EXPECT_EQ(ObstacleTable[1].Width, 1600);
  const ObstacleRecord& last = ObstacleTable[35];
  EXPECT_EQ(last.Pos.X + last.Width, 16000 - 900);
  EXPECT_EQ(last.Pos.Y + last.Height, 12000 - 1000);
}

TEST_F(ObstaclesTest, MazesSkipWhatDoesNotFitAndAZeroGridMakesNothing) {
  // Gap and wall together are the distance from one wall to the next; at 0 a builder would never
  // get across the field, so it must give up at once.
  MazeGap = 0;
  MazeWallWidth = 0;
  Obstacles::MakeHorizontalMaze();
  Obstacles::MakeSpiral();
  EXPECT_EQ(ObstacleCount, 0);
  MazeGap = 500;
  MazeWallWidth = 50;
  // Leaves room for ten of the maze's 56 walls.
  for (int k = 1; k <= 990; ++k) Obstacles::AddObstacle(0, 0, 1, 1);
  Obstacles::MakeHorizontalMaze();
  EXPECT_EQ(ObstacleCount, 1000);
}

TEST_F(ObstaclesTest, PolarIceStacksNineFloesAndSwitchesDriftOn) {
  Obstacles::MakePolarIce();
  ASSERT_EQ(ObstacleCount, 9);
  // Each floe covers half the field's width and height and sits in its centre, so all nine lie on
  // one spot until drift parts them.
  for (int k = 1; k <= 9; ++k) {
    EXPECT_EQ(ObstacleTable[k].Pos, Common::VecMake(4000, 3000));
    EXPECT_EQ(ObstacleTable[k].Width, 8000);
    EXPECT_EQ(ObstacleTable[k].Height, 6000);
  }
  EXPECT_EQ(LiveSettings.ShapeMaxVelocity, 20);
  EXPECT_EQ(LiveSettings.ShapesDriftH, -1);
  EXPECT_EQ(LiveSettings.ShapesDriftV, -1);
}

TEST_F(ObstaclesTest, RandomShapesStayInTheFieldAndStopAtAFullTable) {
  Common::SeedRandom(3);
  NewShapeWidth = 0.9f;
  NewShapeHeight = 0.7f;
  std::int16_t n = 200;
  // The argument is passed by reference and counts down the shapes still to be added; a return of
  // 0 says that all were placed.
  EXPECT_EQ(Obstacles::AddRandomShapes(n), 0);
  EXPECT_EQ(n, 0);
  ASSERT_EQ(ObstacleCount, 200);
  for (int k = 1; k <= ObstacleCount; ++k) {
    const ObstacleRecord& o = ObstacleTable[k];
    EXPECT_GE(o.Pos.X, 0);
    EXPECT_GE(o.Pos.Y, 0);
    // Position plus width is a float sum that may round slightly past the edge.
    EXPECT_LE(o.Pos.X + o.Width, 16000.01f);
    EXPECT_LE(o.Pos.Y + o.Height, 12000.01f);
  }

  Obstacles::ClearObstacleTable();
  for (int k = 1; k <= 995; ++k) Obstacles::AddObstacle(0, 0, 1, 1);
  n = 10;
  EXPECT_EQ(Obstacles::AddRandomShapes(n), -1);
  EXPECT_EQ(ObstacleCount, 1000);
  EXPECT_EQ(n, 4);  // the sixth was refused and counted; the rest not tried
  // With the table still full, even a request for no shapes answers -1.
  n = 0;
  EXPECT_EQ(Obstacles::AddRandomShapes(n), -1);
}

// ---------------------------------------------------------------------------
// The grid against the plain loops.

TEST_F(ObstaclesTest, TheGridDecidesExactlyAsThePlainLoops) {
  LiveSettings.ShapesBlack = 0;
  Common::SeedRandom(11);
  std::int16_t n = 150;
  NewShapeWidth = 0.08f;
  NewShapeHeight = 0.08f;
  Obstacles::AddRandomShapes(n);
  Obstacles::MakeTrashCompactor();  // two walls taller than the field
  Obstacles::MakeHorizontalMaze();
  Obstacles::MakePolarIce();               // floes over a quarter of the field
  ObstacleTable[5].Width = std::nanf("");  // an obstacle the grid cannot place
  std::mt19937 gen(5);
  std::uniform_real_distribution<float> px(-500, 16500), py(-500, 12500);
  constexpr int Robots = 1500;
  // The radii run from 200 to 2150 in steps of 50, so that small and large squares are both looked
  // up.
  for (int k = 1; k <= Robots; ++k) physicstest::PlaceRobot(k, px(gen), py(gen), 200 + 50.0f * (k % 40));

  // Plays the whole scene in one mode, first the pushes, then sight between robots seven slots
  // apart, then 300 shots, and returns the outcomes. The robots are put back at the end so that
  // both runs start alike.
  auto run = [&](bool reference) {
    Buckets_Module::UseReferenceLoops = reference;
    const std::vector<RobotRecord> start = RobotTable;
    std::vector<Vector> out;
    for (int k = 1; k <= Robots; ++k) {
      Obstacles::PushRobotOutOfObstacles(static_cast<std::int16_t>(k));
      out.push_back(RobotTable[k].Pos);
      out.push_back(RobotTable[k].ResistForce);
    }
    std::vector<int> blocked;
    for (int k = 1; k + 7 <= Robots; k += 7)
      blocked.push_back(Buckets_Module::SightBlocked(static_cast<std::int16_t>(k), static_cast<std::int16_t>(k + 7)));
    std::vector<int> at;
    for (int k = 1; k <= 300; ++k) {
      ShotRecord& s = ShotTable[1];
      s = ShotRecord{};
      s.Exist = -1;
      s.Pos = Common::VecMake(px(gen), py(gen));
      // One step of the velocity back from the new position, as for a shot in flight.
      s.OldPos = Common::VecMake(s.Pos.X - 15, s.Pos.Y + 15);
      s.Vel = Common::VecMake(15, -15);
      Obstacles::BounceShotOffObstacles(1);
      // Packs both speeds into one number. Each is 15 or -15, so the four outcomes stay distinct:
      // 1485, 1515, -1515 and -1485.
      at.push_back(static_cast<int>(ShotTable[1].Vel.X) * 100 + static_cast<int>(ShotTable[1].Vel.Y));
    }
    RobotTable = start;
    return std::make_tuple(out, blocked, at);
  };
  const auto [gridPush, gridSight, gridShots] = run(false);
  // The shots are drawn from the same generator as the robots' places. Reseeding and discarding
  // the 1500 pairs used for the robots brings it back to where the first run began, so the second
  // run fires the same shots. A change to the draws in the setup has to be repeated here.
  gen.seed(5);
  for (int k = 1; k <= Robots; ++k) px(gen), py(gen);
  const auto [plainPush, plainSight, plainShots] = run(true);
  EXPECT_TRUE(gridPush == plainPush);
  EXPECT_EQ(gridSight, plainSight);
  EXPECT_EQ(gridShots, plainShots);
  int pushed = 0;
  // Even entries hold positions and odd ones resistances, and the table holds the starting places
  // again, so a difference means that the robot was moved.
  for (int k = 1; k <= Robots; ++k) pushed += !(gridPush[2 * (k - 1)] == RobotTable[k].Pos);
  EXPECT_GT(pushed, 50);  // the scene really pushes robots
}

TEST_F(ObstaclesTest, TheGridSeesChangesMadeWithinOneCycle) {
  for (int k = 0; k < 40; ++k) Obstacles::AddObstacle(400.0f * k, 100, 100, 100);
  RobotRecord& r = Robot(8000, 8000);
  // Nothing is near the robot yet. The lookup before the changes matters: a grid built for it and
  // kept too long would show in the pushes below.
  Obstacles::PushRobotOutOfObstacles(1);
  EXPECT_EQ(r.Pos, Common::VecMake(8000, 8000));
  // Moved by hand and announced, as the mouse does it.
  ObstacleTable[7].Pos = Common::VecMake(7000, 7000);
  ObstacleTable[7].Width = ObstacleTable[7].Height = 2000;
  // Writing to the table does not tell the grid anything; without this call slot 7 could still be
  // looked up at its old place.
  Obstacles::ObstaclesChanged();
  Obstacles::PushRobotOutOfObstacles(1);
  EXPECT_NE(r.Pos, Common::VecMake(8000, 8000));
  // Added through the table's own routine.
  r.Pos = Common::VecMake(12000, 8000);
  // No announcement follows here, so AddObstacle has to see to the grid itself.
  Obstacles::AddObstacle(11000, 7000, 2000, 2000);
  Obstacles::PushRobotOutOfObstacles(1);
  EXPECT_NE(r.Pos, Common::VecMake(12000, 8000));
}

}  // namespace
