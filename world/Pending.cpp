#include "world/Pending.h"

#include "settings/SettingsRecord.h"
#include "world/Robots.h"

#include <limits>

namespace F1Mode {
void LeagueRoundDone() {}
void NextLeagueMatch() {}
void LeagueMove(const std::string&) {}
void BuildChallengers() {}
void StartLeague() {}
}  // namespace F1Mode

namespace Form1 {
std::int16_t fittest() { return 0; }
}  // namespace Form1

namespace IntOpts {
std::string OrganismFileName() { return {}; }
bool FtpUpload(const std::string&, const std::string&, const std::string&) { return false; }
bool FetchOrganisms(std::int16_t, std::int16_t) { return false; }
bool FetchPopulations() { return false; }
}  // namespace IntOpts

namespace LogForm {
void AddLog(const std::string&) {}
bool Visible() { return false; }
void SetCaption(const std::string&) {}
}  // namespace LogForm

namespace NeoMutations {
void ApplyMutations(std::int16_t, std::int16_t) {}
bool RemoveGeneFromRobot(std::int16_t, std::int16_t) { return false; }
}  // namespace NeoMutations

namespace Robots {
void QueueReproduction(std::int16_t) {}
void TestForDeath(std::int16_t) {}
void MakeOffspring(std::int16_t&, std::int16_t) {}
}  // namespace Robots

namespace Senses {
void CountDnaUsage(std::int16_t) {}
std::int16_t ComputeEyes(std::int16_t robot) { return static_cast<std::int16_t>(RobotTable[robot].SeenIndex); }
void ClearHitSenses(std::int16_t) {}
void FillSenseMemory(std::int16_t) {}
void SenseTouch(std::int16_t, std::int32_t, std::int32_t) {}
void SenseShotHit(std::int16_t, std::int32_t, std::int32_t, std::int16_t) {}
}  // namespace Senses

namespace Shots_Module {
void DeathParticles(int) {}
bool CopyGeneToShot(std::int32_t, std::int16_t) { return false; }
bool StoreVirusShot(std::int16_t, std::int16_t) { return false; }
void FireVirus(std::int16_t, std::int32_t) {}
void HitVirus(std::int16_t, std::int32_t) {}
void DecayCorpse(std::int16_t) {}
void DumpWaste(std::int16_t) {}
}  // namespace Shots_Module

namespace Vegs {
void ReplantVegetables() {}
void SunFeedVegetables(std::int32_t) {}
void VegWasteToEnergy(std::int16_t) {}
}  // namespace Vegs
