// Contests between species: counting the contestants, rounds, wins, draws, the
// winner and the restart request, driven headless round after round.

#include "net/F1Mode.h"
#include "settings/SettingsRecord.h"
#include "app/Forms.h"
#include "app/Host.h"
#include "world/Robots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct ContestHost : Host::Services {
  std::vector<std::string> messages;
  int refreshes = 0;
  void Message(const std::string& text, const std::string&) override { messages.push_back(text); }
  void RefreshContestWindow() override { ++refreshes; }
};

class F1ModeTest : public ::testing::Test {
 protected:
  // The contest lives in statics that outlast a test, so they go back here to a fresh five-round
  // contest outside any league. Flags use -1 for true and 0 for false.
  void SetUp() override {
    ClearWorld();
    F1Mode::ContestantTable = {};
    F1Mode::ContestantCount = 0;
    F1Mode::ContestWindow = {};
    F1Mode::F1ContestOn = -1;
    F1Mode::ContestNumber = 0;
    F1Mode::MaxRounds = 5;
    F1Mode::ContestInterval = 10;
    F1Mode::ContestTimer = 0;
    F1Mode::ContestDecided = 0;
    F1Mode::MaxRoundsToDraw = 0;
    F1Mode::RestartRequest = 0;
    F1Mode::RestartCount = 0;
    F1Mode::LeagueOn = 0;
    MDIForm1::F1Piccy = true;
    Host::Install(&host);
  }
  // The host is a member of the fixture and dies with it, so it is uninstalled before the
  // installed pointer can dangle. The settings go back as well, since a league match writes
  // species names into LiveSettings.
  void TearDown() override {
    Host::Install(nullptr);
    ClearWorld();
    LiveSettings = savedLive;
    TmpOtps = savedEdit;
    F1Mode::LeagueOn = 0;
  }
  SettingsRecord savedLive = LiveSettings;
  SettingsRecord savedEdit = TmpOtps;

  static void ClearWorld() {
    std::fill(RobotTable.begin(), RobotTable.end(), RobotRecord{});
    HighestRobotSlot = 0;
    FocusedRobot = 0;
  }

  // A robot of species file `fname` in the next free slot.
  static std::int16_t Add(const std::string& fname, std::int16_t veg = 0, std::int32_t color = 0) {
    const std::int16_t slot = Robots::FirstFreeRobotSlot();
    RobotRecord& r = RobotTable[slot];
    r.FName = fname;
    r.Veg = veg;
    r.Color = color;
    r.Nrg = 1000;
    r.Body = 1000;
    r.Exist = -1;
    return slot;
  }

  // A fresh simulation of the given species, three robots each, plus vegetables,
  // started the way a new simulation starts a contest round.
  static void StartRound(const std::vector<std::string>& species) {
    // Vegetables take the first slots and the contestants follow, so the order of `species`
    // becomes the row order. ContestNumber and RestartRequest are not set here: the first carries
    // the contest from round to round, and callers clear the second themselves.
    ClearWorld();
    for (int i = 0; i < 2; ++i) Add("Alga.txt", -1);
    for (const std::string& s : species)
      for (int i = 0; i < 3; ++i) Add(s + ".txt");
    F1Mode::ContestDecided = 0;
    F1Mode::StartContest();
    F1Mode::ContestTimer = 0;
  }

  // Every robot of the species other than `survivor` dies.
  static void LeaveOnly(const std::string& survivor) {
    // A name that matches no species, such as "nobody", kills all contestants. RemoveRobot gets a
    // copy of the slot number, so nothing it does to its argument can disturb the scan.
    for (std::int16_t slot = 1; slot <= HighestRobotSlot; ++slot) {
      RobotRecord& r = RobotTable[slot];
      if (r.Exist && !r.Veg && r.FName != survivor + ".txt") {
        std::int16_t s = slot;
        Robots::RemoveRobot(s);
      }
    }
  }

  // The last round of a running contest grown to 9 rounds with a draw limit of 3:
  // its draw lifts the contest to 10 rounds, past the limit.
  static void DrawPastTheLimit() {
    // With ContestNumber at 8 of 9 the next round is the last. A's single win is far below the bar
    // of sqrt(9) + 9/2 = 7.5, so it draws. RestartCount is 7 so that callers can see whether
    // league bookkeeping cleared it.
    F1Mode::MaxRounds = 9;
    F1Mode::MaxRoundsToDraw = 3;
    F1Mode::ContestNumber = 8;
    F1Mode::RestartCount = 7;
    Form1::Active = true;
    StartRound({"A", "B"});
    LeaveOnly("A");
    F1Mode::EvaluateContest();
    Form1::Active = false;
  }

  // Rows count from 1, in the order in which species are first met in the robot slots.
  static const F1Mode::ContestantRecord& Row(int k) { return F1Mode::ContestantTable[k]; }

  ContestHost host;
};

// One round fought to its end: the restart loop of "Start new" clears the request
// and starts the next simulation while the request is set.
struct RoundOutcome {
  // Rises with each round that leads to another and stands still on the deciding one, so five
  // straight wins of five rounds leave 4, while a draw after five leaves 5.
  std::int16_t contestNumber;
  std::int16_t maxRounds;
  std::string winner;
  std::string winner1;
  std::int16_t decided;
  std::int16_t restart;
};

struct ContestCase {
  const char* name;
  std::int16_t maxRounds;
  std::int16_t maxRoundsToDraw;
  std::string roundWinners;  // one letter per round: A or B
  RoundOutcome last;         // after the last round's evaluation
};

class ContestRunTest : public F1ModeTest, public ::testing::WithParamInterface<ContestCase> {};

TEST_P(ContestRunTest, RoundsEndAsTheContestRulesSay) {
  const ContestCase& c = GetParam();
  F1Mode::MaxRounds = c.maxRounds;
  F1Mode::MaxRoundsToDraw = c.maxRoundsToDraw;
  int rounds = 0;
  for (char w : c.roundWinners) {
    // Without this the previous round's request would still be set, and the check after the first
    // evaluation would fail.
    F1Mode::RestartRequest = 0;
    StartRound({"A", "B"});
    F1Mode::EvaluateContest();  // both alive: only the display changes
    ASSERT_EQ(F1Mode::RestartRequest, 0);
    LeaveOnly(std::string(1, w));
    F1Mode::EvaluateContest();
    ++rounds;
    if (rounds < static_cast<int>(c.roundWinners.size())) {
      ASSERT_EQ(F1Mode::RestartRequest, -1) << "round " << rounds << " must restart";
    }
  }
  EXPECT_EQ(F1Mode::ContestNumber, c.last.contestNumber);
  EXPECT_EQ(F1Mode::MaxRounds, c.last.maxRounds);
  EXPECT_EQ(F1Mode::ContestWindow.Winner, c.last.winner);
  EXPECT_EQ(F1Mode::ContestWindow.Winner1, c.last.winner1);
  EXPECT_EQ(F1Mode::ContestDecided, c.last.decided);
  EXPECT_EQ(F1Mode::RestartRequest, c.last.restart);
}

// Winner holds this text both for an extended contest and for one ended by the draw limit; Winner1
// tells them apart with "No Winner" or "Win By Draw".
const std::string kDraw = "Statistical Draw. Extending contest.";

INSTANTIATE_TEST_SUITE_P(
    F1Mode, ContestRunTest,
    ::testing::Values(
        ContestCase{"FiveNil", 5, 0, "AAAAA", {4, 5, "A", "Winner", -1, 0}},
        ContestCase{"FourOneDraws", 5, 0, "AAAAB", {5, 6, kDraw, "No Winner", 0, -1}},
        ContestCase{"LoserOfOneRoundWinsAtEight", 5, 0, "BAAAAAAA", {7, 8, "A", "Winner", -1, 0}},
        ContestCase{"SixOfSevenStillDraws", 5, 0, "BAAAAAA", {7, 8, kDraw, "No Winner", 0, -1}},
        // sqrt(4) + 4/2 is exactly 4: four wins of four do not exceed it.
        ContestCase{"ExactThresholdDoesNotWin", 4, 0, "AAAA", {4, 5, kDraw, "No Winner", 0, -1}},
        ContestCase{"ExactThresholdThenFive", 4, 0, "AAAAA", {4, 5, "A", "Winner", -1, 0}},
        ContestCase{"OneRoundContestNeedsFive", 1, 0, "AAAA", {4, 5, kDraw, "No Winner", 0, -1}},
        ContestCase{"OneRoundContestWonAtFive", 1, 0, "AAAAA", {4, 5, "A", "Winner", -1, 0}},
        // Alternating winners draw on and on until the draw limit.
        ContestCase{"DrawLimitTwelveBeforeThirteen", 5, 12, "ABABABABABA", {11, 12, kDraw, "No Winner", 0, -1}},
        ContestCase{"DrawLimitTwelveAtThirteen", 5, 12, "ABABABABABAB", {11, 13, kDraw, "Win By Draw", -1, 0}},
        ContestCase{"DrawLimitThreeNeverBelowTen", 5, 3, "ABABABAB", {8, 9, kDraw, "No Winner", 0, -1}},
        ContestCase{"DrawLimitThreeAtTen", 5, 3, "ABABABABA", {8, 10, kDraw, "Win By Draw", -1, 0}}),
    [](const ::testing::TestParamInfo<ContestCase>& info) { return std::string(info.param.name); });

TEST_F(F1ModeTest, StartCountsContestantsInSlotOrderAndSkipsOthers) {
  Add("Beta.txt", 0, 0xFF);
  Add("Alga.txt", -1);                       // vegetable
  std::int16_t corpse = Add("Corpse");
  RobotTable[corpse].Corpse = -1;
  std::int16_t wall = Add("Wall");           // wall block: not a contestant
  RobotTable[wall].Wall = -1;
  RobotTable[wall].Fixed = -1;
  Add("Gamma.txt", 0, 0xFF00);
  Add("Beta.txt", 0, 0x123456);
  Add(".txt");                               // no species key
  F1Mode::StartContest();

  // Beta and Gamma remain. The two Beta robots share a row although other robots lie between them,
  // and the second one's colour is ignored.
  EXPECT_EQ(F1Mode::ContestantCount, 2);
  EXPECT_EQ(Row(1).Name, "Beta");
  EXPECT_EQ(Row(1).Population, 2);
  EXPECT_EQ(Row(1).Color, 0xFF);  // the first robot's colour
  EXPECT_EQ(Row(2).Name, "Gamma");
  EXPECT_EQ(Row(2).Population, 1);
  EXPECT_EQ(Row(3).Name, "");
  EXPECT_EQ(Row(3).Population, 0);

  const F1Mode::ContestWindowView& w = F1Mode::ContestWindow;
  EXPECT_TRUE(w.Visible);
  EXPECT_EQ(w.Contests, " 0");
  EXPECT_EQ(w.Rows[1].Robname, "Beta");
  EXPECT_EQ(w.Rows[1].Color, 0xFF);
  EXPECT_EQ(w.Rows[1].Wins, " 0");
  EXPECT_EQ(w.Rows[1].Pop, " 2");
  EXPECT_TRUE(w.Rows[1].WVisible);
  EXPECT_TRUE(w.Rows[2].WVisible);
  EXPECT_EQ(w.Rows[3].Robname, "");
  EXPECT_EQ(w.Rows[3].Pop, "");
  EXPECT_FALSE(w.Rows[3].WVisible);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(F1Mode::F1ContestOn, -1);
}

// The table has room for 20 species. The evaluation matters too: it meets a robot that has no row
// and must still count the other twenty correctly.
TEST_F(F1ModeTest, ATwentyFirstSpeciesIsNotCounted) {
  for (int s = 1; s <= 21; ++s) Add("S" + std::to_string(s) + ".txt");
  F1Mode::StartContest();
  EXPECT_EQ(F1Mode::ContestantCount, 20);
  EXPECT_EQ(Row(20).Name, "S20");
  F1Mode::EvaluateContest();
  for (int k = 1; k <= 20; ++k) EXPECT_EQ(Row(k).Alive, 1) << k;
}

// The vegetable does not count as an opponent. F1Piccy and F1ContestOn are true after SetUp, so
// finding them false shows that StartContest switched them off.
TEST_F(F1ModeTest, ASingleSpeciesSwitchesContestModeOff) {
  Add("Alga.txt", -1);
  Add("Solo.txt");
  Add("Solo.txt");
  F1Mode::StartContest();
  EXPECT_EQ(F1Mode::F1ContestOn, 0);
  EXPECT_FALSE(MDIForm1::F1Piccy);
  EXPECT_FALSE(F1Mode::ContestWindow.Visible);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], "You have only selected one species for combat. Formula 1 mode disabled");
}

TEST_F(F1ModeTest, LabelsAcrossARestartAndADraw) {
  StartRound({"A", "B"});
  EXPECT_EQ(F1Mode::ContestWindow.Contests, " 0");
  F1Mode::EvaluateContest();
  EXPECT_EQ(F1Mode::ContestWindow.Contests, "1");
  EXPECT_EQ(F1Mode::ContestWindow.Maxrounds, "5");
  EXPECT_EQ(F1Mode::ContestWindow.Rows[1].Pop, " 3");

  // Four rounds to A, the fifth to B: a draw extends the contest to six rounds.
  for (const char* w : {"A", "A", "A", "A", "B"}) {
    F1Mode::RestartRequest = 0;
    StartRound({"A", "B"});
    LeaveOnly(w);
    F1Mode::EvaluateContest();
  }
  EXPECT_EQ(F1Mode::RestartRequest, -1);
  StartRound({"A", "B"});
  EXPECT_EQ(F1Mode::ContestWindow.Contests, " 5");
  F1Mode::EvaluateContest();
  EXPECT_EQ(F1Mode::ContestWindow.Contests, "6");
  EXPECT_EQ(F1Mode::ContestWindow.Maxrounds, "6");
  EXPECT_EQ(F1Mode::ContestWindow.Rows[1].Wins, " 4");
  EXPECT_EQ(F1Mode::ContestWindow.Rows[2].Wins, " 1");
}

// B is killed and then replaced by a single robot, so A and B both live and the round stays open.
// Populations are recounted from the robots, and C, now extinct, keeps its row with a count of 0.
TEST_F(F1ModeTest, EvaluationsWithSeveralSurvivorsOnlyRecountAndResetTheTimer) {
  StartRound({"A", "B", "C"});
  LeaveOnly("A");
  Add("B.txt");  // B still lives
  F1Mode::ContestTimer = 10;
  F1Mode::RestartRequest = 0;
  F1Mode::EvaluateContest();
  EXPECT_EQ(F1Mode::ContestTimer, 0.0f);
  EXPECT_EQ(F1Mode::ContestNumber, 0);
  EXPECT_EQ(F1Mode::RestartRequest, 0);
  EXPECT_EQ(F1Mode::ContestDecided, 0);
  EXPECT_EQ(Row(1).Wins, 0);
  EXPECT_EQ(Row(1).Population, 3);
  EXPECT_EQ(Row(2).Population, 1);
  EXPECT_EQ(Row(3).Alive, 0);
  EXPECT_EQ(F1Mode::ContestWindow.Rows[3].Pop, " 0");
}

// Exactly one living species ends a round; with none left there is nobody to award it to, so it
// stays open without a win or a restart.
TEST_F(F1ModeTest, AllContestantsDeadNeverEndsTheRound) {
  StartRound({"A", "B"});
  LeaveOnly("nobody");
  F1Mode::EvaluateContest();
  EXPECT_EQ(F1Mode::ContestNumber, 0);
  EXPECT_EQ(F1Mode::RestartRequest, 0);
  EXPECT_EQ(Row(1).Wins + Row(2).Wins, 0);
}

// GiveRoundTo removes the robots of other species and has the round counted at once. Five robots
// remain: two of S2, the vegetable, the corpse and the wall.
TEST_F(F1ModeTest, WButtonGivesTheRoundToItsRowAndKeepsVegetablesCorpsesAndWalls) {
  for (int s = 1; s <= 20; ++s) Add("S" + std::to_string(s) + ".txt");
  Add("Late.txt");  // a 21st species: no row, removed all the same
  Add("S2.txt");
  const std::int16_t veg = Add("Alga.txt", -1);
  const std::int16_t corpse = Add("Corpse");
  RobotTable[corpse].Corpse = -1;
  const std::int16_t wall = Add("Wall");
  RobotTable[wall].Wall = -1;
  F1Mode::StartContest();
  // Planted after StartContest, which zeroes the wins of a new contest; it shows that another
  // row's wins survive.
  F1Mode::ContestantTable[5].Wins = 2;

  F1Mode::GiveRoundTo(2);

  int live = 0;
  for (std::int16_t slot = 1; slot <= HighestRobotSlot; ++slot) {
    const RobotRecord& r = RobotTable[slot];
    if (!r.Exist) continue;
    ++live;
    EXPECT_TRUE(r.FName == "S2.txt" || slot == veg || slot == corpse || slot == wall) << r.FName;
  }
  EXPECT_EQ(live, 5);
  EXPECT_EQ(Row(2).Wins, 1);
  EXPECT_EQ(Row(2).Population, 2);
  EXPECT_EQ(Row(1).Wins, 0);
  EXPECT_EQ(Row(5).Wins, 2);
  EXPECT_EQ(F1Mode::ContestNumber, 1);
  EXPECT_EQ(F1Mode::RestartRequest, -1);
}

TEST_F(F1ModeTest, WButtonOutsideTheShownRowsDoesNothing) {
  StartRound({"A", "B"});
  for (int row : {0, 6, -1}) F1Mode::GiveRoundTo(row);
  EXPECT_EQ(F1Mode::ContestNumber, 0);
  EXPECT_EQ(Row(1).Population, 3);
  EXPECT_EQ(Row(2).Population, 3);
}

// StartContest wipes the wins when ContestNumber is 0 and keeps them within a running contest.
// Seven species put the winner in row 7, so the wipe has to reach the higher rows too.
TEST_F(F1ModeTest, ANewContestStartsEveryRowAtZeroWins) {
  std::vector<std::string> seven = {"A", "B", "C", "D", "E", "F", "G"};
  StartRound(seven);
  LeaveOnly("G");  // row 7 wins the first round
  F1Mode::EvaluateContest();
  ASSERT_EQ(Row(7).Wins, 1);

  F1Mode::ContestNumber = 0;  // "Start new" begins a new contest
  StartRound(seven);
  for (int k = 1; k <= 20; ++k) EXPECT_EQ(Row(k).Wins, 0) << k;
}

TEST_F(F1ModeTest, WinsCarryOverBetweenRoundsOfOneContest) {
  StartRound({"A", "B", "C", "D", "E", "F", "G"});
  LeaveOnly("F");
  F1Mode::EvaluateContest();
  ASSERT_EQ(F1Mode::ContestNumber, 1);
  StartRound({"A", "B", "C", "D", "E", "F", "G"});
  EXPECT_EQ(Row(6).Wins, 1);
  EXPECT_EQ(Row(6).Population, 3);
}

// The bar is sqrt(n) + n/2, so 16 gives 4 + 8 = 12. Perfect squares must come out exact, because a
// win has to exceed the bar and not just meet it.
TEST_F(F1ModeTest, ThresholdIsASingleAndStrict) {
  EXPECT_FLOAT_EQ(F1Mode::WinThreshold(5), 4.7360680f);
  EXPECT_FLOAT_EQ(F1Mode::WinThreshold(10), 8.1622777f);
  EXPECT_EQ(F1Mode::WinThreshold(4), 4.0f);
  EXPECT_EQ(F1Mode::WinThreshold(16), 12.0f);
}

TEST_F(F1ModeTest, DrawLimitOfAPlainContestMakesNoLeagueMove) {
  DrawPastTheLimit();
  EXPECT_EQ(F1Mode::ContestWindow.Winner1, "Win By Draw");
  EXPECT_EQ(F1Mode::ContestDecided, -1);
  EXPECT_EQ(F1Mode::RestartRequest, 0);
  // The league's bookkeeping did not run: the contest and its counters stand.
  EXPECT_EQ(F1Mode::ContestNumber, 8);
  EXPECT_EQ(F1Mode::MaxRounds, 10);
  EXPECT_EQ(F1Mode::RestartCount, 7);
  EXPECT_EQ(F1Mode::F1ContestOn, -1);
}

// The tables count from 0, so index 1 is rank 2. The draw favours D, which keeps its rank; C then
// defends at index 2 against Y, which enters at index 3, X being passed over. Unlike in a plain
// contest, the counters are reset and a restart is requested for the next match.
TEST_F(F1ModeTest, DrawLimitInALeagueHandsTheMatchToTheDefender) {
  // C challenges D from rank 3; Y waits behind the head of the queue.
  F1Mode::LeagueTable = {};
  F1Mode::ChallengerTable = {};
  F1Mode::LeagueTable[0].Name = "T.txt";
  F1Mode::LeagueTable[1].Name = "D.txt";
  F1Mode::LeagueTable[2].Name = "C.txt";
  F1Mode::ChallengerTable[0].Name = "X.txt";
  F1Mode::ChallengerTable[1].Name = "Y.txt";
  F1Mode::LeagueOn = -1;
  F1Mode::DefenderIndex = 1;
  F1Mode::ChallengerIndex = 2;
  DrawPastTheLimit();
  // C keeps its place; the next challenger passes the free bottom ranks and
  // takes rank 4 to fight C.
  EXPECT_EQ(F1Mode::LeagueTable[1].Name, "D.txt");
  EXPECT_EQ(F1Mode::LeagueTable[3].Name, "Y.txt");
  EXPECT_EQ(F1Mode::DefenderIndex, 2);
  EXPECT_EQ(F1Mode::ChallengerIndex, 3);
  EXPECT_EQ(LiveSettings.Specie[1].Name, "Y.txt");
  EXPECT_EQ(LiveSettings.Specie[2].Name, "C.txt");
  EXPECT_EQ(F1Mode::LeagueOn, -1);
  EXPECT_EQ(F1Mode::ContestNumber, 0);
  EXPECT_EQ(F1Mode::RestartCount, 0);
  EXPECT_EQ(F1Mode::MaxRounds, 5);
  EXPECT_EQ(F1Mode::RestartRequest, -1);
  EXPECT_EQ(Row(1).Name, "");  // the contest was reset for the next match
  EXPECT_EQ(Row(1).Wins, 0);
}

// The fifth win beats 4.74 and decides the contest. The last evaluation finds A alone again, but
// without a StartRound in between the verdict still stands, so no sixth win is added.
TEST_F(F1ModeTest, DecidedContestStopsAwardingRounds) {
  for (int i = 0; i < 5; ++i) {
    F1Mode::RestartRequest = 0;
    StartRound({"A", "B"});
    LeaveOnly("A");
    F1Mode::EvaluateContest();
  }
  ASSERT_EQ(F1Mode::ContestDecided, -1);
  F1Mode::EvaluateContest();
  EXPECT_EQ(Row(1).Wins, 5);
  EXPECT_EQ(F1Mode::RestartRequest, 0);
  EXPECT_EQ(F1Mode::ContestNumber, 4);
}

// p is the index of the end element. The eye count of 3 matches DnaUsageCounts[8], so six elements
// go in ahead of the end and p moves from 3 to 9. The usage count is then 4, which keeps a second
// call from adding the gene twice.
TEST_F(F1ModeTest, LeagueGeneIsAppendedOnlyOnAMatchingEyeCount) {
  const std::int16_t slot = Add("Def.txt");
  RobotRecord& r = RobotTable[slot];
  r.Dna = {{0, 0}, {0, 5}, {7, 1}, EndElement};
  r.DnaUsageCounts[8] = 3;
  std::int16_t eleven = 3;
  F1Mode::SetLeagueEyeCount(eleven);
  std::int32_t p = 3;
  F1Mode::AppendLeagueGene(slot, p);
  EXPECT_EQ(p, 9);
  EXPECT_EQ(r.DnaUsageCounts[8], 4);
  const std::vector<DnaElement> want = {{0, 0}, {0, 5}, {7, 1}, {4, 1}, {1, 505}, {2, 23},
                                        {3, 4}, {4, 2}, {4, 3}, EndElement};
  EXPECT_EQ(r.Dna, want);

  // A second count finds one eye reference more and appends nothing.
  p = 9;
  F1Mode::AppendLeagueGene(slot, p);
  EXPECT_EQ(p, 9);
  EXPECT_EQ(r.Dna, want);

  // An end position outside the DNA's reach changes nothing.
  r.DnaUsageCounts[8] = 3;
  p = 32001;
  F1Mode::AppendLeagueGene(slot, p);
  EXPECT_EQ(p, 32001);
  EXPECT_EQ(r.Dna, want);
}

}  // namespace
