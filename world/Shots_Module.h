#pragma once
// The shot table: every particle in flight. Slot 0 is never used; slots
// 1..ShotCapacity hold shots, a slot being free while its Exist is 0. The table
// grows by a tenth when it is full and is compacted when it is mostly empty.
//
// The table may be reallocated by any call that creates a shot (growth), and hit
// effects create return shots: code that can reach such a call keeps shot slot
// numbers, never references into ShotTable.

#include "dna/DnaElement.h"
#include "world/Common.h"

#include <cstdint>
#include <string>
#include <vector>

// Shot types besides the info shots (1..32767).
namespace ShotKind {
constexpr std::int16_t Feed = -1;
constexpr std::int16_t Energy = -2;
constexpr std::int16_t Venom = -3;
constexpr std::int16_t Waste = -4;
constexpr std::int16_t Poison = -5;
constexpr std::int16_t Body = -6;
constexpr std::int16_t Virus = -7;
constexpr std::int16_t DeathParticle = -100;
}  // namespace ShotKind

// What a shot update, a target search and a free-slot search read of a shot
// lies in the record's first cache line; the owner's name and a virus's gene,
// which only some hits and the virus code read, lie in the second. A record is
// two lines wide and starts on a line.
struct alignas(64) ShotRecord {
  std::int16_t Exist = 0;   // flag: the slot holds a live shot
  std::int16_t Flash = 0;   // flag: hit a robot in the last update
  std::int16_t Stored = 0;  // flag: a virus held by its owner, not yet fired
  std::int16_t ShotType = 0;
  std::int16_t Parent = 0;  // slot of the owning robot (0 for death particles)
  std::int16_t Age = 0;     // cycles flown
  Vector Pos;
  Vector OldPos;  // before the last move
  Vector Vel;
  float Nrg = 0;
  float Range = 0;          // lifetime in cycles
  std::int32_t Color = 0;
  std::int16_t Value = 0;    // payload; never above 32000
  std::int16_t FromVeg = 0;  // flag: the owner was a vegetable
  std::int16_t MemLoc = 0;   // venom or poison target location; 0 or less: random
  std::int16_t MemVal = 0;   // value venom forces into MemLoc
  std::int16_t GeneNum = 0;
  std::string FromSpecie;  // FName of the owner when the shot was made
  // A virus's gene in places 0..L and the end element after it.
  std::vector<DnaElement> Dna;

  friend bool operator==(const ShotRecord&, const ShotRecord&) = default;
};

// Slots 0..ShotCapacity.
extern std::vector<ShotRecord> ShotTable;
extern std::int32_t ShotCapacity;  // highest slot of ShotTable
extern std::int32_t NextShotSlot;  // where the next free-slot search starts, 1..ShotCapacity
extern std::int32_t LiveShots;     // live shots counted during the current update
extern std::int32_t ShotCount;     // LiveShots of the last completed update
extern float ShotReach;            // largest distance along an axis at which a shot is tested

namespace Shots_Module {

// ---------------------------------------------------------------------------
// The table.

// The next free slot in round-robin order from NextShotSlot, which is left at the
// slot found; ShotCapacity + 1 when every slot is live.
std::int32_t FindFreeShot();

// A shot fired from the rim of `robot` along its aim (or backwards, or at the
// angle of its aimshoot cell), with a small random spread; its energy and range
// follow from the robot's MultibotBody and `rangeFactor`. The value is kept within
// -32000..32000. Returns the slot, or -1 when a virus could not copy its gene (the
// slot is then free again).
std::int32_t SpawnShot(std::int16_t robot, std::int16_t shotType, std::int32_t value, float rangeFactor);

// A shot of `owner` placed at (x, y) with velocity (vx, vy) that flies `range`
// twips. A `value` above 32000 is lowered to 32000 in the caller's variable.
void SpawnShotAt(std::int32_t x, std::int32_t y, std::int16_t vx, std::int16_t vy, std::int16_t shotType,
                 std::int16_t owner, float& value, float range, std::int32_t colour);

// Packs the live shots into slots 1..n in their order and returns n. A stored
// virus follows its owner's VirusShotIndex; one whose owner is gone is freed (its
// record still takes a packed slot).
std::int32_t CompactShots();

// Ends the shot in `shot` when that lies within 1..ShotCapacity and returns true;
// otherwise false (a removed robot's stored virus).
bool FreeShot(std::int32_t shot);

// ---------------------------------------------------------------------------
// Flight and hits.

// One shot update: removes last update's hits, counts the live shots, lets every
// flying shot act on the robot it meets, bounces, moves and ages the shots, and
// compacts the table when it has become mostly empty. The targets are found
// through a grid of the robots, or by the plain loop over all robots while
// Buckets_Module::UseReferenceLoops is set; both give the same world.
void StepShots();

// Applies the field edges to the shot in `shot`, finds the robot it meets in this
// cycle and moves the shot to the impact point; 0 when it meets none.
std::int16_t FindShotTarget(std::int32_t shot);

// ---------------------------------------------------------------------------
// Hit effects of the substance shots: target robot `t`, shot slot `shot`.

void HitFeed(std::int16_t t, std::int32_t shot);
void HitEnergy(std::int16_t t, std::int32_t shot);
void HitVenom(std::int16_t t, std::int32_t shot);
void HitWaste(std::int16_t t, std::int32_t shot);
void HitPoison(std::int16_t t, std::int32_t shot);
void HitBody(std::int16_t t, std::int32_t shot);

}  // namespace Shots_Module

// ---------------------------------------------------------------------------
// Viruses.

namespace Shots_Module {

// Makes the robot's stored virus from its gene `gene`; its slot goes into the
// robot's VirusShotIndex (0 when none was made). True when it was made.
bool StoreVirusShot(std::int16_t robot, std::int16_t gene);
// Copies gene `gene` of the shot's owner, from its cond through its stop, into
// the shot's Dna, followed by the end element; false when the owner has no such
// gene.
bool CopyGeneToShot(std::int32_t shot, std::int16_t gene);
// Launches the robot's stored virus in `shot` in a random direction, with energy
// and range from the robot's vShoot, and charges the robot. A slot that holds no
// stored virus of this robot is left alone.
void FireVirus(std::int16_t robot, std::int32_t shot);
// The virus in `shot` hits robot `t`: unless the robot's slime absorbs it, the
// gene is inserted at a random gene boundary of its DNA and the infection is
// counted and logged as a mutation.
void HitVirus(std::int16_t t, std::int32_t shot);

}  // namespace Shots_Module

// ---------------------------------------------------------------------------
// Corpse decay, waste dumping and death particles: shots that robots give off
// without their DNA asking.

namespace Shots_Module {

// One decay step of the corpse in `slot` (the census calls it while the corpse has
// body): every DecayPeriod calls it turns to a random heading, fires DecaySize (or
// the little body left) as a waste or energy shot as DecayType says, and loses
// DecaySize / 10 body, possibly below 0.
void DecayCorpse(std::int16_t slot);

// The robot in `slot` has more than 32000 waste: it keeps 31000, throws 500 out as
// a waste shot that it pays for, and 0.5 of it stays as permanent waste.
void DumpWaste(std::int16_t slot);

// Twenty harmless particles burst from the robot in `slot`, which is being removed:
// owned by no robot, 0.32 radian apart, at 3 or 4 twips per cycle plus the robot's
// velocity, from anywhere in the square around it, in its colour or a lighter one.
void DeathParticles(int slot);

}  // namespace Shots_Module

// ---------------------------------------------------------------------------
// Robot insertion from a species.

namespace Shots_Module {

// Inserts one robot of species `species` (an index into LiveSettings.Specie) at
// (x, y), read from the species' DNA file and set up from the species: body 1000,
// its energy, colour, skin and mutation rates, a random heading. Species -1 asks
// for the first native vegetable species at a random place of its rectangle; the
// species and the place chosen are written back. Returns the new robot's slot, or
// 0 when no robot was added (no such species, its path marked "Invalid Path", no
// name or a name that is no plain file name, a full table, an unreadable file).
std::int16_t AddRobotOfSpecies(std::int16_t& species, float& x, float& y);

}  // namespace Shots_Module
