#pragma once
// The settings dialog's handlers for how a simulation runs: the global mutation
// multiplier and its oscillation, the energy exchange of returned shots, contests,
// restarts and leagues, autosave and the database of dying robots. Each writes the
// edit copy TmpOtps when its control changes; the contest and league switches are
// globals of F1Mode and take effect at once. The window calls these with the
// controls' states and texts and does the control-to-control cascades itself.

#include <cstdint>
#include <string>

namespace optionsform {

// Mutations tab.
// The multiplier slider moved to `position` (-5..5): MutationMultiplier := 2^position;
// returns the label (" 4 X", "1/ 4 X").
std::string MutSlide_Scroll(int position);
std::string MultiplierScrollLabel(int position);
void MutOscill_Click(bool ticked);
void CyclesHi_Change(const std::string& text);
void CyclesLo_Change(const std::string& text);

// Physics and Costs tab: the energy exchange of returned shots.
void ExchangeProp_Click();  // "Proportional" selected
void ExchangeFix_Click();   // "Fixed Nrg" selected
void Prop_LostFocus(const std::string& text);
// The box's number clamped to the spinner's range 0..10000 and rounded; the box's
// text stays as it is.
void Fixed_Lostfocus(const std::string& text);
std::int16_t FixedExchangeEnergy(const std::string& text);
void FixUpDn_Change(int position);

// Restart and League tab.
void F1Check_Click(bool ticked);
void ContestsText_Change(const std::string& text);
void MaxRoundsToDrawText_Change(const std::string& text);
void MaxCyclesText_Change(const std::string& text);
void RestartSimCheck_Click(bool ticked);
// "Run League on Start" after its ticks have been settled by the window (ticking it
// ticks "Use F1 Contest Conditions" first).
void LeagueCheck_Click(bool ticked);
// The league name of the common-league button `button` (0 F1, 1 F2, 2 SB, 3 MB).
std::string CommonLeagueName(int button);
void RerunCheck_Click(bool ticked);

// Recording tab.
void DeleteOldFiles_Click(bool ticked);
void DeleteOldBotFilesCheck_Click(bool ticked);
void StripMutationsCheck_Click(bool ticked);
void DBEnable_Click(bool ticked);
void DBExcludeVegs_Click(bool ticked);

// The database name box changed: TmpOtps.DatabaseFile takes the text. True when the
// user must be asked whether to append to the existing file of that name
// (recording is on and the file exists).
bool DBName_Change(const std::string& text);
// The user declined to append: no database name and recording off in the edit copy.
void DBName_Refused();
inline constexpr const char* AppendQuestion = "Existing database: append new records?";

// "Stop database recording": the file closes and the running simulation stops
// recording; the edit copy keeps its switch.
void StopDBRec_Click();

// Whether the dialog's database options can be changed: not while the database file
// of the running simulation is open (then only "Stop database recording" can).
inline bool DatabaseOptionsEnabled = true;
void DBOptsEnable(bool enable);

// A text the settings file can hold: no double quote and no line break, which the
// file has no escape for.
bool FitsSettingsFile(const std::string& text);

}  // namespace optionsform
