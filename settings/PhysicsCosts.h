#pragma once
// The "Physics and Costs" tab of the settings dialog without its window: the named
// physics presets of its combo boxes, the physics and cost preset radios and the
// two sliders, each writing the edit copy TmpOtps.

#include <array>
#include <cstdint>
#include <string>

namespace optionsform {

// The entries of the five preset combos, in their order.
inline constexpr std::array<const char*, 4> DragEntries = {"Thick Fluid", "Transitory", "Thin Fluid",
                                                           "No Fluid Resistance"};
inline constexpr std::array<const char*, 4> FrictionEntries = {"Sandpaper", "Metal", "Teflon",
                                                               "No Surface Friction"};
inline constexpr std::array<const char*, 3> EfficiencyEntries = {"Ideal", "Biological", "Mechanical"};
inline constexpr std::array<const char*, 2> BrownianEntries = {"Bacteria", "Animal"};
inline constexpr std::array<const char*, 3> GravityEntries = {"None", "Moon", "Earth"};

// A combo's preset named by `text` (exact, case counts) written into TmpOtps; false,
// and nothing written, when no entry has that text.
bool DragCombo_Click(const std::string& text);
bool FrictionCombo_Click(const std::string& text);
bool EfficiencyCombo_Click(const std::string& text);
bool BrownianCombo_Click(const std::string& text);
bool GravityCombo_Click(const std::string& text);

// The physics radio `index` (0 fluid, 1 solid, 2 custom) with the texts the two
// combos show after the radio has set the other one's text: "Fluid" applies
// "No Surface Friction" and then the drag preset `dragText`, "Solid" applies
// "No Fluid Resistance" and then the friction preset `frictionText`.
void FluidSolidRadio_Click(int index, const std::string& dragText, const std::string& frictionText);

// The cost radio: 0 every slot 0 (the multiplier too), 1 the F1 default table,
// 2 the table as it is; CostPreset takes the index.
void CostRadio_Click(int index);
// Every slot 0, then the twelve F1 values (the multiplier 1).
void WriteF1DefaultCosts(std::array<float, 71>& costs);

void MaxVelSlider_Change(int position);
// Stores position / 10 and returns the text shown beside the slider.
std::string Elasticity_Change(int position);

}  // namespace optionsform
