/*
 * Copies fixed numbers into TmpOtps for a preset chosen by name or radio index. Each combo handler
 * compares the text with its table and reports whether an entry matched; the fluid/solid radio
 * calls two of them in turn, one to cancel a resistance and one to apply the other. The two slider
 * handlers store a scaled position directly.
 */
#include "settings/PhysicsCosts.h"

#include "settings/SettingsRecord.h"
#include "world/Numbers.h"

namespace optionsform {

bool DragCombo_Click(const std::string& text) {
  struct Preset {
    const char* name;
    double viscosity, density;
  };
  static constexpr Preset presets[] = {
      {"Thick Fluid", 0.01, 0.0000001},
      {"Transitory", 0.0005, 0.0000001},
      {"Thin Fluid", 0.000025, 0.0000001},
      {"No Fluid Resistance", 0, 0},
  };
  // The comparison is by characters, and the names here must stay equal to those in DragEntries,
  // because FluidSolidRadio_Click looks its preset up through that list.
  for (const Preset& p : presets)
    if (text == p.name) {
      TmpOtps.FluidViscosity = p.viscosity;
      TmpOtps.FluidDensity = p.density;
      return true;
    }
  return false;
}

bool FrictionCombo_Click(const std::string& text) {
  struct Preset {
    const char* name;
    float gravity, staticFriction, kinetic;
  };
  static constexpr Preset presets[] = {
      {"Sandpaper", 4, 0.9f, 0.75f},
      {"Metal", 2, 0.6f, 0.4f},
      {"Teflon", 1, 0.05f, 0.05f},
      {"No Surface Friction", 0, 0, 0},
  };
  for (const Preset& p : presets)
    if (text == p.name) {
      TmpOtps.FrictionGravity = p.gravity;
      TmpOtps.StaticFriction = p.staticFriction;
      TmpOtps.KineticFriction = p.kinetic;
      return true;
    }
  return false;
}

namespace {

// A preset of one 32-bit field: the value of the entry named `text`, if any.
template <std::size_t N>
bool SinglePreset(const std::string& text, const std::array<const char*, N>& names, const float (&values)[N],
                  float& field) {
  // Name and value are paired by position: "Moon", second in GravityEntries, takes 0.05. The
  // shared N makes lists of different length a compile error, but a changed order goes unnoticed.
  for (std::size_t i = 0; i < N; ++i)
    if (text == names[i]) {
      field = values[i];
      return true;
    }
  return false;
}

}  // namespace

bool EfficiencyCombo_Click(const std::string& text) {
  static constexpr float values[] = {1, 0.66f, 0.33f};
  return SinglePreset(text, EfficiencyEntries, values, TmpOtps.MoveEfficiency);
}

bool BrownianCombo_Click(const std::string& text) {
  static constexpr float values[] = {0.5f, 0};
  return SinglePreset(text, BrownianEntries, values, TmpOtps.Brownian);
}

bool GravityCombo_Click(const std::string& text) {
  static constexpr float values[] = {0, 0.05f, 0.2f};
  return SinglePreset(text, GravityEntries, values, TmpOtps.VerticalGravity);
}

// The results of the lookups are ignored, so a text that names no preset leaves its fields as they
// were. Index 2 changes no physics value and is only recorded.
void FluidSolidRadio_Click(int index, const std::string& dragText, const std::string& frictionText) {
  if (index == 0) {
    FrictionCombo_Click(FrictionEntries[3]);
    DragCombo_Click(dragText);
  } else if (index == 1) {
    DragCombo_Click(DragEntries[3]);
    FrictionCombo_Click(frictionText);
  }
  TmpOtps.FluidSolid = static_cast<std::int16_t>(index);
}

void WriteF1DefaultCosts(std::array<float, 71>& costs) {
  // Clears first because only the slots named below are assigned; the others would otherwise keep
  // costs from an earlier table.
  costs.fill(0);
  using namespace CostIndex;
  costs[CondCost] = 0.004f;
  costs[StoreCost] = 0.04f;
  costs[MoveCost] = 0.05f;
  costs[TieCost] = 2;
  costs[ShotCost] = 2;
  costs[VenomCost] = 1;
  costs[PoisonCost] = 1;
  costs[SlimeCost] = 1;
  costs[ShellCost] = 1;
  costs[BodyCost] = 0.00001f;
  costs[AgeCost] = 0.01f;
  costs[CostMultiplier] = 1;
}

void CostRadio_Click(int index) {
  if (index == 0) TmpOtps.Costs.fill(0);
  if (index == 1) WriteF1DefaultCosts(TmpOtps.Costs);
  TmpOtps.CostPreset = static_cast<std::int16_t>(index);
}

void MaxVelSlider_Change(int position) { TmpOtps.MaxVelocity = static_cast<float>(position); }

std::string Elasticity_Change(int position) {
  // Dividing by 10.0 keeps the fraction that whole-number division would lose: position 7 stores
  // 0.7, not 0.
  TmpOtps.Elasticity = static_cast<float>(position / 10.0);
  return Numbers::PlainSingle(TmpOtps.Elasticity);
}

}  // namespace optionsform
