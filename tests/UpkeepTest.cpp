// Upkeep, paralysis and poisoning, the substances, waste, body, the energy drop,
// buoyancy and ageing of one robot.

#include "world/Robots.h"

#include "PhysicsTestSupport.h"
#include "settings/SettingsRecord.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using physicstest::PlaceRobot;

// Memory cells.
constexpr int robage = 9, timer = 12, fixpos = 216, body = 311, fdbody = 312, strbody = 313, setboy = 314,
              buoyancy = 315, mkslime = 820, slime = 821, mkshell = 822, shell = 823, strvenom = 824, venom = 825,
              mkpoison = 826, poison = 827, waste = 828, pwaste = 829, paralyzed = 837, poisoned = 838;

class UpkeepTest : public physicstest::WorldTest {
 protected:
  // Writes into the live settings, so a cost set for one table row still holds for the next unless
  // that row sets it again.
  void SetCost(int index, float value) { LiveSettings.Costs[index] = value; }
};

TEST_F(UpkeepTest, AgeCostAroundItsStart) {
  SetCost(CostIndex::AgeCost, 2);
  SetCost(CostIndex::AgeCostSlope, 0.5f);
  SetCost(CostIndex::AgeCostStart, 1000.4f);  // taken to 1000
  enum Rule { Flat, Log, Linear, Both };
  struct Row { Rule rule; int age; float multiplier; double cost; };
  // Nothing is charged up to the start age. Past it, with d = age - 1000, the flat rule takes 2,
  // the logarithmic 2 x ln(d) and the linear 2 + 0.5 x d. At 1001 the logarithm is 0, so that rule
  // is still free. With both switches on the logarithm wins.
  const Row rows[] = {
      {Log, 1000, 1, 0},       {Log, 1001, 1, 0},        {Log, 1003, 1, 2 * std::log(3.0)},
      {Linear, 1000, 1, 0},    {Linear, 1001, 1, 2.5},   {Linear, 1010, 1, 2 + 0.5 * 10},
      {Flat, 1000, 1, 0},      {Flat, 1001, 1, 2},       {Both, 1003, 1, 2 * std::log(3.0)},
      {Flat, 1001, 0.5f, 2},   {Linear, 1001, 0, 0},
  };
  for (const Row& row : rows) {
    SetCost(CostIndex::AgeCostLog, row.rule == Log || row.rule == Both ? 1.0f : 0.0f);
    SetCost(CostIndex::AgeCostLinear, row.rule == Linear || row.rule == Both ? 1.0f : 0.0f);
    SetCost(CostIndex::CostMultiplier, row.multiplier);
    RobotRecord& r = PlaceRobot(1, 0, 0);
    // No body and a DNA length of 1 keep body and DNA charges out of the result, since the DNA is
    // charged for its length less one.
    r.Body = 0;
    r.DnaLength = 1;
    r.Age = row.age;
    Robots::ChargeUpkeep(1);
    EXPECT_NEAR(r.Nrg, 1000 - row.cost * row.multiplier, 1e-4) << "rule " << row.rule << " age " << row.age;
  }
}

TEST_F(UpkeepTest, BodyAndDnaCostsAndEvaporatingSlime) {
  SetCost(CostIndex::BodyCost, 0.01f);
  SetCost(CostIndex::DnaCost, 0.1f);
  SetCost(CostIndex::CostMultiplier, 2);
  RobotRecord& r = PlaceRobot(1, 0, 0, 500);
  r.DnaLength = 11;
  r.Slime = 100;
  Robots::ChargeUpkeep(1);
  // (500 x 0.01 + 10 x 0.1) x 2.
  EXPECT_NEAR(r.Nrg, 1000 - 12, 1e-4);
  // Slime loses 2 % in the upkeep step, and the memory cell shows the amount after the loss.
  EXPECT_FLOAT_EQ(r.Slime, 98);
  EXPECT_EQ(r.MemoryCells[slime], 98);
}

TEST_F(UpkeepTest, ParalysisForcesItsCellUntilItRunsOut) {
  RobotRecord& r = PlaceRobot(1, 0, 0);
  r.Paralyzed = -1;
  r.ParalysisCycles = 3.5f;
  r.VLoc = 50;
  r.VenVal = 77;
  // The cycles go from 3.5 to 2.5, 1.5 and 0.5, and the cell gets the rounded value. Both 2.5 and
  // 1.5 give 2, so the cell does not change between the first two ticks.
  const int written[] = {2, 2, 0};  // 2.5, 1.5, 0.5 halves to even
  for (int tick = 0; tick < 3; ++tick) {
    // Cleared before each tick so that finding 77 proves a fresh write. The last tick still forces
    // the cell and only then ends the paralysis.
    r.MemoryCells[50] = 0;
    Robots::ParalysisPoisonTick(1);
    EXPECT_EQ(r.MemoryCells[50], 77) << tick;
    EXPECT_EQ(r.MemoryCells[paralyzed], written[tick]) << tick;
    EXPECT_EQ(r.Paralyzed != 0, tick < 2) << tick;
  }
  EXPECT_EQ(r.VLoc, 0);
  EXPECT_EQ(r.VenVal, 0);
  EXPECT_FLOAT_EQ(r.ParalysisCycles, 0.5f) << "paralysis keeps what is left";
  // Once the flag is down a further tick must leave the cell to the robot.
  r.MemoryCells[50] = 5;
  Robots::ParalysisPoisonTick(1);
  EXPECT_EQ(r.MemoryCells[50], 5);
}

TEST_F(UpkeepTest, PoisonZeroesItsCellAndEndsAtZero) {
  RobotRecord& r = PlaceRobot(1, 0, 0);
  r.Poisoned = -1;
  r.PoisonCycles = 2.5f;
  r.PLoc = 300;
  r.MemoryCells[300] = 9;
  Robots::ParalysisPoisonTick(1);
  EXPECT_EQ(r.MemoryCells[300], 0);
  EXPECT_EQ(r.MemoryCells[poisoned], 2);
  EXPECT_TRUE(r.Poisoned);
  // The second tick takes the cycles from 1.5 to 0.5, which is below one. The cell is still zeroed
  // in that tick, before the poisoning ends and its location is cleared.
  r.MemoryCells[300] = 9;
  Robots::ParalysisPoisonTick(1);
  EXPECT_EQ(r.MemoryCells[300], 0);
  EXPECT_EQ(r.MemoryCells[poisoned], 0);
  EXPECT_FALSE(r.Poisoned);
  EXPECT_EQ(r.PLoc, 0);
  EXPECT_EQ(r.PoisonCycles, 0) << "unlike paralysis, poisoning ends at 0";
}

TEST_F(UpkeepTest, FixedFollowsFixpos) {
  RobotRecord& r = PlaceRobot(1, 0, 0);
  // Any positive value fixes the robot; 0 and negative values free it again. The 0 after the 1
  // shows that the flag is also taken back.
  for (int v : {1, 0, -5, 32000}) {
    r.MemoryCells[fixpos] = static_cast<std::int16_t>(v);
    Robots::UpdateFixed(1);
    EXPECT_EQ(r.Fixed, v > 0 ? -1 : 0) << v;
  }
}

TEST_F(UpkeepTest, BrewingVenomAndPoison) {
  struct Row {
    const char* what;
    bool poison;
    float nrg;
    int order;
    float store;
    float unit;
    float multiplier;
    float toStore, toNrg, toWaste;
    int storeCell, orderCell;
  };
  // The amount made is limited by the energy, the unit cost and the room up to 32000, and the
  // waste is a hundredth of it. With energy 333 at cost 2 that is 166.5 made and 1.665 waste. A
  // negative order also costs energy and makes waste: taking out 100 leaves 900 and adds 1.
  const Row rows[] = {
      {"order cut to the energy", false, 400, 1000, 0, 1, 1, 400, 0, 4, 400, 0},
      {"cut to a fraction", false, 333, 1000, 0, 2, 1, 166.5f, 0, 1.665f, 166, 0},
      {"only up to 32000", false, 10000, 500, 31800, 1, 1, 32000, 9800, 2, 32000, 0},
      {"emptied by a larger negative order", false, 1000, -300, 100, 1, 1, 0, 900, 1, 0, 0},
      {"no energy: the order waits", false, 0, 50, 10, 1, 1, 10, 0, 0, 0, 50},
      {"poison at cost 2", true, 1000, 100, 0, 2, 1, 100, 800, 1, 100, 0},
      {"free while costs are suspended", true, 400, 1000, 0, 1, 0, 1000, 400, 10, 1000, 0},
  };
  for (const Row& row : rows) {
    SetCost(row.poison ? CostIndex::PoisonCost : CostIndex::VenomCost, row.unit);
    SetCost(CostIndex::CostMultiplier, row.multiplier);
    RobotRecord& r = PlaceRobot(1, 0, 0);
    r.Nrg = row.nrg;
    (row.poison ? r.Poison : r.Venom) = row.store;
    const int orderCell = row.poison ? mkpoison : strvenom;
    r.MemoryCells[orderCell] = static_cast<std::int16_t>(row.order);
    Robots::ProduceSubstances(1);
    EXPECT_FLOAT_EQ(row.poison ? r.Poison : r.Venom, row.toStore) << row.what;
    EXPECT_NEAR(r.Nrg, row.toNrg, 1e-3) << row.what;
    EXPECT_NEAR(r.Waste, row.toWaste, 1e-5) << row.what;
    EXPECT_EQ(r.MemoryCells[row.poison ? poison : venom], row.storeCell) << row.what;
    // A handled order is cleared. Without energy the whole step is skipped, so the order of 50
    // stays and the store cell does not show the 10 in store.
    EXPECT_EQ(r.MemoryCells[orderCell], row.orderCell) << row.what;
  }
}

TEST_F(UpkeepTest, GrowingShellAndSlime) {
  SetCost(CostIndex::ShellCost, 1);
  SetCost(CostIndex::SlimeCost, 0.5f);
  RobotRecord& r = PlaceRobot(1, 0, 0);
  // One tie divides the energy by two: 100 shell at 1 costs 50, and 40 slime at 0.5 costs 10.
  r.NumTies = 1;  // the cost is shared by two
  r.MemoryCells[mkshell] = 100;
  r.MemoryCells[mkslime] = 40;
  Robots::ProduceSubstances(1);
  EXPECT_FLOAT_EQ(r.Shell, 100);
  EXPECT_FLOAT_EQ(r.Slime, 40);
  EXPECT_FLOAT_EQ(r.Nrg, 1000 - 100 / 2.0f - 20 / 2.0f);
  // Here the waste is a tenth of the full cost before sharing, 100 and 20, and not a hundredth of
  // the amount as for venom and poison.
  EXPECT_FLOAT_EQ(r.Waste, 10 + 2);
  EXPECT_EQ(r.MemoryCells[shell], 100);
  EXPECT_EQ(r.MemoryCells[slime], 40);
  EXPECT_EQ(r.MemoryCells[mkshell], 0);
  EXPECT_EQ(r.MemoryCells[mkslime], 0);

  // Shrinking is free; growing stops at 32000 and charges only what was added.
  r.MemoryCells[mkshell] = -50;
  r.NumTies = 0;
  Robots::ProduceSubstances(1);
  EXPECT_FLOAT_EQ(r.Shell, 50);
  EXPECT_FLOAT_EQ(r.Nrg, 940);
  r.Shell = 31990;
  r.MemoryCells[mkshell] = 100;
  Robots::ProduceSubstances(1);
  EXPECT_FLOAT_EQ(r.Shell, 32000);
  // Only 10 of the 100 ordered fit below 32000, so 10 is paid and 940 falls to 930.
  EXPECT_FLOAT_EQ(r.Nrg, 930);
}

TEST_F(UpkeepTest, WasteThresholdDefaultsTo400AndClampsWriteBack) {
  RobotRecord& r = PlaceRobot(1, 0, 0);
  r.Waste = -5;
  r.PWaste = 40000;
  LiveSettings.WasteThreshold = -1;  // damage off for the clamps
  Robots::HandleWaste(1);
  EXPECT_EQ(r.Waste, 0);
  EXPECT_EQ(r.PWaste, 32000);
  EXPECT_EQ(r.MemoryCells[waste], 0);
  EXPECT_EQ(r.MemoryCells[pwaste], 32000);

  // The waste of 100 lies below 400, so the threshold can be filled in without any damage being
  // drawn.
  LiveSettings.WasteThreshold = 0;
  r.Waste = 100;
  r.PWaste = 0;
  Robots::HandleWaste(1);
  EXPECT_EQ(LiveSettings.WasteThreshold, 400) << "0 stands for 400 and is written into the live settings";
  EXPECT_EQ(r.MemoryCells[waste], 100);
}

TEST_F(UpkeepTest, WasteDamageDrawsLocationThenValue) {
  LiveSettings.WasteThreshold = 400;
  RobotRecord& r = PlaceRobot(1, 0, 0);
  // 2.5 rounds to the even 2. Each write takes two draws, the location and then the value, so four
  // of the five scripted draws are used and one is left.
  r.Waste = 410;  // (410 - 400) / 4 = 2.5: two writes
  auto& left = ScriptDraws({0.1f, 0.25f, 0.5f, 0.75f, 0.9f});
  Robots::HandleWaste(1);
  EXPECT_EQ(r.MemoryCells[101], -16000);  // floor(0.1 x 1000 + 1), floor(0.25 x 64001 - 32000)
  EXPECT_EQ(r.MemoryCells[501], 16000);
  EXPECT_EQ(left.size(), 1u);

  r.MemoryCells[101] = r.MemoryCells[501] = 0;
  // 14 / 4 = 3.5 rounds up to the even 4, so eight draws are taken. The first three pairs hit cell
  // 101 and the last one cell 501, which proves that the fourth write happened.
  r.Waste = 414;  // 3.5: four writes
  ScriptDraws({0.1f, 0.25f, 0.1f, 0.25f, 0.1f, 0.25f, 0.5f, 0.75f});
  Robots::WasteDamage(1);
  EXPECT_EQ(r.MemoryCells[501], 16000);
  EXPECT_TRUE(left.empty());

  r.Waste = 399;
  ScriptDraws({});
  Robots::HandleWaste(1);  // below the threshold: no draw
}

TEST_F(UpkeepTest, BodyCommands) {
  RobotRecord& r = PlaceRobot(1, 0, 0, 1000);
  // An order is cut to 100 a step and ten energy make one body unit: of 150 ordered, 100 energy go
  // and the body gains 10. The other direction uses the same rate.
  r.MemoryCells[strbody] = 150;
  Robots::HandleBody(1);
  EXPECT_FLOAT_EQ(r.Nrg, 900);
  EXPECT_FLOAT_EQ(r.Body, 1010);
  EXPECT_FLOAT_EQ(r.PrevBody, 1000);
  EXPECT_EQ(r.MemoryCells[strbody], 0);
  EXPECT_EQ(r.MemoryCells[body], 1010);
  EXPECT_FLOAT_EQ(r.Radius, Robots::BodyToRadius(1010));

  r.MemoryCells[fdbody] = 50;
  Robots::HandleBody(1);
  EXPECT_FLOAT_EQ(r.Nrg, 950);
  EXPECT_FLOAT_EQ(r.Body, 1005);
  EXPECT_EQ(r.MemoryCells[fdbody], 0);

  // Energy is capped at 32000 and the body at 0..32000; energy may go negative.
  r.Nrg = 31990;
  r.Body = 3;
  // 100 energy would take 10 body from the 3 there are. The body stops at 0, while the energy gain
  // is held at 32000.
  r.MemoryCells[fdbody] = 100;
  Robots::HandleBody(1);
  EXPECT_FLOAT_EQ(r.Nrg, 32000);
  EXPECT_EQ(r.Body, 0);
  EXPECT_EQ(r.MemoryCells[body], 0);
  r.Nrg = 20;
  r.Body = 31999;
  r.MemoryCells[strbody] = 100;
  Robots::HandleBody(1);
  EXPECT_FLOAT_EQ(r.Nrg, -80);
  EXPECT_FLOAT_EQ(r.Body, 32000);
}

// The body step leaves a radius that fits the body and mends one that does not:
// one a float off either way, none, or one taken with fixed radii.
TEST_F(UpkeepTest, TheBodyStepLeavesTheRadiusOfTheBody) {
  const float right = Robots::BodyToRadius(1000);
  // Body 1000 gives a radius of about 60.005, so the fixed 60 is a mismatch as well. The results
  // are compared exactly, because a radius one float off must be replaced too.
  for (const float before : {right, std::nextafter(right, 0.0f), std::nextafter(right, 100.0f), 0.0f, 60.0f}) {
    RobotRecord& r = PlaceRobot(1, 0, 0, 1000);
    r.Radius = before;
    Robots::HandleBody(1);
    EXPECT_EQ(r.Radius, right) << before;
  }
  LiveSettings.FixBotRadii = -1;
  RobotRecord& r = PlaceRobot(1, 0, 0, 1000);
  r.Radius = right;
  Robots::HandleBody(1);
  EXPECT_EQ(r.Radius, 60.0f);
}

// The radius of a sphere of volume body x 905, whatever bodies came before it: the
// same body twice, another and back, fixed radii in between, bodies below 1.
TEST_F(UpkeepTest, TheRadiusOfABodyInAnyOrder) {
  struct Row { float body; bool fixed; double radius; };
  // Solves volume = 4/3 x pi x r cubed for r, with volume body x 905.
  const auto sphere = [](double body) { return std::cbrt(body * 905 * 3 / 4 / 3.1415927); };
  // The row order matters: a repeated body and a return from fixed radii would show a remembered
  // result that no longer fits. Bodies below 1 count as 1, and so does a NaN, which no ordinary
  // comparison with 1 would catch.
  const Row rows[] = {
      {1000, false, sphere(1000)}, {1000, false, sphere(1000)}, {2000, false, sphere(2000)},
      {1000, false, sphere(1000)}, {1000, true, 60},             {1000, false, sphere(1000)},
      {0.5f, false, sphere(1)},    {-3, false, sphere(1)},       {std::nanf(""), false, sphere(1)},
      {32000, false, sphere(32000)},
  };
  for (const Row& row : rows) {
    LiveSettings.FixBotRadii = row.fixed ? -1 : 0;
    EXPECT_NEAR(Robots::BodyToRadius(row.body), row.radius, 1e-4 * row.radius) << row.body << " " << row.fixed;
  }
}

TEST_F(UpkeepTest, ASuddenEnergyDropTurnsIntoBody) {
  struct Row { const char* what; bool veg; float prev, nrg; float toNrg, toBody; };
  // Falling below half turns all remaining energy into body at ten a unit: 4000 gives 400 more
  // body and leaves 0. With 3000 left nothing happens, although the loss is larger.
  const Row rows[] = {
      {"lost more than half", false, 10000, 4000, 0, 1400},
      {"lost less than half", false, 10000, 6000, 6000, 1000},
      {"too little left to matter", false, 10000, 3000, 3000, 1000},
      {"vegetables are spared", true, 10000, 4000, 4000, 1000},
  };
  for (const Row& row : rows) {
    RobotRecord& r = PlaceRobot(1, 0, 0, 1000);
    r.Veg = row.veg ? -1 : 0;
    r.PrevNrg = row.prev;
    r.Nrg = row.nrg;
    Robots::EnergyDropCheck(1);
    EXPECT_FLOAT_EQ(r.Nrg, row.toNrg) << row.what;
    EXPECT_FLOAT_EQ(r.Body, row.toBody) << row.what;
    EXPECT_FLOAT_EQ(r.Radius, Robots::BodyToRadius(row.toBody)) << row.what;
  }
}

TEST_F(UpkeepTest, BuoyancyCommand) {
  RobotRecord& r = PlaceRobot(1, 0, 0);
  // The order is cut to 2000 and written back even while buoyancy is switched off in the settings;
  // the level and its cell then stay 0.
  r.MemoryCells[setboy] = 2500;
  Robots::SetBuoyancy(1);
  EXPECT_EQ(r.MemoryCells[setboy], 2000);
  EXPECT_EQ(r.BuoyancyLevel, 0);
  EXPECT_EQ(r.MemoryCells[buoyancy], 0);
  LiveSettings.Buoyancy = -1;
  r.MemoryCells[setboy] = -2500;
  Robots::SetBuoyancy(1);
  EXPECT_EQ(r.MemoryCells[setboy], -2000);
  // The level is the order divided by 1000, so -2000 gives -2, while the buoyancy cell shows the
  // order's own scale.
  EXPECT_FLOAT_EQ(r.BuoyancyLevel, -2);
  EXPECT_EQ(r.MemoryCells[buoyancy], -2000);
}

TEST_F(UpkeepTest, AgeingAndTheTimer) {
  RobotRecord& r = PlaceRobot(1, 0, 0);
  r.Age = 41;
  r.MemoryCells[timer] = 31999;
  Robots::AgeRobot(1);
  EXPECT_EQ(r.Age, 42);
  EXPECT_EQ(r.MemoryCells[robage], 42);
  EXPECT_EQ(r.MemoryCells[timer], 32000);
  Robots::AgeRobot(1);
  // The timer runs from -32000 to 32000 and starts over at the bottom, so it stays within a 16-bit
  // cell.
  EXPECT_EQ(r.MemoryCells[timer], -32000);
  r.Age = 40000;
  Robots::AgeRobot(1);
  // The age itself goes on to 40001, which a 16-bit cell cannot hold, so the cell stops at 32000.
  EXPECT_EQ(r.MemoryCells[robage], 32000);
}

}  // namespace
