/*
 * Turns the edit copy TmpOtps into the values the settings dialog shows, and handles its pause and
 * cancel actions. FillFormFromOptions does the main work: it formats numbers as text, turns flags
 * into check states, and calls the preset and multiplier helpers for names, slider position and
 * label. It is not a pure read, because it also repairs a bad multiplier in TmpOtps and sets
 * F1Mode globals, InternetSettingsKnown and CurrSpec. The pause and timer functions share
 * Form1::Active, so the caption and the one-second timer follow the same state.
 */
#include "settings/optionsformFill.h"

#include "app/Form1.h"
#include "app/Forms.h"
#include "app/Host.h"
#include "net/F1Mode.h"
#include "net/IntOpts.h"
#include "settings/optionsform.h"
#include "world/Numbers.h"

#include <cmath>

namespace optionsform {

namespace {

std::string Num(std::int32_t v) { return Numbers::Plain(std::int64_t{v}); }
std::string Num(std::int16_t v) { return Numbers::Plain(std::int64_t{v}); }
std::string Num(float v) { return Numbers::PlainSingle(v); }

// The lower bound is written as a subtraction because 2147483648 does not fit an int. Clamping to
// the int range keeps the cast defined for huge values.
int Rounded(double x) { return static_cast<int>(Numbers::RoundClamp(x, -2147483647 - 1, 2147483647)); }

// An option group's index from a stored value, or -1 when no option of the group
// has that index: a value from a file selects nothing rather than a wrong option.
int OptionIndex(int value, int options) { return value >= 0 && value < options ? value : -1; }

}  // namespace

// Lower bounds, tested from the highest down: 0.1 shows "Moon", and anything below 0.05 shows
// "None".
std::string GravityPresetName(float verticalGravity) {
  if (verticalGravity >= 0.2f) return "Earth";
  if (verticalGravity >= 0.05f) return "Moon";
  return "None";
}

// All three values must equal one row exactly, so changing a single one gives "Custom". The rows
// are floats like the arguments; a double 0.4 would not equal a stored 0.4f.
std::string FrictionPresetName(float kinetic, float staticFriction, float gravity) {
  struct Preset {
    float kinetic, staticFriction, gravity;
    const char* name;
  };
  static constexpr Preset presets[] = {
      {0.75f, 0.9f, 4.0f, "Sandpaper"},
      {0.4f, 0.6f, 2.0f, "Metal"},
      {0.05f, 0.05f, 1.0f, "Teflon"},
      {0.0f, 0.0f, 0.0f, "No Surface Friction"},
  };
  for (const Preset& p : presets)
    if (kinetic == p.kinetic && staticFriction == p.staticFriction && gravity == p.gravity) return p.name;
  return "Custom";
}

std::string BrownianPresetName(float brownian) { return brownian >= 0.5f ? "Bacteria" : "Animal"; }

// In-between values fall to the lower name: 0.7 shows "Biological", 0.5 "Mechanical".
std::string EfficiencyPresetName(float efficiency) {
  if (efficiency >= 1.0f) return "Ideal";
  if (efficiency >= 0.66f) return "Biological";
  return "Mechanical";
}

// Compared as doubles, so a viscosity that passed through a float, such as 0.01f, no longer equals
// 0.01 and shows "Custom".
std::string DragPresetName(double viscosity, double density) {
  struct Preset {
    double viscosity, density;
    const char* name;
  };
  static constexpr Preset presets[] = {
      {0.01, 1e-7, "Thick Fluid"},
      {0.0005, 1e-7, "Transitory"},
      {2.5e-5, 1e-7, "Thin Fluid"},
      {0.0, 0.0, "No Fluid Resistance"},
  };
  for (const Preset& p : presets)
    if (viscosity == p.viscosity && density == p.density) return p.name;
  return "Custom";
}

// Needs a multiplier above 0, which the fill ensures first. 4 gives 2, 0.25 gives -2, and 3 (log2
// about 1.58) also gives 2.
int MultiplierSliderPosition(float multiplier) { return Rounded(std::log2(double{multiplier})); }

// Above 1 the label shows the multiplier itself, so 3 reads "3 X" though its slider stands at 2.
// Otherwise it is built from the rounded position: 0.3 has position -2, and 2 to the power 2 gives
// "1/ 4 X".
std::string MultiplierFillLabel(float multiplier, int position) {
  if (multiplier > 1.0f) return Numbers::PlainSingle(multiplier) + " X";
  return "1/" + Numbers::StrSingle(static_cast<float>(std::pow(2.0, -position))) + " X";
}

std::string PauseCaption() { return Form1::Active ? "Unpaused" : "Paused"; }

// The flip comes first so that the returned caption names the new state. The timer is not touched
// here.
std::string PauseButton_Click() {
  Form1::Active = !Form1::Active;
  return PauseCaption();
}

void ResumeSecondsTimer() {
  // The timer is off while the simulation stands, whatever the dialog does.
  if (Form1::Visible && Form1::Active) Host::Get().EnableTimer(Host::Services::Timer::Seconds, true);
}

// Edits already made in TmpOtps are not undone here.
void Cancel_Click() {
  Canc = -1;
  ResumeSecondsTimer();
}

FillValues FillFormFromOptions(LiveCarry carry) {
  SettingsRecord& t = TmpOtps;
  FillValues v;
  v.PauseButton = PauseCaption();
  v.FieldSizeSlide = t.FieldSize;
  v.MaxPopText = Num(t.PopulationLimit);
  v.MinVegText = Num(t.MinVegs);
  v.RepopAmountText = Num(t.RepopAmount);
  v.RepopCooldownText = Num(t.RepopCooldown);
  v.DecayText = Num(t.DecaySize);
  v.LightText = Num(t.LightIntensity);
  v.Gradient = Num(t.Gradient);
  v.UserSeedText = Num(t.UserSeed);
  v.FrequencyText = Num(t.DecayPeriod);
  v.VEGNrgType = OptionIndex(t.VegEnergyMode, 3);
  v.FWidthLab = Num(t.FieldWidth);
  v.FHeightLab = Num(t.FieldHeight);
  v.ToroidCheck = t.Toroidal != 0;
  v.TopDownCheck = t.TopDownWrap != 0;
  v.RightLeftCheck = t.RightLeftWrap != 0;
  v.Pondcheck = t.PondMode != 0;
  v.PondControlsEnabled = t.PondMode != 0;
  v.CorpseCheck = t.CorpseMode != 0;
  v.DecayControlsEnabled = t.CorpseMode != 0;
  // Stored types 1 to 3 map to buttons 0 to 2. Anything below 1 selects the first button, while 4
  // or more selects none.
  v.DecayOption = t.DecayType < 1 ? 0 : OptionIndex(t.DecayType - 1, 3);
  v.UserSeed = t.UserSeedOn != 0;
  v.UserSeedTextEnabled = t.UserSeedOn != 0;

  v.Prop = Numbers::StrSingle(t.ShotExchangeProp * 100.0f);
  v.Fixed = Num(t.ShotExchangeFix);
  v.FixUpDn = t.ShotExchangeFix;
  v.ExchangeProp = t.ShotExchangeIsProp != 0;

  v.AutoSimPath = t.AutosaveSimName;
  v.AutoSimTxt = Num(t.AutosaveSimMinutes);
  v.AutoSimUpDn = t.AutosaveSimMinutes;
  v.AutoRobPath = t.AutosaveRobName;
  v.AutoRobTxt = Num(t.AutosaveRobMinutes);
  v.AutoRobUpDn = t.AutosaveRobMinutes;
  v.StripMutationsCheck = t.AutosaveStripMutations != 0;
  v.DeleteOldFiles = t.AutosaveDeleteOldSims != 0;
  v.DeleteOldBotFilesCheck = t.AutosaveDeleteOldRobs != 0;

  // Written as a negated test so that NaN is replaced too. It must precede the slider call, since
  // log2 of 0 is minus infinity.
  if (!(t.MutationMultiplier > 0.0f)) t.MutationMultiplier = 1.0f;
  v.MutSlide = MultiplierSliderPosition(t.MutationMultiplier);
  v.MutLab = MultiplierFillLabel(t.MutationMultiplier, v.MutSlide);
  v.MutOscill = t.MutOscillation != 0;
  v.CyclesHi = Num(t.MutOscHighCycles);
  v.CyclesLo = Num(t.MutOscLowCycles);

  v.DBName = t.DatabaseFile;
  v.DBEnable = t.DatabaseOn != 0;
  v.DBExcludeVegs = t.DatabaseExcludeVegs != 0;

  v.IntName = IntOpts::InternetNickname;
  v.IntFolder = IntOpts::FtpFolder;
  v.FtpSrv = IntOpts::FtpServerName;
  v.password = IntOpts::FtpPassword;
  v.Loginname = IntOpts::FtpLogin;
  // The boxes now hold the internet values, so "Change" may write them.
  InternetSettingsKnown = true;

  v.MaxNRGText = Num(t.EnergyAllotment);

  // The contest globals are set before the check boxes read them, so the boxes show what F1Mode
  // now holds.
  F1Mode::F1ContestOn = t.F1Conditions;
  v.F1Check = F1Mode::F1ContestOn != 0;
  F1Mode::RestartSimOption = t.RestartOnDeath;
  v.RestartSimCheck = F1Mode::RestartSimOption != 0;
  // The rounds spinner's handler runs whatever its position was: the box and
  // MaxRounds take the spinner's position.
  if (F1Mode::MaxRounds == 0) F1Mode::MaxRounds = 5;
  v.ContestsUpDn = F1Mode::MaxRounds;
  v.ContestsText = Num(F1Mode::MaxRounds);
  F1Mode::ContestInterval = 10;

  v.GravityCombo = GravityPresetName(t.VerticalGravity);
  v.FluidSolidRadio = OptionIndex(t.FluidSolid, 3);
  v.CostRadio = OptionIndex(t.CostPreset, 3);
  v.FrictionCombo = FrictionPresetName(t.KineticFriction, t.StaticFriction, t.FrictionGravity);
  v.BrownianCombo = BrownianPresetName(t.Brownian);
  v.EfficiencyCombo = EfficiencyPresetName(t.MoveEfficiency);
  v.DragCombo = DragPresetName(t.FluidViscosity, t.FluidDensity);

  v.MaxVelSlider = Rounded(t.MaxVelocity);
  // A share of 0.25 puts the slider at 25; Elasticity below is scaled by 10, so 0.5 becomes 5.
  v.BodyNrgDist = Rounded(double{t.VegBodyShare} * 100.0);
  v.ChartInterval = Num(t.GraphInterval);
  v.CustomWaste = Num(t.WasteThreshold);
  v.Elasticity = Rounded(double{t.Elasticity} * 10.0);
  v.ElasticityText = Num(t.Elasticity);
  v.FixBotRadius = t.FixBotRadii != 0;

  CurrSpec = -1;
  // Runs after the control values are built, so what it carries into the edit copy does not appear
  // in the returned values.
  if (carry == LiveCarry::Carry) CarryLiveRunTimeFields(LiveSettings, t);
  return v;
}

}  // namespace optionsform
