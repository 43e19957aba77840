#include "world/Vegs.h"

#include "settings/SettingsRecord.h"
#include "app/Forms.h"
#include "app/Host.h"
#include "world/Master.h"
#include "world/Numbers.h"
#include "world/Robots.h"
#include "world/Shots_Module.h"

#include <cmath>

std::int32_t VegRepopCounter = 0;

namespace Vegs {

namespace {

constexpr double MaxStore = 32000;

// Mode 2 scales the light by a parabola of the body that is 1 at a body of 1000.
constexpr double QuadraticBodyFactor = 5.859374851979737e-08;
constexpr double QuadraticBase = 0.9414062514802026;

// The sun rises (up) or sets by a threshold, as the threshold mode says. Mode 0
// only decides this cycle's light and stops the day cycle; mode 1 switches the sun
// itself; mode 2 switches it and restarts the day cycle.
void ApplyThreshold(SettingsRecord& s, bool up, bool& day, bool& hold) {
  switch (s.SunThresholdMode) {
    case 0:
      day = up;
      hold = true;
      break;
    case 1:
      s.Daytime = Numbers::Flag(up);
      day = up;
      break;
    case 2:
      s.Daytime = Numbers::Flag(up);
      day = up;
      s.DayCycleCounter = 0;
      break;
    default:
      break;
  }
}

// The light of one vegetable before it is shared out; never below 0 (a NaN from
// absurd pond settings counts as no light).
double LightFor(const RobotRecord& rob, std::int32_t allotment) {
  const SettingsRecord& s = LiveSettings;
  double e = allotment;
  if (s.PondMode != 0) {
    double level = Numbers::RoundHalfEven(double(rob.Pos.Y) / 2000 + 1);
    if (level < 1) level = 1;
    const double lit = s.Daytime != 0 ? 1.0 : 0.0;
    e = double(s.LightIntensity) / std::pow(level, double(s.Gradient)) * lit + 1;
  }
  return e >= 0 ? e : 0.0;
}

// A store raised by the sun, capped at 32000; a sum that is not a number leaves the
// store as it was.
float Raised(float store, double gain) {
  const double v = double(store) + gain;
  if (std::isnan(v)) return store;
  return static_cast<float>(v > MaxStore ? MaxStore : v);
}

void Feed(RobotRecord& rob, std::int32_t allotment) {
  const SettingsRecord& s = LiveSettings;
  const double e = LightFor(rob, allotment);
  const double share = s.VegBodyShare;
  double scale;
  switch (s.VegEnergyMode) {
    case 0: scale = 1; break;
    case 1: scale = double(rob.Body) / 1000; break;
    case 2: scale = double(rob.Body) * rob.Body * QuadraticBodyFactor + QuadraticBase; break;
    default: return;
  }
  rob.Nrg = Raised(rob.Nrg, (1 - share) * e * scale);
  rob.Body = Raised(rob.Body, share * e / 10 * scale);
  rob.Radius = Robots::BodyToRadius(rob.Body);
}

}  // namespace

void ReplantVegetables() {
  SettingsRecord& s = LiveSettings;
  // A negative cooldown from a settings file would make the counter run away
  // upwards by more than one a cycle; it counts as no cooldown.
  const std::int32_t cooldown = s.RepopCooldown > 0 ? s.RepopCooldown : 0;
  VegRepopCounter = Numbers::Clamp32(std::int64_t{VegRepopCounter} + 1);
  if (VegRepopCounter < cooldown) return;
  for (int k = 0; k < s.RepopAmount && Form1::Active; ++k) {
    std::int16_t species = -1;
    float x = 0;
    float y = 0;
    if (Shots_Module::AddRobotOfSpecies(species, x, y) > 0)
      VegsCount = Numbers::Clamp16(std::int64_t{VegsCount} + 1);
  }
  VegRepopCounter = Numbers::Clamp32(std::int64_t{VegRepopCounter} - cooldown);
}

void SunFeedVegetables(std::int32_t allotment) {
  SettingsRecord& s = LiveSettings;
  bool day = s.Daytime != 0;
  bool hold = false;

  // Rising is tested first; setting only when the sun did not rise.
  if (s.SunUpOn != 0 && TotalEnergy < s.SunUpThreshold)
    ApplyThreshold(s, true, day, hold);
  else if (s.SunDownOn != 0 && TotalEnergy > s.SunDownThreshold)
    ApplyThreshold(s, false, day, hold);
  // With both thresholds in mode 1 they alone govern the sun.
  if (s.SunThresholdMode == 1 && s.SunUpOn != 0 && s.SunDownOn != 0) hold = true;

  if (s.DayNight != 0 && !hold) {
    s.DayCycleCounter = Numbers::Clamp32(std::int64_t{s.DayCycleCounter} + 1);
    if (s.DayCycleCounter > s.DayNightLength) {
      s.Daytime = Numbers::Flag(s.Daytime == 0);
      s.DayCycleCounter = 0;
    }
    day = s.Daytime != 0;
  }

  Host::Get().ShowDaytime(day);
  if (!day) return;

  const int highest = HighestRobotSlot;
  for (int i = 1; i <= highest; ++i) {
    RobotRecord& rob = RobotTable[i];
    if (rob.Exist != 0 && rob.Veg != 0 && rob.Nrg > 0) Feed(rob, allotment);
  }
}

void VegWasteToEnergy(std::int16_t robot) {
  RobotRecord& rob = RobotTable[robot];
  const double half = double(rob.Waste) / 2;
  if (double(rob.Nrg) + half >= MaxStore) return;
  rob.Nrg = static_cast<float>(rob.Nrg + half);
  rob.Waste = static_cast<float>(rob.Waste - half);
}

}  // namespace Vegs
