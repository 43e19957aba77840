/*
 * Starts and loads simulations, fires the timers and turns the main loop by hand, then reads the
 * shared world tables, the settings, the saved files and a fake host to see what happened. The
 * state is global, so a test plants its values first and then makes the call it checks. Where
 * species matter, UseSpecies comes before StartSimul, which places their robots, and EnterMainLoop
 * comes before MainLoopTurn. The fake host records messages, questions and redraws, answers
 * questions as told and can be made to fail a redraw.
 */
#include "app/Form1.h"

#include "ProgramTestWorld.h"
#include "world/Common.h"
#include "world/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using programtest::ProgramTest;
using programtest::ShippedSpecies;

std::vector<Vector> Positions() {
  std::vector<Vector> p;
  for (int i = 1; i <= HighestRobotSlot; ++i)
    if (RobotTable[i].Exist != 0) p.push_back(RobotTable[i].Pos);
  return p;
}

// The second start must go back to the same seed: if it went on with the random sequence where the
// first left off, the 30 + 20 positions would differ.
TEST_F(ProgramTest, UserSeedRepeatsThePlacementInsideTheRectangle) {
  UseSpecies({ShippedSpecies("Clover.txt", 30, true), ShippedSpecies("Grazer.txt", 20, false)});
  Form1::StartSimul();
  ASSERT_EQ(LiveRobots(), 50);
  const auto first = Positions();
  for (const Vector& p : first) {
    EXPECT_GE(p.X, 0);
    EXPECT_LE(p.X, 15940);
    EXPECT_GE(p.Y, 0);
    EXPECT_LE(p.Y, 11940);
    EXPECT_EQ(p.X, std::floor(p.X));
  }
  Form1::StartSimul();
  EXPECT_EQ(Positions(), first);
}

TEST_F(ProgramTest, StartingRobotsTakeTheirSpeciesFields) {
  SpeciesRecord moss = ShippedSpecies("Moss.txt", 3, true);
  moss.Fixed = -1;
  moss.StartEnergy = 1234;
  moss.Color = 0x123456;
  moss.DisableVision = -1;
  moss.VirusImmune = -1;
  for (int e = 0; e < SkinSize; ++e) moss.Skin[e] = static_cast<std::int16_t>(100 + e);
  moss.Mutables.Rate.fill(77);
  UseSpecies({moss});
  Form1::StartSimul();
  ASSERT_EQ(LiveRobots(), 3);
  for (int i = 1; i <= HighestRobotSlot; ++i) {
    const RobotRecord& r = RobotTable[i];
    EXPECT_EQ(r.Fixed, -1);
    EXPECT_EQ(r.MemoryCells[216], 1);
    EXPECT_EQ(r.Nrg, 1234);
    EXPECT_EQ(r.Body, 1000);
    EXPECT_FLOAT_EQ(r.Radius, Robots::BodyToRadius(1000));
    // Aim goes into memory times 200, converted to 16 bits: an Aim of 1.5 gives 300. The product
    // is formed in double, as a single product could round differently.
    EXPECT_EQ(r.MemoryCells[19], Numbers::ToInt16(double{r.Aim} * 200));
    EXPECT_EQ(r.MemoryCells[468], 32000);
    for (int c = 480; c <= 483; ++c) EXPECT_EQ(r.MemoryCells[c], 32000);
    EXPECT_GE(r.PolygonSides, 3);
    EXPECT_LE(r.PolygonSides, 5);
    EXPECT_EQ(r.Color, 0x123456);
    EXPECT_EQ(r.DisableVision, -1);
    EXPECT_EQ(r.VirusImmune, -1);
    EXPECT_EQ(r.Mutables.Rate[4], 77);
    // Entries 1..13 come from the species; entry 0 keeps the robot's own value.
    for (int e = 1; e < SkinSize; ++e) EXPECT_EQ(r.Skin[e], 100 + e);
    EXPECT_NE(r.Skin[0], 100);
  }
  EXPECT_EQ(LiveSettings.Specie[0].Native, -1);
}

// A species that fails to load must not stop those after it: 4 Clover and 3 Grazer robots make 7.
// Native is -1 beforehand, so a 0 found later was written by StartSimul. The species with quantity
// 0 has nothing to place and keeps its -1.
TEST_F(ProgramTest, AFailedSpeciesStopsAloneAndAnEmptyOneKeepsItsFlag) {
  SpeciesRecord missing = ShippedSpecies("Missing.txt", 5, false);
  missing.Native = -1;
  SpeciesRecord outside = ShippedSpecies("..\\..\\Grazer.txt", 5, false);
  outside.Native = -1;
  SpeciesRecord empty = ShippedSpecies("Hunter.txt", 0, false);
  empty.Native = -1;
  UseSpecies({ShippedSpecies("Clover.txt", 4, true), missing, ShippedSpecies("Grazer.txt", 3, false), outside, empty});
  Form1::StartSimul();
  EXPECT_EQ(LiveRobots(), 7);
  EXPECT_EQ(LiveSettings.Specie[0].Native, -1);
  EXPECT_EQ(LiveSettings.Specie[1].Native, 0);
  EXPECT_EQ(LiveSettings.Specie[2].Native, -1);
  EXPECT_EQ(LiveSettings.Specie[3].Native, 0);  // a name leaving its folder is refused
  EXPECT_EQ(LiveSettings.Specie[4].Native, -1);
}

// Plants remains of an older simulation and checks which survive a new start. Robots, shots,
// obstacles and run counters are cleared, while the teleporter stays with its count of 9.
TEST_F(ProgramTest, StartSimulEmptiesShotsAndObstaclesAndKeepsTeleporters) {
  UseSpecies({ShippedSpecies("Grazer.txt", 2, false)});
  for (int i = 1; i <= 30; ++i) {
    RobotTable[i].Exist = -1;
    RobotTable[i].VirusShotIndex = 3;
  }
  HighestRobotSlot = 30;
  ShotTable.assign(200, ShotRecord{});
  ShotCapacity = 199;
  ShotTable[7].Exist = -1;
  ShotTable[7].Flash = -1;
  NextShotSlot = 40;
  ObstacleTable[1].Exist = -1;
  ObstacleCount = 1;
  TeleporterTable[1].Exist = -1;
  TeleporterTable[1].NumTeleported = 9;
  TeleporterCount = 1;
  LiveSettings.TotalBorn = 77;
  LiveSettings.RunSeconds = 99;
  LiveSettings.MaxVelocity = 60;

  Form1::StartSimul();
  EXPECT_EQ(LiveRobots(), 2);
  EXPECT_EQ(HighestRobotSlot, 2);
  for (int i = 3; i <= 30; ++i) EXPECT_EQ(RobotTable[i].Exist, 0);
  EXPECT_EQ(ShotCapacity, 50);
  EXPECT_EQ(NextShotSlot, 1);
  for (int i = 0; i <= ShotCapacity; ++i) EXPECT_EQ(ShotTable[i].Exist | ShotTable[i].Flash | ShotTable[i].Stored, 0);
  EXPECT_EQ(ObstacleCount, 0);
  EXPECT_EQ(ObstacleTable[1].Exist, 0);
  EXPECT_EQ(TeleporterCount, 1);
  EXPECT_EQ(TeleporterTable[1].NumTeleported, 9);
  EXPECT_EQ(LiveSettings.TotalBorn, 0);
  EXPECT_EQ(LiveSettings.RunSeconds, 0);
  const double r = Robots::BodyToRadius(32000);
  EXPECT_FLOAT_EQ(ShotReach, static_cast<float>(std::sqrt(160.0 * 160.0 + r * r)));
  EXPECT_TRUE(Form1::Visible);
  EXPECT_EQ(Form1::visiblew, LiveSettings.FieldWidth);
  EXPECT_EQ(Form1::visibleh, LiveSettings.FieldHeight);
}

// The limit is strict: 5000 passes unasked and 5001 brings one question. No keeps the value and
// Yes replaces it with 10.
TEST_F(ProgramTest, EnergyAllotmentAboveFiveThousandIsQuestioned) {
  LiveSettings.EnergyAllotment = 5000;
  Form1::StartSimul();
  EXPECT_TRUE(host_.questions.empty());

  LiveSettings.EnergyAllotment = 5001;
  host_.answer = [](const std::string&) { return Host::Answer::No; };
  Form1::StartSimul();
  ASSERT_EQ(host_.questions.size(), 1u);
  EXPECT_EQ(host_.questions[0],
            "Your nrg allotment is set to 5001.  A correct value is in the neighborhood of about 10 or so.  Do you "
            "want to change your energy allotment to 10?");
  EXPECT_EQ(LiveSettings.EnergyAllotment, 5001);

  host_.answer = [](const std::string&) { return Host::Answer::Yes; };
  Form1::StartSimul();
  EXPECT_EQ(LiveSettings.EnergyAllotment, 10);
}

// Starting a loaded simulation must not rebuild what the load has filled, so robots, shots and the
// zoom stay. Some counters are derived anew: the cooldown of 7 gives VegRepopCounter -7, and the
// target of 10.5 becomes 10, not 11, in TotalBots and NotVegsCount, although four robots are
// present.
TEST_F(ProgramTest, StartLoadedKeepsTheTablesAndTheZoom) {
  UseSpecies({ShippedSpecies("Grazer.txt", 4, false)});
  Form1::StartSimul();
  ShotTable[3].Exist = -1;
  NextShotSlot = 9;
  ObstacleCount = 0;
  Form1::visiblew = 4000;
  Form1::visibleh = 3000;
  LiveSettings.RepopCooldown = 7;
  LiveSettings.Costs[CostIndex::DynamicCostTargetPopulation] = 10.5f;
  const auto robots = RobotTable;
  Form1::Active = false;

  Form1::startloaded();
  EXPECT_EQ(RobotTable, robots);
  EXPECT_EQ(ShotTable[3].Exist, -1);
  EXPECT_EQ(NextShotSlot, 1);
  EXPECT_EQ(Form1::visiblew, 4000);
  EXPECT_EQ(Form1::visibleh, 3000);
  EXPECT_EQ(Form1::ScaleWidth, LiveSettings.FieldWidth);
  EXPECT_TRUE(Form1::Active);
  EXPECT_EQ(VegRepopCounter, -7);
  EXPECT_EQ(TotalBots, 10);
  EXPECT_EQ(NotVegsCount, 10);
}

// ---------------------------------------------------------------------------
// The one-second timer

struct Tick {
  std::int32_t cycles;
  float rate;
};

void RunTicks(const std::vector<Tick>& ticks) {
  // Makes the first tick refill the ring. Without it the second run would begin at 1000 just after
  // the first ended at 990, neither a fall nor a large jump, and the old samples would still
  // count.
  LiveSettings.RunSeconds = 0;
  for (std::size_t k = 0; k < ticks.size(); ++k) {
    LiveSettings.TotalCycles = ticks[k].cycles;
    Form1::SecTimer_Timer();
    EXPECT_FLOAT_EQ(LiveSettings.CyclesPerSecond, ticks[k].rate) << "tick " << k + 1;
  }
}

// The rate is the newest sample minus the oldest, divided by 9. After a refill the samples are
// equal, hence 0; one tick later it is 90 / 9 = 10, after four 40, and from the tenth tick on the
// full 90. In the second run 50 falls below 1090 and 9000 lies 8860 above 140, so both show 0.
TEST_F(ProgramTest, CyclesPerSecondFromTheRing) {
  // Steady 90 cycles a second: the first tick fills the ring (rate 0), the rate
  // then covers more and more of the nine intervals the ring spans.
  std::vector<Tick> steady;
  for (int k = 0; k < 12; ++k) {
    float rate = k < 9 ? static_cast<float>(90.0 * k / 9.0) : 90.0f;
    steady.push_back({90 * k, rate});
  }
  RunTicks(steady);

  // A fall of the cycle count (a restart) and a jump of more than 5000 (a loaded
  // simulation) refill the ring: the rate shown is 0.
  RunTicks({{1000, 0}, {1090, 10}, {50, 0}, {140, 10}, {9000, 0}, {9090, 10}});
}

// The comparison is strict: 10000 leaves the multiplier alone, 10001 switches it to 1/16 and sets
// MutCyc back to 0. The second phase needs more than 100000 and switches to 16, after which the
// phase is 0 again.
TEST_F(ProgramTest, MutationOscillationSwitchesAtItsThresholds) {
  LiveSettings.MutOscillation = -1;
  LiveSettings.MutOscHighCycles = 10000;
  LiveSettings.MutOscLowCycles = 100000;
  LiveSettings.MutationMultiplier = 1;
  Form1::OscillationPhase = 0;
  Form1::MutCyc = 10000;
  Form1::SecTimer_Timer();
  EXPECT_EQ(LiveSettings.MutationMultiplier, 1);  // not yet above the threshold
  Form1::MutCyc = 10001;
  Form1::SecTimer_Timer();
  EXPECT_EQ(LiveSettings.MutationMultiplier, 0.0625f);
  EXPECT_EQ(Form1::MutCyc, 0);
  Form1::MutCyc = 100000;
  Form1::SecTimer_Timer();
  EXPECT_EQ(LiveSettings.MutationMultiplier, 0.0625f);
  Form1::MutCyc = 100001;
  Form1::SecTimer_Timer();
  EXPECT_EQ(LiveSettings.MutationMultiplier, 16);
  EXPECT_EQ(Form1::OscillationPhase, 0);
}

// ---------------------------------------------------------------------------
// The autosave timer

TEST_F(ProgramTest, AutosaveEveryMinuteKeepsTheLastTen) {
  // Twelve ticks at one save a minute write S1 to S12. Saving number n removes number n - 10, so
  // S11 removes S1, S12 removes S2, and S3 is the oldest left.
  LiveSettings.AutosaveSimMinutes = 1;
  LiveSettings.AutosaveSimName = "S";
  LiveSettings.AutosaveDeleteOldSims = -1;
  Form1::SimAutosaveMinutes = 0;
  Form1::SimAutosaveNumber = 0;
  const auto folder = folder_.Root() / "autosave";
  for (int tick = 1; tick <= 12; ++tick) Form1::Timer2_Timer();
  EXPECT_TRUE(std::filesystem::exists(folder / "S12.sim"));
  EXPECT_TRUE(std::filesystem::exists(folder / "S3.sim"));
  EXPECT_FALSE(std::filesystem::exists(folder / "S1.sim"));
  EXPECT_FALSE(std::filesystem::exists(folder / "S2.sim"));
  EXPECT_TRUE(host_.messages.empty());
}

TEST_F(ProgramTest, AutosaveCountsMinutesAndKeepsTheStemInItsFolder) {
  LiveSettings.AutosaveSimMinutes = 3;
  LiveSettings.AutosaveSimName = "..\\..\\outside";
  Form1::SimAutosaveMinutes = 0;
  Form1::SimAutosaveNumber = 0;
  const auto folder = folder_.Root() / "autosave";
  std::vector<int> savedAt;
  for (int tick = 1; tick <= 9; ++tick) {
    Form1::Timer2_Timer();
    // Looks for the next number not yet seen, so a tick is noted when its file first appears:
    // outside1 at tick 3, outside2 at 6, outside3 at 9.
    if (std::filesystem::exists(folder / ("outside" + std::to_string(savedAt.size() + 1) + ".sim")))
      savedAt.push_back(tick);
  }
  EXPECT_EQ(savedAt, (std::vector<int>{3, 6, 9}));
  EXPECT_FALSE(std::filesystem::exists(folder_.Root().parent_path() / "outside1.sim"));
  EXPECT_EQ(Form1::AutosavePath("a/b\\S", 12, ".vxg"), MDIForm1::MainDir + "/autosave/S12.vxg");
}

// ---------------------------------------------------------------------------
// The main loop

TEST_F(ProgramTest, ARestartRequestAfterALoadEndsTheDrivingUndrawn) {
  Form1::startloaded();
  Form1::EnterMainLoop(Form1::Starter::Loaded);
  host_.redraws = 0;
  // With the data window open, zero refreshes means that the turn stopped before its drawing part,
  // not that there was nothing to refresh.
  host_.dataWindowVisible = true;
  F1Mode::RestartRequest = -1;
  Form1::MainLoopTurn();
  EXPECT_EQ(host_.redraws, 0);
  EXPECT_EQ(host_.dataRefreshes, 0);
  EXPECT_FALSE(Form1::LoopRunning());
}

TEST_F(ProgramTest, FastModeDrawsEveryTenthCycle) {
  Form1::StartSimul();
  Form1::EnterMainLoop(Form1::Starter::StartNew);
  // From -1 the first turn runs cycle 0, so 25 turns end at 24 and the drawn cycles are the
  // multiples of 10.
  LiveSettings.TotalCycles = -1;
  MDIForm1::oneonten = -1;
  host_.redraws = 0;
  for (int k = 0; k < 25; ++k) Form1::MainLoopTurn();
  EXPECT_EQ(LiveSettings.TotalCycles, 24);
  EXPECT_EQ(host_.redraws, 3);  // cycles 0, 10 and 20
}

TEST_F(ProgramTest, PausedTurnsRunNoCycle) {
  Form1::StartSimul();
  Form1::EnterMainLoop(Form1::Starter::StartNew);
  const auto cycles = LiveSettings.TotalCycles;
  Form1::Active = false;
  Form1::MainLoopTurn();
  EXPECT_EQ(LiveSettings.TotalCycles, cycles);
  Form1::Active = true;
  Form1::MainLoopTurn();
  EXPECT_EQ(LiveSettings.TotalCycles, cycles + 1);
}

// In ignore mode the failed redraw is dropped but the turn goes on: both open graphs are still fed
// and the loop keeps running, with no message and no end.
TEST_F(ProgramTest, IgnoreModeSkipsTheFailingStepOnly) {
  Form1::StartSimul();
  Form1::EnterMainLoop(Form1::Starter::StartNew);
  MDIForm1::ignoreerror = -1;
  host_.failRedraw = true;
  host_.openGraphs = {2, 5};
  LiveSettings.GraphInterval = 1;
  Form1::MainLoopTurn();
  EXPECT_EQ(host_.fedGraphs, (std::vector<int>{2, 5}));
  EXPECT_EQ(host_.endedWith, -999);
  EXPECT_TRUE(Form1::LoopRunning());
  EXPECT_TRUE(host_.messages.empty());
}

// An interval of 0 cannot serve as a divisor, so it must mean no feeding at all, and not an error
// that ends the program.
TEST_F(ProgramTest, GraphIntervalZeroFeedsNothingAndFailsNothing) {
  Form1::StartSimul();
  Form1::EnterMainLoop(Form1::Starter::StartNew);
  host_.openGraphs = {1};
  LiveSettings.GraphInterval = 0;
  Form1::MainLoopTurn();
  EXPECT_TRUE(host_.fedGraphs.empty());
  EXPECT_EQ(host_.endedWith, -999);
  EXPECT_TRUE(Form1::LoopRunning());
}

// Outside ignore mode the same failure ends the run: the simulation is saved first, then the
// robots are gone and the host is ended with 1. No question comes up because the saves folder
// exists.
TEST_F(ProgramTest, StopModeSavesErrorSimAndEnds) {
  UseSpecies({ShippedSpecies("Grazer.txt", 3, false)});
  Form1::StartSimul();
  Form1::EnterMainLoop(Form1::Starter::StartNew);
  host_.failRedraw = true;
  Form1::MainLoopTurn();
  ASSERT_FALSE(host_.messages.empty());
  EXPECT_EQ(host_.messages[0], "Error. boom.  Saving sim in saves directory as error.sim");
  EXPECT_TRUE(std::filesystem::exists(folder_.Root() / "saves" / "error.sim"));
  EXPECT_TRUE(host_.questions.empty());
  EXPECT_EQ(host_.endedWith, 1);
  EXPECT_EQ(LiveRobots(), 0);
  EXPECT_FALSE(Form1::LoopRunning());
}

TEST_F(ProgramTest, StopModeOffersToCreateAMissingSavesFolder) {
  // With the folder gone, the handler has to ask before making it. Cancel leaves the disk
  // untouched and skips the save; Ok creates the folder and writes error.sim into it.
  std::filesystem::remove_all(folder_.Root() / "saves");
  host_.answer = [](const std::string&) { return Host::Answer::Cancel; };
  Form1::ErrorHandler("first");
  ASSERT_EQ(host_.questions.size(), 1u);
  EXPECT_EQ(host_.messages.back(), "Exiting without saving error.sim.");
  EXPECT_FALSE(std::filesystem::exists(folder_.Root() / "saves"));

  host_.answer = [](const std::string&) { return Host::Answer::Ok; };
  Form1::ErrorHandler("second");
  EXPECT_TRUE(std::filesystem::exists(folder_.Root() / "saves" / "error.sim"));
}

}  // namespace

// With no robot to save, the robot autosave writes nothing, says so once, and keeps
// the older saves it would otherwise have thinned out.
TEST_F(ProgramTest, ARobotAutosaveWithNoRobotWritesNothingAndKeepsTheOlderSaves) {
  LiveSettings.AutosaveRobMinutes = 1;
  LiveSettings.AutosaveRobName = "R";
  LiveSettings.AutosaveDeleteOldRobs = -1;
  Form1::RobAutosaveMinutes = 0;
  // The next save would be number 11, whose thinning removes R1, so R1 surviving shows that a
  // failed save deletes nothing. Three ticks yield one message, not three.
  Form1::RobAutosaveNumber = 10;
  const auto folder = folder_.Root() / "autosave";
  TempProgramFolder::Write(folder / "R1.vxg", "old");
  for (int tick = 1; tick <= 3; ++tick) Form1::Timer2_Timer();
  EXPECT_FALSE(std::filesystem::exists(folder / "R11.vxg"));
  EXPECT_FALSE(std::filesystem::exists(folder / "R13.vxg"));
  EXPECT_TRUE(std::filesystem::exists(folder / "R1.vxg"));
  ASSERT_EQ(host_.messages.size(), 1u);
  EXPECT_NE(host_.messages[0].find("no robot"), std::string::npos) << host_.messages[0];
}
