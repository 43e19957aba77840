#pragma once
// Hand-built scenes for the senses and the eyes: the clean world of the physics
// tests plus an empty obstacle table and the census and league values the senses
// read, all put back after each test.

#include "PhysicsTestSupport.h"

#include "net/F1Mode.h"
#include "world/Obstacles.h"
#include "world/Robots.h"
#include "world/Senses.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace sensestest {

constexpr double Pi = 3.14159265358979323846;

inline void ClearObstacles() {
  std::fill(ObstacleTable.begin(), ObstacleTable.end(), ObstacleRecord{});
  ObstacleCount = 0;
  Obstacles::ObstaclesChanged();
}

// A live obstacle appended at (x, y) with the given size, at rest.
inline ObstacleRecord& PlaceObstacle(float x, float y, float width, float height) {
  ObstacleRecord& o = ObstacleTable[static_cast<std::size_t>(++ObstacleCount)];
  o = ObstacleRecord{};
  o.Exist = -1;
  o.Pos = Common::VecMake(x, y);
  o.Width = width;
  o.Height = height;
  Obstacles::ObstaclesChanged();
  return o;
}

// A live robot of the given radius at (x, y) with heading `aim`, at rest.
inline RobotRecord& Robot(int slot, double x, double y, float radius = 60, double aim = 0) {
  RobotRecord& r = physicstest::PlaceRobot(slot, static_cast<float>(x), static_cast<float>(y));
  r.Radius = radius;
  r.Aim = static_cast<float>(aim);
  r.AimVector = Common::VecMake(std::cos(aim), std::sin(aim));
  return r;
}

// A robot `distance` twips from robot `from`'s centre in the direction `angle`
// (radians, counter-clockwise on the screen).
inline RobotRecord& RobotAt(int slot, int from, double angle, double distance, float radius = 60) {
  const Vector& p = RobotTable[static_cast<std::size_t>(from)].Pos;
  return Robot(slot, p.X + distance * std::cos(angle), p.Y - distance * std::sin(angle), radius);
}

// The nine eye cells of a robot, eye1 first.
inline std::array<std::int16_t, 9> Eyes(int slot) {
  std::array<std::int16_t, 9> eyes{};
  const auto& cells = RobotTable[static_cast<std::size_t>(slot)].MemoryCells;
  for (int k = 0; k < 9; ++k) eyes[static_cast<std::size_t>(k)] = cells[SenseCell::eye1 + k];
  return eyes;
}

// Eye `eye` (1..9) holding `value` and every other eye 0.
inline std::array<std::int16_t, 9> OnlyEye(int eye, std::int16_t value) {
  std::array<std::int16_t, 9> eyes{};
  eyes[static_cast<std::size_t>(eye - 1)] = value;
  return eyes;
}

class SensesWorld : public physicstest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    savedObstacles_ = ObstacleTable;
    savedObstacleCount_ = ObstacleCount;
    savedPopulation_ = PopulationCount;
    savedLeagueOn_ = F1Mode::LeagueOn;
    savedLeagueEyes_ = F1Mode::LeagueEyeCount;
    ClearObstacles();
  }
  void TearDown() override {
    ObstacleTable = savedObstacles_;
    ObstacleCount = savedObstacleCount_;
    Obstacles::ObstaclesChanged();
    PopulationCount = savedPopulation_;
    F1Mode::LeagueOn = savedLeagueOn_;
    F1Mode::LeagueEyeCount = savedLeagueEyes_;
    WorldTest::TearDown();
  }

 private:
  std::array<ObstacleRecord, ObstacleTableSize> savedObstacles_{};
  std::int16_t savedObstacleCount_ = 0;
  std::int16_t savedPopulation_ = 0;
  std::int16_t savedLeagueOn_ = 0;
  std::int16_t savedLeagueEyes_ = 0;
};

}  // namespace sensestest
