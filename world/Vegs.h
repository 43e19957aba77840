#pragma once
// Vegetables and the sun: vegetables are replanted while too few are left, the sun
// feeds them (by day only when the day and night cycle runs, or as the energy
// thresholds say), and a vegetable turns half of its waste into energy.

#include <cstdint>

// Cycles towards the next replanting. It advances only in cycles spent below
// MinVegs and keeps its value between such periods; a new simulation keeps it, a
// loaded one starts it at -RepopCooldown.
extern std::int32_t VegRepopCounter;

namespace Vegs {

// The cycle calls it while TotalVegs < MinVegs: every RepopCooldown cycles of such
// calls, RepopAmount vegetables of the first native vegetable species are placed
// at random in its rectangle, while the simulation runs. Only a vegetable really
// inserted is counted in this cycle's census.
void ReplantVegetables();

// The sun of one cycle: the energy thresholds, the day and night cycle, the day or
// night picture, then by day every live vegetable with energy gets its light,
// `allotment` per cycle (in pond mode: by depth), shared out between energy and
// body as VegEnergyMode says.
void SunFeedVegetables(std::int32_t allotment);

// Half of the robot's waste becomes energy, unless the energy would reach 32000.
void VegWasteToEnergy(std::int16_t robot);

}  // namespace Vegs
