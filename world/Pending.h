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
// League switches the settings dialog sets: the league's name (its "League Name"
// box) and whether a finished league runs again.
inline std::string LeagueName;
inline std::int16_t RerunLeague = 0;
}  // namespace F1Mode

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
