// One seed and one set of settings give one world: each named scene run twice
// from the same seed hashes alike after every stretch of cycles, and the run with
// the plain reference loops hashes like the run through the grids.

#include "bench/Runner.h"
#include "bench/Scenes.h"
#include "bench/WorldHash.h"
#include "settings/SettingsRecord.h"
#include "world/Buckets_Module.h"
#include "app/Forms.h"
#include "world/Robots.h"
#include "world/Shots_Module.h"
#include "world/WorldInvariants.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// The number of fields of an aggregate, found by brace-initialising it from ever
// more values that convert to anything.
struct AnyField {
  template <class T>
  operator T() const;
};
template <class T, class... A>
constexpr std::size_t FieldCount() {
  if constexpr (requires { T{A{}..., AnyField{}}; }) return FieldCount<T, A..., AnyField>();
  else return sizeof...(A);
}

class DeterminismTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedLive_ = LiveSettings;
    savedEdit_ = TmpOtps;
    savedVisualize_ = MDIForm1::visualize;
  }
  void TearDown() override {
    Scenes::ResetWorld();
    Buckets_Module::UseReferenceLoops = false;
    LiveSettings = savedLive_;
    TmpOtps = savedEdit_;
    MDIForm1::visualize = savedVisualize_;
  }

  // The hash after each stretch of `stretch` cycles, `stretches` times.
  static std::vector<std::uint64_t> Run(const std::string& scene, int robots, bool reference, int stretches,
                                        int stretch) {
    EXPECT_TRUE(Scenes::BuildNamed(scene, robots, 4711));
    std::vector<std::uint64_t> hashes{Scenes::WorldHash()};
    for (int k = 0; k < stretches; ++k) {
      Scenes::RunCycles(stretch, reference);
      hashes.push_back(Scenes::WorldHash());
    }
    return hashes;
  }

  Scenes::ProgramFolder folder_;

 private:
  SettingsRecord savedLive_;
  SettingsRecord savedEdit_;
  std::int16_t savedVisualize_ = 0;
};

TEST_F(DeterminismTest, SameSeedSameWorldWithGridsAndWithPlainLoops) {
  struct Case {
    const char* scene;
    int robots;
    int stretches;
  };
  const Case cases[] = {{"arena", 400, 4}, {"crowded", 500, 3}, {"organism", 0, 4}, {"storm", 0, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    const auto first = Run(c.scene, c.robots, false, c.stretches, 15);
    // What the scene is for did happen, so the comparison is not between empty worlds.
    const Scenes::Census census = Scenes::TakeCensus();
    EXPECT_GT(census.TotalObjects, 0);
    if (c.robots > 0) {
      EXPECT_GT(LiveSettings.TotalBorn, 10) << "robots are born (beside others, in a crowd)";
    }
    if (std::string(c.scene) == "storm") {
      EXPECT_GT(census.Shots, 500);
    }
    if (std::string(c.scene) == "organism") {
      int tied = 0;
      for (int s = 1; s <= HighestRobotSlot; ++s) tied += RobotTable[s].Exist != 0 && RobotTable[s].Multibot != 0;
      EXPECT_GT(tied, 100);
    }
    EXPECT_TRUE(WorldInvariants::Check().empty());

    const auto second = Run(c.scene, c.robots, false, c.stretches, 15);
    const auto reference = Run(c.scene, c.robots, true, c.stretches, 15);
    for (std::size_t k = 0; k < first.size(); ++k) {
      EXPECT_EQ(first[k], second[k]) << "the two runs part by cycle " << k * 15;
      EXPECT_EQ(first[k], reference[k]) << "grids and plain loops part by cycle " << k * 15;
    }
    // The world changes from stretch to stretch.
    EXPECT_NE(first.front(), first.back());
  }
}

TEST_F(DeterminismTest, OddEyesAndHugeBodiesRunAlikeWithGridsAndWithPlainLoops) {
  // The crowd of the shipped species, where some robots have turned, widened or
  // bunched eyes (down to a field of view of one direction, or all round), some
  // huge bodies and some sit on another's spot: the grids narrow their searches by
  // reach and by the directions the eyes look in, and must still find everything.
  const auto run = [](bool reference) {
    Scenes::CrowdedField(500, 99);
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> cell(-1300, 1300);
    for (int s = 1; s <= HighestRobotSlot; ++s) {
      RobotRecord& r = RobotTable[s];
      auto& m = r.MemoryCells;
      switch (s % 6) {
        case 0:  // every eye in one direction
          for (int k = 0; k < 9; ++k) m[521 + k] = static_cast<std::int16_t>(400 - (4 - k) * 35), m[531 + k] = -60;
          break;
        case 1:  // turned and widened at random
          for (int k = 0; k < 9; ++k) m[521 + k] = static_cast<std::int16_t>(cell(gen)), m[531 + k] = static_cast<std::int16_t>(cell(gen));
          break;
        case 2:  // wide eyes all round
          for (int k = 0; k < 9; ++k) m[531 + k] = 600;
          break;
        default:
          break;
      }
      m[511] = static_cast<std::int16_t>(s % 9 - 4);  // focuseye
      if (s % 37 == 0) r.Body = 30000;
      if (s % 41 == 0) r.Pos = RobotTable[s - 1].Pos;
    }
    std::vector<std::uint64_t> hashes;
    for (int k = 0; k < 4; ++k) {
      Scenes::RunCycles(5, reference);
      hashes.push_back(Scenes::WorldHash());
    }
    return hashes;
  };
  const auto grid = run(false);
  const auto loops = run(true);
  for (std::size_t k = 0; k < grid.size(); ++k) EXPECT_EQ(grid[k], loops[k]) << "the worlds part by cycle " << 5 * (k + 1);
}

TEST_F(DeterminismTest, HashCoversEveryFieldOfLiveRobotsAndShots) {
  // A new field of a record must be added to the hash as well.
  EXPECT_EQ(FieldCount<RobotRecord>(), 85u) << "RobotRecord changed: hash its new field in bench/WorldHash.cpp";
  EXPECT_EQ(FieldCount<ShotRecord>(), 19u) << "ShotRecord changed: hash its new field in bench/WorldHash.cpp";
  EXPECT_EQ(FieldCount<TieRecord>(), 19u) << "TieRecord changed: hash its new field in bench/WorldHash.cpp";
  EXPECT_EQ(FieldCount<MutablesRecord>(), 6u) << "MutablesRecord changed: hash its new field in bench/WorldHash.cpp";

  Scenes::ShotStorm(7);
  Scenes::RunCycles(3);
  const std::uint64_t before = Scenes::WorldHash();
  int robot = 0;
  for (int s = HighestRobotSlot; s >= 1 && robot == 0; --s)
    if (RobotTable[s].Exist != 0) robot = s;
  int shot = 0;
  for (int s = ShotCapacity; s >= 1 && shot == 0; --s)
    if (ShotTable[s].Exist != 0) shot = s;
  ASSERT_GT(robot, 0);
  ASSERT_GT(shot, 0);

  // A change deep inside a live robot or a live shot shows, down to the sign of a
  // zero; a free slot's stale values do not count.
  RobotRecord& r = RobotTable[robot];
  ShotRecord& sh = ShotTable[shot];
  struct Change {
    const char* what;
    void (*apply)(RobotRecord&, ShotRecord&);
    bool shows;
  };
  const Change changes[] = {
      {"memory cell 1000", [](RobotRecord& x, ShotRecord&) { ++x.MemoryCells[1000]; }, true},
      {"tie spring", [](RobotRecord& x, ShotRecord&) { x.Ties[10].Spring += 1; }, true},
      {"mutation mean", [](RobotRecord& x, ShotRecord&) { x.Mutables.Mean[3] += 1; }, true},
      {"sub-species", [](RobotRecord& x, ShotRecord&) { ++x.SubSpecies; }, true},
      {"spin -0", [](RobotRecord& x, ShotRecord&) { x.Spin = x.Spin == 0 ? -0.0f : 0.0f; }, true},
      {"DNA element", [](RobotRecord& x, ShotRecord&) { x.Dna.back().Value ^= 1; }, true},
      {"mutation log", [](RobotRecord& x, ShotRecord&) { x.MutationDetails += "x"; }, true},
      {"shot flash", [](RobotRecord&, ShotRecord& s) { s.Flash = static_cast<std::int16_t>(~s.Flash); }, true},
      {"shot species", [](RobotRecord&, ShotRecord& s) { s.FromSpecie += "x"; }, true},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    const RobotRecord savedRobot = r;
    const ShotRecord savedShot = sh;
    c.apply(r, sh);
    EXPECT_NE(Scenes::WorldHash(), before);
    r = savedRobot;
    sh = savedShot;
    EXPECT_EQ(Scenes::WorldHash(), before);
  }
  RobotTable[HighestRobotSlot + 1].Nrg += 5;
  EXPECT_EQ(Scenes::WorldHash(), before);
}

}  // namespace
