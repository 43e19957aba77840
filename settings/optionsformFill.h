#pragma once
// The settings dialog as a whole without its window: what every control shows when
// the dialog fills itself from the edit copy TmpOtps, the names of the physics
// presets that the values match, and the dialog's "Cancel" and "Pause".
//
// The window applies FillValues to its controls with their signals blocked, so a
// fill never runs a control's handler and never writes a value back through a
// control that could not hold it (a slider clamps, a text box does not). What the
// handlers would have written during a fill is done here instead, explicitly: the
// few normalisations of the edit copy and the contest globals the fill sets.

#include "settings/SettingsRecord.h"

#include <cstdint>
#include <string>

#include "settings/SpeciesTable.h"

namespace optionsform {

// Every value the fill gives a control, by the control's name. An option index of
// -1 selects no option of the group (a stored index outside the group).
struct FillValues {
  std::string PauseButton;  // "Unpaused" or "Paused"

  // General tab.
  int FieldSizeSlide = 0;
  std::string MaxPopText, MinVegText, RepopAmountText, RepopCooldownText, DecayText, LightText, Gradient,
      UserSeedText, FrequencyText;
  int VEGNrgType = -1;
  std::string FWidthLab, FHeightLab;
  bool ToroidCheck = false, TopDownCheck = false, RightLeftCheck = false, Pondcheck = false;
  bool PondControlsEnabled = false;   // Gradient, LightText and their spinners
  bool CorpseCheck = false;
  bool DecayControlsEnabled = false;  // DecayText, its spinners and the DecayOption buttons
  int DecayOption = 0;
  bool UserSeed = false;
  bool UserSeedTextEnabled = false;
  std::string MaxNRGText;
  std::string ChartInterval, CustomWaste;
  int BodyNrgDist = 0;
  bool FixBotRadius = false;

  // Physics and Costs tab.
  std::string Prop, Fixed;
  int FixUpDn = 0;
  bool ExchangeProp = false;  // ExchangeFix shows the opposite
  std::string GravityCombo, FrictionCombo, BrownianCombo, EfficiencyCombo, DragCombo;
  int FluidSolidRadio = -1;
  int CostRadio = -1;
  int MaxVelSlider = 0;
  int Elasticity = 0;  // the slider; ElasticityText is its text
  std::string ElasticityText;

  // Mutations tab.
  int MutSlide = 0;
  std::string MutLab;
  bool MutOscill = false;
  std::string CyclesHi, CyclesLo;

  // Restart and League tab.
  bool F1Check = false;
  bool RestartSimCheck = false;
  int ContestsUpDn = 5;
  std::string ContestsText;

  // Internet tab.
  std::string IntName, IntFolder, FtpSrv, password, Loginname;

  // Recording tab.
  std::string AutoSimPath, AutoSimTxt, AutoRobPath, AutoRobTxt;
  int AutoSimUpDn = 0, AutoRobUpDn = 0;
  bool StripMutationsCheck = false, DeleteOldFiles = false, DeleteOldBotFilesCheck = false;
  std::string DBName;
  bool DBEnable = false, DBExcludeVegs = false;
};

// Whether the fill carries the running simulation's values into the edit copy (the
// cost multiplier and each species' population counters). After "Load settings"
// the edit copy holds what the user chose to load, and keeps it.
enum class LiveCarry { Carry, KeepEditCopy };

// The fill: the controls' values from TmpOtps, with what the fill itself changes: a
// multiplier not above 0 becomes 1 in TmpOtps; F1ContestOn and RestartSimOption take
// TmpOtps's F1Conditions and RestartOnDeath; a MaxRounds of 0 becomes 5;
// ContestInterval becomes 10; CurrSpec becomes -1; the internet values count as
// known; with LiveCarry::Carry, the live cost multiplier and species counters are
// carried into TmpOtps.
FillValues FillFormFromOptions(LiveCarry carry = LiveCarry::Carry);

// The preset names the combo boxes show for the values (exact matches; anything
// else is "Custom" for friction and drag).
std::string GravityPresetName(float verticalGravity);
std::string FrictionPresetName(float kinetic, float staticFriction, float gravity);
std::string BrownianPresetName(float brownian);
std::string EfficiencyPresetName(float efficiency);
std::string DragPresetName(double viscosity, double density);

// The multiplier slider's position for a multiplier (log2 rounded half to even) and
// the label the fill writes beside it ("4 X", "1/ 4 X").
int MultiplierSliderPosition(float multiplier);
std::string MultiplierFillLabel(float multiplier, int position);

// "Pause": the simulation runs or stands; the caption names the state it is now in.
std::string PauseButton_Click();
std::string PauseCaption();

// "Cancel": Canc := -1 and the one-second timer runs again when the arena is shown
// and the simulation is not paused. Nothing reaches the settings.
void Cancel_Click();

// The dialog stops showing (hidden or left for another window): the one-second
// timer, which stands while it is active, runs again as "Cancel" would start it.
void ResumeSecondsTimer();

}  // namespace optionsform
