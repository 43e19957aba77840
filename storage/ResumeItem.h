#pragma once
// The resume item: what a saved world's next cycles read that the simulation and
// organism files do not carry, appended after their last item so that a loaded
// world runs on exactly as the saved one would have. Other programs read those
// files to their last item and stop, so they never meet it; a file without it
// loads as before. docs/FORMATS.md describes the bytes.
//
// The item ends with a CRC-32 of the whole file before it, so an item that is cut,
// damaged, or left behind by another program that wrote a shorter file over ours
// is never taken: the reader then loads the file as one without the item.

#include "storage/BinaryIO.h"
#include "world/Master.h"
#include "world/Obstacles.h"
#include "world/Robots.h"
#include "world/Shots_Module.h"

#include <array>
#include <functional>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ResumeItem {

// The eight bytes the item begins with.
inline constexpr char Tag[] = "VXRESUME";
inline constexpr std::int16_t Version = 1;

// What one tie entry holds beyond its record on file.
struct TieState {
  float NaturalLength = 0;
  float Spring = 0;
  float Damping = 0;
  std::uint8_t TieType = SoftTie;
};

// What one robot holds beyond its record on file.
struct RobotState {
  std::array<TieState, TieListSize> Ties{};  // entries 1..10; entry 0 is never stored
  float NumTies = 0;
  std::int16_t Multibot = 0;
  float Mass = 0;
  float MultibotBody = 0;
  float PrevNrg = 0;
  float PrevBody = 0;
  std::int16_t Paralyzed = 0;
  float ParalysisCycles = 0;
  std::int16_t VLoc = 0;
  std::int16_t VenVal = 0;
  std::int16_t Poisoned = 0;
  float PoisonCycles = 0;
  std::int16_t PLoc = 0;
  std::int16_t DecayCounter = 0;
  std::int32_t Kills = 0;
  std::int32_t VirusTimer = 0;
  std::int32_t NextPointCycle = 0;
  std::int32_t NextPointPosition = 0;
  // What the focus eye last saw: with SeenKind 0 a robot by its place among the
  // file's robot records (1..n), GoneRobot for one that the file does not hold
  // (it was removed after it was seen), 0 for nothing; with SeenKind 1 an obstacle
  // slot.
  std::int16_t SeenKind = 0;
  std::int32_t SeenIndex = 0;
};

// A seen robot or a shot owner that the file does not hold.
inline constexpr std::int32_t GoneRobot = -1;

// What the cycle driver and the shot table hold beyond the simulation file.
struct WorldState {
  // The census as the last cycle left it: PopulationCount, NotVegsCount, VegsCount,
  // TotalObjects, TotalBots, TotalVegs.
  std::array<std::int16_t, 6> Census{};
  std::int16_t CostsSuspended = 0;
  std::int16_t CostCountdown = 0;
  std::array<std::int16_t, PopulationHistorySize + 1> PopulationHistory{};  // samples 1..10
  std::array<std::int32_t, EnergyHistorySize> EnergyHistory{};
  std::int16_t EnergyHistoryIndex = 0;  // the slot the last cycle filled
  // Shot slots that hit in the last cycle: on file they are free slots, so that a
  // reader without this item never lets them hit again; here they take their turn
  // to be removed, as they would have.
  std::vector<std::int32_t> HitShots;
  // Live shots whose owner the file does not hold: its slot is free now.
  std::vector<std::int32_t> OrphanShots;
};

struct State {
  std::vector<RobotState> Robots;   // in the order of the file's robot records
  std::optional<WorldState> World;  // simulation files only
};

// The checksum that ends the item: CRC-32 as zip and PNG compute it.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes);

// `place` gives a robot slot's place among the file's robot records (0 when the
// file does not hold it).
RobotState TakeRobot(const RobotRecord& robot, const std::function<std::int32_t(std::int32_t)>& place);
// Onto a robot just read from its record, before its ties are relinked: the tie
// entries move with their values when entries close up. What the focus eye saw is
// left to the reader, which knows where the robots went.
void PutRobot(const RobotState& state, RobotRecord& robot);

// The places of the robots in `slots` (written in that order) among a file's
// robot records, 1 on; 0 for a slot not among them.
std::function<std::int32_t(std::int32_t)> PlaceOf(std::span<const std::int16_t> slots);

WorldState TakeWorld(const std::function<std::int32_t(std::int32_t)>& place);
// The census and the cycle driver's memory into the world (the hit shots are the
// simulation reader's to place).
void PutCycleState(const WorldState& world);

// Appends the item for the robots in `slots` (in file order) and, when `world` is
// given, the world part. The file so far is `file`'s data: the checksum covers it.
void Write(BinaryIO::Writer& file, std::span<const std::int16_t> slots, const WorldState* world);

// The item at the reader's position, which stands behind the file's last item:
// nothing when the file ends there, when what follows is no such item, when it is
// damaged, or when it does not fit the file read: its robot records `robots`, a
// world part when `world`, and its shot records `shots` (slots 0..m, where each hit
// shot must be a free slot). A returned state holds only values the world can use;
// the reader's position is then behind the item.
std::optional<State> Read(BinaryIO::Reader& file, std::span<const RobotRecord> robots, bool world,
                          std::span<const ShotRecord> shots);

}  // namespace ResumeItem
