#pragma once
// The robot table: every robot of the world lives in one slot of RobotTable as one
// plain RobotRecord value, and every other module reaches robots by slot index.
//
// Slots 0..10000 are allocated once for the whole run. Slot 0 never holds a robot
// and slot 10000 is never handed out, so at most 9999 robots live (slots 1..9999).
// A slot is live while its Exist flag is -1; a free slot keeps the stale values of
// its last robot until it is handed out again.

#include "dna/DefRecord.h"
#include "dna/DnaElement.h"
#include "dna/NeoMutations.h"
#include "world/Common.h"
#include "world/Numbers.h"
#include "world/Ties.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

constexpr int RobotTableSize = 10001;  // slots 0..10000
constexpr int MaxRobotSlot = 9999;     // highest slot a robot may take
constexpr int MemoryCellCount = 1001;  // locations 0..1000; the DNA never reaches 0
constexpr int DnaUsageCountSize = 21;  // entries 0..20
constexpr int SkinSize = 14;           // entries 0..13
constexpr int MoveCommandCount = 4;    // up, dn, dx, sx

// One robot. Flags are 16-bit -1/0. Units: twips, cycles, radians.
//
// The passes of a cycle walk all records, 5.5 KB apart, and wait mostly for their
// cache lines, so the fields are grouped by who reads them, each group in as few
// lines as it fits: the first six lines hold what the passes ask of every robot
// and what a robot that sees it reads, the ties, the memory cells and the fields
// of births, files and drawing follow. The order decides no result.
struct alignas(64) RobotRecord {
  // Whether the robot lives and what it runs, where it is and how it moves.
  std::int16_t Exist = 0;         // the slot holds a live robot
  std::int16_t Corpse = 0;        // dead body in corpse mode
  std::int16_t Veg = 0;           // vegetable: fed by the sun
  std::int16_t Fixed = 0;         // cannot move (from memory cell fixpos)
  std::int16_t Dead = 0;          // queued for removal at the end of this cycle
  std::int16_t DisableDNA = 0;
  std::int16_t DisableVision = 0;
  std::int16_t DisableMovementSysvars = 0;
  std::int16_t DisableReproduction = 0;
  std::int16_t VirusImmune = 0;
  std::int16_t Wall = 0;          // wall block of the wall tool
  std::int16_t EyeWatched = 0;    // another robot read one of this robot's eye cells
  std::int16_t NewMove = 0;       // voluntary force not multiplied by mass
  std::int16_t PolygonSides = 0;  // sides in the polygon drawing mode
  float Radius = 0;               // always Robots::BodyToRadius(Body)
  Vector Pos;
  Vector Vel;                     // twips per cycle
  // What the upkeep, the DNA run and a robot that sees this one read: one line.
  float Nrg = 0;
  float Body = 0;                 // 0..32000; one unit of body stands for 10 energy
  float Shell = 0;
  std::int32_t Kills = 0;
  std::int32_t Age = 0;
  std::array<std::int16_t, DnaUsageCountSize> DnaUsageCounts{};
  std::int16_t Multibot = 0;      // the robot has a hardened tie
  // Forces and heading.
  Vector ForceSum;                // forces of this cycle; cleared by the motion step
  Vector ResistForce;             // subtracted from ForceSum once per cycle
  float FrictionThreshold = 0;    // static friction, set only while at rest
  float AddedMass = 0;            // added mass from the fluid
  float Aim = 0;                  // heading
  Vector AimVector{1, 0, 0};      // (cos Aim, sin Aim, 0)
  float LastSkinAim = 0;          // Aim of the cached skin points
  float Spin = 0;                 // angular velocity added to the heading each cycle
  float SpareSingle = 0;          // carried only by robot files
  float Mass = 0;                 // Shell/200 + Body/1000, within 1..32000
  // Stores, venom and poison.
  float PrevNrg = 0;              // Nrg when the senses were last filled
  float PrevBody = 0;
  float MultibotBody = 0;         // own Body plus the bodies of tied partners while Multibot
  float Slime = 0;
  float Waste = 0;
  float PWaste = 0;               // permanent waste
  float Poison = 0;
  float Venom = 0;
  std::int16_t Paralyzed = 0;
  float ParalysisCycles = 0;
  float NumTies = 0;
  std::int16_t Poisoned = 0;
  std::int16_t DecayCounter = 0;  // corpse decay cycle counter
  float PoisonCycles = 0;
  float BuoyancyLevel = 0;
  std::int16_t PLoc = 0;          // cell zeroed each cycle while poisoned
  std::int16_t VLoc = 0;          // cell forced each cycle while paralyzed
  std::int16_t VenVal = 0;        // value forced into VLoc
  // The DNA run, the virus, the focus eye, motion's read-back and point mutations.
  std::int32_t VirusTimer = 0;
  std::int16_t DnaLength = 0;     // position of the end element
  std::array<std::int16_t, MoveCommandCount> LastMoveCommands{};
  std::int32_t VirusShotIndex = 0;             // shot slot of the stored virus; 0 none
  std::int32_t SeenIndex = 0;     // robot slot (SeenKind 0) or obstacle slot (1); 0 nothing
  std::int16_t SeenKind = 0;
  std::int16_t CondCount = 0;     // conditions met in the last DNA run
  std::vector<DnaElement> Dna;    // used from index 1, ended by the end element
  std::int32_t NextPointCycle = 0;     // age of the next point mutation
  std::int32_t NextPointPosition = 0;  // DNA position of the next point mutation
  // The census and the mutations of a cycle. The name starts a line, so that its
  // characters (held in the string itself when short) lie on the same line.
  alignas(64) std::string FName;  // species key: DNA file name, "Corpse" or "Wall"
  MutablesRecord Mutables;
  // Ties, memory, and what births, files and drawing use.
  std::array<TieRecord, TieListSize> Ties{};
  std::array<DefRecord, DefTableSize> DefNames{};  // used from slot 1
  std::int16_t DefCount = 0;      // next free DefNames slot
  // Cell 0 starts a cache line: the cells the DNA, the senses and the passes use
  // most then lie on the fewest lines.
  alignas(64) std::array<std::int16_t, MemoryCellCount> MemoryCells{};
  std::int32_t UniqueId = 0;      // never reused within a simulation
  // The robot's console is a window of the program: Host::Get().HasConsole(slot).
  std::int16_t OffspringCount = 0;     // at most 32000
  std::int16_t OverallMutations = 0;   // along the line of descent
  std::int16_t NewMutations = 0;       // since birth
  std::int32_t ParentId = 0;      // UniqueId of the parent; 0 for inserted robots
  std::int32_t BirthCycle = 0;    // TotalCycles at birth
  std::int16_t GeneCount = 0;
  std::int16_t Generation = 0;
  std::string OwnerName;          // internet name of the last owner; empty: the local user
  std::string MutationDetails;    // mutation log, newest first, CR LF separated
  std::array<std::int16_t, SkinSize> Skin{};        // pairs (length, angle x 100)
  std::array<std::int16_t, SkinSize> SkinPoints{};  // cached, relative to Pos
  std::int32_t Color = 0;         // &HBBGGRR
  std::int16_t Highlight = 0;     // drawn with a yellow ring
  std::vector<std::int16_t> GeneActivations;   // flags 0..GeneCount
  std::int16_t OldSlot = 0;       // slot at save time
  std::int16_t SubSpecies = 0;

  friend bool operator==(const RobotRecord&, const RobotRecord&) = default;
};

// The robot table, slots 0..10000.
extern std::vector<RobotRecord> RobotTable;
// Highest slot that may be live (no live slot lies above it); 0 when empty. Every
// pass over the robots runs from 1 to this value, read once at its start.
extern std::int16_t HighestRobotSlot;
// Slot of the robot the user selected; below 1 means none.
extern std::int16_t FocusedRobot;
// The highest memory cell, 1000.
extern std::int16_t MemoryTop;

// The census of the robot update. The running counts are raised during the cycle;
// at the start of the next robot update they are latched into the totals, which are
// the counts of the last completed census.
extern std::int16_t PopulationCount;  // live robots of every kind
extern std::int16_t NotVegsCount;     // live robots that are neither vegetables nor corpses
extern std::int16_t VegsCount;        // vegetables
extern std::int16_t TotalObjects;     // latched PopulationCount
extern std::int16_t TotalBots;        // latched NotVegsCount: the regulated population
extern std::int16_t TotalVegs;        // latched VegsCount

namespace Robots {

// The lowest free slot (never 10000), blank and with a fresh UniqueId, Exist still
// false; HighestRobotSlot is raised to it. 0 when every slot 1..9999 is live, and
// then nothing changes.
std::int16_t FirstFreeRobotSlot();
// The same search from slot `from` on, for a caller that knows every slot below
// `from` to be live.
std::int16_t FirstFreeRobotSlot(int from);

// Removes the robot in `slot`. -1 stands for FocusedRobot and is replaced by it in
// the caller's variable. A slot outside 1..9999 or not live is left alone.
void RemoveRobot(std::int16_t& slot);

// The radius of a robot of the given body: 60 with FixBotRadii, otherwise the
// radius of a sphere of volume body x 905 (a body below 1 counts as 1).
float BodyToRadius(float body);
// Whether `radius` is BodyToRadius(body), told without the power: true only when it
// is; false as well where the test cannot tell (a body below 1, fixed radii, a
// radius next to the rounding between two floats).
bool RadiusFitsBody(float body, float radius);

// The five switches a robot carries from its species (and a child from its parent):
// vision, DNA, movement cells and reproduction off, and virus immunity.
template <typename To, typename From>
void CopySpeciesSwitches(To& to, const From& from) {
  to.DisableVision = from.DisableVision;
  to.DisableDNA = from.DisableDNA;
  to.DisableMovementSysvars = from.DisableMovementSysvars;
  to.DisableReproduction = from.DisableReproduction;
  to.VirusImmune = from.VirusImmune;
}

// Offsets along a heading a (radians), to the nearest integer (halves to even);
// 0 when the result does not fit 16 bits. (a, d, 0, 0, 0) gives (d cos a, -d sin a).
std::int16_t RotatedX(float a, std::int16_t x1, std::int16_t x2, std::int16_t y1, std::int16_t y2);
std::int16_t RotatedY(float a, std::int16_t x1, std::int16_t x2, std::int16_t y1, std::int16_t y2);

}  // namespace Robots

// ---------------------------------------------------------------------------
// The robot update of one cycle: four passes over the table, then births and
// deaths.

constexpr int RobotQueueSize = 10001;  // entries 1..10000; entry 0 unused

// Requests of this cycle. A positive birth entry is a robot that asked to
// reproduce; a pair of negative entries (-a, -b) is a sexual pairing request. Each
// count is the next free entry; both start at 1 in every cycle.
extern std::array<std::int16_t, RobotQueueSize> BirthQueue;
extern std::int16_t BirthQueueCount;
extern std::array<std::int16_t, RobotQueueSize> DeathQueue;
extern std::int16_t DeathQueueCount;

namespace Robots {

// The robot half of a cycle: latches the last census, advances the contest timer,
// runs passes A to D in their fixed order, carries out the queued births and
// deaths and requests a restart when no ordinary robot is left.
void StepRobots();

// The census of one live robot (pass B): counted in the population, its species
// and its kind; a corpse decays, or is removed at once when no body is left.
void CensusRobot(std::int16_t slot);

// Births first (a robot older than 10 cycles gives birth; pairing requests are
// cleared), then the removal of the robots marked dead this cycle.
void ProcessBirthsAndDeaths();

// Queue requests. A request that does not fit (for a pairing: both entries) is not
// queued, and the call says so; the robot keeps its cells and asks again.
bool AddToBirthQueue(std::int16_t slot);
bool AddPairToBirthQueue(std::int16_t a, std::int16_t b);
bool AddToDeathQueue(std::int16_t slot);

// Static friction on the gathered force (pass B, after the collisions).
void ApplyStaticFriction(std::int16_t slot);

// A test hook: when set, it is told the name of every step of the update and the
// robot it is about to run for, in the order they run. Unset in the program.
inline void (*StepObserver)(const char* step, int slot) = nullptr;

}  // namespace Robots

// ---------------------------------------------------------------------------
// Upkeep, substances and body. Each takes a live robot's slot; every energy cost is
// multiplied by the cost multiplier (the moves between energy and body are not).

namespace Robots {

// The running costs of one cycle (age, body, DNA length); slime evaporates 2 %.
void ChargeUpkeep(std::int16_t robot);
// One cycle of venom paralysis (the cell VLoc forced to VenVal) and of poisoning
// (the cell PLoc zeroed), each ending when its cycles run below 1.
void ParalysisPoisonTick(std::int16_t robot);
// Fixed exactly while the cell fixpos is positive.
void UpdateFixed(std::int16_t robot);

// The robot's orders for venom, poison, shell and slime, in this order.
void ProduceSubstances(std::int16_t robot);
// Venom (strvenom) and poison (mkpoison): an order is cut to what the energy pays
// for; the store stays within 0..32000 and only what it really took or gave is
// charged. With no energy the order waits in its cell.
void BrewVenom(std::int16_t robot);
void BrewPoison(std::int16_t robot);
// Shell (mkshell) and slime (mkslime): growing is charged, shrinking is free.
void GrowShell(std::int16_t robot);
void GrowSlime(std::int16_t robot);

// Waste: a vegetable burns half of it, too much damages the memory, more than
// 32000 is thrown out; the waste cells are written back.
void HandleWaste(std::int16_t robot);
// Waste above the threshold writes random values into random cells, one cell per
// 4 units of excess.
void WasteDamage(std::int16_t robot);

// The body commands strbody and fdbody (at most 100 energy each per cycle), then the
// body cell and the radius.
void HandleBody(std::int16_t robot);
void EnergyIntoBody(std::int16_t robot);
void BodyIntoEnergy(std::int16_t robot);
// A robot (not a vegetable) that lost more than half of its energy since its senses
// were filled turns what is left into body; it then dies in the death test.
void EnergyDropCheck(std::int16_t robot);
// The buoyancy command setboy.
void SetBuoyancy(std::int16_t robot);
// One cycle older: Age, robage (at most 32000) and timer (wrapping to -32000).
void AgeRobot(std::int16_t robot);

}  // namespace Robots

// ---------------------------------------------------------------------------
// Aim and motion integration. Headings are radians in the record and 1/200 radian
// in the DNA, where a full turn is 1256 units.

namespace Robots {

// x limited to -32000..32000 and taken to the nearest integer (halves to even), the
// form in which a real enters a memory cell; NaN gives 0.
inline std::int16_t ClampInt(double x) { return static_cast<std::int16_t>(Numbers::RoundClamp(x, -32000, 32000)); }
// The cosine and sine of the heading `aim` of the robot in `slot`: std::cos and
// std::sin of double(aim). The turn and the motion of a robot and, in the same
// cycle, what it senses of a seen object ask for the same heading, so the last
// pair of each slot is kept, matched bit for bit (-0 and 0 have sines of
// different sign).
struct HeadingCosSin {
  double cos = 1, sin = 0;
};
HeadingCosSin CosSinOfHeading(int slot, float aim);
// The DNA's turning commands (aimsx, aimdx, setaim), the turning cost, the spin;
// returns the new heading before the spin is added.
float UpdateAim(std::int16_t robot);
// The gathered force turned into velocity (speed capped at MaxVelocity) and
// position; the accumulators and movement commands cleared, the motion senses
// written.
void IntegrateMotion(std::int16_t robot);

}  // namespace Robots

// ---------------------------------------------------------------------------
// Sharing and memory through ties.

namespace Robots {

// The DNA command tie: a tie numbered `tie` to the robot the focus eye sees, when
// its centre is at most 480 twips away; the command is cleared either way.
void TieToSeenRobot(std::int16_t robot);
// A memory write through the first tie numbered tienum: tieval into the partner's
// cell tieloc (1..1000); every tie of that number flashes.
void TieMemoryWrite(std::int16_t robot);
// A young robot copies its cell 976 + Age from the robot that holds the other end
// of its birth tie, when its own cell is still 0.
void InheritMemory(std::int16_t robot);
// The share commands on the robot's tie k: energy toward sharenrg percent (0..100)
// of the pair's total, at 1 % loss; slime, waste and shell split at shareslime,
// sharewaste and shareshell percent (0..99) to the robot.
void ShareEnergy(std::int16_t robot, std::int16_t k);
void ShareSlime(std::int16_t robot, std::int16_t k);
void ShareWaste(std::int16_t robot, std::int16_t k);
void ShareShell(std::int16_t robot, std::int16_t k);

}  // namespace Robots

// ---------------------------------------------------------------------------
// Shooting commands and the virus timer.

namespace Robots {

// The shoot command (cells shoot and shootval): at most one shot through
// LaunchShot; shoot is cleared in any case.
void ShootIfCommanded(std::int16_t robot);
// Works out the shot's value, range factor and cost from shoot and shootval, fires
// it, and clears both cells (also when nothing was fired).
void LaunchShot(std::int16_t robot);
// The virus countdown with its store and fire commands, the cells dnalen and genes,
// and the delgene command.
void TickVirus(std::int16_t robot);
// The length in elements of gene n (counted by its start or else), 0 when the
// robot has fewer genes.
std::int32_t GeneTokenCount(std::int16_t robot, std::int32_t n);

}  // namespace Robots

// ---------------------------------------------------------------------------
// Reproduction and birth.

namespace Robots {

// Pass D: a robot whose repro or mrepro is positive asks for a child; one whose
// sexrepro is positive asks to pair with the robot its focus eye sees, when that
// robot asks too. Robots with DisableReproduction never ask.
void QueueReproduction(std::int16_t robot);

// The birth of a child of `parent` (-1: the focused robot, written back into the
// caller's variable) with `share` mod 100 percent of its body, energy and waste,
// placed ahead along its heading and tied to it for 100 cycles. Either a child
// exists afterwards or nothing has changed.
void MakeOffspring(std::int16_t& parent, std::int16_t share);

// True when a child of `parent` may not be placed at (x, y): another robot within
// the sum of its radius and the parent's on both axes, an obstacle touching the box
// between the parent and the point, or a non-wrapping edge nearer than the parent's
// radius + 50.
bool SpawnBlocked(std::int32_t x, std::int32_t y, std::int16_t parent);

// While a BirthPass is open, SpawnBlocked finds the robots near the new child's
// place through a grid of the robots instead of walking every slot, and the search
// for the child's slot starts where the last one ended; both decide the same. The
// grid is built at the first test and follows each birth (the parent's and the
// child's radius). It may be open only while births alone change the robots: the
// queued births at the end of the robot update.
class BirthPass {
 public:
  BirthPass();
  ~BirthPass();
  BirthPass(const BirthPass&) = delete;
  BirthPass& operator=(const BirthPass&) = delete;
};

}  // namespace Robots

// ---------------------------------------------------------------------------
// Death and corpses.

namespace Robots {

// Pass D, for a robot that is alive. In corpse mode a robot with an Age above 0
// and energy below 1 becomes a corpse with no energy; without corpse mode energy
// of 0 or less kills it. No body kills in both modes. A robot marked dead, here or by a
// shot earlier in the cycle, is queued for removal at the end of the cycle.
void TestForDeath(std::int16_t robot);

}  // namespace Robots
