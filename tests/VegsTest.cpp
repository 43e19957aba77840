// Vegetables and the sun: the light a vegetable gets by day and by night, the
// energy thresholds in their three modes, pond light by depth, the split between
// energy and body, waste into energy, replanting, and robots inserted from a
// species.

#include "world/Vegs.h"

#include "PhysicsTestSupport.h"
#include "ProgramTestWorld.h"
#include "settings/SettingsRecord.h"
#include "world/Common.h"
#include "app/Forms.h"
#include "world/Master.h"
#include "world/Numbers.h"
#include "world/Robots.h"
#include "world/Senses.h"
#include "world/Shots_Module.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

namespace {

using physicstest::PlaceRobot;

constexpr double Pi = 3.14159265358979323846;

// Remembers what the sun showed.
struct SunHost : Host::Services {
  std::vector<bool> shown;
  void ShowDaytime(bool day) override { shown.push_back(day); }
};

class SunTest : public physicstest::WorldTest {
 protected:
  // The energy total is a global that the thresholds are compared with, so it is saved here and
  // set to a known 0. Every test starts by day with half of the light going to the body.
  void SetUp() override {
    WorldTest::SetUp();
    savedTotalEnergy_ = TotalEnergy;
    TotalEnergy = 0;
    LiveSettings.Daytime = -1;
    LiveSettings.VegBodyShare = 0.5f;
    Host::Install(&host);
  }
  void TearDown() override {
    // The host is a member of this fixture and dies with it, so it must not stay installed after
    // the test.
    Host::Install(nullptr);
    TotalEnergy = savedTotalEnergy_;
    WorldTest::TearDown();
  }

  // A vegetable in `slot` at depth y with the given energy and body.
  static RobotRecord& Plant(int slot, float y = 3000, float nrg = 1000, float body = 1000) {
    RobotRecord& r = PlaceRobot(slot, 4000, y, body);
    r.Veg = -1;
    r.Nrg = nrg;
    return r;
  }

  SunHost host;

 private:
  std::int32_t savedTotalEnergy_ = 0;
};

// ---------------------------------------------------------------------------
// The day and night cycle and the thresholds

TEST_F(SunTest, DayAndNightOfLength100FlipEvery101Cycles) {
  LiveSettings.DayNight = -1;
  LiveSettings.DayNightLength = 100;
  // The counter runs from 0 to 100 and flips on the step that would pass the length, so a day
  // lasts 101 cycles. The flip comes before the feeding: cycle 101 is already dark and cycle 202
  // already light.
  LiveSettings.DayCycleCounter = 0;
  RobotRecord& plant = Plant(1);
  std::vector<int> flips;
  int fedCycles = 0;
  for (int cycle = 1; cycle <= 303; ++cycle) {
    // Taken before the call, so a flip and the gain of this one cycle can be told from what
    // earlier cycles did.
    const std::int16_t before = LiveSettings.Daytime;
    const float nrg = plant.Nrg;
    const float body = plant.Body;
    Vegs::SunFeedVegetables(40);
    if (LiveSettings.Daytime != before) flips.push_back(cycle);
    const bool day = LiveSettings.Daytime != 0;
    ASSERT_EQ(host.shown.back(), day) << "cycle " << cycle;
    if (day) {
      // Half of the light as energy, half as body at 10 energy a unit.
      EXPECT_FLOAT_EQ(plant.Nrg - nrg, 20) << "cycle " << cycle;
      EXPECT_FLOAT_EQ(plant.Body - body, 2) << "cycle " << cycle;
      ++fedCycles;
    } else {
      EXPECT_EQ(plant.Nrg, nrg) << "cycle " << cycle;
      EXPECT_EQ(plant.Body, body) << "cycle " << cycle;
    }
  }
  EXPECT_EQ(flips, (std::vector<int>{101, 202, 303}));
  // The first day gives 100 lit cycles, 1 to 100, and the second 101, from 202 to 302.
  EXPECT_EQ(fedCycles, 100 + 101);
  // The body grew during the run, and the radius has to follow it.
  EXPECT_FLOAT_EQ(plant.Radius, Robots::BodyToRadius(plant.Body));
}

TEST_F(SunTest, ThresholdsInTheirThreeModes) {
  struct Row {
    const char* what;
    std::int16_t mode;
    bool upOn, downOn;
    std::int32_t upAt, downAt, total;
    std::int16_t daytime;
    bool dayNight;
    std::int32_t counter;
    bool fed;
    std::int16_t daytimeAfter;
    std::int32_t counterAfter;
  };
  // Mode 0 only overrides the light: it feeds or starves without touching the day flag, and the
  // cycle stands. Mode 1 sets the day flag and lets the cycle run, unless both thresholds are on.
  // Mode 2 also restarts the counter, which the same call then takes to 1. In the row where rising
  // is tested first, 3000 is both below 5000 and above 1000. The last row has the total exactly at
  // the threshold, which is not a crossing.
  const Row rows[] = {
      {"mode 0 up: fed as by day, the cycle stands", 0, true, false, 1000, 5000, 500, 0, true, 5, true, 0, 5},
      {"mode 0 down: no light, the cycle stands", 0, false, true, 1000, 5000, 6000, -1, true, 5, false, -1, 5},
      {"mode 0 within the band: the cycle runs", 0, true, true, 1000, 5000, 3000, -1, true, 5, true, -1, 6},
      {"mode 1 up switches the sun on", 1, true, false, 1000, 5000, 500, 0, true, 5, true, -1, 6},
      {"mode 1 down switches it off", 1, false, true, 1000, 5000, 6000, -1, true, 5, false, 0, 6},
      {"mode 1 both: the thresholds alone", 1, true, true, 1000, 5000, 3000, 0, true, 5, false, 0, 5},
      {"mode 1 both: no flip at the end of a day", 1, true, true, 1000, 5000, 3000, -1, true, 100, true, -1, 100},
      {"mode 2 up restarts the cycle", 2, true, false, 1000, 5000, 500, 0, true, 50, true, -1, 1},
      {"mode 2 down restarts it dark", 2, false, true, 1000, 5000, 6000, -1, true, 50, false, 0, 1},
      {"rising is tested first", 1, true, true, 5000, 1000, 3000, 0, true, 5, true, -1, 5},
      {"mode 1 without the cycle", 1, false, true, 1000, 5000, 6000, -1, false, 5, false, 0, 5},
      {"mode 0 up without the cycle", 0, true, false, 1000, 5000, 500, 0, false, 5, true, 0, 5},
      {"no threshold crossed", 0, true, true, 1000, 5000, 1000, 0, false, 5, false, 0, 5},
  };
  for (const Row& row : rows) {
    SettingsRecord& s = LiveSettings;
    s.SunThresholdMode = row.mode;
    s.SunUpOn = Numbers::Flag(row.upOn);
    s.SunDownOn = Numbers::Flag(row.downOn);
    s.SunUpThreshold = row.upAt;
    s.SunDownThreshold = row.downAt;
    TotalEnergy = row.total;
    s.Daytime = row.daytime;
    s.DayNight = Numbers::Flag(row.dayNight);
    s.DayNightLength = 100;
    s.DayCycleCounter = row.counter;
    // A new plant for each row, so energy above 1000 always means that this call fed it.
    RobotRecord& plant = Plant(1);

    Vegs::SunFeedVegetables(40);
    EXPECT_EQ(plant.Nrg > 1000, row.fed) << row.what;
    // The host is told the light the plants really got, which in mode 0 can differ from the day
    // flag checked next.
    EXPECT_EQ(host.shown.back(), row.fed) << row.what;
    EXPECT_EQ(s.Daytime, row.daytimeAfter) << row.what;
    EXPECT_EQ(s.DayCycleCounter, row.counterAfter) << row.what;
  }
}

TEST_F(SunTest, ModeOneDownSwitchesTheSunOffAndTheCycleRunsOnFromThere) {
  LiveSettings.SunThresholdMode = 1;
  LiveSettings.SunDownOn = -1;
  LiveSettings.SunDownThreshold = 5000;
  LiveSettings.DayNight = -1;
  LiveSettings.DayNightLength = 10;
  LiveSettings.DayCycleCounter = 3;
  TotalEnergy = 6000;
  Vegs::SunFeedVegetables(40);
  EXPECT_EQ(LiveSettings.Daytime, 0);
  EXPECT_EQ(LiveSettings.DayCycleCounter, 4);
  TotalEnergy = 4000;  // back below: nothing switches it on again
  // Six cycles take the counter from 4 to 10, the full length, and it is still night. Only the
  // step past the length flips it.
  for (int cycle = 0; cycle < 6; ++cycle) Vegs::SunFeedVegetables(40);
  EXPECT_EQ(LiveSettings.Daytime, 0);
  EXPECT_EQ(LiveSettings.DayCycleCounter, 10);
  Vegs::SunFeedVegetables(40);  // the night ends as the counter says
  EXPECT_EQ(LiveSettings.Daytime, -1);
  EXPECT_EQ(LiveSettings.DayCycleCounter, 0);
}

// ---------------------------------------------------------------------------
// Light and feeding

TEST_F(SunTest, PondLightFallsWithDepth) {
  // The level is y / 2000 + 1, rounded with halves to even and at least 1, and the light is 100 /
  // level^gradient + 1. For y 5000 that is 3.5, taken to 4: 26 at gradient 1 and 7.25 at gradient
  // 2.
  LiveSettings.PondMode = -1;
  LiveSettings.LightIntensity = 100;
  LiveSettings.VegBodyShare = 0;  // all of it into energy
  struct Row {
    float y, gradient;
    double light;
  } rows[] = {
      {0, 1, 101},      // level 1
      {1000, 1, 51},    // level 1.5 taken to 2
      {3000, 1, 51},    // 2.5 taken to 2
      {5000, 1, 26},    // 3.5 taken to 4
      {9000, 1, 100.0 / 6 + 1},
      {-5000, 1, 101},  // above the surface: level at least 1
      {5000, 2, 100.0 / 16 + 1},
      {5000, 0, 101},
  };
  for (const Row& row : rows) {
    LiveSettings.Gradient = row.gradient;
    RobotRecord& plant = Plant(1, row.y);
    Vegs::SunFeedVegetables(40);  // the allotment does not count in pond mode
    EXPECT_NEAR(plant.Nrg - 1000, row.light, 1e-3) << "y " << row.y << " gradient " << row.gradient;
  }

  // The sun forced up in mode 0 while it is night: only the base light of 1.
  LiveSettings.Gradient = 1;
  LiveSettings.Daytime = 0;
  // The total of 0 lies below the rising threshold of 1000, so the plant is fed although the day
  // flag is off.
  LiveSettings.SunUpOn = -1;
  LiveSettings.SunUpThreshold = 1000;
  TotalEnergy = 0;
  RobotRecord& plant = Plant(1, 1000);
  Vegs::SunFeedVegetables(40);
  EXPECT_FLOAT_EQ(plant.Nrg, 1001);
}

TEST_F(SunTest, LightIsSharedBetweenEnergyAndBodyByTheEnergyMode) {
  // A quarter of the 40 goes to the body: 30 energy, and 10 / 10 = 1 body unit. The scale
  // multiplies both parts.
  LiveSettings.VegBodyShare = 0.25f;
  struct Row {
    std::int16_t mode;
    float body;
    // Mode 0 ignores the body and mode 1 scales by body / 1000. Mode 2 also gives 1 at a body of
    // 1000 but rises far more slowly, and mode 3 gives nothing.
    double scale;  // 0: not fed
  } rows[] = {
      {0, 1000, 1},
      {0, 3000, 1},
      {1, 2000, 2},
      {1, 500, 0.5},
      {2, 1000, 1},
      {2, 2000, 1.17578125},
      {3, 1000, 0},
  };
  for (const Row& row : rows) {
    LiveSettings.VegEnergyMode = row.mode;
    RobotRecord& plant = Plant(1, 3000, 1000, row.body);
    Vegs::SunFeedVegetables(40);
    EXPECT_NEAR(plant.Nrg - 1000, 30 * row.scale, 1e-3) << "mode " << row.mode << " body " << row.body;
    EXPECT_NEAR(plant.Body - row.body, 1 * row.scale, 1e-3) << "mode " << row.mode << " body " << row.body;
  }
}

TEST_F(SunTest, OnlyLiveVegetablesWithEnergyAreFedAndStoresStopAt32000) {
  // 20 energy and 2 body would go past 32000 in both stores, so each is cut there, and the radius
  // is taken from the cut body.
  RobotRecord& full = Plant(1, 3000, 31990, 31999.5f);
  // A plant without energy gets no body either, so light cannot bring it back.
  RobotRecord& empty = Plant(2, 3000, 0);
  RobotRecord& animal = PlaceRobot(3, 5000, 3000);
  RobotRecord& gone = Plant(4);
  // The slot still holds a vegetable with energy, so only the test for a live robot keeps it from
  // being fed.
  gone.Exist = 0;
  Vegs::SunFeedVegetables(40);
  EXPECT_EQ(full.Nrg, 32000);
  EXPECT_EQ(full.Body, 32000);
  EXPECT_FLOAT_EQ(full.Radius, Robots::BodyToRadius(32000));
  EXPECT_EQ(empty.Nrg, 0);
  EXPECT_EQ(empty.Body, 1000);
  EXPECT_EQ(animal.Nrg, 1000);
  EXPECT_EQ(gone.Nrg, 1000);
}

// The step is all or nothing. With 1000 energy and 40 waste, 20 move over; with 31990 the sum
// would be 32010, so neither value changes.
TEST_F(SunTest, AVegetableTurnsHalfItsWasteIntoEnergyUnlessThatReaches32000) {
  struct Row {
    float nrg, waste, nrgAfter, wasteAfter;
  } rows[] = {
      {1000, 40, 1020, 20},
      {31000, 1998, 31999, 999},
      {31990, 40, 31990, 40},
      {31000, 2000, 31000, 2000},  // exactly 32000 is not below it
  };
  for (const Row& row : rows) {
    RobotRecord& plant = Plant(1, 3000, row.nrg);
    plant.Waste = row.waste;
    Vegs::VegWasteToEnergy(1);
    EXPECT_EQ(plant.Nrg, row.nrgAfter) << row.nrg << " " << row.waste;
    EXPECT_EQ(plant.Waste, row.wasteAfter) << row.nrg << " " << row.waste;
  }
}

// ---------------------------------------------------------------------------
// Replanting and insertion: robots read from the shipped DNA files.

class PlantingTest : public programtest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    savedCounter_ = VegRepopCounter;
    savedVegs_ = VegsCount;
    VegRepopCounter = 0;
    VegsCount = 0;
    // Replanting puts robots in only while the program counts as running, so the flag is set for
    // all tests here.
    Form1::Active = true;
  }
  void TearDown() override {
    // The scripted source captures this fixture, so it has to be taken out before the fixture is
    // destroyed.
    Common::SetUniformSource({});
    VegRepopCounter = savedCounter_;
    VegsCount = savedVegs_;
    ProgramTest::TearDown();
  }

  // The draws replaced by `values`; beyond them every draw is 0.5 and counted.
  void ScriptDraws(std::deque<float> values) {
    // Starts a new script and resets the count of draws beyond it, so a test can check how many
    // draws one action took.
    draws_ = std::move(values);
    extraDraws_ = 0;
    Common::SetUniformSource([this] {
      if (draws_.empty()) {
        ++extraDraws_;
        return 0.5f;
      }
      const float u = draws_.front();
      draws_.pop_front();
      return u;
    });
  }

  // The shipped plant as the only species, native (its file was loaded).
  void UseClover(float left = 0, float top = 0, float right = 1, float bottom = 1) {
    SpeciesRecord clover = programtest::ShippedSpecies("Clover.txt", 0, true);
    clover.Native = -1;
    clover.PosLeft = left;
    clover.PosTop = top;
    clover.PosRight = right;
    clover.PosBottom = bottom;
    // The grazer sits at index 0 and the clover at 1, so the plant is reached as Specie[1] and a
    // search for a vegetable has to pass over an animal first.
    UseSpecies({programtest::ShippedSpecies("Grazer.txt", 0, false), clover});
  }

  int extraDraws_ = 0;

 private:
  std::deque<float> draws_;
  std::int32_t savedCounter_ = 0;
  std::int16_t savedVegs_ = 0;
};

TEST_F(PlantingTest, ReplantsTheAmountEveryCooldownOfCallsWhileRunning) {
  UseClover();
  LiveSettings.RepopCooldown = 10;
  LiveSettings.RepopAmount = 5;
  std::vector<int> plantedAt;
  for (int call = 1; call <= 30; ++call) {
    const int before = LiveRobots();
    Vegs::ReplantVegetables();
    const int planted = LiveRobots() - before;
    if (planted != 0) {
      EXPECT_EQ(planted, 5) << "call " << call;
      plantedAt.push_back(call);
    }
  }
  // Each call adds one to the counter. On the tenth the five plants go in and the cooldown of 10
  // is taken off, which leaves 0.
  EXPECT_EQ(plantedAt, (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(VegsCount, 15);
  EXPECT_EQ(VegRepopCounter, 0);
  for (int i = 1; i <= HighestRobotSlot; ++i) {
    EXPECT_EQ(RobotTable[i].FName, "Clover.txt");
    EXPECT_EQ(RobotTable[i].Veg, -1);
  }

  // Paused (a console step): the wait is used up, nothing is planted.
  Form1::Active = false;
  // One call short of the cooldown, so the next call is due to plant.
  VegRepopCounter = 9;
  Vegs::ReplantVegetables();
  EXPECT_EQ(LiveRobots(), 15);
  EXPECT_EQ(VegRepopCounter, 0);
}

TEST_F(PlantingTest, OnlyPlantsReallyInsertedAreCounted) {
  // Without a cooldown each call tries to plant, so one call is enough to see a failed insertion.
  LiveSettings.RepopCooldown = 0;
  LiveSettings.RepopAmount = 3;

  UseClover();
  LiveSettings.Specie[1].Native = 0;  // its file was never loaded
  Vegs::ReplantVegetables();
  EXPECT_EQ(LiveRobots(), 0);
  EXPECT_EQ(VegsCount, 0);

  // Builds the species list again, which undoes the change to the native flag, so the missing file
  // alone is at work here.
  UseClover();
  LiveSettings.Specie[1].Name = "Missing.txt";
  Vegs::ReplantVegetables();
  EXPECT_EQ(LiveRobots(), 0);
  EXPECT_EQ(VegsCount, 0);
}

TEST_F(PlantingTest, ANegativeCooldownCountsAsNone) {
  UseClover();
  LiveSettings.RepopCooldown = -5;
  LiveSettings.RepopAmount = 1;
  for (int call = 1; call <= 4; ++call) Vegs::ReplantVegetables();
  EXPECT_EQ(LiveRobots(), 4);
  // The cooldown is taken off the counter after planting. As 0 it leaves the one that each call
  // adds, so four calls give 4; taken as -5 it would add six a call.
  EXPECT_EQ(VegRepopCounter, 4) << "one a call, not six";
}

TEST_F(PlantingTest, AVegetableOfNoGivenSpeciesGoesToARandomPlaceOfItsRectangle) {
  struct Row {
    float u;
    float x, y;
  } rows[] = {
      {0.0f, 0, 0},
      // RandomRound can give its upper bound + 1: 0..15941 on a 16000 field.
      {0.99999994f, 15941, 11941},
  };
  // The draw 0.99999994 is the largest float below 1, so the two rows cover both ends of the
  // range. The upper end is 15940 + 1 across and 11940 + 1 down.
  for (const Row& row : rows) {
    UseClover();
    ScriptDraws({row.u, row.u});
    // -1 asks for a species to be chosen. The species and the position are passed by reference and
    // come back with what was picked.
    std::int16_t species = -1;
    float x = -1, y = -1;
    const std::int16_t slot = Shots_Module::AddRobotOfSpecies(species, x, y);
    ASSERT_GT(slot, 0);
    EXPECT_EQ(species, 1) << "the native vegetable species";
    EXPECT_EQ(x, row.x);
    EXPECT_EQ(y, row.y);
    EXPECT_EQ(RobotTable[slot].Pos.X, row.x);
    EXPECT_EQ(RobotTable[slot].Pos.Y, row.y);
  }

  // The bounds are rounded before the draw: 0.25 .. 0.5 of 15940 is 3985 .. 7970.
  UseClover(0.25f, 0, 0.5f, 1);
  ScriptDraws({0.0f, 0.0f});
  std::int16_t species = -1;
  float x = 0, y = 0;
  ASSERT_GT(Shots_Module::AddRobotOfSpecies(species, x, y), 0);
  // A draw of 0 gives the lower bound itself: 0.25 x 15940 = 3985.
  EXPECT_EQ(x, 3985);
}

TEST_F(PlantingTest, AnInsertedRobotIsSetUpFromItsSpecies) {
  SpeciesRecord grazer = programtest::ShippedSpecies("Grazer.txt", 0, false);
  grazer.Fixed = -1;
  grazer.StartEnergy = 1234;
  grazer.Color = 0x123456;
  grazer.DisableVision = -1;
  grazer.VirusImmune = -1;
  // Every entry gets its own value, so a copy that is shifted or stops short would show.
  for (int e = 0; e < SkinSize; ++e) grazer.Skin[e] = static_cast<std::int16_t>(100 + e);
  grazer.Mutables.Rate.fill(77);
  UseSpecies({grazer});
  // The file's robot: x, y, heading, blue, green, red; then the heading here and
  // the polygon sides.
  ScriptDraws({0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.25f, 0.0f});
  // A given species is used as it is, and the caller's position is kept instead of being drawn.
  std::int16_t species = 0;
  float x = 1234.5f, y = 2000;
  const std::int16_t slot = Shots_Module::AddRobotOfSpecies(species, x, y);
  ASSERT_GT(slot, 0);
  // Draws past the script are counted, so 0 here means that the insertion took no more than the
  // eight listed.
  EXPECT_EQ(extraDraws_, 0) << "eight draws";

  const RobotRecord& r = RobotTable[slot];
  EXPECT_EQ(r.FName, "Grazer.txt");
  EXPECT_EQ(r.Pos, Common::VecMake(1234.5, 2000));
  EXPECT_EQ(r.Nrg, 1234);
  EXPECT_EQ(r.Body, 1000);
  EXPECT_FLOAT_EQ(r.Radius, Robots::BodyToRadius(1000));
  EXPECT_EQ(r.Color, 0x123456);
  EXPECT_EQ(r.Fixed, -1);
  EXPECT_EQ(r.DisableVision, -1);
  EXPECT_EQ(r.VirusImmune, -1);
  EXPECT_EQ(r.Mutables, grazer.Mutables);
  EXPECT_EQ(r.Skin[0], 0) << "entry 0 keeps the value the new robot has";
  for (int e = 1; e < SkinSize; ++e) EXPECT_EQ(r.Skin[e], 100 + e);
  EXPECT_EQ(r.PolygonSides, 3);
  EXPECT_EQ(r.Generation, 0);
  EXPECT_EQ(r.ParentId, 0);

  // A heading anywhere on the circle, from the one draw.
  EXPECT_FLOAT_EQ(r.Aim, static_cast<float>(Pi / 2));
  EXPECT_NEAR(r.AimVector.X, 0, 1e-6);
  EXPECT_NEAR(r.AimVector.Y, 1, 1e-6);
  // The heading in DNA units of 1/200 radian: pi / 2 x 200 = 314.16, stored as 314.
  EXPECT_EQ(r.MemoryCells[19], 314);   // setaim
  EXPECT_EQ(r.MemoryCells[216], 1);    // fixpos
  EXPECT_EQ(r.MemoryCells[468], 32000);  // fixang
  for (int c = 480; c <= 483; ++c) EXPECT_EQ(r.MemoryCells[c], 32000) << "tieang cell " << c;
  // The usage counts are written after the memory was cleared: the grazer's DNA
  // stores into up three times (walking, closing in, fleeing).
  EXPECT_EQ(r.MemoryCells[SenseCell::myup], 3);

  // Its first turning step keeps the heading (to the 1/200 radian of the DNA).
  Robots::UpdateAim(slot);
  // 314 / 200 is 1.57, about 0.0008 short of pi / 2. The tolerance is half a unit of 1/200 radian,
  // the most that rounding can lose.
  EXPECT_NEAR(RobotTable[slot].Aim, Pi / 2, 0.0025);
}

TEST_F(PlantingTest, NothingIsInsertedWithoutAReadableFileOfAPlainName) {
  // Each row spoils one thing about an otherwise usable species. The name with a folder leads back
  // to a file that exists, so the name itself has to be refused and not a missing file. Species 3
  // is past the end of a list with one entry.
  struct Row {
    const char* what;
    std::string path, name;
    std::int16_t species;
  } rows[] = {
      {"no native vegetable", "&#\\robots", "Clover.txt", -1},
      {"path marked invalid", "Invalid Path", "Grazer.txt", 0},
      {"no name", "&#\\robots", "", 0},
      {"a name that climbs out", "&#\\robots", "..\\..\\x.txt", 0},
      {"a name with a folder", "&#\\robots", "../robots/Grazer.txt", 0},
      {"a file that is not there", "&#\\robots", "Missing.txt", 0},
      {"no such species", "&#\\robots", "Grazer.txt", 3},
  };
  for (const Row& row : rows) {
    SpeciesRecord sp = programtest::ShippedSpecies(row.name, 0, false);
    sp.Path = row.path;
    UseSpecies({sp});
    std::int16_t species = row.species;
    float x = 100, y = 100;
    // Slot 0 is the answer for a failed insertion. Robots start at slot 1, so callers can test for
    // a value above 0.
    EXPECT_EQ(Shots_Module::AddRobotOfSpecies(species, x, y), 0) << row.what;
    EXPECT_EQ(LiveRobots(), 0) << row.what;
  }
}

}  // namespace
