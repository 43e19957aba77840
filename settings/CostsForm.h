#pragma once
// The "Costs" dialog without its window: what it shows when it opens, what each
// box and check stores into the costs table of the edit copy TmpOtps, and its
// "F1 Default" button. The cost multiplier box also acts on the running
// simulation at once.

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace CostsForm {

inline constexpr int CostBoxes = 34;  // Costs(0)..Costs(33) edit slots 0..33

struct Load {
  std::array<std::string, CostBoxes> Costs;
  bool AgeCostLog = false, LinearAgeCostCheck = false;
  bool LinearEnabled = true;  // LinearAgeCostCheck, box 33 and its unit label
  bool AgeCostLogEnabled = true;
  std::string CostX, BotNoCostThreshold, CostReinstate, DynamicCostTargetPopulation, DynamicCostsRangeU,
      DynamicCostsRangeL;
  bool DynamicCosts = false;  // also enables the target, sensitivity and range controls
  int Sensitivity = 1;
  bool IncludePlants = false;
};

// The dialog's load. Both age-cost checks stored on become both off; the edit copy
// takes the running multiplier, which the box shows without storing it anywhere
// else, so a multiplier parked while costs are suspended stays parked. The slider
// shows a stored sensitivity outside 1..1000 at its nearest end; the slot keeps the
// stored value until the slider moves.
Load FormLoad();

void Costs_Change(int box, const std::string& text);
void AgeCostLog_Click(bool ticked);
void LinearAgeCostCheck_Click(bool ticked);
void DynamicCosts_Click(bool ticked);
void DynamicCostsIncludePlantsCheck_Click(bool ticked);
void DynamicCostSensitivitySlider_Change(int position);
// A typed multiplier: slot 54 of both records and the parked multiplier.
void CostX_Change(const std::string& text);
// The threshold, target and range boxes, by slot (52, 53, 57, 58, 59).
void Slot_Change(int slot, const std::string& text);

// "F1 Default": the cost boxes and their texts, in the order they are set.
std::vector<std::pair<int, const char*>> F1DefaultBoxes();
// F1PresetFlag := 0 (the rest goes through the boxes and checks).
void Default_Click();

}  // namespace CostsForm
