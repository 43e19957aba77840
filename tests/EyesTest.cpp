// The nine eyes: what each eye reads of robots and obstacles at known places, the
// focus eye, lines of sight through obstacles, and the grid search of the eyes
// against the plain loop over every robot.

#include "SensesTestSupport.h"

#include "dna/DNAManipulations.h"
#include "world/Buckets_Module.h"
#include "world/Master.h"
#include "world/Shots_Module.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using sensestest::Eyes;
using sensestest::OnlyEye;
using sensestest::Pi;
using sensestest::Robot;
using sensestest::RobotAt;

class EyesTest : public sensestest::SensesWorld {};

constexpr double Degree = Pi / 180;

// ---------------------------------------------------------------------------
// Robots

TEST_F(EyesTest, ValueFollowsTheGapBetweenTheRimsWithinReach) {
  struct Case {
    const char* name;
    double distance;
    float ownRadius, targetRadius;
    std::int16_t eye5;
  };
  const Case cases[] = {
      {"1000 apart", 1000, 60, 60, 12},
      {"rims touching", 120, 60, 60, 100},
      {"rims overlapping by 60", 60, 60, 60, 200},
      {"rims overlapping by exactly 120", 80, 100, 100, 32000},
      {"rims overlapping by more than 120", 70, 100, 100, 0},
      {"at the far end of the reach", 1500, 60, 60, 8},
      {"just beyond the reach", 1501, 60, 60, 0},
      {"the observer's size does not widen the reach", 1501, 500, 60, 0},
      {"a larger target is seen farther", 1540, 60, 100, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    physicstest::ClearRobots();
    Robot(1, 5000, 5000, c.ownRadius);
    RobotAt(2, 1, 0, c.distance, c.targetRadius);
    const std::int16_t seen = Senses::ComputeEyes(1);
    EXPECT_EQ(Cell(1, SenseCell::eye1 + 4), c.eye5);
    EXPECT_EQ(Cell(1, SenseCell::eyef), c.eye5);
    EXPECT_EQ(seen, c.eye5 > 0 ? 2 : 0);
    EXPECT_EQ(RobotTable[1].SeenIndex, seen);
    EXPECT_EQ(RobotTable[1].SeenKind, 0);
  }
  // 1000 apart the target covers about 3.4 degrees to each side: only eye 5.
  physicstest::ClearRobots();
  Robot(1, 5000, 5000);
  RobotAt(2, 1, 0, 1000);
  Senses::ComputeEyes(1);
  EXPECT_EQ(Eyes(1), OnlyEye(5, 12));
}

TEST_F(EyesTest, EachEyeLooksTenDegreesFromItsNeighbour) {
  // Eye 1 looks 40 degrees to the left of the heading, eye 9 40 degrees to the
  // right; headings near 0 and 2pi have arcs that run through 0.
  for (const double aim : {0.0, 3.0, 6.2}) {
    for (int k = 0; k < 9; ++k) {
      SCOPED_TRACE("heading " + std::to_string(aim) + ", eye " + std::to_string(k + 1));
      physicstest::ClearRobots();
      Robot(1, 5000, 5000, 60, aim);
      RobotAt(2, 1, aim + (4 - k) * 10 * Degree, 1000);
      Senses::ComputeEyes(1);
      EXPECT_EQ(Eyes(1), OnlyEye(k + 1, 12));
    }
  }
}

TEST_F(EyesTest, CoincidentCentresLookStraightDownTheScreen) {
  // With no direction between them the target lies at 3pi/2 and counts as -1 away.
  Robot(1, 5000, 5000, 10, 3 * Pi / 2);
  Robot(2, 5000, 5000, 10);
  Senses::ComputeEyes(1);
  EXPECT_EQ(Eyes(1), OnlyEye(5, 121));  // 12000 / (-1 - 20 + 120)
  // Looking the other way it sees nothing, and coincident robots that overlap by
  // more than 120 read nothing either.
  Senses::ComputeEyes(2);
  EXPECT_EQ(Eyes(2), OnlyEye(5, 0));
  RobotTable[1].Radius = RobotTable[2].Radius = 60;
  Senses::ComputeEyes(1);
  EXPECT_EQ(Eyes(1), OnlyEye(5, 0));
}

TEST_F(EyesTest, TheFocusEyeWrapsAroundTheNineEyes) {
  // One small robot per eye, nearer ones in the eyes to the left: eye k holds the
  // robot in slot k + 1, 500 + 100 k away.
  Robot(1, 5000, 5000);
  std::array<std::int16_t, 9> values{};
  for (int k = 1; k <= 9; ++k) {
    RobotAt(k + 1, 1, (5 - k) * 10 * Degree, 500 + 100 * k, 30);
    values[static_cast<std::size_t>(k - 1)] = Robots::ClampInt(12000.0 / (500 + 100 * k - 60 - 30 + 120));
  }
  EXPECT_EQ(values, (std::array<std::int16_t, 9>{19, 16, 14, 13, 12, 11, 10, 9, 8}));
  const struct {
    std::int16_t focuseye;
    int eye;
  } cases[] = {{0, 5}, {-4, 1}, {4, 9}, {13, 9}, {-13, 1}, {5, 1}, {-5, 2}, {9, 5}, {-32000, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE("focuseye " + std::to_string(c.focuseye));
    Cell(1, SenseCell::focuseye) = c.focuseye;
    EXPECT_EQ(Senses::ComputeEyes(1), c.eye + 1);
    EXPECT_EQ(Eyes(1), values);
    EXPECT_EQ(Cell(1, SenseCell::eyef), values[static_cast<std::size_t>(c.eye - 1)]);
    EXPECT_EQ(RobotTable[1].SeenIndex, c.eye + 1);
  }
}

TEST_F(EyesTest, EyesTurnAndWidenOnCommand) {
  Robot(1, 5000, 5000);
  RobotAt(2, 1, 1.0, 1000);  // a radian to the left, beyond the fan of the eyes
  // eye5dir turns eye 5 counter-clockwise in 1/200 radian, whole turns of 1256
  // dropped with the sign of the turn.
  for (const std::int16_t dir : {200, 1456, -1056}) {
    SCOPED_TRACE("eye5dir " + std::to_string(dir));
    Cell(1, SenseCell::eye1dir + 4) = dir;
    Senses::ComputeEyes(1);
    EXPECT_EQ(Eyes(1), OnlyEye(5, 12));
  }
  Cell(1, SenseCell::eye1dir + 4) = 0;
  Senses::ComputeEyes(1);
  EXPECT_EQ(Eyes(1), OnlyEye(5, 0)) << "unturned, the eyes cover 45 degrees to each side";

  // A negative widening wraps to a wide eye: eye3width -100 covers about 341
  // degrees around eye 3's direction (20 degrees left), leaving a gap of about
  // 19 degrees behind it.
  Cell(1, SenseCell::eye1width + 2) = -100;
  for (const double off : {-165.0, -90.0, 90.0, 165.0}) {
    SCOPED_TRACE("target " + std::to_string(off) + " degrees from eye 3");
    RobotAt(2, 1, (20 + off) * Degree, 1000);
    Senses::ComputeEyes(1);
    EXPECT_EQ(Cell(1, SenseCell::eye1 + 2), 12);
  }
  RobotAt(2, 1, (20 + 180) * Degree, 1000);
  Senses::ComputeEyes(1);
  EXPECT_EQ(Cell(1, SenseCell::eye1 + 2), 0) << "straight behind eye 3 lies its gap";
}

TEST_F(EyesTest, EachEyeKeepsTheNearestRobotInSlotOrder) {
  Robot(1, 5000, 5000);
  RobotAt(2, 1, 0, 1000);  // 12
  RobotAt(3, 1, 0, 800);   // 15
  EXPECT_EQ(Senses::ComputeEyes(1), 3);
  EXPECT_EQ(Cell(1, SenseCell::eye1 + 4), 15);
  RobotAt(2, 1, 0, 800);
  RobotAt(3, 1, 0, 1000);
  EXPECT_EQ(Senses::ComputeEyes(1), 2);
  EXPECT_EQ(Cell(1, SenseCell::eye1 + 4), 15);

  // The cell holds the rounded value, which a later robot beats when its own
  // value is higher: 12.2 after 12.3 takes the focus, though it is farther.
  RobotAt(2, 1, 0, 12000 / 12.3);
  RobotAt(3, 1, 0, 12000 / 12.2);
  EXPECT_EQ(Senses::ComputeEyes(1), 3);
  EXPECT_EQ(Cell(1, SenseCell::eye1 + 4), 12);
  // A robot that is not live, and the robot itself, are never seen.
  RobotTable[3].Exist = 0;
  EXPECT_EQ(Senses::ComputeEyes(1), 2);
  RobotTable[2].Exist = 0;
  EXPECT_EQ(Senses::ComputeEyes(1), 0);
  EXPECT_EQ(Eyes(1), OnlyEye(5, 0));
}

// ---------------------------------------------------------------------------
// Lines of sight

TEST_F(EyesTest, ObstaclesBetweenTwoRobotsHideEachFromTheOther) {
  struct Case {
    const char* name;
    double bx, by;                 // the other robot; robot 1 stands at (5000, 5000)
    float x, y, width, height;     // the obstacle
    bool hides;
  };
  const Case cases[] = {
      {"a thin wall between", 6000, 5000, 5400, 4800, 100, 400, true},
      {"a wall longer than it is high, along the line", 6000, 5000, 5200, 4990, 600, 20, true},
      {"a wall above the line", 6000, 5000, 5400, 4700, 100, 200, false},
      {"a corner just across the line", 5700, 5700, 5290, 5295, 100, 100, true},
      {"beside the line, inside its bounding box", 5700, 5700, 5500, 5050, 100, 100, false},
  };
  for (const Case& c : cases) {
    for (const bool seeThrough : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (seeThrough ? ", shapes see-through" : ""));
      physicstest::ClearRobots();
      sensestest::ClearObstacles();
      LiveSettings.ShapesSeeThrough = seeThrough ? -1 : 0;
      const double toB = std::atan2(-(c.by - 5000), c.bx - 5000);
      Robot(1, 5000, 5000, 60, toB < 0 ? toB + 2 * Pi : toB);
      Robot(2, c.bx, c.by, 60, toB + Pi);
      sensestest::PlaceObstacle(c.x, c.y, c.width, c.height);
      const bool hidden = c.hides && !seeThrough;
      EXPECT_EQ(Buckets_Module::SightBlocked(1, 2), c.hides);
      EXPECT_EQ(Senses::ComputeEyes(1), hidden ? 0 : 2);
      EXPECT_EQ(Senses::ComputeEyes(2), hidden ? 0 : 1);
      EXPECT_EQ(Cell(1, SenseCell::eye1 + 4), hidden ? 0 : 12);
    }
  }
}

// ---------------------------------------------------------------------------
// Obstacles seen

TEST_F(EyesTest, ObstaclesAreSeenAlongTheBoundaryRaysOfEachEye) {
  LiveSettings.ShapesVisible = -1;
  Robot(1, 5000, 5000);
  sensestest::PlaceObstacle(6000, 3000, 100, 4000);  // a wall 1000 ahead, across the view
  // Each eye reads the nearer of its two rays, 5 degrees to each side of its
  // direction: 1000 / cos(angle) from the centre.
  std::array<std::int16_t, 9> expected{};
  for (int k = 0; k < 9; ++k) {
    const double nearest = std::min(std::fabs((4 - k) * 10.0 - 5), std::fabs((4 - k) * 10.0 + 5)) * Degree;
    expected[static_cast<std::size_t>(k)] = Robots::ClampInt(12000 / (1000 / std::cos(nearest) - 60 + 120));
  }
  EXPECT_EQ(expected, (std::array<std::int16_t, 9>{9, 10, 11, 11, 11, 11, 11, 10, 9}));
  EXPECT_EQ(Senses::ComputeEyes(1), 1);
  EXPECT_EQ(Eyes(1), expected);
  EXPECT_EQ(RobotTable[1].SeenKind, 1);
  EXPECT_EQ(Cell(1, SenseCell::eyef), 11);

  // A robot nearer than the wall takes the focus eye; one behind it is hidden.
  RobotAt(2, 1, 0, 800);
  RobotAt(3, 1, 0, 1400);
  EXPECT_EQ(Senses::ComputeEyes(1), 2);
  EXPECT_EQ(RobotTable[1].SeenKind, 0);
  EXPECT_EQ(Cell(1, SenseCell::eye1 + 4), 15);
  RobotTable[2].Exist = 0;
  EXPECT_EQ(Senses::ComputeEyes(1), 1);
  EXPECT_EQ(RobotTable[1].SeenKind, 1);

  // Without visible shapes the wall is not seen, but it still hides.
  LiveSettings.ShapesVisible = 0;
  EXPECT_EQ(Senses::ComputeEyes(1), 0);
  EXPECT_EQ(Eyes(1), OnlyEye(5, 0));
}

TEST_F(EyesTest, ObstaclesBetweenTheRaysOrBeyondTheReachAreNotSeen) {
  LiveSettings.ShapesVisible = -1;
  Robot(1, 5000, 5000);
  // Straight ahead, but narrower than the gap between the rays of eye 5.
  sensestest::PlaceObstacle(5990, 4990, 20, 20);
  // Beyond the reach of 1440 + 60.
  sensestest::PlaceObstacle(6600, 3000, 100, 4000);
  EXPECT_EQ(Senses::ComputeEyes(1), 0);
  EXPECT_EQ(Eyes(1), OnlyEye(5, 0));
  EXPECT_EQ(RobotTable[1].SeenKind, 0);
}

TEST_F(EyesTest, ARobotInsideAnObstacleSeesItWithEveryEyeAndLooksNoFurther) {
  LiveSettings.ShapesVisible = -1;
  Robot(1, 5000, 5000);
  Cell(1, SenseCell::focuseye) = -4;                  // eye 1
  RobotAt(2, 1, 40 * Degree, 500);                    // inside too: 24 in eye 1
  sensestest::PlaceObstacle(4000, 4000, 2000, 2000);  // holds robot 1
  sensestest::PlaceObstacle(5050, 4980, 20, 40);      // 50 ahead: 109 in eye 5 if it were looked at
  const std::array<std::int16_t, 9> all100{100, 100, 100, 100, 100, 100, 100, 100, 100};
  EXPECT_EQ(Senses::ComputeEyes(1), 1);
  EXPECT_EQ(Eyes(1), all100);
  EXPECT_EQ(RobotTable[1].SeenKind, 1);
  EXPECT_EQ(Cell(1, SenseCell::eyef), 24) << "eyef keeps what the robots gave";

  // The other way round the near wall is looked at first, and the enclosing
  // obstacle still sets every eye to 100, over the nearer wall.
  std::swap(ObstacleTable[1], ObstacleTable[2]);
  Obstacles::ObstaclesChanged();
  EXPECT_EQ(Senses::ComputeEyes(1), 2);
  EXPECT_EQ(Eyes(1), all100);
  EXPECT_EQ(RobotTable[1].SeenKind, 1);
  // Without the enclosing obstacle the wall is what eye 5 sees.
  ObstacleCount = 1;
  Obstacles::ObstaclesChanged();
  Cell(1, SenseCell::focuseye) = 0;
  EXPECT_EQ(Senses::ComputeEyes(1), 1);
  EXPECT_EQ(Cell(1, SenseCell::eye1 + 4), 109);
}

// ---------------------------------------------------------------------------
// The grid against the plain loop

struct Look {
  std::array<std::int16_t, 10> cells{};  // eye1..eye9, eyef
  std::int32_t seenIndex = 0;
  std::int16_t seenKind = 0;
  std::int16_t returned = 0;

  friend bool operator==(const Look&, const Look&) = default;
};

// A crowded scene: robots of very different sizes (a few huge), some on the same
// spot, some exactly at the edge of another's reach, some freed, with turned and
// widened eyes and every focus; obstacles scattered among them.
void BuildScene(std::uint32_t seed, int count) {
  physicstest::ClearRobots();
  sensestest::ClearObstacles();
  LiveSettings.FieldWidth = 6000;
  LiveSettings.FieldHeight = 4500;
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<int> cell(-2000, 2000);
  for (int slot = 1; slot <= count; ++slot) {
    const double u = unit(gen);
    const float radius = u < 0.02 ? 900.0f : static_cast<float>(5 + unit(gen) * 200);
    RobotRecord& r = sensestest::Robot(slot, -300 + unit(gen) * 6600, -300 + unit(gen) * 5100, radius,
                                                    unit(gen) * 6.3);
    for (int k = 0; k < 9; ++k) {
      if (unit(gen) < 0.3) r.MemoryCells[SenseCell::eye1dir + k] = static_cast<std::int16_t>(cell(gen));
      if (unit(gen) < 0.3) r.MemoryCells[SenseCell::eye1width + k] = static_cast<std::int16_t>(cell(gen));
    }
    r.MemoryCells[SenseCell::focuseye] = static_cast<std::int16_t>(cell(gen) / 100);
    if (slot % 40 == 0) r.Pos = RobotTable[static_cast<std::size_t>(slot - 1)].Pos;
    if (slot % 45 == 0) r.Exist = 0;
  }
  // Exactly at the edge of robot 1's reach, and just beyond it.
  for (int k = 0; k < 6; ++k) {
    RobotRecord& r = RobotTable[static_cast<std::size_t>(count - k)];
    const double reach = 1440.0 + r.Radius + (k % 2 == 0 ? 0 : 0.01);
    const double angle = RobotTable[1].Aim + (k - 3) * 0.1;
    r.Pos = Common::VecMake(RobotTable[1].Pos.X + reach * std::cos(angle), RobotTable[1].Pos.Y - reach * std::sin(angle));
  }
  // Robot 3 looks up the field at robot 2, 4000 away, which it can see only once
  // robot 2 has grown (and then nearer than anything else); the obstacles keep
  // clear of the line between them.
  RobotTable[2].Pos = Common::VecMake(3000, 200);
  RobotTable[3].Pos = Common::VecMake(3000, 4200);
  RobotTable[3].Aim = static_cast<float>(Pi / 2);
  RobotTable[3].MemoryCells[SenseCell::focuseye] = 0;
  RobotTable[3].MemoryCells[SenseCell::eye1dir + 4] = RobotTable[3].MemoryCells[SenseCell::eye1width + 4] = 0;
  RobotTable[2].Exist = RobotTable[3].Exist = -1;
  RobotTable[3].Radius = 60;
  for (int slot = 4; slot <= count; ++slot) {
    Vector& p = RobotTable[static_cast<std::size_t>(slot)].Pos;
    if (std::hypot(p.X - 3000.0, p.Y - 4200.0) < 600) p.X += 1200;
  }
  for (int k = 0; k < 40; ++k) {
    const float width = static_cast<float>(20 + unit(gen) * 400), height = static_cast<float>(20 + unit(gen) * 400);
    float x = static_cast<float>(unit(gen) * 6000);
    if (x < 3200 && x + width > 2800) x = 3200;
    sensestest::PlaceObstacle(x, static_cast<float>(unit(gen) * 4500), width, height);
  }
}

// Every robot looks once in slot order, as in the robot update, with the changes
// its own steps make before and after its look: some grow (a few hugely), some
// shrink, some look twice.
std::vector<Look> LookAround(std::uint32_t seed, bool reference, bool shapesVisible) {
  constexpr int Count = 400;
  BuildScene(seed, Count);
  LiveSettings.ShapesVisible = shapesVisible ? -1 : 0;
  Buckets_Module::UseReferenceLoops = reference;
  std::vector<Look> looks;
  const Senses::VisionPass pass;
  for (int a = 1; a <= Count; ++a) {
    RobotRecord& r = RobotTable[static_cast<std::size_t>(a)];
    if (!r.Exist) continue;
    if (a % 7 == 0) r.Radius += a % 21 == 0 ? 1500.0f : 30.0f;
    if (a == 2) r.Radius = 4050;
    const int times = a % 11 == 0 ? 2 : 1;
    for (int t = 0; t < times; ++t) {
      Look look;
      look.returned = Senses::ComputeEyes(static_cast<std::int16_t>(a));
      for (int k = 0; k < 10; ++k) look.cells[static_cast<std::size_t>(k)] = r.MemoryCells[SenseCell::eye1 + k];
      look.seenIndex = r.SeenIndex;
      look.seenKind = r.SeenKind;
      looks.push_back(look);
    }
    if (a % 5 == 0) r.Radius *= 0.5f;
    if (a % 13 == 0) r.Radius += 400.0f;
  }
  return looks;
}

TEST_F(EyesTest, TheGridSeesWhatThePlainLoopSees) {
  for (const bool shapesVisible : {false, true}) {
    for (const std::uint32_t seed : {3u, 17u}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + (shapesVisible ? ", shapes visible" : ""));
      const std::vector<Look> reference = LookAround(seed, true, shapesVisible);
      const std::vector<Look> grid = LookAround(seed, false, shapesVisible);
      ASSERT_EQ(reference.size(), grid.size());
      int seeing = 0;
      for (std::size_t i = 0; i < reference.size(); ++i) {
        EXPECT_TRUE(reference[i] == grid[i]) << "look " << i << " differs";
        if (reference[i].seenIndex > 0) ++seeing;
      }
      EXPECT_GT(seeing, static_cast<int>(reference.size()) / 2) << "most robots must see something";
      EXPECT_EQ(reference[2].seenIndex, 2) << "robot 3 sees robot 2, grown since the grid was built";
    }
  }
}

// Robot a's look with the plain loop and then with the grid, each in a vision
// pass of its own.
std::array<Look, 2> LookBothWays(int a) {
  std::array<Look, 2> looks;
  for (const bool reference : {true, false}) {
    Buckets_Module::UseReferenceLoops = reference;
    const Senses::VisionPass pass;
    Look& look = looks[reference ? 0 : 1];
    look.returned = Senses::ComputeEyes(static_cast<std::int16_t>(a));
    const RobotRecord& r = RobotTable[static_cast<std::size_t>(a)];
    for (int k = 0; k < 10; ++k) look.cells[static_cast<std::size_t>(k)] = r.MemoryCells[SenseCell::eye1 + k];
    look.seenIndex = r.SeenIndex;
    look.seenKind = r.SeenKind;
  }
  return looks;
}

TEST_F(EyesTest, TheGridSeesWhatThePlainLoopSeesAtEveryEdgeOfEvenlySpacedEyes) {
  // Eyes turned and widened all alike stay evenly spaced, which the grid's look
  // uses to find the eyes near a robot. A small robot is placed beside each edge of
  // each eye, its own arc's edge a little inside or outside the eye's, down to
  // where the rough tests of the grid's look can no longer tell.
  struct Case {
    const char* name;
    double aim;
    std::int16_t dir, width;
  };
  const Case cases[] = {
      {"straight eyes", 1.0, 0, 0},
      {"eyes whose view runs through direction 0", 0.3, 0, 0},
      {"straight eyes of a heading just short of a turn", 6.283, 0, 0},
      {"straight eyes of a heading below 0", -0.2, 0, 0},
      {"straight eyes of a heading past a turn", 6.5, 0, 0},
      {"eyes turned alike", 2.0, 150, 0},
      {"eyes widened alike", 4.0, 0, 40},
      {"eyes narrowed alike", 5.5, 0, -30},
      {"eyes turned and widened past the turn", 6.2, -1300, 1300},
  };
  constexpr double Distance = 800;
  constexpr float Radius = 20;
  const double overlaps[] = {3e-5, 2e-5, 1e-5, 3e-6, 0, -3e-6, -1e-5, -2e-5, -3e-5};
  LiveSettings.FieldWidth = LiveSettings.FieldHeight = 6000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    physicstest::ClearRobots();
    RobotRecord& r = Robot(1, 3000, 3000, 60, c.aim);
    for (int k = 0; k < 9; ++k) {
      r.MemoryCells[SenseCell::eye1dir + k] = c.dir;
      r.MemoryCells[SenseCell::eye1width + k] = c.width;
    }
    // Every eye's half width, as the eye cells widen it.
    double half = (c.width % 1256) / 400.0;
    while (half < -5 * Degree) half += Pi;
    while (half > Pi - 5 * Degree) half -= Pi;
    half += 5 * Degree;
    int seen = 0;
    for (int eye = 1; eye <= 9; ++eye)
      for (const int side : {-1, 1})
        for (const double overlap : overlaps) {
          SCOPED_TRACE("eye " + std::to_string(eye) + (side < 0 ? " right" : " left") + " edge, overlap " +
                       std::to_string(overlap));
          const double edge = c.aim + (c.dir % 1256) / 200.0 + (5 - eye) * 10 * Degree + side * half;
          RobotAt(2, 1, edge + side * (std::atan(Radius / Distance) - overlap), Distance, Radius);
          const std::array<Look, 2> looks = LookBothWays(1);
          EXPECT_TRUE(looks[0] == looks[1]);
          seen += looks[0].cells[static_cast<std::size_t>(eye - 1)] > 0;
        }
    EXPECT_GT(seen, 9 * 2 * 3) << "the eye sees robot 2 where they overlap";
    EXPECT_LT(seen, 9 * 2 * 7) << "and not where they do not";
  }
}

TEST_F(EyesTest, TheGridSeesWhatThePlainLoopSeesAtTheEdgesOfTheViewInEveryDirection) {
  // The grid's look walks only the cells that a view of its direction may meet,
  // chosen ahead for views whose middle lies within each of many sectors of
  // directions. A small robot is placed just inside and just outside either edge
  // of the whole view, near and far, for views whose middle lies on either side
  // of every sector's bounds, and for headings a little beyond a turn either way.
  constexpr float Radius = 20;
  LiveSettings.FieldWidth = LiveSettings.FieldHeight = 6000;
  physicstest::ClearRobots();
  std::vector<double> aims = {-0.2, -2e-4, 2 * Pi + 2e-4, 6.5};
  for (int sector = 0; sector < 72; ++sector)
    for (const double nudge : {-2e-4, 2e-4}) aims.push_back(std::fmod(sector * 5 * Degree + nudge + 2 * Pi, 2 * Pi));
  int seen = 0, looks = 0;
  for (const double aim : aims)
    for (const int side : {-1, 1})
      for (const double distance : {300.0, 900.0, 1400.0})
        for (const double overlap : {1e-3, -1e-3}) {
          SCOPED_TRACE("aim " + std::to_string(aim) + (side < 0 ? ", right" : ", left") + " edge at " +
                       std::to_string(distance) + ", overlap " + std::to_string(overlap));
          Robot(1, 3000, 3000, 60, aim);
          const double edge = aim + side * 45 * Degree;
          RobotAt(2, 1, edge + side * (std::atan(Radius / distance) - overlap), distance, Radius);
          const std::array<Look, 2> both = LookBothWays(1);
          EXPECT_TRUE(both[0] == both[1]);
          seen += both[0].cells[side < 0 ? 8 : 0] > 0;
          ++looks;
        }
  EXPECT_EQ(seen, looks / 2) << "the robots just inside the view are seen, those just outside are not";
}

TEST_F(EyesTest, TheGridSeesRobotsBeyondTheFieldThroughTheBorderCells) {
  // Robot 1 looks along a border at robot 2, which stands beyond the field, 1000
  // along and 1150 out: robot 2 lies in view of eye 9, while the border cell it is
  // binned in lies well off to the side of the view, so the cell must be searched
  // for what it holds beyond its bounds. The scene is turned to each border of a
  // square field in turn.
  LiveSettings.FieldWidth = LiveSettings.FieldHeight = 6000;
  constexpr double Centre = 3000;
  for (int quarter = 0; quarter < 4; ++quarter) {
    SCOPED_TRACE("turned by " + std::to_string(quarter) + " quarters");
    const auto place = [quarter](int slot, double x, double y, float radius, double aim) {
      double dx = x - Centre, dy = y - Centre;
      for (int k = 0; k < quarter; ++k) dx = std::exchange(dy, -dx);
      Robot(slot, Centre + dx, Centre + dy, radius, aim + quarter * Pi / 2);
    };
    physicstest::ClearRobots();
    place(1, 3000, 250, 60, Pi / 2);
    place(2, 4000, -900, 150, 0);
    const std::array<Look, 2> looks = LookBothWays(1);
    EXPECT_TRUE(looks[0] == looks[1]);
    EXPECT_EQ(looks[0].cells[8], 8) << "eye 9 sees robot 2";
  }
}

TEST_F(EyesTest, TheGridSeesRobotsJustBeyondTheFieldAsItSeesThoseWithin) {
  // Robots that stray only a little beyond the field leave the border cells to the
  // cone's test like any other cell, with room for how far they stray. Robot 2, as
  // large as the largest, stands 14 beyond the top border, at the corner of its
  // cell (of a border or the corner cell) farthest into robot 1's view, whose left
  // edge its disc overlaps by 3: the cell's centre lies farther outside the view
  // than half the cell's diagonal and the largest radius, but not farther than the
  // room for the stray. The scene is turned to each border of a field of whole
  // cells.
  // Two robots take the fewest cells, 32 by 32, here of the eyes' side.
  LiveSettings.FieldWidth = LiveSettings.FieldHeight = 5120;
  constexpr double Centre = 2560, Cell = 160, Distance = 700, Stray = 14;
  constexpr float Radius = 60;
  struct Case {
    const char* name;
    double x;
  };
  const Case cases[] = {{"beyond the border", 21 * Cell - 1}, {"beyond the border in the corner cell", Cell - 1}};
  for (const Case& c : cases)
    for (int quarter = 0; quarter < 4; ++quarter) {
      SCOPED_TRACE(std::string(c.name) + ", turned by " + std::to_string(quarter) + " quarters");
      const auto place = [quarter](int slot, double x, double y, float radius, double aim) {
        double dx = x - Centre, dy = y - Centre;
        for (int k = 0; k < quarter; ++k) dx = std::exchange(dy, -dx);
        Robot(slot, Centre + dx, Centre + dy, radius, aim + quarter * Pi / 2);
      };
      physicstest::ClearRobots();
      // The view's left edge runs across the way from robot 2 into its cell (up
      // and to the right, with y up), and robot 2 lies just beyond it.
      const double across = std::atan2(Cell / 2 + Stray, Cell / 2 - 1) + Pi / 2;
      const double towards = across + std::asin((Radius - 3) / Distance);
      place(1, c.x - Distance * std::cos(towards), -Stray + Distance * std::sin(towards), Radius, across - 45 * Degree);
      place(2, c.x, -Stray, Radius, 0);
      const std::array<Look, 2> looks = LookBothWays(1);
      EXPECT_TRUE(looks[0] == looks[1]);
      EXPECT_GT(looks[0].cells[0], 0) << "eye 1 sees robot 2";
    }
}

// Everything a cycle changes, compared between the two ways.
struct WorldState {
  std::vector<RobotRecord> robots;
  std::vector<ShotRecord> shots;
  std::array<ObstacleRecord, ObstacleTableSize> obstacles;
  std::int16_t obstacleCount;

  friend bool operator==(const WorldState&, const WorldState&) = default;
};

// A crowd of the shipped animals in a small field with obstacles, run through
// whole cycles: they steer by what their eyes and ref senses tell them.
std::vector<WorldState> RunWorld(bool reference, bool shapesVisible, int* sightings) {
  physicstest::ClearRobots();
  sensestest::ClearObstacles();
  ShotTable.assign(51, ShotRecord{});
  ShotCapacity = 50;
  NextShotSlot = 1;
  LiveShots = ShotCount = 0;
  EnergyHistory.fill(0);
  EnergyHistoryIndex = 0;
  PopulationHistory.fill(0);
  CostCountdown = 0;
  CostsSuspended = 0;
  Common::GaussSpare = {};
  LiveSettings.FieldWidth = 7000;
  LiveSettings.FieldHeight = 5000;
  LiveSettings.TotalCycles = 0;
  LiveSettings.ShapesVisible = shapesVisible ? -1 : 0;
  LiveSettings.ShapesSeeThrough = shapesVisible ? 0 : -1;
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const char* species[] = {"Hunter.txt", "Grazer.txt"};
  for (int slot = 1; slot <= 300; ++slot) {
    RobotRecord& r = sensestest::Robot(slot, 200 + unit(gen) * 6600, 200 + unit(gen) * 4600, 60,
                                                    unit(gen) * 6.28);
    r.Body = 1000;
    r.Nrg = 5000;
    std::string path = std::string(VIVARIX_SOURCE_DIR) + "/robots/" + species[slot % 2];
    EXPECT_TRUE(DNAManipulations::ReadDnaFile(path, slot));
    r.FName = species[slot % 2];
    Senses::CountDnaUsage(static_cast<std::int16_t>(slot));
  }
  for (int k = 0; k < 30; ++k)
    sensestest::PlaceObstacle(static_cast<float>(unit(gen) * 7000), static_cast<float>(unit(gen) * 5000),
                              static_cast<float>(30 + unit(gen) * 300), static_cast<float>(30 + unit(gen) * 300));
  Common::SeedRandom(9);
  Buckets_Module::UseReferenceLoops = reference;
  std::vector<WorldState> states;
  for (int cycle = 1; cycle <= 40; ++cycle) {
    Master::AdvanceCycle();
    for (int slot = 1; slot <= HighestRobotSlot; ++slot)
      if (sightings && RobotTable[static_cast<std::size_t>(slot)].SeenIndex > 0) ++*sightings;
    if (cycle % 10 == 0) states.push_back({RobotTable, ShotTable, ObstacleTable, ObstacleCount});
  }
  return states;
}

TEST_F(EyesTest, WholeCyclesGiveTheSameWorldWithTheGridAndThePlainLoop) {
  // The shots and the cycle's bookkeeping are put back afterwards.
  const std::vector<ShotRecord> shots = ShotTable;
  const std::int32_t capacity = ShotCapacity, next = NextShotSlot, live = LiveShots, count = ShotCount;
  const auto energy = EnergyHistory;
  const std::int16_t energyIndex = EnergyHistoryIndex;
  const auto population = PopulationHistory;
  const std::int16_t countdown = CostCountdown, suspended = CostsSuspended;
  for (const bool shapesVisible : {false, true}) {
    SCOPED_TRACE(shapesVisible ? "shapes visible" : "shapes see-through");
    int sightings = 0;
    const std::vector<WorldState> reference = RunWorld(true, shapesVisible, &sightings);
    const std::vector<WorldState> grid = RunWorld(false, shapesVisible, nullptr);
    ASSERT_EQ(reference.size(), grid.size());
    for (std::size_t i = 0; i < reference.size(); ++i)
      EXPECT_TRUE(reference[i] == grid[i]) << "worlds part by cycle " << (i + 1) * 10;
    EXPECT_GT(sightings, 40 * 100) << "the robots must see one another";
  }
  ShotTable = shots;
  ShotCapacity = capacity;
  NextShotSlot = next;
  LiveShots = live;
  ShotCount = count;
  EnergyHistory = energy;
  EnergyHistoryIndex = energyIndex;
  PopulationHistory = population;
  CostCountdown = countdown;
  CostsSuspended = suspended;
}

}  // namespace
