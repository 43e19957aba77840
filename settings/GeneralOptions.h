#pragma once
// The "General" tab of the settings dialog and its energy dialog without their
// windows: what each control stores into the edit copy TmpOtps when it changes,
// and the light preview's brightness by depth. The window calls these with the
// controls' texts and states and does the control-to-control cascades itself.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace optionsform {

// Field width and height in twips for a field-size slider position.
std::pair<std::int32_t, std::int32_t> FieldSizeTwips(int position);
// The user moved the slider: FieldSize and the derived width and height.
void FieldSizeSlide_Scroll(int position);

void UserSeed_Click(bool ticked);
void UserSeedText_Change(const std::string& text);
void ToroidCheck_Click(bool ticked);
void TopDownCheck_Click(bool ticked);
void RightLeftCheck_Click(bool ticked);
// 0 (or no number) turns the threshold off (-1).
void CustomWaste_Change(const std::string& text);
void FixBotRadius_Click(bool ticked);
void CorpseCheck_Click(bool ticked);
void DecayOption_Click(int index);
void DecayText_Change(const std::string& text);
void FrequencyText_Change(const std::string& text);
void Pondcheck_Click(bool ticked);
void LightText_Change(const std::string& text);
// The box's number clamped into the spinner's range 0..1000, rounded: the spinner
// takes it and LightIntensity stores it.
int LightText_LostFocus(const std::string& text);
void Gradient_Change(const std::string& text);
// The spinner's change: the gradient is position / 5; returns the box's new text.
std::string GradientUpDn_Change(int position);

// Leaving the gradient box: the text that replaces a number above 20 (if any), and
// the spinner's new position when it accepts one (1..1000) that differs from its old.
struct GradientLeave {
  std::optional<std::string> boxText;
  std::optional<int> newPosition;
};
GradientLeave Gradient_LostFocus(const std::string& text, int oldPosition);

void MaxPopText_Change(const std::string& text);
void MinVegText_Change(const std::string& text);
void RepopAmountText_Change(const std::string& text);
void RepopCooldownText_Change(const std::string& text);
void KillDistVegsCheck_Click(bool ticked);
void MaxNRGText_Change(const std::string& text);
// Stores the mode and returns the explanation the box shows.
std::string VEGNrgType_Click(int index);
inline constexpr const char* VegNrgTypePrompt = "Select a veggy energy granting system.\n";
void BodyNrgDist_Change(int position);

// The light preview.
float SmallerSingle(float a, float b);
// x x 255 capped at 255 and rounded; a NaN counts as 0 and x is kept within -1..1,
// so no intensity, gradient or scaling factor can leave the 16-bit range.
std::int16_t ScaleTo255(double x);
// Brightness 0..255 of the sixteen lines (index as LightStrata(i)) for intensity
// L, gradient G, scaling factor S and field height H.
std::array<int, 16> LightStrata(double L, float G, double S, double H);
// The scaling factor box reads as 0: it must show "1" instead.
bool ScalingFactorIsZero(const std::string& text);

// The energy dialog.
struct EnergyFill {
  std::string DNLength, SunUpThreshold, SunDownThreshold;
  bool DNCheck = false, SunUp = false, SunDown = false;
  int ThresholdMode = -1;  // -1: a stored mode outside 0..2 selects no option
};
EnergyFill EnergyFormLoad();
void DNCheck_Click(bool ticked);
// Returns the replacement text "32000" when the number is above it.
std::optional<std::string> DNLength_Change(const std::string& text);
void SunDown_Click(bool ticked);
void SunUp_Click(bool ticked);
void SunDownThreshold_Change(const std::string& text);
void SunUpThreshold_Change(const std::string& text);
void ThresholdMode_Click(int index);

}  // namespace optionsform
