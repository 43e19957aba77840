/*
 * Takes the states and texts of the dialog's controls and stores them as settings, converting
 * ticks to -1/0 flags and texts to numbers of the field's width. Most results go into the edit
 * copy TmpOtps and wait there, while contest and league values go straight into F1Mode.
 * StopDBRec_Click is the exception that changes LiveSettings, since it acts on the recording in
 * progress.
 */
#include "settings/RunOptions.h"

#include "net/F1Mode.h"
#include "settings/SettingsRecord.h"
#include "storage/Database.h"
#include "world/Numbers.h"

#include <cmath>
#include <filesystem>
#include <system_error>

namespace optionsform {

namespace {

std::int16_t Flag(bool ticked) { return Numbers::Flag(ticked); }

}  // namespace

// Multipliers of 1 and below are shown as a fraction by raising 2 to the negated position: -2
// gives 2^2 = 4 and so "1/ 4 X", and position 0 gives "1/ 1 X".
std::string MultiplierScrollLabel(int position) {
  float m = static_cast<float>(std::pow(2.0, position));
  if (m > 1.0f) return Numbers::StrSingle(m) + " X";
  return "1/" + Numbers::StrSingle(static_cast<float>(std::pow(2.0, -position))) + " X";
}

std::string MutSlide_Scroll(int position) {
  TmpOtps.MutationMultiplier = static_cast<float>(std::pow(2.0, position));
  return MultiplierScrollLabel(position);
}

void MutOscill_Click(bool ticked) { TmpOtps.MutOscillation = Flag(ticked); }
void CyclesHi_Change(const std::string& text) { TmpOtps.MutOscHighCycles = Numbers::ToInt32(Numbers::Val(text)); }
void CyclesLo_Change(const std::string& text) { TmpOtps.MutOscLowCycles = Numbers::ToInt32(Numbers::Val(text)); }

void ExchangeProp_Click() { TmpOtps.ShotExchangeIsProp = -1; }
void ExchangeFix_Click() { TmpOtps.ShotExchangeIsProp = 0; }

void Prop_LostFocus(const std::string& text) {
  // The box holds a percentage and the field a fraction, so 150 is stored as 1.5; no range is
  // applied here.
  TmpOtps.ShotExchangeProp = static_cast<float>(Numbers::Val(text) / 100.0);
}

// The limits are applied while the number is still a float, before it is narrowed to 16 bits:
// 50000 becomes 10000, which fits.
std::int16_t FixedExchangeEnergy(const std::string& text) {
  float x = static_cast<float>(Numbers::Val(text));
  if (x < 0.0f) x = 0.0f;
  if (x > 10000.0f) x = 10000.0f;
  return Numbers::ToInt16(x);
}

void Fixed_Lostfocus(const std::string& text) { TmpOtps.ShotExchangeFix = FixedExchangeEnergy(text); }
void FixUpDn_Change(int position) { TmpOtps.ShotExchangeFix = Numbers::Clamp16(position); }

void F1Check_Click(bool ticked) { TmpOtps.F1Conditions = Flag(ticked); }
void ContestsText_Change(const std::string& text) { F1Mode::MaxRounds = Numbers::ToInt16(Numbers::Val(text)); }

void MaxRoundsToDrawText_Change(const std::string& text) {
  double n = Numbers::Val(text);
  // A negative number is ignored and the previous limit stays in force, so zero is the lowest
  // value accepted; MaxCyclesText_Change follows the same rule.
  if (n >= 0) F1Mode::MaxRoundsToDraw = Numbers::ToInt16(n);
}

void MaxCyclesText_Change(const std::string& text) {
  double n = Numbers::Val(text);
  if (n >= 0) F1Mode::MaxCyclesPerRound = Numbers::ToInt32(n);
}

void RestartSimCheck_Click(bool ticked) { F1Mode::RestartSimOption = Flag(ticked); }

void LeagueCheck_Click(bool ticked) {
  // Both places are set: the global switches the league now, and the edit copy carries the choice
  // with the other settings.
  F1Mode::LeagueOn = Flag(ticked);
  TmpOtps.LeagueOnStart = Flag(ticked);
}

std::string CommonLeagueName(int button) {
  static const char* const names[] = {"F1", "F2", "Shortbot", "Multibot"};
  // A button outside 0..3 gives an empty name instead of reading past the table.
  return button >= 0 && button < 4 ? names[button] : "";
}

void RerunCheck_Click(bool ticked) { F1Mode::RerunLeague = Flag(ticked); }

void DeleteOldFiles_Click(bool ticked) { TmpOtps.AutosaveDeleteOldSims = Flag(ticked); }
void DeleteOldBotFilesCheck_Click(bool ticked) { TmpOtps.AutosaveDeleteOldRobs = Flag(ticked); }
void StripMutationsCheck_Click(bool ticked) { TmpOtps.AutosaveStripMutations = Flag(ticked); }
void DBEnable_Click(bool ticked) { TmpOtps.DatabaseOn = Flag(ticked); }
void DBExcludeVegs_Click(bool ticked) { TmpOtps.DatabaseExcludeVegs = Flag(ticked); }

bool DBName_Change(const std::string& text) {
  // The text is stored before any test, so the edit copy holds the new name even when the answer
  // is false; if the user then declines, DBName_Refused has to take it out again.
  TmpOtps.DatabaseFile = text;
  if (text.empty() || TmpOtps.DatabaseOn == 0) return false;
  // The name is looked up where recording would open it.
  std::filesystem::path file = Database::DatabasePath(text);
  std::error_code ec;
  // The error_code form reports a failed lookup as false instead of throwing. A folder of that
  // name does not count as an existing database.
  return !file.empty() && std::filesystem::is_regular_file(file, ec);
}

void DBName_Refused() {
  TmpOtps.DatabaseFile.clear();
  TmpOtps.DatabaseOn = 0;
}

void StopDBRec_Click() {
  Database::CloseDatabase();
  LiveSettings.DatabaseOn = 0;
}

void DBOptsEnable(bool enable) { DatabaseOptionsEnabled = enable; }

// Script texts are checked with this too, in AddScriptFromForm. An empty text passes.
bool FitsSettingsFile(const std::string& text) { return text.find_first_of("\"\r\n") == std::string::npos; }

}  // namespace optionsform
