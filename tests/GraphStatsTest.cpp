// The graphs' statistics over hand-built populations whose figures are known, and
// the feed that hands them to the graphs' data.

#include "tools/GraphStats.h"

#include "net/IntOpts.h"
#include "settings/SettingsRecord.h"
#include "storage/PopulationFile.h"
#include "tools/Flex.h"
#include "world/Common.h"
#include "world/Robots.h"
#include "world/Teleport.h"

#include "TempProgramFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using Form1::GraphStatistics;

// ClearRobots wipes just this many slots instead of the whole table. Slots are filled from 1, so a
// test may place up to 63 robots before some would outlive it.
constexpr int UsedSlots = 64;

// The statistics read global state: the robot table, the live settings, the bot totals and the
// open graphs. SetUp brings all of it to a known start and TearDown restores the settings and
// nickname it found, so no test depends on the one before.
class GraphStatsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedSettings_ = LiveSettings;
    savedNickname_ = IntOpts::InternetNickname;
    LiveSettings = SettingsRecord{};
    LiveSettings.GraphInterval = 200;
    ClearRobots();
    Form1::GraphWindows = {};
    Form1::InternetGraphNames = {};
    InternetSpeciesTable = {};
    InternetSpeciesCount = 0;
    TotalBots = TotalVegs = 0;
    IntOpts::InternetNickname = "me";
    Common::SetUniformSource([] { return 0.5f; });
  }
  void TearDown() override {
    // A test can leave behind a source that refers to a local counter of its own; it must be
    // dropped before anything draws again.
    Common::SetUniformSource({});
    ClearRobots();
    Form1::GraphWindows = {};
    Form1::InternetGraphNames = {};
    InternetSpeciesTable = {};
    InternetSpeciesCount = 0;
    LiveSettings = savedSettings_;
    IntOpts::InternetNickname = savedNickname_;
  }

  static void ClearRobots() {
    std::fill(RobotTable.begin(), RobotTable.begin() + UsedSlots, RobotRecord{});
    HighestRobotSlot = 0;
  }

  // A live robot of species `name` in the next slot.
  RobotRecord& Robot(const std::string& name) {
    // The index grows before it is used, so the first robot lands in slot 1 and slot 0 stays
    // unused.
    RobotRecord& r = RobotTable[static_cast<std::size_t>(++HighestRobotSlot)];
    r.Exist = -1;
    r.FName = name;
    // Ten DNA elements by default, since the mutation graph divides by the length and 0 would
    // switch its term off.
    r.DnaLength = 10;
    return r;
  }

  // Graph 0 asks for all graphs in one pass; 1 and up ask for a single one.
  static GraphStatistics Stats(int n) {
    GraphStatistics s;
    Form1::CalcGraphStats(s, n);
    return s;
  }

  // The search starts at row 1 because row 0 collects the names that found no row of their own.
  static int Row(const GraphStatistics& s, const std::string& name) {
    for (int r = 1; r <= Form1::GraphNameListUpper; ++r)
      if (s.Names[r] == name) return r;
    return -1;
  }

  static float Value(const GraphStatistics& s, const std::string& name, int graph) {
    const int r = Row(s, name);
    return r < 0 ? -1.0f : s.Values[r][graph];
  }

  // The newest complete point of graph k's series `name`; -1 when it has none.
  static float Latest(int k, const std::string& name) {
    const grafico::GraphStore& g = *Form1::GraphWindows[k];
    const int slot = g.FindSeries(name);
    return slot < 0 || slot >= g.SeriesCount ? -1.0f : g.LatestValue(slot);
  }

  // Every feed of all graphs writes the own population file into the program's
  // folder.
  TempProgramFolder folder_;
  SettingsRecord savedSettings_;
  std::string savedNickname_;
};

TEST_F(GraphStatsTest, AveragesAreRoundedToOneDecimalHalvesToEven) {
  struct Case {
    float lastEnergy;
    float average;
  };
  // With 10 + 20 + 30, a last energy of 41 gives 101 / 4 = 25.25, which goes to the even 25.2, and
  // 43 gives 25.75, which goes to 25.8. 41.2 gives 25.3 without a tie. Plain truncation would pass
  // the first case but not the third.
  for (const Case& c : {Case{41, 25.2f}, Case{41.2f, 25.3f}, Case{43, 25.8f}}) {
    ClearRobots();
    for (float nrg : {10.0f, 20.0f, 30.0f, c.lastEnergy}) Robot("Grazer.txt").Nrg = nrg;
    Robot("Clover.txt").Nrg = 7;
    for (int n : {5, 0}) {
      const GraphStatistics s = Stats(n);
      EXPECT_FLOAT_EQ(Value(s, "Grazer.txt", 5), c.average) << c.lastEnergy << " graph " << n;
      EXPECT_FLOAT_EQ(Value(s, "Clover.txt", 5), 7);
      EXPECT_FLOAT_EQ(Value(s, "Grazer.txt", 1), 4) << "the count comes with every average";
    }
  }
}

TEST_F(GraphStatsTest, EachGraphAddsItsOwnTermOfTheRobot) {
  RobotRecord& a = Robot("A.txt");
  a.OverallMutations = 10;
  a.NewMutations = 5;
  a.DnaLength = 10;
  a.Age = 250;
  a.OffspringCount = 3;
  a.Body = 100;
  a.Nrg = 500;
  a.CondCount = 4;
  RobotRecord& b = Robot("A.txt");
  b.OverallMutations = 1;
  b.DnaLength = 20;
  b.Age = 50;
  b.OffspringCount = 6;
  b.Body = 0;
  b.Nrg = 300;
  b.CondCount = 1;
  struct Case {
    int graph;
    float value;
  };
  // Graphs 2 to 8 average over the species' two robots: graph 2 is (15 + 1) / 2 = 8, with new and
  // old mutations added up, and graph 5 is (500 + 300) / 2 = 400. Graph 9 is a sum in thousands in
  // which a body point counts ten, so the first robot adds (500 + 100 x 10) / 1000 = 1.5.
  for (const Case& c : {Case{1, 2}, Case{2, 8}, Case{3, 1.5f}, Case{4, 4.5f}, Case{5, 400}, Case{6, 15},
                        Case{7, 2.5f}, Case{8, 0.8f}, Case{9, 1.8f}}) {
    // (15 / 10 + 1 / 20) / 2 = 0.775 for graph 8; 1.5 + 0.3 for graph 9; (2.5 + .5) / 2 for graph 3.
    EXPECT_FLOAT_EQ(Value(Stats(c.graph), "A.txt", c.graph), c.value) << "graph " << c.graph;
    EXPECT_FLOAT_EQ(Value(Stats(0), "A.txt", c.graph), c.value) << "graph " << c.graph << " among all";
  }
  // Alone, a graph takes no other column than its own (and the count for 2..8).
  const GraphStatistics nine = Stats(9);
  EXPECT_EQ(Value(nine, "A.txt", 1), 0);
  EXPECT_EQ(Value(nine, "A.txt", 5), 0);
}

TEST_F(GraphStatsTest, OneRobotContributesAsTheFormulaSays) {
  // The terms of a single robot, in rows of their own.
  RobotRecord& m = Robot("Mut.txt");
  m.OverallMutations = 10;
  m.NewMutations = 5;
  m.DnaLength = 100;
  Robot("Old.txt").Age = 250;
  RobotRecord& e = Robot("Rich.txt");
  e.Body = 100;
  e.Nrg = 500;
  const GraphStatistics s = Stats(0);
  EXPECT_FLOAT_EQ(Value(s, "Rich.txt", 9), 1.5f);
  EXPECT_FLOAT_EQ(Value(s, "Old.txt", 3), 2.5f);
  // 0.15 is kept as a 32-bit float, a little above 0.15, and so rounds up.
  EXPECT_FLOAT_EQ(Value(Stats(8), "Mut.txt", 8), 0.2f);
}

TEST_F(GraphStatsTest, AllGraphsRoundTheTotalEnergyAfterEveryRobotAloneItIsNot) {
  for (int i = 0; i < 3; ++i) Robot("Tiny.txt").Nrg = 4;  // 0.004 each
  EXPECT_FLOAT_EQ(Value(Stats(9), "Tiny.txt", 9), 0.012f);
  // Computing all graphs rounds the running total to two decimals after each robot. 0 + 0.004
  // falls back to 0 each time, so three robots still give 0, while graph 9 alone keeps the
  // unrounded 0.012.
  EXPECT_FLOAT_EQ(Value(Stats(0), "Tiny.txt", 9), 0.0f);
  Robot("Tiny.txt").Nrg = 6;
  EXPECT_FLOAT_EQ(Value(Stats(0), "Tiny.txt", 9), 0.01f) << "0 + 0.006 rounds to 0.01";
}

TEST_F(GraphStatsTest, DiversityCountsTheDistinctSubSpeciesOfAName) {
  // 3 appears three times here and counts once, so 3, 7 and 9 make three. The other species also
  // has a 3, which must not be taken as seen already, and the two ends of the 16-bit range.
  for (std::int16_t sub : {3, 3, 7, 3, 9}) Robot("Grazer.txt").SubSpecies = sub;
  for (std::int16_t sub : {3, -32768, 32767}) Robot("Hunter.txt").SubSpecies = sub;
  for (int n : {11, 0}) {
    const GraphStatistics s = Stats(n);
    EXPECT_EQ(Value(s, "Grazer.txt", 11), 3) << n;
    EXPECT_EQ(Value(s, "Hunter.txt", 11), 3) << "rows count apart, every 16-bit number counts";
  }
}

TEST_F(GraphStatsTest, EveryExistingSlotCountsUnderItsNameCorpsesAndWallsIncluded) {
  Robot("Grazer.txt");
  Robot("Corpse").Corpse = -1;
  // The slot lies within HighestRobotSlot but its Exist is still 0, so the count has to test Exist
  // and cannot rely on the range alone.
  RobotTable[static_cast<std::size_t>(++HighestRobotSlot)].FName = "Gone.txt";  // a free slot
  Robot("Wall").DnaLength = 11;
  Robot("Corpse").DnaLength = 0;  // no DNA: nothing to divide
  Robot("Grazer.txt");
  const GraphStatistics s = Stats(0);
  EXPECT_EQ(Flex::NameCount(s.Names), 3);
  EXPECT_EQ(s.Names[1], "Grazer.txt");
  EXPECT_EQ(s.Names[2], "Corpse");
  EXPECT_EQ(s.Names[3], "Wall");
  EXPECT_EQ(Value(s, "Corpse", 1), 2);
  EXPECT_EQ(Value(s, "Grazer.txt", 1), 2);
  // One corpse has ten elements and no mutations and the other has no DNA, so the average is 0 and
  // not a division by zero.
  EXPECT_EQ(Value(s, "Corpse", 8), 0);
  EXPECT_EQ(Row(s, "Gone.txt"), -1);
}

TEST_F(GraphStatsTest, TheThirtiethNameAndLaterGoToRowZero) {
  // 31 names compete for 29 rows. S30 and S31 find none and, with the second S30 below, three
  // robots land in row 0; the second S2 still finds its old row.
  for (int i = 1; i <= 31; ++i) Robot("S" + std::to_string(i) + ".txt");
  Robot("S30.txt");
  Robot("S2.txt");
  const GraphStatistics s = Stats(1);
  EXPECT_EQ(Flex::NameCount(s.Names), 29);
  EXPECT_EQ(s.Values[0][1], 3) << "S30 twice and S31";
  EXPECT_EQ(Value(s, "S2.txt", 1), 2);

  Form1::EnsureGraph(1);
  Form1::FeedGraph(1);
  EXPECT_EQ(Form1::GraphWindows[1]->SeriesCount, 29);
}

TEST_F(GraphStatsTest, CostStatsAreFractionsOfTheTargetOrRawWithoutOne) {
  auto& costs = LiveSettings.Costs;
  using namespace CostIndex;
  costs[CostMultiplier] = 1.234567f;
  costs[DynamicCostsRangeU] = 10;
  costs[DynamicCostsRangeL] = 25;
  costs[BotNoCostThreshold] = 50;
  costs[CostReinstate] = 150;
  TotalBots = 80;
  TotalVegs = 120;
  struct Case {
    float target;
    bool plants;
    std::array<float, 6> alone;
  };
  // Row 2 is the population, 80 or with plants 80 + 120 = 200, which a target of 100 turns into
  // 0.8 or 2. Rows 3 and 4 are 1 + 10 / 100 and 1 - 25 / 100 with or without a target. Rows 5 and
  // 6 are 50 and 150, divided by the target if there is one.
  for (const Case& c : {Case{0, false, {1.2346f, 80, 1.1f, 0.75f, 50, 150}},
                        Case{0, true, {1.2346f, 200, 1.1f, 0.75f, 50, 150}},
                        Case{100, false, {1.2346f, 0.8f, 1.1f, 0.75f, 0.5f, 1.5f}},
                        Case{100, true, {1.2346f, 2.0f, 1.1f, 0.75f, 0.5f, 1.5f}}}) {
    costs[DynamicCostTargetPopulation] = c.target;
    costs[DynamicCostsIncludePlants] = c.plants ? 1.0f : 0.0f;
    const GraphStatistics alone = Stats(10);
    const GraphStatistics all = Stats(0);
    for (int r = 1; r <= 6; ++r) {
      EXPECT_FLOAT_EQ(alone.Values[r][10], c.alone[r - 1]) << c.target << " row " << r;
      // Only the multiplier in row 1 differs between the two ways: alone it is rounded to four
      // decimals, among all graphs it keeps its full precision.
      EXPECT_FLOAT_EQ(all.Values[r][10], r == 1 ? 1.234567f : c.alone[r - 1]) << c.target << " row " << r;
    }
  }
  Form1::EnsureGraph(10);
  Form1::FeedGraph(10);
  const grafico::GraphStore& g = *Form1::GraphWindows[10];
  ASSERT_EQ(g.SeriesCount, 6);
  for (const char* name : Form1::CostGraphSeries) EXPECT_GE(g.FindSeries(name), 0) << name;
  // The costs still stand as the last case left them, with target 100 and plants, hence 200 / 100.
  EXPECT_FLOAT_EQ(Latest(10, "Population / Target"), 2.0f);
}

TEST_F(GraphStatsTest, AFeedReachesOnlyItsGraphAndStoresEveryValueBeforeAnyPoint) {
  for (int i = 0; i < 3; ++i) Robot("Grazer.txt").Nrg = 90;
  Robot("Clover.txt").Nrg = 30;
  for (int k : {1, 5, 11}) Form1::EnsureGraph(k);

  Form1::FeedGraph(5);
  EXPECT_EQ(Form1::GraphWindows[5]->GraphWritePos, 1);
  EXPECT_EQ(Form1::GraphWindows[1]->GraphWritePos, 0);
  EXPECT_FLOAT_EQ(Latest(5, "Grazer.txt"), 90);
  EXPECT_EQ(Form1::GraphWindows[5]->SeriesNames[0], "Grazer.txt") << "sorted by the latest value";

  for (int n : {13, -1, 100}) Form1::FeedGraph(n);
  EXPECT_EQ(Form1::GraphWindows[5]->GraphWritePos, 1);

  Form1::FeedGraph(0);
  for (int k : {1, 5, 11}) EXPECT_EQ(Form1::GraphWindows[k]->GraphWritePos, k == 5 ? 2 : 1) << k;
  EXPECT_FLOAT_EQ(Latest(1, "Grazer.txt"), 3);
  EXPECT_FLOAT_EQ(Latest(11, "Clover.txt"), 1);
  EXPECT_FALSE(Form1::GraphWindows[2]) << "no graph is created by a feed";

  // A species that died out keeps its series at 0.
  ClearRobots();
  Robot("Clover.txt");
  Form1::FeedGraph(1);
  EXPECT_FLOAT_EQ(Latest(1, "Grazer.txt"), 0);
  EXPECT_FLOAT_EQ(Latest(1, "Clover.txt"), 1);
  EXPECT_EQ(Form1::GraphWindows[1]->SeriesNames[0], "Clover.txt");

  // Resetting empties the stores but keeps the graphs open, so the two lines below can still read
  // through them.
  Form1::ResetGraphs();
  EXPECT_EQ(Form1::GraphWindows[1]->SeriesCount, 0);
  EXPECT_EQ(Form1::GraphWindows[5]->GraphWritePos, 0);
}

TEST_F(GraphStatsTest, TheMainLoopsFeedOfSeveralGraphsIsTheirSingleFeedsInTurn) {
  LiveSettings.Costs[CostIndex::CostMultiplier] = 1.234567f;
  for (int i = 0; i < 40; ++i) {
    RobotRecord& r = Robot(i % 3 == 0 ? "Grazer.txt" : i % 3 == 1 ? "Clover.txt" : "Corpse");
    r.Nrg = static_cast<float>(17 * i % 101) + 0.3f;
    r.Body = static_cast<float>(i);
    r.Age = 37 * i;
    r.SubSpecies = static_cast<std::int16_t>(i % 4);
    r.NewMutations = static_cast<std::int16_t>(i % 5);
  }
  // Every new series draws its colour; a generator that counts shows their order.
  struct Snapshot {
    std::vector<std::string> names;
    std::vector<float> values;
    std::vector<std::int32_t> colors;
    bool operator==(const Snapshot&) const = default;
  };
  // Starts from nothing, opens all twelve graphs, runs the feed twice and records what each graph
  // holds. The second feed matters for graph 12, which shows the populations read by the feed
  // before.
  auto feedTwice = [](const std::function<void()>& feed) {
    Form1::GraphWindows = {};
    Form1::InternetGraphNames = {};
    InternetSpeciesCount = 0;
    int draws = 0;
    // Each draw returns the next step of 1 / 97, so a series created in another order gets another
    // colour and the snapshots differ.
    Common::SetUniformSource([&draws] { return static_cast<float>(draws++ % 97) / 97.0f; });
    for (int k = 1; k <= Form1::GraphCount; ++k) Form1::EnsureGraph(k);
    feed();
    feed();
    std::vector<Snapshot> shots;
    for (int k = 1; k <= Form1::GraphCount; ++k) {
      const grafico::GraphStore& g = *Form1::GraphWindows[k];
      Snapshot s;
      for (int i = 0; i < g.SeriesCount; ++i) {
        s.names.push_back(g.SeriesNames[i]);
        s.values.push_back(g.LatestValue(i));
        s.colors.push_back(g.SeriesColors[i]);
      }
      shots.push_back(s);
    }
    return shots;
  };
  // Graphs 4, 6 and 7 are open too but not fed; the check on graph 4 below relies on that.
  const std::vector<int> open = {1, 2, 3, 5, 8, 9, 10, 11, 12};
  const auto single = feedTwice([&open] {
    for (int k : open) Form1::FeedGraph(k);
  });
  const auto together = feedTwice([&open] { Form1::FeedGraphs(open); });
  ASSERT_EQ(single.size(), together.size());
  for (std::size_t k = 0; k < single.size(); ++k) EXPECT_TRUE(single[k] == together[k]) << "graph " << k + 1;
  EXPECT_FLOAT_EQ(together[9].values[0], 1.2346f) << "graph 10 as computed alone";
  EXPECT_FALSE(together[0].names.empty());
  EXPECT_TRUE(together[3].names.empty()) << "graph 4 was not fed";
}

TEST_F(GraphStatsTest, OpeningAGraphAgainKeepsItsHistory) {
  Robot("Grazer.txt");
  grafico::GraphStore* g = Form1::EnsureGraph(1);
  Form1::FeedGraph(1);
  EXPECT_EQ(Form1::EnsureGraph(1), g);
  EXPECT_EQ(g->GraphWritePos, 1);
  EXPECT_EQ(Form1::EnsureGraph(0), nullptr);
  EXPECT_EQ(Form1::EnsureGraph(13), nullptr);
}

class InternetGraphTest : public GraphStatsTest {
 protected:
  // A population file of another participant in the population folder.
  void Publish(const std::string& nickname, const std::vector<std::pair<std::string, std::int16_t>>& species) {
    // The writer takes nickname and species from the global settings, so another participant is
    // played by changing these for one write and putting them back afterwards.
    const SettingsRecord kept = LiveSettings;
    const std::string keptNick = IntOpts::InternetNickname;
    IntOpts::InternetNickname = nickname;
    LiveSettings.SpeciesCount = static_cast<std::int16_t>(species.size());
    for (std::size_t i = 0; i < species.size(); ++i) {
      LiveSettings.Specie[i].Name = species[i].first;
      LiveSettings.Specie[i].Population = species[i].second;
    }
    HDRoutines::WritePopulationFile("&#\\Transfers\\F1\\" + nickname + ".pop");
    LiveSettings = kept;
    IntOpts::InternetNickname = keptNick;
  }
};

TEST_F(InternetGraphTest, TheInternetGraphShowsThePopulationsReadByTheFeedBefore) {
  IntOpts::InternetNickname = "me";
  LiveSettings.SpeciesCount = 1;
  LiveSettings.Specie[0].Name = "Mine.txt";
  LiveSettings.Specie[0].Population = 12;
  Publish("other", {{"Theirs.txt", 40}, {"Mine.txt", 3}});
  Form1::EnsureGraph(12);

  Form1::FeedGraph(12);
  const grafico::GraphStore& g = *Form1::GraphWindows[12];
  EXPECT_EQ(g.SeriesCount, 0) << "nothing was read before the first feed";
  EXPECT_TRUE(std::filesystem::exists(folder_.Root() / "Transfers" / "F1" / "me.pop"));
  // The own file is written before the folder is read, so the count of 2 holds this program and
  // the other.
  EXPECT_EQ(SimsSeen, 2);

  Form1::FeedGraph(12);
  EXPECT_FLOAT_EQ(Latest(12, "Mine.txt"), 15) << "the own file and the other's add up";
  EXPECT_FLOAT_EQ(Latest(12, "Theirs.txt"), 40);
  EXPECT_EQ(Form1::InternetGraphNames[1], "Mine.txt");

  // A participant gone: its species keeps its slot and drops to 0 a feed later.
  std::filesystem::remove(folder_.Root() / "Transfers" / "F1" / "other.pop");
  // The first of these feeds still shows the numbers read earlier while it reads the folder anew;
  // the second shows the 0.
  Form1::FeedGraph(12);
  Form1::FeedGraph(12);
  EXPECT_FLOAT_EQ(Latest(12, "Theirs.txt"), 0);
  EXPECT_FLOAT_EQ(Latest(12, "Mine.txt"), 12);
  EXPECT_EQ(Form1::InternetGraphNames[2], "Theirs.txt");
}

TEST_F(InternetGraphTest, TheAllGraphsFeedRefreshesThePopulationsWithoutAnInternetGraph) {
  IntOpts::InternetNickname = "me";
  Form1::FeedGraph(0);
  EXPECT_TRUE(std::filesystem::exists(folder_.Root() / "Transfers" / "F1" / "me.pop"));
  EXPECT_EQ(SimsSeen, 1);
}

TEST_F(InternetGraphTest, AMissingPopulationFolderOrABadNicknameFailsNothing) {
  Form1::EnsureGraph(12);
  // From Transfers/F1 two steps up is the program's folder, so a nickname taken as it stands for a
  // file name would create outside.pop there.
  IntOpts::InternetNickname = "..\\..\\outside";
  Form1::FeedGraph(12);
  EXPECT_FALSE(std::filesystem::exists(folder_.Root() / "outside.pop"));
  std::filesystem::remove_all(folder_.Root() / "Transfers");
  IntOpts::InternetNickname = "me";
  EXPECT_NO_THROW(Form1::FeedGraph(12));
  // Each feed still adds its point, even when no population could be written or read.
  EXPECT_EQ(Form1::GraphWindows[12]->GraphWritePos, 2);
  EXPECT_EQ(SimsSeen, 0);
}

}  // namespace
