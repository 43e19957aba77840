#pragma once
// A clean world around each physics, motion and upkeep test: default settings with
// a 16000 x 12000 field and a cost multiplier of 1, an empty robot table, the
// uniform generator seeded, and robots placed by hand. Also the crowded worlds the
// collision grid is checked on.

#include "settings/SettingsRecord.h"
#include "world/Buckets_Module.h"
#include "world/Common.h"
#include "world/Physics.h"
#include "world/Robots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <random>

namespace physicstest {

inline void ClearRobots() {
  std::fill(RobotTable.begin(), RobotTable.end(), RobotRecord{});
  HighestRobotSlot = 0;
  FocusedRobot = 0;
}

// A live robot in `slot` at (x, y) with the given body, facing 0, at rest; its
// radius and mass follow from the body.
inline RobotRecord& PlaceRobot(int slot, float x, float y, float body = 1000) {
  RobotRecord& r = RobotTable[slot];
  r = RobotRecord{};
  r.Exist = -1;
  r.Body = body;
  r.Radius = Robots::BodyToRadius(body);
  r.Pos = Common::VecMake(x, y);
  r.AimVector = Common::VecMake(1, 0);
  r.Nrg = 1000;
  HighestRobotSlot = std::max<std::int16_t>(HighestRobotSlot, static_cast<std::int16_t>(slot));
  Physics::ComputeMass(static_cast<std::int16_t>(slot));
  return r;
}

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedSettings_ = LiveSettings;
    LiveSettings = SettingsRecord{};
    LiveSettings.FieldWidth = 16000;
    LiveSettings.FieldHeight = 12000;
    LiveSettings.MaxVelocity = 60;
    LiveSettings.Costs[CostIndex::CostMultiplier] = 1;
    ClearRobots();
    Common::SetUniformSource({});
    Common::SeedRandom(1);
    Buckets_Module::UseReferenceLoops = false;
  }
  void TearDown() override {
    Common::SetUniformSource({});
    Buckets_Module::UseReferenceLoops = false;
    ClearRobots();
    LiveSettings = savedSettings_;
  }

  // The uniform generator replaced by `values`, one per draw; a draw beyond them
  // fails the test. Returns the queue so that a test can see what is left.
  std::deque<float>& ScriptDraws(std::deque<float> values) {
    draws_ = std::move(values);
    Common::SetUniformSource([this] {
      if (draws_.empty()) {
        ADD_FAILURE() << "one draw more than scripted";
        return 0.0f;
      }
      float u = draws_.front();
      draws_.pop_front();
      return u;
    });
    return draws_;
  }

  static std::int16_t& Cell(int slot, int location) { return RobotTable[slot].MemoryCells[location]; }

 private:
  SettingsRecord savedSettings_;
  std::deque<float> draws_;
};

}  // namespace physicstest

namespace physicstest {

// Ties robots a and b with one tie, stored at both ends (their first tie each).
inline void TiePair(int a, int b) {
  RobotRecord &ra = RobotTable[a], &rb = RobotTable[b];
  ra.Ties[1].Partner = static_cast<std::int16_t>(b);
  ra.Ties[1].PartnerSlot = 1;
  rb.Ties[1].Partner = static_cast<std::int16_t>(a);
  rb.Ties[1].PartnerSlot = 1;
  rb.Ties[1].Back = -1;
  ra.NumTies = rb.NumTies = 1;
}

// A crowded world for the collision grid: `count` robots of mixed sizes in a
// 6000 x 4500 field, some outside it, about one in ten fixed, a few pairs on the
// same spot and a cluster of mutually overlapping robots; random velocities and
// headings. The generator is the test's own, so building the world takes no draw
// from the world's generator.
inline void BuildCrowd(std::uint32_t seed, int count) {
  ClearRobots();
  LiveSettings.FieldWidth = 6000;
  LiveSettings.FieldHeight = 4500;
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int slot = 1; slot <= count; ++slot) {
    const float body = 5 + unit(gen) * 8000;
    const float x = -300 + unit(gen) * 6600;
    const float y = -300 + unit(gen) * 5100;
    RobotRecord& r = PlaceRobot(slot, x, y, body);
    r.Vel = Common::VecMake(unit(gen) * 40 - 20, unit(gen) * 40 - 20);
    r.Aim = unit(gen) * 6.28f;
    r.AimVector = Common::VecMake(std::cos(r.Aim), std::sin(r.Aim));
    if (unit(gen) < 0.1f) r.MemoryCells[216] = 1;  // fixpos
    if (slot % 50 == 0 && slot > 1) r.Pos = RobotTable[slot - 1].Pos;
  }
  // Three robots that all overlap one another.
  for (int k = 0; k < 3 && k < count; ++k) RobotTable[count - k].Pos = Common::VecMake(3000 + 30 * k, 2000 + 20 * k);
  // Organisms of two, tied a few slots apart, so that wrapping one robot carries a
  // partner in a lower or a higher slot with it.
  for (int a = 7; a + 5 <= count; a += 20) TiePair(a, a + 5);
}

}  // namespace physicstest
