#pragma once
// Functions that built modules call but whose own modules are not built yet.
// Each stands in its final namespace with its final signature; its module takes
// it over (and removes it from here) when it is built.

#include "settings/SettingsRecord.h"

#include <array>
#include <cstdint>
#include <string>

// Counts of world tables still to come (their modules take them over).
inline std::int16_t ObstacleCount = 0;    // obstacles in slots 1..ObstacleCount
inline std::int16_t TeleporterCount = 0;  // teleporters in slots 1..TeleporterCount
// The internet population table: the species of every population file read, in
// entries 0..InternetSpeciesCount-1 (Teleport takes them over).
inline std::array<SpeciesRecord, SpeciesTableSize> InternetSpeciesTable{};
inline std::int16_t InternetSpeciesCount = 0;

namespace F1Mode {
// Leagues: the end of a challenger's run, the set-up of the next match, and the
// league move after a contest decided for the species `winnerKey`.
void LeagueRoundDone();
void NextLeagueMatch();
void LeagueMove(const std::string& winnerKey);
}  // namespace F1Mode

namespace HDRoutines {
// Gives the robot in `slot` a fresh UniqueId: LiveSettings.LastUniqueId + 1.
void AssignUniqueId(int slot);
}  // namespace HDRoutines

namespace IntOpts {
// The internet exchange.
std::string OrganismFileName();
bool FtpUpload(const std::string& remoteName, const std::string& localPath,
               const std::string& serverFolder);
bool FetchOrganisms(std::int16_t budget, std::int16_t teleporter);
bool FetchPopulations();
}  // namespace IntOpts

namespace LogForm {
// A time-stamped line of the internet log.
void AddLog(const std::string& text);
}  // namespace LogForm

namespace NeoMutations {
// The mutations of one robot: during life (`reproducing` 0) or at birth (-1).
void ApplyMutations(std::int16_t robot, std::int16_t reproducing);
}  // namespace NeoMutations

namespace Obstacles {
// The per-cycle update of the obstacles.
void StepObstacles();
// Moves the robot out of the obstacles it overlaps.
void PushRobotOutOfObstacles(std::int16_t robot);
}  // namespace Obstacles

namespace Physics {
// Steps of the robot update: added mass in a fluid, mass, field edges, tie springs
// and held tie angles, the gathered forces, collisions with other robots.
void ComputeAddedMass(std::int16_t robot);
void ComputeMass(std::int16_t robot);
void EdgeCollision(std::int16_t robot);
void TieSprings(std::int16_t robot);
void HoldTieAngles(std::int16_t robot);
void GatherForces(std::int16_t robot);
void RobotCollisions(std::int16_t robot);
}  // namespace Physics

namespace Robots {
// Steps of the robot update, in the order the passes run them.
void ChargeUpkeep(std::int16_t robot);
void ParalysisPoisonTick(std::int16_t robot);
void UpdateFixed(std::int16_t robot);
void TieMemoryWrite(std::int16_t robot);
void InheritMemory(std::int16_t robot);
float UpdateAim(std::int16_t robot);  // the new heading before spin
void TickVirus(std::int16_t robot);
void IntegrateMotion(std::int16_t robot);
void ProduceSubstances(std::int16_t robot);
void HandleWaste(std::int16_t robot);
void ShootIfCommanded(std::int16_t robot);
void HandleBody(std::int16_t robot);
void EnergyDropCheck(std::int16_t robot);
void SetBuoyancy(std::int16_t robot);
void QueueReproduction(std::int16_t robot);
void TieToSeenRobot(std::int16_t robot);
void AgeRobot(std::int16_t robot);
void TestForDeath(std::int16_t robot);
// A child of `parent` (-1: the focused robot) with `share` percent of its body.
void MakeOffspring(std::int16_t& parent, std::int16_t share);
}  // namespace Robots

namespace Senses {
// The hit senses cleared at the start of the robot update; every sense filled for
// the next DNA run at its end.
void ClearHitSenses(std::int16_t robot);
void FillSenseMemory(std::int16_t robot);
// Recounts the robot's DNA usage counts and the cells myup..myvenom.
void CountDnaUsage(std::int16_t robot);
}  // namespace Senses

namespace Shots_Module {
// One shot update.
void StepShots();
// The harmless particles of the robot in `slot`, which is being removed.
void DeathParticles(int slot);
// Ends the shot in `shot` when that lies within 1..ShotCapacity; returns whether
// it did (a removed robot's stored virus).
bool FreeShot(std::int32_t shot);
// One decay step of the corpse in `slot`.
void DecayCorpse(std::int16_t slot);
}  // namespace Shots_Module

namespace Teleport {
// The per-cycle update of the teleporters.
void StepTeleporters();
// Sends the robot through the first teleporter whose mouth holds it.
void CheckTeleporters(std::int16_t robot);
}  // namespace Teleport

namespace Ties {
// Cuts every tie of the robot in `slot`, at both ends.
void CutAllTies(int slot);
// The robot's tie commands, and its tie partner read into the tie senses.
void TieCommands(std::int16_t robot);
void ReadTiePartner(std::int16_t robot);
}  // namespace Ties

namespace Vegs {
// Replants vegetables (the cycle calls it while TotalVegs < MinVegs).
void ReplantVegetables();
// The sun feeds the vegetables with `allotment`.
void SunFeedVegetables(std::int32_t allotment);
}  // namespace Vegs
