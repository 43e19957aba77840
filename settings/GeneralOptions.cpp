/*
 * Converts the text, tick state, position or index a control hands over into the matching field of
 * the shared edit copy TmpOtps. Change handlers store what is typed at once, while the two
 * LostFocus handlers settle the number again when the box is left and tell the window what to
 * show. Ticks go in through Numbers::Flag, and EnergyFormLoad reads the value -1 back as ticked.
 * LightStrata stands apart: it works from its arguments alone and touches no settings.
 */
#include "settings/GeneralOptions.h"

#include "settings/SettingsRecord.h"
#include "world/Numbers.h"

#include <algorithm>
#include <cmath>

namespace optionsform {

namespace {

// Val reads the text as a double first, and the narrowing to the field's own width comes last.
std::int16_t Int16(const std::string& text) { return Numbers::ToInt16(Numbers::Val(text)); }
std::int32_t Int32(const std::string& text) { return Numbers::ToInt32(Numbers::Val(text)); }
float Single(const std::string& text) { return static_cast<float>(Numbers::Val(text)); }

}  // namespace

// Position 1 has its own size and does not follow the 4:3 steps of the others: position 2 gives
// 16000 by 12000, position 3 gives 24000 by 18000.
std::pair<std::int32_t, std::int32_t> FieldSizeTwips(int position) {
  if (position == 1) return {9327, 6928};
  return {8000 * position, 6000 * position};
}

void FieldSizeSlide_Scroll(int position) {
  TmpOtps.FieldSize = static_cast<std::int16_t>(position);
  const auto [w, h] = FieldSizeTwips(position);
  TmpOtps.FieldWidth = w;
  TmpOtps.FieldHeight = h;
}

void UserSeed_Click(bool ticked) { TmpOtps.UserSeedOn = Numbers::Flag(ticked); }
void UserSeedText_Change(const std::string& text) { TmpOtps.UserSeed = Int32(text); }
void ToroidCheck_Click(bool ticked) { TmpOtps.Toroidal = Numbers::Flag(ticked); }
void TopDownCheck_Click(bool ticked) { TmpOtps.TopDownWrap = Numbers::Flag(ticked); }
void RightLeftCheck_Click(bool ticked) { TmpOtps.RightLeftWrap = Numbers::Flag(ticked); }

void CustomWaste_Change(const std::string& text) {
  const double v = Numbers::Val(text);
  TmpOtps.WasteThreshold = v == 0 ? std::int16_t{-1} : Numbers::ToInt16(v);
}

void FixBotRadius_Click(bool ticked) { TmpOtps.FixBotRadii = Numbers::Flag(ticked); }
void CorpseCheck_Click(bool ticked) { TmpOtps.CorpseMode = Numbers::Flag(ticked); }
// The option index counts from 0 but the stored type counts from 1, so index 0 is stored as 1.
void DecayOption_Click(int index) { TmpOtps.DecayType = static_cast<std::int16_t>(index + 1); }
void DecayText_Change(const std::string& text) { TmpOtps.DecaySize = Single(text); }
void FrequencyText_Change(const std::string& text) { TmpOtps.DecayPeriod = Int16(text); }
void Pondcheck_Click(bool ticked) { TmpOtps.PondMode = Numbers::Flag(ticked); }
void LightText_Change(const std::string& text) { TmpOtps.LightIntensity = Int16(text); }

// Replaces the unclamped number LightText_Change stored during typing. The clamp comes before the
// casts, so the result fits 16 bits: "1500" stores and returns 1000.
int LightText_LostFocus(const std::string& text) {
  const int v = static_cast<int>(Numbers::RoundClamp(Numbers::Val(text), 0, 1000));
  TmpOtps.LightIntensity = static_cast<std::int16_t>(v);
  return v;
}

void Gradient_Change(const std::string& text) { TmpOtps.Gradient = Single(text); }

std::string GradientUpDn_Change(int position) {
  TmpOtps.Gradient = static_cast<float>(position / 5.0);
  return Numbers::PlainSingle(TmpOtps.Gradient);
}

GradientLeave Gradient_LostFocus(const std::string& text, int oldPosition) {
  GradientLeave leave;
  double v = Numbers::Val(text);
  if (v > 20) {
    leave.boxText = "20";
    v = 20;
  }
  TmpOtps.Gradient = static_cast<float>(v);
  const double position = Numbers::RoundHalfEven(v * 5);
  // The range is tested on the double before the cast to int, so a number too large for int is not
  // cast. A small entry such as 0.05 rounds to position 0 and leaves the spinner alone.
  if (position >= 1 && position <= 1000 && static_cast<int>(position) != oldPosition) {
    leave.newPosition = static_cast<int>(position);
    GradientUpDn_Change(*leave.newPosition);
  }
  return leave;
}

void MaxPopText_Change(const std::string& text) { TmpOtps.PopulationLimit = Int16(text); }
void MinVegText_Change(const std::string& text) { TmpOtps.MinVegs = Int16(text); }
void RepopAmountText_Change(const std::string& text) { TmpOtps.RepopAmount = Int16(text); }
void RepopCooldownText_Change(const std::string& text) { TmpOtps.RepopCooldown = Int16(text); }
void KillDistVegsCheck_Click(bool ticked) { TmpOtps.KillDistVegs = Numbers::Flag(ticked); }
void MaxNRGText_Change(const std::string& text) { TmpOtps.EnergyAllotment = Int32(text); }

std::string VEGNrgType_Click(int index) {
  static constexpr const char* texts[] = {
      "Favors fast reproducing veggies, escpecially cancerous ones.",
      "Veggy nrg is independant of reproduction methods.",
      "Favors massive, slow reproducing or even sterile veggies.",
  };
  // An index outside 0..2 leaves the stored mode as it was and must not reach the text table.
  if (index < 0 || index > 2) return VegNrgTypePrompt;
  TmpOtps.VegEnergyMode = static_cast<std::int16_t>(index);
  return texts[index];
}

void BodyNrgDist_Change(int position) { TmpOtps.VegBodyShare = static_cast<float>(position / 100.0); }

float SmallerSingle(float a, float b) { return a > b ? b : a; }

std::int16_t ScaleTo255(double x) {
  // This must come before the clamp, which lets a NaN through, and converting a NaN to an integer
  // is undefined. Halves round to even: 0.5 gives 127.5 and then 128.
  if (std::isnan(x)) x = 0;
  x = std::clamp(x, -1.0, 1.0);
  return static_cast<std::int16_t>(Numbers::RoundHalfEven(std::min(x * 255, 255.0)));
}

// At depth 200 the base 1 + d / 2000 is 1.1 and cancels the power in D, so f is L / S there for
// any gradient. With G 0, L 50 and S 100, f is 0.5 at every depth and all sixteen lines get 128.
std::array<int, 16> LightStrata(double L, float G, double S, double H) {
  const double g = G;
  const float D = static_cast<float>(2 * S / std::pow(1.1, g));
  auto f = [&](double d) { return (2 * L / std::pow(1 + d / 2000, g)) / double{D}; };
  auto brightness = [](double x) {
    // The clamp keeps huge or infinite quotients, as from a scaling factor of 0, out of the
    // narrowing to float. It alters no result, since brightness is limited to 1 afterwards anyway.
    const float single = std::isnan(x) ? 0.0f : static_cast<float>(std::clamp(x, -2.0, 2.0));
    return std::abs(int{ScaleTo255(SmallerSingle(single, 1.0f))});
  };
  std::array<int, 16> b{};
  b[15] = brightness(f(0));
  b[0] = brightness(f(H / 16));
  for (int i = 1; i <= 14; ++i) b[static_cast<std::size_t>(i)] = brightness((f(H * i / 16) + f(H * (i + 1) / 16)) / 2);
  return b;
}

bool ScalingFactorIsZero(const std::string& text) { return Numbers::Val(text) == 0; }

EnergyFill EnergyFormLoad() {
  const SettingsRecord& t = TmpOtps;
  EnergyFill f;
  f.DNLength = Numbers::Plain(std::int64_t{t.DayNightLength});
  f.DNCheck = t.DayNight == -1;
  f.SunUpThreshold = Numbers::Plain(std::int64_t{t.SunUpThreshold});
  f.SunUp = t.SunUpOn == -1;
  f.SunDownThreshold = Numbers::Plain(std::int64_t{t.SunDownThreshold});
  f.SunDown = t.SunDownOn == -1;
  f.ThresholdMode = t.SunThresholdMode >= 0 && t.SunThresholdMode <= 2 ? t.SunThresholdMode : -1;
  return f;
}

void DNCheck_Click(bool ticked) {
  TmpOtps.DayNight = Numbers::Flag(ticked);
  // Switching the day and night cycle off also sets Daytime to -1; switching it on leaves Daytime
  // as it is.
  if (!ticked) TmpOtps.Daytime = -1;
}

std::optional<std::string> DNLength_Change(const std::string& text) {
  std::optional<std::string> replaced;
  double v = Numbers::Val(text);
  // The cap is applied before the 16-bit conversion: "40000" stores 32000 and returns the new
  // text, while "32000" itself returns nothing.
  if (v > 32000) {
    replaced = "32000";
    v = 32000;
  }
  TmpOtps.DayNightLength = Numbers::ToInt16(v);
  return replaced;
}

void SunDown_Click(bool ticked) { TmpOtps.SunDownOn = Numbers::Flag(ticked); }
void SunUp_Click(bool ticked) { TmpOtps.SunUpOn = Numbers::Flag(ticked); }
void SunDownThreshold_Change(const std::string& text) { TmpOtps.SunDownThreshold = Int32(text); }
void SunUpThreshold_Change(const std::string& text) { TmpOtps.SunUpThreshold = Int32(text); }
void ThresholdMode_Click(int index) { TmpOtps.SunThresholdMode = static_cast<std::int16_t>(index); }

}  // namespace optionsform
