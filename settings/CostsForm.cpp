/*
 * Carries values between the costs table of the edit copy and the dialog's texts and checks.
 * FormLoad fills a Load from the slots, adjusting some of them on the way, and the change handlers
 * write each input straight to its slot. F1DefaultBoxes only returns texts and stores nothing.
 */
#include "settings/CostsForm.h"

#include "settings/SettingsRecord.h"
#include "world/Numbers.h"

namespace CostsForm {

namespace {

using namespace CostIndex;

float& Slot(int i) { return TmpOtps.Costs[static_cast<std::size_t>(i)]; }
std::string Text(float v) { return Numbers::PlainSingle(v); }

}  // namespace

Load FormLoad() {
  Load l;
  for (int i = 0; i < CostBoxes; ++i) l.Costs[static_cast<std::size_t>(i)] = Text(Slot(i));
  // Each age-cost check disables the other, so with both on neither could be unticked.
  if (Slot(AgeCostLog) == 1 && Slot(AgeCostLinear) == 1) {
    Slot(AgeCostLog) = 0;
    Slot(AgeCostLinear) = 0;
  }
  l.AgeCostLog = Slot(AgeCostLog) == 1;
  l.LinearEnabled = !l.AgeCostLog;
  l.LinearAgeCostCheck = Slot(AgeCostLinear) == 1;
  l.AgeCostLogEnabled = !l.LinearAgeCostCheck;
  Slot(CostMultiplier) = LiveSettings.Costs[CostMultiplier];
  l.CostX = Text(Slot(CostMultiplier));
  l.BotNoCostThreshold = Text(Slot(BotNoCostThreshold));
  l.CostReinstate = Text(Slot(CostReinstate));
  // On is stored as -1, hence the sign change: -1 shows as ticked, while 0 and 1 show as unticked.
  l.DynamicCosts = Numbers::RoundHalfEven(double{Slot(DynamicCosts)} * -1) == 1;
  l.DynamicCostTargetPopulation = Text(Slot(DynamicCostTargetPopulation));
  l.Sensitivity = static_cast<int>(Numbers::RoundClamp(Slot(DynamicCostSensitivity), 1, 1000));
  l.DynamicCostsRangeU = Text(Slot(DynamicCostsRangeU));
  l.DynamicCostsRangeL = Text(Slot(DynamicCostsRangeL));
  l.IncludePlants = Slot(DynamicCostsIncludePlants) != 0;
  return l;
}

void Costs_Change(int box, const std::string& text) {
  // The box number is also the slot number; other numbers are ignored.
  if (box >= 0 && box < CostBoxes) Slot(box) = static_cast<float>(Numbers::Val(text));
}

void AgeCostLog_Click(bool ticked) { Slot(AgeCostLog) = ticked ? 1.0f : 0.0f; }
void LinearAgeCostCheck_Click(bool ticked) { Slot(AgeCostLinear) = ticked ? 1.0f : 0.0f; }
void DynamicCosts_Click(bool ticked) { Slot(DynamicCosts) = ticked ? -1.0f : 0.0f; }
void DynamicCostsIncludePlantsCheck_Click(bool ticked) { Slot(DynamicCostsIncludePlants) = ticked ? 1.0f : 0.0f; }
void DynamicCostSensitivitySlider_Change(int position) { Slot(DynamicCostSensitivity) = static_cast<float>(position); }

void CostX_Change(const std::string& text) {
  const float v = static_cast<float>(Numbers::Val(text));
  Slot(CostMultiplier) = v;
  // FormLoad copies this live slot over the edit copy, so without this line the typed value would
  // be lost when the dialog next opens.
  LiveSettings.Costs[CostMultiplier] = v;
  TmpOtps.SavedCostMultiplier = v;
}

// The slot indexes the table directly, so the caller must pass a valid one.
void Slot_Change(int slot, const std::string& text) { Slot(slot) = static_cast<float>(Numbers::Val(text)); }

// Boxes 10 to 19, 30, 31 and 33 are not in the list.
std::vector<std::pair<int, const char*>> F1DefaultBoxes() {
  std::vector<std::pair<int, const char*>> boxes;
  for (int i : {0, 1, 2, 3, 4, 6, 8, 9, 21, 24, 25, 32}) boxes.emplace_back(i, "0");
  boxes.emplace_back(5, ".004");
  boxes.emplace_back(7, ".04");
  boxes.emplace_back(20, ".05");
  for (int i : {22, 23}) boxes.emplace_back(i, "2");
  for (int i : {26, 27, 28, 29}) boxes.emplace_back(i, "1");
  return boxes;
}

void Default_Click() { TmpOtps.F1PresetFlag = 0; }

}  // namespace CostsForm
