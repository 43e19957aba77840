#pragma once
// "Advanced Physics Options" without its window: the scales between its sliders
// and boxes and the physics fields of the edit copy TmpOtps, the Reynolds number
// shown for the fluid, and the help texts of its controls.

#include <string>

namespace PhysicsOptions {

// The three friction sliders, index as Friction(i): 0 Z axis gravity, 1 kinetic,
// 2 static; the misc sliders as MiscSlider(i): 0 efficiency, 1 Y gravity,
// 2 Brownian.
enum class Slider { Friction, Misc };

// A slider's position for the stored value: the float field widened to double,
// times the slider's scale, rounded half to even (so 0.05 x 10 gives 1).
int Position(Slider kind, int index);
// Stores position / scale (computed in double, stored once as a float) and returns
// the text of the value label beside the slider ("66%" for the efficiency).
std::string Slider_Change(Slider kind, int index, int position);

// The fluid boxes: 0 viscosity (x 1E-5), 1 density (x 1E-7).
void FluidText_Change(int index, const std::string& text);
// The box texts for the stored viscosity and density.
std::string FluidBoxText(int index);
// The Reynolds number for an average robot at one twip per cycle.
std::string ReynoldsText();

void FlowType_Click(int index);
void ZeroMomentum_Click(bool ticked);
void PlanetEaters_Click(bool ticked);
void PlanetEatersText_Change(const std::string& text);
std::string PlanetEatersBoxText();

// The explanation box's texts.
enum class Help {
  Viscosity, Density, Laminar, Turbulent, Dynamic, Reynolds, ZGravity, Kinetic, Static, Efficiency, YGravity,
  Brownian, ZeroMomentum, PlanetEaters, Units, General
};
const char* HelpText(Help topic);
inline constexpr const char* InitialHelp = "Info screen explaining all of the above.";

}  // namespace PhysicsOptions
