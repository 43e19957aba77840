#include "dna/DNATokenizing.h"
#include "world/Robots.h"

#include "dna/DNAManipulations.h"
#include "net/F1Mode.h"
#include "settings/SettingsRecord.h"
#include "storage/Database.h"
#include "storage/HDRoutines.h"
#include "world/Buckets_Module.h"
#include "app/Forms.h"
#include "app/Host.h"
#include "world/Master.h"
#include "world/Numbers.h"
#include "world/Obstacles.h"
#include "world/Senses.h"
#include "world/Shots_Module.h"
#include "world/Teleport.h"
#include "world/Vegs.h"
#include "world/Physics.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

std::vector<RobotRecord> RobotTable(RobotTableSize);

namespace {

// The passes, the eyes and the shots read records scattered over the whole table
// (55 MB); on 4 KB pages nearly every such read misses the address translation
// cache as well. So the table is moved onto 2 MB pages where the system offers
// them: marked for them, and its pages (already touched by the zeroing above)
// gathered at once. A system that refuses leaves the table as it was; nothing
// depends on the page size.
void AskLargePages([[maybe_unused]] void* data, [[maybe_unused]] std::size_t bytes) {
#ifdef __linux__
  constexpr std::uintptr_t Large = std::uintptr_t{2} << 20;
  constexpr int GatherNow = 25;  // MADV_COLLAPSE (Linux 6.1 on), missing from older headers
  const auto first = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t begin = (first + Large - 1) & ~(Large - 1);
  const std::uintptr_t end = (first + bytes) & ~(Large - 1);
  if (end <= begin) return;
  void* const from = reinterpret_cast<void*>(begin);
  madvise(from, end - begin, MADV_HUGEPAGE);
  madvise(from, end - begin, GatherNow);
#endif
}

[[maybe_unused]] const bool robotTableOnLargePages = [] {
  AskLargePages(RobotTable.data(), RobotTable.size() * sizeof(RobotRecord));
  return true;
}();

}  // namespace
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

// The cube of the radius of a body of at least 1: its volume over 4/3 pi.
double RadiusCubed(float body) { return double(body) * 905 * 3 / 4 / 3.1415927; }

std::int16_t RotatedResult(double v) {
  double r = Numbers::RoundHalfEven(v);
  if (!(r >= -32768.0 && r <= 32767.0)) return 0;  // NaN too
  return static_cast<std::int16_t>(r);
}

}  // namespace

std::int16_t FirstFreeRobotSlot() { return FirstFreeRobotSlot(1); }

std::int16_t FirstFreeRobotSlot(int from) {
  int slot = std::max(from, 1);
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
  // The same body often comes twice in a row (a body command sets the radius and
  // the body step sets it again), and pow is dear: the last pair is kept.
  static float lastBody = 0, lastRadius = 0;
  if (body != lastBody) {
    lastRadius = static_cast<float>(std::pow(RadiusCubed(body), 1.0 / 3.0));
    lastBody = body;
  }
  return lastRadius;
}

// The radius is the float nearest to pow(c, 1.0 / 3.0), c = RadiusCubed(body),
// when that lies strictly between the midpoints from the radius to the floats on
// either side (exact in double), which holds when c lies between their cubes moved
// in by Margin: pow is within 1 ulp of the cube root taken with the double nearest
// a third, which lies 1.9e-17 below a third, so that it falls short of the root by
// a factor of c^-1.9e-17, less than 2e-15 away from 1 for any finite c; each cube
// rounds twice, by 2.3e-16 at most. A run over every float body from 1 to 32000
// found its radius told so for all but 1 in 100000 and never a neighbour of it.
bool RadiusFitsBody(float body, float radius) {
  constexpr double Margin = 1e-12;
  if (!(body >= 1.0f) || LiveSettings.FixBotRadii || !(radius > 0) || !std::isfinite(radius)) return false;
  const double cubed = RadiusCubed(body);
  const double r = radius;
  // The floats next to a positive finite one have the bits one below and above
  // (the one above the largest float is infinity).
  const auto bits = std::bit_cast<std::uint32_t>(radius);
  const double below = (double(std::bit_cast<float>(bits - 1)) + r) / 2;
  const double above = (double(std::bit_cast<float>(bits + 1)) + r) / 2;
  return cubed > below * below * below * (1 + Margin) && cubed < above * above * above * (1 - Margin);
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
constexpr int ReproCell = DNATokenizing::SysvarLocation("repro");  // the child's share in percent
constexpr int MReproCell = DNATokenizing::SysvarLocation("mrepro");  // reproduce with boosted mutation
constexpr int SexReproCell = DNATokenizing::SysvarLocation("sexrepro");  // pairing request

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

// The passes wait mostly for memory: a record spans 86 cache lines, the records
// lie 5.5 KB apart, and nothing fetches them ahead by itself. So while a pass
// updates one robot it asks for the lines it will read of the robot a few slots
// on (see the end of this file). Fetching ahead changes no result.
constexpr int FetchAhead = 2;
// Pass A does little with each robot, so it asks further ahead.
constexpr int FetchAheadA = 8;
// Pass C asks for the record lines this far ahead, and for the start of the DNA
// FetchAhead slots ahead: the record line that says where the DNA lies has then
// been on its way for two robots rather than one.
constexpr int FetchAheadC = 4;
void FetchForPassA(int slot);
void FetchForPassB(int slot);
void FetchForPassC(int slot);
void FetchForPassD(int slot);
void FetchDnaStart(int slot);

// Hit senses and teleporters.
void PassA() {
  const int highest = HighestRobotSlot;
  for (int i = 1; i <= highest; ++i) {
    if (i + FetchAheadA <= highest) FetchForPassA(i + FetchAheadA);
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
    if (i + FetchAhead <= highest) FetchForPassB(i + FetchAhead);
    PassBRobot(static_cast<std::int16_t>(i));
  }
  Pump();
}

void PassC() {
  const int highest = HighestRobotSlot;
  for (int i = 1; i <= highest; ++i) {
    PumpBeforeSlot(i);
    if (i + FetchAheadC <= highest) FetchForPassC(i + FetchAheadC);
    if (i + FetchAhead <= highest) FetchDnaStart(i + FetchAhead);
    PassCRobot(static_cast<std::int16_t>(i));
  }
  Pump();
}

void PassD() {
  const int highest = HighestRobotSlot;
  std::int64_t energy = EnergyHistory[EnergyHistoryIndex];
  // Nothing moves in this pass: the eyes of all robots search one grid.
  const Senses::VisionPass vision;
  for (int i = 1; i <= highest; ++i) {
    PumpBeforeSlot(i);
    if (i + FetchAhead <= highest) FetchForPassD(i + FetchAhead);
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
  {
    const BirthPass births;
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

// ---------------------------------------------------------------------------
// Upkeep, substances and body.

namespace Robots {

namespace {

// Memory cells of the robot's body, stores and conditions.
namespace UpkeepCell {
constexpr int robage = DNATokenizing::SysvarLocation("robage");
constexpr int timer = DNATokenizing::SysvarLocation("timer");
constexpr int fixpos = DNATokenizing::SysvarLocation("fixpos");
constexpr int body = DNATokenizing::SysvarLocation("body");
constexpr int fdbody = DNATokenizing::SysvarLocation("fdbody");
constexpr int strbody = DNATokenizing::SysvarLocation("strbody");
constexpr int setboy = DNATokenizing::SysvarLocation("setboy");
constexpr int buoyancy = 315;  // read-back of the buoyancy level x 1000
constexpr int mkslime = DNATokenizing::SysvarLocation("mkslime");
constexpr int slime = DNATokenizing::SysvarLocation("slime");
constexpr int mkshell = DNATokenizing::SysvarLocation("mkshell");
constexpr int shell = DNATokenizing::SysvarLocation("shell");
constexpr int strvenom = DNATokenizing::SysvarLocation("strvenom");
constexpr int venom = DNATokenizing::SysvarLocation("venom");
constexpr int mkpoison = DNATokenizing::SysvarLocation("mkpoison");
constexpr int poison = DNATokenizing::SysvarLocation("poison");
constexpr int waste = DNATokenizing::SysvarLocation("waste");
constexpr int pwaste = DNATokenizing::SysvarLocation("pwaste");
constexpr int paralyzed = DNATokenizing::SysvarLocation("paralyzed");
constexpr int poisoned = DNATokenizing::SysvarLocation("poisoned");
}  // namespace UpkeepCell

constexpr double StoreTop = 32000;  // every store and the body stay within 0..32000
constexpr int BodyCommandTop = 100; // most energy moved into or out of body per cycle

double UpkeepCost(int index) { return LiveSettings.Costs[index]; }
double CostFactor() { return LiveSettings.Costs[CostIndex::CostMultiplier]; }

bool InMemory(int location) { return location >= 1 && location < MemoryCellCount; }

// Venom or poison. The order v is cut to what the energy pays for; a is what the
// store really took (or gave up, for a negative order), and only |a| is charged.
void Brew(RobotRecord& rob, int orderCell, float& store, int storeCell, int costIndex) {
  auto& cells = rob.MemoryCells;
  if (rob.Nrg <= 0) return;
  double v = cells[orderCell];
  const double u = UpkeepCost(costIndex) * CostFactor();
  if (v * u > rob.Nrg && v * u > 0) {
    v = std::min(double(rob.Nrg) / u, StoreTop);
    cells[orderCell] = ClampInt(v);
  }
  const double old = store;
  const double sum = old + v;
  double a;
  if (sum > StoreTop) {
    a = StoreTop - old;
    store = static_cast<float>(StoreTop);
  } else if (sum < 0) {
    a = old;
    store = 0;
  } else {
    a = v;
    store = static_cast<float>(sum);
  }
  rob.Nrg = static_cast<float>(rob.Nrg - std::fabs(a * u));
  rob.Waste = static_cast<float>(rob.Waste + std::fabs(a) / 100);
  cells[storeCell] = ClampInt(store);
  cells[orderCell] = 0;
}

// Shell or slime: the growth is charged, shared out over the robot and its tie
// partners; shrinking is free.
void Grow(RobotRecord& rob, int orderCell, float& store, int storeCell, int costIndex) {
  auto& cells = rob.MemoryCells;
  const double old = store;
  store = static_cast<float>(std::clamp(old + cells[orderCell], 0.0, StoreTop));
  double cost = (double(store) - old) * UpkeepCost(costIndex) * CostFactor();
  if (!(cost > 0)) cost = 0;
  // A tie count below 0 (a damaged record) must not turn the share into a
  // division by zero or a negative one.
  double sharers = double(rob.NumTies) + 1;
  if (!(sharers >= 1)) sharers = 1;
  rob.Nrg = static_cast<float>(rob.Nrg - cost / sharers);
  rob.Waste = static_cast<float>(rob.Waste + cost / 10);
  cells[orderCell] = 0;
  cells[storeCell] = ClampInt(store);
}

}  // namespace

void ChargeUpkeep(std::int16_t robot) {
  RobotRecord& rob = RobotTable[robot];
  const double multiplier = CostFactor();
  const double d = double(rob.Age) - Numbers::RoundHalfEven(UpkeepCost(CostIndex::AgeCostStart));
  if (d > 0 && rob.Age > 0) {
    const double ageCost = UpkeepCost(CostIndex::AgeCost);
    double c;
    if (UpkeepCost(CostIndex::AgeCostLog) == 1)
      c = ageCost * std::log(d);
    else if (UpkeepCost(CostIndex::AgeCostLinear) == 1)
      c = ageCost + UpkeepCost(CostIndex::AgeCostSlope) * d;
    else
      c = ageCost;
    rob.Nrg = static_cast<float>(rob.Nrg - c * multiplier);
  }
  rob.Nrg = static_cast<float>(rob.Nrg - UpkeepCost(CostIndex::BodyCost) * rob.Body * multiplier);
  rob.Nrg = static_cast<float>(rob.Nrg - (double(rob.DnaLength) - 1) * UpkeepCost(CostIndex::DnaCost) * multiplier);
  rob.Slime = static_cast<float>(rob.Slime * 0.98);
  rob.MemoryCells[UpkeepCell::slime] = ClampInt(rob.Slime);
}

void ParalysisPoisonTick(std::int16_t robot) {
  RobotRecord& rob = RobotTable[robot];
  auto& cells = rob.MemoryCells;
  if (rob.Paralyzed) {
    if (InMemory(rob.VLoc)) cells[rob.VLoc] = rob.VenVal;
    rob.ParalysisCycles = static_cast<float>(double(rob.ParalysisCycles) - 1);
    cells[UpkeepCell::paralyzed] = ClampInt(rob.ParalysisCycles);
    if (rob.ParalysisCycles < 1) {
      rob.Paralyzed = 0;
      rob.VLoc = 0;
      rob.VenVal = 0;
    }
  }
  if (rob.Poisoned) {
    if (InMemory(rob.PLoc)) cells[rob.PLoc] = 0;
    rob.PoisonCycles = static_cast<float>(double(rob.PoisonCycles) - 1);
    cells[UpkeepCell::poisoned] = ClampInt(rob.PoisonCycles);
    if (rob.PoisonCycles < 1) {
      rob.Poisoned = 0;
      rob.PLoc = 0;
      rob.PoisonCycles = 0;
    }
  }
}

void UpdateFixed(std::int16_t robot) {
  RobotRecord& rob = RobotTable[robot];
  rob.Fixed = Numbers::Flag(rob.MemoryCells[UpkeepCell::fixpos] > 0);
}

void ProduceSubstances(std::int16_t robot) {
  const auto& cells = RobotTable[robot].MemoryCells;
  if (cells[UpkeepCell::strvenom] != 0) BrewVenom(robot);
  if (cells[UpkeepCell::mkpoison] != 0) BrewPoison(robot);
  if (cells[UpkeepCell::mkshell] != 0) GrowShell(robot);
  if (cells[UpkeepCell::mkslime] != 0) GrowSlime(robot);
}

void BrewVenom(std::int16_t robot) {
  RobotRecord& rob = RobotTable[robot];
  Brew(rob, UpkeepCell::strvenom, rob.Venom, UpkeepCell::venom, CostIndex::VenomCost);
}

void BrewPoison(std::int16_t robot) {
  RobotRecord& rob = RobotTable[robot];
  Brew(rob, UpkeepCell::mkpoison, rob.Poison, UpkeepCell::poison, CostIndex::PoisonCost);
}

void GrowShell(std::int16_t robot) {
  RobotRecord& rob = RobotTable[robot];
  Grow(rob, UpkeepCell::mkshell, rob.Shell, UpkeepCell::shell, CostIndex::ShellCost);
}

void GrowSlime(std::int16_t robot) {
  RobotRecord& rob = RobotTable[robot];
  Grow(rob, UpkeepCell::mkslime, rob.Slime, UpkeepCell::slime, CostIndex::SlimeCost);
}

void HandleWaste(std::int16_t robot) {
  RobotRecord& rob = RobotTable[robot];
  if (rob.Veg && rob.Waste > 0) Vegs::VegWasteToEnergy(robot);
  if (LiveSettings.WasteThreshold == 0) LiveSettings.WasteThreshold = 400;
  const std::int16_t threshold = LiveSettings.WasteThreshold;
  if (threshold > 0 && double(rob.Waste) + rob.PWaste > threshold) WasteDamage(robot);
  if (rob.Waste > StoreTop) Shots_Module::DumpWaste(robot);
  if (rob.PWaste > StoreTop) rob.PWaste = static_cast<float>(StoreTop);
  if (rob.Waste < 0) rob.Waste = 0;
  rob.MemoryCells[UpkeepCell::waste] = ClampInt(rob.Waste);
  rob.MemoryCells[UpkeepCell::pwaste] = ClampInt(rob.PWaste);
}

void WasteDamage(std::int16_t robot) {
  RobotRecord& rob = RobotTable[robot];
  const double excess = (double(rob.PWaste) + rob.Waste - LiveSettings.WasteThreshold) / 4;
  const std::int32_t n = static_cast<std::int32_t>(Numbers::RoundClamp(excess, 0, INT32_MAX));
  for (std::int32_t i = 0; i < n; ++i) {
    // The location is drawn before the value.
    const std::int32_t location = Common::RandomInt(1, 1000);
    const std::int32_t value = Common::RandomInt(-32000, 32000);
    if (InMemory(location)) rob.MemoryCells[location] = Numbers::Clamp16(value);
  }
}

void HandleBody(std::int16_t robot) {
  RobotRecord& rob = RobotTable[robot];
  auto& cells = rob.MemoryCells;
  rob.PrevBody = rob.Body;
  if (cells[UpkeepCell::strbody] > 0) {
    if (cells[UpkeepCell::strbody] > BodyCommandTop) cells[UpkeepCell::strbody] = BodyCommandTop;
    EnergyIntoBody(robot);
  }
  if (cells[UpkeepCell::fdbody] > 0) {
    if (cells[UpkeepCell::fdbody] > BodyCommandTop) cells[UpkeepCell::fdbody] = BodyCommandTop;
    BodyIntoEnergy(robot);
  }
  rob.Body = Numbers::ClampSingle(rob.Body, 0, StoreTop);
  cells[UpkeepCell::body] = ClampInt(rob.Body);
  // Mostly whoever changed the body has set the radius already, and telling that
  // it fits is much cheaper than the power.
  if (Buckets_Module::UseReferenceLoops || !RadiusFitsBody(rob.Body, rob.Radius)) rob.Radius = BodyToRadius(rob.Body);
}

void EnergyIntoBody(std::int16_t robot) {
  RobotRecord& rob = RobotTable[robot];
  const double v = rob.MemoryCells[UpkeepCell::strbody];
  rob.Nrg = static_cast<float>(rob.Nrg - v);
  rob.Body = static_cast<float>(std::min(double(rob.Body) + v / 10, StoreTop));
  rob.Radius = BodyToRadius(rob.Body);
  rob.MemoryCells[UpkeepCell::strbody] = 0;
}

void BodyIntoEnergy(std::int16_t robot) {
  RobotRecord& rob = RobotTable[robot];
  const double v = rob.MemoryCells[UpkeepCell::fdbody];
  rob.Nrg = static_cast<float>(std::min(double(rob.Nrg) + v, StoreTop));
  rob.Body = static_cast<float>(rob.Body - v / 10);
  rob.Radius = BodyToRadius(rob.Body);
  rob.MemoryCells[UpkeepCell::fdbody] = 0;
}

void EnergyDropCheck(std::int16_t robot) {
  RobotRecord& rob = RobotTable[robot];
  if (rob.Veg) return;
  if (rob.Nrg > 3000 && double(rob.Nrg) < double(rob.PrevNrg) / 2) {
    rob.Body = static_cast<float>(std::min(double(rob.Body) + double(rob.Nrg) / 10, StoreTop));
    rob.Nrg = 0;
    rob.Radius = BodyToRadius(rob.Body);
  }
}

void SetBuoyancy(std::int16_t robot) {
  RobotRecord& rob = RobotTable[robot];
  auto& cells = rob.MemoryCells;
  cells[UpkeepCell::setboy] = Numbers::ClampRange16(cells[UpkeepCell::setboy], -2000, 2000);
  rob.BuoyancyLevel = LiveSettings.Buoyancy ? static_cast<float>(cells[UpkeepCell::setboy] / 1000.0) : 0.0f;
  cells[UpkeepCell::buoyancy] = ClampInt(double(rob.BuoyancyLevel) * 1000);
}

void AgeRobot(std::int16_t robot) {
  RobotRecord& rob = RobotTable[robot];
  auto& cells = rob.MemoryCells;
  rob.Age = Numbers::Clamp32(std::int64_t(rob.Age) + 1);
  cells[UpkeepCell::robage] = Numbers::Clamp16(std::min<std::int64_t>(rob.Age, 32000));
  const int timer = cells[UpkeepCell::timer] + 1;
  cells[UpkeepCell::timer] = static_cast<std::int16_t>(timer > 32000 ? -32000 : timer);
}

}  // namespace Robots

// ---------------------------------------------------------------------------
// Aim and motion integration.

namespace Robots {

namespace {

namespace MotionCell {
constexpr int up = DNATokenizing::SysvarLocation("up");
constexpr int dn = DNATokenizing::SysvarLocation("dn");
constexpr int sx = DNATokenizing::SysvarLocation("sx");
constexpr int dx = DNATokenizing::SysvarLocation("dx");
constexpr int aimdx = DNATokenizing::SysvarLocation("aimdx");
constexpr int aimsx = DNATokenizing::SysvarLocation("aimsx");
constexpr int mass = DNATokenizing::SysvarLocation("mass");
constexpr int maxvel = DNATokenizing::SysvarLocation("maxvel");
constexpr int aim = DNATokenizing::SysvarLocation("aim");
constexpr int setaim = DNATokenizing::SysvarLocation("setaim");
constexpr int velscalar = DNATokenizing::SysvarLocation("velscalar");
constexpr int velsx = DNATokenizing::SysvarLocation("velsx");
constexpr int veldx = DNATokenizing::SysvarLocation("veldx");
constexpr int veldn = DNATokenizing::SysvarLocation("veldn");
constexpr int velup = DNATokenizing::SysvarLocation("velup");
}  // namespace MotionCell

constexpr std::int64_t TurnUnits = 1256;  // DNA units of a full turn
constexpr float SpinLimit = 6.2831855f;

// The spin brought within -SpinLimit..SpinLimit by whole turns. A spin that is not
// finite is dropped, and a huge one is reduced by remainder first: stepping it
// down one turn at a time would take for ever (or never end, once a step no
// longer changes the Single).
float WrapSpin(float spin) {
  if (!std::isfinite(spin)) return 0;
  if (std::fabs(spin) > 1000) spin = static_cast<float>(std::fmod(double(spin), double(SpinLimit)));
  while (spin > SpinLimit) spin -= SpinLimit;
  while (spin < -SpinLimit) spin += SpinLimit;
  return spin;
}

// The last heading of each slot with its cosine and sine. Every entry starts as
// the heading +0, whose cosine and sine are exactly 1 and +0, so an entry always
// holds the pair of its heading, whichever robot took the slot since.
struct KeptHeading {
  std::uint32_t aimBits = 0;
  HeadingCosSin turn;
};
std::array<KeptHeading, RobotTableSize> keptHeadings{};

bool InTable(int slot) { return slot >= 0 && slot < RobotTableSize; }

// The pair taken anew and kept, out of line: the look-up of a kept pair, the
// common case, then needs no stack frame.
[[gnu::noinline]] HeadingCosSin KeepTurnOf(int slot, float aim) {
  const HeadingCosSin turn{std::cos(double(aim)), std::sin(double(aim))};
  if (InTable(slot)) keptHeadings[std::size_t(slot)] = {std::bit_cast<std::uint32_t>(aim), turn};
  return turn;
}

}  // namespace

HeadingCosSin CosSinOfHeading(int slot, float aim) {
  if (InTable(slot)) {
    const KeptHeading& kept = keptHeadings[std::size_t(slot)];
    if (kept.aimBits == std::bit_cast<std::uint32_t>(aim)) return kept.turn;
  }
  return KeepTurnOf(slot, aim);
}

float UpdateAim(std::int16_t robot) {
  RobotRecord& rob = RobotTable[robot];
  auto& cells = rob.MemoryCells;
  const int turn = int(cells[MotionCell::aimsx]) - cells[MotionCell::aimdx];
  // A setaim that still matches the heading was not set by the DNA this cycle.
  const double current = double(rob.Aim) * 200;
  const double h = Numbers::RoundHalfEven(current) == cells[MotionCell::setaim] ? current + turn
                                                                                  : double(cells[MotionCell::setaim]);
  std::int64_t n = Numbers::RoundClamp(h, -(std::int64_t(1) << 52), std::int64_t(1) << 52);
  n = Numbers::Mod(n, TurnUnits);
  if (n < 0) n += TurnUnits;
  const float a = static_cast<float>(double(n) / 200);

  const double turnCost = LiveSettings.Costs[CostIndex::TurnCost];
  rob.Nrg = static_cast<float>(rob.Nrg - turnCost * a * LiveSettings.Costs[CostIndex::CostMultiplier]);

  rob.Spin = WrapSpin(rob.Spin);
  rob.Aim = a + rob.Spin;
  // A turn against the spin brakes it (DNA units taken off radians), never past 0.
  if (rob.Spin > 0 && turn < 0) rob.Spin = std::max(rob.Spin + static_cast<float>(turn), 0.0f);
  if (rob.Spin < 0 && turn > 0) rob.Spin = std::min(rob.Spin + static_cast<float>(turn), 0.0f);

  const HeadingCosSin heading = CosSinOfHeading(robot, rob.Aim);
  rob.AimVector = Common::VecMake(heading.cos, heading.sin);
  cells[MotionCell::aimdx] = 0;
  cells[MotionCell::aimsx] = 0;
  cells[MotionCell::aim] = ClampInt(double(rob.Aim) * 200);
  cells[MotionCell::setaim] = cells[MotionCell::aim];
  return a;
}

void IntegrateMotion(std::int16_t robot) {
  RobotRecord& rob = RobotTable[robot];
  auto& cells = rob.MemoryCells;
  if (double(rob.Mass) + rob.AddedMass < 0.25) rob.Mass = static_cast<float>(0.25 - rob.AddedMass);

  const double maxVel = LiveSettings.MaxVelocity;
  double s = 0;  // squared speed of this cycle's move
  if (!rob.Fixed) {
    const double inverseMass = 1 / (double(rob.Mass) + rob.AddedMass);
    rob.Vel.X = static_cast<float>(rob.Vel.X + rob.ForceSum.X * inverseMass);
    rob.Vel.Y = static_cast<float>(rob.Vel.Y + rob.ForceSum.Y * inverseMass);
    // A force that blew up (or a damaged record) must not carry the robot to a
    // position that is no number at all.
    if (!std::isfinite(rob.Vel.X) || !std::isfinite(rob.Vel.Y)) rob.Vel = Vector{};
    s = double(rob.Vel.X) * rob.Vel.X + double(rob.Vel.Y) * rob.Vel.Y;
    if (s > maxVel * maxVel) {
      const double speed = std::sqrt(s);
      rob.Vel.X = static_cast<float>(rob.Vel.X / speed * maxVel);
      rob.Vel.Y = static_cast<float>(rob.Vel.Y / speed * maxVel);
      s = maxVel * maxVel;
    }
    rob.Pos.X = static_cast<float>(double(rob.Pos.X) + rob.Vel.X);
    rob.Pos.Y = static_cast<float>(double(rob.Pos.Y) + rob.Vel.Y);
  } else {
    rob.Vel = Vector{};
  }

  rob.ForceSum = Vector{};
  rob.ResistForce = Vector{};
  rob.FrictionThreshold = 0;
  if (LiveSettings.ZeroMomentum == -1) rob.Vel = Vector{};

  rob.LastMoveCommands = {cells[MotionCell::up], cells[MotionCell::dn], cells[MotionCell::dx], cells[MotionCell::sx]};
  cells[MotionCell::up] = 0;
  cells[MotionCell::dn] = 0;
  cells[MotionCell::sx] = 0;
  cells[MotionCell::dx] = 0;

  cells[MotionCell::velscalar] = ClampInt(std::sqrt(s));
  const HeadingCosSin heading = CosSinOfHeading(robot, rob.Aim);
  const double c = heading.cos, sn = heading.sin;
  cells[MotionCell::velup] = ClampInt(rob.Vel.X * c - rob.Vel.Y * sn);
  cells[MotionCell::veldn] = static_cast<std::int16_t>(-cells[MotionCell::velup]);
  cells[MotionCell::veldx] = ClampInt(rob.Vel.X * sn + rob.Vel.Y * c);
  cells[MotionCell::velsx] = static_cast<std::int16_t>(-cells[MotionCell::veldx]);
  cells[MotionCell::mass] = ClampInt(rob.Mass);
  cells[MotionCell::maxvel] = ClampInt(maxVel);
}

}  // namespace Robots

// ---------------------------------------------------------------------------
// Sharing and memory through ties.

namespace Robots {

namespace {

constexpr double TieReach = 480;       // the farthest centre distance a DNA tie spans
constexpr int InheritedFirstCell = 976;  // cells a child copies from its parent, by age

// The partner of the robot's tie k when it is a live robot; 0 otherwise.
int LiveTiePartner(std::int16_t robot, int k) {
  if (k < 1 || k >= TieListSize) return 0;
  const int p = RobotTable[robot].Ties[k].Partner;
  return p >= 1 && p <= MaxRobotSlot && RobotTable[p].Exist ? p : 0;
}

// Splits the pair's store of one substance: the robot keeps `cell` percent of the
// total (0..99, written back), the partner the rest; each side at most 32000.
void SplitTieStore(std::int16_t robot, std::int16_t k, int cell, float RobotRecord::*store) {
  const int p = LiveTiePartner(robot, k);
  if (!p) return;
  RobotRecord& rob = RobotTable[robot];
  RobotRecord& partner = RobotTable[p];
  std::int16_t& s = rob.MemoryCells[cell];
  s = Numbers::ClampRange16(s, 0, 99);
  const double total = double(rob.*store) + partner.*store;
  rob.*store = static_cast<float>(std::min(total * s / 100, 32000.0));
  partner.*store = static_cast<float>(std::min(total * (100 - s) / 100, 32000.0));
}

}  // namespace

void TieToSeenRobot(std::int16_t robot) {
  RobotRecord& rob = RobotTable[robot];
  std::int16_t& tie = rob.MemoryCells[TieCell::tie];
  if (tie <= 0) return;
  if (!rob.EyeWatched) Senses::ComputeEyes(robot);
  const std::int32_t s = rob.SeenIndex;
  // The seen slot may date from an earlier look (the eyes are not recomputed while
  // watched) and have been emptied or handed to another robot since.
  const bool seesRobot = rob.SeenKind == 0 && s > 0 && s <= HighestRobotSlot && s != robot && RobotTable[s].Exist;
  if (seesRobot && !LiveSettings.DisableTies) {
    const RobotRecord& seen = RobotTable[s];
    const double dx = double(seen.Pos.X) - rob.Pos.X;
    const double dy = double(seen.Pos.Y) - rob.Pos.Y;
    if (std::sqrt(dx * dx + dy * dy) <= TieReach) {
      const std::int32_t length = Numbers::ToInt32(double(seen.Radius) + rob.Radius + 240);
      Ties::CreateTie(robot, static_cast<std::int16_t>(s), length, -20, tie);
    }
  }
  tie = 0;
}

void TieMemoryWrite(std::int16_t robot) {
  RobotRecord& rob = RobotTable[robot];
  auto& cells = rob.MemoryCells;
  const int number = cells[TieCell::tienum];
  const int loc = cells[TieCell::tieloc];
  if (number == 0 || rob.NumTies <= 0 || loc < 1 || loc > 1000) return;
  bool delivered = false;
  for (int k = 1; k < TieListSize && rob.Ties[k].Partner > 0; ++k) {
    if (rob.Ties[k].Port != number) continue;
    if (!delivered) {
      if (const int p = LiveTiePartner(robot, k)) {
        RobotTable[p].MemoryCells[loc] = cells[TieCell::tieval];
        cells[TieCell::tieval] = 0;
        cells[TieCell::tieloc] = 0;
        delivered = true;
      }
    }
    if (TieRecord* drawn = Ties::InitiatorEnd(robot, static_cast<std::int16_t>(k))) drawn->FlashMemory = -1;
  }
}

void InheritMemory(std::int16_t robot) {
  RobotRecord& rob = RobotTable[robot];
  if (rob.NumTies <= 0) return;
  const TieRecord& birth = rob.Ties[1];
  const int p = LiveTiePartner(robot, 1);
  if (birth.Port != 0 || !birth.Back || !p) return;
  // A robot read from a file may carry any age; the cell must stay a cell.
  if (rob.Age < 0 || rob.Age > MemoryCellCount - 1 - InheritedFirstCell) return;
  const int c = InheritedFirstCell + rob.Age;
  const std::int16_t theirs = RobotTable[p].MemoryCells[c];
  if (rob.MemoryCells[c] == 0 && theirs != 0) rob.MemoryCells[c] = theirs;
}

void ShareEnergy(std::int16_t robot, std::int16_t k) {
  RobotRecord& rob = RobotTable[robot];
  if (rob.Nrg <= 0) return;
  const int p = LiveTiePartner(robot, k);
  if (!p) return;
  RobotRecord& partner = RobotTable[p];
  std::int16_t& s = rob.MemoryCells[TieCell::sharenrg];
  s = Numbers::ClampRange16(s, 0, 100);
  const double own = rob.Nrg;
  const double theirs = partner.Nrg;
  const double target = std::min((theirs + own) * s / 100, 32000.0);
  double d = target - own;  // positive: energy flows to the robot
  const double body = std::max(double(rob.Body), 0.0);
  if (std::fabs(d) > body) d = d > 0 ? body : -body;
  d = std::clamp(d, -own, 32000 - own);
  d = std::clamp(d, theirs - 32000, theirs);
  rob.Nrg = static_cast<float>(std::min(own + d - std::fabs(d) * 0.01, 32000.0));
  partner.Nrg = static_cast<float>(std::min(theirs - d, 32000.0));
}

void ShareSlime(std::int16_t robot, std::int16_t k) { SplitTieStore(robot, k, TieCell::shareslime, &RobotRecord::Slime); }
void ShareWaste(std::int16_t robot, std::int16_t k) { SplitTieStore(robot, k, TieCell::sharewaste, &RobotRecord::Waste); }
void ShareShell(std::int16_t robot, std::int16_t k) { SplitTieStore(robot, k, TieCell::shareshell, &RobotRecord::Shell); }

}  // namespace Robots

// ---------------------------------------------------------------------------
// Shooting commands and the virus timer.

namespace Robots {

namespace {

namespace ShootCell {
constexpr int shoot = DNATokenizing::SysvarLocation("shoot");
constexpr int shootval = DNATokenizing::SysvarLocation("shootval");
constexpr int mkvirus = DNATokenizing::SysvarLocation("mkvirus");
constexpr int dnalen = DNATokenizing::SysvarLocation("dnalen");
constexpr int vtimer = DNATokenizing::SysvarLocation("vtimer");
constexpr int vshoot = DNATokenizing::SysvarLocation("vshoot");
constexpr int genes = DNATokenizing::SysvarLocation("genes");
constexpr int delgene = DNATokenizing::SysvarLocation("delgene");
constexpr int venom = DNATokenizing::SysvarLocation("venom");
}  // namespace ShootCell

constexpr std::int32_t MaxVirusTimer = 32000;

std::int32_t NearestCost(double x) {
  return static_cast<std::int32_t>(Numbers::RoundClamp(x, INT32_MIN, INT32_MAX));
}

// Takes `cost` from the robot's energy, leaving 0 when it cannot pay all of it.
void PayOrEmpty(RobotRecord& r, double cost) {
  r.Nrg = cost > r.Nrg ? 0.0f : static_cast<float>(r.Nrg - cost);
}

// The robot still owns a stored virus in its VirusShotIndex.
bool HoldsStoredVirus(std::int16_t robot) {
  const std::int32_t index = RobotTable[robot].VirusShotIndex;
  if (index < 1 || index > ShotCapacity || index >= static_cast<std::int32_t>(ShotTable.size())) return false;
  const ShotRecord& s = ShotTable[index];
  return s.Exist && s.Stored && s.ShotType == ShotKind::Virus && s.Parent == robot;
}

// The feeding and body shots of a robot that cannot pay the full cost are
// scaled down to what it can pay; a factor below 0 would make the shot give what
// it was meant to take, so such a shot carries nothing.
struct ShotFactors {
  double power = 1;
  double range = 1;
  std::int32_t cost = 0;
};

ShotFactors WorkOutFactors(const RobotRecord& r, double v, double u, double k) {
  ShotFactors f;
  if (v > 4) {
    f.cost = NearestCost(u * v);
    f.power = std::log2(v / 2);
  } else if (v < -4) {
    f.cost = NearestCost(u * std::fabs(v));
    f.range = std::log2(std::fabs(v) / 2);
  } else {
    f.cost = NearestCost(u / k);
  }
  if (r.Nrg < f.cost && f.cost > 2 && r.Nrg > 2) {
    f.cost = NearestCost(r.Nrg);
    if (v > 0)
      f.power = std::log2(r.Nrg / u);
    else
      f.range = std::log2(r.Nrg / u);
  }
  f.power = std::max(f.power, 0.0);
  f.range = std::max(f.range, 0.0);
  return f;
}

}  // namespace

void ShootIfCommanded(std::int16_t robot) {
  if (RobotTable[robot].MemoryCells[ShootCell::shoot] != 0) LaunchShot(robot);
  RobotTable[robot].MemoryCells[ShootCell::shoot] = 0;
}

void LaunchShot(std::int16_t robot) {
  RobotRecord& r = RobotTable[robot];
  auto& cells = r.MemoryCells;
  const int shoot = cells[ShootCell::shoot];
  const double v = cells[ShootCell::shootval];
  if (r.Nrg > 0) {
    const double u = double(LiveSettings.Costs[CostIndex::ShotCost]) * LiveSettings.Costs[CostIndex::CostMultiplier];
    const double k = r.NumTies + 1.0;
    ShotFactors f;
    if (shoot >= -1 || shoot == -6) f = WorkOutFactors(r, v, u, k);
    const std::int32_t affordable = NearestCost(r.Nrg);
    if (shoot >= 1) {
      const std::int32_t cost = std::min(NearestCost(u), affordable);
      r.Nrg = static_cast<float>(r.Nrg - cost);
      Shots_Module::SpawnShot(robot, static_cast<std::int16_t>(Numbers::Mod(shoot, 1000)), NearestCost(v), 1.0f);
    } else if (shoot == ShotKind::Feed) {
      const double base = r.Multibot ? k * r.Body / 5 + 20 : r.Body / 5.0 + 20;
      r.Nrg = static_cast<float>(r.Nrg - std::min(f.cost, affordable));
      Shots_Module::SpawnShot(robot, ShotKind::Feed, NearestCost(f.power * base), static_cast<float>(f.range));
    } else if (shoot == ShotKind::Energy) {
      double x = std::min(std::fabs(v), double(r.Nrg));
      if (x == 0) x = r.Nrg / 100.0;
      PayOrEmpty(r, u / k + x);
      Shots_Module::SpawnShot(robot, ShotKind::Energy, NearestCost(x), 1.0f);
    } else if (shoot == ShotKind::Venom) {
      double x = std::min(std::fabs(v), double(r.Venom));
      if (x == 0) x = r.Venom / 20.0;
      r.Venom = static_cast<float>(r.Venom - x);
      cells[ShootCell::venom] = static_cast<std::int16_t>(Numbers::RoundClamp(r.Venom, -32000, 32000));
      PayOrEmpty(r, u / k);
      Shots_Module::SpawnShot(robot, ShotKind::Venom, NearestCost(x), 1.0f);
    } else if (shoot == ShotKind::Waste) {
      const double x = std::min(std::fabs(v), double(r.Waste));
      r.Waste = static_cast<float>(r.Waste - x);
      r.PWaste = static_cast<float>(r.PWaste + x / 100);
      PayOrEmpty(r, u / k);
      Shots_Module::SpawnShot(robot, ShotKind::Waste, NearestCost(x), 1.0f);
    } else if (shoot == ShotKind::Body) {
      const double base = r.Multibot ? k * r.Body / 2 + 10 : std::fabs(r.Body) / 2 + 10;
      r.Nrg = static_cast<float>(r.Nrg - std::min(f.cost, affordable));
      Shots_Module::SpawnShot(robot, ShotKind::Body, NearestCost(f.power * base), static_cast<float>(f.range));
    }
  }
  cells[ShootCell::shoot] = 0;
  cells[ShootCell::shootval] = 0;
}

void TickVirus(std::int16_t robot) {
  RobotRecord& r = RobotTable[robot];
  auto& cells = r.MemoryCells;
  if (r.VirusTimer > 1) --r.VirusTimer;
  cells[ShootCell::vtimer] = Numbers::ClampRange16(r.VirusTimer, -32000, 32000);

  const std::int16_t gene = cells[ShootCell::mkvirus];
  if (gene > 0 && r.VirusTimer == 0) {
    if (Shots_Module::StoreVirusShot(robot, gene)) {
      r.VirusTimer = std::min<std::int32_t>(2 * GeneTokenCount(robot, gene), MaxVirusTimer);
    } else {
      r.VirusTimer = 0;
      r.VirusShotIndex = 0;
    }
  }
  if (cells[ShootCell::vshoot] > 0 && r.VirusTimer == 1) {
    if (HoldsStoredVirus(robot)) Shots_Module::FireVirus(robot, r.VirusShotIndex);
    cells[ShootCell::vshoot] = 0;
    cells[ShootCell::vtimer] = 0;
    cells[ShootCell::mkvirus] = 0;
    r.VirusTimer = 0;
    r.VirusShotIndex = 0;
  }
  cells[ShootCell::dnalen] = r.DnaLength;
  cells[ShootCell::genes] = DNAManipulations::CountGeneBodies(r.Dna);
  if (cells[ShootCell::delgene] > 0) {
    NeoMutations::RemoveGeneFromRobot(robot, cells[ShootCell::delgene]);
    cells[ShootCell::delgene] = 0;
  }
}

std::int32_t GeneTokenCount(std::int16_t robot, std::int32_t n) {
  const std::vector<DnaElement>& dna = RobotTable[robot].Dna;
  const int last = std::min<int>(32000, static_cast<int>(dna.size()) - 1);
  int opened = 0;
  for (int p = 1; p <= last; ++p) {
    const DnaElement& e = dna[p];
    if (e == EndElement) return 0;
    // Every flow element but cond (1) and stop (4) opens a gene body.
    if (e.Type == DnaElementType::Flow && e.Value != 1 && e.Value != 4 && ++opened == n)
      return DNAManipulations::FindGeneStop(dna, p + 1) - p;
  }
  return 0;
}

}  // namespace Robots

// ---------------------------------------------------------------------------
// Reproduction and birth.

namespace Robots {

namespace {

namespace BirthCell {
constexpr int firstPassedOn = 971;  // cells 971..975 go to the child as they are
constexpr int lastPassedOn = 975;
}  // namespace BirthCell

constexpr double ChildEnergyLoss = 0.001;  // of the share, lost on each side of a birth
constexpr std::int16_t BirthTieLifetime = 100;
constexpr double SpawnEdgeMargin = 50;

// A birth commanded by mrepro mutates the child at ten times the rates: each rate
// is a tenth of itself, and a rate of 0 becomes 1000.
void BoostRates(MutablesRecord& m) {
  for (float& rate : m.Rate) {
    rate /= 10;
    if (rate == 0) rate = 1000;
  }
}

}  // namespace

void QueueReproduction(std::int16_t robot) {
  const RobotRecord& r = RobotTable[robot];
  if (r.DisableReproduction) return;
  const auto& cells = r.MemoryCells;
  if (cells[ReproCell] > 0 || cells[MReproCell] > 0) AddToBirthQueue(robot);
  if (cells[SexReproCell] <= 0 || r.SeenKind != 0) return;
  // The pairing later clears the partner's cell, so the seen index must name a
  // slot of the table.
  const std::int32_t s = r.SeenIndex;
  if (s < 1 || s > MaxRobotSlot) return;
  const RobotRecord& seen = RobotTable[s];
  if (seen.MemoryCells[SexReproCell] != 0 && !seen.DisableReproduction)
    AddPairToBirthQueue(robot, static_cast<std::int16_t>(s));
}

namespace {

// The grid of an open BirthPass, and its answer.
Buckets_Module::RobotGrid birthGrid;
int openBirthPasses = 0;
std::vector<std::int16_t> nearSpawn;
// While a BirthPass is open: every slot below this one is live (births only take
// slots), so the search for a child's slot starts here.
int birthSearchFrom = 1;

}  // namespace

void MakeOffspring(std::int16_t& parent, std::int16_t share) {
  if (parent == -1) parent = FocusedRobot;
  const std::int16_t p = parent;
  if (!IsSlot(p) || !RobotTable[p].Exist) return;  // no robot focused, or a free slot
  const bool inPass = openBirthPasses > 0 && !Buckets_Module::UseReferenceLoops;
  // A full table gives no child, and everything before the slot is taken only
  // tests: once a pass has found the table full (births never free a slot), a
  // birth ends here as it would end at the slot.
  if (inPass && birthSearchFrom > MaxRobotSlot) return;
  RobotRecord& rob = RobotTable[p];
  const int d = static_cast<int>(Numbers::Mod(share, 100));
  if (rob.Body <= 2 || rob.DisableReproduction || (rob.Veg && TotalVegs > LiveSettings.PopulationLimit) || d <= 0)
    return;
  const double body = rob.Body;
  const float r1 = BodyToRadius(static_cast<float>(body * (100 - d) / 100));
  const float r2 = BodyToRadius(static_cast<float>(body * d / 100));
  const std::int32_t gap = Numbers::ToInt32(double(r1) + r2);
  const double b = Numbers::RoundHalfEven(body / 100 * d);
  if (rob.Nrg <= 0) return;
  const std::int16_t dx = RotatedX(rob.Aim, Numbers::Clamp16(gap), 0, 0, 0);
  const std::int16_t dy = RotatedY(rob.Aim, Numbers::Clamp16(gap), 0, 0, 0);
  if (SpawnBlocked(Numbers::ToInt32(double(rob.Pos.X) + dx), Numbers::ToInt32(double(rob.Pos.Y) + dy), p)) return;
  const std::int16_t n = FirstFreeRobotSlot(inPass ? birthSearchFrom : 1);
  if (inPass) birthSearchFrom = n == 0 ? RobotTableSize : n + 1;
  if (n == 0) return;
  RobotRecord& kid = RobotTable[n];

  LiveSettings.TotalBorn = Numbers::Clamp32(std::int64_t{LiveSettings.TotalBorn} + 1);
  if (rob.Veg) Raise(VegsCount);

  // The slot comes blank: memory cells 0, no ties, no new mutations.
  kid.Dna = rob.Dna;
  kid.DnaLength = rob.DnaLength;
  kid.Mutables = rob.Mutables;
  kid.OverallMutations = rob.OverallMutations;
  kid.MutationDetails = rob.MutationDetails;
  kid.Skin = rob.Skin;
  kid.Pos = Common::VecMake(double(rob.Pos.X) + dx, double(rob.Pos.Y) + dy);
  kid.Vel = rob.Vel;
  kid.Color = rob.Color;

  // The child faces back towards its parent.
  double aim = double(rob.Aim) + 3.1415927;
  if (aim > 6.28) aim -= 6.2831855;
  kid.Aim = static_cast<float>(aim);
  kid.AimVector = Common::VecMake(std::cos(double(kid.Aim)), std::sin(double(kid.Aim)));
  auto& cells = kid.MemoryCells;
  cells[MotionCell::setaim] = ClampInt(double(kid.Aim) * 200);
  cells[TieCell::fixang] = TieCell::NoAngle;
  for (int k = 0; k < 4; ++k) cells[TieCell::tieang1 + k] = TieCell::NoAngle;

  kid.Exist = -1;
  kid.Corpse = 0;
  kid.Dead = 0;
  kid.NewMove = rob.NewMove;
  kid.Generation = Numbers::Clamp16(std::int64_t{rob.Generation} + 1);
  kid.BirthCycle = LiveSettings.TotalCycles;
  kid.DefCount = 1;

  const double e = double(rob.Nrg) / 100 * d;
  const double w = double(rob.Waste) / 100 * d;
  const double pw = double(rob.PWaste) / 100 * d;
  rob.Nrg = static_cast<float>(rob.Nrg - (e + e * ChildEnergyLoss));
  rob.Waste = static_cast<float>(rob.Waste - w);
  rob.PWaste = static_cast<float>(rob.PWaste - pw);
  rob.Body = static_cast<float>(rob.Body - b);
  rob.Radius = BodyToRadius(rob.Body);
  kid.Body = static_cast<float>(b);
  kid.Radius = BodyToRadius(kid.Body);
  kid.Waste = static_cast<float>(w);
  kid.PWaste = static_cast<float>(pw);
  rob.MemoryCells[SenseCell::nrg] = ClampInt(rob.Nrg);
  rob.MemoryCells[UpkeepCell::body] = ClampInt(rob.Body);
  if (rob.OffspringCount < 32000) ++rob.OffspringCount;
  kid.Nrg = static_cast<float>(e * (1 - ChildEnergyLoss));
  kid.PrevNrg = kid.Nrg;
  cells[SenseCell::nrg] = ClampInt(kid.Nrg);
  kid.Poisoned = 0;

  kid.ParentId = rob.UniqueId;
  kid.FName = rob.FName;
  kid.OwnerName = rob.OwnerName;
  kid.Veg = rob.Veg;
  kid.Fixed = rob.Fixed;
  if (kid.Fixed) cells[UpkeepCell::fixpos] = 1;
  Robots::CopySpeciesSwitches(kid, rob);
  kid.PolygonSides = rob.PolygonSides;
  kid.SubSpecies = rob.SubSpecies;
  kid.VirusTimer = 0;
  kid.VirusShotIndex = 0;
  std::copy(rob.MemoryCells.begin() + BirthCell::firstPassedOn, rob.MemoryCells.begin() + BirthCell::lastPassedOn + 1,
            cells.begin() + BirthCell::firstPassedOn);

  if (rob.MemoryCells[MReproCell] > 0) {
    const MutablesRecord kept = kid.Mutables;
    BoostRates(kid.Mutables);
    NeoMutations::ApplyMutations(n, -1);
    kid.Mutables = kept;
  } else {
    NeoMutations::ApplyMutations(n, -1);
  }
  Senses::CountDnaUsage(n);
  kid.DnaLength = Numbers::Clamp16(DNAManipulations::FindEndPosition(kid.Dna));

  Ties::CreateTie(p, n, gap, BirthTieLifetime, 0);
  if (birthGrid.Built()) {
    birthGrid.Relocate(p);
    birthGrid.Relocate(n);
  }
  rob.PrevNrg = rob.Nrg;  // the share given away is no energy drop
  kid.Mass = static_cast<float>(double(kid.Shell) / 200 + b / 1000);
  cells[UpkeepCell::timer] = rob.MemoryCells[UpkeepCell::timer];
}

BirthPass::BirthPass() {
  if (openBirthPasses++ == 0) {
    birthGrid.Invalidate();
    birthSearchFrom = 1;
  }
}

BirthPass::~BirthPass() {
  if (--openBirthPasses == 0) birthGrid.Invalidate();
}

bool SpawnBlocked(std::int32_t x, std::int32_t y, std::int16_t parent) {
  const RobotRecord& p = RobotTable[parent];
  const int highest = HighestRobotSlot;
  const auto blocks = [&](int i) {
    const RobotRecord& o = RobotTable[i];
    if (i == parent || !o.Exist) return false;
    const double reach = double(o.Radius) + p.Radius;
    return std::fabs(double(o.Pos.X) - x) < reach && std::fabs(double(o.Pos.Y) - y) < reach;
  };
  bool found = false;
  if (openBirthPasses > 0 && !Buckets_Module::UseReferenceLoops) {
    if (!birthGrid.Built()) birthGrid.Build();
    // Every robot may stand near: the list never grows inside a later cycle.
    if (nearSpawn.capacity() < RobotTableSize) nearSpawn.reserve(RobotTableSize);
    found = birthGrid.Near(x, y, double(birthGrid.MaxRadius()) + p.Radius, 0, highest, nearSpawn);
  }
  if (found) {
    for (const std::int16_t i : nearSpawn)
      if (blocks(i)) return true;
  } else {
    for (int i = 1; i <= highest; ++i)
      if (blocks(i)) return true;
  }
  const double left = std::min<double>(p.Pos.X, x), right = std::max<double>(p.Pos.X, x);
  const double top = std::min<double>(p.Pos.Y, y), bottom = std::max<double>(p.Pos.Y, y);
  const int obstacles = std::min<int>(ObstacleCount, MaxObstacles);
  for (int k = 1; k <= obstacles; ++k) {
    const ObstacleRecord& ob = ObstacleTable[k];
    const bool misses = ob.Pos.X > right || double(ob.Pos.X) + ob.Width < left || ob.Pos.Y > bottom ||
                        double(ob.Pos.Y) + ob.Height < top;
    if (!misses) return true;
  }
  const double margin = double(p.Radius) + SpawnEdgeMargin;
  if (!LiveSettings.RightLeftWrap && !(margin <= x && x + margin <= LiveSettings.FieldWidth)) return true;
  if (!LiveSettings.TopDownWrap && !(margin <= y && y + margin <= LiveSettings.FieldHeight)) return true;
  return false;
}

}  // namespace Robots

// ---------------------------------------------------------------------------
// Death and corpses.

namespace Robots {

namespace {

constexpr std::int32_t CorpseColour = 0xFFFFFF;
constexpr float CorpseBuoyancyLevel = -1.5f;
constexpr int FirstEyeCell = DNATokenizing::SysvarLocation("eye1");
constexpr int LastEyeCell = DNATokenizing::SysvarLocation("eye9");

// What is left of a robot without energy in corpse mode: a white body of no
// species that no longer runs its DNA, sees nothing and is no longer fed.
void MakeCorpse(RobotRecord& r) {
  r.Corpse = Numbers::Flag(true);
  r.FName = "Corpse";
  r.DnaUsageCounts.fill(0);
  r.Color = CorpseColour;
  r.Veg = 0;
  r.Fixed = 0;
  for (int c = FirstEyeCell; c <= LastEyeCell; ++c) r.MemoryCells[c] = 0;
  if (LiveSettings.Buoyancy != 0) r.BuoyancyLevel = CorpseBuoyancyLevel;
}

}  // namespace

void TestForDeath(std::int16_t robot) {
  RobotRecord& r = RobotTable[robot];
  if (LiveSettings.CorpseMode != 0) {
    if (!r.Corpse && r.Nrg < 1 && r.Age > 0) MakeCorpse(r);
    if (r.Corpse) r.Nrg = 0;
  } else if (r.Nrg <= 0) {
    r.Dead = Numbers::Flag(true);
  }
  if (r.Body <= 0) r.Dead = Numbers::Flag(true);
  // A full queue leaves the robot marked: it is tested and queued again next cycle.
  if (r.Dead) AddToDeathQueue(robot);
}

}  // namespace Robots

// ---------------------------------------------------------------------------
// What each pass of the robot update reads of a robot, one address in each cache
// line it needs, so that the pass can ask for the lines ahead of time.

namespace Robots {

namespace {

// The hit senses cleared, the teleporters.
[[gnu::always_inline]] inline void FetchForPassA(int slot) {
  const RobotRecord& r = RobotTable[std::size_t(slot)];
  Common::Prefetch(r.Exist, r.DisableDNA, r.MemoryCells[SenseCell::hitup], r.MemoryCells[SenseCell::edge]);
}

// Upkeep, edges, ties, forces, collisions, census.
[[gnu::always_inline]] inline void FetchForPassB(int slot) {
  const RobotRecord& r = RobotTable[std::size_t(slot)];
  Common::Prefetch(r.Exist, r.Spin, r.Ties[1], r.Nrg, r.NumTies, r.Age, r.FName, r.DisableDNA,
                   r.MemoryCells[MotionCell::up], r.MemoryCells[SenseCell::edge], r.MemoryCells[UpkeepCell::fixpos],
                   r.MemoryCells[TieCell::tieloc], r.MemoryCells[TieCell::readtie], r.MemoryCells[UpkeepCell::slime]);
}

// Tie commands, turning (with the kept cosine and sine of the heading), the virus
// and the gene count, motion.
[[gnu::always_inline]] inline void FetchForPassC(int slot) {
  const RobotRecord& r = RobotTable[std::size_t(slot)];
  Common::Prefetch(r.Exist, r.Spin, r.Ties[1], r.Nrg, r.Mass, r.VirusTimer, r.Dna, r.Age, r.DnaLength,
                   r.VirusShotIndex, r.DisableDNA, r.MemoryCells[MotionCell::up],
                   r.MemoryCells[MotionCell::velscalar], r.MemoryCells[ShootCell::mkvirus],
                   r.MemoryCells[TieCell::tieang], r.MemoryCells[TieCell::tieang1], r.MemoryCells[TieCell::sharenrg],
                   r.MemoryCells[TieCell::shareslime], keptHeadings[std::size_t(slot)]);
}

// The DNA up to its end element, which the gene count of pass C reads through:
// mostly a few lines, too few for the hardware to find the stream in time. One
// line more covers a DNA that starts within a line; a long DNA is asked for only
// this far, the rest follows in order. The record line that holds where the DNA
// lies and its length was asked for two robots earlier.
constexpr int DnaLinesAhead = 8;
[[gnu::always_inline]] inline void FetchDnaStart(int slot) {
  const RobotRecord& r = RobotTable[std::size_t(slot)];
  const int bytes = (std::max<int>(r.DnaLength, 0) + 1) * int(sizeof(DnaElement));
  Common::PrefetchFront(r.Dna, std::size_t(std::min(bytes / 64 + 2, DnaLinesAhead)));
}

// Mutations, substances, waste, shots, body, reproduction, senses (with the kept
// cosine and sine of the heading, and the cells of the seen robot: the look reads
// memloc before it asks for the seen robot's lines), ageing, death.
[[gnu::always_inline]] inline void FetchForPassD(int slot) {
  const RobotRecord& r = RobotTable[std::size_t(slot)];
  Common::Prefetch(r.Exist, r.Spin, r.Nrg, r.Body, r.Waste, r.Dead, r.Dna, r.Mutables, r.Age, r.FName,
                   r.DisableDNA, r.MemoryCells[MotionCell::up], r.MemoryCells[SenseCell::pain],
                   r.MemoryCells[ReproCell], r.MemoryCells[SenseCell::nrg], r.MemoryCells[TieCell::tie],
                   r.MemoryCells[SenseCell::totalbots], r.MemoryCells[UpkeepCell::mkslime],
                   r.MemoryCells[UpkeepCell::mkshell], r.MemoryCells[SenseCell::eye1], r.MemoryCells[SenseCell::eye1dir],
                   r.MemoryCells[SenseCell::memloc], r.MemoryCells[SenseCell::reftype],
                   r.MemoryCells[SenseCell::refaim], keptHeadings[std::size_t(slot)]);
}

}  // namespace

}  // namespace Robots
