/*
 * Holds the two settings records and the operations that fill them or move values between them.
 * SetStartupDefaults and ApplyF1Preset write fixed values into a record, and CopySettings replaces
 * one record by the other. The two carry functions put run-time values from the live record into
 * the edit copy beforehand, so that a later copy back does not reset them. Walks over the species
 * go through SpeciesInUse, which keeps them inside the table.
 */
#include "settings/SettingsRecord.h"

#include <algorithm>

SettingsRecord LiveSettings;
SettingsRecord TmpOtps;

void SetStartupDefaults(SettingsRecord& s) {
  s.FieldWidth = 16000;
  s.FieldHeight = 12000;
  s.PopulationLimit = 100;
  s.MinVegs = 50;
  s.DisableTies = 0;
  s.EnergyAllotment = 100;
  // The only cost given a start-up value here; the other cost slots keep what they hold.
  s.Costs[CostIndex::DynamicCostSensitivity] = 50;
  s.Daytime = -1;
  s.ShotExchangeProp = 1.0f;
  s.ShotExchangeFix = 200;
  s.ShotExchangeIsProp = -1;
  s.Brownian = 0.5f;
  s.MoveEfficiency = 0.66f;
  s.RepopCooldown = 10;
  s.RepopAmount = 10;
  s.MaxVelocity = 60;
  s.WasteThreshold = -1;
  s.GraphInterval = 200;
  s.Elasticity = 0;
  s.FluidSolid = 2;
  s.CostPreset = 2;
  s.NoShotDecay = 0;
  s.SunUpOn = 0;
  s.SunUpThreshold = 500000;
  s.SunDownOn = 0;
  s.SunDownThreshold = 1000000;
  s.AutosaveStripMutations = 0;
  s.AutosaveDeleteOldSims = 0;
  s.FixBotRadii = 0;
  s.DayCycleCounter = 0;
  s.SunThresholdMode = 0;
  s.ShapesDriftV = 0;
  s.ShapesDriftH = 0;
  s.ShapesSeeThrough = 0;
}

namespace {

// Costs 1..70 cleared, then the contest values; NumberCost (slot 0) keeps its value.
void ApplyF1Costs(std::array<float, CostTableSize>& c) {
  std::fill(c.begin() + 1, c.end(), 0.0f);
  c[CostIndex::CondCost] = 0.004f;
  c[CostIndex::StoreCost] = 0.04f;
  c[CostIndex::MoveCost] = 0.05f;
  c[CostIndex::TieCost] = 2;
  c[CostIndex::ShotCost] = 2;
  c[CostIndex::VenomCost] = 1;
  c[CostIndex::PoisonCost] = 1;
  c[CostIndex::SlimeCost] = 1;
  c[CostIndex::ShellCost] = 1;
  c[CostIndex::BodyCost] = 0.00001f;
  c[CostIndex::AgeCost] = 0.01f;
  // Must come after the fill, which has just set the multiplier to 0 along with the other slots.
  c[CostIndex::CostMultiplier] = 1;
}

}  // namespace

void ApplyF1Preset(SettingsRecord& s) {
  // The costs switched by slot, such as DynamicCosts and BotNoCostThreshold, are cleared here as
  // well, since they share the array with the prices.
  ApplyF1Costs(s.Costs);

  s.F1PresetFlag = 0;
  s.CorpseMode = 0;
  s.DayNight = 0;
  s.FieldWidth = 9237;
  s.FieldHeight = 6928;
  s.FieldSize = 1;
  s.EnergyAllotment = 40;
  s.PopulationLimit = 25;
  s.MinVegs = 10;
  s.PondMode = 0;
  s.Brownian = 0;
  s.Toroidal = -1;
  s.TopDownWrap = -1;
  s.RightLeftWrap = -1;
  s.WasteThreshold = 10000;

  const int species = SpeciesInUse(s);
  for (int i = 0; i < species; ++i) {
    SpeciesRecord& sp = s.Specie[i];
    sp.Fixed = 0;
    sp.Mutables.Enabled = 0;
    sp.DisableVision = 0;
    sp.DisableDNA = 0;
    sp.DisableMovementSysvars = 0;
    sp.DisableReproduction = 0;
    sp.VirusImmune = 0;
    sp.Veg = 0;
    sp.StartCount = 5;
  }
  // Has to follow the loop, which has just given slot 0 the same Veg 0 and StartCount 5 as the
  // others. It is written even when no species is in use; the slot always exists.
  s.Specie[0].Veg = -1;
  s.Specie[0].StartCount = 10;

  s.FixBotRadii = 0;
  s.NoShotDecay = 0;
  s.DisableTies = 0;
  s.RepopAmount = 10;
  s.RepopCooldown = 1;
  s.MaxVelocity = 180;
  s.VegEnergyMode = 0;
  s.VegBodyShare = 0.5f;
  s.SunUpOn = 0;
  s.SunDownOn = 0;
  s.Elasticity = 0;
  s.VerticalGravity = 0;
  s.FrictionGravity = 2;
  s.StaticFriction = 0.6f;
  s.KineticFriction = 0.4f;
  s.FluidViscosity = 0;
  s.FluidDensity = 0;
  s.ShotExchangeProp = 1.0f;
  s.ShotExchangeIsProp = -1;
}

int SpeciesInUse(const SettingsRecord& s) {
  // A count of -3 gives 0 and one of 51 gives 50, so a loop running below the result ends at slot
  // 49 and leaves the scratch slot alone.
  return std::clamp<int>(s.SpeciesCount, 0, MaxSpeciesCount);
}

void CopySettings(SettingsRecord& to, const SettingsRecord& from) {
  if (&to != &from) to = from;
  // The count is limited even when both arguments are the same record and nothing is copied. The
  // source keeps its own count.
  to.SpeciesCount = static_cast<std::int16_t>(SpeciesInUse(to));
}

// Species are paired by slot, not by name, and the edit copy's count decides how many are visited.
void CarryLiveRunTimeFields(const SettingsRecord& live, SettingsRecord& edit) {
  edit.Costs[CostIndex::CostMultiplier] = live.Costs[CostIndex::CostMultiplier];
  const int species = SpeciesInUse(edit);
  for (int i = 0; i < species; ++i) {
    edit.Specie[i].Population = live.Specie[i].Population;
    edit.Specie[i].SubSpeciesCounter = live.Specie[i].SubSpeciesCounter;
    edit.Specie[i].Native = live.Specie[i].Native;
  }
}

// Has to run before the copy into the live record: the counters then come back with the values
// they already had, and the run goes on counting from there.
void KeepLiveCounters(const SettingsRecord& live, SettingsRecord& edit) {
  edit.TotalCycles = live.TotalCycles;
  edit.TotalBorn = live.TotalBorn;
  edit.RunSeconds = live.RunSeconds;
  edit.DayCycleCounter = live.DayCycleCounter;
  // The edit copy's own DayNight decides, as it is the setting about to apply: with the cycle off
  // the sun is put up (-1) even if it was night, otherwise the live state is kept.
  edit.Daytime = edit.DayNight == 0 ? std::int16_t(-1) : live.Daytime;
}
