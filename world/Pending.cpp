#include "world/Pending.h"

#include "dna/DNAManipulations.h"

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

