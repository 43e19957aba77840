#include "world/Robots.h"

#include "net/F1Mode.h"
#include "settings/SettingsRecord.h"
#include "storage/Database.h"
#include "world/Forms.h"
#include "world/Host.h"
#include "world/Master.h"
#include "world/Numbers.h"
#include "world/Pending.h"

#include <cmath>

std::vector<RobotRecord> RobotTable(RobotTableSize);
std::int16_t HighestRobotSlot = 0;
std::int16_t FocusedRobot = 0;
std::int16_t MemoryTop = 1000;

std::int16_t PopulationCount = 0;
std::int16_t NotVegsCount = 0;
std::int16_t VegsCount = 0;
std::int16_t TotalObjects = 0;
std::int16_t TotalBots = 0;
std::int16_t TotalVegs = 0;

namespace Robots {

namespace {

// HighestRobotSlot after the robot in `slot` (which is HighestRobotSlot) leaves:
// the highest live slot below it, 1 when no slot above 1 is live, 0 when the robot
// sat in slot 1.
std::int16_t HighestSlotBelow(std::int16_t slot) {
  if (slot <= 1) return 0;
  for (int i = slot - 1; i > 1; --i)
    if (RobotTable[i].Exist) return static_cast<std::int16_t>(i);
  return 1;
}

std::int16_t RotatedResult(double v) {
  double r = Numbers::RoundHalfEven(v);
  if (!(r >= -32768.0 && r <= 32767.0)) return 0;  // NaN too
  return static_cast<std::int16_t>(r);
}

}  // namespace

std::int16_t FirstFreeRobotSlot() {
  int slot = 1;
  while (slot <= MaxRobotSlot && RobotTable[slot].Exist) ++slot;
  if (slot > MaxRobotSlot) return 0;
  if (slot > HighestRobotSlot) HighestRobotSlot = static_cast<std::int16_t>(slot);
  RobotTable[slot] = RobotRecord{};
  HDRoutines::AssignUniqueId(slot);
  return static_cast<std::int16_t>(slot);
}

void RemoveRobot(std::int16_t& slot) {
  if (slot == -1) slot = FocusedRobot;
  // A slot outside the table or already free (a user command that removes a robot
  // that the death queue removes as well) is left alone: recording it again or
  // throwing particles from a stale position would be wrong.
  if (slot < 1 || slot > MaxRobotSlot || !RobotTable[slot].Exist) return;
  const int n = slot;
  RobotRecord& rob = RobotTable[n];

  // Recorded while the record is still whole.
  if (LiveSettings.DatabaseOn && !(rob.Veg && LiveSettings.DatabaseExcludeVegs)) Database::RecordRobot(n);

  if (n == HighestRobotSlot) HighestRobotSlot = HighestSlotBelow(slot);

  rob.Exist = 0;
  rob.Fixed = 0;
  rob.Veg = 0;
  rob.EyeWatched = 0;
  rob.NewMove = 0;
  rob.OwnerName.clear();
  rob.OffspringCount = 0;
  rob.Age = 0;

  Ties::CutAllTies(n);
  if (!MDIForm1::nopoff) Shots_Module::DeathParticles(n);
  if (Host::Get().HasConsole(n)) Host::Get().ConsoleLine(n, "Robot has died.");
  if (n == FocusedRobot) {
    FocusedRobot = 0;
    Host::Get().DisableRobotsMenu();
  }
  if (Shots_Module::FreeShot(RobotTable[n].VirusShotIndex)) RobotTable[n].VirusShotIndex = 0;
}

float BodyToRadius(float body) {
  if (!(body >= 1.0f)) body = 1.0f;  // a NaN body counts as 1 as well
  if (LiveSettings.FixBotRadii) return 60.0f;
  return static_cast<float>(std::pow(double(body) * 905 * 3 / 4 / 3.1415927, 1.0 / 3.0));
}

std::int16_t RotatedX(float a, std::int16_t x1, std::int16_t x2, std::int16_t y1, std::int16_t y2) {
  double da = a;
  return RotatedResult(std::cos(da) * (x1 - x2) + std::sin(da) * (y1 - y2));
}

std::int16_t RotatedY(float a, std::int16_t x1, std::int16_t x2, std::int16_t y1, std::int16_t y2) {
  double da = a;
  return RotatedResult(-std::sin(da) * (x1 - x2) + std::cos(da) * (y1 - y2));
}

}  // namespace Robots

// ---------------------------------------------------------------------------
// The robot update of one cycle.

std::array<std::int16_t, RobotQueueSize> BirthQueue{};
std::int16_t BirthQueueCount = 1;
std::array<std::int16_t, RobotQueueSize> DeathQueue{};
std::int16_t DeathQueueCount = 1;

namespace Robots {

namespace {

// Memory cells of the reproduction requests.
constexpr int ReproCell = 300;     // repro: the child's share in percent
constexpr int MReproCell = 301;    // mrepro: reproduce with boosted mutation
constexpr int SexReproCell = 302;  // sexrepro: pairing request

// Window events are pumped before every robot whose slot is a multiple of this,
// and after each of passes B, C and D.
constexpr int PumpEverySlots = 250;

void Note(const char* step, int slot) {
  if (StepObserver) StepObserver(step, slot);
}

void Pump() { Host::Get().PumpEvents(); }

void PumpBeforeSlot(int slot) {
  if (slot % PumpEverySlots == 0) Pump();
}

// What each step asks of its robot, read again whenever a step is reached: a pump
// or an earlier step may have removed the robot or made it a corpse.
bool Live(int t) { return RobotTable[t].Exist != 0; }
bool Alive(int t) { return Live(t) && !RobotTable[t].Corpse; }
bool DnaDriven(int t) { return Alive(t) && !RobotTable[t].DisableDNA; }

void Raise(std::int16_t& count) { count = Numbers::Clamp16(std::int64_t{count} + 1); }

bool IsSlot(int slot) { return slot >= 1 && slot <= MaxRobotSlot; }

void LatchCensus() {
  BirthQueueCount = 1;
  DeathQueueCount = 1;
  BirthQueue[1] = 0;
  DeathQueue[1] = 0;
  TotalObjects = PopulationCount;
  TotalBots = NotVegsCount;
  TotalVegs = VegsCount;
  PopulationCount = 0;
  NotVegsCount = 0;
  VegsCount = 0;
}

void AdvanceContestTimer() {
  if (!F1Mode::F1ContestOn) return;
  F1Mode::ContestTimer += 1.0f;
  if (F1Mode::ContestTimer == F1Mode::ContestInterval && F1Mode::ContestNumber <= F1Mode::MaxRounds)
    F1Mode::EvaluateContest();
}

// Hit senses and teleporters.
void PassA() {
  const int highest = HighestRobotSlot;
  for (int i = 1; i <= highest; ++i) {
    const auto t = static_cast<std::int16_t>(i);
    if (Live(t) && !RobotTable[t].DisableDNA) {
      Note("ClearHitSenses", t);
      Senses::ClearHitSenses(t);
    }
    if (Live(t) && TeleporterCount > 0) {
      Note("CheckTeleporters", t);
      Teleport::CheckTeleporters(t);
    }
  }
}

void ClearSpeciesPopulations() {
  const int species = SpeciesInUse(LiveSettings);
  for (int s = 0; s < species; ++s) LiveSettings.Specie[s].Population = 0;
}

void ComputeAddedMasses() {
  if (LiveSettings.FluidDensity == 0) return;
  const int highest = HighestRobotSlot;
  for (int i = 1; i <= highest; ++i) {
    const auto t = static_cast<std::int16_t>(i);
    if (!Live(t)) continue;
    Note("ComputeAddedMass", t);
    Physics::ComputeAddedMass(t);
  }
}

// Upkeep, every force of the cycle, and the census.
void PassBRobot(std::int16_t t) {
  if (Alive(t)) { Note("ChargeUpkeep", t); ChargeUpkeep(t); }
  if (DnaDriven(t)) { Note("ParalysisPoisonTick", t); ParalysisPoisonTick(t); }
  if (Live(t)) { Note("UpdateFixed", t); UpdateFixed(t); }
  if (Live(t)) { Note("ComputeMass", t); Physics::ComputeMass(t); }
  if (Live(t) && ObstacleCount > 0) { Note("PushRobotOutOfObstacles", t); Obstacles::PushRobotOutOfObstacles(t); }
  if (Live(t)) { Note("EdgeCollision", t); Physics::EdgeCollision(t); }
  if (Live(t)) { Note("TieSprings", t); Physics::TieSprings(t); }
  if (DnaDriven(t)) { Note("HoldTieAngles", t); Physics::HoldTieAngles(t); }
  if (Live(t) && !RobotTable[t].Fixed) { Note("GatherForces", t); Physics::GatherForces(t); }
  if (Live(t)) { Note("RobotCollisions", t); Physics::RobotCollisions(t); }
  if (Live(t)) { Note("ApplyStaticFriction", t); ApplyStaticFriction(t); }
  if (Live(t)) {
    RobotRecord& r = RobotTable[t];
    r.ForceSum = Common::VecSub(r.ForceSum, r.ResistForce);
  }
  if (DnaDriven(t)) { Note("TieMemoryWrite", t); TieMemoryWrite(t); }
  if (DnaDriven(t)) { Note("ReadTiePartner", t); Ties::ReadTiePartner(t); }
  if (Live(t)) { Note("CensusRobot", t); CensusRobot(t); }
}

// Ties, turning and motion.
void PassCRobot(std::int16_t t) {
  if (Live(t)) { Note("TieCommands", t); Ties::TieCommands(t); }
  if (Live(t) && RobotTable[t].Age < 15) { Note("InheritMemory", t); InheritMemory(t); }
  if (DnaDriven(t)) { Note("UpdateAim", t); UpdateAim(t); }
  if (DnaDriven(t)) { Note("TickVirus", t); TickVirus(t); }
  if (Live(t)) { Note("IntegrateMotion", t); IntegrateMotion(t); }
  if (Live(t)) {
    RobotRecord& r = RobotTable[t];
    r.Nrg = Numbers::ClampSingle(r.Nrg, -32000, 32000);
    r.Poison = Numbers::ClampSingle(r.Poison, 0, 32000);
    r.Venom = Numbers::ClampSingle(r.Venom, 0, 32000);
    r.Waste = Numbers::ClampSingle(r.Waste, 0, 32000);
  }
}

// The robot's own commands, the senses of the next cycle, ageing and death, and
// its share of the cycle's energy total. The total runs in 64 bits so that a full
// table of rich robots saturates the 32-bit slot instead of overflowing it.
void PassDRobot(std::int16_t t, std::int64_t& energy) {
  if (DnaDriven(t)) { Note("ApplyMutations", t); NeoMutations::ApplyMutations(t, 0); }
  if (DnaDriven(t)) { Note("ProduceSubstances", t); ProduceSubstances(t); }
  if (DnaDriven(t)) { Note("HandleWaste", t); HandleWaste(t); }
  if (DnaDriven(t)) { Note("ShootIfCommanded", t); ShootIfCommanded(t); }
  if (DnaDriven(t)) { Note("HandleBody", t); HandleBody(t); }
  if (DnaDriven(t)) { Note("EnergyDropCheck", t); EnergyDropCheck(t); }
  if (DnaDriven(t)) { Note("SetBuoyancy", t); SetBuoyancy(t); }
  if (DnaDriven(t)) { Note("QueueReproduction", t); QueueReproduction(t); }
  if (DnaDriven(t)) { Note("FillSenseMemory", t); Senses::FillSenseMemory(t); }
  if (DnaDriven(t)) { Note("TieToSeenRobot", t); TieToSeenRobot(t); }
  if (Alive(t)) { Note("AgeRobot", t); AgeRobot(t); }
  if (Alive(t)) { Note("TestForDeath", t); TestForDeath(t); }
  if (Live(t)) {
    const RobotRecord& r = RobotTable[t];
    energy = static_cast<std::int64_t>(
        Numbers::RoundHalfEven(static_cast<double>(energy) + r.Nrg + 10.0 * r.Body));
    EnergyHistory[EnergyHistoryIndex] = Numbers::Clamp32(energy);
  }
}

void PassB() {
  const int highest = HighestRobotSlot;
  for (int i = 1; i <= highest; ++i) {
    PumpBeforeSlot(i);
    PassBRobot(static_cast<std::int16_t>(i));
  }
  Pump();
}

void PassC() {
  const int highest = HighestRobotSlot;
  for (int i = 1; i <= highest; ++i) {
    PumpBeforeSlot(i);
    PassCRobot(static_cast<std::int16_t>(i));
  }
  Pump();
}

void PassD() {
  const int highest = HighestRobotSlot;
  std::int64_t energy = EnergyHistory[EnergyHistoryIndex];
  for (int i = 1; i <= highest; ++i) {
    PumpBeforeSlot(i);
    PassDRobot(static_cast<std::int16_t>(i), energy);
  }
  Pump();
}

void RequestRestartWhenAllDead() {
  if (NotVegsCount != 0 || !F1Mode::RestartSimOption || F1Mode::LeagueOn) return;
  F1Mode::RestartRequest = -1;
  F1Mode::RestartCount = Numbers::Clamp32(std::int64_t{F1Mode::RestartCount} + 1);
}

}  // namespace

void StepRobots() {
  LatchCensus();
  AdvanceContestTimer();
  PassA();
  ClearSpeciesPopulations();
  ComputeAddedMasses();
  PassB();
  PassC();
  PassD();
  ProcessBirthsAndDeaths();
  RequestRestartWhenAllDead();
}

void CensusRobot(std::int16_t slot) {
  RobotRecord& r = RobotTable[slot];
  Raise(PopulationCount);
  const int species = SpeciesInUse(LiveSettings);
  for (int s = 0; s < species; ++s) {
    SpeciesRecord& sp = LiveSettings.Specie[s];
    if (sp.Name == r.FName) {
      if (sp.Population < 32000) ++sp.Population;
      break;
    }
  }
  if (r.Veg) {
    Raise(VegsCount);
  } else if (r.Corpse) {
    if (r.Body > 0) {
      Note("DecayCorpse", slot);
      Shots_Module::DecayCorpse(slot);
    } else {
      Note("RemoveRobot", slot);
      std::int16_t gone = slot;
      RemoveRobot(gone);
    }
  } else {
    Raise(NotVegsCount);
  }
}

void ProcessBirthsAndDeaths() {
  for (int i = 1; i < BirthQueueCount; ++i) {
    const int entry = BirthQueue[i];
    if (entry > 0) {
      RobotRecord& r = RobotTable[entry];
      if (!r.Exist || r.Age <= 10) continue;  // asks again next cycle
      Note("MakeOffspring", entry);
      std::int16_t parent = static_cast<std::int16_t>(entry);
      MakeOffspring(parent, r.MemoryCells[ReproCell]);
      r.MemoryCells[ReproCell] = 0;
      r.MemoryCells[MReproCell] = 0;
    } else if (entry < 0) {
      const int a = -entry;
      const int b = i + 1 < BirthQueueCount ? -BirthQueue[i + 1] : 0;
      if (IsSlot(a)) RobotTable[a].MemoryCells[SexReproCell] = 0;
      if (IsSlot(b)) RobotTable[b].MemoryCells[SexReproCell] = 0;
      ++i;  // the second entry of the pair
    }
  }
  // Only a robot still marked dead is removed: one that a command removed in the
  // meantime may have left its slot to a child born above.
  for (int i = 1; i < DeathQueueCount; ++i) {
    std::int16_t slot = DeathQueue[i];
    if (!IsSlot(slot) || !RobotTable[slot].Exist || !RobotTable[slot].Dead) continue;
    Note("RemoveRobot", slot);
    RemoveRobot(slot);
  }
}

bool AddToBirthQueue(std::int16_t slot) {
  if (BirthQueueCount < 1 || BirthQueueCount > RobotQueueSize - 1) return false;
  BirthQueue[BirthQueueCount] = slot;
  ++BirthQueueCount;
  return true;
}

bool AddPairToBirthQueue(std::int16_t a, std::int16_t b) {
  if (BirthQueueCount < 1 || BirthQueueCount > RobotQueueSize - 2) return false;
  BirthQueue[BirthQueueCount] = static_cast<std::int16_t>(-a);
  BirthQueue[BirthQueueCount + 1] = static_cast<std::int16_t>(-b);
  BirthQueueCount = static_cast<std::int16_t>(BirthQueueCount + 2);
  return true;
}

bool AddToDeathQueue(std::int16_t slot) {
  if (DeathQueueCount < 1 || DeathQueueCount > RobotQueueSize - 1) return false;
  DeathQueue[DeathQueueCount] = slot;
  ++DeathQueueCount;
  return true;
}

// A robot at rest holds on to the ground: a gathered force within its threshold
// does not move it at all, and a larger force is weakened by the threshold along
// its own direction. The force is never reversed.
void ApplyStaticFriction(std::int16_t slot) {
  RobotRecord& r = RobotTable[slot];
  const double threshold = r.FrictionThreshold;
  if (!(threshold > 0)) return;
  const double fx = r.ForceSum.X;
  const double fy = r.ForceSum.Y;
  const double magnitude = std::sqrt(fx * fx + fy * fy);
  if (magnitude <= threshold) {
    r.ForceSum = Common::VecMake(0, 0);
    return;
  }
  const double keep = (magnitude - threshold) / magnitude;
  r.ForceSum = Common::VecMake(fx * keep, fy * keep);
}

}  // namespace Robots
