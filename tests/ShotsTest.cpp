// The shot table (growth, round-robin slots, compaction), shot creation, flight
// and hits, the hit effects, the shooting commands and the virus timer, and the
// target grid against the plain loop over all robots.

#include "world/Shots_Module.h"

#include "PhysicsTestSupport.h"
#include "settings/SettingsRecord.h"
#include "world/Buckets_Module.h"
#include "app/Form1.h"
#include "world/Master.h"
#include "world/Numbers.h"
#include "world/Robots.h"
#include "world/WorldInvariants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <vector>

namespace {

using physicstest::PlaceRobot;

constexpr int MarkCell = 50;  // a plain memory cell the info shots of these tests write

class ShotsTest : public physicstest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    ResetShots(50);
    ShotReach = Form1::ShotReachFor(LiveSettings.MaxVelocity);
    EnergyHistory.fill(0);
    EnergyHistoryIndex = 0;
  }
  void TearDown() override {
    ResetShots(50);
    WorldTest::TearDown();
  }

  static void ResetShots(std::int32_t capacity) {
    ShotTable.assign(static_cast<std::size_t>(capacity) + 1, ShotRecord{});
    ShotCapacity = capacity;
    NextShotSlot = 1;
    LiveShots = 0;
    ShotCount = 0;
  }

  // A flying shot in `slot` at (x, y) moving by (vx, vy) per cycle, with the
  // launch energy of its range.
  static ShotRecord& PlaceShot(std::int32_t slot, std::int16_t type, float x, float y, float vx, float vy,
                               std::int16_t parent, std::int16_t value, float range = 10, std::int16_t age = 0) {
    ShotRecord& s = ShotTable[slot];
    s = ShotRecord{};
    s.Exist = -1;
    s.ShotType = type;
    s.Pos = Common::VecMake(x, y);
    s.Vel = Common::VecMake(vx, vy);
    s.OldPos = Common::VecSub(s.Pos, s.Vel);
    s.Parent = parent;
    s.Value = value;
    s.Range = range;
    s.Nrg = 40 * range;
    s.Age = age;
    return s;
  }

  // A grown robot with an id of its own, so that no shot takes it for the
  // newborn of the shot's owner.
  static RobotRecord& Robot(int slot, float x, float y, float body = 1000) {
    RobotRecord& r = PlaceRobot(slot, x, y, body);
    r.UniqueId = 1000 + slot;
    r.Age = 10;
    return r;
  }

  static int LiveShotCount() {
    int n = 0;
    for (std::int32_t i = 1; i <= ShotCapacity; ++i) n += ShotTable[i].Exist != 0;
    return n;
  }

  // The live shots of a type, slot by slot.
  static std::vector<std::int32_t> ShotsOfType(std::int16_t type) {
    std::vector<std::int32_t> out;
    for (std::int32_t i = 1; i <= ShotCapacity; ++i)
      if (ShotTable[i].Exist && ShotTable[i].ShotType == type) out.push_back(i);
    return out;
  }

  void BothModes(const std::function<void()>& check) {
    for (bool reference : {false, true}) {
      SCOPED_TRACE(reference ? "plain loop" : "grid");
      Buckets_Module::UseReferenceLoops = reference;
      check();
    }
  }
};

// ---------------------------------------------------------------------------
// The table

TEST_F(ShotsTest, AFullTableGrowsByATenthAndTheSearchGoesOnRoundRobin) {
  for (int i = 1; i <= 50; ++i) PlaceShot(i, ShotKind::Waste, 100, 100, 0, 0, 0, 0, 100);
  float value = 1;
  Shots_Module::SpawnShotAt(10, 10, 0, 0, ShotKind::Waste, 0, value, 400, 0);
  EXPECT_EQ(ShotCapacity, 55);
  EXPECT_EQ(ShotTable.size(), 56u);
  EXPECT_TRUE(ShotTable[51].Exist);
  EXPECT_EQ(NextShotSlot, 50);

  // The next search starts at the old last slot and steps past the live ones.
  EXPECT_EQ(Shots_Module::FindFreeShot(), 52);
  // A slot freed behind the search is taken only once the search wraps.
  ShotTable[3].Exist = 0;
  for (int i = 52; i <= 55; ++i) {
    Shots_Module::SpawnShotAt(10, 10, 0, 0, ShotKind::Waste, 0, value, 400, 0);
    EXPECT_TRUE(ShotTable[i].Exist);
  }
  EXPECT_EQ(Shots_Module::FindFreeShot(), 3);
  Shots_Module::SpawnShotAt(10, 10, 0, 0, ShotKind::Waste, 0, value, 400, 0);
  // 55 x 1.1 = 60.500000000000007 in double precision: 61.
  Shots_Module::SpawnShotAt(10, 10, 0, 0, ShotKind::Waste, 0, value, 400, 0);
  EXPECT_EQ(ShotCapacity, 61);
  EXPECT_TRUE(ShotTable[56].Exist);
}

TEST_F(ShotsTest, ATinyTableReadFromAFileStillGrows) {
  for (std::int32_t capacity : {0, 1, 3}) {
    ResetShots(capacity);
    for (std::int32_t i = 1; i <= capacity; ++i) PlaceShot(i, ShotKind::Waste, 0, 0, 0, 0, 0, 0, 100);
    float value = 0;
    Shots_Module::SpawnShotAt(10, 10, 0, 0, ShotKind::Waste, 0, value, 400, 0);
    EXPECT_EQ(ShotCapacity, capacity + 1) << capacity;
    EXPECT_TRUE(ShotTable[capacity + 1].Exist) << capacity;
  }
}

TEST_F(ShotsTest, CompactionPacksTheLiveShotsInOrderAndShrinksTheTable) {
  ResetShots(200);
  const int slots[] = {7, 19, 40, 41, 88, 120, 150, 151, 170, 200};
  for (int k = 0; k < 10; ++k) PlaceShot(slots[k], ShotKind::Waste, 100.0f * k, 500, 0, 0, 0, std::int16_t(k), 1000);
  Shots_Module::StepShots();
  EXPECT_EQ(ShotCapacity, 100);
  EXPECT_EQ(ShotTable.size(), 101u);
  EXPECT_EQ(NextShotSlot, 10);
  EXPECT_EQ(ShotCount, 10);
  for (int k = 0; k < 10; ++k) {
    EXPECT_TRUE(ShotTable[k + 1].Exist);
    EXPECT_EQ(ShotTable[k + 1].Value, k);
  }
  EXPECT_EQ(LiveShotCount(), 10);

  ResetShots(200);
  Shots_Module::StepShots();
  EXPECT_EQ(ShotCapacity, 100);
  EXPECT_EQ(NextShotSlot, 1);
}

TEST_F(ShotsTest, CompactionNeverDropsALiveShot) {
  // Random tables with stored viruses of live and of removed owners: every live
  // record comes through in its order, and each live owner's index follows its
  // virus; a virus whose owner is gone is freed but keeps its packed slot.
  std::mt19937 gen(5);
  for (int round = 0; round < 40; ++round) {
    physicstest::ClearRobots();
    for (int r = 1; r <= 20; ++r) PlaceRobot(r, 100, 100).Exist = (r % 3 == 0) ? 0 : -1;
    const std::int32_t capacity = 101 + static_cast<std::int32_t>(gen() % 900);
    ResetShots(capacity);
    std::vector<ShotRecord> expected;
    std::map<int, std::size_t> virusOf;  // owner -> index in expected
    for (std::int32_t i = 1; i <= capacity; ++i) {
      if (gen() % 4 != 0) continue;
      ShotRecord& s = PlaceShot(i, ShotKind::Feed, float(gen() % 5000), float(gen() % 5000), 1, 1,
                                std::int16_t(1 + gen() % 20), std::int16_t(i % 30000));
      if (gen() % 10 == 0 && !virusOf.count(s.Parent)) {
        s.ShotType = ShotKind::Virus;
        s.Stored = -1;
        s.Dna = {DnaElement{9, 2}, EndElement};
        RobotTable[s.Parent].VirusShotIndex = i;
        virusOf[s.Parent] = expected.size();
      }
      expected.push_back(s);
    }
    const std::int32_t packed = Shots_Module::CompactShots();
    ASSERT_EQ(packed, static_cast<std::int32_t>(expected.size()));
    for (std::size_t k = 0; k < expected.size(); ++k) {
      ShotRecord want = expected[k];
      const bool ownerGone = want.Stored && !RobotTable[want.Parent].Exist;
      if (ownerGone) want.Exist = want.Stored = 0;
      EXPECT_TRUE(ShotTable[k + 1] == want) << "round " << round << " packed slot " << k + 1;
    }
    for (std::int32_t i = packed + 1; i <= capacity; ++i) EXPECT_FALSE(ShotTable[i].Exist);
    for (const auto& [owner, k] : virusOf) {
      if (!RobotTable[owner].Exist) continue;
      EXPECT_EQ(RobotTable[owner].VirusShotIndex, std::int32_t(k) + 1);
    }
  }
}

TEST_F(ShotsTest, ReturnShotsMadeBehindThePassSurviveTheShrink) {
  // A hundred feed shots in slots 101..200 hit one robot; its answers take the
  // free slots 1..100, which the pass has already left, so only the hundred feed
  // shots are counted. The table must still keep all two hundred.
  ResetShots(200);
  LiveSettings.ShotExchangeFix = 1;
  RobotRecord& target = Robot(2, 3000, 3000, 5000);
  target.Nrg = 30000;
  Robot(1, 9000, 9000);
  for (int i = 101; i <= 200; ++i) PlaceShot(i, ShotKind::Feed, 3000, 3000, 40, 0, 1, 10);
  Shots_Module::StepShots();
  EXPECT_EQ(ShotCount, 100);
  EXPECT_EQ(LiveShotCount(), 200);
  EXPECT_EQ(ShotsOfType(ShotKind::Energy).size(), 100u);
  EXPECT_GE(ShotCapacity, 200);
  EXPECT_TRUE(WorldInvariants::Check().empty()) << ::testing::PrintToString(WorldInvariants::Check());
}

// ---------------------------------------------------------------------------
// Creating shots

TEST_F(ShotsTest, ARobotFiresFromItsRimAlongItsAim) {
  RobotRecord& r = PlaceRobot(1, 1000, 1000);
  r.MultibotBody = 1000;
  r.Vel = Common::VecMake(2, -3);
  r.Color = 0x123456;
  r.FName = "alpha.txt";
  ScriptDraws({0.5f});  // RandomInt(-20, 20) = 0: no spread
  const std::int32_t slot = Shots_Module::SpawnShot(1, ShotKind::Feed, 77, 1.0f);
  ASSERT_EQ(slot, 1);
  const ShotRecord& s = ShotTable[1];
  EXPECT_TRUE(s.Exist);
  EXPECT_FLOAT_EQ(s.Pos.X, 1000 + r.Radius);
  EXPECT_FLOAT_EQ(s.Pos.Y, 1000);
  EXPECT_FLOAT_EQ(s.Vel.X, 42);
  EXPECT_FLOAT_EQ(s.Vel.Y, -3);
  EXPECT_TRUE(s.OldPos == Common::VecSub(s.Pos, s.Vel));
  // ln 1000 x 60 = 414.47; round(455.47) = 455; 455 / 40 = 11.
  EXPECT_EQ(s.Range, 11);
  EXPECT_EQ(s.Nrg, 440);
  EXPECT_EQ(s.Value, 77);
  EXPECT_EQ(s.Color, 0x123456);
  EXPECT_EQ(s.FromSpecie, "alpha.txt");
  EXPECT_EQ(s.Parent, 1);
  EXPECT_FALSE(s.Stored);
}

TEST_F(ShotsTest, DirectionSpreadRangeAndValueRules) {
  struct Row {
    const char* what;
    std::int16_t backshot, aimshoot;
    float draw;          // the spread draw
    double angle;        // expected heading
  };
  const Row rows[] = {
      {"spread to the lowest", 0, 0, 0.0f, -0.1},
      {"spread to the highest", 0, 0, 0.999f, 0.1},
      {"backwards", 1, 0, 0.5f, 3.14159265},
      {"aimshoot beats backshot", 1, 314, 0.5f, -1.57},
      {"aimshoot modulo a turn", 0, 1256 + 314, 0.5f, -1.57},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ResetShots(50);
    RobotRecord& r = PlaceRobot(1, 1000, 1000);
    r.MultibotBody = 5;
    r.MemoryCells[900] = row.backshot;
    r.MemoryCells[901] = row.aimshoot;
    ScriptDraws({row.draw});
    Shots_Module::SpawnShot(1, ShotKind::Waste, 5, 1.0f);
    const ShotRecord& s = ShotTable[1];
    EXPECT_NEAR(s.Vel.X, 40 * std::cos(row.angle), 1e-3);
    EXPECT_NEAR(s.Vel.Y, -40 * std::sin(row.angle), 1e-3);
    EXPECT_EQ(r.MemoryCells[900], 0);
    EXPECT_EQ(r.MemoryCells[901], 0);
  }

  Common::SetUniformSource({});
  // A small body fires with the range factor itself; the energy shot carries its
  // value; payloads stay within -32000..32000; vloc wraps into 1..1000.
  struct Value {
    std::int16_t type;
    std::int32_t value;
    float multibot, factor;
    std::int16_t vloc;
    float range, nrg;
    std::int16_t carried, memloc;
    std::int32_t color;
  };
  const Value values[] = {
      {ShotKind::Feed, 10, 10, 2.5f, 5, 2.5f, 100, 10, 5, 0x445566},
      {ShotKind::Energy, 500, 1000, 1, 1001, 11, 500, 500, 1, 0xFFFFFF},
      {ShotKind::Feed, 40000, 5, 1, 2500, 1, 40, 32000, 500, 0x445566},
      {ShotKind::Body, -40000, 5, 1, -3, 1, 40, -32000, -3, 0x445566},
  };
  for (const Value& v : values) {
    ResetShots(50);
    RobotRecord& r = PlaceRobot(1, 1000, 1000);
    r.MultibotBody = v.multibot;
    r.Color = 0x445566;
    r.MemoryCells[835] = v.vloc;
    r.MemoryCells[836] = 9;
    Shots_Module::SpawnShot(1, v.type, v.value, v.factor);
    const ShotRecord& s = ShotTable[1];
    EXPECT_FLOAT_EQ(s.Range, v.range) << v.value;
    EXPECT_FLOAT_EQ(s.Nrg, v.nrg) << v.value;
    EXPECT_EQ(s.Value, v.carried) << v.value;
    EXPECT_EQ(s.MemLoc, v.memloc) << v.value;
    EXPECT_EQ(s.MemVal, 9) << v.value;
    EXPECT_EQ(s.Color, v.color) << v.value;
  }
}

TEST_F(ShotsTest, ANewShotKeepsNothingOfTheSlotsLastOccupant) {
  ShotRecord& old = ShotTable[1];
  old.Dna = {DnaElement{9, 2}, DnaElement{0, 5}, EndElement};
  old.GeneNum = 3;
  old.Flash = -1;
  old.Exist = 0;
  PlaceRobot(1, 1000, 1000).MultibotBody = 5;
  Shots_Module::SpawnShot(1, ShotKind::Waste, 5, 1.0f);
  EXPECT_TRUE(ShotTable[1].Dna.empty());
  EXPECT_EQ(ShotTable[1].GeneNum, 0);
  EXPECT_FALSE(ShotTable[1].Flash);
}

TEST_F(ShotsTest, APlacedShotLowersTheCallersValueToWhatItCanCarry) {
  RobotRecord& owner = PlaceRobot(4, 0, 0);
  owner.FName = "beta.txt";
  owner.MemoryCells[834] = 1500;  // ploc
  float value = 40000;
  Shots_Module::SpawnShotAt(300, 400, -5, 7, ShotKind::Energy, 4, value, 240, 0xABCDEF);
  EXPECT_EQ(value, 32000);
  const ShotRecord& s = ShotTable[1];
  EXPECT_EQ(s.Nrg, 32000);
  EXPECT_EQ(s.Value, 32000);
  EXPECT_EQ(s.Range, 7);  // 240 twips: round(281) / 40 = 7
  EXPECT_EQ(s.MemLoc, 1000);
  EXPECT_EQ(s.FromSpecie, "beta.txt");
  EXPECT_TRUE(s.OldPos == Common::VecMake(305, 393));

  value = 12.5f;
  Shots_Module::SpawnShotAt(300, 400, 0, 0, ShotKind::Waste, 4, value, 240, 0);
  EXPECT_EQ(value, 12.5f);
  EXPECT_EQ(ShotTable[2].Value, 12);  // half to even
  EXPECT_EQ(ShotTable[2].Nrg, 280);
}

// ---------------------------------------------------------------------------
// Targets

TEST_F(ShotsTest, WhichRobotAShotMeets) {
  // The shot starts at (1000, 1000) and moves 40 twips to the right; robots of
  // radius R at distance d on its line are met at tau = (d - R) / 40.
  const float R = Robots::BodyToRadius(1000);
  auto robotAt = [&](int slot, float dx, float dy) { Robot(slot, 1000 + dx, 1000 + dy); };
  auto fire = [&] {
    Robot(1, 8000, 8000);  // the owner, far away
    PlaceShot(1, MarkCell, 1000, 1000, 40, 0, 1, 7);
    Shots_Module::StepShots();
  };
  auto hit = [](int slot) { return RobotTable[slot].MemoryCells[MarkCell] == 7; };

  BothModes([&] {
    physicstest::ClearRobots();
    ResetShots(50);
    robotAt(2, R + 14, 0);  // tau 0.35, tested first
    robotAt(5, R + 12, 0);  // tau 0.3
    fire();
    EXPECT_TRUE(hit(2));
    EXPECT_FALSE(hit(5));
    EXPECT_NEAR(ShotTable[1].OldPos.X, 1000 + 0.35 * 40, 1e-3) << "moved to the impact point, then on";

    physicstest::ClearRobots();
    ResetShots(50);
    robotAt(2, R + 24, 0);  // tau 0.6
    robotAt(5, R + 20, 0);  // tau 0.5: beyond 0.4 the earliest impact wins
    fire();
    EXPECT_FALSE(hit(2));
    EXPECT_TRUE(hit(5));

    physicstest::ClearRobots();
    ResetShots(50);
    robotAt(2, 20, 30);  // the shot starts inside it
    robotAt(3, R + 4, 0);
    fire();
    EXPECT_TRUE(hit(2));
    EXPECT_FALSE(hit(3));
    EXPECT_EQ(ShotTable[1].OldPos.X, 1000) << "a shot found inside stays where it is";

    physicstest::ClearRobots();
    ResetShots(50);
    robotAt(2, 20, R + 1);  // passes just outside
    RobotTable[2].Vel = Common::VecMake(0, 0);
    robotAt(3, 20, -R - 1);
    fire();
    EXPECT_FALSE(hit(2));
    EXPECT_FALSE(hit(3));
    EXPECT_FALSE(ShotTable[1].Flash);

    physicstest::ClearRobots();
    ResetShots(50);
    robotAt(2, R + 10, 0);
    RobotTable[2].Vel = Common::VecMake(40, 0);  // moves with the shot: never met
    fire();
    EXPECT_FALSE(hit(2));
  });
}

TEST_F(ShotsTest, OwnersAndTheirNewbornsAreNotHit) {
  BothModes([&] {
    physicstest::ClearRobots();
    ResetShots(50);
    RobotRecord& owner = Robot(1, 1000, 1000);
    owner.UniqueId = 71;
    RobotRecord& child = Robot(2, 1100, 1000);
    child.ParentId = 71;
    child.Age = 1;
    Robot(3, 1300, 1000);
    PlaceShot(1, MarkCell, 1000, 1000, 40, 0, 1, 7, 2);  // inside its owner; gone before it reaches robot 3
    PlaceShot(2, MarkCell, 1100, 1000, 40, 0, 1, 8, 20);  // inside the newborn
    Shots_Module::StepShots();
    EXPECT_EQ(owner.MemoryCells[MarkCell], 0);
    EXPECT_EQ(child.MemoryCells[MarkCell], 0);
    EXPECT_FALSE(ShotTable[2].Flash);
    // Passed through, the shot flies on and meets the robot behind.
    for (int k = 0; k < 6; ++k) Shots_Module::StepShots();
    EXPECT_EQ(RobotTable[3].MemoryCells[MarkCell], 8);
  });
}

TEST_F(ShotsTest, FieldEdgesReflectOrWrap) {
  for (bool wrap : {false, true}) {
    SCOPED_TRACE(wrap ? "wrap" : "closed");
    ResetShots(50);
    LiveSettings.TopDownWrap = LiveSettings.RightLeftWrap = wrap ? -1 : 0;
    PlaceShot(1, ShotKind::Waste, 15990, 11990, 40, 40, 0, 0, 20);
    Shots_Module::StepShots();  // moves out to (16030, 12030)
    Shots_Module::StepShots();
    const ShotRecord& s = ShotTable[1];
    if (wrap) {
      EXPECT_FLOAT_EQ(s.Pos.X, 70);
      EXPECT_FLOAT_EQ(s.Pos.Y, 70);
      EXPECT_FLOAT_EQ(s.Vel.Y, 40);
    } else {
      EXPECT_FLOAT_EQ(s.Pos.X, 15960);
      EXPECT_FLOAT_EQ(s.Pos.Y, 11960);
      EXPECT_FLOAT_EQ(s.Vel.X, -40);
      EXPECT_FLOAT_EQ(s.Vel.Y, -40);
    }
    EXPECT_TRUE(s.OldPos == (wrap ? Common::VecMake(30, 30) : Common::VecMake(16000, 12000)));
  }
}

// ---------------------------------------------------------------------------
// Flight and hits

TEST_F(ShotsTest, EnergyFadesTowardsTheEndOfTheRange) {
  struct Row { std::int16_t age; double factor; };
  const Row rows[] = {{0, 1}, {5, 0.98}, {9, 0.86}, {39, 0.51}, {10, 0}};
  Robot(2, 3000, 3000);
  for (const Row& row : rows) {
    ResetShots(50);
    const float range = row.age == 39 ? 40 : 10;
    ShotRecord& s = PlaceShot(1, MarkCell, 3000, 3000, 40, 0, 0, 7, range, row.age);
    const float launch = s.Nrg;
    Shots_Module::StepShots();
    EXPECT_NEAR(ShotTable[1].Nrg / launch, row.factor, 0.006) << "age " << row.age;
  }
}

// The decay of a hit is the atan curve to the bit, for every age of every
// range, whether its argument came before or not (ranges 1..60 give more
// arguments than the hit keeps the results of).
TEST_F(ShotsTest, TheDecayOfAHitIsExactForEveryAgeAndRange) {
  Robot(2, 3000, 3000);
  for (int round = 0; round < 2; ++round) {
    for (int range = 1; range <= 60; ++range) {
      for (int age = 0; age <= range; ++age) {
        ResetShots(50);
        ShotRecord& s = PlaceShot(1, MarkCell, 3000, 3000, 40, 0, 0, 7, static_cast<float>(range),
                                  static_cast<std::int16_t>(age));
        const float launch = s.Nrg;
        const double x = age / double(range);
        const float expected = static_cast<float>(launch * std::atan(40 * x - 40) / std::atan(-40.0));
        Shots_Module::StepShots();
        ASSERT_EQ(ShotTable[1].Nrg, expected) << "range " << range << ", age " << age << ", round " << round;
      }
    }
  }
}

TEST_F(ShotsTest, InfoShotsWriteMemory) {
  struct Row {
    std::int16_t type, value;
    int cell;
    std::int16_t written;
  };
  const Row rows[] = {
      {5, 33, 5, 33},   {2005, 33, 5, 33}, {1340, 2, 340, 0}, {312, 5, 312, 100},
      {313, -9, 313, 100}, {824, 7, 824, 100}, {826, 50, 826, 50}, {826, 500, 826, 100},
  };
  for (const Row& row : rows) {
    ResetShots(50);
    RobotRecord& t = Robot(2, 3000, 3000);
    PlaceShot(1, row.type, 3000, 3000, 40, 0, 0, row.value);
    Shots_Module::StepShots();
    EXPECT_EQ(t.MemoryCells[row.cell], row.written) << "type " << row.type;
    EXPECT_EQ(ShotTable[1].ShotType, row.type % 1000);
    EXPECT_TRUE(ShotTable[1].Flash);
    EXPECT_EQ(ShotsOfType(ShotKind::Poison).size(), 0u);
  }
}

TEST_F(ShotsTest, APoisonousTargetAnswersAnInfoShotWithPoison) {
  // At the end of its range the shot has no energy left: 0 does not exceed a
  // poison of 0, so even an unpoisoned robot answers, with poison of strength 0.
  for (float poison : {0.0f, 300.0f}) {
    ResetShots(50);
    RobotRecord& t = Robot(2, 3000, 3000);
    t.Poison = poison;
    t.Waste = 10;
    const std::int16_t age = poison == 0 ? 10 : 0;
    PlaceShot(1, MarkCell, 3000, 3000, 40, -20, 0, 7, 10, age);
    Shots_Module::StepShots();
    EXPECT_EQ(t.MemoryCells[MarkCell], 0);
    const auto answers = ShotsOfType(ShotKind::Poison);
    ASSERT_EQ(answers.size(), 1u) << poison;
    const ShotRecord& a = ShotTable[answers[0]];
    const float half = poison == 0 ? 0 : 200;  // Nrg 400 at launch
    EXPECT_EQ(a.Value, Numbers::ToInt16(half));
    EXPECT_EQ(a.Parent, 2);
    EXPECT_EQ(a.Color, 0x00FFFF);
    EXPECT_EQ(a.Range, 11);  // 40 x 10 twips
    EXPECT_TRUE(a.Vel == Common::VecMake(-40, 20));
    const float poisonLeft = std::max(0.0f, poison - 0.9f * half);
    EXPECT_FLOAT_EQ(t.Poison, poisonLeft);
    EXPECT_FLOAT_EQ(t.Waste, 10 + 0.1f * half);
    EXPECT_EQ(t.MemoryCells[827], Numbers::ToInt16(poisonLeft));
  }
}

TEST_F(ShotsTest, SubstanceTypesFoldIntoTheSevenEffects) {
  // -9 acts as energy, -15 as feeding, 0 has no effect but still flashes and
  // leaves the folded type in the shot.
  struct Row { std::int16_t type, folded; float nrgAfter; };
  LiveSettings.ShotExchangeFix = 100;
  const Row rows[] = {{-9, -2, 1000 + 0.8f * 400}, {-2, -2, 1000 + 0.8f * 400}, {-15, -1, 910},
                      {-8, -1, 910}, {0, 0, 1000}};
  for (const Row& row : rows) {
    ResetShots(50);
    RobotRecord& t = Robot(2, 3000, 3000);
    ShotRecord& s = PlaceShot(1, row.type, 3000, 3000, 40, 0, 0, 10);
    if (row.type == -2 || row.type == -9) s.Nrg = 400;
    Shots_Module::StepShots();
    EXPECT_EQ(ShotTable[1].ShotType, row.folded) << row.type;
    EXPECT_TRUE(ShotTable[1].Flash) << row.type;
    EXPECT_FLOAT_EQ(t.Nrg, row.nrgAfter) << row.type;
  }
}

TEST_F(ShotsTest, ShotsAgeAndEnd) {
  // An energy shot in flight adds its energy to the cycle's total.
  PlaceShot(1, ShotKind::Energy, 100, 100, 10, 0, 0, 0, 2).Nrg = 123.4f;
  PlaceShot(2, ShotKind::Waste, 500, 100, 10, 0, 0, 0, 1);
  Shots_Module::StepShots();
  EXPECT_EQ(EnergyHistory[0], 123);
  EXPECT_EQ(ShotTable[1].Age, 1);
  EXPECT_TRUE(ShotTable[2].Exist);
  Shots_Module::StepShots();
  EXPECT_FALSE(ShotTable[2].Exist) << "aged past its range";
  EXPECT_TRUE(ShotTable[1].Exist);
  Shots_Module::StepShots();
  EXPECT_FALSE(ShotTable[1].Exist);
  EXPECT_EQ(ShotCount, 1);

  // Energy shots do not age or fade while NoShotDecay is set.
  ResetShots(50);
  LiveSettings.NoShotDecay = -1;
  RobotRecord& t = Robot(2, 3000, 3000);
  t.Nrg = 100;
  PlaceShot(1, ShotKind::Energy, 100, 100, 10, 0, 0, 0, 2).Nrg = 50;
  for (int k = 0; k < 10; ++k) Shots_Module::StepShots();
  EXPECT_TRUE(ShotTable[1].Exist);
  EXPECT_EQ(ShotTable[1].Age, 0);
  PlaceShot(2, ShotKind::Energy, 3000, 3000, 10, 0, 0, 0, 5, 5).Nrg = 50;
  Shots_Module::StepShots();
  EXPECT_FLOAT_EQ(t.Nrg, 140);

  // A hit is shown for one update and then removed.
  EXPECT_TRUE(ShotTable[2].Flash);
  Shots_Module::StepShots();
  EXPECT_FALSE(ShotTable[2].Exist);
}

// ---------------------------------------------------------------------------
// Hit effects

class HitEffectsTest : public ShotsTest {
 protected:
  void SetUp() override {
    ShotsTest::SetUp();
    LiveSettings.ShotExchangeIsProp = -1;
    LiveSettings.ShotExchangeProp = 1;
    shooter_ = &Robot(1, 9000, 9000);
    target_ = &Robot(2, 3000, 3000);
    shooter_->FName = "alpha.txt";
    target_->FName = "beta.txt";
  }
  // A shot in slot 1 as the shot update hands it to the effect: folded, its
  // energy already reduced.
  ShotRecord& Shot(std::int16_t type, std::int16_t value, float nrg = 440, float range = 11) {
    ShotRecord& s = PlaceShot(1, type, 3000, 3000, 40, 0, 1, value, range);
    s.Nrg = nrg;
    s.FromSpecie = shooter_->FName;
    return s;
  }
  // The one shot the target sent back.
  const ShotRecord& Answer() {
    for (std::int32_t i = 2; i <= ShotCapacity; ++i)
      if (ShotTable[i].Exist) return ShotTable[i];
    ADD_FAILURE() << "no answer";
    return ShotTable[0];
  }
  bool Answered() { return LiveShotCount() > 1; }

  RobotRecord* shooter_ = nullptr;
  RobotRecord* target_ = nullptr;
};

TEST_F(HitEffectsTest, FeedingTakesEnergyAndBodyAndSendsThemBack) {
  // Proportional: 10 x 440 / 440 = 10.
  Shot(ShotKind::Feed, 10);
  Shots_Module::HitFeed(2, 1);
  EXPECT_FLOAT_EQ(target_->Nrg, 991);
  EXPECT_FLOAT_EQ(target_->Body, 999.9f);
  EXPECT_EQ(target_->Radius, Robots::BodyToRadius(target_->Body));
  const ShotRecord& a = Answer();
  EXPECT_EQ(a.ShotType, ShotKind::Energy);
  EXPECT_EQ(a.Nrg, 10);
  EXPECT_EQ(a.Parent, 2);
  EXPECT_EQ(a.Color, 0xFFFFFF);
  EXPECT_EQ(a.Range, 23);  // twice the range and one cycle more
  EXPECT_TRUE(a.Vel == Common::VecMake(-20, 0));
  EXPECT_FALSE(target_->Dead);
}

TEST_F(HitEffectsTest, FeedingOnAnAlmostEmptyRobotKillsIt) {
  LiveSettings.ShotExchangeIsProp = 0;
  LiveSettings.ShotExchangeFix = 100;
  target_->Nrg = 5;
  target_->Body = 100;
  Shot(ShotKind::Feed, 10);
  Shots_Module::HitFeed(2, 1);
  EXPECT_EQ(target_->Nrg, 0);
  EXPECT_FLOAT_EQ(target_->Body, 99.95f);
  EXPECT_EQ(Answer().Nrg, 5);
  EXPECT_TRUE(target_->Dead);
  EXPECT_EQ(shooter_->Kills, 1);
  EXPECT_EQ(shooter_->MemoryCells[220], 1);
  // Further hits on the dead robot in the same cycle credit no further kill.
  Shots_Module::HitFeed(2, 1);
  Shot(ShotKind::Body, 10);
  Shots_Module::HitBody(2, 1);
  EXPECT_EQ(shooter_->Kills, 1);
}

TEST_F(HitEffectsTest, APoisonousRobotAnswersFeedingWithPoison) {
  LiveSettings.ShotExchangeIsProp = 0;
  LiveSettings.ShotExchangeFix = 150;
  target_->Poison = 200;
  target_->Waste = 1;
  Shot(ShotKind::Feed, 10);
  Shots_Module::HitFeed(2, 1);
  const ShotRecord& a = Answer();
  EXPECT_EQ(a.ShotType, ShotKind::Poison);
  EXPECT_EQ(a.Value, 150);
  EXPECT_EQ(a.Color, 0x00FFFF);
  EXPECT_FLOAT_EQ(target_->Poison, 65);
  EXPECT_FLOAT_EQ(target_->Waste, 16);
  EXPECT_EQ(target_->MemoryCells[827], 65);
  EXPECT_EQ(target_->Nrg, 1000);

  // The answer can carry at most 32000, and the robot pays only that.
  ResetShots(50);
  LiveSettings.ShotExchangeFix = 30000;
  LiveSettings.ShotExchangeIsProp = -1;
  LiveSettings.ShotExchangeProp = 2;  // 60000 asked for
  target_->Poison = 70000;
  target_->Waste = 0;
  Shot(ShotKind::Feed, 30000, 440, 11);
  Shots_Module::HitFeed(2, 1);
  EXPECT_EQ(Answer().Value, 32000);
  EXPECT_FLOAT_EQ(target_->Poison, 70000 - 0.9f * 32000);
  EXPECT_FLOAT_EQ(target_->Waste, 3200);
}

TEST_F(HitEffectsTest, BodyShots) {
  struct Row {
    const char* what;
    float fix, shell, body, nrg;
    std::int16_t corpse;
    float shellAfter, bodyAfter, nrgAfter, answer;  // answer < 0: none
    bool dead;
  };
  const Row rows[] = {
      {"the shell absorbs it", 100, 10, 1000, 1000, 0, 5, 1000, 1000, -1, false},
      {"through the shell", 300, 10, 1000, 1000, 0, 0, 992, 980, 100, false},
      {"a corpse gives four times", 1000, 0, 30, 0, -1, 0, 0, 0, 300, true},
      {"energy short, body pays", 1000, 0, 1000, 100, 0, 0, 910, 0, 1000, true},
      {"no body, nothing", 100, 10, 0, 1000, 0, 10, 0, 1000, -1, false},
  };
  LiveSettings.ShotExchangeIsProp = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ResetShots(50);
    target_ = &Robot(2, 3000, 3000, row.body);
    target_->Shell = row.shell;
    target_->Nrg = row.nrg;
    target_->Corpse = row.corpse;
    shooter_->Kills = 0;
    LiveSettings.ShotExchangeFix = static_cast<std::int16_t>(row.fix);
    Shot(ShotKind::Body, 10);
    Shots_Module::HitBody(2, 1);
    EXPECT_FLOAT_EQ(target_->Shell, row.shellAfter);
    EXPECT_FLOAT_EQ(target_->Body, row.bodyAfter);
    EXPECT_FLOAT_EQ(target_->Nrg, row.nrgAfter);
    EXPECT_EQ(target_->Dead != 0, row.dead);
    EXPECT_EQ(Answered(), row.answer >= 0);
    if (row.answer >= 0) {
      EXPECT_FLOAT_EQ(Answer().Nrg, row.answer);
    }
  }
}

TEST_F(HitEffectsTest, VenomParalysesUnlessTheShellHoldsIt) {
  // Strength 440 / 440 x 100 = 100.
  struct Row { float shell; std::int16_t memloc; float shellAfter, cycles; std::int16_t vloc; };
  const Row rows[] = {{10, 12, 5, 0, 0}, {2, 12, 0, 60, 12}, {0, 1340, 0, 100, 340}, {0, 340, 0, 0, 0}};
  for (const Row& row : rows) {
    target_->Shell = row.shell;
    target_->Paralyzed = 0;
    target_->ParalysisCycles = 0;
    target_->VLoc = 0;
    ShotRecord& s = Shot(ShotKind::Venom, 100);
    s.MemLoc = row.memloc;
    s.MemVal = -77;
    Shots_Module::HitVenom(2, 1);
    EXPECT_FLOAT_EQ(target_->Shell, row.shellAfter) << row.memloc;
    EXPECT_FLOAT_EQ(target_->ParalysisCycles, row.cycles) << row.memloc;
    EXPECT_EQ(target_->Paralyzed != 0, row.cycles > 0) << row.memloc;
    EXPECT_EQ(target_->VLoc, row.vloc) << row.memloc;
    if (row.cycles > 0) {
      EXPECT_EQ(target_->VenVal, -77);
    }
  }
  // No location: a random one.
  target_->Shell = 0;
  Shot(ShotKind::Venom, 100).MemLoc = 0;
  ScriptDraws({0.25f});
  Shots_Module::HitVenom(2, 1);
  EXPECT_EQ(target_->VLoc, 251);
}

TEST_F(HitEffectsTest, VenomAndPoisonAreGiftsWithinTheSpecies) {
  target_->FName = shooter_->FName;
  target_->Venom = 31950;
  target_->Poison = 10;
  Shot(ShotKind::Venom, 100);
  Shots_Module::HitVenom(2, 1);
  EXPECT_EQ(target_->Venom, 32000);
  EXPECT_EQ(target_->MemoryCells[825], 32000);
  EXPECT_FALSE(target_->Paralyzed);
  Shot(ShotKind::Poison, 100);
  Shots_Module::HitPoison(2, 1);
  EXPECT_EQ(target_->Poison, 110);
  EXPECT_EQ(target_->MemoryCells[827], 110);
  EXPECT_FALSE(target_->Poisoned);
}

TEST_F(HitEffectsTest, PoisonPoisonsForTheShotsStrength) {
  ShotRecord& s = Shot(ShotKind::Poison, 50);
  s.MemLoc = 33;
  target_->PoisonCycles = 31990;
  Shots_Module::HitPoison(2, 1);
  EXPECT_TRUE(target_->Poisoned);
  EXPECT_EQ(target_->PoisonCycles, 32000);
  EXPECT_EQ(target_->PLoc, 33);
  // A location beyond the memory (only a file can bring one) is wrapped into it.
  Shot(ShotKind::Poison, 50).MemLoc = 1500;
  Shots_Module::HitPoison(2, 1);
  EXPECT_EQ(target_->PLoc, 500);
  Shot(ShotKind::Poison, 50).MemLoc = -4;
  ScriptDraws({0.5f});
  Shots_Module::HitPoison(2, 1);
  EXPECT_EQ(target_->PLoc, 501);
  // A corpse is not poisoned.
  target_->Corpse = -1;
  target_->PLoc = 0;
  Shots_Module::HitPoison(2, 1);
  EXPECT_EQ(target_->PLoc, 0);
}

TEST_F(HitEffectsTest, EnergyWasteAndTheCaps) {
  target_->Nrg = 31900;
  target_->Body = 1000;
  target_->Waste = 0;
  Shot(ShotKind::Energy, 0, 1000);
  Shots_Module::HitEnergy(2, 1);
  EXPECT_EQ(target_->Nrg, 32000);
  EXPECT_FLOAT_EQ(target_->Body, 1019);
  EXPECT_FLOAT_EQ(target_->Waste, 10);
  EXPECT_EQ(target_->Radius, Robots::BodyToRadius(1019));
  // Waste of strength 220 / 440 x 30 = 15, also on a corpse.
  target_->Corpse = -1;
  Shot(ShotKind::Waste, 30, 220);
  Shots_Module::HitWaste(2, 1);
  EXPECT_FLOAT_EQ(target_->Waste, 25);
  Shots_Module::HitEnergy(2, 1);
  EXPECT_EQ(target_->Nrg, 32000) << "a corpse takes no energy";
}

// ---------------------------------------------------------------------------
// Shooting commands

class ShootingTest : public ShotsTest {
 protected:
  void SetUp() override {
    ShotsTest::SetUp();
    LiveSettings.Costs[CostIndex::ShotCost] = 2;
    robot_ = &PlaceRobot(1, 3000, 3000);
    robot_->MultibotBody = 5;  // the shot's range is then the range factor itself
  }
  RobotRecord* robot_ = nullptr;
};

TEST_F(ShootingTest, ShootAndShootvalBecomeOneShot) {
  struct Row {
    const char* what;
    std::int16_t shoot, shootval;
    float numTies, costUnit, nrg;
    std::int16_t type, value;  // no shot when type is 1
    float range, nrgAfter;
  };
  const Row rows[] = {
      {"info shot", 5, 7, 3, 2, 1000, 5, 7, 1, 998},
      {"info type modulo 1000", 1005, 7, 0, 2, 1000, 5, 7, 1, 998},
      {"info type 0", 1000, 7, 0, 2, 1000, 0, 7, 1, 998},
      {"info cost at most the energy", 5, 7, 0, 2, 1.4f, 5, 7, 1, 0.4f},
      {"feed, power 3", -1, 16, 0, 2, 1000, -1, 660, 1, 968},
      {"feed, range 3", -1, -16, 0, 2, 1000, -1, 220, 3, 968},
      {"feed, small value shared by ties", -1, 3, 1, 2, 1000, -1, 220, 1, 999},
      {"feed scaled down", -1, 100, 0, 1, 10, -1, 731, 1, 0},
      {"feed the robot cannot pay carries nothing", -1, 10, 0, 100, 50, -1, 0, 1, 0},
      {"range the robot cannot pay", -1, -10, 0, 100, 50, -1, 220, 0, 0},
      {"energy, all of it", -2, 0, 0, 2, 1000, -2, 10, 1, 988},
      {"energy at most the robot's", -2, 3000, 0, 2, 1000, -2, 1000, 1, 0},
      {"body", -6, 0, 1, 2, 1000, -6, 510, 1, 999},
      {"poison cannot be fired", -5, 10, 0, 2, 1000, 1, 0, 0, 1000},
      {"nor a virus", -7, 10, 0, 2, 1000, 1, 0, 0, 1000},
      {"no energy, no shot", 5, 7, 0, 2, 0, 1, 0, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ResetShots(50);
    RobotRecord& r = *robot_;
    r.Nrg = row.nrg;
    r.NumTies = row.numTies;
    LiveSettings.Costs[CostIndex::ShotCost] = row.costUnit;
    r.MemoryCells[7] = row.shoot;
    r.MemoryCells[8] = row.shootval;
    Robots::ShootIfCommanded(1);
    EXPECT_EQ(r.MemoryCells[7], 0);
    EXPECT_EQ(r.MemoryCells[8], 0);
    EXPECT_FLOAT_EQ(r.Nrg, row.nrgAfter);
    if (row.type == 1) {
      EXPECT_EQ(LiveShotCount(), 0);
      continue;
    }
    ASSERT_EQ(LiveShotCount(), 1);
    const ShotRecord& s = ShotTable[1];
    EXPECT_EQ(s.ShotType, row.type);
    EXPECT_EQ(s.Value, row.value);
    EXPECT_FLOAT_EQ(s.Range, row.range);
    EXPECT_GE(s.Value, 0);
  }
}

TEST_F(ShootingTest, SubstanceShotsComeFromTheStores) {
  RobotRecord& r = *robot_;
  r.Venom = 400;
  r.MemoryCells[7] = ShotKind::Venom;
  Robots::ShootIfCommanded(1);
  EXPECT_EQ(ShotTable[1].Value, 20);
  EXPECT_FLOAT_EQ(r.Venom, 380);
  EXPECT_EQ(r.MemoryCells[825], 380);
  EXPECT_FLOAT_EQ(r.Nrg, 998);

  r.Waste = 30;
  r.PWaste = 0;
  r.MemoryCells[7] = ShotKind::Waste;
  r.MemoryCells[8] = 50;
  Robots::ShootIfCommanded(1);
  EXPECT_EQ(ShotTable[2].Value, 30);
  EXPECT_EQ(r.Waste, 0);
  EXPECT_FLOAT_EQ(r.PWaste, 0.3f);
  EXPECT_FLOAT_EQ(r.Nrg, 996);
}

// ---------------------------------------------------------------------------
// The virus timer

// cond, a condition, start, n numbers, stop; then the end element.
std::vector<DnaElement> GenesOf(std::initializer_list<int> lengths) {
  std::vector<DnaElement> dna{DnaElement{0, 0}};
  bool first = true;
  for (int n : lengths) {
    if (first) {
      dna.push_back({9, 1});
      dna.push_back({5, 1});
      dna.push_back({9, 2});
    } else {
      dna.push_back({9, 3});  // else opens the next body
    }
    for (int k = 0; k < n; ++k) dna.push_back({0, static_cast<std::int16_t>(k)});
    first = false;
  }
  dna.push_back({9, 4});
  dna.push_back(EndElement);
  return dna;
}

TEST_F(ShootingTest, GeneLengths) {
  RobotRecord& r = *robot_;
  r.Dna = GenesOf({8, 3});
  // Gene 1 opens at 3 and runs on past the else at 12 to the stop at 16.
  EXPECT_EQ(Robots::GeneTokenCount(1, 1), 13);
  // Gene 2 opens at 12 and ends at the stop at 16.
  EXPECT_EQ(Robots::GeneTokenCount(1, 2), 4);
  EXPECT_EQ(Robots::GeneTokenCount(1, 3), 0);
  EXPECT_EQ(Robots::GeneTokenCount(1, 0), 0);
  // Without an end element the walk stops at the end of the array.
  r.Dna.pop_back();
  EXPECT_EQ(Robots::GeneTokenCount(1, 2), 4);
}

TEST_F(ShootingTest, TheVirusTimerRunsDownAndFiresAtOne) {
  RobotRecord& r = *robot_;
  r.Dna = GenesOf({8});
  r.DnaLength = 13;
  // A stored virus of this robot in slot 3.
  ShotRecord& v = PlaceShot(3, ShotKind::Virus, 3000, 3000, 0, 0, 1, 1);
  v.Stored = -1;
  r.VirusShotIndex = 3;
  r.VirusTimer = 3;
  r.MemoryCells[335] = 1;  // mkvirus: no new virus while one is stored
  r.MemoryCells[338] = 5;  // vShoot
  Robots::TickVirus(1);
  EXPECT_EQ(r.VirusTimer, 2);
  EXPECT_EQ(r.MemoryCells[337], 2);
  EXPECT_EQ(r.MemoryCells[336], 13);
  EXPECT_EQ(r.MemoryCells[339], 1);
  EXPECT_EQ(r.VirusShotIndex, 3);
  Robots::TickVirus(1);
  for (int cell : {335, 337, 338}) EXPECT_EQ(r.MemoryCells[cell], 0) << cell;
  EXPECT_EQ(r.VirusTimer, 0);
  EXPECT_EQ(r.VirusShotIndex, 0);
}

TEST_F(ShootingTest, AVirusOfTenElementsIsReadyNineteenCyclesAfterItWasStored) {
  RobotRecord& r = *robot_;
  r.Dna = GenesOf({9});  // start at 3, stop at 13
  ASSERT_EQ(Robots::GeneTokenCount(1, 1), 10);
  r.MemoryCells[335] = 1;
  Robots::TickVirus(1);
  EXPECT_EQ(r.VirusTimer, 20);
  const std::int32_t slot = r.VirusShotIndex;
  ASSERT_GE(slot, 1);
  EXPECT_TRUE(ShotTable[slot].Stored);
  EXPECT_TRUE(WorldInvariants::Check().empty()) << ::testing::PrintToString(WorldInvariants::Check());
  r.MemoryCells[338] = 10;
  for (int cycle = 1; cycle <= 18; ++cycle) Robots::TickVirus(1);
  EXPECT_EQ(r.VirusTimer, 2);
  EXPECT_TRUE(ShotTable[slot].Stored);
  Robots::TickVirus(1);
  EXPECT_FALSE(ShotTable[slot].Stored) << "fired";
  EXPECT_EQ(r.VirusTimer, 0);
  EXPECT_EQ(r.VirusShotIndex, 0);
  EXPECT_EQ(r.MemoryCells[335], 0);
  EXPECT_EQ(r.MemoryCells[338], 0);
}

TEST_F(ShootingTest, AFailedStoreLeavesNoVirus) {
  RobotRecord& r = *robot_;
  r.Dna = GenesOf({8});
  r.MemoryCells[335] = 4;  // the robot has one gene
  r.VirusShotIndex = 9;
  Robots::TickVirus(1);
  EXPECT_EQ(r.VirusTimer, 0);
  EXPECT_EQ(r.VirusShotIndex, 0);
  EXPECT_EQ(LiveShotCount(), 0);
  // delgene is carried out and cleared.
  r.MemoryCells[340] = 1;
  Robots::TickVirus(1);
  EXPECT_EQ(r.MemoryCells[340], 0);
}

TEST_F(ShotsTest, AStoredVirusThatEndsLetsGoOfItsOwner) {
  // A stored virus that stops existing (here: it has outlived its range, as one
  // read from a file may have) clears its owner's index, so that the index never
  // names a slot that another shot may take.
  RobotRecord& owner = Robot(1, 1000, 1000);
  ShotRecord& v = PlaceShot(4, ShotKind::Virus, 1000, 1000, 0, 0, 1, 1, 1, 2);
  v.Stored = -1;
  owner.VirusShotIndex = 4;
  Shots_Module::StepShots();
  EXPECT_FALSE(ShotTable[4].Exist);
  EXPECT_EQ(owner.VirusShotIndex, 0);
  EXPECT_TRUE(WorldInvariants::Check().empty()) << ::testing::PrintToString(WorldInvariants::Check());

  // FreeShot answers for slots inside the table only.
  PlaceShot(2, ShotKind::Waste, 0, 0, 0, 0, 0, 0);
  EXPECT_TRUE(Shots_Module::FreeShot(2));
  EXPECT_FALSE(ShotTable[2].Exist);
  EXPECT_FALSE(Shots_Module::FreeShot(0));
  EXPECT_FALSE(Shots_Module::FreeShot(ShotCapacity + 1));
}

// ---------------------------------------------------------------------------
// The grid against the plain loop

struct StormState {
  std::vector<ShotRecord> shots;
  std::vector<RobotRecord> robots;
  std::int32_t capacity, next, live;
  std::array<std::int32_t, EnergyHistorySize> energy;
  float nextDraw = 0;

  friend bool operator==(const StormState&, const StormState&) = default;
};

// A crowd of robots of two species, some poisonous, shelled, dead or newborn, and
// thousands of shots of every kind flying among them; each cycle the robots drift,
// some of them shoot, and the shots are updated.
std::vector<StormState> RunStorm(std::uint32_t seed, bool reference, bool wrap, int* hits) {
  physicstest::BuildCrowd(seed, 500);
  Buckets_Module::UseReferenceLoops = reference;
  LiveSettings.RightLeftWrap = LiveSettings.TopDownWrap = wrap ? -1 : 0;
  LiveSettings.ShotExchangeIsProp = seed % 2 ? -1 : 0;
  LiveSettings.ShotExchangeProp = 1;
  LiveSettings.ShotExchangeFix = 150;
  LiveSettings.Costs[CostIndex::ShotCost] = 2;
  ShotReach = Form1::ShotReachFor(LiveSettings.MaxVelocity);
  EnergyHistory.fill(0);
  EnergyHistoryIndex = 0;
  std::mt19937 gen(seed * 7 + 1);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int i = 1; i <= 500; ++i) {
    RobotRecord& r = RobotTable[i];
    r.UniqueId = i;
    r.FName = i % 2 ? "alpha.txt" : "beta.txt";
    r.Nrg = unit(gen) * 3000;
    r.Poison = unit(gen) < 0.2f ? unit(gen) * 400 : 0;
    r.Shell = unit(gen) < 0.3f ? unit(gen) * 30 : 0;
    r.Venom = unit(gen) * 100;
    r.Waste = unit(gen) * 100;
    r.Corpse = unit(gen) < 0.05f ? -1 : 0;
    r.Age = static_cast<std::int32_t>(gen() % 4);
    r.ParentId = static_cast<std::int32_t>(gen() % 500);
    r.MultibotBody = r.Body;
    r.MemoryCells[835] = static_cast<std::int16_t>(gen() % 1200);
  }
  const std::int16_t types[] = {-1, -2, -3, -4, -5, -6, -8, -9, 0, 5, 1050, 826, 312, 1340, -100};
  const std::int32_t count = 3000;
  ShotTable.assign(3501, ShotRecord{});
  ShotCapacity = 3500;
  NextShotSlot = 1;
  for (std::int32_t i = 1; i <= count; ++i) {
    ShotRecord& s = ShotTable[i];
    s.Exist = -1;
    s.ShotType = types[gen() % std::size(types)];
    s.Pos = Common::VecMake(-200 + unit(gen) * 6400, -200 + unit(gen) * 4900);
    s.Vel = Common::VecMake(unit(gen) * 120 - 60, unit(gen) * 120 - 60);
    s.OldPos = Common::VecSub(s.Pos, s.Vel);
    s.Parent = static_cast<std::int16_t>(gen() % 501);
    s.Range = static_cast<float>(1 + gen() % 30);
    s.Age = static_cast<std::int16_t>(gen() % static_cast<unsigned>(s.Range + 1));
    s.Nrg = 40 * s.Range;
    s.Value = static_cast<std::int16_t>(gen() % 400);
    s.MemLoc = static_cast<std::int16_t>(gen() % 1001);
    s.FromSpecie = gen() % 2 ? "alpha.txt" : "beta.txt";
  }
  Common::SeedRandom(static_cast<std::int32_t>(seed));
  std::vector<StormState> states;
  for (int cycle = 0; cycle < 8; ++cycle) {
    Shots_Module::StepShots();
    for (std::int32_t i = 1; i <= ShotCapacity; ++i) *hits += ShotTable[i].Exist && ShotTable[i].Flash;
    for (int i = 1; i <= HighestRobotSlot; ++i) {
      RobotRecord& r = RobotTable[i];
      if (!r.Exist) continue;
      r.Pos = Common::VecAdd(r.Pos, r.Vel);
      if (i % 7 == cycle % 7) {
        r.MemoryCells[7] = static_cast<std::int16_t>(-1 - static_cast<int>(gen() % 6));
        r.MemoryCells[8] = static_cast<std::int16_t>(gen() % 40) - 20;
        Robots::ShootIfCommanded(static_cast<std::int16_t>(i));
      }
    }
    states.push_back({ShotTable, RobotTable, ShotCapacity, NextShotSlot, LiveShots, EnergyHistory});
  }
  // The same number of draws was taken.
  states.back().nextDraw = Common::Rnd();
  return states;
}

TEST_F(ShotsTest, GridAndPlainLoopGiveTheSameWorld) {
  for (bool wrap : {false, true}) {
    SCOPED_TRACE(wrap ? "wrapping field" : "closed field");
    const std::uint32_t seed = wrap ? 3 : 4;
    int hits = 0;
    int unused = 0;
    const auto reference = RunStorm(seed, true, wrap, &hits);
    const auto grid = RunStorm(seed, false, wrap, &unused);
    ASSERT_EQ(reference.size(), grid.size());
    for (std::size_t i = 0; i < reference.size(); ++i)
      EXPECT_TRUE(reference[i] == grid[i]) << "worlds part after cycle " << i + 1;
    EXPECT_EQ(hits, unused);
    EXPECT_GT(hits, 1000) << "the storm must actually hit";
    EXPECT_TRUE(WorldInvariants::Check().empty()) << ::testing::PrintToString(WorldInvariants::Check());
  }
}

// The search through the cells tests the robots in the order of the cells and
// takes the meetings in slot order afterwards; the walk tests them in slot order.
// Each case is laid out at many places of a small field, so that the borders of
// the cells fall between its robots in every way, and must hit the same robot
// in both modes and leave the same world.
TEST_F(ShotsTest, CellSearchHitsWhatTheWalkInSlotOrderHits) {
  LiveSettings.FieldWidth = LiveSettings.FieldHeight = 2000;
  // A robot `d` twips from the shot that comes straight at it at 100 twips per
  // cycle (the shot stands still): with its radius of 60 it is met at
  // tau = (d - 60) / 100.
  struct Approaching {
    int slot;
    float dx, dy;  // unit direction from the shot; 0, 0: the shot sits at its centre
    float d;
  };
  struct Case {
    const char* what;
    std::vector<Approaching> robots;
    int parent;    // owner of the shot
    int expected;  // the robot hit
  };
  const std::vector<Case> cases = {
      {"impacts within 0.4: the first in slot order wins",
       {{9, -1, 0, 80}, {4, 1, 0, 95}, {6, 0, -1, 70}}, 1, 4},  // tau 0.2, 0.35, 0.1
      {"later impacts: the earliest wins", {{3, 1, 0, 130}, {8, -1, 0, 110}, {5, 0, -1, 120}}, 1, 8},
      {"inside a robot after a later impact", {{2, 1, 0, 120}, {7, 0, 0, 0}, {9, -1, 0, 70}}, 1, 7},
      {"an impact within 0.4 before the robot it is inside", {{2, 1, 0, 90}, {7, 0, 0, 0}}, 1, 2},
      {"equal times: the lower slot", {{8, 0, -1, 120}, {3, 0, 1, 120}, {5, -1, 0, 150}}, 1, 3},
      {"the owner is passed over", {{4, 0, 0, 0}, {6, 1, 0, 110}, {2, -1, 0, 130}}, 4, 6},
      {"nothing met", {{2, 1, 0, 200}, {3, 0, 1, 170}}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int k = 0; k < 12; ++k) {
      const float x0 = 600 + 29.0f * k, y0 = 700 + 23.0f * k;
      SCOPED_TRACE(k);
      std::vector<RobotRecord> robots[2];
      std::vector<ShotRecord> shots[2];
      for (bool reference : {false, true}) {
        physicstest::ClearRobots();
        ResetShots(50);
        Buckets_Module::UseReferenceLoops = reference;
        Robot(1, 1900, 1900);  // the owner of the shots, far away
        for (const Approaching& a : c.robots) {
          Robot(a.slot, x0 + a.dx * a.d, y0 + a.dy * a.d);
          RobotTable[a.slot].Vel = Common::VecMake(-100 * a.dx, -100 * a.dy);
        }
        PlaceShot(1, MarkCell, x0, y0, 0, 0, static_cast<std::int16_t>(c.parent), 7);
        Shots_Module::StepShots();
        for (int slot = 2; slot <= 9; ++slot)
          EXPECT_EQ(RobotTable[slot].MemoryCells[MarkCell], slot == c.expected ? 7 : 0) << "robot " << slot;
        robots[reference].assign(RobotTable.begin(), RobotTable.begin() + 10);
        shots[reference] = ShotTable;
      }
      EXPECT_TRUE(robots[0] == robots[1] && shots[0] == shots[1]) << "the modes part";
    }
  }
}

// A hit that grows its target's body widens the robot for the later shots of the
// same update: a shot passing 65 twips from the centre of a robot of radius 60
// meets it once an energy shot has made it larger, but not before. The later
// shot's search may be made before the earlier hit takes effect: the slots
// between the two hold nothing, a shot that ends at its turn, or the slot at
// which window events are pumped.
TEST_F(ShotsTest, LaterShotsOfAnUpdateMeetTheRadiusAnEarlierHitLeft) {
  struct Layout {
    const char* what;
    std::int32_t energySlot, markSlot;
    std::int32_t endingSlot;  // a shot that hit in the last update, 0: none
  };
  const Layout layouts[] = {
      {"energy shot first", 1, 2, 0},
      {"energy shot last", 2, 1, 0},
      {"empty slots between", 1, 4, 0},
      {"an ending shot between", 1, 3, 2},
      {"the pump slot between", 249, 251, 0},
  };
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.what);
    BothModes([&] {
      physicstest::ClearRobots();
      ResetShots(300);
      Robot(1, 8000, 8000);  // the owner of the shots, far away
      Robot(5, 1000, 1000);
      const float before = RobotTable[5].Radius;
      ShotRecord& energy = PlaceShot(l.energySlot, ShotKind::Energy, 1000, 1000, 0, 0, 1, 0);
      energy.Nrg = 32000;
      PlaceShot(l.markSlot, MarkCell, 950, 1065, 40, 0, 1, 7);
      if (l.endingSlot != 0) PlaceShot(l.endingSlot, MarkCell, 1000, 1000, 0, 0, 1, 9).Flash = -1;
      Shots_Module::StepShots();
      ASSERT_LT(before, 65);
      ASSERT_GT(RobotTable[5].Radius, 68) << "the energy shot grew the robot";
      EXPECT_EQ(RobotTable[5].MemoryCells[MarkCell], l.energySlot < l.markSlot ? 7 : 0);
    });
  }
}

// The search looks only at the robots within reach of the shot's motion: as
// far from the shot as the widest radius and the fastest speeds the robots
// have, plus the shot's own speed. Each robot here is met at 0.99 of the cycle,
// where it lies about a twip inside that reach; leaving out any part of it, or
// taking it along the wrong axis, loses the robot.
TEST_F(ShotsTest, TheSearchReachesRobotsMetAtTheEndOfTheMotion) {
  struct Case {
    const char* what;
    float shotVx, shotVy;
    float robotVx, robotVy;
    float radius;    // set on the robot; 0: the radius of its body
    float dx, dy;    // the robot's centre from the shot
  };
  const float R = Robots::BodyToRadius(1000);
  const Case cases[] = {
      {"a fast shot", 90, 0, 0, 0, 0, R + 89.1f, 0},
      {"a robot rushing at the shot", 40, 0, -60, 0, 0, R + 99, 0},
      {"a robot rushing at the shot along y", 0, -40, 0, 60, 0, 0, -R - 99},
      {"a shot along y and a robot along x", 0, 40, -60, 0, 0, R + 59.4f, 39.6f},
      {"a negative radius counts by its size", 40, 0, 0, 0, -120, 120 + 39.6f, 0},
      {"a negative radius along y", 0, 40, 0, 0, -120, 0, 120 + 39.6f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BothModes([&] {
      physicstest::ClearRobots();
      ResetShots(50);
      Robot(1, 8000, 8000);  // the owner, far away
      RobotRecord& r = Robot(2, 1000 + c.dx, 1000 + c.dy);
      r.Vel = Common::VecMake(c.robotVx, c.robotVy);
      if (c.radius != 0) r.Radius = c.radius;
      PlaceShot(1, MarkCell, 1000, 1000, c.shotVx, c.shotVy, 1, 7);
      Shots_Module::StepShots();
      EXPECT_EQ(RobotTable[2].MemoryCells[MarkCell], 7);
      EXPECT_TRUE(ShotTable[1].Flash);
    });
  }
}

}  // namespace
