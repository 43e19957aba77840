// A league of the shipped robots run by the program's own start and loop,
// headless, from "Start new" to the league's end and its saved file.

#include "net/F1Mode.h"
#include "net/LeagueTableFile.h"
#include "settings/optionsform.h"

#include "ProgramTestWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using programtest::ProgramTest;
using programtest::ShippedSpecies;

TEST_F(ProgramTest, ShippedRobotsRunALeagueToItsEnd) {
  // Three challengers whose matches end quickly: the grazers starve at once, the
  // moss (not fed: no vegetable in a contest) after a few dozen cycles, while
  // the hunters outlive both. Hunter takes rank 1 unfought, Grazer takes rank 2
  // and loses to it, Moss takes rank 3, beats Grazer and loses to Hunter.
  TmpOtps = LiveSettings;
  TmpOtps.F1Conditions = -1;
  TmpOtps.LeagueOnStart = -1;
  TmpOtps.Specie[0] = ShippedSpecies("Clover.txt", 10, true);
  TmpOtps.Specie[1] = ShippedSpecies("Hunter.txt", 5, false);
  TmpOtps.Specie[2] = ShippedSpecies("Grazer.txt", 5, false);
  TmpOtps.Specie[2].StartEnergy = 1;
  TmpOtps.Specie[3] = ShippedSpecies("Moss.txt", 5, false);
  TmpOtps.Specie[3].StartEnergy = 50;
  TmpOtps.SpeciesCount = 4;
  optionsform::Leaguename = "Shipped";
  F1Mode::RerunLeague = 0;
  F1Mode::LeagueOn = 0;
  host_.answer = [](const std::string&) { return Host::Answer::Yes; };
  Form1::Active = true;
  ASSERT_TRUE(optionsform::StartNew_Click(optionsform::BoxesFromSettings(TmpOtps)));
  ASSERT_EQ(F1Mode::LeagueOn, -1);
  EXPECT_EQ(F1Mode::LeagueTable[0].Name, "Hunter.txt");
  EXPECT_EQ(LiveSettings.Specie[1].Name, "Grazer.txt");  // the first match: Grazer at rank 2 ...
  EXPECT_EQ(LiveSettings.Specie[2].Name, "Hunter.txt");  // ... against Hunter at rank 1
  EXPECT_EQ(LiveSettings.SpeciesCount, 3);

  int turns = 0;
  while (F1Mode::LeagueOn && turns < 20000) {
    Form1::MainLoopTurn();
    ++turns;
  }
  ASSERT_EQ(F1Mode::LeagueOn, 0) << "the league is still running after " << turns << " cycles";
  EXPECT_EQ(F1Mode::F1ContestOn, 0);
  EXPECT_FALSE(Form1::Active);
  EXPECT_EQ(host_.messages, std::vector<std::string>{folder_.Root().string() +
                                                     "\\Leagues\\Shippedleaguetable.txt doesn't exist."});
  EXPECT_EQ(host_.questions,
            (std::vector<std::string>{"League file does not exist.  Make a new one?",
                                      "The league has finished running.  Simulation paused.  Save league file?"}));
  // The edit copy shows the last match's settings.
  EXPECT_EQ(TmpOtps.SpeciesCount, 3);
  EXPECT_EQ(TmpOtps.Specie[1].Name, LiveSettings.Specie[1].Name);
  EXPECT_EQ(TmpOtps.Specie[2].Name, LiveSettings.Specie[2].Name);

  const fs::path leagues = folder_.Root() / "Leagues";
  std::string want = "'New league created by program.\r\n#F1\r\n1 - Hunter\r\n2 - Moss\r\n3 - Grazer\r\n";
  for (int rank = 4; rank <= 30; ++rank) want += std::to_string(rank) + (rank < 10 ? " - EMPTY\r\n" : "- EMPTY\r\n");
  EXPECT_EQ(TempProgramFolder::Read(leagues / "Shippedleaguetable.txt"), want);
  EXPECT_EQ(TempProgramFolder::Read(leagues / "Shippedleaguetable.tmp"), want);
  EXPECT_FALSE(fs::exists(leagues / "Shippedleaguetable.bak"));
  for (const char* bot : {"Hunter.txt", "Moss.txt", "Grazer.txt"})
    EXPECT_EQ(TempProgramFolder::Read(leagues / "Shippedleague" / bot),
              TempProgramFolder::Read(folder_.Root() / "robots" / bot))
        << bot;

  // The saved league reads back as the entrants' folder's bots.
  F1Mode::LeagueTable = {};
  ASSERT_EQ(HDRoutines::ReadLeagueTable("Shipped"), 0);
  EXPECT_EQ(F1Mode::LeagueTable[1].Name, "Moss.txt");
  EXPECT_EQ(F1Mode::LeagueTable[1].Path, "&#\\Leagues\\Shippedleague");
  EXPECT_TRUE(F1Mode::LeagueEntryIsFree(F1Mode::LeagueTable[3]));
}

}  // namespace
