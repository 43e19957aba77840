#include "world/Pending.h"

#include "settings/SettingsRecord.h"
#include "world/Robots.h"

#include <limits>

namespace DNAExecution {
void RunAllGenomes() {}
}  // namespace DNAExecution

namespace Database {
void RecordRobot(int) {}
}  // namespace Database

namespace HDRoutines {
void AssignUniqueId(int slot) {
  // 32-bit ids: after the largest one the count starts again at 1.
  if (LiveSettings.LastUniqueId >= std::numeric_limits<std::int32_t>::max() || LiveSettings.LastUniqueId < 0)
    LiveSettings.LastUniqueId = 0;
  ++LiveSettings.LastUniqueId;
  RobotTable[slot].UniqueId = LiveSettings.LastUniqueId;
}
}  // namespace HDRoutines

namespace Obstacles {
void StepObstacles() {}
}  // namespace Obstacles

namespace Robots {
void StepRobots() {}
}  // namespace Robots

namespace Shots_Module {
void StepShots() {}
void DeathParticles(int) {}
bool FreeShot(std::int32_t) { return false; }
}  // namespace Shots_Module

namespace Teleport {
void StepTeleporters() {}
}  // namespace Teleport

namespace Ties {
void CutAllTies(int) {}
}  // namespace Ties

namespace Vegs {
void ReplantVegetables() {}
void SunFeedVegetables(std::int32_t) {}
}  // namespace Vegs
