#pragma once
// Functions that built modules call but whose own modules are not built yet.
// Each stands in its final namespace with its final signature; its module takes
// it over (and removes it from here) when it is built.

#include "settings/SettingsRecord.h"

#include <array>
#include <cstdint>
#include <string>

// Cycles towards the next vegetable replanting (Vegs takes it over).
inline std::int32_t VegRepopCounter = 0;

namespace F1Mode {
// Leagues: the end of a challenger's run, the set-up of the next match, and the
// league move after a contest decided for the species `winnerKey`.
void LeagueRoundDone();
void NextLeagueMatch();
void LeagueMove(const std::string& winnerKey);
// A league started on a new simulation: the challengers gathered, the first match
// set up.
void BuildChallengers();
void StartLeague();
}  // namespace F1Mode

namespace Form1 {
// The slot of the most successful robot (the most descendants); 0 when none.
std::int16_t fittest();
}  // namespace Form1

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
// Whether the internet log window is shown, and its caption.
bool Visible();
void SetCaption(const std::string& text);
}  // namespace LogForm

namespace NeoMutations {
// The mutations of one robot: during life (`reproducing` 0) or at birth (-1).
void ApplyMutations(std::int16_t robot, std::int16_t reproducing);
// Removes gene `gene` from the robot's DNA; true when it did.
bool RemoveGeneFromRobot(std::int16_t robot, std::int16_t gene);
}  // namespace NeoMutations

namespace Robots {
// Steps of the robot update, in the order the passes run them.
void QueueReproduction(std::int16_t robot);
void TestForDeath(std::int16_t robot);
// A child of `parent` (-1: the focused robot) with `share` percent of its body.
void MakeOffspring(std::int16_t& parent, std::int16_t share);
}  // namespace Robots

namespace Senses {
// Recounts the robot's DNA usage counts and the cells myup..myvenom.
void CountDnaUsage(std::int16_t robot);
// Recomputes all eye cells of the robot and what its focus eye sees (SeenIndex,
// SeenKind); returns SeenIndex.
std::int16_t ComputeEyes(std::int16_t robot);
// The hit senses cleared at the start of the robot update; every sense filled for
// the next DNA run at its end.
void ClearHitSenses(std::int16_t robot);
void FillSenseMemory(std::int16_t robot);
// Records in the robot's hit senses the direction of the contact point (x, y).
void SenseTouch(std::int16_t robot, std::int32_t x, std::int32_t y);
// Records in the robot's shot senses the direction of the point (x, y) the shot
// came from, and the shot's type.
void SenseShotHit(std::int16_t robot, std::int32_t x, std::int32_t y, std::int16_t shotType);
}  // namespace Senses

namespace Shots_Module {
// The harmless particles of the robot in `slot`, which is being removed.
void DeathParticles(int slot);
// Viruses: gene `gene` of the shot's owner copied into the shot's Dna (false when
// the owner has no such gene); a stored virus made from gene `gene` of `robot`
// (its slot left in VirusShotIndex); the stored virus in `shot` fired; the virus
// in `shot` hitting robot `t`.
bool CopyGeneToShot(std::int32_t shot, std::int16_t gene);
bool StoreVirusShot(std::int16_t robot, std::int16_t gene);
void FireVirus(std::int16_t robot, std::int32_t shot);
void HitVirus(std::int16_t t, std::int32_t shot);
// One decay step of the corpse in `slot`.
void DecayCorpse(std::int16_t slot);
// Throws the waste of the robot in `slot` above 32000 as a waste shot.
void DumpWaste(std::int16_t slot);
}  // namespace Shots_Module

namespace Vegs {
// Replants vegetables (the cycle calls it while TotalVegs < MinVegs).
void ReplantVegetables();
// The sun feeds the vegetables with `allotment`.
void SunFeedVegetables(std::int32_t allotment);
// A vegetable turns half of its waste into energy.
void VegWasteToEnergy(std::int16_t robot);
}  // namespace Vegs
