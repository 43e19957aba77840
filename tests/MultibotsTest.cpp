// Multi-robot organisms: collecting the robots joined by ties, moving, killing and
// selecting them together.

#include "PhysicsTestSupport.h"

#include "app/Forms.h"
#include "app/Host.h"
#include "world/Multibots.h"
#include "world/Robots.h"
#include "world/Ties.h"
#include "world/WorldInvariants.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using physicstest::PlaceRobot;

// Notes the toolbar switch at the moment each robot's removal is reported.
struct RemovalSpy : Host::Services {
  std::vector<std::int16_t> nopoffAtRemoval;
  // Claims a console for every robot, so that each removal is reported through ConsoleLine.
  bool HasConsole(int) override { return true; }
  void ConsoleLine(int, const std::string&) override { nopoffAtRemoval.push_back(MDIForm1::nopoff); }
};

class MultibotsTest : public physicstest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    savedNopoff = MDIForm1::nopoff;
  }
  // The installed host is a local object of the test body and is already gone here, so the pointer
  // to it has to be dropped before the world is torn down.
  void TearDown() override {
    Host::Install(nullptr);
    MDIForm1::nopoff = savedNopoff;
    WorldTest::TearDown();
  }
  // The tie can be walked from both ends, but the order in which a robot's ties are made decides
  // the order in which its neighbours are collected.
  static void Tie(int a, int b) {
    RobotTable[b].Slime = 0;
    Ties::CreateTie(static_cast<std::int16_t>(a), static_cast<std::int16_t>(b), 1000000, 0, 1);
  }
  // Seeds the list with one robot, lets CollectOrganism extend it in place, and copies the entries
  // up to the first 0.
  static std::vector<int> Collect(int robot) {
    Multibots::OrganismList list{};
    list[0] = static_cast<std::int16_t>(robot);
    Multibots::CollectOrganism(list);
    // The entry after the last possible cell must stay 0 even when the list is full, since it ends
    // the list.
    EXPECT_EQ(list[Multibots::MaxOrganismCells], 0);
    std::vector<int> out;
    for (int i = 0; i < Multibots::MaxOrganismCells && list[i] > 0; ++i) out.push_back(list[i]);
    return out;
  }
  static int LiveCount() {
    int n = 0;
    // Slots count from 1, and comparing with 0 makes each live robot add one whatever nonzero
    // value its flag has.
    for (int s = 1; s <= HighestRobotSlot; ++s) n += RobotTable[s].Exist != 0;
    return n;
  }

  std::int16_t savedNopoff = 0;
};

TEST_F(MultibotsTest, CollectionIsBreadthFirstInTieOrder) {
  for (int r = 1; r <= 6; ++r) PlaceRobot(r, static_cast<float>(5000 + 100 * r), 5000);
  EXPECT_EQ(Collect(1), (std::vector<int>{1})) << "a robot without ties is an organism of one";

  Tie(2, 1);  // B's first tie leads to A
  Tie(2, 3);
  EXPECT_EQ(Collect(2), (std::vector<int>{2, 1, 3}));
  EXPECT_EQ(Collect(1), (std::vector<int>{1, 2, 3}));

  // A ring 3-4-5-6-3 hanging on the chain lists nobody twice.
  Tie(3, 4);
  Tie(4, 5);
  Tie(5, 6);
  Tie(6, 3);
  // From 3 the walk finds 4 and then 6, both one tie away. Robot 5 is reached only through them,
  // so it comes last.
  EXPECT_EQ(Collect(1), (std::vector<int>{1, 2, 3, 4, 6, 5}));
}

TEST_F(MultibotsTest, AnOrganismIsCollectedAsItsFirstFiftyCells) {
  // A chain of 60 robots.
  for (int r = 1; r <= 60; ++r) PlaceRobot(r, static_cast<float>(2000 + 100 * r), 5000);
  for (int r = 1; r < 60; ++r) Tie(r, r + 1);
  const std::vector<int> fromEnd = Collect(1);
  ASSERT_EQ(fromEnd.size(), 50u);
  // Starting at the end of the chain, the walk takes robots 1 to 50 and leaves 51 to 60 out.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(fromEnd[i], i + 1);
  // From the middle the walk spreads both ways: 30, 29, 31, 28, 32, ...
  const std::vector<int> fromMiddle = Collect(30);
  ASSERT_EQ(fromMiddle.size(), 50u);
  // Robot 30 was tied to 29 before it was tied to 31, so the lower neighbour comes first.
  EXPECT_EQ(fromMiddle[1], 29);
  EXPECT_EQ(fromMiddle[2], 31);
  EXPECT_EQ(std::set<int>(fromMiddle.begin(), fromMiddle.end()).size(), 50u);

  // Each start removes 50 of the 60 cells, so ten stay. From 30 the walk takes 5 to 54, leaving 1
  // to 4 and 55 to 60. The survivors beside the cut were tied to removed robots, and the world
  // check must still find nothing wrong.
  for (int start : {1, 30, 60}) {
    SCOPED_TRACE(start);
    physicstest::ClearRobots();
    for (int r = 1; r <= 60; ++r) PlaceRobot(r, static_cast<float>(2000 + 100 * r), 5000);
    for (int r = 1; r < 60; ++r) Tie(r, r + 1);
    Multibots::DestroyOrganism(static_cast<std::int16_t>(start));
    EXPECT_EQ(LiveCount(), 10);
    EXPECT_TRUE(WorldInvariants::Check().empty());
  }
}

TEST_F(MultibotsTest, ShiftingPutsTheNearestCellOneTwipShortOfThePoint) {
  struct Case {
    float x, y;    // where the robot is
    int tx, ty;    // where it is sent
    // The offset is a whole number that stops one short on the side the robot comes from: 200
    // moves by 799 to 999, and 1200 by -199 to 1001.
    float ex, ey;  // where it lands
  };
  const Case cases[] = {
      {200, 300, 1000, 500, 999, 499},
      {1200, 800, 1000, 500, 1001, 501},
      {1000.4f, 499.6f, 1000, 500, 1000.4f, 499.6f},  // already there: no move
      {200.25f, 300.75f, 1000, 500, 999.25f, 498.75f},  // the fraction is kept
  };
  for (const Case& c : cases) {
    PlaceRobot(1, c.x, c.y);
    Multibots::ShiftOrganismTo(1, c.tx, c.ty);
    EXPECT_FLOAT_EQ(RobotTable[1].Pos.X, c.ex);
    EXPECT_FLOAT_EQ(RobotTable[1].Pos.Y, c.ey);
  }

  // Every cell moves by the one offset of the cell nearest the point.
  PlaceRobot(1, 3000, 3000);
  PlaceRobot(2, 3300, 3000);
  PlaceRobot(3, 3300, 3400);
  Tie(1, 2);
  Tie(2, 3);
  // Robot 3 at (3300, 3400) sets the offset: 8000 - 3300 - 1 = 4699 and 9000 - 3400 - 1 = 5599.
  // Robot 1 therefore goes from 3000 to 7699 and 8599.
  Multibots::ShiftOrganismTo(1, 8000, 9000);  // nearest: robot 3
  EXPECT_FLOAT_EQ(RobotTable[3].Pos.X, 7999);
  EXPECT_FLOAT_EQ(RobotTable[3].Pos.Y, 8999);
  EXPECT_FLOAT_EQ(RobotTable[1].Pos.X, 7699);
  EXPECT_FLOAT_EQ(RobotTable[1].Pos.Y, 8599);
  EXPECT_FLOAT_EQ(RobotTable[2].Pos.X, 7999);
  EXPECT_FLOAT_EQ(RobotTable[2].Pos.Y, 8599);

  // Cells all farther than the starting best still move.
  PlaceRobot(4, 0, 0);
  Multibots::ShiftOrganismTo(4, 2000000, 0);
  EXPECT_FLOAT_EQ(RobotTable[4].Pos.X, 1999999);
}

TEST_F(MultibotsTest, DestroyingThrowsNoParticlesAndRestoresTheSwitch) {
  RemovalSpy spy;
  Host::Install(&spy);
  for (int r = 1; r <= 3; ++r) PlaceRobot(r, static_cast<float>(5000 + 100 * r), 5000);
  PlaceRobot(4, 9000, 9000);
  Tie(1, 2);
  Tie(2, 3);
  // The first pass destroys the chain of three from its middle with the switch at 0; the second
  // destroys the lone robot 4 with it at -1.
  for (std::int16_t before : {std::int16_t{0}, std::int16_t{-1}}) {
    SCOPED_TRACE(before);
    MDIForm1::nopoff = before;
    spy.nopoffAtRemoval.clear();
    Multibots::DestroyOrganism(before == 0 ? 2 : 4);
    // The switch must read -1 at every removal, and afterwards hold its earlier value, not simply
    // 0.
    EXPECT_EQ(spy.nopoffAtRemoval, std::vector<std::int16_t>(before == 0 ? 3 : 1, -1));
    EXPECT_EQ(MDIForm1::nopoff, before);
  }
  EXPECT_EQ(LiveCount(), 0);
  // These two calls have no checks of their own; they only have to return for a slot without a
  // robot and for a number below the table.
  Multibots::DestroyOrganism(2);  // a free slot: nothing happens
  Multibots::DestroyOrganism(-1);
}

TEST_F(MultibotsTest, MarkingHighlightsEveryCell) {
  for (int r = 1; r <= 4; ++r) PlaceRobot(r, static_cast<float>(5000 + 100 * r), 5000);
  Tie(1, 2);
  Tie(3, 2);
  // Starts at an end of the chain, so robot 1 is reached only through robot 2. Robot 4 has no tie
  // and must stay unmarked.
  Multibots::MarkOrganism(3);
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(RobotTable[r].Highlight, -1) << r;
  EXPECT_EQ(RobotTable[4].Highlight, 0);
  // Slot 0 holds no robot, so the call only has to return.
  Multibots::MarkOrganism(0);
}

}  // namespace
