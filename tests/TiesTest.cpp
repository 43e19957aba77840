// Ties: the tie list and its two-way links, making, cutting and hardening ties,
// springs and held angles, the DNA's tie commands and tie senses, sharing and
// memory through ties, and the consistency of the lists over long random runs.

#include "PhysicsTestSupport.h"

#include "settings/SettingsRecord.h"
#include "world/Common.h"
#include "world/Physics.h"
#include "world/Robots.h"
#include "world/Shots_Module.h"
#include "world/Ties.h"
#include "world/WorldInvariants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using physicstest::PlaceRobot;

constexpr double Pi = 3.14159265358979323846;
constexpr double Tolerance = 31.415928 / 360;  // the held angle's 5 degrees

class TiesTest : public physicstest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    ShotTable.assign(51, ShotRecord{});
    ShotCapacity = 50;
    NextShotSlot = 1;
  }
  void TearDown() override {
    Robots::StepObserver = nullptr;
    WorldTest::TearDown();
  }

  // A tie from a to b numbered `port` with lifetime `last`: b carries no slime and
  // the length allows any distance, so it is always made (one draw). Returns a's
  // entry of the tie.
  static int Link(int a, int b, std::int16_t port = 1, std::int16_t last = 0) {
    RobotTable[b].Slime = 0;
    Ties::CreateTie(static_cast<std::int16_t>(a), static_cast<std::int16_t>(b), 1000000, last, port);
    for (int k = 1; k < TieListSize; ++k)
      if (RobotTable[a].Ties[k].Partner == b) return k;
    ADD_FAILURE() << "no tie from " << a << " to " << b;
    return 0;
  }

  static TieRecord& Entry(int robot, int k) { return RobotTable[robot].Ties[k]; }
  // The partner's end of a's tie k.
  static TieRecord& OtherEnd(int a, int k) {
    const int s = Ties::PartnerEntry(static_cast<std::int16_t>(a), static_cast<std::int16_t>(k));
    EXPECT_GT(s, 0) << "robot " << a << " entry " << k << " has no other end";
    return RobotTable[Entry(a, k).Partner].Ties[s];
  }
  static int TieCount(int robot) {
    int n = 0;
    while (n < TieListSize - 1 && RobotTable[robot].Ties[n + 1].Partner > 0) ++n;
    return n;
  }
  static void ExpectConsistent(const std::string& where = {}) {
    const std::vector<std::string> problems = WorldInvariants::Check();
    for (const std::string& p : problems) ADD_FAILURE() << where << ": " << p;
  }
  static void StepSprings(std::initializer_list<int> robots) {
    for (int r : robots) Physics::TieSprings(static_cast<std::int16_t>(r));
  }
  // u within [0, 1) that makes RandomInt(2, 92) give v.
  static float DrawFor(int v) { return static_cast<float>((v - 2 + 0.5) / 91); }
};

// ---------------------------------------------------------------------------
// Making, cutting, finding

TEST_F(TiesTest, MakingATieStoresItAtBothEnds) {
  PlaceRobot(1, 5000, 5000);
  PlaceRobot(2, 5300, 5000);
  RobotTable[2].Slime = 0;
  ScriptDraws({0.5f});
  Ties::CreateTie(1, 2, 400, -20, 7);

  const TieRecord& a = Entry(1, 1);
  const TieRecord& b = Entry(2, 1);
  EXPECT_EQ(a.Partner, 2);
  EXPECT_EQ(a.PartnerSlot, 1);
  EXPECT_EQ(a.Back, 0);
  EXPECT_EQ(b.Partner, 1);
  EXPECT_EQ(b.PartnerSlot, 1);
  EXPECT_EQ(b.Back, -1);
  for (const TieRecord* t : {&a, &b}) {
    EXPECT_EQ(t->Port, 7);
    EXPECT_EQ(t->Last, -20);
    EXPECT_FLOAT_EQ(t->NaturalLength, 300);
    EXPECT_FLOAT_EQ(t->Spring, 0.005f);
    EXPECT_FLOAT_EQ(t->Damping, 0.01f);
    EXPECT_EQ(t->TieType, SoftTie);
  }
  for (int r : {1, 2}) {
    EXPECT_EQ(RobotTable[r].NumTies, 1);
    EXPECT_EQ(Cell(r, TieCell::numties), 1);
    EXPECT_EQ(Cell(r, TieCell::tiepres), 7);
  }
  // The maker's tie senses are filled from the partner at once.
  EXPECT_EQ(Cell(1, 465), 1);  // trefage of a partner aged 0
  ExpectConsistent();
}

TEST_F(TiesTest, RefusedTiesStillCostSlimeAndEnergyAndTakeOneDraw) {
  LiveSettings.Costs[CostIndex::TieCost] = 2;  // the multiplier is 1
  struct Case {
    const char* name;
    float slime;
    int drawn;        // what RandomInt(2, 92) gives
    double distance;  // between the centres, for a length of 100
    int fullEnd;      // 0, or the robot (1 or 2) whose list holds 9 ties already
    bool made;
  };
  const Case cases[] = {
      {"slime 93 is never tied", 93, 92, 100, 0, false},
      {"slime 2 is always tied", 2, 2, 100, 0, true},
      {"a draw equal to the slime ties", 50, 50, 100, 0, true},
      {"a draw below the slime is stopped", 50, 49, 100, 0, false},
      {"150.4 rounds to 150 and is in reach", 0, 50, 150.4, 0, true},
      {"150.5 rounds half to even, to 150", 0, 50, 150.5, 0, true},
      {"151 is beyond 1.5 x length", 0, 50, 151, 0, false},
      {"a maker with 9 ties", 0, 50, 100, 1, false},
      {"a target with 9 ties", 0, 50, 100, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    physicstest::ClearRobots();
    PlaceRobot(1, 5000, 5000);
    PlaceRobot(2, static_cast<float>(5000 + c.distance), 5000);
    if (c.fullEnd) {
      for (int n = 0; n < MaxTies; ++n) {
        PlaceRobot(10 + n, 4000, 4000 + 50 * n);
        Common::SetUniformSource({});
        Link(c.fullEnd, 10 + n);
      }
      RobotTable[1].Nrg = 1000;
    }
    RobotTable[2].Slime = c.slime;
    const float ties1 = RobotTable[1].NumTies;
    auto& left = ScriptDraws({DrawFor(c.drawn)});
    Ties::CreateTie(1, 2, 100, -20, 4);

    EXPECT_TRUE(left.empty());
    EXPECT_EQ(Ties::FindTieTo(1, 2) != 0, c.made);
    EXPECT_EQ(Ties::FindTieTo(2, 1) != 0, c.made);
    EXPECT_FLOAT_EQ(RobotTable[2].Slime, std::max(c.slime - 20, 0.0f));
    const float after = ties1 + (c.made ? 1 : 0);
    EXPECT_FLOAT_EQ(RobotTable[1].NumTies, after);
    EXPECT_FLOAT_EQ(RobotTable[1].Nrg, 1000 - 2 / (after + 1));
    ExpectConsistent();
  }
}

TEST_F(TiesTest, TyingAPairAgainReplacesItsTie) {
  PlaceRobot(1, 5000, 5000);
  PlaceRobot(2, 5300, 5000);
  PlaceRobot(3, 5000, 5300);
  Link(1, 3, 9);
  Link(1, 2, 1, -20);
  RobotTable[2].Pos = Common::VecMake(5400, 5000);
  Link(2, 1, 5, 40);  // now from the other side

  EXPECT_EQ(TieCount(1), 2);
  EXPECT_EQ(TieCount(2), 1);
  EXPECT_EQ(Entry(2, 1).Partner, 1);
  EXPECT_EQ(Entry(2, 1).Back, 0);
  EXPECT_EQ(Entry(2, 1).Port, 5);
  EXPECT_EQ(Entry(2, 1).Last, 40);
  EXPECT_FLOAT_EQ(Entry(2, 1).NaturalLength, 400);
  EXPECT_EQ(OtherEnd(2, 1).Back, -1);
  EXPECT_EQ(Entry(1, 1).Partner, 3);  // the other tie moved down and stays linked
  ExpectConsistent();
}

TEST_F(TiesTest, CuttingAnEntryMovesTheLaterOnesDownAndRelinksThem) {
  PlaceRobot(1, 5000, 5000);
  for (int p = 2; p <= 5; ++p) PlaceRobot(p, 5200, 4800 + 100 * p);
  // Partners with earlier ties of their own, so that their ends do not all sit in
  // entry 1.
  PlaceRobot(6, 4000, 4000);
  Link(4, 6);
  Link(5, 6);
  for (int p = 2; p <= 5; ++p) Link(1, p, static_cast<std::int16_t>(p));

  Ties::CutTie(1, 3);

  EXPECT_EQ(Entry(1, 1).Partner, 2);
  EXPECT_EQ(Entry(1, 2).Partner, 4);
  EXPECT_EQ(Entry(1, 3).Partner, 5);
  EXPECT_EQ(Entry(1, 4).Partner, 0);
  EXPECT_EQ(TieCount(3), 0);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(OtherEnd(1, k).Partner, 1);
    EXPECT_EQ(OtherEnd(1, k).PartnerSlot, k);
  }
  ExpectConsistent();

  Ties::CutTie(1, 3);  // not tied any more: nothing changes
  EXPECT_EQ(TieCount(1), 3);
  Ties::CutAllTies(1);
  for (int r = 1; r <= 6; ++r) EXPECT_EQ(TieCount(r), r >= 4 ? 1 + (r == 6) : 0) << "robot " << r;
  ExpectConsistent();
}

TEST_F(TiesTest, CuttingOneOfTwoTiesBetweenTheSameRobotsKeepsTheOtherWhole) {
  // Such a pair can only come from a file; each tie must still go as a whole.
  PlaceRobot(1, 5000, 5000);
  PlaceRobot(2, 5200, 5000);
  PlaceRobot(3, 5000, 5200);
  Link(2, 3);     // 2: entry 1 to 3
  Link(1, 2, 1);  // 1: entry 1, 2: entry 2
  Link(1, 3);     // 1: entry 2
  // A second tie 1-2, written as a loader would: 1 entry 3 <-> 2 entry 3.
  Entry(1, 3) = Entry(1, 1);
  Entry(1, 3).PartnerSlot = 3;
  Entry(1, 3).Port = 2;
  Entry(2, 3) = Entry(2, 2);
  Entry(2, 3).PartnerSlot = 3;
  Entry(2, 3).Port = 2;
  RobotTable[1].NumTies = 3;
  RobotTable[2].NumTies = 3;
  ExpectConsistent("before");

  Ties::CutTie(1, 2);

  EXPECT_EQ(TieCount(1), 2);
  EXPECT_EQ(TieCount(2), 2);
  EXPECT_EQ(Entry(1, 2).Partner, 2);
  EXPECT_EQ(Entry(1, 2).Port, 2);
  EXPECT_EQ(OtherEnd(1, 2).Port, 2);
  ExpectConsistent("after");
}

TEST_F(TiesTest, FindTieToSkipsTemporaryTies) {
  PlaceRobot(1, 5000, 5000);
  PlaceRobot(2, 5200, 5000);
  PlaceRobot(3, 5000, 5200);
  Link(1, 3, 0, 100);
  Link(1, 2, 0, 100);
  EXPECT_EQ(Ties::FindTieTo(1, 2), 0);
  Entry(1, 2).Last = 1;
  EXPECT_EQ(Ties::FindTieTo(1, 2), 0);
  Entry(1, 2).Last = 0;
  EXPECT_EQ(Ties::FindTieTo(1, 2), 2);
  Entry(1, 2).Last = -5;
  EXPECT_EQ(Ties::FindTieTo(1, 2), 2);
  EXPECT_EQ(Ties::FindTieTo(1, 4), 0);
}

TEST_F(TiesTest, LighterColorMovesEachChannelHalfwayToWhite) {
  EXPECT_EQ(Ties::LighterColor(0), 0x808080);  // 127.5 rounds to 128
  EXPECT_EQ(Ties::LighterColor(0xFFFFFF), 0xFFFFFF);
  // 0x30 -> 151.5 -> 152, 0x20 -> 143.5 -> 144, 0x10 -> 135.5 -> 136
  EXPECT_EQ(Ties::LighterColor(0x102030), 0x889098);
  EXPECT_EQ(Ties::LighterColor(0x0000FE), 0x8080FE);  // 254.5 -> 254
}

// ---------------------------------------------------------------------------
// Springs and lifetimes

TEST_F(TiesTest, SpringForceOutsideTheDeadZoneOnly) {
  struct Case {
    double dist;
    double vx;  // the robot's velocity along x, the partner at rest
    double fx;  // expected force on the robot along x
  };
  // Rest length 300, soft tie (0.005, 0.01); the partner lies on +x.
  const Case cases[] = {
      {320, 0, 0},                       // stretched 20: no force
      {280, 5, 0},                       // compressed 20: no force, no damping
      {321, 0, 0.005},                   // stretched 21: pulled toward the partner
      {279, 0, -0.005},                  // compressed 21: pushed away
      {421, 3, 101 * 0.005 - 3 * 0.01},  // stretched 121 and moving toward the partner
      {421, -3, 101 * 0.005 + 3 * 0.01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dist);
    physicstest::ClearRobots();
    PlaceRobot(1, 5000, 5000);
    PlaceRobot(2, static_cast<float>(5000 + c.dist), 5000);
    Link(1, 2);
    Entry(1, 1).NaturalLength = 300;
    RobotTable[1].Vel = Common::VecMake(c.vx, 0);
    Physics::TieSprings(1);
    EXPECT_NEAR(RobotTable[1].ForceSum.X, c.fx, 1e-6);
    EXPECT_FLOAT_EQ(RobotTable[1].ForceSum.Y, 0);
    EXPECT_FLOAT_EQ(RobotTable[2].ForceSum.X, 0) << "only the robot's own force changes";
  }
}

TEST_F(TiesTest, ATieWithoutRestLengthAndSpringPullsNothing) {
  PlaceRobot(1, 5000, 5000);
  PlaceRobot(2, 5500, 5000);
  Link(1, 2);
  TieRecord& t = Entry(1, 1);
  t.NaturalLength = 0;
  t.Spring = 0;
  t.Damping = 0;
  RobotTable[1].Vel = Common::VecMake(4, 1);
  Physics::TieSprings(1);
  EXPECT_EQ(RobotTable[1].ForceSum, Vector{});
}

TEST_F(TiesTest, ATieBreaksWhenTheBodiesAreMoreThan1000Apart) {
  LiveSettings.FixBotRadii = -1;  // radius 60
  for (double gap : {1000.0, 1001.0}) {
    physicstest::ClearRobots();
    PlaceRobot(1, 3000, 5000);
    PlaceRobot(2, static_cast<float>(3000 + 120 + gap), 5000);
    Link(1, 2);
    Physics::TieSprings(1);
    EXPECT_EQ(TieCount(1), gap > 1000 ? 0 : 1) << gap;
    EXPECT_EQ(TieCount(2), gap > 1000 ? 0 : 1) << gap;
  }
}

TEST_F(TiesTest, LifetimesCutAndHarden) {
  PlaceRobot(1, 5000, 5000);
  PlaceRobot(2, 5250, 4900);
  RobotTable[1].Aim = 0.5f;
  RobotTable[1].AimVector = Common::VecMake(std::cos(0.5), std::sin(0.5));

  // Last 2: cut in this step.
  Link(1, 2, 1, 2);
  StepSprings({1});
  EXPECT_EQ(TieCount(1), 0);
  EXPECT_EQ(TieCount(2), 0);

  // Last -1: permanent at once, without hardening.
  Link(1, 2, 1, -1);
  StepSprings({1, 2});
  EXPECT_EQ(Entry(1, 1).Last, 0);
  EXPECT_EQ(Entry(2, 1).Last, 0);
  EXPECT_EQ(Entry(1, 1).TieType, SoftTie);
  EXPECT_EQ(RobotTable[1].Multibot, 0);

  // Last -2: both ends harden in this step, then become permanent.
  Link(1, 2, 1, -2);
  StepSprings({1, 2});
  const double dist = std::hypot(250.0, 100.0);
  for (int r : {1, 2}) {
    const TieRecord& t = Entry(r, 1);
    EXPECT_EQ(t.Last, -1);
    EXPECT_EQ(t.TieType, BoneTie);
    EXPECT_FLOAT_EQ(t.Spring, 0.05f);
    EXPECT_FLOAT_EQ(t.Damping, 0.1f);
    EXPECT_NEAR(t.NaturalLength, dist, 1e-3) << "not rounded";
    EXPECT_EQ(RobotTable[r].Multibot, -1);
    EXPECT_EQ(Cell(r, TieCell::multi), 1);
  }
  // The partner lies at atan(100/250) above the x axis, the aim is 0.5.
  EXPECT_EQ(Entry(1, 1).AngleFixed, -1);
  EXPECT_NEAR(Entry(1, 1).Angle, std::atan(100.0 / 250) - 0.5, 1e-5);
  EXPECT_EQ(Entry(2, 1).AngleFixed, 0) << "the partner's end holds no angle";
  EXPECT_FLOAT_EQ(Entry(2, 1).Angle, 0);
  StepSprings({1, 2});
  EXPECT_EQ(Entry(1, 1).Last, 0);
  EXPECT_EQ(Entry(1, 1).TieType, BoneTie);

  // The birth tie (100) is cut in the 99th cycle.
  Ties::CutTie(1, 2);
  Link(1, 2, 0, 100);
  for (int cycle = 1; cycle <= 98; ++cycle) StepSprings({1, 2});
  EXPECT_EQ(TieCount(1), 1);
  EXPECT_EQ(Entry(1, 1).Last, 2);
  StepSprings({1, 2});
  EXPECT_EQ(TieCount(1), 0);
  EXPECT_EQ(TieCount(2), 0);
  ExpectConsistent();
}

TEST_F(TiesTest, ACutTieDoesNotMakeTheNextTieSkipItsStep) {
  LiveSettings.FixBotRadii = -1;
  PlaceRobot(1, 3000, 5000);
  PlaceRobot(2, 4500, 5000);  // far beyond the reach of a tie
  PlaceRobot(3, 3400, 5000);  // +x, stretched 100 beyond a rest length of 300
  PlaceRobot(4, 3000, 5500);  // +y (down), stretched 200
  Link(1, 2, 1, -5);
  Link(1, 3, 1, -5);
  Link(1, 4, 1, -5);
  Entry(1, 2).NaturalLength = 300;
  Entry(1, 3).NaturalLength = 300;

  Physics::TieSprings(1);

  ASSERT_EQ(TieCount(1), 2);
  EXPECT_EQ(Entry(1, 1).Partner, 3);
  EXPECT_EQ(Entry(1, 2).Partner, 4);
  EXPECT_EQ(Entry(1, 1).Last, -4);
  EXPECT_EQ(Entry(1, 2).Last, -4);
  EXPECT_NEAR(RobotTable[1].ForceSum.X, 80 * 0.005, 1e-6);
  EXPECT_NEAR(RobotTable[1].ForceSum.Y, 180 * 0.005, 1e-6);
}

// A robot of mass 1 tied to a fixed partner by a spring of 0.05 without damping,
// let go at rest 100 twips beyond the dead zone. Each cycle the spring adds
// -0.05 x (excess) to the velocity and the velocity is added to the position.
TEST_F(TiesTest, ASpringOscillatesAsComputedByHand) {
  LiveSettings.MaxVelocity = 1000;
  const float rest = 300;
  const float start = 5000 + rest + 20 + 100;
  PlaceRobot(1, start, 5000);
  PlaceRobot(2, 5000, 5000);
  RobotTable[2].Fixed = -1;
  Link(1, 2);
  for (int r : {1, 2}) {
    Entry(r, 1).NaturalLength = rest;
    Entry(r, 1).Spring = 0.05f;
    Entry(r, 1).Damping = 0;
  }
  ASSERT_FLOAT_EQ(RobotTable[1].Mass, 1);
  auto cycle = [] {
    for (std::int16_t r : {1, 2}) Physics::TieSprings(r);
    for (std::int16_t r : {1, 2}) Robots::IntegrateMotion(r);
  };
  auto excess = [&] { return RobotTable[1].Pos.X - (5000 + rest + 20); };

  // By hand: v1 = -5, x1 = 95; v2 = -9.75, x2 = 85.25; v3 = -14.0125, x3 = 71.2375.
  const double byHand[] = {95, 85.25, 71.2375};
  for (double expected : byHand) {
    cycle();
    EXPECT_NEAR(excess(), expected, 2e-3);
  }
  EXPECT_NEAR(RobotTable[1].Vel.X, -14.0125, 1e-3);

  // Without damping the robot swings to the same depth on the compressed side
  // (x = rest - 20 - 100) and comes back. In the stretched and compressed parts it
  // moves as x'' = -0.05 x, a quarter period of pi/2 / sqrt(0.05) = 7.0 cycles; it
  // crosses the 40 twips of the dead zone at 100 x sqrt(0.05) = 22.4 twips per
  // cycle, in 1.8 cycles: one swing lasts about 2 x 7.0 + 1.8 = 15.8 cycles.
  double lowest = 1e9;
  int lowestCycle = 0;
  for (int n = 4; n <= 24; ++n) {
    cycle();
    const double x = RobotTable[1].Pos.X - 5000;
    if (x < lowest) {
      lowest = x;
      lowestCycle = n;
    }
  }
  EXPECT_NEAR(lowest, rest - 20 - 100, 3);
  EXPECT_NEAR(lowestCycle, 15.8, 1.5);
  // One whole period later it is back where it was let go.
  double highest = 0;
  int highestCycle = 0;
  for (int n = 25; n <= 40; ++n) {
    cycle();
    const double x = RobotTable[1].Pos.X - 5000;
    if (x > highest) {
      highest = x;
      highestCycle = n;
    }
  }
  EXPECT_NEAR(highest, rest + 20 + 100, 3);
  EXPECT_NEAR(highestCycle, 31.6, 1.5);
  EXPECT_EQ(RobotTable[2].Pos.X, 5000) << "the fixed partner stays";
}

// ---------------------------------------------------------------------------
// Held angles

class HeldAngleTest : public TiesTest {
 protected:
  // The robot in 1 at (5000, 5000) facing 0; a partner in `slot` at distance d in
  // the direction `degrees` on the screen, tied from 1 with a held angle of 0.
  static void PartnerAt(int slot, double degrees, double d) {
    const double a = degrees * Pi / 180;
    PartnerOffset(slot, static_cast<float>(d * std::cos(a)), static_cast<float>(-d * std::sin(a)));
  }
  static void PartnerOffset(int slot, float dx, float dy) {
    PlaceRobot(slot, 5000 + dx, 5000 + dy);
    const int k = Link(1, slot);
    Entry(1, k).AngleFixed = -1;
    Entry(1, k).Angle = 0;
  }
  void SetUp() override {
    TiesTest::SetUp();
    PlaceRobot(1, 5000, 5000);
    RobotTable[1].Spin = 0.3f;
  }
};

TEST_F(HeldAngleTest, AnErrorWithinFiveDegreesIsLeftAlone) {
  PartnerAt(2, 4, 300);
  Physics::HoldTieAngles(1);
  EXPECT_EQ(RobotTable[1].ForceSum, Vector{});
  EXPECT_EQ(RobotTable[2].ForceSum, Vector{});
  EXPECT_FLOAT_EQ(RobotTable[1].Spin, 0.3f);
}

TEST_F(HeldAngleTest, ALargerErrorTurnsThePairAndSetsTheSpin) {
  PartnerAt(2, 10, 300);
  Physics::HoldTieAngles(1);
  const double e = 10 * Pi / 180 - Tolerance;
  const double a = 10 * Pi / 180;
  const Vector& f = RobotTable[1].ForceSum;
  EXPECT_NEAR(f.X, 300 * e / 100 * -std::sin(a), 1e-4);
  EXPECT_NEAR(f.Y, 300 * e / 100 * -std::cos(a), 1e-4);
  EXPECT_NEAR(std::hypot(f.X, f.Y), 300 * e / 100, 1e-4);
  // At right angles to the line to the partner, (cos a, -sin a).
  EXPECT_NEAR(f.X * std::cos(a) - f.Y * std::sin(a), 0, 1e-5);
  EXPECT_FLOAT_EQ(RobotTable[2].ForceSum.X, -f.X);
  EXPECT_FLOAT_EQ(RobotTable[2].ForceSum.Y, -f.Y);
  EXPECT_NEAR(RobotTable[1].Spin, 0.0873, 1e-4);
}

TEST_F(HeldAngleTest, ErrorsThatCancelLeaveTheSpinButPushBothPartners) {
  // Mirror images (about 10 degrees up and down), so that the errors cancel exactly.
  PartnerOffset(2, 295, -52);
  PartnerOffset(3, 295, 52);
  Physics::HoldTieAngles(1);
  EXPECT_FLOAT_EQ(RobotTable[1].Spin, 0.3f);
  EXPECT_GT(std::hypot(RobotTable[2].ForceSum.X, RobotTable[2].ForceSum.Y), 0.1);
  EXPECT_GT(std::hypot(RobotTable[3].ForceSum.X, RobotTable[3].ForceSum.Y), 0.1);
}

TEST_F(HeldAngleTest, EachForceComponentIsCappedAndTheSpinToAQuarterTurn) {
  PartnerAt(2, 80, 10000);  // force 130.9: x -128.9 capped, y -22.7 kept
  Physics::HoldTieAngles(1);
  const double e = 80 * Pi / 180 - Tolerance;
  EXPECT_FLOAT_EQ(RobotTable[1].ForceSum.X, -100);
  EXPECT_NEAR(RobotTable[1].ForceSum.Y, 10000 * e / 100 * -std::cos(80 * Pi / 180), 1e-3);
  EXPECT_NEAR(RobotTable[1].Spin, Pi / 4, 1e-6);
}

TEST_F(HeldAngleTest, ABendShiftsTheHeldAngleForOneStep) {
  PartnerAt(2, 30, 300);
  std::int16_t v = 250;  // capped at 100: one radian
  Ties::SetTieAngle(1, 1, v);
  EXPECT_EQ(v, 0);
  EXPECT_FLOAT_EQ(Entry(1, 1).Bend, 1);
  EXPECT_FLOAT_EQ(OtherEnd(1, 1).Bend, -1);
  Physics::HoldTieAngles(1);
  EXPECT_NEAR(RobotTable[1].Spin, -(1 - 30 * Pi / 180 - Tolerance), 1e-5) << "30 degrees held at one radian";
  EXPECT_FLOAT_EQ(Entry(1, 1).Bend, 0);

  v = -50;
  Ties::SetTieAngle(1, 1, v);
  EXPECT_FLOAT_EQ(Entry(1, 1).Bend, -0.5f);
  EXPECT_FLOAT_EQ(OtherEnd(1, 1).Bend, 0.5f);

  for (auto [asked, recorded] : {std::pair{150, 1000}, std::pair{-7, -7}, std::pair{-101, -1000}}) {
    std::int16_t length = static_cast<std::int16_t>(asked);
    Ties::SetTieLength(1, 1, length);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(Entry(1, 1).Length, recorded);
    EXPECT_EQ(OtherEnd(1, 1).Length, recorded);
  }
}

// ---------------------------------------------------------------------------
// Tie commands

class TieCommandTest : public TiesTest {
 protected:
  void SetUp() override {
    TiesTest::SetUp();
    PlaceFour();
  }
  // Robots 1..4 in a row, 300 twips apart, grown up and of one species.
  static void PlaceFour() {
    physicstest::ClearRobots();
    for (int r = 1; r <= 4; ++r) {
      RobotRecord& rob = PlaceRobot(r, static_cast<float>(4000 + 300 * r), 5000);
      rob.Age = 50;
      rob.FName = "Bot.txt";
      for (int n = 0; n < 4; ++n) rob.MemoryCells[TieCell::tieang1 + n] = TieCell::NoAngle;
      rob.MemoryCells[TieCell::fixang] = TieCell::NoAngle;
    }
  }
  static void Command(int robot, int tienum, int tieloc, int tieval) {
    Cell(robot, TieCell::tienum) = static_cast<std::int16_t>(tienum);
    Cell(robot, TieCell::tieloc) = static_cast<std::int16_t>(tieloc);
    Cell(robot, TieCell::tieval) = static_cast<std::int16_t>(tieval);
  }
};

TEST_F(TieCommandTest, GivingEnergyThroughEveryTieOfTheNumber) {
  Link(1, 2, 3);
  RobotTable[1].Nrg = 5000;
  Command(1, 3, -1, 500);
  Ties::TieCommands(1);
  EXPECT_FLOAT_EQ(RobotTable[2].Nrg, 1350);
  EXPECT_FLOAT_EQ(RobotTable[2].Body, 1014.5f);
  EXPECT_FLOAT_EQ(RobotTable[2].Waste, 5);
  EXPECT_FLOAT_EQ(RobotTable[2].Radius, Robots::BodyToRadius(1014.5f));
  EXPECT_FLOAT_EQ(RobotTable[1].Nrg, 4500);
  EXPECT_EQ(Entry(1, 1).FlashTransfer, -1);
  EXPECT_EQ(Cell(1, TieCell::tieloc), 0);
  EXPECT_EQ(Cell(1, TieCell::tieval), 0);
  EXPECT_EQ(Cell(1, TieCell::tienum), 0);

  // Two ties of the number: the one amount goes through each of them.
  Link(1, 3, 3);
  Link(4, 1, 3);  // made by the partner: the flash goes on the partner's end
  Command(1, 3, -1, 500);
  Ties::TieCommands(1);
  EXPECT_FLOAT_EQ(RobotTable[1].Nrg, 4500 - 1500);
  EXPECT_FLOAT_EQ(RobotTable[4].Nrg, 1350);
  EXPECT_EQ(Entry(4, 1).FlashTransfer, -1);
  EXPECT_EQ(Entry(1, 3).FlashTransfer, 0);
}

TEST_F(TieCommandTest, TakingIsLimitedByThePartnersEnergyAndTheOwnBody) {
  struct Case {
    const char* name;
    int tieloc;
    int tieval;
    float ownBody;
    float partnerNrg, partnerBody;
    float gainedNrg, gainedBody, gainedWaste;
    float partnerNrgAfter, partnerBodyAfter;
  };
  const Case cases[] = {
      {"energy: the partner has only 200", -1, -3000, 32000, 200, 1000, 140, 5.8f, 2, 0, 1000},
      {"energy: a tenth of the own body", -1, -3000, 1000, 2000, 1000, 70, 2.9f, 1, 1900, 1000},
      {"body: 50 of a body of 1000", -6, -50, 1000, 1000, 1000, 50, 44.5f, 0.05f, 1000, 950},
      {"body: a tenth of a body of 200", -6, -50, 200, 1000, 1000, 20, 17.8f, 0.02f, 1000, 980},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlaceFour();
    Link(1, 2, 3);
    RobotTable[1].Body = c.ownBody;
    RobotTable[1].Radius = Robots::BodyToRadius(c.ownBody);
    RobotTable[2].Nrg = c.partnerNrg;
    RobotTable[2].Body = c.partnerBody;
    RobotTable[2].Radius = Robots::BodyToRadius(c.partnerBody);
    Command(1, 3, c.tieloc, c.tieval);
    Ties::TieCommands(1);
    EXPECT_NEAR(RobotTable[1].Nrg, 1000 + c.gainedNrg, 1e-3);
    EXPECT_NEAR(RobotTable[1].Body, std::min(c.ownBody + c.gainedBody, 32000.0f), 1e-3);
    EXPECT_NEAR(RobotTable[1].Waste, c.gainedWaste, 1e-5);
    EXPECT_FLOAT_EQ(RobotTable[2].Nrg, c.partnerNrgAfter);
    EXPECT_FLOAT_EQ(RobotTable[2].Body, c.partnerBodyAfter);
    EXPECT_EQ(RobotTable[2].Dead, 0);
    ExpectConsistent();  // radii follow the bodies
  }
}

TEST_F(TieCommandTest, APoisonousPartnerOfAnotherSpeciesBites) {
  Link(1, 2, 3);
  Link(1, 3, 3);
  RobotTable[1].Body = 32000;
  RobotTable[1].Radius = Robots::BodyToRadius(32000);
  RobotTable[2].FName = "Other.txt";
  RobotTable[2].Poison = 150;
  Cell(2, 834) = 1234;  // ploc
  Command(1, 3, -1, -400);
  Ties::TieCommands(1);
  EXPECT_FLOAT_EQ(RobotTable[1].PoisonCycles, 100);
  EXPECT_EQ(RobotTable[1].Poisoned, -1);
  EXPECT_EQ(RobotTable[1].PLoc, 234);
  EXPECT_FLOAT_EQ(RobotTable[2].Poison, 50);
  EXPECT_EQ(Cell(2, 827), 50);
  EXPECT_FLOAT_EQ(RobotTable[2].Nrg, 1000) << "nothing moves";
  EXPECT_FLOAT_EQ(RobotTable[3].Nrg, 1000) << "the later tie gets nothing either";
  EXPECT_FLOAT_EQ(RobotTable[1].Nrg, 1000);

  // The same species gives freely, poison or not.
  RobotTable[2].FName = "Bot.txt";
  RobotTable[2].Poison = 150;
  Command(1, 3, -1, -400);
  Ties::TieCommands(1);
  EXPECT_FLOAT_EQ(RobotTable[2].Nrg, 600);
  EXPECT_FLOAT_EQ(RobotTable[3].Nrg, 600);
  EXPECT_FLOAT_EQ(RobotTable[1].Nrg, 1000 + 0.7f * 800);
}

TEST_F(TieCommandTest, TakingAPartnerBelowZeroKillsIt) {
  Link(1, 2, 3);
  RobotTable[2].Nrg = -5;
  Command(1, 3, -1, -100);
  Ties::TieCommands(1);
  EXPECT_EQ(RobotTable[2].Dead, -1);
  EXPECT_EQ(RobotTable[1].Kills, 1);
  EXPECT_EQ(Cell(1, 220), 1);
}

TEST_F(TieCommandTest, VenomAndWasteTransfersAreHeldWithinTheirLimits) {
  Link(1, 2, 3);
  RobotTable[1].Venom = 40.4f;
  Cell(1, 835) = 1500;  // vloc: above 999
  Cell(1, 836) = 77;
  Command(1, 3, -3, 90);
  Ties::TieCommands(1);
  EXPECT_FLOAT_EQ(RobotTable[2].ParalysisCycles, 40);
  EXPECT_EQ(RobotTable[2].Paralyzed, -1);
  EXPECT_EQ(RobotTable[2].VLoc, 999);
  EXPECT_EQ(Cell(1, 835), 999);
  EXPECT_EQ(RobotTable[2].VenVal, 77);
  EXPECT_NEAR(RobotTable[1].Venom, 0.4f, 1e-5);
  EXPECT_EQ(Cell(1, 825), 0);

  RobotTable[1].Waste = 500;
  RobotTable[2].Waste = 300;
  Command(1, 3, -4, -2000);  // held at -1000: more than the partner has
  Ties::TieCommands(1);
  EXPECT_FLOAT_EQ(RobotTable[1].Waste, 800);
  EXPECT_FLOAT_EQ(RobotTable[2].Waste, 0);
  EXPECT_FLOAT_EQ(RobotTable[2].PWaste, 30 + 1000);
}

TEST_F(TieCommandTest, CommandsWaitForATieNumber) {
  Link(1, 2, 3);
  Command(1, 0, -1, 500);
  Cell(1, TieCell::deltie) = 3;
  Ties::TieCommands(1);
  EXPECT_FLOAT_EQ(RobotTable[2].Nrg, 1000);
  EXPECT_EQ(Cell(1, TieCell::tieloc), -1);
  EXPECT_EQ(Cell(1, TieCell::tieval), 500);
  EXPECT_EQ(TieCount(1), 0) << "deltie needs no tie number";

  // Without ties the count is kept up and nothing else happens.
  RobotTable[1].Multibot = -1;
  Cell(1, TieCell::multi) = 1;
  Command(1, 5, -1, 500);
  Ties::TieCommands(1);
  EXPECT_EQ(RobotTable[1].NumTies, 0);
  EXPECT_EQ(Cell(1, TieCell::numties), 0);
  EXPECT_EQ(RobotTable[1].Multibot, 0);
  EXPECT_EQ(Cell(1, TieCell::multi), 0);
  EXPECT_EQ(Cell(1, TieCell::tienum), 5);
  EXPECT_EQ(Cell(1, TieCell::tieloc), -1);
}

TEST_F(TieCommandTest, DeltieCutsEveryTieOfItsNumber) {
  Link(1, 2, 3);
  Link(1, 3, 3);
  Link(1, 4, 5);
  Cell(1, TieCell::deltie) = 3;
  Ties::TieCommands(1);
  ASSERT_EQ(TieCount(1), 1);
  EXPECT_EQ(Entry(1, 1).Partner, 4);
  EXPECT_EQ(Cell(1, TieCell::deltie), 0);
  ExpectConsistent();
}

TEST_F(TieCommandTest, BoneTieSettingsAndQuickCells) {
  Link(1, 2, 3);
  Link(1, 3, 3);
  Link(1, 4, 4);
  Ties::HardenTie(1, 1);  // only the first is a bone tie
  Cell(1, TieCell::tienum) = 3;
  Cell(1, TieCell::fixang) = 700;
  Cell(1, TieCell::stifftie) = 50;
  Cell(1, TieCell::fixlen) = -100;
  Cell(1, TieCell::tieang1 + 1) = 100;  // tieang2
  Cell(1, TieCell::tielen1 + 1) = 120;  // tielen2: too short to count
  Cell(1, TieCell::tielen1 + 2) = 200;  // tielen3
  Ties::TieCommands(1);

  EXPECT_EQ(Entry(1, 1).AngleFixed, -1);
  EXPECT_FLOAT_EQ(Entry(1, 1).Angle, -3.135f);
  EXPECT_EQ(Entry(1, 2).AngleFixed, 0) << "a soft tie holds no angle";
  EXPECT_FLOAT_EQ(Entry(1, 1).Spring, 0.05f);
  EXPECT_FLOAT_EQ(Entry(1, 1).Damping, 0.1f);
  EXPECT_FLOAT_EQ(OtherEnd(1, 1).Spring, 0.05f);
  EXPECT_FLOAT_EQ(OtherEnd(1, 1).Damping, 0.1f);
  const float length = std::round(100 + 2 * RobotTable[1].Radius);
  EXPECT_FLOAT_EQ(Entry(1, 1).NaturalLength, length);
  EXPECT_FLOAT_EQ(OtherEnd(1, 1).NaturalLength, length);
  EXPECT_FLOAT_EQ(Entry(1, 2).Spring, 0.005f);
  EXPECT_EQ(Cell(1, TieCell::fixang), TieCell::NoAngle);
  EXPECT_EQ(Cell(1, TieCell::stifftie), 0);
  EXPECT_EQ(Cell(1, TieCell::fixlen), 0);
  EXPECT_FLOAT_EQ(Entry(1, 2).Angle, 0.5f);
  EXPECT_EQ(Cell(1, TieCell::tieang1 + 1), 100) << "a quick angle stays in its cell";
  EXPECT_EQ(Entry(1, 2).QuickLength, 0);
  EXPECT_EQ(Entry(1, 3).QuickLength, 200);
  EXPECT_EQ(OtherEnd(1, 3).QuickLength, 200);

  // stifftie below 1 becomes 1.
  Cell(1, TieCell::tienum) = 3;
  Cell(1, TieCell::stifftie) = -5;
  Ties::TieCommands(1);
  EXPECT_FLOAT_EQ(Entry(1, 1).Spring, 0.00125f);
  EXPECT_FLOAT_EQ(OtherEnd(1, 1).Damping, 0.0025f);
}

// ---------------------------------------------------------------------------
// Tie senses

TEST_F(TieCommandTest, TieSensesReadTheSelectedPartner) {
  Link(1, 2, 3);
  Link(1, 3, 4);
  RobotRecord& p = RobotTable[3];
  p.Nrg = 1234.5f;
  p.Age = 0;
  p.Body = 876.4f;
  p.Shell = 12.5f;
  p.Aim = 2.6f;
  p.Fixed = -1;
  p.DnaUsageCounts[1] = 11;
  p.DnaUsageCounts[8] = 18;
  p.MemoryCells[505] = 42;  // eye5
  p.MemoryCells[219] = 5900;
  Cell(1, 476) = 505;  // tmemloc
  Cell(1, TieCell::readtie) = 4;
  RobotTable[1].NumTies = 2;
  Ties::ReadTiePartner(1);
  EXPECT_EQ(Cell(1, 464), 1234);  // trefnrg, half to even
  EXPECT_EQ(Cell(1, 465), 1);     // trefage of a newborn
  EXPECT_EQ(Cell(1, 437), 876);
  EXPECT_EQ(Cell(1, 449), 12);  // 12.5 to even
  EXPECT_EQ(Cell(1, 479), 3);   // trefaim in whole radians
  EXPECT_EQ(Cell(1, 478), 1);
  EXPECT_EQ(Cell(1, 456), 11);
  EXPECT_EQ(Cell(1, 463), 18);
  EXPECT_EQ(Cell(1, 475), 42);
  EXPECT_EQ(p.EyeWatched, -1);
  EXPECT_EQ(Cell(1, 438), 5900);

  // No tie of the selected number: the senses keep their values.
  Cell(1, TieCell::readtie) = 9;
  RobotTable[3].Nrg = 1;
  Ties::ReadTiePartner(1);
  EXPECT_EQ(Cell(1, 464), 1234);
}

TEST_F(TieCommandTest, ThePartnersVelocityIsSeenInTheRobotsFrame) {
  Link(1, 2, 3);
  Cell(1, TieCell::readtie) = 3;
  RobotTable[1].NumTies = 1;
  RobotTable[2].Vel = Common::VecMake(10, 0);
  // Facing up the screen (aim pi/2): a partner moving right moves to the robot's
  // right-hand side.
  RobotTable[1].Aim = static_cast<float>(Pi / 2);
  Cell(1, 200) = 1;  // own velup
  Ties::ReadTiePartner(1);
  EXPECT_EQ(Cell(1, 443), -1);  // trefvelmyup: 0 along the facing direction, less 1
  EXPECT_EQ(Cell(1, 442), 1);
  EXPECT_EQ(Cell(1, 441), 10);  // trefvelmydx
  EXPECT_EQ(Cell(1, 440), -10);
}

TEST_F(TieCommandTest, WithoutTiesTheTieSensesAreClearedExceptThree) {
  for (int loc : {437, 438, 448, 449, 456, 465, 472, 475, 478, 479}) Cell(1, loc) = 9;
  Ties::ReadTiePartner(1);
  for (int loc : {438, 448, 456, 465, 472, 475, 478}) EXPECT_EQ(Cell(1, loc), 0) << loc;
  for (int loc : {437, 449, 479}) EXPECT_EQ(Cell(1, loc), 9) << loc;
}

// ---------------------------------------------------------------------------
// Sharing and memory through ties

TEST_F(TieCommandTest, SharingEnergyTowardAShareOfTheTotal) {
  struct Case {
    int share;
    float own, partner, body;
    float ownAfter, partnerAfter;
    int cellAfter;
  };
  const Case cases[] = {
      {50, 1000, 3000, 100, 1099, 2900, 50},    // limited by the own body
      {50, 1000, 3000, 5000, 1990, 2000, 50},   // the full step, 1 % lost
      {0, 1000, 3000, 100, 899, 3100, 0},       // gives, and still pays the loss
      {150, 1000, 3000, 5000, 3970, 0, 100},    // everything toward the robot
      {-5, 1000, 3000, 5000, -10, 4000, 0},     // everything away, and the loss below 0
      {0, 1000, 31500, 5000, 495, 32000, 0},    // the partner at most 32000
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.share);
    RobotTable[1].Nrg = c.own;
    RobotTable[1].Body = c.body;
    RobotTable[2].Nrg = c.partner;
    Entry(1, 1).Partner = 2;
    Cell(1, TieCell::sharenrg) = static_cast<std::int16_t>(c.share);
    Robots::ShareEnergy(1, 1);
    EXPECT_FLOAT_EQ(RobotTable[1].Nrg, c.ownAfter);
    EXPECT_FLOAT_EQ(RobotTable[2].Nrg, c.partnerAfter);
    EXPECT_EQ(Cell(1, TieCell::sharenrg), c.cellAfter);
  }
}

TEST_F(TieCommandTest, SharingThroughABoneTieTheRobotMade) {
  Link(1, 2, 3);
  Link(3, 1, 3);  // made by 3: 1 holds the partner's end and shares nothing there
  Ties::HardenTie(1, 1);
  Ties::HardenTie(1, 2);
  RobotTable[1].Slime = 80;
  RobotTable[2].Slime = 20;
  RobotTable[3].Slime = 50;
  Cell(1, TieCell::shareslime) = 100;  // held at 99
  Cell(1, TieCell::sharenrg) = 50;
  RobotTable[1].Nrg = 1000;
  RobotTable[1].Body = 5000;
  RobotTable[1].Radius = Robots::BodyToRadius(5000);
  RobotTable[2].Nrg = 3000;
  Ties::TieCommands(1);

  EXPECT_FLOAT_EQ(RobotTable[1].Slime, 99);
  EXPECT_FLOAT_EQ(RobotTable[2].Slime, 1);
  EXPECT_FLOAT_EQ(RobotTable[3].Slime, 50);
  EXPECT_FLOAT_EQ(RobotTable[1].Nrg, 1990);
  EXPECT_FLOAT_EQ(RobotTable[2].Nrg, 2000);
  EXPECT_EQ(Entry(1, 1).FlashShare, -1);
  EXPECT_EQ(OtherEnd(1, 2).FlashShare, 0);
  for (int cell : {TieCell::sharenrg, TieCell::sharewaste, TieCell::shareshell, TieCell::shareslime})
    EXPECT_EQ(Cell(1, cell), 0);
  EXPECT_FLOAT_EQ(RobotTable[1].MultibotBody, 5000 + 2 * 1000);
}

TEST_F(TieCommandTest, WastesAndShellsSplitAtTheShare) {
  Link(1, 2, 3);
  RobotTable[1].Waste = 30000;
  RobotTable[2].Waste = 10000;
  RobotTable[1].Shell = 10;
  RobotTable[2].Shell = 30;
  Cell(1, TieCell::sharewaste) = 90;  // 36000 and 4000: the robot keeps 32000
  Cell(1, TieCell::shareshell) = 25;
  Robots::ShareWaste(1, 1);
  Robots::ShareShell(1, 1);
  EXPECT_FLOAT_EQ(RobotTable[1].Waste, 32000);
  EXPECT_FLOAT_EQ(RobotTable[2].Waste, 4000);
  EXPECT_FLOAT_EQ(RobotTable[1].Shell, 10);
  EXPECT_FLOAT_EQ(RobotTable[2].Shell, 30);
}

TEST_F(TieCommandTest, AMemoryWriteGoesThroughTheFirstTieOfTheNumber) {
  Link(1, 2, 3);
  Link(3, 1, 3);
  Command(1, 3, 1001, 77);
  RobotTable[1].NumTies = 2;
  Robots::TieMemoryWrite(1);
  EXPECT_EQ(Cell(1, TieCell::tieloc), 1001) << "not a cell: nothing happens";
  EXPECT_EQ(Entry(1, 1).FlashMemory, 0);

  Command(1, 3, 600, 77);
  Robots::TieMemoryWrite(1);
  EXPECT_EQ(Cell(2, 600), 77);
  EXPECT_EQ(Cell(3, 600), 0);
  EXPECT_EQ(Cell(1, TieCell::tieloc), 0);
  EXPECT_EQ(Cell(1, TieCell::tieval), 0);
  EXPECT_EQ(Entry(1, 1).FlashMemory, -1);
  EXPECT_EQ(OtherEnd(1, 2).FlashMemory, -1) << "the end the tie is drawn from";
  EXPECT_EQ(Entry(1, 2).FlashMemory, 0);
}

TEST_F(TieCommandTest, AChildInheritsItsParentsMemoryByAge) {
  Link(2, 1, 0, 100);  // the birth tie, made by the parent
  RobotTable[1].NumTies = 1;
  RobotTable[1].Age = 3;
  Cell(2, 979) = 55;
  Cell(2, 980) = 66;
  Robots::InheritMemory(1);
  EXPECT_EQ(Cell(1, 979), 55);
  EXPECT_EQ(Cell(1, 980), 0);
  Cell(1, 979) = 4;
  Robots::InheritMemory(1);
  EXPECT_EQ(Cell(1, 979), 4) << "an own value is never overwritten";
  RobotTable[1].Age = -2000;  // as a file may carry
  Robots::InheritMemory(1);
  Robots::InheritMemory(2);  // the parent holds the maker's end: nothing
  EXPECT_EQ(Cell(2, 979), 55);
}

TEST_F(TieCommandTest, TyingToTheRobotSeen) {
  struct Case {
    const char* name;
    double distance;
    bool disabled;
    int seenKind;
    bool removed;
    bool made;
  };
  const Case cases[] = {
      {"a robot 400 twips away", 400, false, 0, false, true},
      {"a robot 500 twips away", 500, false, 0, false, false},
      {"ties disabled", 400, true, 0, false, false},
      {"the focus eye on an obstacle", 400, false, 1, false, false},
      {"a seen robot removed since", 400, false, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlaceFour();
    RobotTable[4].Pos = Common::VecMake(RobotTable[1].Pos.X + c.distance, RobotTable[1].Pos.Y);
    RobotTable[4].Slime = 0;
    LiveSettings.DisableTies = c.disabled ? -1 : 0;
    RobotRecord& rob = RobotTable[1];
    rob.EyeWatched = -1;  // the eyes stay as they are
    rob.SeenKind = static_cast<std::int16_t>(c.seenKind);
    rob.SeenIndex = 4;
    if (c.removed) {
      std::int16_t gone = 4;
      Robots::RemoveRobot(gone);
    }
    Cell(1, TieCell::tie) = 5;
    Robots::TieToSeenRobot(1);
    EXPECT_EQ(Cell(1, TieCell::tie), 0);
    ASSERT_EQ(TieCount(1), c.made ? 1 : 0);
    if (c.made) {
      EXPECT_EQ(Entry(1, 1).Partner, 4);
      EXPECT_EQ(Entry(1, 1).Port, 5);
      EXPECT_EQ(Entry(1, 1).Last, -20);
    }
    ExpectConsistent();
  }
}

// ---------------------------------------------------------------------------
// Consistency over long random runs

// Random makes, cuts, full cuts and hardenings among ten robots; the lists must
// hold together after every single operation.
TEST_F(TiesTest, RandomTieOperationsKeepEveryListConsistent) {
  for (int r = 1; r <= 10; ++r) PlaceRobot(r, static_cast<float>(4000 + 150 * (r % 4)), 4000 + 150 * (r / 4));
  std::mt19937 gen(12345);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
  for (int op = 0; op < 5000; ++op) {
    const auto a = static_cast<std::int16_t>(pick(1, 10));
    const auto b = static_cast<std::int16_t>(pick(1, 10));
    switch (pick(0, 9)) {
      case 0: Ties::CutAllTies(a); break;
      case 1:
      case 2: Ties::CutTie(a, b); break;
      case 3:
        if (const int n = TieCount(a)) Ties::HardenTie(a, static_cast<std::int16_t>(pick(1, n)));
        break;
      default:
        RobotTable[b].Slime = static_cast<float>(pick(0, 60));
        Ties::CreateTie(a, b, 1000, static_cast<std::int16_t>(pick(-3, 3)), static_cast<std::int16_t>(pick(0, 4)));
        break;
    }
    for (int r = 1; r <= 10; ++r) ASSERT_LE(TieCount(r), MaxTies);
    const std::vector<std::string> problems = WorldInvariants::Check();
    ASSERT_TRUE(problems.empty()) << "after operation " << op << ": " << problems.front();
  }
}

// Whole robot updates of a crowd that ties, deletes, hardens, transfers and dies
// at random, with robots removed and added between the cycles.
TEST_F(TiesTest, LongRandomRunsKeepEveryTieStoredAtBothEnds) {
  LiveSettings.Costs[CostIndex::TieCost] = 1;
  std::mt19937 gen(777);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
  auto addRobot = [&]() -> int {
    const std::int16_t s = Robots::FirstFreeRobotSlot();
    if (s == 0) return 0;
    RobotRecord& r = PlaceRobot(s, static_cast<float>(pick(3000, 5500)), static_cast<float>(pick(3000, 5500)));
    r.Age = 20;
    r.Nrg = static_cast<float>(pick(500, 3000));
    r.FName = pick(0, 1) ? "A.txt" : "B.txt";
    r.Dna = {DnaElement{}, EndElement};
    r.DnaLength = 1;
    r.DisableVision = -1;  // what the focus eye sees is set by the test
    for (int n = 0; n < 4; ++n) r.MemoryCells[TieCell::tieang1 + n] = TieCell::NoAngle;
    r.MemoryCells[TieCell::fixang] = TieCell::NoAngle;
    return s;
  };
  for (int n = 0; n < 40; ++n) addRobot();

  // Right after its tie commands a robot's tie count is exact, unless the
  // commands deleted ties after counting them.
  static int checked;
  static std::vector<bool> deleting;
  checked = 0;
  deleting.assign(RobotTableSize, false);
  Robots::StepObserver = [](const char* step, int slot) {
    if (std::string(step) != "UpdateAim" || deleting[slot]) return;
    ++checked;
    int n = 0;
    while (n < TieListSize - 1 && RobotTable[slot].Ties[n + 1].Partner > 0) ++n;
    EXPECT_EQ(RobotTable[slot].NumTies, n) << "robot " << slot;
    EXPECT_EQ(RobotTable[slot].MemoryCells[TieCell::numties], n) << "robot " << slot;
  };

  int made = 0, hardened = 0;
  for (int cycle = 0; cycle < 400; ++cycle) {
    for (int s = 1; s <= HighestRobotSlot; ++s) {
      RobotRecord& r = RobotTable[s];
      if (!r.Exist) continue;
      auto& c = r.MemoryCells;
      r.EyeWatched = -1;
      r.SeenKind = 0;
      r.SeenIndex = pick(1, HighestRobotSlot + 2);  // sometimes a free slot
      c[TieCell::tie] = static_cast<std::int16_t>(pick(0, 3) == 0 ? pick(1, 3) : 0);
      c[TieCell::tienum] = static_cast<std::int16_t>(pick(0, 3));
      c[TieCell::readtie] = static_cast<std::int16_t>(pick(0, 3));
      c[TieCell::deltie] = static_cast<std::int16_t>(pick(0, 15) == 0 ? pick(1, 3) : 0);
      deleting[s] = c[TieCell::deltie] != 0;
      const int locs[] = {0, 0, -1, -3, -4, -6, -2, 17, 976};
      c[TieCell::tieloc] = static_cast<std::int16_t>(locs[pick(0, 8)]);
      c[TieCell::tieval] = static_cast<std::int16_t>(pick(-500, 500));
      c[TieCell::stifftie] = static_cast<std::int16_t>(pick(0, 4) == 0 ? pick(-10, 60) : 0);
      c[TieCell::fixlen] = static_cast<std::int16_t>(pick(0, 4) == 0 ? pick(-300, 300) : 0);
      c[TieCell::fixang] = static_cast<std::int16_t>(pick(0, 4) == 0 ? pick(-800, 800) : TieCell::NoAngle);
      c[TieCell::tieang] = static_cast<std::int16_t>(pick(0, 6) == 0 ? pick(-200, 200) : 0);
      c[TieCell::tielen1 + pick(0, 3)] = static_cast<std::int16_t>(pick(0, 300));
      for (int cell : {TieCell::sharenrg, TieCell::sharewaste, TieCell::shareshell, TieCell::shareslime})
        c[cell] = static_cast<std::int16_t>(pick(0, 5) == 0 ? pick(-10, 120) : 0);
      r.Slime = static_cast<float>(pick(0, 40));
      if (pick(0, 200) == 0) r.Pos.X += 3000;  // torn away from its organism
    }
    Robots::StepRobots();
    if (pick(0, 4) == 0) {
      std::int16_t victim = static_cast<std::int16_t>(pick(1, HighestRobotSlot));
      Robots::RemoveRobot(victim);
    }
    int live = 0;
    for (int s = 1; s <= HighestRobotSlot; ++s) live += RobotTable[s].Exist != 0;
    for (; live < 40; ++live) addRobot();

    for (int s = 1; s <= HighestRobotSlot; ++s) {
      if (!RobotTable[s].Exist) continue;
      made += TieCount(s);
      for (int k = 1; k <= TieCount(s); ++k) hardened += Entry(s, k).TieType == BoneTie;
    }
    const std::vector<std::string> problems = WorldInvariants::Check();
    ASSERT_TRUE(problems.empty()) << "after cycle " << cycle << ": " << problems.front();
  }
  Robots::StepObserver = nullptr;
  EXPECT_GT(made, 1000) << "the run must hold many ties";
  EXPECT_GT(hardened, 100) << "and many bone ties";
  EXPECT_GT(checked, 1000);
}

}  // namespace
