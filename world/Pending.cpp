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
// Stands in with the whole rule, which virus infection needs.
bool OpenGap(std::vector<DnaElement>& dna, std::int32_t at, std::int32_t count, std::int16_t& endPos) {
  if (endPos < 0) endPos = static_cast<std::int16_t>(DNAManipulations::FindEndPosition(dna));
  if (at < 0 || at > endPos - 1 || count < 1 || endPos + count > 32000) return false;
  if (static_cast<std::int32_t>(dna.size()) < endPos + count + 1) dna.resize(endPos + count + 1);
  for (std::int32_t p = endPos; p > at; --p) dna[p + count] = dna[p];
  for (std::int32_t p = at + 1; p <= at + count; ++p) dna[p] = BlankElement;
  return true;
}
std::int16_t BumpSubspecies(std::int16_t robot) { return RobotTable[robot].SubSpecies; }
}  // namespace NeoMutations

namespace Robots {
void QueueReproduction(std::int16_t) {}
void TestForDeath(std::int16_t) {}
void MakeOffspring(std::int16_t&, std::int16_t) {}
}  // namespace Robots

namespace Shots_Module {
void DeathParticles(int) {}
void DecayCorpse(std::int16_t) {}
void DumpWaste(std::int16_t) {}
}  // namespace Shots_Module

namespace Vegs {
void ReplantVegetables() {}
void SunFeedVegetables(std::int32_t) {}
void VegWasteToEnergy(std::int16_t) {}
}  // namespace Vegs
