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
}  // namespace F1Mode

namespace Form1 {
// The slot of the most successful robot (the most descendants); 0 when none.
std::int16_t fittest();
}  // namespace Form1

