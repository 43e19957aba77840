// The main window's commands without a window: the status texts, the robot
// commands' guards, the mutation-rates edit of one robot, the file commands and
// the closing question.

#include "app/MDIForm1Commands.h"

#include "ProgramTestWorld.h"
#include "app/localizzazione.h"
#include "dna/DNAManipulations.h"
#include "net/F1Mode.h"
#include "storage/HDRoutines.h"
#include "world/Master.h"
#include "world/Shots_Module.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

using programtest::ProgramTest;
using programtest::ShippedSpecies;
namespace fs = std::filesystem;

// The figures of panels 8 to 13 that come from the world, kept and put back.
struct StatusWorld {
  std::array<std::int32_t, EnergyHistorySize> history = EnergyHistory;
  std::int16_t index = EnergyHistoryIndex;
  std::int32_t total = TotalEnergy;
  std::int32_t shots = ShotCount;
  std::int32_t restarts = F1Mode::RestartCount;
  SettingsRecord live = LiveSettings;
  // A destructor does the restoring, so the globals also come back when a failed ASSERT leaves the
  // test early.
  ~StatusWorld() {
    EnergyHistory = history;
    EnergyHistoryIndex = index;
    TotalEnergy = total;
    ShotCount = shots;
    F1Mode::RestartCount = restarts;
    LiveSettings = live;
  }
};

TEST(MDIForm1Status, PanelsInTheShortNumberFormat) {
  // Must stand before the first assignment below, since it copies the globals as it is built.
  StatusWorld keep;
  localizzazione::LoadMessageTexts();
  EnergyHistory.fill(0);
  TotalEnergy = -3;
  ShotCount = 152;
  F1Mode::RestartCount = 0;
  LiveSettings.MutationMultiplier = 0.0625f;
  LiveSettings.Costs[CostIndex::CostMultiplier] = 1.2345678f;
  // 3725 seconds are 3600 + 120 + 5, hence 1h 2m 5s. 2.3335f is stored slightly below 2.3335, so
  // three decimals give 2.333 and not 2.334. A multiplier of 0.0625 is shown without its leading
  // zero.
  auto t = MDIForm1::infos(2.3335f, 28, 8, 20, 12345678, 70000, 3725);
  ASSERT_TRUE(t.has_value());
  const MDIForm1::StatusTexts want = {
      "Cycles/sec. 2.333 ", "Tot  28 ",   "Bots  8 ",  "Vegs  20 ",     "Born 12345678 ",
      "Cycles 70000 ",      " 1h 2m 5s  ", "Mut  .0625x ", "Restarts  0 ", "Shots  152 ",
      "Nrg -3 ",            "Delta  0 ",   "CostX  1.23457 ",
  };
  for (int k = 0; k < MDIForm1::StatusPanels; ++k) EXPECT_EQ((*t)[k], want[k]) << "panel " << k + 1;

  // A large Single keeps seven digits and takes the exponent form.
  LiveSettings.MutationMultiplier = 12345678.0f;
  // The counts are 1 because infos returns nothing when there are no robots. 59 seconds still show
  // their zero hours and minutes.
  t = MDIForm1::infos(0.0f, 1, 1, 0, 0, 0, 59);
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ((*t)[7], "Mut  1.234568E+07x ");
  EXPECT_EQ((*t)[6], " 0h 0m 59s  ");
  EXPECT_EQ((*t)[0], "Cycles/sec. 0 ");
}

TEST(MDIForm1Status, NoRobotsNoUpdate) {
  // The rate, cycles and time are all above zero, so only the robot counts can hold the update
  // back.
  EXPECT_FALSE(MDIForm1::infos(10.0f, 0, 0, 0, 5, 5, 5).has_value());
}

TEST(MDIForm1Status, RoundsHalvesToEven) {
  struct Case {
    double x;
    int decimals;
    double want;
  };
  // 2.5 goes down to 2 and 3.5 up to 4, each to the even neighbour. 0.125 is exact in binary, so
  // 12.5 hundredths is a true tie and becomes 12.
  const Case cases[] = {{2.5, 0, 2.0}, {3.5, 0, 4.0}, {-2.5, 0, -2.0}, {1.0005, 3, 1.0}, {0.125, 2, 0.12}};
  for (const Case& c : cases) EXPECT_EQ(MDIForm1::RoundToDecimals(c.x, c.decimals), c.want) << c.x;
}

TEST(MDIForm1Status, EnergyDeltaAveragesTheTenSlotsBeforeTheCurrentOneRoundingEachStep) {
  std::array<std::int32_t, 100> h{};
  // The current slot is 3: the ten before it are 93..99, 0, 1, 2, across the wrap.
  const int index = 3;
  for (int s : {93, 94, 95, 96, 97, 98, 99, 0, 1, 2}) h[s] = 5;
  h[3] = 1000000;  // the current slot plays no part
  // Slot 92 is the eleventh back; a window one slot too wide would pull in this huge value.
  h[92] = 1000000;
  // Each step adds .5 to an integer: 0.5 -> 0, 0.5 -> 0, ... the sum stays 0.
  EXPECT_EQ(MDIForm1::EnergyAverage(h.data(), 100, index), 0);
  // An average of 0 gives a delta of 0 and not 777 - 0. This is also why the panel test, with an
  // empty history and a total of -3, expects a delta of 0.
  EXPECT_EQ(MDIForm1::EnergyDelta(h.data(), 100, index, 777), 0);

  // The plain mean of ten 15s is 15, but rounding after each added tenth drifts up to 20, so this
  // also fails if the rounding is moved to the end.
  for (int s : {93, 94, 95, 96, 97, 98, 99, 0, 1, 2}) h[s] = 15;
  // 1.5 -> 2, 3.5 -> 4, 5.5 -> 6, ... each step rounds up to even: 2,4,6,...,20.
  EXPECT_EQ(MDIForm1::EnergyAverage(h.data(), 100, index), 20);
  // The delta is the given total less the average: 25 - 20 = 5, and below 5 - 20 = -15.
  EXPECT_EQ(MDIForm1::EnergyDelta(h.data(), 100, index, 25), 5);
  EXPECT_EQ(MDIForm1::EnergyDelta(h.data(), 100, index, 5), -15);
}

TEST(MDIForm1Quit, ClosingAsksOnceQuitAsksTwice) {
  struct Case {
    bool fromQuit;
    std::vector<bool> answers;
    MDIForm1::QuitStep want;
    std::size_t asked;
  };
  // A plain close is settled by its first answer. From Quit, a first no leads to a second
  // question, whose yes gives UnloadDirectly and whose no cancels.
  const Case cases[] = {
      {false, {true}, MDIForm1::QuitStep::Unload, 1},
      {false, {false}, MDIForm1::QuitStep::Cancelled, 1},
      {true, {true}, MDIForm1::QuitStep::Unload, 1},
      {true, {false, true}, MDIForm1::QuitStep::UnloadDirectly, 2},
      {true, {false, false}, MDIForm1::QuitStep::Cancelled, 2},
  };
  for (const Case& c : cases) {
    std::size_t asked = 0;
    // at() throws when a question is asked beyond the listed answers, so a surplus question fails
    // the test; the count below catches one too few.
    auto step = MDIForm1::QuitDecision(c.fromQuit, [&] { return c.answers.at(asked++); });
    EXPECT_EQ(step, c.want);
    EXPECT_EQ(asked, c.asked);
  }
}

class MDIForm1CommandsTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    localizzazione::LoadMessageTexts();
  }
  void StartWorld() {
    UseSpecies({ShippedSpecies("Clover.txt", 6, true), ShippedSpecies("Grazer.txt", 4, false)});
    Form1::StartSimul();
  }
  // Only builds the path; it creates neither the folder nor the file.
  std::string Saves(const std::string& name) const { return (folder_.Root() / "saves" / name).string(); }
};

TEST_F(MDIForm1CommandsTest, RobotCommandsWithoutAFocusedRobotChangeNothing) {
  StartWorld();
  // Slots 2 and 3 are used by number below, so the world must reach that far.
  ASSERT_GE(HighestRobotSlot, 3);
  std::int16_t currSpec = 7;
  int dialogs = 0;
  // Taken before the loop, this is the first slot past the used range. With 0, -1 and the emptied
  // slot 2 it makes up the four kinds of focus that name no live robot.
  const std::int16_t freeSlot = static_cast<std::int16_t>(HighestRobotSlot + 1);
  RobotTable[2].Exist = 0;  // a free slot inside the used range
  for (std::int16_t focused : {std::int16_t{0}, std::int16_t{-1}, std::int16_t{2}, freeSlot}) {
    FocusedRobot = focused;
    const int robots = LiveRobots();
    const std::int16_t highest = HighestRobotSlot;
    // With a focus of 0, a command without its guard would work on slot 0, so that slot is
    // compared as well.
    const auto slot0 = RobotTable[0];
    EXPECT_EQ(MDIForm1::CommandRobot(), 0) << focused;
    EXPECT_FALSE(MDIForm1::KillRobot());
    EXPECT_FALSE(MDIForm1::KillOrganism());
    EXPECT_FALSE(MDIForm1::SelectOrganism());
    // The callback takes the dialog's place; the count must stay 0, since a refused edit may not
    // open it.
    EXPECT_FALSE(MDIForm1::robmutchange(currSpec, [&] { ++dialogs; }));
    EXPECT_FALSE(MDIForm1::SaveOrganism(Saves("o.vxg")).ok);
    EXPECT_FALSE(MDIForm1::SaveRobotDna(Saves("d.txt")).ok);
    EXPECT_EQ(LiveRobots(), robots);
    EXPECT_EQ(HighestRobotSlot, highest);
    EXPECT_EQ(std::memcmp(&RobotTable[0].Exist, &slot0.Exist, sizeof slot0.Exist), 0);
    EXPECT_EQ(RobotTable[0].Nrg, slot0.Nrg);
  }
  EXPECT_EQ(dialogs, 0);
  EXPECT_EQ(currSpec, 7);
  EXPECT_FALSE(fs::exists(Saves("o.vxg")));
  EXPECT_FALSE(fs::exists(Saves("d.txt")));

  // The same command with a live robot in focus does work, so the refusals above come from the
  // focus alone.
  FocusedRobot = 3;
  EXPECT_TRUE(MDIForm1::KillRobot());
  EXPECT_EQ(RobotTable[3].Exist, 0);
}

TEST_F(MDIForm1CommandsTest, MutationRatesEditOneRobotThroughTheScratchSlot) {
  StartWorld();
  FocusedRobot = 1;
  SpeciesRecord& scratch = TmpOtps.Specie[MDIForm1::ScratchSpeciesSlot];
  // Recognisable values in the scratch slot, so that the check at the end can tell whether they
  // were put back.
  scratch.Name = "kept";
  scratch.Mutables.Enabled = 0;
  scratch.Mutables.Rate[3] = 42.0f;
  const SpeciesRecord before = scratch;
  RobotTable[1].Mutables.Rate[3] = 7.0f;
  std::int16_t currSpec = 4;
  // robmutchange lends the robot's rates to the scratch slot, points currSpec at it, runs the
  // dialog, copies the result to the robot and then restores both slot and currSpec. Rate 3 of the
  // slot goes 42, 7, 9.5 and back to 42, while the robot's goes from 7 to 9.5.
  const bool ran = MDIForm1::robmutchange(currSpec, [&] {
    // The dialog edits species currSpec of the edit copy, which holds the robot's rates.
    EXPECT_EQ(currSpec, MDIForm1::ScratchSpeciesSlot);
    EXPECT_EQ(TmpOtps.Specie[currSpec].Mutables.Rate[3], 7.0f);
    TmpOtps.Specie[currSpec].Mutables.Rate[3] = 9.5f;
    TmpOtps.Specie[currSpec].Mutables.Enabled = -1;
  });
  ASSERT_TRUE(ran);
  EXPECT_EQ(RobotTable[1].Mutables.Rate[3], 9.5f);
  EXPECT_EQ(RobotTable[1].Mutables.Enabled, -1);
  EXPECT_EQ(currSpec, 4);
  EXPECT_EQ(scratch.Name, before.Name);
  EXPECT_EQ(scratch.Mutables, before.Mutables);
}

TEST_F(MDIForm1CommandsTest, RobotInfoRecountsTheGenes) {
  StartWorld();
  FocusedRobot = 0;
  EXPECT_FALSE(MDIForm1::robinf_Click().has_value());
  const int slot = HighestRobotSlot;
  FocusedRobot = static_cast<std::int16_t>(slot);
  const std::int16_t genes = DNAManipulations::CountGeneBodies(RobotTable[slot].Dna);
  ASSERT_GT(genes, 0);
  // The stored count is spoiled on purpose; the real one is above 0, so only a fresh count from
  // the DNA can match.
  RobotTable[slot].GeneCount = 0;
  RobotTable[slot].Generation = 3;
  const auto info = MDIForm1::robinf_Click();
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(RobotTable[slot].GeneCount, genes);
  EXPECT_EQ(info->GeneCount, genes);
  EXPECT_EQ(info->Index, slot);
  EXPECT_EQ(info->Generation, 3);
  EXPECT_EQ(info->FName, RobotTable[slot].FName);
  EXPECT_EQ(info->Fixed, 1.0);
}

TEST_F(MDIForm1CommandsTest, ChecksGoIntoBothCopiesOfTheSettings) {
  MDIForm1::SetDisableTies(true);
  MDIForm1::SetNoShotDecay(true);
  // A set check is stored as -1 and a cleared one as 0.
  EXPECT_EQ(LiveSettings.DisableTies, -1);
  EXPECT_EQ(TmpOtps.DisableTies, -1);
  EXPECT_EQ(LiveSettings.NoShotDecay, -1);
  EXPECT_EQ(TmpOtps.NoShotDecay, -1);
  MDIForm1::SetDisableTies(false);
  EXPECT_EQ(LiveSettings.DisableTies, 0);
  EXPECT_EQ(TmpOtps.DisableTies, 0);
}

TEST_F(MDIForm1CommandsTest, AFailedOpenKeepsTheRunningWorld) {
  StartWorld();
  ASSERT_TRUE(MDIForm1::SaveSimulation(Saves("good.sim")).ok);
  const std::string bytes = TempProgramFolder::Read(Saves("good.sim"));
  // Half of a genuine file starts out valid, so the load fails only after it has begun, when a
  // careless loader could already have changed the world.
  TempProgramFolder::Write(Saves("cut.sim"), bytes.substr(0, bytes.size() / 2));
  TempProgramFolder::Write(Saves("foreign.sim"), "not a simulation at all");

  // Set after the save, so settings taken over from the cut file would show as a changed cycle
  // count.
  LiveSettings.TotalCycles = 1234;
  const int robots = LiveRobots();
  const std::int32_t energy = RobotTable[1].Nrg;
  for (const char* name : {"cut.sim", "foreign.sim", "missing.sim"}) {
    const MDIForm1::FileResult r = MDIForm1::ReadSimulation(Saves(name));
    EXPECT_FALSE(r.ok) << name;
    // rfind with position 0 matches only at the start, so this tests the prefix; the reason that
    // follows may vary.
    EXPECT_EQ(r.message.rfind("Simulation not loaded.  ", 0), 0u) << r.message;
    EXPECT_EQ(r.message.back(), '.');
    EXPECT_EQ(LiveRobots(), robots) << name;
    EXPECT_EQ(RobotTable[1].Nrg, energy);
    EXPECT_EQ(LiveSettings.TotalCycles, 1234);
  }
  // For a missing file the reason must carry the number 53 with a blank on each side.
  EXPECT_NE(MDIForm1::ReadSimulation(Saves("missing.sim")).message.find(" 53 "), std::string::npos);

  // The good file loads; its species are what the species box gets.
  EXPECT_TRUE(MDIForm1::ReadSimulation(Saves("good.sim")).ok);
  EXPECT_EQ(MDIForm1::LiveSpeciesNames(), (std::vector<std::string>{"Clover.txt", "Grazer.txt"}));
}

TEST_F(MDIForm1CommandsTest, FileCommandsReportWhatFailed) {
  StartWorld();
  // A cancelled save is reported; the other cancels end silently.
  EXPECT_EQ(MDIForm1::SaveSimulation("").message, "Saving sim failed.  Cancel was selected.");
  // An empty path is how a cancelled file dialog arrives here. ok is false in that case too, so
  // the empty message is what tells a cancel from a failure.
  for (auto r : {MDIForm1::InsertOrganism(""), MDIForm1::SaveOrganism(""), MDIForm1::SaveRobotDna("")}) {
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "");
  }
  // A save into a folder that does not exist fails with the reason, and a file
  // already there is not touched.
  TempProgramFolder::Write(Saves("old.sim"), "old");
  const MDIForm1::FileResult bad = MDIForm1::SaveSimulation((folder_.Root() / "nowhere" / "x.sim").string());
  EXPECT_FALSE(bad.ok);
  EXPECT_EQ(bad.message.rfind("Saving sim failed.  ", 0), 0u);
  // Longer than the bare prefix, so some reason was appended.
  EXPECT_GT(bad.message.size(), std::strlen("Saving sim failed.  "));
  EXPECT_EQ(TempProgramFolder::Read(Saves("old.sim")), "old");

  const int robots = LiveRobots();
  TempProgramFolder::Write(Saves("broken.vxg"), "junk");
  // A file with bad content and one that does not exist give the same message, and neither may
  // leave a robot behind.
  EXPECT_EQ(MDIForm1::InsertOrganism(Saves("broken.vxg")).message, "Organism not inserted");
  EXPECT_EQ(MDIForm1::InsertOrganism(Saves("none.vxg")).message, "Organism not inserted");
  EXPECT_EQ(LiveRobots(), robots);

  // The two saves need a live robot in focus, or they would be refused before the path mattered.
  // The same robot saves well further down, which pins the failures on the folder.
  FocusedRobot = 1;
  EXPECT_EQ(MDIForm1::SaveOrganism((folder_.Root() / "nowhere" / "o.vxg").string()).message, "Organism not saved");
  EXPECT_EQ(MDIForm1::SaveRobotDna((folder_.Root() / "nowhere" / "d.txt").string()).message, "DNA not saved");
  ASSERT_TRUE(MDIForm1::SaveOrganism(Saves("one.vxg")).ok);
  EXPECT_TRUE(MDIForm1::InsertOrganism(Saves("one.vxg")).ok);
  // Robot 1 is an organism of one cell, so inserting its file adds exactly one robot.
  EXPECT_EQ(LiveRobots(), robots + 1);
  EXPECT_TRUE(MDIForm1::SaveRobotDna(Saves("one.txt")).ok);
  EXPECT_TRUE(fs::exists(Saves("one.txt")));
}

TEST_F(MDIForm1CommandsTest, BackgroundPictureCancelChangesNothing) {
  // Starts with a picture set and both flags off, so that a cancel which cleared the path or
  // raised PiccyMode would be seen.
  Form1::BackPic = "a.jpg";
  Form1::PiccyMode = false;
  Form1::Newpic = false;
  MDIForm1::SetBackgroundPicture("");
  EXPECT_EQ(Form1::BackPic, "a.jpg");
  EXPECT_FALSE(Form1::PiccyMode);
  MDIForm1::SetBackgroundPicture("/tmp/b.bmp");
  EXPECT_EQ(Form1::BackPic, "/tmp/b.bmp");
  EXPECT_TRUE(Form1::PiccyMode);
  // Newpic is raised along with the new path, while removing the picture clears the path and
  // PiccyMode.
  EXPECT_TRUE(Form1::Newpic);
  MDIForm1::RemoveBackgroundPicture();
  EXPECT_EQ(Form1::BackPic, "");
  EXPECT_FALSE(Form1::PiccyMode);
  // Form1's flags are globals, so the one raised above is lowered by hand.
  Form1::Newpic = false;
}

}  // namespace
