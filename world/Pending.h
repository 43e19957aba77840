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

namespace DNAExecution {
// Runs the DNA of every robot that may run, in slot order.
void RunAllGenomes();
}  // namespace DNAExecution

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

namespace Obstacles {
// The per-cycle update of the obstacles.
void StepObstacles();
}  // namespace Obstacles

namespace Robots {
// The robot half of one cycle: the census latch, the four passes, births, deaths.
void StepRobots();
}  // namespace Robots

namespace Shots_Module {
// One shot update.
void StepShots();
// The harmless particles of the robot in `slot`, which is being removed.
void DeathParticles(int slot);
// Ends the shot in `shot` when that lies within 1..ShotCapacity; returns whether
// it did (a removed robot's stored virus).
bool FreeShot(std::int32_t shot);
}  // namespace Shots_Module

namespace Teleport {
// The per-cycle update of the teleporters.
void StepTeleporters();
}  // namespace Teleport

namespace Ties {
// Cuts every tie of the robot in `slot`, at both ends.
void CutAllTies(int slot);
}  // namespace Ties

namespace Vegs {
// Replants vegetables (the cycle calls it while TotalVegs < MinVegs).
void ReplantVegetables();
// The sun feeds the vegetables with `allotment`.
void SunFeedVegetables(std::int32_t allotment);
}  // namespace Vegs
