#pragma once
// The cycle driver: one cycle of the whole world, with its own bookkeeping (the
// ring of per-cycle energy totals, the population history and the regulation of
// the cost multiplier with its suspension when the population is small).
//
// The bookkeeping lives for the whole run of the program: starting or loading a
// simulation does not reset it.

#include <array>
#include <cstdint>

constexpr int EnergyHistorySize = 100;   // slots 0..99
constexpr int PopulationHistorySize = 10;  // samples 1 (newest) .. 10 (oldest)

// Total energy of a cycle; the current cycle's slot is cleared by the driver and
// summed by the shot and robot updates.
extern std::array<std::int32_t, EnergyHistorySize> EnergyHistory;
extern std::int16_t EnergyHistoryIndex;  // slot of the current cycle
extern std::int32_t TotalEnergy;         // the total of the previous cycle
// The regulated population sampled every 10 cycles; entries 1..10 (0 unused).
extern std::array<std::int16_t, PopulationHistorySize + 1> PopulationHistory;
// Cycles left before the regulation may act without a population trend.
extern std::int16_t CostCountdown;
// Flag: the cost multiplier is parked in LiveSettings.SavedCostMultiplier.
extern std::int16_t CostsSuspended;

namespace Master {

// Runs one cycle of the world. It never runs inside itself: a call made while a
// cycle is running (from an event pumped in the middle of it) returns at once.
void AdvanceCycle();

}  // namespace Master
