// A robot's own senses (sun, touches, shot hits, energy and body changes,
// position, population, the counts of its DNA) and the senses of the object its
// focus eye sees.

#include "SensesTestSupport.h"

#include "DnaTestSupport.h"

#include "world/Buckets_Module.h"
#include "world/Numbers.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

namespace {

using sensestest::Pi;
using sensestest::Robot;
using sensestest::RobotAt;

class SensesTest : public sensestest::SensesWorld {
 protected:
  // Points far from robot 1 swept across each of `borders` (directions clockwise
  // from its heading), `steps` steps of `step` radians to either side, for several
  // headings: `sense(x, y)`, after the hit senses are cleared, must give the same
  // cells in the fast path as in the plain one, where the directions are exact.
  template <class Sense>
  static void ExpectThePlainPathsCellsAcross(const std::vector<double>& borders, int steps, double step, Sense&& sense) {
    constexpr double Distance = 4e6;  // a twip is a quarter of a millionth of a radian there
    for (const double aim : {0.0, 1.0, 2.5, 4.0, 5.9}) {
      Robot(1, 5000, 5000, 60, aim);
      for (const double border : borders) {
        for (int k = -steps; k <= steps; ++k) {
          const double angle = aim - (border + k * step);  // counter-clockwise on the screen
          const auto x = Numbers::ToInt32(5000 + Distance * std::cos(angle));
          const auto y = Numbers::ToInt32(5000 - Distance * std::sin(angle));
          std::array<decltype(sense(x, y)), 2> cells{};
          for (const bool reference : {false, true}) {
            Buckets_Module::UseReferenceLoops = reference;
            Senses::ClearHitSenses(1);
            cells[reference] = sense(x, y);
          }
          ASSERT_EQ(cells[0], cells[1]) << "heading " << aim << ", border " << border << ", step " << k;
        }
      }
    }
  }
};

// ---------------------------------------------------------------------------
// Sun, touches and shots

TEST_F(SensesTest, TheSunIsSeenOnlyStrictlyWithinItsBand) {
  const struct {
    float aim;
    std::int16_t sun;
  } cases[] = {{1.5708f, 1}, {1.39f, 0}, {1.75f, 0}, {1.4f, 1}, {1.74f, 1}, {0, 0}, {1.5708f + 6.2832f, 0}};
  Robot(1, 5000, 5000);
  for (const auto& c : cases) {
    SCOPED_TRACE("aim " + std::to_string(c.aim));
    RobotTable[1].Aim = c.aim;
    Senses::SenseSun(1);
    EXPECT_EQ(Cell(1, SenseCell::sun), c.sun);
  }
}

TEST_F(SensesTest, TouchesAndShotsAreSortedIntoTheSideTheyCameFrom) {
  struct Case {
    const char* name;
    double ahead, right;  // the point, in twips along the heading and to its right
    int touchCell, shotCell;
    std::int16_t shang;
  };
  const Case cases[] = {
      {"ahead", 100, 0, SenseCell::hitup, SenseCell::shup, 0},
      {"right", 0, 100, SenseCell::hitdx, SenseCell::shdx, 314},
      {"behind", -100, 0, SenseCell::hitdn, SenseCell::shdn, 628},
      {"left", 0, -100, SenseCell::hitsx, SenseCell::shsx, 942},
      // The borders lie at 0.78, 2.36, 3.92 and 5.49, not at multiples of pi/4.
      {"45 degrees to the right", 100, 100, SenseCell::hitdx, SenseCell::shdx, 157},
      {"44 degrees to the right", 72, 70, SenseCell::hitup, SenseCell::shup, 154},
  };
  for (const double aim : {0.0, Pi / 2}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", heading " + std::to_string(aim));
      physicstest::ClearRobots();
      Robot(1, 5000, 5000, 60, aim);
      // Ahead is (cos aim, -sin aim) on the screen, right is (sin aim, cos aim).
      const auto x = Numbers::ToInt32(5000 + c.ahead * std::cos(aim) + c.right * std::sin(aim));
      const auto y = Numbers::ToInt32(5000 - c.ahead * std::sin(aim) + c.right * std::cos(aim));
      Senses::SenseTouch(1, x, y);
      Senses::SenseShotHit(1, x, y, -2);
      for (int cell = SenseCell::hitup; cell <= SenseCell::hitsx; ++cell)
        EXPECT_EQ(Cell(1, cell), cell == c.touchCell ? 1 : 0) << "cell " << cell;
      for (int cell = SenseCell::shup; cell <= SenseCell::shsx; ++cell)
        EXPECT_EQ(Cell(1, cell), cell == c.shotCell ? -2 : 0) << "cell " << cell;
      EXPECT_EQ(Cell(1, SenseCell::hit), 1);
      EXPECT_EQ(Cell(1, SenseCell::shflav), -2);
      EXPECT_NEAR(Cell(1, SenseCell::shang), c.shang, 1);
    }
  }
}

TEST_F(SensesTest, ClearingTheHitSensesKeepsHitAndTheLastShot) {
  Robot(1, 5000, 5000);
  for (int cell = SenseCell::hit; cell <= SenseCell::edge; ++cell) Cell(1, cell) = 7;
  Cell(1, SenseCell::fixed) = 7;
  Senses::ClearHitSenses(1);
  for (int cell = SenseCell::hit; cell <= SenseCell::fixed; ++cell) {
    const bool kept = cell == SenseCell::hit || cell == SenseCell::shflav || cell == SenseCell::pain ||
                      cell == SenseCell::pleas || cell == SenseCell::shang || cell == SenseCell::fixed;
    EXPECT_EQ(Cell(1, cell), kept ? 7 : 0) << "cell " << cell;
  }
}

TEST_F(SensesTest, AHeadingThatIsNotFiniteGivesNoSide) {
  Robot(1, 5000, 5000, 60, 0);
  RobotTable[1].Aim = std::numeric_limits<float>::infinity();
  Senses::SenseTouch(1, 5100, 5000);
  Senses::SenseShotHit(1, 5100, 5000, 3);
  for (int cell = SenseCell::hitup; cell <= SenseCell::shsx; ++cell)
    EXPECT_EQ(Cell(1, cell), 0) << "cell " << cell;
  EXPECT_EQ(Cell(1, SenseCell::hit), 1);
  EXPECT_EQ(Cell(1, SenseCell::shflav), 3);
  EXPECT_EQ(Cell(1, SenseCell::shang), 0);
}

// A robot whose position is no number has no direction to anything: no side is
// touched or hit, whichever coordinate it is that is lost.
TEST_F(SensesTest, APositionThatIsNoNumberGivesNoSide) {
  for (const bool lostX : {false, true}) {
    Robot(1, 5000, 5000, 60, 0);
    (lostX ? RobotTable[1].Pos.X : RobotTable[1].Pos.Y) = std::numeric_limits<float>::quiet_NaN();
    Senses::SenseTouch(1, 5100, 5050);
    Senses::SenseShotHit(1, 5100, 5050, 3);
    for (int cell = SenseCell::hitup; cell <= SenseCell::shsx; ++cell)
      EXPECT_EQ(Cell(1, cell), 0) << "cell " << cell << (lostX ? ", x lost" : ", y lost");
    EXPECT_EQ(Cell(1, SenseCell::shang), 0);
  }
}

// A touch is sorted into its side from a rough direction where that decides as the
// exact one would. Points swept across each border a few millionths of a radian
// apart (wide enough for the borders of the rounded turns, 3.14 and 6.28) must land
// where the plain path, with the exact direction, puts them.
TEST_F(SensesTest, TouchesNearTheBordersOfTheSidesLandWhereTheExactDirectionPutsThem) {
  ExpectThePlainPathsCellsAcross({0.78, 2.36, 3.92, 5.49}, 3000, 2e-6, [](std::int32_t x, std::int32_t y) {
    Senses::SenseTouch(1, x, y);
    std::array<std::int16_t, 4> sides{};
    for (int k = 0; k < 4; ++k) sides[std::size_t(k)] = Cell(1, SenseCell::hitup + k);
    return sides;
  });
}

// Most touches are sorted by the point turned through the heading, with the
// rounded turns (3.14, 6.28) allowed for by a gap around each border. Points all
// round the robot, 0.0002 radian apart and so through each gap, must land where
// the plain path puts them: for headings at either end of the range where the
// turned point decides and just beyond, the heading -0, and headings far beyond
// (-21, 25), which take so many turns that the gap would not cover them.
TEST_F(SensesTest, TouchesAllRoundLandWhereTheExactDirectionPutsThem) {
  constexpr double Distance = 1e6;
  for (const double aim : {-0.0, -6.3, -6.31, -9.5, -21.0, -3.2, 0.001, 3.15, 6.2831855, 9.4, 12.6, 12.61, 18.9,
                           25.0}) {
    Robot(1, 5000, 5000, 60, aim);
    for (int k = 0; k < 31500; ++k) {
      const double angle = k * 2e-4;
      const auto x = Numbers::ToInt32(5000 + Distance * std::cos(angle));
      const auto y = Numbers::ToInt32(5000 - Distance * std::sin(angle));
      std::array<std::array<std::int16_t, 4>, 2> sides{};
      for (const bool reference : {false, true}) {
        Buckets_Module::UseReferenceLoops = reference;
        Senses::ClearHitSenses(1);
        Senses::SenseTouch(1, x, y);
        for (int c = 0; c < 4; ++c) sides[reference][std::size_t(c)] = Cell(1, SenseCell::hitup + c);
      }
      ASSERT_EQ(sides[0], sides[1]) << "heading " << aim << ", direction " << angle;
    }
  }
}

// A shot hit's side and angle (the direction x 200, rounded) are taken from a rough
// direction where that decides as the exact one would. Points swept a millionth of
// a radian apart across the half units where the angle's rounding turns, across
// the borders of the sides and across the heading itself (0 and 6.28, where the
// direction takes a turn more or fewer) must give the cells of the plain path.
TEST_F(SensesTest, ShotsNearAHalfUnitOfAngleOrABorderGetTheCellsOfTheExactDirection) {
  std::vector<double> borders = {0, 6.28, 0.78, 2.36, 3.92, 5.49};
  for (const double half : {0.5, 1.5, 155.5, 156.5, 157.5, 313.5, 627.5, 941.5, 1097.5, 1254.5, 1255.5})
    borders.push_back(half / 200);
  ExpectThePlainPathsCellsAcross(borders, 200, 1e-6, [](std::int32_t x, std::int32_t y) {
    Senses::SenseShotHit(1, x, y, -2);
    std::array<std::int16_t, 5> cells{};
    for (int k = 0; k < 4; ++k) cells[std::size_t(k)] = Cell(1, SenseCell::shup + k);
    cells[4] = Cell(1, SenseCell::shang);
    return cells;
  });
}

// ---------------------------------------------------------------------------
// Filling the senses

TEST_F(SensesTest, EnergyAndBodyChangesAreTakenAfterTheEnergyIsBounded) {
  struct Case {
    const char* name;
    float prevNrg, nrg, prevBody, body;
    float nrgAfter;
    std::int16_t pain, bodgain;
  };
  const Case cases[] = {
      {"lost 100 energy", 1000, 900, 500, 500, 900, 100, 0},
      {"negative energy counts as 0", 100, -50, 500, 500, 0, 100, 0},
      {"a negative earlier energy counts as 0", -20, 50, 500, 500, 50, -50, 0},
      {"energy above 32000 is cut", 31000, 40000, 500, 500, 32000, -1000, 0},
      {"body gained", 1000, 1000, 1000, 1010.4f, 1000, 0, 10},
      {"a negative earlier body counts as 0", 1000, 1000, -5, 3, 1000, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    physicstest::ClearRobots();
    RobotRecord& r = Robot(1, 5000, 5000);
    r.DisableVision = -1;
    r.PrevNrg = c.prevNrg;
    r.Nrg = c.nrg;
    r.PrevBody = c.prevBody;
    r.Body = c.body;
    Senses::FillSenseMemory(1);
    EXPECT_EQ(r.Nrg, c.nrgAfter);
    EXPECT_EQ(Cell(1, SenseCell::nrg), Robots::ClampInt(c.nrgAfter));
    EXPECT_EQ(Cell(1, SenseCell::pain), c.pain);
    EXPECT_EQ(Cell(1, SenseCell::pleas), -c.pain);
    EXPECT_EQ(Cell(1, SenseCell::bodgain), c.bodgain);
    EXPECT_EQ(Cell(1, SenseCell::bodloss), -c.bodgain);
    EXPECT_EQ(r.PrevNrg, r.Nrg);
    EXPECT_EQ(r.PrevBody, r.Body);
  }
}

TEST_F(SensesTest, PositionFixedDaytimeAndTheBodyOfANewborn) {
  RobotRecord& r = Robot(1, 1234.5, 2345.5);
  r.DisableVision = -1;
  r.Body = 987.5f;
  r.Fixed = -1;
  LiveSettings.Daytime = -1;
  Senses::FillSenseMemory(1);
  EXPECT_EQ(Cell(1, SenseCell::xpos), 1234);
  EXPECT_EQ(Cell(1, SenseCell::ypos), 2346);
  EXPECT_EQ(Cell(1, SenseCell::body), 988) << "a newborn's body cell is filled";
  EXPECT_EQ(Cell(1, SenseCell::fixed), 1);
  EXPECT_EQ(Cell(1, SenseCell::daytime), 1);

  // Outside 0..32000 the position cells keep what they held; the body cell is set
  // only while it is 0 at age 0.
  r.Pos = Common::VecMake(33000, -1);
  r.Body = 500;
  r.Fixed = 0;
  LiveSettings.Daytime = 0;
  Senses::FillSenseMemory(1);
  EXPECT_EQ(Cell(1, SenseCell::xpos), 1234);
  EXPECT_EQ(Cell(1, SenseCell::ypos), 2346);
  EXPECT_EQ(Cell(1, SenseCell::body), 988);
  EXPECT_EQ(Cell(1, SenseCell::fixed), 0);
  EXPECT_EQ(Cell(1, SenseCell::daytime), 0);
  r.Pos = Common::VecMake(32000, 0);
  Cell(1, SenseCell::body) = 0;
  r.Age = 1;
  Senses::FillSenseMemory(1);
  EXPECT_EQ(Cell(1, SenseCell::xpos), 32000);
  EXPECT_EQ(Cell(1, SenseCell::ypos), 0);
  EXPECT_EQ(Cell(1, SenseCell::body), 0);
}

TEST_F(SensesTest, PopulationAndOwnSpecies) {
  LiveSettings.SpeciesCount = 2;
  LiveSettings.Specie[0].Name = "Alpha.txt";
  LiveSettings.Specie[0].Population = 7;
  LiveSettings.Specie[1].Name = "Beta.txt";
  LiveSettings.Specie[1].Population = 3;
  LiveSettings.Specie[2].Population = 99;  // not in use: never read
  PopulationCount = 15;
  const struct {
    const char* name;
    std::int16_t index, total;
  } cases[] = {{"Alpha.txt", 0, 7}, {"Beta.txt", 1, 3}, {"alpha.txt", 2, 5}, {"Corpse", 2, 5}, {"", 2, 5}};
  RobotRecord& r = Robot(1, 5000, 5000);
  r.DisableVision = -1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    r.FName = c.name;
    EXPECT_EQ(Senses::FindSpeciesIndex(1), c.index);
    Senses::FillSenseMemory(1);
    EXPECT_EQ(Cell(1, SenseCell::totalbots), 15);
    // A robot of a species no one listed reads the robots of all such species:
    // those the census counted in none of the listed ones.
    EXPECT_EQ(Cell(1, SenseCell::totalmyspecies), c.total);
  }
}

TEST_F(SensesTest, VisionFillsTheRefSensesWhichOutlastTheSight) {
  Robot(1, 5000, 5000);
  RobotRecord& seen = RobotAt(2, 1, 0, 1000);
  seen.Nrg = 4321;
  Senses::FillSenseMemory(1);
  EXPECT_EQ(Cell(1, SenseCell::eye1 + 4), 12);
  EXPECT_EQ(RobotTable[1].SeenIndex, 2);
  EXPECT_EQ(Cell(1, SenseCell::reftype), 0);
  EXPECT_EQ(Cell(1, SenseCell::refnrg), 4321);

  // Out of sight: the eyes clear, the ref senses describe the last robot seen.
  seen.Pos = Common::VecMake(9000, 9000);
  Senses::FillSenseMemory(1);
  EXPECT_EQ(Cell(1, SenseCell::eye1 + 4), 0);
  EXPECT_EQ(RobotTable[1].SeenIndex, 0);
  EXPECT_EQ(Cell(1, SenseCell::refnrg), 4321);

  // A robot with vision disabled, or a corpse, keeps its eye cells as they are.
  seen.Pos = RobotTable[1].Pos;
  seen.Pos.X += 1000;
  for (const bool corpse : {false, true}) {
    SCOPED_TRACE(corpse ? "corpse" : "vision disabled");
    RobotTable[1].DisableVision = corpse ? 0 : -1;
    RobotTable[1].Corpse = corpse ? -1 : 0;
    Cell(1, SenseCell::eye1 + 4) = 77;
    Senses::FillSenseMemory(1);
    EXPECT_EQ(Cell(1, SenseCell::eye1 + 4), 77);
    EXPECT_EQ(RobotTable[1].SeenIndex, 0);
  }
}

// ---------------------------------------------------------------------------
// The seen object

TEST_F(SensesTest, RelativeVelocityIsTakenAlongAndAcrossTheObserversHeading) {
  struct Case {
    const char* name;
    double along, across;   // the seen velocity along the observer's heading and to its right
    std::int16_t ownUp, ownDx;
    std::int16_t up, dx, scalar;
  };
  const Case cases[] = {
      {"moving away along the heading", 10, 0, 0, 0, 10, 0, 10},
      {"moving to the right", 0, 10, 0, 0, 0, 10, 10},
      {"the observer's own motion is taken off", 10, 10, 4, -2, 6, 12, 13},
      {"the length comes from the rounded cells", 3.4, 4.4, 0, 0, 3, 4, 5},
  };
  for (const double aim : {0.0, Pi / 2}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", heading " + std::to_string(aim));
      physicstest::ClearRobots();
      Robot(1, 5000, 5000, 60, aim);
      RobotRecord& s = RobotAt(2, 1, aim, 1000);
      s.Vel = Common::VecMake(c.along * std::cos(aim) + c.across * std::sin(aim),
                              -c.along * std::sin(aim) + c.across * std::cos(aim));
      Cell(1, SenseCell::velup) = c.ownUp;
      Cell(1, SenseCell::veldx) = c.ownDx;
      Senses::ReadSeenRobot(1, 2);
      EXPECT_EQ(Cell(1, SenseCell::refvelup), c.up);
      EXPECT_EQ(Cell(1, SenseCell::refveldn), -c.up);
      EXPECT_EQ(Cell(1, SenseCell::refveldx), c.dx);
      EXPECT_EQ(Cell(1, SenseCell::refvelsx), -c.dx);
      EXPECT_EQ(Cell(1, SenseCell::refvelscalar), c.scalar);
    }
  }
}

TEST_F(SensesTest, ASeenRobotIsDescribedCellByCell) {
  RobotRecord& me = Robot(1, 5000, 5000);
  me.Venom = 7.5f;
  me.Poison = 2.5f;
  RobotRecord& s = RobotAt(2, 1, 0, 1000);
  s.Multibot = -1;
  s.Shell = 12.5f;
  s.Body = 1234.6f;
  s.Nrg = 40000;
  s.Age = 40000;
  s.Kills = 40000;
  s.Fixed = -1;
  for (int e = 1; e <= 12; ++e) s.DnaUsageCounts[static_cast<std::size_t>(e)] = static_cast<std::int16_t>(e * 10);
  Cell(2, SenseCell::xpos) = 4321;
  Cell(2, SenseCell::ypos) = 1234;
  Cell(2, SenseCell::aim) = 321;
  Cell(2, SenseCell::poison) = 11;
  Cell(2, SenseCell::venom) = 22;
  Cell(2, SenseCell::eye1 + 4) = 55;
  Cell(2, SenseCell::nrg) = 66;
  for (int k = 0; k < 5; ++k) Cell(2, SenseCell::out1 + k) = static_cast<std::int16_t>(101 + k);
  Cell(1, SenseCell::memval) = 555;

  Senses::ReadSeenRobot(1, 2);
  EXPECT_EQ(Cell(1, SenseCell::reftype), 0);
  EXPECT_EQ(Cell(1, SenseCell::refmulti), 1);
  EXPECT_EQ(Cell(1, SenseCell::refshell), 12);
  EXPECT_EQ(Cell(1, SenseCell::refbody), 1235);
  EXPECT_EQ(Cell(1, SenseCell::refxpos), 4321);
  EXPECT_EQ(Cell(1, SenseCell::refypos), 1234);
  for (int e = 1; e <= 8; ++e) EXPECT_EQ(Cell(1, SenseCell::refup + e - 1), e * 10) << "entry " << e;
  EXPECT_EQ(Cell(1, SenseCell::refnrg), 32000);
  EXPECT_EQ(Cell(1, SenseCell::refage), 32000);
  EXPECT_EQ(Cell(1, SenseCell::refaim), 321);
  EXPECT_EQ(Cell(1, SenseCell::reftie), 90);
  EXPECT_EQ(Cell(1, SenseCell::refpoison), 11);
  EXPECT_EQ(Cell(1, SenseCell::refvenom), 22);
  EXPECT_EQ(Cell(1, SenseCell::refkills), 32000) << "a kill count beyond the cell saturates";
  for (int k = 0; k < 5; ++k) EXPECT_EQ(Cell(1, SenseCell::in1 + k), 101 + k);
  EXPECT_EQ(Cell(1, SenseCell::memval), 555) << "memloc 0 reads nothing";
  EXPECT_EQ(Cell(1, SenseCell::reffixed), 1);
  EXPECT_EQ(Cell(1, SenseCell::venom), 8);
  EXPECT_EQ(Cell(1, SenseCell::poison), 2);

  s.Nrg = 1234.5f;
  s.Kills = 7;
  s.Fixed = 0;
  s.Multibot = 0;
  Senses::ReadSeenRobot(1, 2);
  EXPECT_EQ(Cell(1, SenseCell::refnrg), 1234);
  EXPECT_EQ(Cell(1, SenseCell::refkills), 7);
  EXPECT_EQ(Cell(1, SenseCell::reffixed), 0) << "a robot at rest that is not fixed";
  EXPECT_EQ(Cell(1, SenseCell::refmulti), 0);

  // memloc reads one cell of the seen robot; reading one of its eyes marks it.
  const struct {
    std::int16_t memloc, memval;
    bool watched;
  } reads[] = {{1001, 555, false}, {-5, 555, false}, {310, 66, false}, {505, 55, true}};
  for (const auto& r : reads) {
    SCOPED_TRACE("memloc " + std::to_string(r.memloc));
    Cell(1, SenseCell::memloc) = r.memloc;
    Cell(1, SenseCell::memval) = 555;
    s.EyeWatched = 0;
    Senses::ReadSeenRobot(1, 2);
    EXPECT_EQ(Cell(1, SenseCell::memval), r.memval);
    EXPECT_EQ(s.EyeWatched, r.watched ? -1 : 0);
  }
}

TEST_F(SensesTest, ASeenObstacleIsDescribedByItsCornerAndItsDrift) {
  RobotRecord& me = Robot(1, 5000, 5000);
  me.Venom = 3;
  me.Poison = 4;
  for (int cell = SenseCell::refup; cell <= SenseCell::refkills; ++cell) Cell(1, cell) = 9;
  for (int k = 0; k < 5; ++k) Cell(1, SenseCell::in1 + k) = 9;
  Cell(1, SenseCell::refmulti) = Cell(1, SenseCell::refshell) = Cell(1, SenseCell::refbody) = 9;
  Cell(1, SenseCell::memval) = 9;
  Cell(1, SenseCell::memloc) = 505;
  sensestest::PlaceObstacle(-500, 40000, 100, 100);

  Senses::ReadSeenObstacle(1, 1);
  EXPECT_EQ(Cell(1, SenseCell::reftype), 1);
  EXPECT_EQ(Cell(1, SenseCell::refxpos), -500);
  EXPECT_EQ(Cell(1, SenseCell::refypos), 32000);
  EXPECT_EQ(Cell(1, SenseCell::reffixed), 1) << "an obstacle at rest";
  for (int cell = SenseCell::refup; cell <= SenseCell::refkills; ++cell) EXPECT_EQ(Cell(1, cell), 0) << "cell " << cell;
  for (int k = 0; k < 5; ++k) EXPECT_EQ(Cell(1, SenseCell::in1 + k), 0);
  EXPECT_EQ(Cell(1, SenseCell::refmulti), 0);
  EXPECT_EQ(Cell(1, SenseCell::refshell), 0);
  EXPECT_EQ(Cell(1, SenseCell::refbody), 0);
  EXPECT_EQ(Cell(1, SenseCell::memval), 0);
  EXPECT_EQ(Cell(1, SenseCell::venom), 3);
  EXPECT_EQ(Cell(1, SenseCell::poison), 4);

  ObstacleTable[1].Vel = Common::VecMake(3, -4);
  ObstacleTable[1].Pos.X = 1234.5f;
  Senses::ReadSeenObstacle(1, 1);
  EXPECT_EQ(Cell(1, SenseCell::reffixed), 0);
  EXPECT_EQ(Cell(1, SenseCell::refxpos), 1234);
  EXPECT_EQ(Cell(1, SenseCell::refvelup), 3);
  EXPECT_EQ(Cell(1, SenseCell::refveldx), -4);
  EXPECT_EQ(Cell(1, SenseCell::refvelscalar), 5);

  // Through the filling of the senses: the obstacle seen by the focus eye.
  LiveSettings.ShapesVisible = -1;
  sensestest::ClearObstacles();
  sensestest::PlaceObstacle(6000, 3000, 100, 4000);
  Cell(1, SenseCell::reftype) = 0;
  Senses::FillSenseMemory(1);
  EXPECT_EQ(RobotTable[1].SeenKind, 1);
  EXPECT_EQ(Cell(1, SenseCell::reftype), 1);
  EXPECT_EQ(Cell(1, SenseCell::refxpos), 6000);
}

// ---------------------------------------------------------------------------
// DNA usage counts

TEST_F(SensesTest, TheUsageCountFindsStoresAndReads) {
  struct Case {
    const char* code;
    std::array<std::int16_t, 11> counts;  // entries 1..11
  };
  const Case cases[] = {
      {"10 1 store", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"1 10 store", {}},
      {"8 store 0 store", {}},
      {"5 6 7 inc 3 dec", {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0}},
      {"*.eye3 *.venom *.poison", {0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1}},
      {"*.tie *.strvenom *.strpoison *.eye1 *.eye9 *.eye5 .eye5 *510", {0, 0, 0, 0, 0, 0, 0, 3, 1, 1, 1}},
  };
  RobotRecord& r = Robot(1, 5000, 5000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    r.Dna = dnatest::Code(c.code);
    r.DnaUsageCounts[0] = 5;
    r.DnaUsageCounts[12] = 99;
    r.DnaUsageCounts[13] = 5;
    Senses::CountDnaUsage(1);
    for (int e = 1; e <= 11; ++e)
      EXPECT_EQ(r.DnaUsageCounts[static_cast<std::size_t>(e)], c.counts[static_cast<std::size_t>(e - 1)]) << "entry " << e;
    EXPECT_EQ(r.DnaUsageCounts[12], 0);
    EXPECT_EQ(r.DnaUsageCounts[0], 5);
    EXPECT_EQ(r.DnaUsageCounts[13], 5);
    for (int e = 1; e <= 8; ++e) EXPECT_EQ(Cell(1, SenseCell::myup + e - 1), c.counts[static_cast<std::size_t>(e - 1)]);
    EXPECT_EQ(Cell(1, SenseCell::myties), c.counts[8]);
    EXPECT_EQ(Cell(1, SenseCell::mypoison), c.counts[9]);
    EXPECT_EQ(Cell(1, SenseCell::myvenom), c.counts[10]);
  }
}

TEST_F(SensesTest, TheUsageCountEndsAtTheEndElementOrTheArray) {
  RobotRecord& r = Robot(1, 5000, 5000);
  r.Dna = {{0, 0}, {1, 501}, EndElement, {1, 502}};
  Senses::CountDnaUsage(1);
  EXPECT_EQ(r.DnaUsageCounts[UsageEntry::EyeReads], 1);
  // Without an end element the scan stops with the array, also right after a
  // number that a store would have followed.
  r.Dna = {{0, 0}, {1, 501}, {1, 501}, {0, 3}};
  Senses::CountDnaUsage(1);
  EXPECT_EQ(r.DnaUsageCounts[UsageEntry::EyeReads], 2);
  EXPECT_EQ(r.DnaUsageCounts[3], 0);
  r.Dna.clear();
  Senses::CountDnaUsage(1);
  EXPECT_EQ(r.DnaUsageCounts[UsageEntry::EyeReads], 0);
  // Positions past 32000 are not looked at.
  r.Dna.assign(32003, DnaElement{1, 503});
  Senses::CountDnaUsage(1);
  EXPECT_EQ(r.DnaUsageCounts[UsageEntry::EyeReads], 32000);
}

TEST_F(SensesTest, TheLeagueCountsTheEyesOfSlotElevenAndExtendsSlotsSixteenToTwenty) {
  const std::vector<DnaElement> twoEyes = dnatest::Code("*.eye1 *.eye2 10 1 store");
  F1Mode::LeagueOn = 0;
  F1Mode::LeagueEyeCount = 0;
  Robot(11, 5000, 5000).Dna = twoEyes;
  Senses::CountDnaUsage(11);
  EXPECT_EQ(F1Mode::LeagueEyeCount, 2) << "recorded with or without a league";

  for (const int slot : {15, 16, 20, 21}) {
    for (const bool league : {false, true}) {
      SCOPED_TRACE("slot " + std::to_string(slot) + (league ? ", league on" : ""));
      F1Mode::LeagueOn = league ? -1 : 0;
      RobotRecord& r = Robot(slot, 5000, 5000);
      r.Dna = twoEyes;
      Senses::CountDnaUsage(static_cast<std::int16_t>(slot));
      const bool extended = league && slot >= 16 && slot <= 20;
      EXPECT_EQ(r.Dna.size(), twoEyes.size() + (extended ? 6 : 0));
      EXPECT_EQ(r.DnaUsageCounts[UsageEntry::EyeReads], extended ? 3 : 2);
      EXPECT_EQ(Cell(slot, SenseCell::myeye), extended ? 3 : 2);
      EXPECT_EQ(Cell(slot, SenseCell::myup), 1);
    }
  }
}

}  // namespace
