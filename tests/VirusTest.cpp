// Viruses: a robot packs one of its genes into a stored virus shot, fires it, and
// a robot it hits gets the gene inserted into its DNA.

#include "PhysicsTestSupport.h"

#include "dna/DnaElement.h"
#include "settings/SettingsRecord.h"
#include "world/Obstacles.h"
#include "world/Robots.h"
#include "world/Shots_Module.h"
#include "world/WorldInvariants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using physicstest::PlaceRobot;

constexpr DnaElement Cond{9, 1};
constexpr DnaElement Start{9, 2};
constexpr DnaElement Stop{9, 4};
constexpr DnaElement N(int v) { return DnaElement{0, static_cast<std::int16_t>(v)}; }
constexpr DnaElement Store{7, 1};
constexpr DnaElement Greater{5, 3};

// Three genes: positions 1..6, 7..15 and 16..19; the end element at 20.
const std::vector<DnaElement> Gene1 = {Cond, N(5), Start, N(1), Store, Stop};
const std::vector<DnaElement> Gene2 = {Cond, N(6), N(7), Greater, Start, N(2), N(300), Store, Stop};
const std::vector<DnaElement> Gene3 = {Cond, Start, N(3), Stop};

std::vector<DnaElement> MakeDna(std::initializer_list<const std::vector<DnaElement>*> genes) {
  std::vector<DnaElement> dna = {DnaElement{}};
  for (const auto* g : genes) dna.insert(dna.end(), g->begin(), g->end());
  dna.push_back(EndElement);
  return dna;
}

std::vector<DnaElement> WithEnd(const std::vector<DnaElement>& gene) {
  std::vector<DnaElement> out = gene;
  out.push_back(EndElement);
  return out;
}

class VirusTest : public physicstest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    ShotTable.assign(51, ShotRecord{});
    ShotCapacity = 50;
    NextShotSlot = 1;
    LiveShots = ShotCount = 0;
    LiveSettings.Costs[CostIndex::ShotCost] = 3;
    LiveSettings.TotalCycles = 77;
  }
  void TearDown() override {
    Obstacles::ClearObstacleTable();
    ShotTable.assign(51, ShotRecord{});
    ShotCapacity = 50;
    NextShotSlot = 1;
    WorldTest::TearDown();
  }
  static RobotRecord& Robot(int slot, float x, float y, std::vector<DnaElement> dna) {
    RobotRecord& r = PlaceRobot(slot, x, y);
    r.FName = "Host.txt";
    r.Dna = std::move(dna);
    r.DnaLength = static_cast<std::int16_t>(r.Dna.size() - 1);
    return r;
  }
  // A flying virus of gene number `value` carrying `gene`, owned by robot 1.
  static std::int32_t FlyingVirus(int value, float nrg, float range, const std::vector<DnaElement>& gene) {
    ShotRecord& s = ShotTable[5];
    s = ShotRecord{};
    s.Exist = -1;
    s.ShotType = ShotKind::Virus;
    s.Parent = 1;
    s.Value = static_cast<std::int16_t>(value);
    s.GeneNum = static_cast<std::int16_t>(value);
    s.Nrg = nrg;
    s.Range = range;
    s.Dna = WithEnd(gene);
    return 5;
  }
  // u that makes RandomInt(0, genes) give n.
  static float DrawFor(int n, int genes) { return static_cast<float>((n + 0.5) / (genes + 1)); }
};

TEST_F(VirusTest, StoringAVirusCopiesOneGeneFromCondToStop) {
  Robot(1, 5000, 5000, MakeDna({&Gene1, &Gene2, &Gene3}));
  ASSERT_TRUE(Shots_Module::StoreVirusShot(1, 2));
  const std::int32_t slot = RobotTable[1].VirusShotIndex;
  ASSERT_GE(slot, 1);
  const ShotRecord& s = ShotTable[slot];
  EXPECT_EQ(s.ShotType, ShotKind::Virus);
  EXPECT_EQ(s.Stored, -1);
  EXPECT_EQ(s.Parent, 1);
  EXPECT_EQ(s.Value, 2);
  EXPECT_EQ(s.GeneNum, 2);
  EXPECT_EQ(s.Color, 0xFFFF00);
  EXPECT_EQ(s.Dna, WithEnd(Gene2));

  // No fourth gene: nothing is stored.
  RobotRecord& other = Robot(2, 6000, 5000, MakeDna({&Gene1, &Gene2, &Gene3}));
  other.VirusShotIndex = 9;
  EXPECT_FALSE(Shots_Module::StoreVirusShot(2, 4));
  EXPECT_EQ(RobotTable[2].VirusShotIndex, 0);
  int live = 0;
  for (std::int32_t i = 1; i <= ShotCapacity; ++i) live += ShotTable[i].Exist != 0;
  EXPECT_EQ(live, 1);
  EXPECT_TRUE(WorldInvariants::Check().empty());
}

TEST_F(VirusTest, FiringLaunchesTheStoredVirusAndChargesTheRobot) {
  struct Case {
    int vShoot;
    float nrg, range, cost;  // cost with CostMultiplier 1 and ShotCost 3
  };
  const Case cases[] = {{10, 200, 16, 10 + 3 + 10 + 3}, {7, 140, 15, 7 + 3 + 7 + 3}, {-5, 0, 11, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vShoot);
    physicstest::ClearRobots();
    RobotRecord& rob = Robot(1, 5000, 5000, MakeDna({&Gene1, &Gene2}));
    rob.Vel = Common::VecMake(2, -1);
    Common::SetUniformSource({});
    ASSERT_TRUE(Shots_Module::StoreVirusShot(1, 1));
    const std::int32_t slot = rob.VirusShotIndex;
    rob.MemoryCells[338] = static_cast<std::int16_t>(c.vShoot);
    auto& left = ScriptDraws({static_cast<float>((314 - 1 + 0.5) / 1256)});  // RandomInt(1, 1256) = 314
    Shots_Module::FireVirus(1, slot);
    EXPECT_TRUE(left.empty());
    const ShotRecord& s = ShotTable[slot];
    EXPECT_EQ(s.Stored, 0);
    EXPECT_EQ(s.Age, 0);
    EXPECT_FLOAT_EQ(s.Nrg, c.nrg);
    EXPECT_FLOAT_EQ(s.Range, c.range);
    EXPECT_FLOAT_EQ(rob.Nrg, 1000 - c.cost);
    const double a = 1.57;
    EXPECT_NEAR(s.Pos.X, 5000 + std::cos(a) * rob.Radius, 1e-3);
    EXPECT_NEAR(s.Pos.Y, 5000 - std::sin(a) * rob.Radius, 1e-3);
    EXPECT_FLOAT_EQ(s.Vel.X, 0 + 2);  // round(40 cos 1.57) = 0
    EXPECT_FLOAT_EQ(s.Vel.Y, -40 - 1);
    EXPECT_FLOAT_EQ(s.OldPos.X, s.Pos.X - s.Vel.X);
    EXPECT_FLOAT_EQ(s.OldPos.Y, s.Pos.Y - s.Vel.Y);
  }
}

// A stored virus drifts with the velocity it was made with; an absorbing obstacle
// in its way ends it, and its robot is left holding no index.
TEST_F(VirusTest, AStoredVirusThatVanishesLeavesNoIndexBehind) {
  LiveSettings.ShapesAbsorbShots = -1;
  Robot(1, 5000, 5000, MakeDna({&Gene1}));
  ASSERT_TRUE(Shots_Module::StoreVirusShot(1, 1));
  const std::int32_t slot = RobotTable[1].VirusShotIndex;
  const Vector at = ShotTable[slot].Pos;
  ASSERT_GE(Obstacles::AddObstacle(at.X - 100, at.Y - 100, 200, 200), 1);

  Shots_Module::StepShots();

  EXPECT_EQ(ShotTable[slot].Exist, 0);
  EXPECT_EQ(RobotTable[1].VirusShotIndex, 0);
  const std::vector<std::string> problems = WorldInvariants::Check();
  EXPECT_TRUE(problems.empty()) << problems.front();
}

// Robot 1's stored virus vanishes (an absorbing obstacle), and robot 2 stores its
// own virus in the same slot: robot 1 must not fire it.
TEST_F(VirusTest, AStaleVirusIndexFiresNothing) {
  Robot(1, 5000, 5000, MakeDna({&Gene1}));
  Robot(2, 7000, 5000, MakeDna({&Gene3}));
  ASSERT_TRUE(Shots_Module::StoreVirusShot(1, 1));
  const std::int32_t slot = RobotTable[1].VirusShotIndex;
  ShotTable[slot].Exist = 0;
  NextShotSlot = slot;
  ASSERT_TRUE(Shots_Module::StoreVirusShot(2, 1));
  ASSERT_EQ(RobotTable[2].VirusShotIndex, slot);
  RobotTable[1].MemoryCells[338] = 10;
  const ShotRecord before = ShotTable[slot];

  Shots_Module::FireVirus(1, slot);

  EXPECT_EQ(ShotTable[slot], before);
  EXPECT_FLOAT_EQ(RobotTable[1].Nrg, 1000);
}

TEST_F(VirusTest, SlimeAbsorbsAWeakVirus) {
  RobotRecord& t = Robot(2, 5000, 5000, MakeDna({&Gene1}));
  t.Slime = 100;
  const std::vector<DnaElement> dna = t.Dna;
  // Strength Nrg / (Range x 40) x gene number = 40 / 40 x 50.
  const std::int32_t shot = FlyingVirus(50, 40, 1, Gene3);
  ScriptDraws({});  // no draw
  Shots_Module::HitVirus(2, shot);
  EXPECT_FLOAT_EQ(t.Slime, 97.5f);
  EXPECT_EQ(t.Dna, dna);
  EXPECT_TRUE(t.MutationDetails.empty());
}

TEST_F(VirusTest, AnInfectionInsertsTheGeneAtTheDrawnGeneBoundary) {
  struct Case {
    const char* name;
    int drawn;  // RandomInt(0, genes)
    std::vector<DnaElement> dna;
    std::vector<DnaElement> infected;
  };
  const Case cases[] = {
      {"before the first gene", 0, MakeDna({&Gene1, &Gene2}), MakeDna({&Gene3, &Gene1, &Gene2})},
      {"after the first gene", 1, MakeDna({&Gene1, &Gene2}), MakeDna({&Gene1, &Gene3, &Gene2})},
      {"after the last gene", 2, MakeDna({&Gene1, &Gene2}), MakeDna({&Gene1, &Gene2, &Gene3})},
      {"a robot without genes", 0, MakeDna({}), MakeDna({&Gene3})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    physicstest::ClearRobots();
    RobotRecord& t = Robot(2, 5000, 5000, c.dna);
    t.Slime = 100;
    t.MutationDetails = "Point Mutation changed ...\r\n";
    t.OverallMutations = 4;
    const std::int16_t genesBefore = static_cast<std::int16_t>(c.dna.size() > 2 ? 2 : 0);
    // Strength 50000 / 40 x 2 = 2500 against a capacity of 2000: infected, slime
    // down to 1.
    const std::int32_t shot = FlyingVirus(2, 50000, 1, Gene3);
    auto& left = ScriptDraws({DrawFor(c.drawn, genesBefore)});
    Shots_Module::HitVirus(2, shot);
    EXPECT_TRUE(left.empty());
    EXPECT_FLOAT_EQ(t.Slime, 1);
    EXPECT_EQ(t.Dna, c.infected);
    EXPECT_EQ(t.DnaLength, static_cast<std::int16_t>(c.infected.size() - 1));
    EXPECT_EQ(t.GeneCount, genesBefore + 1);
    EXPECT_EQ(t.MutationDetails, "Infected with virus of length 4 during cycle 77\r\nPoint Mutation changed ...\r\n");
    EXPECT_EQ(t.OverallMutations, 5);
    EXPECT_EQ(t.NewMutations, 1);
  }
}

TEST_F(VirusTest, ImmuneRobotsCorpsesAndFullDnasAreNotChanged) {
  for (int kind = 0; kind < 2; ++kind) {
    RobotRecord& t = Robot(2, 5000, 5000, MakeDna({&Gene1}));
    (kind == 0 ? t.VirusImmune : t.Corpse) = -1;
    const RobotRecord before = t;
    ScriptDraws({});
    Shots_Module::HitVirus(2, FlyingVirus(2, 2500, 1, Gene3));
    EXPECT_EQ(t, before) << kind;
  }

  // A DNA of 31999 positions has no room for four more; the infection is still
  // counted and logged.
  std::vector<DnaElement> full(32000, N(1));
  full[0] = DnaElement{};
  full[31999] = EndElement;
  RobotRecord& t = Robot(3, 6000, 5000, full);
  t.Slime = 0;
  ScriptDraws({0.5f});
  Shots_Module::HitVirus(3, FlyingVirus(2, 50000, 1, Gene3));
  EXPECT_EQ(t.Dna, full);
  EXPECT_EQ(t.OverallMutations, 1);
  EXPECT_EQ(t.NewMutations, 1);
  EXPECT_EQ(t.MutationDetails, "Infected with virus of length 4 during cycle 77\r\n");
  EXPECT_FLOAT_EQ(t.Slime, 1) << "a robot without slime is left with 1";
}

// The whole way: robot 1 makes a virus of its second gene, fires it, and the shot
// update carries it into robot 2, whose DNA then holds that gene.
TEST_F(VirusTest, AFiredVirusCarriesItsGeneIntoTheRobotItHits) {
  Robot(1, 5000, 5000, MakeDna({&Gene1, &Gene2}));
  RobotRecord& target = Robot(2, 5000, 4700, MakeDna({&Gene3}));
  target.Age = 50;
  RobotTable[1].UniqueId = 1;
  target.UniqueId = 2;
  ShotReach = std::sqrt(std::pow(Robots::BodyToRadius(32000), 2.0f) + std::pow(2 * LiveSettings.MaxVelocity + 40, 2.0f));
  ASSERT_TRUE(Shots_Module::StoreVirusShot(1, 2));
  const std::int32_t slot = RobotTable[1].VirusShotIndex;
  RobotTable[1].MemoryCells[338] = 10;
  ScriptDraws({static_cast<float>((314 - 1 + 0.5) / 1256)});  // straight up the screen
  Shots_Module::FireVirus(1, slot);
  RobotTable[1].VirusShotIndex = 0;  // as the virus timer does after firing
  Common::SetUniformSource({});

  for (int cycle = 0; cycle < 16 && target.NewMutations == 0; ++cycle) Shots_Module::StepShots();

  EXPECT_EQ(target.NewMutations, 1);
  const std::vector<DnaElement> before = MakeDna({&Gene2, &Gene3});
  const std::vector<DnaElement> after = MakeDna({&Gene3, &Gene2});
  EXPECT_TRUE(target.Dna == before || target.Dna == after) << "the gene lands at a gene boundary";
  EXPECT_EQ(target.GeneCount, 2);
}

}  // namespace
