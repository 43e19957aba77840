// Leagues: the challenger queue, the set-up of each match, the move after a
// decided contest, the end of a challenger's run and of the league, and the
// league window's model.

#include "net/LeagueTableFile.h"

#include "LeagueTestSupport.h"

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using leaguetest::LeagueTest;

TEST_F(LeagueTest, ANewLeagueFillsFromTheTopAndTheWinnerClimbs) {
  StartNewLeague({"A.txt", "B.txt", "C.txt"});
  // A took rank 1 unfought; B passed the 29 free places and took rank 2 to fight A.
  EXPECT_EQ(Rank(0), "A.txt");
  EXPECT_EQ(Rank(1), "B.txt");
  EXPECT_EQ(F1Mode::DefenderIndex, 0);
  EXPECT_EQ(F1Mode::ChallengerIndex, 1);
  EXPECT_EQ(Challenger(), "B.txt");
  EXPECT_EQ(Defender(), "A.txt");
  EXPECT_EQ(LiveSettings.SpeciesCount, 3);
  EXPECT_EQ(LiveSettings.Specie[0].Color, 0x00FF00);
  EXPECT_EQ(LiveSettings.Specie[1].Color, 0x0000FF);
  EXPECT_EQ(TmpOtps.Specie[2].Color, 0xFF0000);
  EXPECT_EQ(Queued(1), "C.txt");  // B's entry was emptied when it took its place

  // B wins: the two change places, B's run ends at rank 1 and C starts from the
  // bottom, passing to rank 3 to fight A.
  F1Mode::LeagueMove("B");
  EXPECT_EQ(Rank(0), "B.txt");
  EXPECT_EQ(Rank(1), "A.txt");
  EXPECT_EQ(Rank(2), "C.txt");
  EXPECT_EQ(F1Mode::DefenderIndex, 1);
  EXPECT_EQ(F1Mode::ChallengerIndex, 2);
  EXPECT_EQ(Challenger(), "C.txt");
  EXPECT_EQ(Defender(), "A.txt");
  EXPECT_EQ(F1Mode::RestartRequest, -1);
  EXPECT_EQ(F1Mode::MaxRounds, 5);

  // A third species wins: nothing moves, the same pairing is fought again.
  F1Mode::LeagueMove("Clover");
  EXPECT_EQ(Rank(1), "A.txt");
  EXPECT_EQ(Rank(2), "C.txt");
  EXPECT_EQ(F1Mode::ChallengerIndex, 2);

  // A defends: C's run ends, no challenger is left, the league ends and is saved.
  F1Mode::LeagueMove("A");
  EXPECT_EQ(F1Mode::LeagueOn, 0);
  EXPECT_EQ(F1Mode::F1ContestOn, 0);
  EXPECT_FALSE(Form1::Active);
  EXPECT_EQ(F1Mode::RestartRequest, 0);
  EXPECT_EQ(host.hidden, 1);
  EXPECT_TRUE(fs::exists(folder.Root() / "Leagues" / "Tleaguetable.txt"));
  EXPECT_EQ(host.questions.back(), "The league has finished running.  Simulation paused.  Save league file?");
}

TEST_F(LeagueTest, ALeagueThatEndsWhileItsFirstMatchIsSetUpIsNotSetUpAgain) {
  StartNewLeague({"A.txt"});
  EXPECT_EQ(F1Mode::LeagueOn, 0);
  EXPECT_EQ(Rank(0), "A.txt");
  EXPECT_TRUE(F1Mode::LeagueEntryIsFree(F1Mode::LeagueTable[1]));
  // The simulation "Start new" goes on to start has A and no nameless defender.
  EXPECT_EQ(LiveSettings.SpeciesCount, 2);
  EXPECT_EQ(Challenger(), "A.txt");
  EXPECT_EQ(TmpOtps.SpeciesCount, 2);
  int saves = 0;
  for (const std::string& q : host.questions) saves += q.find("Save league file?") != std::string::npos;
  EXPECT_EQ(saves, 1);
  const std::string file = TempProgramFolder::Read(folder.Root() / "Leagues" / "Tleaguetable.txt");
  EXPECT_NE(file.find("1 - A\r\n2 - EMPTY\r\n"), std::string::npos);
}

TEST_F(LeagueTest, AFullLeagueDropsTheDisplacedEntrantWhenItsConquerorLoses) {
  for (std::size_t k = 0; k < 30; ++k) F1Mode::LeagueTable[k] = Bot("E" + std::to_string(k + 1) + ".txt");
  F1Mode::ChallengerTable[0] = Bot("X.txt");
  F1Mode::ChallengerTable[1] = Bot("Y.txt");
  F1Mode::LeagueOn = -1;
  F1Mode::DefenderIndex = 29;
  F1Mode::ChallengerIndex = -1;
  F1Mode::NextLeagueMatch();
  EXPECT_EQ(Challenger(), "X.txt");
  EXPECT_EQ(Defender(), "E30.txt");

  F1Mode::LeagueMove("X");
  EXPECT_EQ(Rank(29), "X.txt");
  EXPECT_EQ(Queued(0), "E30.txt");
  EXPECT_EQ(F1Mode::ChallengerIndex, 29);
  EXPECT_EQ(F1Mode::DefenderIndex, 28);
  EXPECT_EQ(Defender(), "E29.txt");

  F1Mode::LeagueMove("E29");
  EXPECT_EQ(Queued(0), "Y.txt");
  EXPECT_EQ(F1Mode::ChallengerIndex, -1);
  EXPECT_EQ(F1Mode::DefenderIndex, 29);
  EXPECT_EQ(Challenger(), "Y.txt");
  EXPECT_EQ(Defender(), "X.txt");
  for (const SpeciesRecord& e : F1Mode::ChallengerTable) EXPECT_NE(e.Name, "E30.txt");
}

TEST_F(LeagueTest, AChallengerThatReachesTheTopAfterDisplacingTheBottomIsFollowedByTheDisplaced) {
  F1Mode::LeagueTable[0] = Bot("P.txt");
  F1Mode::LeagueTable[1] = Bot("Q.txt");
  for (int k = 2; k < 30; ++k) F1Mode::LeagueTable[static_cast<std::size_t>(k)] = Bot("E" + std::to_string(k) + ".txt");
  F1Mode::ChallengerTable[0] = Bot("X.txt");
  F1Mode::LeagueOn = -1;
  F1Mode::DefenderIndex = 29;
  F1Mode::ChallengerIndex = -1;
  F1Mode::NextLeagueMatch();
  F1Mode::LeagueMove("X");  // X takes rank 30, E29 waits in the queue
  for (int d = 28; d >= 0; --d) F1Mode::LeagueMove("X");
  EXPECT_EQ(Rank(0), "X.txt");
  EXPECT_EQ(Rank(1), "P.txt");
  EXPECT_EQ(F1Mode::LeagueOn, -1);
  EXPECT_EQ(Challenger(), "E29.txt");
  EXPECT_EQ(F1Mode::ChallengerIndex, -1);
}

TEST_F(LeagueTest, TheWinnerIsKnownByItsKeyWhateverTheExtension) {
  F1Mode::LeagueTable[0] = Bot("Top.txt");
  F1Mode::LeagueTable[1] = Bot("Def.txt");
  F1Mode::ChallengerTable[0] = Bot("Loud.TXT");
  F1Mode::ChallengerTable[1] = Bot("Next.txt");
  F1Mode::LeagueOn = -1;
  F1Mode::DefenderIndex = 29;
  F1Mode::ChallengerIndex = -1;
  F1Mode::NextLeagueMatch();
  ASSERT_EQ(F1Mode::ChallengerIndex, 2);
  F1Mode::LeagueMove("Loud");
  EXPECT_EQ(Rank(1), "Loud.TXT");
  EXPECT_EQ(Rank(2), "Def.txt");
  EXPECT_EQ(Defender(), "Top.txt");
}

TEST_F(LeagueTest, BuildChallengersQueuesTheFirstThirtyAnimalsWithoutMutations) {
  LiveSettings.Specie[0] = Bot("Veg0.txt");
  LiveSettings.Specie[0].Veg = -1;
  for (int k = 1; k <= 33; ++k) {
    LiveSettings.Specie[static_cast<std::size_t>(k)] = Bot("S" + std::to_string(k) + ".txt");
    LiveSettings.Specie[static_cast<std::size_t>(k)].Mutables.Enabled = -1;
  }
  LiveSettings.Specie[2].Veg = -1;
  LiveSettings.SpeciesCount = 34;
  F1Mode::ChallengerTable[31].Name = "Stale.txt";  // left by an earlier league
  F1Mode::BuildChallengers();
  EXPECT_EQ(host.messages, std::vector<std::string>{
                               "Not enough challenger slots to accomodate so many.  Only running the first 30 bots. | "
                               "Too Many Challengers"});
  EXPECT_EQ(Queued(0), "S1.txt");
  EXPECT_EQ(Queued(1), "S3.txt");
  EXPECT_EQ(Queued(29), "S31.txt");
  EXPECT_EQ(Queued(30), "S32.txt");  // the 31st, which the queue's shifts drop
  EXPECT_EQ(Queued(31), "");
  EXPECT_EQ(F1Mode::ChallengerTable[0].Mutables.Enabled, 0);
  EXPECT_EQ(LiveSettings.Specie[1].Mutables.Enabled, -1);  // species 0 to 2 stay
  EXPECT_EQ(LiveSettings.Specie[3].Name, "");
  EXPECT_EQ(LiveSettings.Specie[32].Name, "");
  EXPECT_EQ(LiveSettings.Specie[33].Name, "S33.txt");  // the walk stopped before it
}

TEST_F(LeagueTest, ARerunQueuesTheEntrantsInRankOrderWithoutTheFreeRanks) {
  F1Mode::LeagueTable[0] = Bot("A.txt");
  F1Mode::LeagueTable[0].SpareText = " 'first";
  F1Mode::LeagueTable[2] = Bot("B.txt");
  F1Mode::LeagueTable[2].SpareText = " 'old third";
  F1Mode::LeagueTable[4] = Bot("C.txt");
  F1Mode::LeagueTable[4].SpareText = " 'old fifth";
  // The league as saved before: the rerun reads it from its file.
  F1Mode::LeagueName = "T";
  ASSERT_EQ(HDRoutines::WriteLeagueTable(), 0);
  F1Mode::LeagueTable = {};
  F1Mode::RerunLeague = -1;
  StartNewLeague({"Settings.txt"});
  // The queue held A, B, C: A took rank 1 and B rank 2 to fight A; C waits.
  EXPECT_EQ(Rank(0), "A.txt");
  EXPECT_EQ(Rank(1), "B.txt");
  EXPECT_EQ(Queued(1), "C.txt");  // B's entry was emptied when it took its place
  EXPECT_TRUE(F1Mode::LeagueTable[2].SpareText.empty());
  F1Mode::LeagueMove("A");  // C starts
  EXPECT_EQ(Challenger(), "C.txt");
  F1Mode::LeagueMove("B");  // the league ends
  ASSERT_EQ(F1Mode::LeagueOn, 0);
  const std::string file = TempProgramFolder::Read(folder.Root() / "Leagues" / "Tleaguetable.txt");
  EXPECT_NE(file.find("\r\n1 - A 'first\r\n2 - B 'old third\r\n3 - C 'old fifth\r\n4 - EMPTY\r\n5 - EMPTY\r\n"),
            std::string::npos)
      << file;
}

TEST_F(LeagueTest, ARerunWithOneEntrantRunsTheSettingsChallengers) {
  F1Mode::LeagueName = "T";
  F1Mode::LeagueTable[3] = Bot("Lone.txt");
  ASSERT_EQ(HDRoutines::WriteLeagueTable(), 0);
  host.messages.clear();
  F1Mode::RerunLeague = -1;
  StartNewLeague({"A.txt", "B.txt"});
  EXPECT_EQ(host.messages, std::vector<std::string>{"Can't rerun league.  Not enough league entrants. | "});
  EXPECT_EQ(F1Mode::RerunLeague, 0);
  EXPECT_EQ(Rank(0), "A.txt");  // the top was free: A took it
  EXPECT_EQ(Rank(3), "Lone.txt");
  EXPECT_EQ(Challenger(), "B.txt");
  EXPECT_EQ(Rank(4), "B.txt");
  EXPECT_EQ(Defender(), "Lone.txt");
}

TEST_F(LeagueTest, ALeagueThatCannotStartLeavesAPlainContest) {
  struct Case {
    const char* name;
    std::string box;
    Host::Answer makeNew;
    std::string message;
  };
  const Case cases[] = {
      {"no name", "", Host::Answer::Yes, "No league name.  League must have a name. | League Name Needed"},
      {"refused new file", "Fresh", Host::Answer::No, ""},
      {"name leaving the folder", "..\\x", Host::Answer::Yes,
       "The league name ..\\x cannot name a league file: it may hold no \\, /, :, .. or control characters. | "
       "League Name Needed"},
      {"name with a slash", "a/b", Host::Answer::Yes, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.messages.clear();
    host.hidden = 0;
    optionsform::Leaguename = c.box;
    host.answer = [&c](const std::string&) { return c.makeNew; };
    F1Mode::DefenderIndex = 0;
    F1Mode::ChallengerIndex = 0;
    StartNewLeague({"A.txt", "B.txt"});
    EXPECT_EQ(F1Mode::LeagueOn, 0);
    EXPECT_EQ(host.hidden, 1);
    if (!c.message.empty()) {
      ASSERT_FALSE(host.messages.empty());
      EXPECT_EQ(host.messages.front(), c.message);
    }
  }
  EXPECT_FALSE(fs::exists(folder.Root().parent_path() / "x"));
  EXPECT_FALSE(fs::exists(folder.Root() / "Leagues" / "a"));
}

TEST_F(LeagueTest, AScanThatFindsNoMatchEndsTheLeague) {
  F1Mode::LeagueOn = -1;
  F1Mode::DefenderIndex = 29;
  F1Mode::ChallengerIndex = -1;
  F1Mode::NextLeagueMatch();
  EXPECT_EQ(F1Mode::LeagueOn, 0);
  EXPECT_EQ(F1Mode::ChallengerIndex, -1);
  EXPECT_EQ(F1Mode::DefenderIndex, 29);
  EXPECT_LE(host.pumps, 65);
}

TEST_F(LeagueTest, AChallengerHoldingAPlaceMovesToAFreeTopAndClearsItsPlace) {
  F1Mode::LeagueTable[5] = Bot("P.txt");
  F1Mode::ChallengerTable[1] = Bot("Q.txt");
  F1Mode::LeagueOn = -1;
  F1Mode::DefenderIndex = 4;
  F1Mode::ChallengerIndex = 5;
  F1Mode::NextLeagueMatch();
  EXPECT_EQ(Rank(0), "P.txt");
  EXPECT_TRUE(F1Mode::LeagueEntryIsFree(F1Mode::LeagueTable[5]));
  // The next challenger fights P from rank 2.
  EXPECT_EQ(Challenger(), "Q.txt");
  EXPECT_EQ(Defender(), "P.txt");
  EXPECT_EQ(F1Mode::ChallengerIndex, 1);
}

TEST_F(LeagueTest, IdenticalBotsAreAskedAboutAndFought) {
  F1Mode::LeagueTable[0] = Bot("Same.txt");
  F1Mode::ChallengerTable[0] = Bot("Same.txt");
  F1Mode::LeagueOn = -1;
  F1Mode::DefenderIndex = 29;
  F1Mode::ChallengerIndex = -1;
  host.answer = [](const std::string&) { return Host::Answer::No; };
  F1Mode::NextLeagueMatch();
  EXPECT_EQ(host.questions,
            std::vector<std::string>{"Challenger and Defender are the same bot.  Continue with this Challenger?"});
  EXPECT_EQ(Challenger(), "Same.txt");
  EXPECT_EQ(Defender(), "Same.txt");
}

TEST_F(LeagueTest, OneTestOfAFreePlace) {
  struct Case {
    const char* name;
    bool free;
  };
  const Case cases[] = {{"", true},          {"EMPTY.TXT", true},  {"EMPTY.txt", true}, {"EMPTYish.txt", false},
                        {"EMPTY", false},    {"Empty.txt", false}, {"A.txt", false}};
  for (const Case& c : cases) {
    SpeciesRecord e;
    e.Name = c.name;
    EXPECT_EQ(F1Mode::LeagueEntryIsFree(e), c.free) << c.name;
  }
  // An entrant whose name begins with EMPTY defends its place.
  F1Mode::LeagueTable[0] = Bot("Top.txt");
  F1Mode::LeagueTable[1] = Bot("EMPTYish.txt");
  F1Mode::ChallengerTable[0] = Bot("X.txt");
  F1Mode::LeagueOn = -1;
  F1Mode::DefenderIndex = 29;
  F1Mode::ChallengerIndex = -1;
  F1Mode::NextLeagueMatch();
  EXPECT_EQ(Defender(), "EMPTYish.txt");
}

// The league window's model.

TEST_F(LeagueTest, TheLeagueViewShowsRanksAndHighlightsDefenderAndChallenger) {
  StartNewLeague({"A.txt", "B.txt"});
  LeagueForm::F1ChallengeOption_Click();
  const LeagueForm::LeagueWindowView& v = LeagueForm::View;
  EXPECT_EQ(v.F1ChallengeCaption, "T Challenge League");
  EXPECT_EQ(v.Robname[0], "A");
  EXPECT_EQ(v.Robname[1], "B");
  EXPECT_TRUE(v.Visible[0] && v.Visible[1]);
  for (int a = 2; a < 30; ++a) EXPECT_FALSE(v.Visible[static_cast<std::size_t>(a)]) << a;
  EXPECT_TRUE(v.Highlighted[0] && v.Highlighted[1]);
  EXPECT_EQ(v.Robname[30], "B");

  // Defender at rank 11, challenger at rank 12: both lit.
  F1Mode::DefenderIndex = 10;
  F1Mode::ChallengerIndex = 11;
  LeagueForm::F1ChallengeOption_Click();
  EXPECT_EQ(std::count(v.Highlighted.begin(), v.Highlighted.end(), true), 2);
  EXPECT_TRUE(v.Highlighted[10] && v.Highlighted[11]);

  // A challenger from the queue: the league view lights the defender only, the
  // queue view the queue head; an empty head reads "EMPTY".
  F1Mode::ChallengerIndex = -1;
  F1Mode::ChallengerTable[0] = SpeciesRecord{};
  LeagueForm::F1ChallengeOption_Click();
  EXPECT_EQ(std::count(v.Highlighted.begin(), v.Highlighted.end(), true), 1);
  EXPECT_TRUE(v.Highlighted[10]);
  LeagueForm::ChallengersOption_Click();
  EXPECT_EQ(std::count(v.Highlighted.begin(), v.Highlighted.end(), true), 1);
  EXPECT_TRUE(v.Highlighted[0]);
  EXPECT_EQ(v.Robname[30], "EMPTY");
  EXPECT_EQ(Queued(0), "EMPTY.TXT");
  EXPECT_EQ(v.Shown, LeagueForm::List::Challengers);

  // After a match the list of the button down is shown again; with none down, the
  // queue.
  LeagueForm::PressF1ChallengeOption();
  LeagueForm::RefreshList();
  EXPECT_EQ(v.Shown, LeagueForm::List::League);
  LeagueForm::View.Down = LeagueForm::List::None;
  LeagueForm::RefreshList();
  EXPECT_EQ(v.Shown, LeagueForm::List::Challengers);
}

TEST_F(LeagueTest, SaveReportsSuccessOnlyWhenTheWriterSucceeded) {
  F1Mode::LeagueName = "T";
  F1Mode::LeagueTable[0] = Bot("A.txt");
  fs::create_directories(folder.Root() / "robots");
  TempProgramFolder::Write(folder.Root() / "robots" / "A.txt", "cond\r\nstart\r\nstop\r\n");
  LeagueForm::Save_Click();
  EXPECT_EQ(host.messages, std::vector<std::string>{"League file saved successfully. | Saving league..."});

  host.messages.clear();
  // The .tmp cannot be written.
  fs::remove(folder.Root() / "Leagues" / "Tleaguetable.tmp");
  fs::create_directories(folder.Root() / "Leagues" / "Tleaguetable.tmp");
  LeagueForm::Save_Click();
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], "Error writing to " + folder.Root().string() +
                                  "\\Leagues\\Tleaguetable.tmp.  Abandoning save attempt. | Save file error");
}

}  // namespace
