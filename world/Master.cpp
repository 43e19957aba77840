#include "world/Master.h"

#include "dna/DNAExecution.h"
#include "settings/SettingsRecord.h"
#include "app/Forms.h"
#include "app/Host.h"
#include "world/Numbers.h"
#include "world/Obstacles.h"
#include "world/Robots.h"
#include "world/Shots_Module.h"
#include "world/Teleport.h"
#include "world/Vegs.h"

#include <cmath>
#include <cstdlib>

std::array<std::int32_t, EnergyHistorySize> EnergyHistory{};
std::int16_t EnergyHistoryIndex = 0;
std::int32_t TotalEnergy = 0;
std::array<std::int16_t, PopulationHistorySize + 1> PopulationHistory{};
std::int16_t CostCountdown = 0;
std::int16_t CostsSuspended = 0;

namespace Master {

namespace {

bool cycleRunning = false;

struct CycleGuard {
  CycleGuard() { cycleRunning = true; }
  ~CycleGuard() { cycleRunning = false; }
  CycleGuard(const CycleGuard&) = delete;
  CycleGuard& operator=(const CycleGuard&) = delete;
};

float& Cost(int index) { return LiveSettings.Costs[index]; }

void AdvanceCounters() {
  LiveSettings.TotalCycles = Numbers::Clamp32(std::int64_t{LiveSettings.TotalCycles} + 1);
  Form1::MutCyc = Numbers::Clamp32(std::int64_t{Form1::MutCyc} + 1);
}

void TurnEnergyRing() {
  TotalEnergy = EnergyHistory[EnergyHistoryIndex];
  // A negative cycle count (a loaded file) still gives a slot of the ring.
  std::int64_t slot = Numbers::Mod(LiveSettings.TotalCycles, EnergyHistorySize);
  if (slot < 0) slot += EnergyHistorySize;
  EnergyHistoryIndex = static_cast<std::int16_t>(slot);
  EnergyHistory[EnergyHistoryIndex] = 0;
}

// The regulated population, sampled into the history every 10 cycles.
int SamplePopulation() {
  int pop = TotalBots;
  if (Cost(CostIndex::DynamicCostsIncludePlants) != 0) pop += TotalVegs;
  if (Numbers::Mod(LiveSettings.TotalCycles, 10) == 0) {
    for (int k = PopulationHistorySize; k >= 2; --k) PopulationHistory[k] = PopulationHistory[k - 1];
    PopulationHistory[1] = Numbers::Clamp16(pop);
  }
  return pop;
}

// Moves the cost multiplier towards the target population band: it acts when the
// population lies outside the band and still moves away from the oldest sample, or
// when the countdown has run out without a trend.
void RegulateCosts(int pop) {
  if (Cost(CostIndex::DynamicCosts) == 0) return;
  const double target = Cost(CostIndex::DynamicCostTargetPopulation);
  const double d = pop - target;
  const double up = Cost(CostIndex::DynamicCostsRangeU) * 0.01 * target;
  const double lo = Cost(CostIndex::DynamicCostsRangeL) * 0.01 * target;
  const int oldest = PopulationHistory[PopulationHistorySize];

  // Saturates instead of wrapping when the population stays flat for very long;
  // only "<= 0" is ever tested.
  CostCountdown = pop == oldest ? Numbers::Clamp16(std::int64_t{CostCountdown} - 1) : std::int16_t{10};

  const bool raise = d > up && (pop > oldest || CostCountdown <= 0);
  const bool lower = d < -lo && (pop < oldest || CostCountdown <= 0);
  if (!raise && !lower) return;
  const double x = d > up ? d - up : std::fabs(d) - lo;
  const double sign = d > 0 ? 1.0 : (d < 0 ? -1.0 : 0.0);
  double m = Cost(CostIndex::CostMultiplier) + sign * x * 1e-7 * Cost(CostIndex::DynamicCostSensitivity);
  if (m < 0) m = 0;
  Cost(CostIndex::CostMultiplier) = static_cast<float>(m);
  CostCountdown = 10;
}

// Below the zero-cost population the multiplier is parked (costs are suspended);
// above the reinstate level the parked multiplier comes back.
void SuspendOrReinstateCosts(int pop) {
  float& multiplier = Cost(CostIndex::CostMultiplier);
  if (pop < Cost(CostIndex::BotNoCostThreshold) && multiplier != 0) {
    // Already suspended: the regulation has raised the parked 0 again. The costs
    // stay off, but the multiplier parked first is kept.
    if (!CostsSuspended) {
      LiveSettings.SavedCostMultiplier = multiplier;
      CostsSuspended = Numbers::Flag(true);
    }
    multiplier = 0;
  } else if (pop > Cost(CostIndex::CostReinstate) && CostsSuspended) {
    CostsSuspended = Numbers::Flag(false);
    multiplier = LiveSettings.SavedCostMultiplier;
  }
}

void StepWorld() {
  DNAExecution::RunAllGenomes();
  Host::Services& host = Host::Get();
  if (host.DataWindowVisible() && host.DataWindowShowsMemoryEarly()) host.RefreshDataWindow(FocusedRobot);
  Shots_Module::StepShots();
  Robots::StepRobots();
  if (ObstacleCount > 0) Obstacles::StepObstacles();
  if (TeleporterCount > 0) Teleport::StepTeleporters();
  if (TotalVegs < LiveSettings.MinVegs) Vegs::ReplantVegetables();
  Vegs::SunFeedVegetables(LiveSettings.EnergyAllotment);
}

}  // namespace

void AdvanceCycle() {
  if (cycleRunning) return;
  CycleGuard guard;
  AdvanceCounters();
  TurnEnergyRing();
  const int pop = SamplePopulation();
  RegulateCosts(pop);
  SuspendOrReinstateCosts(pop);
  StepWorld();
}

}  // namespace Master
