// Reproduction: the requests a robot queues, the birth of a child with its
// inherited and fresh fields and the exact shares, the births that are refused,
// the test of the child's place, and the boosted mutation of mrepro.

#include "dna/DNAManipulations.h"
#include "dna/NeoMutations.h"
#include "settings/SettingsRecord.h"
#include "world/Buckets_Module.h"
#include "world/Common.h"
#include "world/Obstacles.h"
#include "world/Robots.h"

#include "DnaTestSupport.h"
#include "PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

std::int32_t Twips(double x) { return static_cast<std::int32_t>(x); }

// Obstacle 1, the only one, with its top-left corner at (x, y).
void PutObstacle(float x, float y, float width, float height) {
  ObstacleCount = 1;
  ObstacleTable[1] = ObstacleRecord{};
  ObstacleTable[1].Exist = -1;
  ObstacleTable[1].Pos = Common::VecMake(x, y);
  ObstacleTable[1].Width = width;
  ObstacleTable[1].Height = height;
}

// Memory cells.
constexpr int timer = 12, setaim = 19, fixpos = 216, repro = 300, mrepro = 301, sexrepro = 302, nrg = 310,
              body = 311, fixang = 468, tieang1 = 480;

class ReproductionTest : public physicstest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Common::GaussSpare = {};
    savedObstacles_ = ObstacleTable;
    savedObstacleCount_ = ObstacleCount;
    ObstacleCount = 0;
    BirthQueueCount = 1;
    TotalVegs = VegsCount = 0;
    LiveSettings.PopulationLimit = 100;
    LiveSettings.TotalCycles = 321;
  }
  void TearDown() override {
    ObstacleTable = savedObstacles_;
    ObstacleCount = savedObstacleCount_;
    BirthQueueCount = 1;
    Common::GaussSpare = {};
    WorldTest::TearDown();
  }

  // A grown robot in `slot` at (x, y) with 1000 energy and body, heading `aim`,
  // whose mutations are all switched off.
  static RobotRecord& Parent(int slot, float x = 5000, float y = 5000, float aim = 1.0f) {
    RobotRecord& r = physicstest::PlaceRobot(slot, x, y);
    r.Dna = dnatest::Code("20 1 store");
    r.DnaLength = 4;
    r.Aim = aim;
    r.AimVector = Common::VecMake(std::cos(aim), std::sin(aim));
    r.UniqueId = 500 + slot;
    r.Age = 50;
    r.FName = "Bot.txt";
    NeoMutations::SetDefaultMutationRates(r.Mutables);
    r.Mutables.Enabled = -1;
    for (float& rate : r.Mutables.Rate) rate = -rate;
    return r;
  }

  // The first free slot after a birth (the child's).
  static int ChildSlot(int parent) {
    for (int s = 1; s <= HighestRobotSlot; ++s)
      if (s != parent && RobotTable[s].Exist && RobotTable[s].ParentId == RobotTable[parent].UniqueId) return s;
    return 0;
  }

 private:
  decltype(ObstacleTable) savedObstacles_;
  std::int16_t savedObstacleCount_ = 0;
};

TEST_F(ReproductionTest, AChildInheritsItsParentsRecordAndStartsAfresh) {
  RobotRecord& p = Parent(1);
  p.Waste = 100;
  p.PWaste = 10;
  p.OverallMutations = 7;
  p.NewMutations = 5;
  p.MutationDetails = "older\r\n";
  for (int k = 0; k < SkinSize; ++k) p.Skin[k] = static_cast<std::int16_t>(10 + k);
  p.Vel = Common::VecMake(3, -4);
  p.Color = 0x123456;
  p.NewMove = -1;
  p.Generation = 3;
  p.OwnerName = "someone";
  p.Fixed = -1;
  p.DisableVision = -1;
  p.DisableMovementSysvars = -1;
  p.VirusImmune = -1;
  p.PolygonSides = 5;
  p.SubSpecies = 17;
  p.VirusTimer = 9;
  p.VirusShotIndex = 4;
  p.DefCount = 6;
  p.OffspringCount = 2;
  p.Mutables.Mean[2] = 1.5f;
  for (int c = 971; c <= 975; ++c) p.MemoryCells[c] = static_cast<std::int16_t>(c);
  p.MemoryCells[970] = 1;  // outside the passed-on cells
  p.MemoryCells[timer] = 77;
  p.MemoryCells[repro] = 150;
  const RobotRecord before = p;
  const std::int32_t born = LiveSettings.TotalBorn;

  std::int16_t parent = 1;
  Robots::MakeOffspring(parent, 150);  // a share of 50 %
  const int c = ChildSlot(1);
  ASSERT_EQ(c, 2);
  const RobotRecord& k = RobotTable[c];

  // Inherited, copied from the parent as it was.
  EXPECT_EQ(k.Dna, before.Dna);
  EXPECT_EQ(k.DnaLength, before.DnaLength);
  EXPECT_TRUE(k.Mutables == before.Mutables);
  EXPECT_EQ(k.MutationDetails, before.MutationDetails);
  EXPECT_EQ(k.Skin, before.Skin);  // all seven pairs
  EXPECT_EQ(k.Vel, before.Vel);
  EXPECT_EQ(k.FName, before.FName);
  EXPECT_EQ(k.OwnerName, before.OwnerName);
  struct Field {
    const char* name;
    std::int64_t child, expected;
  };
  const Field fields[] = {
      {"OverallMutations", k.OverallMutations, 7}, {"NewMutations", k.NewMutations, 0},
      {"Color", k.Color, 0x123456},                {"NewMove", k.NewMove, -1},
      {"Generation", k.Generation, 4},             {"BirthCycle", k.BirthCycle, 321},
      {"DefCount", k.DefCount, 1},                 {"ParentId", k.ParentId, 501},
      {"Veg", k.Veg, 0},                           {"Fixed", k.Fixed, -1},
      {"DisableVision", k.DisableVision, -1},      {"DisableDNA", k.DisableDNA, 0},
      {"DisableMovementSysvars", k.DisableMovementSysvars, -1},
      {"DisableReproduction", k.DisableReproduction, 0},
      {"VirusImmune", k.VirusImmune, -1},          {"PolygonSides", k.PolygonSides, 5},
      {"SubSpecies", k.SubSpecies, 17},            {"VirusTimer", k.VirusTimer, 0},
      {"VirusShotIndex", k.VirusShotIndex, 0},     {"Corpse", k.Corpse, 0},
      {"Dead", k.Dead, 0},                         {"Exist", k.Exist, -1},
      {"Poisoned", k.Poisoned, 0},                 {"OffspringCount", k.OffspringCount, 0},
      {"Age", k.Age, 0},
      // Cells: passed on, fresh, and set for the newborn.
      {"cell 971", k.MemoryCells[971], 971},       {"cell 975", k.MemoryCells[975], 975},
      {"cell 970", k.MemoryCells[970], 0},         {"repro", k.MemoryCells[repro], 0},
      {"timer", k.MemoryCells[timer], 77},         {"fixpos", k.MemoryCells[fixpos], 1},
      {"fixang", k.MemoryCells[fixang], 32000},    {"tieang1", k.MemoryCells[tieang1], 32000},
      {"tieang4", k.MemoryCells[tieang1 + 3], 32000},
      {"nrg", k.MemoryCells[nrg], 500},            {"setaim", k.MemoryCells[setaim], 828},
      // The parent.
      {"parent OffspringCount", p.OffspringCount, 3},
      {"parent nrg", p.MemoryCells[nrg], 500},     {"parent body", p.MemoryCells[body], 500},
      {"TotalBorn", LiveSettings.TotalBorn, born + 1},
  };
  for (const Field& f : fields) EXPECT_EQ(f.child, f.expected) << f.name;

  // The split: 1000 energy and body at 50 % leave 499.5 and 500 on each side.
  EXPECT_FLOAT_EQ(p.Nrg, 499.5f);
  EXPECT_FLOAT_EQ(p.PrevNrg, 499.5f);  // no energy drop next cycle
  EXPECT_FLOAT_EQ(p.Body, 500);
  EXPECT_FLOAT_EQ(p.Waste, 50);
  EXPECT_FLOAT_EQ(p.PWaste, 5);
  EXPECT_FLOAT_EQ(p.Radius, Robots::BodyToRadius(500));
  EXPECT_FLOAT_EQ(k.Nrg, 499.5f);
  EXPECT_FLOAT_EQ(k.PrevNrg, 499.5f);
  EXPECT_FLOAT_EQ(k.Body, 500);
  EXPECT_FLOAT_EQ(k.Waste, 50);
  EXPECT_FLOAT_EQ(k.PWaste, 5);
  EXPECT_FLOAT_EQ(k.Radius, Robots::BodyToRadius(500));
  EXPECT_FLOAT_EQ(k.Mass, 0.5f);

  // Placed one gap (95 twips) ahead along the heading, facing back.
  EXPECT_FLOAT_EQ(k.Pos.X, 5000 + 51);
  EXPECT_FLOAT_EQ(k.Pos.Y, 5000 - 80);
  EXPECT_NEAR(k.Aim, 4.1415927, 1e-6);
  EXPECT_FLOAT_EQ(k.AimVector.X, std::cos(k.Aim));
  EXPECT_FLOAT_EQ(k.AimVector.Y, std::sin(k.Aim));

  // The birth tie from parent to child, for 100 cycles.
  EXPECT_EQ(p.Ties[1].Partner, c);
  EXPECT_EQ(p.Ties[1].Last, 100);
  EXPECT_EQ(p.Ties[1].Back, 0);
  EXPECT_EQ(k.Ties[1].Partner, 1);
  EXPECT_EQ(k.Ties[1].Port, 0);
  EXPECT_EQ(k.Ties[1].Back, -1);
  EXPECT_EQ(k.Ties[2].Partner, 0);
}

TEST_F(ReproductionTest, AChildFacingBackIsNotWrappedBelowZero) {
  Parent(1, 5000, 5000, 3.14f);
  std::int16_t parent = 1;
  Robots::MakeOffspring(parent, 50);
  const int c = ChildSlot(1);
  ASSERT_GT(c, 0);
  EXPECT_NEAR(RobotTable[c].Aim, double(3.14f) + 3.1415927 - 6.2831855, 1e-6);
  EXPECT_LT(RobotTable[c].Aim, 0);
}

TEST_F(ReproductionTest, ALongLineageHoldsItsGenerationAtTheTop) {
  RobotRecord& p = Parent(1);
  p.Generation = 32767;
  p.OverallMutations = 32767;
  std::int16_t parent = 1;
  Robots::MakeOffspring(parent, 50);
  const int c = ChildSlot(1);
  ASSERT_GT(c, 0);
  EXPECT_EQ(RobotTable[c].Generation, 32767) << "not wrapped to -32768";
  EXPECT_EQ(RobotTable[c].OverallMutations, 32767);
}

TEST_F(ReproductionTest, RefusedBirthsChangeNothing) {
  struct Row {
    const char* why;
    std::int16_t share;
    std::function<void()> setUp;
    std::int16_t parent = 1;
  };
  const std::vector<Row> rows = {
      {"share 100", 100, [] {}},
      {"share 200", 200, [] {}},
      {"share -30", -30, [] {}},
      {"share 0", 0, [] {}},
      {"body 2", 50, [] { RobotTable[1].Body = 2; }},
      {"reproduction disabled", 50, [] { RobotTable[1].DisableReproduction = -1; }},
      {"no energy", 50, [] { RobotTable[1].Nrg = 0; }},
      {"too many vegetables", 50, [] { RobotTable[1].Veg = -1; TotalVegs = 101; }},
      {"another robot ahead", 50, [] { physicstest::PlaceRobot(2, 5060, 4920); }},
      {"an obstacle between", 50, [] { PutObstacle(5020, 4960, 5, 5); }},
      {"too near the edge", 50, [] { RobotTable[1].Pos = Common::VecMake(5000, 180); }},
      {"no robot focused", 50, [] { FocusedRobot = 0; }, -1},
      {"a free slot", 50, [] {}, 7},
      {"a full table", 50,
       [] {
         for (int s = 2; s <= MaxRobotSlot; ++s) RobotTable[s].Exist = -1;
         HighestRobotSlot = MaxRobotSlot;
       }},
  };
  for (const Row& row : rows) {
    physicstest::ClearRobots();
    ObstacleCount = 0;
    TotalVegs = 0;
    Parent(1);
    row.setUp();
    // A child would take a slot up to one above the highest.
    const auto used = RobotTable.begin() + std::min<int>(HighestRobotSlot + 2, RobotTableSize);
    const std::vector<RobotRecord> table(RobotTable.begin(), used);
    const std::int32_t born = LiveSettings.TotalBorn;
    const std::int16_t vegs = VegsCount;
    ScriptDraws({});  // not a single draw either
    std::int16_t parent = row.parent;
    Robots::MakeOffspring(parent, row.share);
    EXPECT_TRUE(std::equal(table.begin(), table.end(), RobotTable.begin())) << row.why;
    EXPECT_EQ(LiveSettings.TotalBorn, born) << row.why;
    EXPECT_EQ(VegsCount, vegs) << row.why;
  }
}

// Births of one pass, as the robot update runs them: the last free slot goes to
// the first parent with room, and once the table is full every later parent is
// left as it was, with the grid and with the plain loops alike.
TEST_F(ReproductionTest, BirthsOfOnePassTakeTheLastFreeSlotAndThenStop) {
  for (const bool plain : {false, true}) {
    physicstest::ClearRobots();
    Buckets_Module::UseReferenceLoops = plain;
    for (int s = 1; s <= MaxRobotSlot; ++s) RobotTable[s].Exist = -1;  // bodiless fillers at (0, 0)
    HighestRobotSlot = MaxRobotSlot;
    RobotTable[6000] = RobotRecord{};  // the one free slot
    Parent(10, 2000, 2000);
    Parent(20, 4000, 4000);
    Parent(30, 6000, 6000);
    const RobotRecord second = RobotTable[20], third = RobotTable[30];
    {
      const Robots::BirthPass births;
      for (std::int16_t parent : {10, 20, 30}) Robots::MakeOffspring(parent, 50);
    }
    EXPECT_EQ(RobotTable[6000].ParentId, RobotTable[10].UniqueId) << "plain " << plain;
    EXPECT_EQ(RobotTable[10].OffspringCount, 1) << "plain " << plain;
    EXPECT_TRUE(RobotTable[20] == second) << "plain " << plain;
    EXPECT_TRUE(RobotTable[30] == third) << "plain " << plain;
  }
}

TEST_F(ReproductionTest, TheFocusedRobotAndVegetablesGiveBirth) {
  RobotRecord& p = Parent(3);
  p.Veg = -1;
  TotalVegs = 100;  // at the limit, not above it
  FocusedRobot = 3;
  std::int16_t parent = -1;
  Robots::MakeOffspring(parent, 50);
  EXPECT_EQ(parent, 3);
  const int c = ChildSlot(3);
  ASSERT_EQ(c, 1);
  EXPECT_EQ(RobotTable[c].Veg, -1);
  EXPECT_EQ(VegsCount, 1);
}

TEST_F(ReproductionTest, ThePlaceOfAChild) {
  LiveSettings.FieldWidth = 10000;
  LiveSettings.FieldHeight = 8000;
  struct Row {
    const char* what;
    std::int32_t x, y;
    std::function<void()> setUp;
    bool blocked;
  };
  // The parent stands at (5000, 5000) with its radius R of a body of 1000.
  const float R = Robots::BodyToRadius(1000);
  const std::vector<Row> rows = {
      {"the parent alone", 5051, 4920, [] {}, false},
      {"a robot within both radii", 5051, 4920, [&] { physicstest::PlaceRobot(2, 5051 + R + R - 1, 4920); }, true},
      {"a robot within one axis only", 5051, 4920, [&] { physicstest::PlaceRobot(2, 5051, 4920 - 2 * R - 1); }, false},
      {"a robot just beyond both radii", 5051, 4920, [&] { physicstest::PlaceRobot(2, 5051 + 2 * R + 0.01f, 4920); }, false},
      {"a dead slot", 5051, 4920, [] { physicstest::PlaceRobot(2, 5051, 4920).Exist = 0; }, false},
      // The box between the parent and the point spans 5000..5051 x 4920..5000.
      {"an obstacle touching the box", 5051, 4920, [] { PutObstacle(5051, 4910, 100, 10); }, true},
      {"an obstacle right of the box", 5051, 4920, [] { PutObstacle(5052, 4910, 100, 10); }, false},
      {"an obstacle above the box", 5051, 4920, [] { PutObstacle(4900, 4900, 300, 19); }, false},
      {"the left margin", Twips(std::ceil(R + 50)), 5000, [] {}, false},
      {"inside the left margin", Twips(std::floor(R + 50)), 5000, [] {}, true},
      {"the bottom margin", 5000, Twips(std::floor(8000 - R - 50)), [] {}, false},
      {"inside the bottom margin", 5000, Twips(std::ceil(8000 - R - 50)), [] {}, true},
      {"beyond the right edge", 10100, 5000, [] {}, true},
      {"beyond the right edge, wrapping", 10100, 5000, [] { LiveSettings.RightLeftWrap = -1; }, false},
      {"beyond the top, wrapping sideways only", 5000, -20, [] { LiveSettings.RightLeftWrap = -1; }, true},
      {"beyond the top, wrapping", 5000, -20, [] { LiveSettings.TopDownWrap = -1; }, false},
  };
  for (const Row& row : rows) {
    physicstest::ClearRobots();
    ObstacleCount = 0;
    LiveSettings.RightLeftWrap = LiveSettings.TopDownWrap = 0;
    Parent(1);
    row.setUp();
    EXPECT_EQ(Robots::SpawnBlocked(row.x, row.y, 1), row.blocked) << row.what;
  }
}

TEST_F(ReproductionTest, RequestsToReproduceAndToPair) {
  struct Row {
    const char* what;
    std::function<void()> setUp;
    std::vector<std::int16_t> queued;
  };
  const std::vector<Row> rows = {
      {"repro", [] { RobotTable[1].MemoryCells[repro] = 20; }, {1}},
      {"mrepro", [] { RobotTable[1].MemoryCells[mrepro] = 1; }, {1}},
      {"negative repro", [] { RobotTable[1].MemoryCells[repro] = -20; }, {}},
      {"disabled", [] { RobotTable[1].MemoryCells[repro] = 20; RobotTable[1].DisableReproduction = -1; }, {}},
      {"a pair", [] { RobotTable[1].MemoryCells[sexrepro] = 1; RobotTable[2].MemoryCells[sexrepro] = -4; }, {-1, -2}},
      {"a child and a pair",
       [] {
         RobotTable[1].MemoryCells[repro] = 20;
         RobotTable[1].MemoryCells[sexrepro] = 1;
         RobotTable[2].MemoryCells[sexrepro] = 1;
       },
       {1, -1, -2}},
      {"the seen robot does not ask", [] { RobotTable[1].MemoryCells[sexrepro] = 1; }, {}},
      {"the seen robot cannot reproduce",
       [] {
         RobotTable[1].MemoryCells[sexrepro] = 1;
         RobotTable[2].MemoryCells[sexrepro] = 1;
         RobotTable[2].DisableReproduction = -1;
       },
       {}},
      {"an obstacle is seen",
       [] {
         RobotTable[1].MemoryCells[sexrepro] = 1;
         RobotTable[2].MemoryCells[sexrepro] = 1;
         RobotTable[1].SeenKind = 1;
       },
       {}},
      {"a seen index outside the table",
       [] {
         RobotTable[1].MemoryCells[sexrepro] = 1;
         RobotTable[1].SeenIndex = 20000;
       },
       {}},
  };
  for (const Row& row : rows) {
    physicstest::ClearRobots();
    Parent(1);
    Parent(2, 6000, 5000);
    RobotTable[1].SeenIndex = 2;
    RobotTable[1].SeenKind = 0;
    row.setUp();
    BirthQueueCount = 1;
    Robots::QueueReproduction(1);
    const std::vector<std::int16_t> queued(BirthQueue.begin() + 1, BirthQueue.begin() + BirthQueueCount);
    EXPECT_EQ(queued, row.queued) << row.what;
  }
}

TEST_F(ReproductionTest, MreproMutatesTheChildAtTenfoldRatesForItsBirthOnly) {
  // Copy errors at a rate of 0 are switched off, and the child is a plain copy
  // after a single draw: the birth tie's.
  RobotRecord& p = Parent(1);
  p.Dna = dnatest::Code("20");
  p.DnaLength = 2;
  p.Mutables.Rate[MutationType::CopyError] = 0;
  p.Mutables.Rate[MutationType::Reversal] = 100;
  p.Mutables.Mean[MutationType::Reversal] = 1;  // a correction the birth would make
  ScriptDraws({0.9f, 0.5f});  // no reversal at position 1; the birth tie
  std::int16_t parent = 1;
  Robots::MakeOffspring(parent, 50);
  int c = ChildSlot(1);
  ASSERT_GT(c, 0);
  EXPECT_EQ(RobotTable[c].Dna, dnatest::Code("20"));

  // With mrepro the rate of 0 becomes 1000 for the birth: a draw of 0.0005 hits.
  physicstest::ClearRobots();
  RobotRecord& q = Parent(1);
  q.Dna = dnatest::Code("20");
  q.DnaLength = 2;
  q.Mutables.Rate[MutationType::CopyError] = 0;
  q.Mutables.Rate[MutationType::Reversal] = 100;
  q.Mutables.Mean[MutationType::Reversal] = 1;
  q.MemoryCells[mrepro] = 1;
  const MutablesRecord rates = q.Mutables;
  const float t = static_cast<float>((std::exp(-1.0 / 4) + 1) / 2);  // a deviate of 1, spare 0
  ScriptDraws({0.0005f,           // copy error at position 1 (1 in 1000)
               0.5f, t,           //   of one element
               0.0f,              //   in its value: the spare 0 gives 20 again,
               0.99f,             //
               0.99f, 0.5f, t,    //   then 20 + 10 x 1 = 30
               0.05f,             // reversal at position 1 (now 1 in 10): the mean is raised
                                  //   to 2, the spare gives a run of 2, nothing to turn
               0.1f, 0.9f,        // the colour step for the one mutation
               0.5f});            // the birth tie
  parent = 1;
  Robots::MakeOffspring(parent, 50);
  c = ChildSlot(1);
  ASSERT_GT(c, 0);
  const RobotRecord& k = RobotTable[c];
  EXPECT_EQ(k.Dna, dnatest::Code("30"));
  EXPECT_EQ(k.NewMutations, 1);
  EXPECT_TRUE(k.Mutables == rates);  // the parent's rates, and no kept correction
}

}  // namespace
