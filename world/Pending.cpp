#include "world/Pending.h"

#include "settings/SettingsRecord.h"
#include "world/Robots.h"

#include <limits>

namespace DNAExecution {
void RunAllGenomes() {}
}  // namespace DNAExecution

namespace F1Mode {
void LeagueRoundDone() {}
void NextLeagueMatch() {}
void LeagueMove(const std::string&) {}
}  // namespace F1Mode

namespace HDRoutines {
void AssignUniqueId(int slot) {
  // 32-bit ids: after the largest one the count starts again at 1.
  if (LiveSettings.LastUniqueId >= std::numeric_limits<std::int32_t>::max() || LiveSettings.LastUniqueId < 0)
    LiveSettings.LastUniqueId = 0;
  ++LiveSettings.LastUniqueId;
  RobotTable[slot].UniqueId = LiveSettings.LastUniqueId;
}
}  // namespace HDRoutines

namespace IntOpts {
std::string OrganismFileName() { return {}; }
bool FtpUpload(const std::string&, const std::string&, const std::string&) { return false; }
bool FetchOrganisms(std::int16_t, std::int16_t) { return false; }
bool FetchPopulations() { return false; }
}  // namespace IntOpts

namespace LogForm {
void AddLog(const std::string&) {}
}  // namespace LogForm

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
