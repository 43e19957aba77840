#include "world/Pending.h"

#include "settings/SettingsRecord.h"
#include "world/Robots.h"

#include <limits>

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

namespace NeoMutations {
void ApplyMutations(std::int16_t, std::int16_t) {}
}  // namespace NeoMutations

namespace Obstacles {
void StepObstacles() {}
void PushRobotOutOfObstacles(std::int16_t) {}
}  // namespace Obstacles

namespace Physics {
void ComputeAddedMass(std::int16_t) {}
void ComputeMass(std::int16_t) {}
void EdgeCollision(std::int16_t) {}
void TieSprings(std::int16_t) {}
void HoldTieAngles(std::int16_t) {}
void GatherForces(std::int16_t) {}
void RobotCollisions(std::int16_t) {}
}  // namespace Physics

namespace Robots {
void ChargeUpkeep(std::int16_t) {}
void ParalysisPoisonTick(std::int16_t) {}
void UpdateFixed(std::int16_t) {}
void TieMemoryWrite(std::int16_t) {}
void InheritMemory(std::int16_t) {}
float UpdateAim(std::int16_t robot) { return RobotTable[robot].Aim; }
void TickVirus(std::int16_t) {}
void IntegrateMotion(std::int16_t) {}
void ProduceSubstances(std::int16_t) {}
void HandleWaste(std::int16_t) {}
void ShootIfCommanded(std::int16_t) {}
void HandleBody(std::int16_t) {}
void EnergyDropCheck(std::int16_t) {}
void SetBuoyancy(std::int16_t) {}
void QueueReproduction(std::int16_t) {}
void TieToSeenRobot(std::int16_t) {}
void AgeRobot(std::int16_t) {}
void TestForDeath(std::int16_t) {}
void MakeOffspring(std::int16_t&, std::int16_t) {}
}  // namespace Robots

namespace Senses {
void ClearHitSenses(std::int16_t) {}
void FillSenseMemory(std::int16_t) {}
void CountDnaUsage(std::int16_t) {}
}  // namespace Senses

namespace Shots_Module {
void StepShots() {}
void DeathParticles(int) {}
bool FreeShot(std::int32_t) { return false; }
void DecayCorpse(std::int16_t) {}
}  // namespace Shots_Module

namespace Teleport {
void StepTeleporters() {}
void CheckTeleporters(std::int16_t) {}
}  // namespace Teleport

namespace Ties {
void CutAllTies(int) {}
void TieCommands(std::int16_t) {}
void ReadTiePartner(std::int16_t) {}
}  // namespace Ties

namespace Vegs {
void ReplantVegetables() {}
void SunFeedVegetables(std::int32_t) {}
}  // namespace Vegs
