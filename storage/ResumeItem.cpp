/*
 * Carries state that the saved robot, shot and simulation records lack as one checksummed block of
 * bytes behind a file's last item. On saving, Write maps robot slots to file places with PlaceOf,
 * collects each robot through TakeRobot, adds the world part that TakeWorld gathered, then patches
 * the length and closes with Crc32 over everything before it. On loading, Read tests tag, version,
 * length and checksum before it looks at a value, and PutRobot and PutCycleState copy the result
 * into the live tables. The write and read functions for robots and for the world share one field
 * order, so each pair has to change together.
 */
#include "storage/ResumeItem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>

using BinaryIO::Reader;
using BinaryIO::Writer;

namespace ResumeItem {

namespace {

constexpr std::size_t kTagSize = 8;
// Tag, version and length.
constexpr std::size_t kHeaderSize = kTagSize + 2 + 4;
constexpr std::size_t kChecksumSize = 4;
// Tie entries 1..10, each three singles and an i16.
constexpr int kFirstStoredTie = 1;
constexpr std::size_t kTieStateSize = 3 * 4 + 2;
// The robot block of version 1.
constexpr std::size_t kRobotBlockSize = (TieListSize - kFirstStoredTie) * kTieStateSize + 4 + 2 + 4 + 4 + 4 + 4 +
                                        2 + 4 + 2 + 2 + 2 + 4 + 2 + 2 + 4 + 4 + 4 + 4 + 2 + 4;
// The ten tie entries of 14 bytes take 140 bytes and the remaining fields 64. A field added to
// WriteRobotState but not counted here would make Read step from robot to robot by a wrong size.
static_assert(kRobotBlockSize == 204);
// The world part of version 1 before its list of hit shots, and the list's count.
constexpr std::size_t kWorldFixedSize = 6 * 2 + 2 + 2 + PopulationHistorySize * 2 + EnergyHistorySize * 4 + 2;
// Even when both shot lists are empty, each still stores a four-byte count.
constexpr std::size_t kWorldMinSize = kWorldFixedSize + 2 * 4;

// Values that no world holds: a float beyond this is damage, not a state.
constexpr double kLargestReal = 1e7;
// Upper limit for a tie's natural length, twice that of the other reals.
constexpr double kLongestTie = 2 * kLargestReal;
constexpr int kHighestCell = MemoryCellCount - 1;
// Upper limit on reading for the paralysis and poison cycles and for VirusTimer.
constexpr double kMostCycles = 32000;

// CRC-32 (the polynomial of zip and PNG, reflected), byte by byte from a table.
constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    // Entry n is what eight shifts make of the byte n: 128 moves down to 1 in seven steps and the
    // eighth turns it into 0xEDB88320, so table[128] is the polynomial itself.
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}();

// Overwrites four bytes that already exist at `at`, lowest byte first: 258 becomes 02 01 00 00.
// Write needs it because the item's length is known after the item's body has been appended.
void PatchI32(std::vector<std::uint8_t>& data, std::size_t at, std::uint32_t v) {
  for (std::size_t i = 0; i < 4; ++i) data[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A value outside what the world can hold makes the whole item unusable.
struct Unusable {};

// Leaves the readers below from any depth; Read catches the exception and reports that there is no
// item.
void Check(bool ok) {
  if (!ok) throw Unusable{};
}

// True is stored as -1, so a 1 is refused.
bool IsFlag(std::int16_t v) { return v == 0 || v == -1; }

// A NaN fails both comparisons and an infinity fails one, so neither gets past this check.
float Real(Reader& r, double lo, double hi) {
  const float v = r.F32();
  Check(v >= lo && v <= hi);
  return v;
}

// Writes exactly kRobotBlockSize bytes in the order in which ReadRobotState takes them. Tie entry
// 0 is left out.
void WriteRobotState(Writer& w, const RobotState& s) {
  for (int k = kFirstStoredTie; k < TieListSize; ++k) {
    const TieState& t = s.Ties[k];
    w.F32(t.NaturalLength);
    w.F32(t.Spring);
    w.F32(t.Damping);
    w.I16(t.TieType);
  }
  w.F32(s.NumTies);
  w.I16(s.Multibot);
  w.F32(s.Mass);
  w.F32(s.MultibotBody);
  w.F32(s.PrevNrg);
  w.F32(s.PrevBody);
  w.I16(s.Paralyzed);
  w.F32(s.ParalysisCycles);
  w.I16(s.VLoc);
  w.I16(s.VenVal);
  w.I16(s.Poisoned);
  w.F32(s.PoisonCycles);
  w.I16(s.PLoc);
  w.I16(s.DecayCounter);
  w.I32(s.Kills);
  w.I32(s.VirusTimer);
  w.I32(s.NextPointCycle);
  w.I32(s.NextPointPosition);
  w.I16(s.SeenKind);
  w.I32(s.SeenIndex);
}

// Reads one robot's block and checks it against the file it came with: `robot` supplies the DNA
// length that bounds NextPointPosition, and `robots` is the highest place a seen robot can have.
RobotState ReadRobotState(Reader& r, const RobotRecord& robot, std::size_t robots) {
  RobotState s;
  for (int k = kFirstStoredTie; k < TieListSize; ++k) {
    TieState& t = s.Ties[k];
    t.NaturalLength = Real(r, 0, kLongestTie);
    t.Spring = Real(r, 0, 1);
    t.Damping = Real(r, 0, 1);
    const std::int16_t type = r.I16();
    // Tested while still 16 bits wide, because narrowing first would let a damaged 257 pass as 1.
    Check(type == SoftTie || type == BoneTie);
    t.TieType = static_cast<std::uint8_t>(type);
  }
  s.NumTies = Real(r, 0, MaxTies);
  s.Multibot = r.I16();
  s.Mass = Real(r, -kLargestReal, kLargestReal);
  s.MultibotBody = Real(r, -kLargestReal, kLargestReal);
  s.PrevNrg = Real(r, -kLargestReal, kLargestReal);
  s.PrevBody = Real(r, -kLargestReal, kLargestReal);
  s.Paralyzed = r.I16();
  s.ParalysisCycles = Real(r, 0, kMostCycles);
  s.VLoc = r.I16();
  s.VenVal = r.I16();
  s.Poisoned = r.I16();
  s.PoisonCycles = Real(r, 0, kMostCycles);
  s.PLoc = r.I16();
  s.DecayCounter = r.I16();
  s.Kills = r.I32();
  s.VirusTimer = r.I32();
  s.NextPointCycle = r.I32();
  s.NextPointPosition = r.I32();
  s.SeenKind = r.I16();
  s.SeenIndex = r.I32();
  // GoneRobot is negative and would turn into a huge number as a size_t, so std::max lifts it to 0
  // before the comparison with `robots`. A SeenKind other than 0 and 1 is refused.
  Check(s.SeenKind == 0 ? s.SeenIndex >= GoneRobot && static_cast<std::size_t>(std::max(s.SeenIndex, 0)) <= robots
                        : s.SeenKind == 1 && s.SeenIndex >= 0 && s.SeenIndex <= MaxObstacles);
  Check(IsFlag(s.Multibot) && IsFlag(s.Paralyzed) && IsFlag(s.Poisoned));
  // The cells the two force are indexes into the memory.
  Check(s.VLoc >= 0 && s.VLoc <= kHighestCell && s.PLoc >= 0 && s.PLoc <= kHighestCell);
  Check(s.Kills >= 0 && s.VirusTimer >= 0 && s.VirusTimer <= kMostCycles);
  // The position may equal the DNA's size, but not exceed it.
  Check(s.NextPointPosition >= 0 && static_cast<std::size_t>(s.NextPointPosition) <= robot.Dna.size());
  return s;
}

// Entry 0 of PopulationHistory is not stored. The shot lists come last because their length
// varies; each one begins with its count.
void WriteWorldState(Writer& w, const WorldState& s) {
  for (std::int16_t count : s.Census) w.I16(count);
  w.I16(s.CostsSuspended);
  w.I16(s.CostCountdown);
  for (int k = 1; k <= PopulationHistorySize; ++k) w.I16(s.PopulationHistory[k]);
  for (std::int32_t e : s.EnergyHistory) w.I32(e);
  w.I16(s.EnergyHistoryIndex);
  for (const std::vector<std::int32_t>* list : {&s.HitShots, &s.OrphanShots}) {
    w.I32(static_cast<std::int32_t>(list->size()));
    for (std::int32_t slot : *list) w.I32(slot);
  }
}

// A list of shot slots, each once and in order, each one that `fits`.
std::vector<std::int32_t> ReadShotList(Reader& r, std::span<const ShotRecord> shots,
                                       const std::function<bool(std::int32_t)>& fits) {
  const std::int32_t count = r.I32();
  // Each slot takes four bytes, so a count that the remaining bytes cannot hold is refused before
  // the loop starts.
  Check(count >= 0 && static_cast<std::size_t>(count) <= r.Remaining() / 4);
  std::vector<std::int32_t> list;
  std::int32_t previous = 0;
  for (std::int32_t k = 0; k < count; ++k) {
    const std::int32_t slot = r.I32();
    // Starting from 0, strictly rising slots rule out slot 0 and duplicates, and they give the
    // sorted order that the binary search in ReadWorldState needs. The bounds test must precede
    // `fits`, which indexes `shots` with the slot.
    Check(slot > previous && static_cast<std::size_t>(slot) < shots.size() && fits(slot));
    list.push_back(slot);
    previous = slot;
  }
  return list;
}

WorldState ReadWorldState(Reader& r, std::span<const ShotRecord> shots) {
  WorldState s;
  for (std::int16_t& count : s.Census) {
    count = r.I16();
    Check(count >= 0);
  }
  s.CostsSuspended = r.I16();
  Check(IsFlag(s.CostsSuspended));
  s.CostCountdown = r.I16();
  for (int k = 1; k <= PopulationHistorySize; ++k) s.PopulationHistory[k] = r.I16();
  for (std::int32_t& e : s.EnergyHistory) e = r.I32();
  s.EnergyHistoryIndex = r.I16();
  Check(s.EnergyHistoryIndex >= 0 && s.EnergyHistoryIndex < EnergyHistorySize);
  // A shot that hit is a free slot on file; an orphan is any shot there.
  s.HitShots = ReadShotList(r, shots, [&](std::int32_t slot) { return !shots[slot].Exist; });
  // A shot that hit and also lost its owner is in both lists, though its slot is free on file. The
  // hit list must therefore be read first.
  s.OrphanShots = ReadShotList(r, shots, [&](std::int32_t slot) {
    return shots[slot].Exist || std::binary_search(s.HitShots.begin(), s.HitShots.end(), slot);
  });
  return s;
}

}  // namespace

std::function<std::int32_t(std::int32_t)> PlaceOf(std::span<const std::int16_t> slots) {
  // The returned function shares ownership of this table, so it stays valid after `slots` is gone,
  // and copies of it use the same table.
  auto places = std::make_shared<std::vector<std::int32_t>>(RobotTableSize, 0);
  // With slots {5, 2}, slot 5 gets place 1, slot 2 gets place 2 and the others keep 0. The slots
  // index the table directly, so they must lie below RobotTableSize.
  for (std::size_t k = 0; k < slots.size(); ++k) (*places)[slots[k]] = static_cast<std::int32_t>(k + 1);
  return [places](std::int32_t slot) { return slot >= 1 && slot < RobotTableSize ? (*places)[slot] : 0; };
}

// Starts with all bits set and inverts the result at the end; an empty span therefore gives 0.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::uint8_t b : bytes) c = kCrcTable[(c ^ b) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

RobotState TakeRobot(const RobotRecord& robot, const std::function<std::int32_t(std::int32_t)>& place) {
  RobotState s;
  for (int k = kFirstStoredTie; k < TieListSize; ++k) {
    const TieRecord& t = robot.Ties[k];
    s.Ties[k] = {t.NaturalLength, t.Spring, t.Damping, t.TieType};
  }
  s.NumTies = robot.NumTies;
  s.Multibot = robot.Multibot;
  s.Mass = robot.Mass;
  s.MultibotBody = robot.MultibotBody;
  s.PrevNrg = robot.PrevNrg;
  s.PrevBody = robot.PrevBody;
  s.Paralyzed = robot.Paralyzed;
  s.ParalysisCycles = robot.ParalysisCycles;
  s.VLoc = robot.VLoc;
  s.VenVal = robot.VenVal;
  s.Poisoned = robot.Poisoned;
  s.PoisonCycles = robot.PoisonCycles;
  s.PLoc = robot.PLoc;
  s.DecayCounter = robot.DecayCounter;
  s.Kills = robot.Kills;
  s.VirusTimer = robot.VirusTimer;
  s.NextPointCycle = robot.NextPointCycle;
  s.NextPointPosition = robot.NextPointPosition;
  // ReadRobotState accepts 0 and 1 alone, so any other kind is stored as 0.
  s.SeenKind = robot.SeenKind == 1 ? std::int16_t(1) : std::int16_t(0);
  s.SeenIndex = robot.SeenIndex;
  // Robot slots can change on loading, so a seen robot is stored by its place: with slots {5, 2}
  // in the file, a seen slot 2 becomes 2 and a seen slot 3 becomes GoneRobot. An index of 0 stays
  // 0.
  if (s.SeenKind == 0 && robot.SeenIndex != 0) s.SeenIndex = place(robot.SeenIndex) > 0 ? place(robot.SeenIndex) : GoneRobot;
  return s;
}

// Counterpart of TakeRobot for all fields but SeenKind and SeenIndex; a field added to one belongs
// in the other too.
void PutRobot(const RobotState& s, RobotRecord& robot) {
  for (int k = kFirstStoredTie; k < TieListSize; ++k) {
    TieRecord& t = robot.Ties[k];
    t.NaturalLength = s.Ties[k].NaturalLength;
    t.Spring = s.Ties[k].Spring;
    t.Damping = s.Ties[k].Damping;
    t.TieType = s.Ties[k].TieType;
  }
  robot.NumTies = s.NumTies;
  robot.Multibot = s.Multibot;
  robot.Mass = s.Mass;
  robot.MultibotBody = s.MultibotBody;
  robot.PrevNrg = s.PrevNrg;
  robot.PrevBody = s.PrevBody;
  robot.Paralyzed = s.Paralyzed;
  robot.ParalysisCycles = s.ParalysisCycles;
  robot.VLoc = s.VLoc;
  robot.VenVal = s.VenVal;
  robot.Poisoned = s.Poisoned;
  robot.PoisonCycles = s.PoisonCycles;
  robot.PLoc = s.PLoc;
  robot.DecayCounter = s.DecayCounter;
  robot.Kills = s.Kills;
  robot.VirusTimer = s.VirusTimer;
  robot.NextPointCycle = s.NextPointCycle;
  robot.NextPointPosition = s.NextPointPosition;
}

WorldState TakeWorld(const std::function<std::int32_t(std::int32_t)>& place) {
  WorldState s;
  // PutCycleState unpacks these six by position, so the order must stay the same in both.
  s.Census = {PopulationCount, NotVegsCount, VegsCount, TotalObjects, TotalBots, TotalVegs};
  s.CostsSuspended = CostsSuspended;
  s.CostCountdown = CostCountdown;
  s.PopulationHistory = PopulationHistory;
  s.EnergyHistory = EnergyHistory;
  s.EnergyHistoryIndex = EnergyHistoryIndex;
  // ShotCapacity is held to the table's last slot, so the loop below stays inside the table.
  const std::int32_t m = std::clamp<std::int32_t>(ShotCapacity, 0, static_cast<std::int32_t>(ShotTable.size()) - 1);
  for (std::int32_t k = 1; k <= m; ++k) {
    const ShotRecord& shot = ShotTable[k];
    if (!shot.Exist) continue;
    // The slots are visited in rising order, which gives both lists the strict order that
    // ReadShotList demands.
    if (shot.Flash) s.HitShots.push_back(k);
    // An owner of 0 means there is none to lose, so such a shot is no orphan.
    if (shot.Parent != 0 && place(shot.Parent) == 0) s.OrphanShots.push_back(k);
  }
  return s;
}

// Restores everything TakeWorld took except the two shot lists.
void PutCycleState(const WorldState& s) {
  PopulationCount = s.Census[0];
  NotVegsCount = s.Census[1];
  VegsCount = s.Census[2];
  TotalObjects = s.Census[3];
  TotalBots = s.Census[4];
  TotalVegs = s.Census[5];
  CostsSuspended = s.CostsSuspended;
  CostCountdown = s.CostCountdown;
  PopulationHistory = s.PopulationHistory;
  EnergyHistory = s.EnergyHistory;
  EnergyHistoryIndex = s.EnergyHistoryIndex;
}

void Write(Writer& w, std::span<const std::int16_t> slots, const WorldState* world) {
  w.Bytes(std::string_view(Tag, kTagSize));
  w.I16(Version);
  // Remembered so that the 0 written next can be replaced once the size is known.
  const std::size_t lengthAt = w.Size();
  w.I32(0);
  w.I16(static_cast<std::int16_t>(slots.size()));
  w.I16(static_cast<std::int16_t>(kRobotBlockSize));
  const auto place = PlaceOf(slots);
  for (std::int16_t slot : slots) WriteRobotState(w, TakeRobot(RobotTable[slot], place));
  // The part is built on its own because its size goes in front of it. Without a world the size is
  // 0 and no bytes follow.
  Writer part;
  if (world) WriteWorldState(part, *world);
  w.I32(static_cast<std::int32_t>(part.Size()));
  w.Bytes(std::string_view(reinterpret_cast<const char*>(part.Data().data()), part.Size()));
  // Counts the bytes behind the length field, including the checksum still to come. With no robots
  // and no world that is 2 + 2 + 4 + 4 = 12, the smallest length Read accepts; each robot adds
  // 204.
  const std::size_t length = w.Size() + kChecksumSize - (lengthAt + 4);
  PatchI32(w.Data(), lengthAt, static_cast<std::uint32_t>(length));
  // Must come after the patch, since the checksum covers the length field as well.
  w.I32(static_cast<std::int32_t>(Crc32(w.Data())));
}

std::optional<State> Read(Reader& file, std::span<const RobotRecord> robots, bool world,
                          std::span<const ShotRecord> shots) {
  const std::span<const std::uint8_t> data = file.Data();
  const std::size_t start = file.Position();
  // Works on the file's bytes directly and leaves the reader's position alone, so a refused item
  // costs the caller nothing.
  if (file.Remaining() < kHeaderSize || std::memcmp(data.data() + start, Tag, kTagSize) != 0) return std::nullopt;
  try {
    Reader header(data.subspan(start + kTagSize, kHeaderSize - kTagSize));
    // Later versions only add to the blocks and parts, which say their sizes.
    if (header.I16() < 1) return std::nullopt;
    const std::int32_t length = header.I32();
    // The lower limit is two counts, the part's size and the checksum. The upper one keeps the
    // subspans below inside the file.
    if (length < static_cast<std::int32_t>(2 + 2 + 4 + kChecksumSize) ||
        static_cast<std::size_t>(length) > file.Remaining() - kHeaderSize)
      return std::nullopt;
    const std::size_t end = start + kHeaderSize + static_cast<std::size_t>(length);
    Reader checksum(data.subspan(end - kChecksumSize, kChecksumSize));
    // Covers the file from its first byte, not from the tag, just as Write computed it.
    if (static_cast<std::uint32_t>(checksum.I32()) != Crc32(data.first(end - kChecksumSize))) return std::nullopt;

    Reader body(data.subspan(start + kHeaderSize, static_cast<std::size_t>(length) - kChecksumSize));
    const std::int16_t n = body.I16();
    const std::int16_t blockSize = body.I16();
    // The number of robots must match the records already read. A block longer than 204 bytes is
    // accepted and its extra bytes are passed over.
    if (n < 0 || static_cast<std::size_t>(n) != robots.size() || blockSize < static_cast<std::int16_t>(kRobotBlockSize))
      return std::nullopt;
    State state;
    // Asks for all blocks at once, because the subspan in the loop does no bounds check of its
    // own.
    body.Need(static_cast<std::size_t>(n) * static_cast<std::size_t>(blockSize), "the robots' states");
    for (std::size_t k = 0; k < robots.size(); ++k) {
      // A reader of its own per block keeps ReadRobotState from running into the next robot, while
      // the skip below moves on by the stored size, not by the bytes read.
      Reader block(data.subspan(start + kHeaderSize + body.Position(), static_cast<std::size_t>(blockSize)));
      state.Robots.push_back(ReadRobotState(block, robots[k], robots.size()));
      body.Skip(static_cast<std::size_t>(blockSize));
    }
    const std::int32_t partSize = body.I32();
    if (partSize < 0 || static_cast<std::size_t>(partSize) > body.Remaining()) return std::nullopt;
    if (world) {
      // When no world is asked for, a part that is present is ignored; when one is, an empty part
      // makes the whole item unusable.
      if (static_cast<std::size_t>(partSize) < kWorldMinSize) return std::nullopt;
      Reader part(data.subspan(start + kHeaderSize + body.Position(), static_cast<std::size_t>(partSize)));
      state.World = ReadWorldState(part, shots);
    }
    // The position moves here alone, after all checks have passed.
    file.Skip(end - start);
    return state;
  } catch (const BinaryIO::FormatError&) {
    // Running out of bytes inside a block or part is treated like a missing item.
    return std::nullopt;
  } catch (const Unusable&) {
    return std::nullopt;
  }
}

}  // namespace ResumeItem
