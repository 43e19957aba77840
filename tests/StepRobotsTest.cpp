// The robot update of one cycle: which robots run which steps, the order of the
// passes, the census, the queues, births before deaths, the event pump, the energy
// total and the restart request.

#include "net/F1Mode.h"
#include "settings/SettingsRecord.h"
#include "app/Host.h"
#include "world/Master.h"
#include "world/Robots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using Step = std::pair<std::string, int>;
std::vector<Step> steps;  // what the update ran, in order; ("Pump", 0) for a pump

void Observe(const char* step, int slot) { steps.emplace_back(step, slot); }

struct PumpHost : Host::Services {
  int pumps = 0;
  std::function<void(int)> onPump;  // told the number of the pump
  void PumpEvents() override {
    ++pumps;
    steps.emplace_back("Pump", 0);
    if (onPump) onPump(pumps);
  }
};

class StepRobotsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedSettings = LiveSettings;
    ResetWorld();
    Host::Install(&host);
  }
  void TearDown() override {
    Robots::StepObserver = nullptr;
    Host::Install(nullptr);
    std::fill(RobotTable.begin(), RobotTable.end(), RobotRecord{});
    HighestRobotSlot = 0;
    LiveSettings = savedSettings;
  }

  static void ResetWorld() {
    LiveSettings = SettingsRecord{};
    std::fill(RobotTable.begin(), RobotTable.end(), RobotRecord{});
    HighestRobotSlot = 0;
    FocusedRobot = 0;
    PopulationCount = NotVegsCount = VegsCount = 0;
    TotalObjects = TotalBots = TotalVegs = 0;
    EnergyHistory = {};
    EnergyHistoryIndex = 0;
    F1Mode::F1ContestOn = 0;
    F1Mode::ContestTimer = 0;
    F1Mode::ContestNumber = 0;
    F1Mode::MaxRounds = 5;
    F1Mode::ContestInterval = 10;
    F1Mode::ContestDecided = 0;
    F1Mode::RestartSimOption = 0;
    F1Mode::RestartRequest = 0;
    F1Mode::RestartCount = 0;
    F1Mode::LeagueOn = 0;
    steps.clear();
    Robots::StepObserver = &Observe;
  }

  // An ordinary robot of species file `fname` in the next free slot, well fed and
  // grown up.
  static std::int16_t Add(const std::string& fname = "Bot.txt") {
    const std::int16_t slot = Robots::FirstFreeRobotSlot();
    RobotRecord& r = RobotTable[slot];
    r.FName = fname;
    r.Nrg = 1000;
    r.Body = 1000;
    r.Age = 20;
    r.Exist = -1;
    return slot;
  }
  static std::int16_t AddCorpse(float body) {
    const std::int16_t slot = Add("Corpse");
    RobotTable[slot].Corpse = -1;
    RobotTable[slot].Body = body;
    return slot;
  }

  static int Count(const std::string& step, int slot) {
    return static_cast<int>(std::count(steps.begin(), steps.end(), Step{step, slot}));
  }
  static std::vector<std::string> StepsOf(int slot) {
    std::vector<std::string> out;
    for (const Step& s : steps)
      if (s.second == slot) out.push_back(s.first);
    return out;
  }
  static std::ptrdiff_t FirstIndex(const Step& s) {
    return std::find(steps.begin(), steps.end(), s) - steps.begin();
  }

  PumpHost host;
  SettingsRecord savedSettings;
};

TEST_F(StepRobotsTest, WhichRobotsRunWhichSteps) {
  const std::int16_t normal = Add();
  const std::int16_t noDna = Add();
  RobotTable[noDna].DisableDNA = -1;
  const std::int16_t corpse = AddCorpse(100);
  const std::int16_t fixed = Add();
  RobotTable[fixed].Fixed = -1;
  RobotTable[fixed].MemoryCells[216] = 1;  // fixpos keeps it fixed
  const std::int16_t veg = Add("Alga.txt");
  RobotTable[veg].Veg = -1;
  LiveSettings.FluidDensity = 1;

  Robots::StepRobots();

  struct Row {
    const char* step;
    std::array<int, 5> runs;  // normal, DNA disabled, corpse, fixed, vegetable
  };
  const Row table[] = {
      {"ClearHitSenses", {1, 0, 1, 1, 1}},      {"CheckTeleporters", {0, 0, 0, 0, 0}},
      {"ComputeAddedMass", {1, 1, 1, 1, 1}},    {"ChargeUpkeep", {1, 1, 0, 1, 1}},
      {"ParalysisPoisonTick", {1, 0, 0, 1, 1}}, {"UpdateFixed", {1, 1, 1, 1, 1}},
      {"ComputeMass", {1, 1, 1, 1, 1}},         {"PushRobotOutOfObstacles", {0, 0, 0, 0, 0}},
      {"EdgeCollision", {1, 1, 1, 1, 1}},       {"TieSprings", {1, 1, 1, 1, 1}},
      {"HoldTieAngles", {1, 0, 0, 1, 1}},       {"GatherForces", {1, 1, 1, 0, 1}},
      {"RobotCollisions", {1, 1, 1, 1, 1}},     {"ApplyStaticFriction", {1, 1, 1, 1, 1}},
      {"TieMemoryWrite", {1, 0, 0, 1, 1}},      {"ReadTiePartner", {1, 0, 0, 1, 1}},
      {"CensusRobot", {1, 1, 1, 1, 1}},         {"DecayCorpse", {0, 0, 1, 0, 0}},
      {"TieCommands", {1, 1, 1, 1, 1}},         {"InheritMemory", {0, 0, 0, 0, 0}},
      {"UpdateAim", {1, 0, 0, 1, 1}},           {"TickVirus", {1, 0, 0, 1, 1}},
      {"IntegrateMotion", {1, 1, 1, 1, 1}},     {"ApplyMutations", {1, 0, 0, 1, 1}},
      {"ProduceSubstances", {1, 0, 0, 1, 1}},   {"HandleWaste", {1, 0, 0, 1, 1}},
      {"ShootIfCommanded", {1, 0, 0, 1, 1}},    {"HandleBody", {1, 0, 0, 1, 1}},
      {"EnergyDropCheck", {1, 0, 0, 1, 1}},     {"SetBuoyancy", {1, 0, 0, 1, 1}},
      {"QueueReproduction", {1, 0, 0, 1, 1}},   {"FillSenseMemory", {1, 0, 0, 1, 1}},
      {"TieToSeenRobot", {1, 0, 0, 1, 1}},      {"AgeRobot", {1, 1, 0, 1, 1}},
      {"TestForDeath", {1, 1, 0, 1, 1}},        {"MakeOffspring", {0, 0, 0, 0, 0}},
      {"RemoveRobot", {0, 0, 0, 0, 0}},
  };
  const std::int16_t slots[5] = {normal, noDna, corpse, fixed, veg};
  const char* kinds[5] = {"normal", "DNA disabled", "corpse", "fixed", "vegetable"};
  for (const Row& row : table)
    for (int k = 0; k < 5; ++k)
      EXPECT_EQ(Count(row.step, slots[k]), row.runs[k]) << row.step << " for the " << kinds[k] << " robot";

  // Every live robot, corpses included, went into the energy total.
  double total = 0;
  for (std::int16_t slot : slots) total += RobotTable[slot].Nrg + 10.0 * RobotTable[slot].Body;
  EXPECT_EQ(EnergyHistory[0], static_cast<std::int32_t>(total));
}

TEST_F(StepRobotsTest, StepsRunInTheOrderOfThePasses) {
  const std::int16_t a = Add();
  const std::int16_t b = Add();
  Robots::StepRobots();
  const std::vector<std::string> want = {
      "ClearHitSenses",
      "ChargeUpkeep", "ParalysisPoisonTick", "UpdateFixed", "ComputeMass", "EdgeCollision",
      "TieSprings", "HoldTieAngles", "GatherForces", "RobotCollisions", "ApplyStaticFriction",
      "TieMemoryWrite", "ReadTiePartner", "CensusRobot",
      "TieCommands", "UpdateAim", "TickVirus", "IntegrateMotion",
      "ApplyMutations", "ProduceSubstances", "HandleWaste", "ShootIfCommanded", "HandleBody",
      "EnergyDropCheck", "SetBuoyancy", "QueueReproduction", "FillSenseMemory", "TieToSeenRobot",
      "AgeRobot", "TestForDeath"};
  EXPECT_EQ(StepsOf(a), want);
  EXPECT_EQ(StepsOf(b), want);
  // Each pass is done for every robot before the next begins: all forces are
  // gathered before anything moves.
  EXPECT_LT(FirstIndex({"ClearHitSenses", b}), FirstIndex({"ChargeUpkeep", a}));
  EXPECT_LT(FirstIndex({"CensusRobot", b}), FirstIndex({"TieCommands", a}));
  EXPECT_LT(FirstIndex({"IntegrateMotion", b}), FirstIndex({"ApplyMutations", a}));
}

TEST_F(StepRobotsTest, MemoryIsInheritedOnlyBelowAgeFifteen) {
  const std::int16_t young = Add();
  RobotTable[young].Age = 14;
  const std::int16_t youngCorpse = AddCorpse(100);
  RobotTable[youngCorpse].Age = 3;
  const std::int16_t grown = Add();
  RobotTable[grown].Age = 15;
  Robots::StepRobots();
  EXPECT_EQ(Count("InheritMemory", young), 1);
  EXPECT_EQ(Count("InheritMemory", youngCorpse), 1);
  EXPECT_EQ(Count("InheritMemory", grown), 0);
}

TEST_F(StepRobotsTest, EveryStepReadsTheRobotAgainAndEveryPassItsBoundOnce) {
  for (int i = 0; i < 300; ++i) Add();
  std::int16_t late = 0;
  // The first pump comes in pass B, before robot 250: a command run there adds a
  // robot, removes robot 260 and turns robot 270 into a corpse.
  host.onPump = [&](int pump) {
    if (pump != 1) return;
    late = Add();
    std::int16_t gone = 260;
    Robots::RemoveRobot(gone);
    RobotTable[270].Corpse = -1;
    RobotTable[270].FName = "Corpse";
  };
  Robots::StepRobots();

  ASSERT_EQ(late, 301);
  EXPECT_EQ(Count("ChargeUpkeep", 249), 1);
  EXPECT_EQ(StepsOf(260), std::vector<std::string>{"ClearHitSenses"});
  EXPECT_EQ(Count("ChargeUpkeep", 270), 0);
  EXPECT_EQ(Count("GatherForces", 270), 1);
  EXPECT_EQ(Count("DecayCorpse", 270), 1);
  EXPECT_EQ(Count("AgeRobot", 270), 0);
  EXPECT_EQ(Count("TieCommands", 270), 1);
  // Pass B had read its bound before the new robot came; passes C and D take it.
  EXPECT_EQ(Count("ChargeUpkeep", late), 0);
  EXPECT_EQ(Count("CensusRobot", late), 0);
  EXPECT_EQ(Count("TieCommands", late), 1);
  EXPECT_EQ(Count("AgeRobot", late), 1);
  EXPECT_EQ(PopulationCount, 299);
  EXPECT_EQ(NotVegsCount, 298);
}

TEST_F(StepRobotsTest, PumpBeforeEvery250thSlotAndAfterPassesBCD) {
  for (int i = 0; i < 1000; ++i) Add();
  // The pump is tied to slot numbers, live or not.
  for (std::int16_t slot = 2; slot < 1000; ++slot) {
    std::int16_t s = slot;
    Robots::RemoveRobot(s);
  }
  ASSERT_EQ(HighestRobotSlot, 1000);
  steps.clear();
  Robots::StepRobots();
  EXPECT_EQ(host.pumps, 15);

  // In pass B the pumps come right before the robots 250, 500, 750 and 1000 would
  // run, and once after the pass.
  std::vector<std::ptrdiff_t> pumps;
  for (std::size_t i = 0; i < steps.size(); ++i)
    if (steps[i].first == "Pump") pumps.push_back(static_cast<std::ptrdiff_t>(i));
  ASSERT_EQ(pumps.size(), 15u);
  EXPECT_EQ(steps[static_cast<std::size_t>(pumps[3] + 1)], Step("ChargeUpkeep", 1000));
  EXPECT_EQ(steps[static_cast<std::size_t>(pumps[4] - 1)], Step("CensusRobot", 1000));
  EXPECT_EQ(steps[static_cast<std::size_t>(pumps[4] + 1)], Step("TieCommands", 1));
  EXPECT_EQ(steps[static_cast<std::size_t>(pumps[9] + 1)], Step("ApplyMutations", 1));
  EXPECT_EQ(static_cast<std::size_t>(pumps[14]), steps.size() - 1);  // births and deaths come after

  host.pumps = 0;
  std::int16_t last = 1000;
  Robots::RemoveRobot(last);  // the bound falls to 1: only the pumps after the passes
  Robots::StepRobots();
  EXPECT_EQ(host.pumps, 3);
}

TEST_F(StepRobotsTest, CensusCountsKindsAndSpeciesAndLatchesAtTheNextUpdate) {
  LiveSettings.SpeciesCount = 2;
  LiveSettings.Specie[0].Name = "Alga.txt";
  LiveSettings.Specie[1].Name = "Bot.txt";
  LiveSettings.Specie[1].Population = 77;  // recounted from zero
  for (int i = 0; i < 2; ++i) RobotTable[Add("Alga.txt")].Veg = -1;
  for (int i = 0; i < 3; ++i) Add("Bot.txt");
  const std::int16_t bare = AddCorpse(0);
  const std::int16_t decaying = AddCorpse(5);
  Add("Stranger.txt");

  Robots::StepRobots();
  EXPECT_EQ(PopulationCount, 8);
  EXPECT_EQ(NotVegsCount, 4);
  EXPECT_EQ(VegsCount, 2);
  EXPECT_EQ(LiveSettings.Specie[0].Population, 2);
  EXPECT_EQ(LiveSettings.Specie[1].Population, 3);
  // A corpse without body is counted, then removed at once: the later passes skip it.
  EXPECT_FALSE(RobotTable[bare].Exist);
  EXPECT_EQ(Count("RemoveRobot", bare), 1);
  EXPECT_EQ(Count("TieCommands", bare), 0);
  EXPECT_EQ(Count("DecayCorpse", decaying), 1);

  Robots::StepRobots();
  EXPECT_EQ(TotalObjects, 8);
  EXPECT_EQ(TotalBots, 4);
  EXPECT_EQ(TotalVegs, 2);
  EXPECT_EQ(PopulationCount, 7);
}

TEST_F(StepRobotsTest, SpeciesCountBeyondTheTableIsBounded) {
  LiveSettings.SpeciesCount = 32767;
  Add("Bot.txt");
  Robots::StepRobots();
  EXPECT_EQ(PopulationCount, 1);
}

TEST_F(StepRobotsTest, EnergyTotalRoundsTheRunningSumAndSaturates) {
  EnergyHistory[0] = 1;  // what the shots added this cycle
  for (int i = 0; i < 3; ++i) {
    const std::int16_t slot = Add();
    RobotTable[slot].Nrg = 0.5f;
    RobotTable[slot].Body = 0;
  }
  RobotTable[2].DisableDNA = -1;
  Robots::StepRobots();
  // 1 + 0.5 = 1.5 gives 2; 2 + 0.5 = 2.5 gives 2, and again 2.
  EXPECT_EQ(EnergyHistory[0], 2);

  // A full table of the richest robots: 9999 x 352000 is beyond 32 bits. They
  // stand apart on a large field so that the cycle does not spend itself on
  // collisions.
  EnergyHistory[0] = 0;
  LiveSettings.FieldWidth = 60000;
  LiveSettings.FieldHeight = 60000;
  for (int slot = 1; slot <= MaxRobotSlot; ++slot) {
    RobotRecord& r = RobotTable[slot];
    r = RobotRecord{};
    r.FName = "Bot.txt";
    r.Exist = -1;
    r.Age = 20;
    r.Nrg = 32000;
    r.Body = 32000;
    r.Pos = {static_cast<float>(300 + 550 * (slot % 100)), static_cast<float>(300 + 550 * (slot / 100)), 0};
  }
  HighestRobotSlot = MaxRobotSlot;
  Robots::StepRobots();
  EXPECT_EQ(EnergyHistory[0], std::numeric_limits<std::int32_t>::max());
}

TEST_F(StepRobotsTest, ClampsAfterMotion) {
  const std::int16_t slot = Add();
  RobotRecord& r = RobotTable[slot];
  r.Nrg = -40000;
  r.Poison = -5;
  r.Venom = 40000;
  r.Waste = std::nanf("");
  r.Body = 1000;
  Robots::StepRobots();
  EXPECT_EQ(r.Poison, 0);
  EXPECT_EQ(r.Venom, 32000);
  EXPECT_EQ(r.Waste, 0);
  EXPECT_GE(r.Nrg, -32000);
}

TEST_F(StepRobotsTest, StaticFrictionHoldsOrWeakensButNeverReverses) {
  struct Case {
    float threshold, fx, fy, wx, wy;
  } cases[] = {
      {0, 3, 4, 3, 4},          // moving: no static friction
      {-1, 3, 4, 3, 4},
      {5, 3, 4, 0, 0},          // exactly the threshold: held
      {6, -3, 4, 0, 0},
      {2.5f, 3, 4, 1.5f, 2},    // weakened along its direction
      {2.5f, -3, -4, -1.5f, -2},
      {1, 0, 0, 0, 0},
  };
  const std::int16_t slot = Add();
  for (const Case& c : cases) {
    RobotRecord& r = RobotTable[slot];
    r.FrictionThreshold = c.threshold;
    r.ForceSum = {c.fx, c.fy, 0};
    Robots::ApplyStaticFriction(slot);
    EXPECT_FLOAT_EQ(r.ForceSum.X, c.wx) << c.threshold << " " << c.fx << "," << c.fy;
    EXPECT_FLOAT_EQ(r.ForceSum.Y, c.wy) << c.threshold << " " << c.fx << "," << c.fy;
  }
}

TEST_F(StepRobotsTest, QueuesRefuseWhatDoesNotFit) {
  BirthQueueCount = 1;
  for (int i = 0; i < 9999; ++i) ASSERT_TRUE(Robots::AddToBirthQueue(1));
  EXPECT_FALSE(Robots::AddPairToBirthQueue(1, 2));  // one entry left: the pair does not fit
  EXPECT_EQ(BirthQueueCount, 10000);
  EXPECT_TRUE(Robots::AddToBirthQueue(3));
  EXPECT_FALSE(Robots::AddToBirthQueue(4));
  EXPECT_EQ(BirthQueueCount, 10001);
  EXPECT_EQ(BirthQueue[10000], 3);

  DeathQueueCount = 1;
  for (int i = 0; i < 10000; ++i) ASSERT_TRUE(Robots::AddToDeathQueue(1));
  EXPECT_FALSE(Robots::AddToDeathQueue(2));
  EXPECT_EQ(DeathQueueCount, 10001);

  // A full queue is walked without harm; robot 1 is too young to give birth.
  Add();
  RobotTable[1].Age = 3;
  RobotTable[1].MemoryCells[300] = 50;
  Robots::ProcessBirthsAndDeaths();
  EXPECT_EQ(Count("MakeOffspring", 1), 0);
  EXPECT_EQ(RobotTable[1].MemoryCells[300], 50);
  EXPECT_TRUE(RobotTable[1].Exist);  // queued for death but never marked dead
}

TEST_F(StepRobotsTest, BirthsBeforeDeathsAndPairingRequestsOnlyClearCells) {
  const std::int16_t parent = Add();
  RobotTable[parent].MemoryCells[300] = 40;
  RobotTable[parent].MemoryCells[301] = 1;
  RobotTable[parent].Dead = -1;
  const std::int16_t a = Add();
  const std::int16_t b = Add();
  const std::int16_t c = Add();
  for (std::int16_t s : {a, b, c}) RobotTable[s].MemoryCells[302] = 5;
  RobotTable[c].MemoryCells[300] = 10;

  BirthQueueCount = 1;
  DeathQueueCount = 1;
  Robots::AddToBirthQueue(0);  // an empty entry is skipped
  Robots::AddToBirthQueue(parent);
  Robots::AddPairToBirthQueue(a, b);
  Robots::AddToBirthQueue(c);
  Robots::AddToDeathQueue(parent);
  Robots::ProcessBirthsAndDeaths();

  EXPECT_EQ(steps, (std::vector<Step>{{"MakeOffspring", parent}, {"MakeOffspring", c}, {"RemoveRobot", parent}}));
  EXPECT_EQ(RobotTable[parent].MemoryCells[300], 0);
  EXPECT_EQ(RobotTable[parent].MemoryCells[301], 0);
  EXPECT_EQ(RobotTable[a].MemoryCells[302], 0);
  EXPECT_EQ(RobotTable[b].MemoryCells[302], 0);
  EXPECT_EQ(RobotTable[c].MemoryCells[302], 5);
  EXPECT_FALSE(RobotTable[parent].Exist);
}

// While ageing and the reproduction request are still empty steps, the test does
// their work when they ran and changed nothing, so the timing holds either way.
void StandInForAgeingAndRequests(const char* step, int slot) {
  static std::int32_t ageBefore;
  static std::int16_t queueBefore;
  Observe(step, slot);
  RobotRecord& r = RobotTable[slot];
  const std::string s = step;
  if (s == "QueueReproduction") queueBefore = BirthQueueCount;
  if (s == "FillSenseMemory" && BirthQueueCount == queueBefore && r.MemoryCells[300] > 0)
    Robots::AddToBirthQueue(static_cast<std::int16_t>(slot));
  if (s == "AgeRobot") ageBefore = r.Age;
  if (s == "TestForDeath" && r.Age == ageBefore) ++r.Age;
}

TEST_F(StepRobotsTest, AReproductionRequestWaitsUntilTheRobotIsOlderThanTen) {
  Robots::StepObserver = &StandInForAgeingAndRequests;
  const std::int16_t parent = Add();
  RobotTable[parent].Age = 4;
  bool asked = false;
  for (int cycle = 0; cycle < 12; ++cycle) {
    if (RobotTable[parent].Age == 5) {  // its DNA asks at age 5
      RobotTable[parent].MemoryCells[300] = 50;
      asked = true;
    }
    steps.clear();
    Robots::StepRobots();
    const std::int32_t age = RobotTable[parent].Age;
    if (age < 11) {
      EXPECT_EQ(Count("MakeOffspring", parent), 0) << "age " << age;
      if (asked) {
        EXPECT_EQ(RobotTable[parent].MemoryCells[300], 50) << "age " << age;
      }
    } else if (age == 11) {
      EXPECT_EQ(Count("MakeOffspring", parent), 1);
      EXPECT_EQ(RobotTable[parent].MemoryCells[300], 0);
    } else {
      EXPECT_EQ(Count("MakeOffspring", parent), 0) << "the request was served";
    }
  }
  EXPECT_GE(RobotTable[parent].Age, 12);
}

// Stands in for the death test while it is empty: the robot with no energy left
// is marked and queued (a second entry for it, from the real test, is harmless).
void DeathOfTheStarving(const char* step, int slot) {
  Observe(step, slot);
  RobotRecord& r = RobotTable[slot];
  if (std::string(step) == "TestForDeath" && r.Nrg <= 0 && !r.Dead) {
    r.Dead = -1;
    Robots::AddToDeathQueue(static_cast<std::int16_t>(slot));
  }
}

TEST_F(StepRobotsTest, RestartIsRequestedOneCycleAfterTheLastDeath) {
  struct Case {
    std::int16_t option, league;
    bool restarts;
  } cases[] = {{-1, 0, true}, {-1, -1, false}, {0, 0, false}};
  for (const Case& c : cases) {
    ResetWorld();
    Robots::StepObserver = &DeathOfTheStarving;
    F1Mode::RestartSimOption = c.option;
    F1Mode::LeagueOn = c.league;
    F1Mode::RestartCount = 4;
    RobotTable[Add("Alga.txt")].Veg = -1;  // vegetables do not count
    const std::int16_t last = Add();
    RobotTable[last].Nrg = 0;

    Robots::StepRobots();  // the last ordinary robot dies in this cycle
    EXPECT_FALSE(RobotTable[last].Exist);
    EXPECT_EQ(F1Mode::RestartRequest, 0);
    Robots::StepRobots();  // the census finds none
    EXPECT_EQ(F1Mode::RestartRequest, c.restarts ? -1 : 0) << c.option << " " << c.league;
    EXPECT_EQ(F1Mode::RestartCount, c.restarts ? 5 : 4);
  }
}

TEST_F(StepRobotsTest, ContestIsEvaluatedEveryIntervalWhileRoundsRemain) {
  for (int i = 0; i < 3; ++i) Add("A.txt");
  for (int i = 0; i < 3; ++i) Add("B.txt");
  F1Mode::F1ContestOn = -1;
  F1Mode::StartContest();
  ASSERT_EQ(F1Mode::ContestWindow.Contests, " 0");
  for (int cycle = 1; cycle <= 9; ++cycle) Robots::StepRobots();
  EXPECT_EQ(F1Mode::ContestTimer, 9.0f);
  EXPECT_EQ(F1Mode::ContestWindow.Contests, " 0");
  Robots::StepRobots();
  EXPECT_EQ(F1Mode::ContestTimer, 0.0f);
  EXPECT_EQ(F1Mode::ContestWindow.Contests, "1");

  // Past the last round the timer runs on and never meets the interval again.
  F1Mode::ContestNumber = 6;
  for (int cycle = 1; cycle <= 12; ++cycle) Robots::StepRobots();
  EXPECT_EQ(F1Mode::ContestTimer, 12.0f);

  F1Mode::F1ContestOn = 0;
  F1Mode::ContestTimer = 0;
  Robots::StepRobots();
  EXPECT_EQ(F1Mode::ContestTimer, 0.0f);
}

}  // namespace
