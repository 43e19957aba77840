#pragma once
// Functions that built modules call but whose own modules are not built yet.
// Each stands in its final namespace with its final signature; its module takes
// it over (and removes it from here) when it is built.

#include "dna/DnaElement.h"
#include "settings/SettingsRecord.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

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

namespace Robots {
// Steps of the robot update, in the order the passes run them.
void TestForDeath(std::int16_t robot);
}  // namespace Robots

namespace Shots_Module {
// The harmless particles of the robot in `slot`, which is being removed.
void DeathParticles(int slot);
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
