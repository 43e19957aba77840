// Forces, angles, field edges and collisions against figures worked out by hand,
// and the collision grid against the plain loop over all pairs.

#include "world/Physics.h"

#include "PhysicsTestSupport.h"
#include "settings/SettingsRecord.h"
#include "world/Buckets_Module.h"
#include "world/Robots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <set>
#include <vector>

namespace {

using physicstest::PlaceRobot;
constexpr double Pi = std::numbers::pi;
constexpr int EdgeCell = 214;

class PhysicsTest : public physicstest::WorldTest {};

// ---------------------------------------------------------------------------
// Mass

TEST_F(PhysicsTest, MassIsShellAndBodyWithinOneTo32000) {
  struct Row { float shell, body, mass; };
  const Row rows[] = {{0, 0, 1}, {200, 1000, 2}, {100, 250, 1}, {1000, 2500, 7.5f}, {32000, 32000, 192},
                      {32000 * 200.0f, 32000, 32000}};
  for (const Row& row : rows) {
    RobotRecord& r = PlaceRobot(1, 0, 0, row.body);
    r.Shell = row.shell;
    Physics::ComputeMass(1);
    EXPECT_FLOAT_EQ(r.Mass, row.mass) << "shell " << row.shell << " body " << row.body;
  }
}

TEST_F(PhysicsTest, AddedMassIsHalfTheDisplacedFluid) {
  RobotRecord& r = PlaceRobot(1, 0, 0);
  r.Radius = 10;
  LiveSettings.FluidDensity = 0.5;
  Physics::ComputeAddedMass(1);
  EXPECT_FLOAT_EQ(r.AddedMass, 0.5f * 0.5f * 4.18879f * 1000);
  LiveSettings.FluidDensity = 0;
  Physics::ComputeAddedMass(1);
  EXPECT_EQ(r.AddedMass, 0);
}

// ---------------------------------------------------------------------------
// Friction and drag

TEST_F(PhysicsTest, KineticFrictionShortensTheSpeedAndStopsWithoutReversing) {
  LiveSettings.FrictionGravity = 10;
  LiveSettings.KineticFriction = 0.1f;
  LiveSettings.StaticFriction = 0.3f;
  RobotRecord& r = PlaceRobot(1, 1000, 1000, 2000);  // mass 2: k = 10 x 2 x 0.1 = 2
  r.Vel = Common::VecMake(6, 8);
  Physics::GatherForces(1);
  EXPECT_FLOAT_EQ(r.Vel.X, 4.8f);
  EXPECT_FLOAT_EQ(r.Vel.Y, 6.4f);
  EXPECT_EQ(r.FrictionThreshold, 0) << "a moving robot gets no threshold";

  // Slower than k: stopped exactly at zero.
  r.Vel = Common::VecMake(0.6, 0.8);
  Physics::GatherForces(1);
  EXPECT_EQ(r.Vel, Vector{});
  EXPECT_EQ(r.FrictionThreshold, 0);

  // The next cycle it is at rest and holds on with static friction.
  Physics::GatherForces(1);
  EXPECT_EQ(r.Vel, Vector{});
  EXPECT_FLOAT_EQ(r.FrictionThreshold, 10 * 2 * 0.3f);
}

TEST_F(PhysicsTest, AComponentBelowTheFloorCountsAsRest) {
  LiveSettings.FrictionGravity = 10;
  LiveSettings.KineticFriction = 0.1f;
  LiveSettings.StaticFriction = 0.5f;
  RobotRecord& r = PlaceRobot(1, 1000, 1000);
  r.Vel = Common::VecMake(0.00000005, 0);
  Physics::GatherForces(1);
  EXPECT_EQ(r.Vel.X, 0);
  EXPECT_FLOAT_EQ(r.FrictionThreshold, 10 * 1 * 0.5f);
}

TEST_F(PhysicsTest, FrictionDampsSpinWithTheSameLoss) {
  LiveSettings.FrictionGravity = 10;
  LiveSettings.KineticFriction = 0.01f;  // k = 0.2 at mass 2
  RobotRecord& r = PlaceRobot(1, 1000, 1000, 2000);
  r.Vel = Common::VecMake(10, 0);
  r.Spin = 0.5f;
  Physics::ApplyFriction(1);
  EXPECT_FLOAT_EQ(r.Spin, 0.4f);
  LiveSettings.KineticFriction = 1;  // k = 20, at least 1: the spin stops
  r.Vel = Common::VecMake(100, 0);
  Physics::ApplyFriction(1);
  EXPECT_EQ(r.Spin, 0);
}

TEST_F(PhysicsTest, FluidDragByHand) {
  RobotRecord& r = PlaceRobot(1, 1000, 1000);
  r.Radius = 10;
  r.Vel = Common::VecMake(10, 0);
  r.Spin = 0.3f;
  // Re = 2 x 10 x 10 x 1e-5 / 5e-9 = 400000: Cd 0.09, so D = 0.09 x 0.5 x 1e-5 x 100 x pi x 100.
  LiveSettings.FluidDensity = 0.00001;
  LiveSettings.FluidViscosity = 0.000000005;
  Physics::ApplyFluidDrag(1);
  EXPECT_NEAR(r.Vel.X, 10 - 0.0045 * Pi, 1e-5);
  EXPECT_EQ(r.Vel.Y, 0);
  EXPECT_EQ(r.Spin, 0) << "a density of at least 1e-6 stops the spin";

  // A drag beyond the speed leaves 1 % of it (the drag held as a Single).
  LiveSettings.FluidDensity = 1;
  LiveSettings.FluidViscosity = 1;
  r.Vel = Common::VecMake(0, -10);
  Physics::ApplyFluidDrag(1);
  EXPECT_NEAR(r.Vel.Y, -0.1, 1e-6);

  // No viscosity: no drag, but a thin fluid still damps the spin.
  LiveSettings.FluidDensity = 0.0000001;
  LiveSettings.FluidViscosity = 0;
  r.Vel = Common::VecMake(10, 0);
  r.Spin = 0.5f;
  Physics::ApplyFluidDrag(1);
  EXPECT_FLOAT_EQ(r.Vel.X, 10);
  EXPECT_FLOAT_EQ(r.Spin, 0.45f);

  // At rest nothing happens, spin included.
  r.Vel = Vector{};
  Physics::ApplyFluidDrag(1);
  EXPECT_FLOAT_EQ(r.Spin, 0.45f);
}

TEST_F(PhysicsTest, DragCoefficientAcrossTheReynoldsBands) {
  // Radius 0.5 and speed 1 with viscosity 1 make Re equal to the density.
  LiveSettings.FluidViscosity = 1;
  struct Row { double re; double cd; double tolerance; };
  const Row rows[] = {
      {1, 27.4, 1e-5},
      {299999, 0.41101449, 1e-6},
      {300000, 0.41101449, 1e-7},
      {325000, 0.41101449 + (0.09 - 0.41101449) / 4, 1e-6},  // a quarter of the fall
      {349999, 0.09, 1e-4},
      {350000, 0.09, 1e-8},
      {599999, 0.09, 1e-8},
      {600000, 0.09, 1e-8},
      {3999999, 0.2555, 1e-4},
      {4000000, 0.255, 1e-8},
      {1e9, 0.255, 1e-8},
  };
  for (const Row& row : rows) {
    LiveSettings.FluidDensity = row.re;
    EXPECT_NEAR(Physics::DragCoefficient(1, 0.5f), row.cd, row.tolerance) << "Re " << row.re;
  }
  // A speed below 0.00001 counts as 0.00001: Re = 1e-5, Cd about 24 / 1e-5.
  LiveSettings.FluidDensity = 1;
  EXPECT_NEAR(Physics::DragCoefficient(0, 0.5f), 2400006.4, 1.0);
  // No viscosity, no flow, or a negative density or viscosity: no drag at all.
  LiveSettings.FluidViscosity = 0;
  EXPECT_EQ(Physics::DragCoefficient(1, 0.5f), 0);
  LiveSettings.FluidViscosity = 1;
  LiveSettings.FluidDensity = 0;
  EXPECT_EQ(Physics::DragCoefficient(1, 0.5f), 0);
  LiveSettings.FluidDensity = -5;
  EXPECT_EQ(Physics::DragCoefficient(1, 0.5f), 0);
  LiveSettings.FluidDensity = 5;
  LiveSettings.FluidViscosity = -1;
  EXPECT_EQ(Physics::DragCoefficient(1, 0.5f), 0);
}

TEST_F(PhysicsTest, NegativeDensityNeverSpeedsARobotUp) {
  RobotRecord& r = PlaceRobot(1, 1000, 1000);
  r.Vel = Common::VecMake(10, 0);
  LiveSettings.FluidDensity = -1;
  LiveSettings.FluidViscosity = -1;  // Re positive, but the drag would be negative
  Physics::ApplyFluidDrag(1);
  EXPECT_FLOAT_EQ(r.Vel.X, 10);
}

// ---------------------------------------------------------------------------
// Brownian motion, buoyancy, gravity

TEST_F(PhysicsTest, BrownianMotionDrawsThreeNumbersInOrder) {
  LiveSettings.Brownian = 4;
  RobotRecord& r = PlaceRobot(1, 1000, 1000);
  auto& left = ScriptDraws({0.5f, 0.25f, 0.75f, 0.9f});
  Physics::ApplyBrownian(1);
  // m = 4 x 0.5 x 0.5 = 1 along 0.25 x 2 pi (straight down the screen); spin
  // (0.75 - 0.5) x 1 / 100.
  EXPECT_NEAR(r.ForceSum.X, 0, 1e-7);
  EXPECT_FLOAT_EQ(r.ForceSum.Y, 1);
  EXPECT_FLOAT_EQ(r.Spin, 0.0025f);
  EXPECT_EQ(left.size(), 1u);

  LiveSettings.Brownian = 0;
  Physics::ApplyBrownian(1);
  EXPECT_EQ(left.size(), 1u) << "no draw without Brownian motion";
}

TEST_F(PhysicsTest, AFallingRobotGainsGravityEveryCycle) {
  LiveSettings.VerticalGravity = 0.5f;
  RobotRecord& r = PlaceRobot(1, 1000, 1000);  // mass 1
  for (int cycle = 0; cycle < 3; ++cycle) {
    Physics::GatherForces(1);
    Robots::IntegrateMotion(1);
  }
  // Speeds 0.5, 1, 1.5: fallen 3 twips.
  EXPECT_FLOAT_EQ(r.Vel.Y, 1.5f);
  EXPECT_FLOAT_EQ(r.Pos.Y, 1003);
  EXPECT_FLOAT_EQ(r.Pos.X, 1000);

  // A heavier robot falls just as fast: the force grows with the mass.
  RobotRecord& heavy = PlaceRobot(2, 2000, 1000, 5000);
  Physics::GatherForces(2);
  EXPECT_FLOAT_EQ(heavy.ForceSum.Y, 2.5f);
}

TEST_F(PhysicsTest, BuoyancyPushesUpByTheDisplacedFluid) {
  LiveSettings.VerticalGravity = 0.5f;
  LiveSettings.FluidDensity = 0.000001;
  RobotRecord& r = PlaceRobot(1, 1000, 1000);
  r.Radius = 10;
  Physics::ApplyBuoyancy(1);
  EXPECT_NEAR(r.ForceSum.Y, -4.0 / 3.0 * Pi * 1000 * 0.000001 * 0.5, 1e-9);
  Physics::ApplyGravity(1);
  EXPECT_NEAR(r.ForceSum.Y, 0.5 - 4.0 / 3.0 * Pi * 1000 * 0.000001 * 0.5, 1e-7);
}

// ---------------------------------------------------------------------------
// Movement commands

TEST_F(PhysicsTest, MoveCommandsTurnWithTheHeading) {
  LiveSettings.MoveEfficiency = 1;
  LiveSettings.Costs[CostIndex::MoveCost] = 0.5f;
  struct Row {
    const char* what;
    float aim;
    int up, dn, dx, sx;
    float body;
    bool newMove;
    float fx, fy, cost;
  };
  const Row rows[] = {
      {"aim 0, dx pushes down the screen", 0, 0, 0, 5, 0, 1000, false, 0, 5, 2.5f},
      {"aim 0, sx pushes up the screen", 0, 0, 0, 0, 5, 1000, false, 0, -5, 2.5f},
      {"aim 0, up pushes right", 0, 7, 0, 0, 0, 1000, false, 7, 0, 3.5f},
      {"aim pi/2, up pushes up the screen", float(Pi / 2), 10, 0, 0, 0, 1000, false, 0, -10, 5},
      {"aim pi, dn pushes right", float(Pi), 0, 4, 0, 0, 1000, false, 4, 0, 2},
      {"up and dn cancel", 0, 10, 10, 0, 0, 1000, false, 0, 0, 0},
      {"capped at MaxVelocity", 0, 1000, 0, 0, 0, 1000, false, 60, 0, 30},
      {"scaled by mass", 0, 3, 0, 0, 0, 4000, false, 12, 0, 6},
      {"NewMove: a plain force", 0, 3, 0, 0, 0, 4000, true, 3, 0, 1.5f},
  };
  for (const Row& row : rows) {
    RobotRecord& r = PlaceRobot(1, 1000, 1000, row.body);
    r.Aim = row.aim;
    r.AimVector = Common::VecMake(std::cos(double(row.aim)), std::sin(double(row.aim)));
    r.NewMove = row.newMove ? -1 : 0;
    r.MemoryCells[1] = static_cast<std::int16_t>(row.up);
    r.MemoryCells[2] = static_cast<std::int16_t>(row.dn);
    r.MemoryCells[3] = static_cast<std::int16_t>(row.sx);
    r.MemoryCells[4] = static_cast<std::int16_t>(row.dx);
    Physics::ApplyMoveCommands(1);
    EXPECT_NEAR(r.ForceSum.X, row.fx, 1e-5) << row.what;
    EXPECT_NEAR(r.ForceSum.Y, row.fy, 1e-5) << row.what;
    EXPECT_NEAR(r.Nrg, 1000 - row.cost, 1e-4) << row.what;
  }
}

TEST_F(PhysicsTest, MoveCostCapAndEfficiencyAndWhoMayMove) {
  LiveSettings.MoveEfficiency = 0.5f;
  LiveSettings.Costs[CostIndex::MoveCost] = 5;
  RobotRecord& r = PlaceRobot(1, 1000, 1000);
  r.MemoryCells[4] = 40;  // dx
  Physics::ApplyMoveCommands(1);
  EXPECT_FLOAT_EQ(r.ForceSum.Y, 20) << "the efficiency scales the force";
  EXPECT_FLOAT_EQ(r.Nrg, 900) << "the cost of 40 x 5 is held at 100";

  LiveSettings.Costs[CostIndex::CostMultiplier] = 0;
  Physics::ApplyMoveCommands(1);
  EXPECT_FLOAT_EQ(r.Nrg, 900) << "no cost while costs are suspended";

  for (int which = 0; which < 3; ++which) {
    RobotRecord& q = PlaceRobot(2, 1000, 1000);
    q.MemoryCells[1] = 10;
    if (which == 0) q.Corpse = -1;
    if (which == 1) q.DisableDNA = -1;
    if (which == 2) q.DisableMovementSysvars = -1;
    Physics::ApplyMoveCommands(2);
    EXPECT_EQ(q.ForceSum, Vector{}) << which;
  }
}

// ---------------------------------------------------------------------------
// Angles

TEST_F(PhysicsTest, AngleRoutines) {
  struct To { float x2, y2; double angle; };
  const To to[] = {{0, -10, Pi / 2}, {10, 0, 0},           {-10, 0, Pi},          {0, 10, 3 * Pi / 2},
                   {0, 0, 0},        {10, -10, Pi / 4},    {-10, 10, 5 * Pi / 4}, {10, 10, -Pi / 4}};
  for (const To& t : to)
    EXPECT_NEAR(Physics::AngleTo(0, 0, t.x2, t.y2), t.angle, 1e-6) << t.x2 << "," << t.y2;

  struct Norm { float in; double out; };
  const Norm norms[] = {{-0.5f, 6.2831855 - 0.5}, {7, 7 - 6.2831855}, {6.2831855f, 6.2831855},
                        {0, 0}, {13, 13 - 2 * 6.2831855}};
  for (const Norm& n : norms) EXPECT_NEAR(Physics::NormaliseAngle(n.in), n.out, 2e-6) << n.in;

  EXPECT_NEAR(Physics::AngleDifference(0.1f, 6.2f), 0.1 - 6.2 + 2 * Pi, 1e-6);
  EXPECT_NEAR(Physics::AngleDifference(6.2f, 0.1f), 6.2 - 0.1 - 2 * Pi, 1e-6);
  EXPECT_NEAR(Physics::AngleDifference(1, 0.5f), 0.5, 1e-7);
}

TEST_F(PhysicsTest, NormaliseAngleEndsForEveryArgument) {
  for (float a : {1e9f, -1e9f, 3e38f, -3e38f}) {
    const float n = Physics::NormaliseAngle(a);
    EXPECT_GE(n, 0) << a;
    EXPECT_LE(n, 6.2831855f) << a;
  }
  EXPECT_EQ(Physics::NormaliseAngle(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(Physics::NormaliseAngle(std::numeric_limits<float>::infinity()), 0);
}

// ---------------------------------------------------------------------------
// Gravity between robots

TEST_F(PhysicsTest, PlanetEatersPullEqualAndOpposite) {
  LiveSettings.PlanetEaters = -1;
  LiveSettings.PlanetEatersG = 100;
  RobotRecord& a = PlaceRobot(1, 1000, 1000);
  RobotRecord& b = PlaceRobot(2, 1100, 1000);
  Physics::PlanetEatersGravity(1);
  Physics::PlanetEatersGravity(2);
  EXPECT_FLOAT_EQ(a.ForceSum.X, 0.01f);  // 100 x 1 x 1 / 100^2
  EXPECT_FLOAT_EQ(b.ForceSum.X, -0.01f);
  EXPECT_EQ(a.ForceSum.Y, 0);
}

TEST_F(PhysicsTest, AFixedLowerRobotDoesNotAttract) {
  LiveSettings.PlanetEaters = -1;
  LiveSettings.PlanetEatersG = 100;
  RobotRecord& a = PlaceRobot(1, 1000, 1000);
  a.Fixed = -1;
  RobotRecord& b = PlaceRobot(2, 1100, 1000);
  RobotRecord& c = PlaceRobot(3, 1100, 1200);
  // As the robot update does it: only robots that are not fixed gather forces.
  for (std::int16_t s = 1; s <= 3; ++s)
    if (!RobotTable[s].Fixed) Physics::GatherForces(s);
  EXPECT_EQ(a.ForceSum, Vector{});
  EXPECT_EQ(b.ForceSum.X, 0);
  EXPECT_FLOAT_EQ(b.ForceSum.Y, 0.0025f);  // 100 / 200^2, toward c
  EXPECT_FLOAT_EQ(c.ForceSum.Y, -0.0025f);
}

// ---------------------------------------------------------------------------
// Field edges

TEST_F(PhysicsTest, EdgesHoldTheRobotInside) {
  LiveSettings.FixBotRadii = -1;  // radius 60
  const float w = 16000, h = 12000;
  struct Row {
    const char* what;
    float x, y, vx, vy;
    float toX, toY;
    int edge;
    float resistX, resistY;
  };
  const Row rows[] = {
      {"exactly touching the left edge", 60, 6000, 2, 1, 60, 6000, 1, 0.1f, 0},
      {"clear by half a twip", 60.5f, 6000, 2, 1, 60.5f, 6000, 7, 0, 0},
      {"through the left edge", 40, 6000, -3, 0, 60, 6000, 1, -0.15f, 0},
      {"through the right edge", w - 40, 6000, 4, 0, w - 60, 6000, 1, 0.2f, 0},
      {"through the top", 6000, 30, 0, -2, 6000, 60, 1, 0, -0.1f},
      {"through the bottom", 6000, h - 30, 0, 6, 6000, h - 60, 1, 0, 0.3f},
      {"bottom, inside the left band", 80, h - 30, -2, 6, 80, h - 60, 1, -0.1f, 0.3f},
      {"far outside a corner", -100, -100, 1, 1, 60, 60, 1, 0.05f, 0.05f},
  };
  for (const Row& row : rows) {
    RobotRecord& r = PlaceRobot(1, row.x, row.y);
    r.Vel = Common::VecMake(row.vx, row.vy);
    r.MemoryCells[EdgeCell] = 7;  // left alone when the robot is clear
    Physics::EdgeCollision(1);
    EXPECT_FLOAT_EQ(r.Pos.X, row.toX) << row.what;
    EXPECT_FLOAT_EQ(r.Pos.Y, row.toY) << row.what;
    EXPECT_EQ(r.MemoryCells[EdgeCell], row.edge) << row.what;
    EXPECT_FLOAT_EQ(r.ResistForce.X, row.resistX) << row.what;
    EXPECT_FLOAT_EQ(r.ResistForce.Y, row.resistY) << row.what;
  }
}

TEST_F(PhysicsTest, AWrappingAxisNeitherHoldsNorResists) {
  LiveSettings.FixBotRadii = -1;
  LiveSettings.RightLeftWrap = -1;
  RobotRecord& r = PlaceRobot(1, 30, 6000);
  r.Vel = Common::VecMake(-5, 0);
  r.MemoryCells[EdgeCell] = 7;
  Physics::EdgeCollision(1);
  EXPECT_EQ(r.MemoryCells[EdgeCell], 0);
  EXPECT_EQ(r.ResistForce, Vector{});

  // The other axis is still held.
  RobotRecord& q = PlaceRobot(2, 6000, 30);
  q.Vel = Common::VecMake(0, -5);
  Physics::EdgeCollision(2);
  EXPECT_EQ(q.MemoryCells[EdgeCell], 1);
  EXPECT_FLOAT_EQ(q.Pos.Y, 60);
  EXPECT_FLOAT_EQ(q.ResistForce.Y, -0.25f);
}

TEST_F(PhysicsTest, WrappingCarriesTheOrganismToTheOtherSide) {
  LiveSettings.FixBotRadii = -1;  // radius 60: the band ends at 110
  LiveSettings.RightLeftWrap = -1;
  LiveSettings.TopDownWrap = -1;
  const float w = 16000, h = 12000;
  // The member nearest the target lands one twip short of it, on its own side.
  struct Row { const char* what; float x, y; float toX, toY; };
  const Row rows[] = {
      {"left edge", 30, 6000, w - 111, 6000},
      {"right edge", w - 20, 6000, 111, 6000},
      {"top edge", 6000, 30, 6000, h - 111},
      {"bottom edge", 6000, h - 20, 6000, 111},
      {"a corner: the second shift starts from where the first put it", 30, 30, w - 111, h - 111},
  };
  for (const Row& row : rows) {
    RobotRecord& r = PlaceRobot(1, row.x, row.y);
    r.Vel = Common::VecMake(-5, -5);
    Physics::EdgeCollision(1);
    EXPECT_FLOAT_EQ(r.Pos.X, row.toX) << row.what;
    EXPECT_FLOAT_EQ(r.Pos.Y, row.toY) << row.what;
    EXPECT_EQ(r.MemoryCells[EdgeCell], 0) << row.what;
    EXPECT_EQ(r.ResistForce, Vector{}) << row.what;
    EXPECT_FLOAT_EQ(r.Vel.X, -5) << row.what;
  }
}

TEST_F(PhysicsTest, AWrappedOrganismKeepsItsShape) {
  LiveSettings.FixBotRadii = -1;
  LiveSettings.RightLeftWrap = -1;
  PlaceRobot(1, 30, 6000);
  PlaceRobot(2, 150, 6000);
  PlaceRobot(3, 270, 6010);
  physicstest::TiePair(1, 2);
  RobotTable[2].Ties[2].Partner = 3;  // the chain 1 - 2 - 3
  RobotTable[2].Ties[2].PartnerSlot = 1;
  RobotTable[3].Ties[1].Partner = 2;
  RobotTable[3].Ties[1].PartnerSlot = 2;
  Physics::EdgeCollision(1);
  // Robot 3 is nearest to (15890, 6000): it lands at 15889; the others keep their
  // distances to it.
  EXPECT_FLOAT_EQ(RobotTable[3].Pos.X, 15889);
  EXPECT_FLOAT_EQ(RobotTable[2].Pos.X, 15769);
  EXPECT_FLOAT_EQ(RobotTable[1].Pos.X, 15649);
  EXPECT_FLOAT_EQ(RobotTable[3].Pos.Y, 6001);
  EXPECT_FLOAT_EQ(RobotTable[1].Pos.Y, 5991);
}

// ---------------------------------------------------------------------------
// Collisions

class CollisionTest : public physicstest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    LiveSettings.FixBotRadii = -1;  // radius 60, mass 1 at body 1000
  }
  // Robots 1 and 2 at (x1, 1000) and (x2, 1000) with velocities v1 and v2 along x.
  void Pair(float x1, float v1, float x2, float v2) {
    PlaceRobot(1, x1, 1000).Vel = Common::VecMake(v1, 0);
    PlaceRobot(2, x2, 1000).Vel = Common::VecMake(v2, 0);
  }
  static void ClearRobotsForScenario() {
    physicstest::ClearRobots();
    LiveSettings.RightLeftWrap = 0;
    ++LiveSettings.TotalCycles;  // a new pass for the grid
  }
  void BothModes(const std::function<void()>& check) {
    for (bool reference : {false, true}) {
      SCOPED_TRACE(reference ? "plain loop" : "grid");
      Buckets_Module::UseReferenceLoops = reference;
      check();
    }
  }
};

TEST_F(CollisionTest, HeadOnBouncesWithTheElasticity) {
  BothModes([&] {
    // Elastic: the normal parts swap, 1 % of each staying behind:
    // 10 - 9.9 + (-9.9) = -9.8.
    LiveSettings.Elasticity = 1;
    Pair(1000, 10, 1100, -10);
    Physics::RobotCollisions(1);
    EXPECT_FLOAT_EQ(RobotTable[1].Vel.X, -9.8f);
    EXPECT_FLOAT_EQ(RobotTable[2].Vel.X, 9.8f);
    // Inelastic: both leave with the mean (0), plus the 1 % kept.
    LiveSettings.Elasticity = 0;
    Pair(1000, 10, 1100, -10);
    Physics::RobotCollisions(1);
    EXPECT_FLOAT_EQ(RobotTable[1].Vel.X, 0.1f);
    EXPECT_FLOAT_EQ(RobotTable[2].Vel.X, -0.1f);
    EXPECT_EQ(RobotTable[1].Vel.Y, 0);
  });
}

TEST_F(CollisionTest, TheTangentialPartIsKept) {
  LiveSettings.Elasticity = 1;
  Pair(1000, 10, 1100, 0);
  RobotTable[1].Vel.Y = 5;
  Physics::RobotCollisions(1);
  // b at rest counts as approaching at 1e-6: a keeps 0.1 - 1e-6 along the line.
  EXPECT_NEAR(RobotTable[1].Vel.X, 0.1 - 1e-6, 1e-6);
  EXPECT_FLOAT_EQ(RobotTable[1].Vel.Y, 5);
  EXPECT_NEAR(RobotTable[2].Vel.X, 9.9 + 1e-6, 1e-6);
  EXPECT_EQ(RobotTable[2].Vel.Y, 0);
}

TEST_F(CollisionTest, AFixedRobotCountsAs32000) {
  LiveSettings.Elasticity = 1;
  Pair(1000, 10, 1100, 0);
  RobotTable[2].Fixed = -1;
  Physics::RobotCollisions(1);
  // s'(a) = (2 x 32000 x -1e-6 + (1 - 32000) x 9.9) / 32001.
  const double after = (2 * 32000 * -1e-6 + (1 - 32000) * 9.9) / 32001;
  EXPECT_NEAR(RobotTable[1].Vel.X, 0.1 + after, 1e-5);
  EXPECT_NEAR(RobotTable[1].Vel.X, -9.7994, 1e-4);
  EXPECT_EQ(RobotTable[2].Vel, Vector{});
  EXPECT_FLOAT_EQ(RobotTable[2].Pos.X, 1100);
}

TEST_F(CollisionTest, TwoFixedRobotsArePushedApartByHalfTheOverlap) {
  BothModes([&] {
    Pair(1000, 0, 1100, 0);  // overlap 20
    RobotTable[1].Fixed = RobotTable[2].Fixed = -1;
    Physics::RobotCollisions(1);
    EXPECT_FLOAT_EQ(RobotTable[1].Pos.X, 990);
    EXPECT_FLOAT_EQ(RobotTable[2].Pos.X, 1110);
    EXPECT_EQ(RobotTable[1].Vel, Vector{});
    EXPECT_EQ(RobotTable[2].Vel, Vector{});
  });
}

TEST_F(CollisionTest, CoincidentAndJustTouchingRobotsDoNotBounce) {
  BothModes([&] {
    Pair(1000, 10, 1000, -10);
    Physics::RobotCollisions(1);
    EXPECT_FLOAT_EQ(RobotTable[1].Vel.X, 10);
    EXPECT_FLOAT_EQ(RobotTable[2].Vel.X, -10);
    Pair(1000, 10, 1120, -10);  // distance = the sum of the radii
    Physics::RobotCollisions(1);
    EXPECT_FLOAT_EQ(RobotTable[1].Vel.X, 10);
    EXPECT_FLOAT_EQ(RobotTable[2].Vel.X, -10);
  });
}

TEST_F(CollisionTest, OnlyHigherLiveSlotsAreSearched) {
  BothModes([&] {
    Pair(1000, 10, 1100, -10);
    Physics::RobotCollisions(2);  // robot 1 lies below: its own search handles the pair
    EXPECT_FLOAT_EQ(RobotTable[1].Vel.X, 10);
    RobotTable[2].Exist = 0;
    Physics::RobotCollisions(1);
    EXPECT_FLOAT_EQ(RobotTable[1].Vel.X, 10);
  });
}

// Robots that move during the collision search must still be found where they
// are now: a fixed robot pushed by its first partner meets a second one only at
// its new place, and a wrap carries an overlapping partner across the field.
TEST_F(CollisionTest, TheGridFollowsRobotsMovedDuringThePass) {
  const auto scenario = [](bool wrap) {
    ClearRobotsForScenario();
    if (wrap) {
      LiveSettings.RightLeftWrap = -1;
      PlaceRobot(1, 8000, 6000);                                 // builds the grid first
      PlaceRobot(2, 30, 6000).Vel = Common::VecMake(5, 0);       // wraps, with robot 3
      PlaceRobot(3, 100, 6000).Vel = Common::VecMake(-5, 0);
      physicstest::TiePair(2, 3);
    } else {
      PlaceRobot(1, 1000, 1000).Fixed = -1;                      // pushed 55 to the left by 2
      PlaceRobot(2, 1010, 1000).Fixed = -1;
      PlaceRobot(3, 830, 1000).Vel = Common::VecMake(5, 0);      // reached only after the push
    }
    for (std::int16_t t = 1; t <= 3; ++t) {
      Physics::EdgeCollision(t);
      Physics::RobotCollisions(t);
    }
    return std::vector<RobotRecord>(RobotTable.begin(), RobotTable.begin() + 4);
  };
  for (bool wrap : {false, true}) {
    SCOPED_TRACE(wrap ? "wrap" : "fixed push");
    Buckets_Module::UseReferenceLoops = true;
    const auto reference = scenario(wrap);
    Buckets_Module::UseReferenceLoops = false;
    const auto grid = scenario(wrap);
    EXPECT_TRUE(reference == grid);
    EXPECT_NE(reference[3].Vel.X, wrap ? -5.0f : 5.0f) << "robot 3 must have bounced";
  }
}

// ---------------------------------------------------------------------------
// The grid

TEST_F(PhysicsTest, GridFindsEveryRobotWithinReachInSlotOrder) {
  physicstest::BuildCrowd(7, 800);
  Buckets_Module::RobotGrid grid;
  grid.Build();
  std::mt19937 gen(3);
  std::uniform_real_distribution<double> coord(-1000, 7000), reachOf(0, 600);
  std::vector<std::int16_t> found;
  // Queries below the highest slot as well, and through the packed cells of the
  // build as well as through the cells as robots moved since leave them.
  const auto queries = [&](const char* state) {
    SCOPED_TRACE(state);
    for (int q = 0; q < 500; ++q) {
      const double x = coord(gen), y = coord(gen), reach = reachOf(gen);
      const int after = q % 400;
      const int last = HighestRobotSlot - (q % 3) * 150;
      ASSERT_TRUE(grid.Near(x, y, reach, after, last, found));
      EXPECT_TRUE(std::is_sorted(found.begin(), found.end()));
      EXPECT_EQ(std::adjacent_find(found.begin(), found.end()), found.end()) << "no robot twice";
      EXPECT_TRUE(std::all_of(found.begin(), found.end(), [&](int s) { return after < s && s <= last; }));
      const std::set<int> candidates(found.begin(), found.end());
      for (int s = after + 1; s <= last; ++s) {
        const double dx = RobotTable[s].Pos.X - x, dy = RobotTable[s].Pos.Y - y;
        if (std::sqrt(dx * dx + dy * dy) <= reach) {
          EXPECT_TRUE(candidates.count(s)) << "slot " << s << " query " << q;
        }
      }
    }
  };
  queries("packed");
  RobotTable[7].Pos = Common::VecMake(RobotTable[7].Pos.X + 3000, RobotTable[7].Pos.Y);  // another cell
  grid.Relocate(7);
  queries("robots moved to other cells");

  // A robot binned again is found at its new place and no longer at the old one.
  RobotTable[5].Pos = Common::VecMake(100000, 100000);  // beyond the field: a border cell
  grid.Relocate(5);
  ASSERT_TRUE(grid.Near(100000, 100000, 1, 0, HighestRobotSlot, found));
  EXPECT_TRUE(std::count(found.begin(), found.end(), 5));
  RobotTable[5].Exist = 0;
  grid.Relocate(5);
  ASSERT_TRUE(grid.Near(100000, 100000, 1, 0, HighestRobotSlot, found));
  EXPECT_FALSE(std::count(found.begin(), found.end(), 5));

  // What the grid cannot answer it says so.
  EXPECT_FALSE(grid.Near(std::numeric_limits<double>::quiet_NaN(), 0, 10, 0, HighestRobotSlot, found));
  EXPECT_FALSE(grid.Near(0, 0, std::numeric_limits<double>::infinity(), 0, HighestRobotSlot, found));
  grid.Invalidate();
  EXPECT_FALSE(grid.Near(0, 0, 10, 0, HighestRobotSlot, found));
}

// The collision steps of the robot update (pass B's mass, edges, forces and
// collisions, pass C's motion), run over the whole table.
void PhysicsCycle() {
  const int last = HighestRobotSlot;
  for (std::int16_t t = 1; t <= last; ++t) {
    if (!RobotTable[t].Exist) continue;
    Robots::UpdateFixed(t);
    Physics::ComputeMass(t);
    Physics::EdgeCollision(t);
    if (!RobotTable[t].Fixed) Physics::GatherForces(t);
    Physics::RobotCollisions(t);
    RobotRecord& r = RobotTable[t];
    r.ForceSum = Common::VecSub(r.ForceSum, r.ResistForce);
  }
  for (std::int16_t t = 1; t <= last; ++t)
    if (RobotTable[t].Exist) Robots::IntegrateMotion(t);
  ++LiveSettings.TotalCycles;
}

int OverlappingPairs() {
  int n = 0;
  for (int a = 1; a <= HighestRobotSlot; ++a)
    for (int b = a + 1; b <= HighestRobotSlot; ++b) {
      const RobotRecord &ra = RobotTable[a], &rb = RobotTable[b];
      if (!ra.Exist || !rb.Exist) continue;
      const double dx = ra.Pos.X - rb.Pos.X, dy = ra.Pos.Y - rb.Pos.Y, r = ra.Radius + rb.Radius;
      if (dx * dx + dy * dy < r * r) ++n;
    }
  return n;
}

// Runs `cycles` cycles of the crowd with the grid or the plain loop; returns the
// table after every tenth cycle.
std::vector<std::vector<RobotRecord>> RunCrowd(std::uint32_t seed, bool reference, int cycles, bool wrap,
                                               int* overlaps) {
  physicstest::BuildCrowd(seed, 700);
  LiveSettings.Elasticity = wrap ? 0.3f : 0.9f;
  LiveSettings.Brownian = 2;
  LiveSettings.VerticalGravity = 0.05f;
  LiveSettings.RightLeftWrap = LiveSettings.TopDownWrap = wrap ? -1 : 0;
  LiveSettings.TotalCycles = 0;
  Common::SeedRandom(static_cast<std::int32_t>(seed));
  Buckets_Module::UseReferenceLoops = reference;
  std::vector<std::vector<RobotRecord>> snapshots;
  for (int cycle = 1; cycle <= cycles; ++cycle) {
    if (overlaps) *overlaps += OverlappingPairs();
    PhysicsCycle();
    if (cycle % 10 == 0) snapshots.push_back(RobotTable);
  }
  return snapshots;
}

TEST_F(PhysicsTest, GridAndPlainLoopGiveTheSameWorld) {
  for (bool wrap : {false, true}) {
    SCOPED_TRACE(wrap ? "wrapping field" : "closed field");
    int overlaps = 0;
    const auto reference = RunCrowd(11, true, 60, wrap, &overlaps);
    const auto grid = RunCrowd(11, false, 60, wrap, nullptr);
    ASSERT_EQ(reference.size(), grid.size());
    for (std::size_t i = 0; i < reference.size(); ++i)
      EXPECT_TRUE(reference[i] == grid[i]) << "worlds part after cycle " << (i + 1) * 10;
    EXPECT_GT(overlaps, 2000) << "the crowd must actually collide";
  }
}

}  // namespace
