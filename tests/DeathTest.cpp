// Death and corpses: the death test in both modes, corpses that decay into shots
// until nothing is left, the waste a robot throws out when it overflows, and the
// particles a removed robot bursts into.

#include "PhysicsTestSupport.h"
#include "settings/SettingsRecord.h"
#include "app/Forms.h"
#include "world/Master.h"
#include "world/Numbers.h"
#include "world/Robots.h"
#include "world/Shots_Module.h"
#include "world/Ties.h"
#include "world/WorldInvariants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using physicstest::PlaceRobot;

constexpr double Pi = 3.14159265358979323846;

class DeathTest : public physicstest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    ResetShots();
    DeathQueueCount = 1;
    BirthQueueCount = 1;
    savedNopoff_ = MDIForm1::nopoff;
    MDIForm1::nopoff = 0;
  }
  void TearDown() override {
    MDIForm1::nopoff = savedNopoff_;
    ResetShots();
    DeathQueueCount = 1;
    WorldTest::TearDown();
  }

  static void ResetShots() {
    ShotTable.assign(51, ShotRecord{});
    ShotCapacity = 50;
    NextShotSlot = 1;
    LiveShots = 0;
    ShotCount = 0;
  }

  // The live shots, in slot order.
  static std::vector<ShotRecord> LiveShotRecords() {
    std::vector<ShotRecord> out;
    for (std::int32_t i = 1; i <= ShotCapacity; ++i)
      if (ShotTable[i].Exist) out.push_back(ShotTable[i]);
    return out;
  }

  static bool Queued(std::int16_t slot) {
    for (int i = 1; i < DeathQueueCount; ++i)
      if (DeathQueue[i] == slot) return true;
    return false;
  }

  // A grown robot of a species, with some of everything a corpse loses.
  static RobotRecord& Animal(int slot) {
    RobotRecord& r = PlaceRobot(slot, 4000, 3000);
    r.FName = "Grazer.txt";
    r.Age = 5;
    r.Color = 0x123456;
    r.DnaUsageCounts.fill(3);
    for (int c = 501; c <= 509; ++c) r.MemoryCells[c] = 40;
    r.MemoryCells[216] = 1;  // fixpos
    r.Fixed = -1;
    r.BuoyancyLevel = 0.25f;
    return r;
  }

 private:
  std::int16_t savedNopoff_ = 0;
};

// ---------------------------------------------------------------------------
// The death test

TEST_F(DeathTest, DeathTable) {
  struct Row {
    bool corpseMode;
    float nrg, body;
    std::int32_t age;
    bool corpse, dead;
  };
  const Row rows[] = {
      // Corpse mode: energy below 1 after the first cycle makes a corpse, which
      // only dies (in the same step) when it has no body either.
      {true, 0.5f, 10, 5, true, false},
      {true, -1, 10, 5, true, false},
      {true, 0, 10, 5, true, false},
      {true, 1, 10, 5, false, false},
      {true, 0.5f, 10, 0, false, false},  // not yet a cycle old
      {true, 0.5f, 0, 5, true, true},
      {true, 1, 0, 5, false, true},
      {true, 1, 0, 0, false, true},
      // Without corpses: energy of 0 or less kills at any age; 0.5 survives.
      {false, 0.5f, 10, 5, false, false},
      {false, 1, 10, 5, false, false},
      {false, 0, 10, 5, false, true},
      {false, -1, 10, 0, false, true},
      {false, 1, 0, 5, false, true},
      {false, 0.5f, 0, 0, false, true},
  };
  for (const Row& row : rows) {
    const std::string what = std::string(row.corpseMode ? "corpse mode" : "no corpses") + ", nrg " +
                             std::to_string(row.nrg) + ", body " + std::to_string(row.body) + ", age " +
                             std::to_string(row.age);
    DeathQueueCount = 1;
    LiveSettings.CorpseMode = Numbers::Flag(row.corpseMode);
    RobotRecord& r = Animal(1);
    r.Nrg = row.nrg;
    r.Body = row.body;
    r.Age = row.age;

    Robots::TestForDeath(1);
    EXPECT_EQ(r.Corpse != 0, row.corpse) << what;
    EXPECT_EQ(r.Dead != 0, row.dead) << what;
    EXPECT_EQ(Queued(1), row.dead) << what;
    EXPECT_EQ(DeathQueueCount, row.dead ? 2 : 1) << what;
    if (row.corpse) {
      EXPECT_EQ(r.Nrg, 0) << what;
      EXPECT_EQ(r.FName, "Corpse") << what;
    } else {
      EXPECT_EQ(r.Nrg, row.nrg) << what;
      EXPECT_EQ(r.FName, "Grazer.txt") << what;
    }
  }
}

TEST_F(DeathTest, ACorpseLosesWhatMadeItARobot) {
  LiveSettings.CorpseMode = -1;
  for (bool buoyancy : {false, true}) {
    LiveSettings.Buoyancy = Numbers::Flag(buoyancy);
    RobotRecord& r = Animal(1);
    r.Veg = -1;
    r.Nrg = 0.25f;
    Robots::TestForDeath(1);
    ASSERT_EQ(r.Corpse, -1);
    EXPECT_EQ(r.FName, "Corpse");
    for (std::int16_t n : r.DnaUsageCounts) EXPECT_EQ(n, 0);
    EXPECT_EQ(r.Color, 0xFFFFFF);
    EXPECT_EQ(r.Veg, 0) << "a vegetable that dies is no longer one";
    EXPECT_EQ(r.Fixed, 0);
    for (int c = 501; c <= 509; ++c) EXPECT_EQ(r.MemoryCells[c], 0) << "eye cell " << c;
    EXPECT_EQ(r.MemoryCells[216], 1) << "fixpos stays";
    EXPECT_EQ(r.BuoyancyLevel, buoyancy ? -1.5f : 0.25f);
    EXPECT_EQ(r.Dead, 0);
  }
}

TEST_F(DeathTest, RobotsMarkedByShotsAreQueuedAndCorpsesAreNeverTestedAgain) {
  LiveSettings.CorpseMode = -1;
  RobotRecord& shot = Animal(1);
  shot.Nrg = 500;
  shot.Body = 500;
  shot.Dead = -1;  // killed by a shot earlier in the cycle
  RobotRecord& starving = Animal(2);
  starving.Nrg = 0.5f;
  starving.Body = 500;

  Robots::StepRobots();
  EXPECT_FALSE(shot.Exist) << "removed at the end of the cycle";
  ASSERT_TRUE(starving.Exist);
  ASSERT_EQ(starving.Corpse, -1);
  EXPECT_EQ(starving.Age, 6) << "aged before the test";

  // A corpse no longer ages and is no longer tested, even when a shot marks it
  // dead: only its body running out removes it.
  starving.Dead = -1;
  starving.Nrg = -5;
  for (int cycle = 0; cycle < 3; ++cycle) Robots::StepRobots();
  EXPECT_TRUE(starving.Exist);
  EXPECT_EQ(starving.Age, 6);
  EXPECT_EQ(starving.Nrg, -5);
  starving.Body = 0;
  Robots::StepRobots();
  EXPECT_FALSE(starving.Exist);
}

// ---------------------------------------------------------------------------
// Corpse decay

TEST_F(DeathTest, CorpseDecayTable) {
  struct Row {
    const char* what;
    std::int16_t period, type;
    float size, body;
    int calls;
    std::vector<std::int16_t> values;  // the shots fired, in order
    float bodyAfter;
  };
  const Row rows[] = {
      {"waste every call", 1, 2, 2, 10, 3, {2, 2, 2}, 9.4f},
      {"energy every call", 1, 3, 2, 10, 2, {2, 2}, 9.6f},
      {"every third call", 3, 2, 2, 10, 7, {2, 2}, 9.6f},
      {"no shots, only loss", 1, 1, 2, 10, 3, {}, 9.4f},
      // Less body left than a tenth of the size: what is left is fired, as it
      // stands, and the body goes below 0.
      {"the last of the body", 1, 2, 2, 0.1f, 1, {0}, -0.1f},
      {"a large remainder", 1, 3, 100, 7, 1, {7}, -3},
  };
  for (const Row& row : rows) {
    ResetShots();
    LiveSettings.DecayPeriod = row.period;
    LiveSettings.DecayType = row.type;
    LiveSettings.DecaySize = row.size;
    RobotRecord& r = PlaceRobot(1, 4000, 3000, row.body);
    r.Corpse = -1;
    r.FName = "Corpse";
    for (int k = 0; k < row.calls; ++k) Shots_Module::DecayCorpse(1);

    const auto shots = LiveShotRecords();
    ASSERT_EQ(shots.size(), row.values.size()) << row.what;
    for (std::size_t k = 0; k < shots.size(); ++k) {
      EXPECT_EQ(shots[k].Value, row.values[k]) << row.what;
      EXPECT_EQ(shots[k].ShotType, row.type == 2 ? ShotKind::Waste : ShotKind::Energy) << row.what;
      EXPECT_EQ(shots[k].Parent, 1) << row.what;
      if (row.type == 3) {
        EXPECT_EQ(shots[k].Nrg, row.values[k]) << row.what;
      }
    }
    EXPECT_NEAR(r.Body, row.bodyAfter, 1e-5) << row.what;
    EXPECT_FLOAT_EQ(r.Radius, Robots::BodyToRadius(r.Body)) << row.what;
  }
}

TEST_F(DeathTest, ADecayingCorpseTurnsToARandomHeadingBeforeItFires) {
  LiveSettings.DecayPeriod = 1;
  LiveSettings.DecayType = 2;
  LiveSettings.DecaySize = 2;
  RobotRecord& r = PlaceRobot(1, 4000, 3000, 10);
  r.Corpse = -1;
  // The heading, then the shot's spread (RandomInt(-20, 20) at u = 0.5 gives 0).
  auto& left = ScriptDraws({0.25f, 0.5f});
  Shots_Module::DecayCorpse(1);
  EXPECT_TRUE(left.empty());
  EXPECT_FLOAT_EQ(r.Aim, static_cast<float>(Pi / 2));
  EXPECT_NEAR(r.AimVector.X, 0, 1e-6);
  EXPECT_NEAR(r.AimVector.Y, 1, 1e-6);
  const auto shots = LiveShotRecords();
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_NEAR(shots[0].Vel.Y, -40, 1e-3) << "fired along the new heading (up the screen)";
}

TEST_F(DeathTest, ACorpseDecaysAwayOverCyclesAndIsRemoved) {
  LiveSettings.CorpseMode = -1;
  LiveSettings.DecayPeriod = 1;
  LiveSettings.DecayType = 2;
  LiveSettings.DecaySize = 2;
  RobotRecord& r = Animal(1);
  r.Nrg = 0.5f;
  r.Body = 10;
  r.Fixed = 0;
  r.MemoryCells[216] = 0;

  Robots::StepRobots();  // becomes a corpse
  ASSERT_EQ(r.Corpse, -1);
  int cycles = 0;
  std::vector<std::int16_t> values;
  while (r.Exist && cycles < 100) {
    ResetShots();
    Robots::StepRobots();
    ++cycles;
    if (!r.Exist) break;
    const auto shots = LiveShotRecords();
    ASSERT_EQ(shots.size(), 1u) << "cycle " << cycles;
    EXPECT_EQ(shots[0].ShotType, ShotKind::Waste);
    values.push_back(shots[0].Value);
    EXPECT_TRUE(WorldInvariants::Check().empty());
  }
  // 0.2 of body a cycle: about 50 cycles of decay, then the census removes it.
  EXPECT_GE(cycles, 50);
  EXPECT_LE(cycles, 52);
  EXPECT_FALSE(r.Exist);
  // Shots of 2 while the body lasts; the very last may carry only the rounded
  // remainder of the body.
  ASSERT_FALSE(values.empty());
  values.pop_back();
  for (std::int16_t v : values) EXPECT_EQ(v, 2);
}

// ---------------------------------------------------------------------------
// Waste dumping

TEST_F(DeathTest, OverflowingWasteIsThrownOutAsAShotThatIsPaidFor) {
  LiveSettings.Costs[CostIndex::ShotCost] = 3;
  LiveSettings.Costs[CostIndex::CostMultiplier] = 2;
  struct Row {
    float waste, ties;
    float wasteAfter, nrgAfter;
    std::int16_t shot;
  };
  const Row rows[] = {
      {40000, 0, 31000, 994, 500},
      {32000.5f, 1, 31000, 997, 500},
      {150, 0, 0, 994, 150},  // below the overflow the whole amount up to 200 goes
  };
  for (const Row& row : rows) {
    ResetShots();
    RobotRecord& r = PlaceRobot(1, 4000, 3000);
    r.Waste = row.waste;
    r.NumTies = row.ties;
    r.PWaste = 1;
    Shots_Module::DumpWaste(1);
    EXPECT_EQ(r.Waste, row.wasteAfter) << row.waste;
    EXPECT_FLOAT_EQ(r.Nrg, row.nrgAfter) << row.waste;
    EXPECT_FLOAT_EQ(r.PWaste, 1 + row.shot / 1000.0f) << row.waste;
    const auto shots = LiveShotRecords();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].ShotType, ShotKind::Waste);
    EXPECT_EQ(shots[0].Value, row.shot);
    EXPECT_EQ(shots[0].Parent, 1);
  }
}

// ---------------------------------------------------------------------------
// Death particles

TEST_F(DeathTest, TwentyParticlesInFixedDirectionsFromTheSquareAroundTheRobot) {
  RobotRecord& r = PlaceRobot(1, 4000, 3000);
  r.Vel = Common::VecMake(1.5, -2);
  r.Color = 0x204080;
  const double radius = r.Radius;
  // Per particle: speed, x, y, colour. Even particles draw high (speed 4, the
  // far corner, the lighter colour), odd ones low.
  std::deque<float> draws;
  for (int i = 1; i <= 20; ++i)
    for (int k = 0; k < 4; ++k) draws.push_back(i % 2 == 0 ? 0.999f : 0.0f);
  auto& left = ScriptDraws(draws);
  Shots_Module::DeathParticles(1);
  EXPECT_TRUE(left.empty()) << "four draws a particle";

  const auto shots = LiveShotRecords();
  ASSERT_EQ(shots.size(), 20u);
  for (int i = 1; i <= 20; ++i) {
    const ShotRecord& s = shots[static_cast<std::size_t>(i - 1)];
    const bool high = i % 2 == 0;
    const double a = 0.32 * i;
    const double speed = high ? 4 : 3;
    EXPECT_EQ(s.ShotType, ShotKind::DeathParticle);
    EXPECT_EQ(s.Parent, 0);
    EXPECT_EQ(s.Value, 0);
    EXPECT_EQ(s.Range, 7);
    EXPECT_EQ(s.Nrg, 280);
    EXPECT_EQ(s.Vel.X, Numbers::RoundHalfEven(Numbers::RoundHalfEven(speed * std::cos(a)) + 1.5)) << i;
    EXPECT_EQ(s.Vel.Y, Numbers::RoundHalfEven(Numbers::RoundHalfEven(-speed * std::sin(a)) - 2)) << i;
    // RandomInt(c - r, c + r) = floor(u (2r + 1) + c - r).
    const double u = high ? double(0.999f) : 0.0;
    EXPECT_EQ(s.Pos.X, std::floor(u * (2 * radius + 1) + 4000 - radius)) << i;
    EXPECT_EQ(s.Pos.Y, std::floor(u * (2 * radius + 1) + 3000 - radius)) << i;
    EXPECT_EQ(s.Color, high ? Ties::LighterColor(0x204080) : 0x204080) << i;
  }
}

TEST_F(DeathTest, ARemovedRobotsParticlesIgnoreTheEdgesAndVanishAfterEightUpdates) {
  RobotRecord& r = PlaceRobot(1, 5, 3000);  // at the left edge
  r.Radius = 1;  // every particle starts within a twip of the centre
  std::int16_t slot = 1;
  Robots::RemoveRobot(slot);
  ASSERT_EQ(LiveShotRecords().size(), 20u);

  for (int update = 1; update <= 7; ++update) {
    Shots_Module::StepShots();
    EXPECT_EQ(LiveShots, 20) << "update " << update;
  }
  bool beyondEdge = false;
  for (const ShotRecord& s : LiveShotRecords()) beyondEdge = beyondEdge || s.Pos.X < 0;
  EXPECT_TRUE(beyondEdge) << "particles flying left leave the field";
  // Still counted in their eighth update, and ended at its end.
  Shots_Module::StepShots();
  EXPECT_EQ(LiveShots, 20);
  EXPECT_TRUE(LiveShotRecords().empty());

  // The toolbar switch suppresses them.
  ResetShots();
  MDIForm1::nopoff = -1;
  PlaceRobot(1, 4000, 3000);
  slot = 1;
  Robots::RemoveRobot(slot);
  EXPECT_TRUE(LiveShotRecords().empty());
}

}  // namespace
