// Families through UniqueId and ParentId: parents, descendant counts and scores
// over a small family with a dead link, the fittest robot and its autosave, the
// population control on every path that steps the world, and wall blocks. Parent
// cycles and repeated ids, which loaded files can hold, end in bounded time.

#include "app/Genealogy.h"

#include "ProgramTestWorld.h"
#include "app/Form1.h"
#include "world/Common.h"
#include "world/Master.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

using programtest::ProgramTest;
using programtest::ShippedSpecies;

class GenealogyTest : public ProgramTest {
 protected:
  struct LinesHost : programtest::RecordingHost {
    int lines = 0;
    int robotsDrawn = 0;
    void ArenaLine(double, double, double, double, int) override { ++lines; }
    void DrawAllRobs() override { ++robotsDrawn; }
  };

  void SetUp() override {
    ProgramTest::SetUp();
    Host::Install(&lines_);
  }

  // A live robot in `slot` of id `id` whose parent's id is `parentId`.
  static void Put(int slot, std::int32_t id, std::int32_t parentId, bool live = true) {
    RobotRecord& r = RobotTable[slot];
    r.Exist = live ? -1 : 0;
    r.UniqueId = id;
    r.ParentId = parentId;
    r.Pos = Common::VecMake(100.0 * slot, 100.0 * slot);
    HighestRobotSlot = std::max<std::int16_t>(HighestRobotSlot, static_cast<std::int16_t>(slot));
  }

  // A (1) has children B (2), C (3) and H (8, dead); B has D (4) and E (5); C has
  // F (6); D has I (9); the dead H has G (7).
  static void Family() {
    Put(1, 10, 0);
    Put(2, 11, 10);
    Put(3, 12, 10);
    Put(4, 13, 11);
    Put(5, 14, 11);
    Put(6, 15, 12);
    Put(7, 16, 17);
    Put(8, 17, 10, false);
    Put(9, 18, 13);
  }

  LinesHost lines_;
};

TEST_F(GenealogyTest, ScoresAndCountsFollowTheLiveLinesOnly) {
  Family();
  EXPECT_EQ(Form1::parent(4), 2);
  EXPECT_EQ(Form1::parent(7), 0);  // its parent has died
  EXPECT_EQ(Form1::parent(1), 0);
  struct Case { int r; std::int32_t maxrec; double score; } cases[] = {
      {1, 1, 2}, {1, 2, 5}, {1, 3, 6}, {1, 1000, 6}, {2, 1, 2}, {2, 1000, 3}, {7, 1000, 0}, {9, 1000, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Form1::score(c.r, 1, c.maxrec, Form1::CountOnly), c.score) << c.r << " " << c.maxrec;
  std::int16_t disce = 0;
  EXPECT_EQ(Form1::discendenti(1, disce), 6);
  EXPECT_EQ(disce, 6);

  // Highlighting marks the descendants down to the depth asked and draws once.
  Form1::score(2, 1, 1, Form1::Highlight);
  std::vector<int> lit;
  for (int i = 1; i <= 9; ++i)
    if (RobotTable[i].Highlight != 0) lit.push_back(i);
  EXPECT_EQ(lit, (std::vector<int>{4, 5}));
  EXPECT_EQ(lines_.robotsDrawn, 1);
  Form1::ClearHighlights();
  EXPECT_EQ(RobotTable[4].Highlight, 0);

  // The tree of E climbs to A and draws two half-lines per link of A's family.
  EXPECT_EQ(Form1::score(5, 1, 1000, Form1::Tree), 0);
  EXPECT_EQ(lines_.lines, 2 * 6);
}

// The visit counter stops the descent at 1000 robots, while children met at the
// levels already entered still count.
TEST_F(GenealogyTest, TheDescendantCountStopsDescendingAfterAThousandVisits) {
  Put(1, 1, 0);
  for (int i = 2; i <= 1500; ++i) Put(i, i, i - 1);  // a line of 1499 descendants
  std::int16_t disce = 0;
  EXPECT_EQ(Form1::discendenti(1, disce), 1000);
  for (int i = 2; i <= 1500; ++i) RobotTable[i].ParentId = 1;  // 1499 children
  disce = 0;
  EXPECT_EQ(Form1::discendenti(1, disce), 1499);
}

// Files keep parent ids but hand out unique ids anew: a loaded world can hold a
// parent cycle, a robot of its own parent or many robots of one id. Every walk
// ends, and counts each robot at most once.
TEST_F(GenealogyTest, CyclesAndRepeatedIdsEndInBoundedTime) {
  Put(1, 20, 21);
  Put(2, 21, 20);
  Put(3, 30, 30);
  EXPECT_EQ(Form1::score(1, 1, 1000, Form1::CountOnly), 1);
  EXPECT_EQ(Form1::score(3, 1, 1000, Form1::CountOnly), 0);
  std::int16_t disce = 0;
  EXPECT_EQ(Form1::discendenti(1, disce), 1);
  Form1::PaintFamilyTree(1);
  Form1::PaintFamilyTree(3);
  EXPECT_EQ(Form1::score(3, 1, 1000, Form1::Tree), 0);

  // Forty generations of two robots each sharing one id: 2^40 paths, 80 robots.
  std::fill(RobotTable.begin(), RobotTable.end(), RobotRecord{});
  HighestRobotSlot = 0;
  Put(1, 1000, 0);
  for (int g = 1; g <= 40; ++g) {
    Put(2 * g, 1000 + g, 1000 + g - 1);
    Put(2 * g + 1, 1000 + g, 1000 + g - 1);
  }
  EXPECT_EQ(Form1::score(1, 1, 1000, Form1::CountOnly), 80);
  Form1::PaintFamilyTree(81);
  EXPECT_GT(lines_.lines, 0);
}

TEST_F(GenealogyTest, TheFittestHasTheMostChildrenAndGrandchildrenLaterSlotsWinning) {
  EXPECT_EQ(Form1::fittest(), 0);  // nobody
  Put(3, 1, 0);
  RobotTable[3].Veg = -1;
  EXPECT_EQ(Form1::fittest(), 0);  // only vegetables
  for (int s : {2, 5, 9}) Put(s, 100 + s, 0);
  EXPECT_EQ(Form1::fittest(), 9);  // nobody has offspring: the last slot

  std::fill(RobotTable.begin(), RobotTable.end(), RobotRecord{});
  HighestRobotSlot = 0;
  Family();
  EXPECT_EQ(Form1::fittest(), 1);  // 2 children, 3 grandchildren
  RobotTable[1].Veg = -1;
  EXPECT_EQ(Form1::fittest(), 2);  // 2 children, 1 grandchild
}

// The robot autosave writes the organism of the fittest robot.
TEST_F(GenealogyTest, TheRobotAutosaveSavesTheFittest) {
  UseSpecies({ShippedSpecies("Grazer.txt", 3, false)});
  Form1::StartSimul();
  LiveSettings.AutosaveRobMinutes = 1;
  LiveSettings.AutosaveRobName = "Best";
  Form1::RobAutosaveMinutes = 0;
  Form1::RobAutosaveNumber = 0;
  Form1::Timer2_Timer();
  EXPECT_TRUE(std::filesystem::exists(folder_.Root() / "autosave" / "Best1.vxg"));
  EXPECT_TRUE(lines_.messages.empty());
}

TEST_F(GenealogyTest, PopulationControlRemovesTheOldestOrRandomRobotsDownToTheLimit) {
  auto fill = [] {
    std::fill(RobotTable.begin(), RobotTable.end(), RobotRecord{});
    HighestRobotSlot = 0;
    for (int i = 1; i <= 120; ++i) {
      Put(i, i, 0);
      RobotTable[i].Age = 70000 - ((i * 37) % 120) * 100;  // all ages differ
    }
    PopulationCount = 120;
  };
  auto live = [] {
    std::vector<int> slots;
    for (int i = 1; i <= 120; ++i)
      if (RobotTable[i].Exist != 0) slots.push_back(i);
    return slots;
  };
  MDIForm1::nopoff = -1;
  LiveSettings.PopulationLimit = 100;

  fill();
  LiveSettings.PopLimitMethod = 0;
  Form1::popcontrol();
  EXPECT_EQ(live().size(), 120u);

  fill();
  LiveSettings.PopLimitMethod = 2;
  std::vector<std::pair<std::int32_t, int>> byAge;
  for (int i = 1; i <= 120; ++i) byAge.emplace_back(-RobotTable[i].Age, i);
  std::sort(byAge.begin(), byAge.end());
  std::vector<int> expected;
  for (std::size_t k = 20; k < byAge.size(); ++k) expected.push_back(byAge[k].second);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Form1::PickOldestVictim(), byAge[0].second);
  Form1::popcontrol();
  EXPECT_EQ(live(), expected);

  fill();
  LiveSettings.PopLimitMethod = 1;
  Common::SeedRandom(7);
  Form1::popcontrol();
  EXPECT_EQ(live().size(), 100u);

  // Ages of 0 give no oldest victim: nothing is removed, and the call still ends.
  fill();
  for (int i = 1; i <= 120; ++i) RobotTable[i].Age = 0;
  LiveSettings.PopLimitMethod = 2;
  EXPECT_EQ(Form1::PickOldestVictim(), 0);
  Form1::popcontrol();
  EXPECT_EQ(live().size(), 120u);

  std::fill(RobotTable.begin(), RobotTable.end(), RobotRecord{});
  HighestRobotSlot = 0;
  EXPECT_EQ(Form1::PickRandomVictim(), 0);
  MDIForm1::nopoff = 0;
}

// The limit holds on the main loop's passes and on the toolbar's single step.
TEST_F(GenealogyTest, EveryPathThatStepsTheWorldKeepsThePopulationLimit) {
  MDIForm1::nopoff = -1;
  for (bool mainLoop : {false, true}) {
    UseSpecies({ShippedSpecies("Grazer.txt", 12, false)});
    LiveSettings.PopulationLimit = 5;
    LiveSettings.PopLimitMethod = 2;
    Form1::StartSimul();
    ASSERT_EQ(LiveRobots(), 12);
    if (mainLoop) {
      Form1::EnterMainLoop(Form1::Starter::StartNew);
      Form1::MainLoopTurn();
      Form1::LeaveMainLoop();
    } else {
      Form1::SingleCycle();
    }
    EXPECT_EQ(LiveRobots(), 5) << (mainLoop ? "main loop" : "single step");
  }
  MDIForm1::nopoff = 0;
}

TEST_F(GenealogyTest, AWallBlockIsAFixedWhiteRobotThatTheCycleCarries) {
  Form1::CreaMuro(3000, 4000);
  ASSERT_EQ(HighestRobotSlot, 1);
  const RobotRecord& w = RobotTable[1];
  EXPECT_EQ(w.FName, "Wall");
  EXPECT_EQ(w.Exist, -1);
  EXPECT_EQ(w.Wall, -1);
  EXPECT_EQ(w.Fixed, -1);
  EXPECT_EQ(w.Nrg, 1);
  EXPECT_EQ(w.Color, 0xFFFFFF);
  ASSERT_EQ(w.Dna.size(), 12u);
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(w.Dna[k], (DnaElement{4, 4}));
  EXPECT_EQ(w.Dna[11], (DnaElement{10, 1}));
  EXPECT_EQ(w.DnaLength, 11);
  for (int k = 0; k < 5; ++k) Master::AdvanceCycle();
  EXPECT_EQ(RobotTable[1].Pos.X, 3000);
  EXPECT_EQ(RobotTable[1].Pos.Y, 4000);
  EXPECT_LE(RobotTable[1].Nrg, 1);

  for (int i = 1; i <= MaxRobotSlot; ++i) RobotTable[i].Exist = -1;
  HighestRobotSlot = MaxRobotSlot;
  const RobotRecord before = RobotTable[5];
  Form1::CreaMuro(1, 1);  // a full table: no block
  EXPECT_EQ(RobotTable[5], before);
}

TEST_F(GenealogyTest, ChangeColourTakesTheChosenColourOnlyOnAccept) {
  struct ColourHost : programtest::RecordingHost {
    bool accept = false;
    int offered = -1;
    bool ChooseColor(int& color) override {
      offered = color;
      color = 0x123456;
      return accept;
    }
  } host;
  Host::Install(&host);
  Put(1, 1, 0);
  RobotTable[1].Color = 0xABCDEF;
  FocusedRobot = 1;
  Form1::changerobcol();
  EXPECT_EQ(host.offered, 0xABCDEF);
  EXPECT_EQ(RobotTable[1].Color, 0xABCDEF);
  host.accept = true;
  Form1::changerobcol();
  EXPECT_EQ(RobotTable[1].Color, 0x123456);
  Host::Install(&lines_);
}

}  // namespace
