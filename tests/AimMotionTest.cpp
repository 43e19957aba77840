// Turning (headings in DNA units, the turning cost, spin) and the motion step
// (force into velocity and position, the speed cap, the motion senses).

#include "world/Robots.h"

#include "PhysicsTestSupport.h"
#include "settings/SettingsRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

namespace {

using physicstest::PlaceRobot;

// Memory cells.
constexpr int up = 1, dn = 2, sx = 3, dx = 4, aimdx = 5, aimsx = 6, mass = 10, maxvel = 11, aim = 18, setaim = 19,
              velscalar = 196, velsx = 197, veldx = 198, veldn = 199, velup = 200;

class AimMotionTest : public physicstest::WorldTest {
 protected:
  // A robot facing `heading` whose setaim agrees with it, so that only the turning
  // commands of the test change it.
  RobotRecord& Facing(float heading) {
    RobotRecord& r = PlaceRobot(1, 1000, 1000);
    r.Aim = heading;
    r.MemoryCells[aim] = r.MemoryCells[setaim] = Robots::ClampInt(double(heading) * 200);
    return r;
  }
};

TEST_F(AimMotionTest, ClampIntLimitsThenRoundsHalfToEven) {
  EXPECT_EQ(Robots::ClampInt(2.5), 2);
  EXPECT_EQ(Robots::ClampInt(-3.5), -4);
  EXPECT_EQ(Robots::ClampInt(40000), 32000);
  EXPECT_EQ(Robots::ClampInt(-1e30), -32000);
  EXPECT_EQ(Robots::ClampInt(std::numeric_limits<double>::quiet_NaN()), 0);
}

// The rounding into a cell agrees with the program's rounding of reals into
// integers everywhere: on every half unit across the range and beyond it, on the
// doubles either side of each, on whole numbers, and on zeros, infinities, huge
// and tiny numbers of either sign.
TEST_F(AimMotionTest, ClampIntRoundsAsTheRoundingIntoIntegersDoes) {
  std::vector<double> values = {0.0, -0.0, 1e-300, -1e-300, 1e300, -1e300, 4503599627370496.0, -4503599627370497.0,
                                std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  for (int k = -32010; k <= 32010; ++k) {
    const double half = k + 0.5;
    values.insert(values.end(), {double(k), half, std::nextafter(half, 1e9), std::nextafter(half, -1e9)});
  }
  // The rounding itself, then the limits: what the limits' shortcut must agree with.
  const auto rounded = [](double x, double lo, double hi) { return std::clamp(Numbers::RoundHalfEven(x), lo, hi); };
  for (const double x : values) {
    ASSERT_EQ(Robots::ClampInt(x), rounded(x, -32000, 32000)) << std::hexfloat << x;
    ASSERT_EQ(Numbers::ToInt16(x), rounded(x, -32768, 32767)) << std::hexfloat << x;
  }
}

TEST_F(AimMotionTest, HeadingsFromSetaimAndTurningCommands) {
  struct Row { const char* what; float heading; int set; int left, right; float to; };
  const Row rows[] = {
      {"setaim 314", 0, 314, 0, 0, 1.57f},
      {"setaim -100 wraps to 1156 units", 0, -100, 0, 0, 5.78f},
      {"setaim 1300 wraps to 44 units", 0, 1300, 0, 0, 0.22f},
      {"aimsx 10 turns left", 1, 200, 10, 0, 1.05f},
      {"aimdx 10 turns right", 1, 200, 0, 10, 0.95f},
      {"right of 0 wraps to 1255 units", 0, 0, 0, 1, 6.275f},
      {"an unwrapped heading wraps through setaim", 6.5f, 1300, 0, 0, 0.22f},
      {"a new setaim wins over turning", 1, 500, 10, 0, 2.5f},
  };
  for (const Row& row : rows) {
    RobotRecord& r = Facing(row.heading);
    r.MemoryCells[setaim] = static_cast<std::int16_t>(row.set);
    r.MemoryCells[aimsx] = static_cast<std::int16_t>(row.left);
    r.MemoryCells[aimdx] = static_cast<std::int16_t>(row.right);
    const float before = Robots::UpdateAim(1);
    EXPECT_FLOAT_EQ(r.Aim, row.to) << row.what;
    EXPECT_FLOAT_EQ(before, row.to) << row.what;
    EXPECT_EQ(r.MemoryCells[aim], Robots::ClampInt(double(row.to) * 200)) << row.what;
    EXPECT_EQ(r.MemoryCells[setaim], r.MemoryCells[aim]) << row.what;
    EXPECT_EQ(r.MemoryCells[aimsx], 0) << row.what;
    EXPECT_EQ(r.MemoryCells[aimdx], 0) << row.what;
    EXPECT_NEAR(r.AimVector.X, std::cos(row.to), 1e-6) << row.what;
    EXPECT_NEAR(r.AimVector.Y, std::sin(row.to), 1e-6) << row.what;
  }
}

TEST_F(AimMotionTest, TheTurningCostFollowsTheHeadingEveryCycle) {
  LiveSettings.Costs[CostIndex::TurnCost] = 0.01f;
  LiveSettings.Costs[CostIndex::CostMultiplier] = 2;
  RobotRecord& r = Facing(6);
  Robots::UpdateAim(1);
  Robots::UpdateAim(1);
  EXPECT_NEAR(r.Nrg, 1000 - 2 * 6 * 0.01 * 2, 1e-4) << "6 x TurnCost x multiplier in every cycle";
  RobotRecord& q = Facing(0);
  Robots::UpdateAim(1);
  EXPECT_FLOAT_EQ(q.Nrg, 1000);
}

TEST_F(AimMotionTest, SpinIsWrappedAddedAndBrakedByTurning) {
  struct Row { const char* what; float spin; int left, right; float base; float spinTo; };
  const Row rows[] = {
      {"turning right brakes a left spin to 0", 0.3f, 0, 1, 0.995f, 0},
      {"turning left brakes a right spin to 0", -0.3f, 1, 0, 1.005f, 0},
      {"one unit off two radians", 2, 0, 1, 0.995f, 1},
      {"turning with the spin keeps it", 0.5f, 1, 0, 1.005f, 0.5f},
      {"a spin beyond a turn is wrapped", 7, 0, 0, 1, 7 - 6.2831855f},
      {"also to the right", -7, 0, 0, 1, -7 + 6.2831855f},
  };
  for (const Row& row : rows) {
    RobotRecord& r = Facing(1);
    r.Spin = row.spin;
    r.MemoryCells[aimsx] = static_cast<std::int16_t>(row.left);
    r.MemoryCells[aimdx] = static_cast<std::int16_t>(row.right);
    const float base = Robots::UpdateAim(1);
    EXPECT_FLOAT_EQ(base, row.base) << row.what;
    // The heading takes the spin before the braking.
    const float wrapped = row.spin > 6.2831855f ? row.spin - 6.2831855f
                          : row.spin < -6.2831855f ? row.spin + 6.2831855f
                                                   : row.spin;
    EXPECT_NEAR(r.Aim, row.base + wrapped, 1e-6) << row.what;
    EXPECT_NEAR(r.Spin, row.spinTo, 1e-6) << row.what;
  }
}

TEST_F(AimMotionTest, ASpinThatIsNoNumberEnds) {
  for (float spin : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e30f}) {
    RobotRecord& r = Facing(1);
    r.Spin = spin;
    Robots::UpdateAim(1);
    EXPECT_TRUE(std::isfinite(r.Aim)) << spin;
    EXPECT_LE(std::fabs(r.Spin), 6.2831855f) << spin;
    if (!std::isfinite(spin)) {
      EXPECT_EQ(r.Spin, 0);
    }
  }
}

TEST_F(AimMotionTest, ForceIntoVelocityAndPosition) {
  RobotRecord& r = PlaceRobot(1, 1000, 1000, 2000);  // mass 2
  r.ForceSum = Common::VecMake(4, 0);
  r.ResistForce = Common::VecMake(1, 1);
  r.FrictionThreshold = 3;
  Robots::IntegrateMotion(1);
  EXPECT_FLOAT_EQ(r.Vel.X, 2);
  EXPECT_FLOAT_EQ(r.Pos.X, 1002);
  EXPECT_EQ(r.ForceSum, Vector{});
  EXPECT_EQ(r.ResistForce, Vector{});
  EXPECT_EQ(r.FrictionThreshold, 0);
  EXPECT_EQ(r.MemoryCells[velscalar], 2);
  EXPECT_EQ(r.MemoryCells[velup], 2);
  EXPECT_EQ(r.MemoryCells[veldn], -2);
  EXPECT_EQ(r.MemoryCells[veldx], 0);
  EXPECT_EQ(r.MemoryCells[mass], 2);
  EXPECT_EQ(r.MemoryCells[maxvel], 60);
  // Again without force: it keeps going.
  Robots::IntegrateMotion(1);
  EXPECT_FLOAT_EQ(r.Pos.X, 1004);
}

TEST_F(AimMotionTest, MotionSensesAreRelativeToTheHeading) {
  struct Row { float heading; float vx, vy; int forward, right; };
  const Row rows[] = {
      {float(std::numbers::pi / 2), 0, -3, 3, 0},  // facing up, moving up
      {0, 0, 4, 0, 4},                            // facing right, moving down: to its right
      {0, -5, 0, -5, 0},                          // backing up
      {float(std::numbers::pi), 0, -2, 0, 2},     // facing left, moving up: to its right
  };
  for (const Row& row : rows) {
    RobotRecord& r = Facing(row.heading);
    r.Vel = Common::VecMake(row.vx, row.vy);
    Robots::IntegrateMotion(1);
    EXPECT_EQ(r.MemoryCells[velup], row.forward) << row.heading;
    EXPECT_EQ(r.MemoryCells[veldn], -row.forward) << row.heading;
    EXPECT_EQ(r.MemoryCells[veldx], row.right) << row.heading;
    EXPECT_EQ(r.MemoryCells[velsx], -row.right) << row.heading;
  }
}

// The cosine and sine of a heading are kept between steps: robots in turn, keeping
// or changing their heading, a slot given to a new robot, and the first step of a
// slot that never moved, all move relative to their own heading of now.
TEST_F(AimMotionTest, EverySlotMovesByItsOwnHeadingOfNow) {
  struct Row { int slot; float heading; };
  const Row rows[] = {{1, 1}, {2, 2}, {1, 1}, {2, 2}, {1, 3}, {2, 1}, {1, 3}, {3, 0}, {3, 4}, {3, 0}, {4, 5}};
  for (const Row& row : rows) {
    RobotRecord& r = PlaceRobot(row.slot, 1000, 1000);
    r.Aim = row.heading;
    r.Vel = Common::VecMake(30, -40);
    Robots::IntegrateMotion(static_cast<std::int16_t>(row.slot));
    const double c = std::cos(double(row.heading)), s = std::sin(double(row.heading));
    EXPECT_EQ(r.MemoryCells[velup], Robots::ClampInt(30 * c + 40 * s)) << row.slot << " " << row.heading;
    EXPECT_EQ(r.MemoryCells[veldx], Robots::ClampInt(30 * s - 40 * c)) << row.slot << " " << row.heading;
  }
}

// The kept pair is the exact cosine and sine of the heading asked for, to the bit:
// headings of either zero in turn (their sines differ in sign), one a single step
// of a float apart, a slot asked about another heading in between, and slots
// outside the table.
TEST_F(AimMotionTest, TheKeptCosineAndSineOfAHeadingAreItsOwnToTheBit) {
  struct Row { int slot; float heading; };
  const float justAbove = std::nextafter(1.25f, 2.0f);
  const Row rows[] = {{5, 0.0f}, {5, -0.0f}, {5, 0.0f},   {6, -0.0f}, {5, 1.25f}, {6, 1.25f},
                      {5, justAbove}, {5, 1.25f}, {0, 2.0f}, {10000, -0.0f}, {-1, 3.0f}, {10001, 3.0f}};
  const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  for (const Row& row : rows) {
    const Robots::HeadingCosSin kept = Robots::CosSinOfHeading(row.slot, row.heading);
    EXPECT_EQ(bits(kept.cos), bits(std::cos(double(row.heading)))) << row.slot << " " << row.heading;
    EXPECT_EQ(bits(kept.sin), bits(std::sin(double(row.heading)))) << row.slot << " " << row.heading;
  }
}

TEST_F(AimMotionTest, SpeedCapFixedRobotsAndZeroMomentum) {
  LiveSettings.MaxVelocity = 5;
  RobotRecord& r = PlaceRobot(1, 1000, 1000);
  r.ForceSum = Common::VecMake(30, 40);
  Robots::IntegrateMotion(1);
  EXPECT_FLOAT_EQ(r.Vel.X, 3);
  EXPECT_FLOAT_EQ(r.Vel.Y, 4);
  EXPECT_FLOAT_EQ(r.Pos.X, 1003);
  EXPECT_EQ(r.MemoryCells[velscalar], 5);

  RobotRecord& fixed = PlaceRobot(2, 1000, 1000);
  fixed.Fixed = -1;
  fixed.Vel = Common::VecMake(3, 0);
  fixed.ForceSum = Common::VecMake(10, 0);
  Robots::IntegrateMotion(2);
  EXPECT_EQ(fixed.Vel, Vector{});
  EXPECT_FLOAT_EQ(fixed.Pos.X, 1000);
  EXPECT_EQ(fixed.MemoryCells[velscalar], 0);

  LiveSettings.ZeroMomentum = -1;
  RobotRecord& q = PlaceRobot(3, 1000, 1000);
  q.ForceSum = Common::VecMake(3, 4);
  Robots::IntegrateMotion(3);
  EXPECT_FLOAT_EQ(q.Pos.X, 1003);
  EXPECT_FLOAT_EQ(q.Pos.Y, 1004);
  EXPECT_EQ(q.Vel, Vector{});
  EXPECT_EQ(q.MemoryCells[velscalar], 5) << "the speed of the move";
  EXPECT_EQ(q.MemoryCells[velup], 0);
  EXPECT_EQ(q.MemoryCells[veldx], 0);
}

TEST_F(AimMotionTest, MassFloorAndMoveCommandsCleared) {
  RobotRecord& r = PlaceRobot(1, 1000, 1000);
  r.Mass = 0.1f;
  r.ForceSum = Common::VecMake(1, 0);
  r.MemoryCells[up] = 1;
  r.MemoryCells[dn] = 2;
  r.MemoryCells[dx] = 3;
  r.MemoryCells[sx] = 4;
  Robots::IntegrateMotion(1);
  EXPECT_FLOAT_EQ(r.Mass, 0.25f);
  EXPECT_FLOAT_EQ(r.Vel.X, 4);
  EXPECT_EQ(r.LastMoveCommands, (std::array<std::int16_t, 4>{1, 2, 3, 4}));
  EXPECT_EQ(r.MemoryCells[up] | r.MemoryCells[dn] | r.MemoryCells[dx] | r.MemoryCells[sx], 0);

  RobotRecord& q = PlaceRobot(2, 1000, 1000);
  q.Mass = 0.1f;
  q.AddedMass = 0.05f;
  Robots::IntegrateMotion(2);
  EXPECT_FLOAT_EQ(q.Mass, 0.2f) << "the floor counts the added mass";

  LiveSettings.MaxVelocity = 40000;
  Robots::IntegrateMotion(2);
  EXPECT_EQ(q.MemoryCells[maxvel], 32000);
}

TEST_F(AimMotionTest, AForceThatIsNoNumberDoesNotMoveTheRobot) {
  for (float f : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    RobotRecord& r = PlaceRobot(1, 1000, 1000);
    r.Vel = Common::VecMake(2, 0);
    r.ForceSum = Common::VecMake(f, 0);
    Robots::IntegrateMotion(1);
    EXPECT_EQ(r.Vel, Vector{}) << f;
    EXPECT_FLOAT_EQ(r.Pos.X, 1000) << f;
    EXPECT_EQ(r.MemoryCells[velscalar], 0) << f;
  }
}

}  // namespace
