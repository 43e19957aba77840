#include "storage/HDRoutines.h"

#include "dna/DNAManipulations.h"
#include "dna/DNATokenizing.h"
#include "net/F1Mode.h"
#include "net/IntOpts.h"
#include "settings/SettingsRecord.h"
#include "storage/ResumeItem.h"
#include "storage/stringops.h"
#include "app/Forms.h"
#include "app/Host.h"
#include "world/Multibots.h"
#include "world/Numbers.h"
#include "world/Physics.h"
#include "world/Senses.h"
#include "world/Ties.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <utility>
#include <vector>

using BinaryIO::Reader;
using BinaryIO::Writer;

namespace HDRoutines {

namespace {

constexpr const char* kHistoryRemovedText = "Mutation Details removed in last save.";
constexpr const char* kDamagedHistoryText =
    "Problem reading mutation details.  May be a very old sim.  Please tell the developers.  "
    "Mutation Details deleted.";

// Smallest records on file: a robot with a one-element DNA and empty labels, and
// the other records without texts, DNA or optional items.
constexpr std::size_t kMinRobotRecord = 2802 + 4 + 3;
constexpr std::size_t kMinTeleporterRecord = 63;
constexpr std::size_t kMinObstacleRecord = 41;
constexpr std::size_t kMinShotRecord = 75;

// A DNA never holds more than 32000 positions.
constexpr int kMaxDnaPositions = 32000;
// Positions and velocities beyond this are no arena's; they are clamped so that the
// physics never meets an overflow.
constexpr double kMaxCoordinate = 1e7;

float Clamped(float v, double lo, double hi) { return Numbers::ClampSingle(v, lo, hi); }

// The record's last item before its end: an i16 whose bytes are FE FE would read,
// with the first marker byte behind it, as the end itself, and the record after it
// would start two bytes early. Such a value is stored as its neighbour.
std::int16_t LastItemI16(std::int16_t v) {
  constexpr std::int16_t kMarkerBytes = static_cast<std::int16_t>(0xFEFE);
  return v == kMarkerBytes ? static_cast<std::int16_t>(kMarkerBytes + 1) : v;
}

// Flags that only -1 and 0 may hold: anything else becomes 0.
std::int16_t SwitchValue(std::int16_t v) { return (v == -1) ? std::int16_t(-1) : std::int16_t(0); }

// ---------------------------------------------------------------------------
// Record pieces

void WriteString16(Writer& w, const std::string& s) {
  std::size_t n = std::min<std::size_t>(s.size(), 32767);
  w.I16(static_cast<std::int16_t>(n));
  w.Bytes(std::string_view(s).substr(0, n));
}

// A string length that must lie within the bytes left.
std::size_t CheckedLength(Reader& r, std::int64_t n, const char* what) {
  if (n < 0) r.Fail(std::string("negative length of ") + what);
  if (static_cast<std::uint64_t>(n) > r.Remaining()) r.Fail(std::string("length of ") + what + " beyond the end of the file");
  return static_cast<std::size_t>(n);
}

std::string ReadString16(Reader& r, const char* what) {
  std::size_t n = CheckedLength(r, r.I16(), what);
  return r.Bytes(n);
}

// A string of the robot record's optional part: its length and its bytes are two
// probed items. A length without its bytes gives that many blanks.
void ReadProbedString16(Reader& r, std::string& s, const char* what) {
  if (!r.MoreFieldsInRecord()) return;
  std::size_t n = CheckedLength(r, r.I16(), what);
  s.assign(n, ' ');
  if (r.MoreFieldsInRecord()) s = r.Bytes(n);
}

void WriteVector(Writer& w, const Vector& v) {
  w.F32(v.X);
  w.F32(v.Y);
  w.F32(v.Z);
}

float Coordinate(float v) { return Clamped(v, -kMaxCoordinate, kMaxCoordinate); }

Vector ReadVector(Reader& r) {
  Vector v;
  v.X = Coordinate(r.F32());
  v.Y = Coordinate(r.F32());
  v.Z = Coordinate(r.F32());
  return v;
}

void WriteTie(Writer& w, const TieRecord& t) {
  w.I16(t.Port);
  w.I16(t.Partner);
  w.I16(t.PartnerSlot);
  w.F32(t.Angle);
  w.F32(t.Bend);
  w.I16(t.AngleFixed);
  w.I32(t.QuickLength);
  w.I32(t.Length);
  w.I16(t.SpareA);
  w.I16(t.Last);
  w.I16(t.SpareB);
  w.I16(t.Back);
  w.I16(t.FlashTransfer);
  w.I16(t.FlashMemory);
  w.I16(t.FlashShare);
}

void ReadTie(Reader& r, TieRecord& t) {
  t.Port = r.I16();
  t.Partner = r.I16();
  t.PartnerSlot = r.I16();
  t.Angle = r.F32();
  t.Bend = r.F32();
  t.AngleFixed = r.I16();
  t.QuickLength = r.I32();
  t.Length = r.I32();
  t.SpareA = r.I16();
  t.Last = r.I16();
  t.SpareB = r.I16();
  t.Back = r.I16();
  t.FlashTransfer = r.I16();
  t.FlashMemory = r.I16();
  t.FlashShare = r.I16();
}

// The DNA elements 1..c, c being the position of the end element. A DNA whose end
// element is missing is written with one put after its last element, so that the
// record always reads back.
void WriteRobotDna(Writer& w, const std::vector<DnaElement>& dna) {
  int last = static_cast<int>(dna.size()) - 1;
  int c = std::min(DNAManipulations::FindEndPosition(dna), std::max(last, 0));
  bool addEnd = c < 1 || !(dna[c] == EndElement);
  if (c < 1) c = 0;
  w.I16(static_cast<std::int16_t>(c + (addEnd ? 1 : 0)));
  for (int p = 1; p <= c; ++p) {
    w.I16(dna[p].Type);
    w.I16(dna[p].Value);
  }
  if (addEnd) {
    w.I16(EndElement.Type);
    w.I16(EndElement.Value);
  }
}

// Elements 1..c into places 1..c of `dna` (place 0 holds (0, 0)).
void ReadDnaElements(Reader& r, std::vector<DnaElement>& dna, int c) {
  r.Need(static_cast<std::size_t>(c) * 4, "the DNA");
  dna.assign(static_cast<std::size_t>(c) + 1, DnaElement{});
  for (int p = 1; p <= c; ++p) {
    dna[p].Type = r.I16();
    dna[p].Value = r.I16();
  }
}

bool MutationSettingsValid(const MutablesRecord& m) {
  auto bad = [](float v) { return !std::isfinite(v) || v < 0 || v > 32000; };
  for (int t = 0; t < MutationTypeCount; ++t)
    if (bad(m.Mean[t]) || bad(m.StdDev[t])) return false;
  auto badPercent = [](std::int16_t v) { return v < 0 || v > 32000; };
  return !badPercent(m.CopyErrorValuePercent) && !badPercent(m.PointValuePercent);
}

// The damaged-record path of a negative history length.
void TakeDamagedHistoryPath(RobotRecord& robot) {
  robot.MutationDetails = kDamagedHistoryText;
  robot.Mutables.Enabled = -1;
  NeoMutations::SetDefaultMutationRates(robot.Mutables);
  robot.EyeWatched = -1;
  robot.NewMove = 0;
  robot.OldSlot = 0;
  robot.DisableVision = 0;
  robot.DisableDNA = 0;
  robot.DisableMovementSysvars = 0;
  robot.DisableReproduction = 0;
  robot.VirusImmune = 0;
  robot.Shell = 0;
  robot.Slime = 0;
}

// Items 52..60, each defaulted, read if the probe allows and corrected.
void ReadSpeciesSwitches(Reader& r, RobotRecord& robot) {
  auto i16 = [&r](std::int16_t fallback) { return r.MoreFieldsInRecord() ? r.I16() : fallback; };
  auto f32 = [&r]() { return r.MoreFieldsInRecord() ? r.F32() : 0.0f; };
  robot.OldSlot = i16(0);
  robot.DisableVision = SwitchValue(i16(0));
  robot.DisableDNA = SwitchValue(i16(0));
  robot.DisableMovementSysvars = SwitchValue(i16(0));
  robot.DisableReproduction = SwitchValue(i16(0));
  robot.Shell = Clamped(f32(), 0, 32000);
  robot.Slime = Clamped(f32(), 0, 32000);
  robot.VirusImmune = SwitchValue(i16(0));
  robot.SubSpecies = i16(0);
}

// The optional part of a robot record (items 30..60); the file stands behind item
// 29 and is left before the marker.
void ReadRobotOptionalPart(Reader& r, RobotRecord& robot) {
  auto probed16 = [&r](std::int16_t& field) {
    if (r.MoreFieldsInRecord()) field = r.I16();
  };
  auto probed32 = [&r](float& field, double lo, double hi) {
    if (r.MoreFieldsInRecord()) field = Clamped(r.F32(), lo, hi);
  };
  constexpr double kAny = std::numeric_limits<float>::max();
  probed32(robot.Body, 0, 32000);
  probed32(robot.BuoyancyLevel, -kAny, kAny);
  probed16(robot.Corpse);
  probed32(robot.PWaste, -kAny, kAny);
  probed32(robot.Waste, -kAny, kAny);
  probed32(robot.Poison, 0, 32000);
  probed32(robot.Venom, 0, 32000);
  probed16(robot.PolygonSides);
  if (robot.PolygonSides < 0 || robot.PolygonSides > 9) robot.PolygonSides = 0;
  probed16(robot.Exist);
  if (robot.Exist != 0) robot.Exist = -1;
  probed16(robot.Dead);
  ReadProbedString16(r, robot.FName, "the robot's name");
  ReadProbedString16(r, robot.OwnerName, "the owner's name");
  if (robot.OwnerName.empty()) robot.OwnerName = "Unknown";

  robot.MutationDetails.clear();
  if (r.MoreFieldsInRecord()) {
    std::int64_t n = r.I16();
    if (n < 0) {
      TakeDamagedHistoryPath(robot);
      return;
    }
    if (n == 1) n = r.I32();
    std::size_t length = CheckedLength(r, n, "the mutation history");
    robot.MutationDetails.assign(length, ' ');
    if (r.MoreFieldsInRecord()) robot.MutationDetails = r.Bytes(length);
  }

  MutablesRecord& m = robot.Mutables;
  probed16(m.Enabled);
  // Means and deviations are tested as stored: a value that is not a number makes
  // the whole block fall back to the defaults.
  auto raw = [&r](float& field) {
    if (r.MoreFieldsInRecord()) {
      r.Need(4, "a single");
      float v = std::bit_cast<float>(static_cast<std::uint32_t>(r.I32()));
      field = v;
    }
  };
  for (int t = 0; t < MutationTypeCount; ++t) {
    raw(m.Mean[t]);
    raw(m.StdDev[t]);
  }
  probed16(m.CopyErrorValuePercent);
  probed16(m.PointValuePercent);
  if (!MutationSettingsValid(m)) NeoMutations::SetDefaultMutationRates(m);
  probed16(robot.EyeWatched);
  probed16(robot.NewMove);
  ReadSpeciesSwitches(r, robot);
}

}  // namespace

// ---------------------------------------------------------------------------
// Robot records

void AssignUniqueId(int slot) {
  // 32-bit ids: after the largest one the count starts again at 1.
  if (LiveSettings.LastUniqueId >= std::numeric_limits<std::int32_t>::max() || LiveSettings.LastUniqueId < 0)
    LiveSettings.LastUniqueId = 0;
  ++LiveSettings.LastUniqueId;
  RobotTable[slot].UniqueId = LiveSettings.LastUniqueId;
}

void WriteRobot(Writer& w, const RobotRecord& robot, std::int16_t slot) {
  w.I16(robot.Veg);
  w.I16(robot.Wall);
  w.I16(robot.Fixed);
  w.F32(robot.Pos.X);
  w.F32(robot.Pos.Y);
  w.F32(robot.Vel.X);
  w.F32(robot.Vel.Y);
  w.F32(robot.Aim);
  w.F32(robot.Spin);
  w.F32(robot.SpareSingle);
  for (const TieRecord& t : robot.Ties) WriteTie(w, t);
  w.F32(robot.Nrg);
  for (int k = 1; k < DefTableSize; ++k) {
    WriteString16(w, robot.DefNames[k].Name);
    w.I16(robot.DefNames[k].Value);
  }
  w.I16(robot.DefCount);
  for (std::int16_t cell : robot.MemoryCells) w.I16(cell);
  WriteRobotDna(w, robot.Dna);
  for (float rate : robot.Mutables.Rate) w.F32(rate);
  w.I16(robot.OffspringCount);
  w.I16(robot.OverallMutations);
  w.I16(robot.NewMutations);
  w.I32(robot.ParentId);
  w.I32(robot.Age);
  w.I32(robot.BirthCycle);
  w.I16(robot.GeneCount);
  w.I16(robot.Generation);
  w.I16(robot.DnaLength);
  for (std::int16_t s : robot.Skin) w.I16(s);
  w.I32(robot.Color);

  w.ProbedF32(robot.Body);
  w.ProbedF32(robot.BuoyancyLevel);
  w.I16(robot.Corpse);
  w.ProbedF32(robot.PWaste);
  w.ProbedF32(robot.Waste);
  w.ProbedF32(robot.Poison);
  w.ProbedF32(robot.Venom);
  w.I16(robot.PolygonSides);
  w.I16(robot.Exist);
  w.I16(robot.Dead);
  WriteString16(w, robot.FName);
  WriteString16(w, robot.OwnerName);
  const std::string& history = MDIForm1::SaveWithoutMutations ? std::string(kHistoryRemovedText) : robot.MutationDetails;
  // The i16 value 1 announces the long form, so a history of one character takes
  // the long form too.
  if (history.size() > 32767 || history.size() == 1) {
    w.I16(1);
    w.I32(static_cast<std::int32_t>(std::min<std::size_t>(history.size(), std::numeric_limits<std::int32_t>::max())));
  } else {
    w.I16(static_cast<std::int16_t>(history.size()));
  }
  w.Bytes(history);
  w.I16(robot.Mutables.Enabled);
  for (int t = 0; t < MutationTypeCount; ++t) {
    w.ProbedF32(robot.Mutables.Mean[t]);
    w.ProbedF32(robot.Mutables.StdDev[t]);
  }
  w.I16(robot.Mutables.CopyErrorValuePercent);
  w.I16(robot.Mutables.PointValuePercent);
  w.I16(robot.EyeWatched);
  w.I16(robot.NewMove);
  w.I16(slot);
  w.I16(robot.DisableVision);
  w.I16(robot.DisableDNA);
  w.I16(robot.DisableMovementSysvars);
  w.I16(robot.DisableReproduction);
  w.ProbedF32(robot.Shell);
  w.ProbedF32(robot.Slime);
  w.I16(robot.VirusImmune);
  w.I16(LastItemI16(robot.SubSpecies));
  w.RecordEnd();
}

void WriteRobot(Writer& w, int slot) { WriteRobot(w, RobotTable[slot], static_cast<std::int16_t>(slot)); }

void ReadRobotFields(Reader& r, RobotRecord& robot) {
  robot.Veg = r.I16();
  robot.Wall = r.I16();
  robot.Fixed = r.I16();
  robot.Pos.X = Coordinate(r.F32());
  robot.Pos.Y = Coordinate(r.F32());
  robot.Vel.X = Coordinate(r.F32());
  robot.Vel.Y = Coordinate(r.F32());
  robot.Aim = r.F32();
  robot.Spin = r.F32();
  robot.SpareSingle = r.F32();
  for (TieRecord& t : robot.Ties) ReadTie(r, t);
  // The world never uses entry 0; whatever a file holds there would stay for good.
  robot.Ties[0] = TieRecord{};
  robot.Nrg = Clamped(r.F32(), -32000, 32000);
  for (int k = 1; k < DefTableSize; ++k) {
    robot.DefNames[k].Name = ReadString16(r, "a DNA label");
    robot.DefNames[k].Value = r.I16();
  }
  robot.DefCount = r.I16();
  if (robot.DefCount < 0 || robot.DefCount > DefTableSize) r.Fail("DNA label count outside 0..51");
  for (std::int16_t& cell : robot.MemoryCells) cell = r.I16();

  int c = r.I16();
  if (c < 1 || c > kMaxDnaPositions) r.Fail("DNA element count outside 1..32000");
  ReadDnaElements(r, robot.Dna, c);
  if (!(robot.Dna[c] == EndElement)) r.Fail("DNA without its end element");

  NeoMutations::SetDefaultMutationRates(robot.Mutables);
  for (float& rate : robot.Mutables.Rate) rate = r.F32();
  robot.OffspringCount = r.I16();
  robot.OverallMutations = r.I16();
  robot.NewMutations = r.I16();
  robot.ParentId = r.I32();
  robot.Age = r.I32();
  robot.BirthCycle = r.I32();
  robot.GeneCount = std::max<std::int16_t>(r.I16(), 0);
  robot.Generation = r.I16();
  robot.DnaLength = r.I16();
  for (std::int16_t& s : robot.Skin) s = r.I16();
  robot.Color = r.I32();

  ReadRobotOptionalPart(r, robot);
  r.SkipToRecordEnd();
  robot.VirusTimer = 0;
  robot.VirusShotIndex = 0;
}

void FinishLoadedRobot(int slot) {
  RobotRecord& robot = RobotTable[slot];
  if (robot.Exist) {
    AssignUniqueId(slot);
    Senses::CountDnaUsage(static_cast<std::int16_t>(slot));
    robot.DnaLength = static_cast<std::int16_t>(DNAManipulations::FindEndPosition(robot.Dna));
  }
}

// ---------------------------------------------------------------------------
// Teleporter, obstacle and shot records

void WriteTeleporter(Writer& w, int slot) {
  const TeleporterRecord& t = TeleporterTable[slot];
  WriteVector(w, t.Pos);
  w.F32(t.Width);
  w.F32(t.Height);
  w.I32(t.Color);
  WriteVector(w, t.Vel);
  WriteString16(w, t.Path);
  for (std::int16_t v : {t.In, t.Out, t.Local, t.DriftH, t.DriftV, t.Highlight, t.TeleportVeggies,
                         t.TeleportCorpses, t.RespectShapes})
    w.I16(v);
  w.I32(t.NumTeleported);
  for (std::int16_t v : {t.TeleportHeterotrophs, t.PollInterval, t.BotsPerPoll, t.PollCountdown}) w.I16(v);
  w.RecordEnd();
}

void ReadTeleporter(Reader& r, TeleporterRecord& t) {
  t.Pos = ReadVector(r);
  t.Width = Coordinate(r.F32());
  t.Height = Coordinate(r.F32());
  t.Color = r.I32();
  t.Vel = ReadVector(r);
  t.Path = ReadString16(r, "a teleporter's folder");
  for (std::int16_t* v : {&t.In, &t.Out, &t.Local, &t.DriftH, &t.DriftV, &t.Highlight, &t.TeleportVeggies,
                          &t.TeleportCorpses, &t.RespectShapes})
    *v = r.I16();
  t.NumTeleported = r.I32();
  t.TeleportHeterotrophs = -1;
  t.PollInterval = 10;
  t.BotsPerPoll = 10;
  t.PollCountdown = 10;
  for (std::int16_t* v : {&t.TeleportHeterotrophs, &t.PollInterval, &t.BotsPerPoll, &t.PollCountdown})
    if (r.MoreFieldsInRecord()) *v = r.I16();
  r.SkipToRecordEnd();
  // What the record does not carry is set as for a local teleporter just placed,
  // so a loaded teleporter never inherits the internet exchange from its slot.
  t.Exist = -1;
  t.Internet = 0;
  t.Connected = 0;
  t.NumReceived = 0;
  t.TeleportPoint = Common::VecMake(t.Pos.X + 0.5 * t.Width, t.Pos.Y + 0.3 * t.Height);
}

void WriteObstacle(Writer& w, int slot) {
  const ObstacleRecord& o = ObstacleTable[slot];
  w.I16(o.Exist);
  WriteVector(w, o.Pos);
  w.F32(o.Width);
  w.F32(o.Height);
  w.I32(o.Color);
  WriteVector(w, o.Vel);
  w.RecordEnd();
}

void ReadObstacle(Reader& r, ObstacleRecord& o) {
  o.Exist = r.I16();
  if (o.Exist != -1) r.Fail("an obstacle record that holds no obstacle");
  o.Pos = ReadVector(r);
  o.Width = Coordinate(r.F32());
  o.Height = Coordinate(r.F32());
  o.Color = r.I32();
  o.Vel = ReadVector(r);
  r.SkipToRecordEnd();
}

void WriteShot(Writer& w, int slot) {
  const ShotRecord& s = ShotTable[slot];
  // A shot that has hit is removed at the start of the next shot update: on file it
  // is a free slot, so that no reader lets it fly on and hit again. The resume item
  // gives it back its turn.
  const std::int16_t exist = s.Flash ? std::int16_t(0) : s.Exist;
  w.I16(exist);
  WriteVector(w, s.Pos);
  WriteVector(w, s.OldPos);
  WriteVector(w, s.Vel);
  w.I16(s.Parent);
  w.I16(s.Age);
  w.F32(s.Nrg);
  w.F32(s.Range);
  w.I16(s.Value);
  w.I32(s.Color);
  w.I16(s.ShotType);
  w.I16(s.FromVeg);
  WriteString16(w, s.FromSpecie);
  w.I16(s.MemLoc);
  w.I16(s.MemVal);
  bool virus = exist != 0 && s.ShotType == ShotKind::Virus && DNAManipulations::ArrayHasItems(s.Dna);
  int c = virus ? static_cast<int>(std::min<std::size_t>(s.Dna.size() - 1, kMaxDnaPositions)) : 0;
  w.I16(static_cast<std::int16_t>(c));
  for (int p = 1; p <= c; ++p) {
    w.I16(s.Dna[p].Type);
    w.I16(s.Dna[p].Value);
  }
  w.I16(s.GeneNum);
  w.I16(s.Stored);
  w.RecordEnd();
}

void ReadShot(Reader& r, ShotRecord& s) {
  s.Exist = r.I16();
  s.Pos = ReadVector(r);
  s.OldPos = ReadVector(r);
  s.Vel = ReadVector(r);
  s.Parent = r.I16();
  s.Age = r.I16();
  s.Nrg = Clamped(r.F32(), -32000, 32000);
  s.Range = r.F32();
  s.Value = std::min<std::int16_t>(r.I16(), 32000);
  s.Color = r.I32();
  s.ShotType = r.I16();
  s.FromVeg = r.I16();
  s.FromSpecie = ReadString16(r, "a shot's species name");
  // A location above 1000 is brought into 1..1000 when the shot hits, and only
  // then: a delgene shot (340) is told from one aimed at 1340 by the value as stored.
  s.MemLoc = r.I16();
  s.MemVal = r.I16();
  int c = r.I16();
  if (c > 0) {
    if (c > kMaxDnaPositions) r.Fail("a virus longer than 32000 elements");
    ReadDnaElements(r, s.Dna, c);
    if (DNAManipulations::FindEndPosition(s.Dna) > c) r.Fail("a virus without its end element");
  }
  s.GeneNum = r.I16();
  s.Stored = r.I16();
  r.SkipToRecordEnd();
  s.Flash = 0;
}

// ---------------------------------------------------------------------------
// Relinking ties

namespace {

// The save-time slots of `cells` mapped to their slots now: the first cell in list
// order whose OldSlot is the value.
class SlotMap {
 public:
  explicit SlotMap(std::span<const std::int16_t> cells) {
    for (std::int16_t slot : cells) {
      std::int16_t old = RobotTable[slot].OldSlot;
      if (old >= 1 && newSlot_[old] == 0) newSlot_[old] = slot;
    }
  }
  std::int16_t operator()(std::int16_t old) const { return old >= 1 ? newSlot_[old] : 0; }

 private:
  std::array<std::int16_t, 32768> newSlot_{};
};

// Entries 1.. of a list while Partner is at least 1 (never entry 10).
int TieListLength(const RobotRecord& robot) {
  int n = 0;
  while (n < MaxTies && robot.Ties[n + 1].Partner >= 1) ++n;
  return n;
}

// Removes entry i as cutting a tie does: the later entries move down one place and
// entry 10 becomes empty.
void RemoveTieEntry(RobotRecord& robot, int i) {
  for (int e = i; e < TieListSize - 1; ++e) robot.Ties[e] = robot.Ties[e + 1];
  robot.Ties[TieListSize - 1].Partner = 0;
}

// Translates the partners of the ties of `cells` (slots now) through `toNew` and
// keeps only the ties both of whose entries are at live cells and name each other;
// a pair of robots keeps its first tie only. Removed entries close up as when a tie
// is cut, and every PartnerSlot names its entry's new index.
void RelinkTies(std::span<const std::int16_t> cells, const SlotMap& toNew) {
  struct Entry {
    std::int16_t partner = 0;  // slot now, 0 when it names no cell
    bool keep = false;
  };
  std::vector<std::array<Entry, TieListSize>> entries(cells.size());
  std::vector<int> length(cells.size());
  std::vector<int> cellIndex(RobotTableSize, -1);
  for (std::size_t k = 0; k < cells.size(); ++k) cellIndex[cells[k]] = static_cast<int>(k);
  for (std::size_t k = 0; k < cells.size(); ++k) {
    const RobotRecord& robot = RobotTable[cells[k]];
    length[k] = TieListLength(robot);
    for (int i = 1; i <= length[k]; ++i) entries[k][i].partner = toNew(robot.Ties[i].Partner);
  }
  // A tie is kept when both its entries point at each other; decided once for the
  // pair, so both ends always agree.
  std::vector<bool> decided(cells.size() * TieListSize, false);
  for (std::size_t k = 0; k < cells.size(); ++k) {
    std::int16_t s = cells[k];
    if (!RobotTable[s].Exist) continue;
    for (int i = 1; i <= length[k]; ++i) {
      if (decided[k * TieListSize + i]) continue;
      decided[k * TieListSize + i] = true;
      std::int16_t q = entries[k][i].partner;
      if (q == 0 || q == s || !RobotTable[q].Exist) continue;
      int kq = cellIndex[q];
      int j = RobotTable[s].Ties[i].PartnerSlot;
      if (kq < 0 || j < 1 || j > length[kq] || decided[kq * TieListSize + j]) continue;
      if (entries[kq][j].partner != s || RobotTable[q].Ties[j].PartnerSlot != i) continue;
      bool duplicate = false;
      for (int e = 1; e < i; ++e)
        if (entries[k][e].keep && entries[k][e].partner == q) duplicate = true;
      decided[kq * TieListSize + j] = true;
      if (duplicate) continue;
      entries[k][i].keep = true;
      entries[kq][j].keep = true;
    }
  }
  // New indexes, then the lists closed up, then the partner fields.
  std::vector<std::array<std::int16_t, TieListSize>> newIndex(cells.size());
  for (std::size_t k = 0; k < cells.size(); ++k) {
    std::int16_t next = 1;
    for (int i = 1; i <= length[k]; ++i)
      if (entries[k][i].keep) newIndex[k][i] = next++;
  }
  for (std::size_t k = 0; k < cells.size(); ++k) {
    RobotRecord& robot = RobotTable[cells[k]];
    for (int i = length[k]; i >= 1; --i)
      if (!entries[k][i].keep) RemoveTieEntry(robot, i);
    int kept = 0;
    for (int i = 1; i <= length[k]; ++i) {
      if (!entries[k][i].keep) continue;
      ++kept;
      std::int16_t q = entries[k][i].partner;
      // The entry's PartnerSlot still holds the partner's old index.
      TieRecord& t = robot.Ties[kept];
      t.PartnerSlot = newIndex[cellIndex[q]][t.PartnerSlot];
      t.Partner = q;
    }
    for (int e = kept + 1; e < TieListSize; ++e) robot.Ties[e].Partner = 0;
  }
}

}  // namespace

void RelinkAllTies(int n) {
  std::vector<std::int16_t> cells;
  for (int slot = 1; slot <= n; ++slot) cells.push_back(static_cast<std::int16_t>(slot));
  RelinkTies(cells, SlotMap(cells));
}

void RelinkOrganismTies(const CellList& list, int c) {
  std::span<const std::int16_t> cells(list.data(), static_cast<std::size_t>(std::clamp(c, 0, MaxOrganismCells)));
  RelinkTies(cells, SlotMap(cells));
}

void RelinkShotOwners(std::int32_t m) {
  std::vector<std::int16_t> live;
  for (int slot = 1; slot <= HighestRobotSlot; ++slot)
    if (RobotTable[slot].Exist) live.push_back(static_cast<std::int16_t>(slot));
  SlotMap toNew(live);
  for (std::int32_t k = 1; k <= m && k < static_cast<std::int32_t>(ShotTable.size()); ++k) {
    ShotRecord& s = ShotTable[k];
    if (!s.Exist) continue;
    s.Parent = toNew(s.Parent);
    if (!s.Stored) continue;
    if (s.Parent == 0) {
      s.Stored = 0;
      continue;
    }
    // A robot holds one virus: an earlier shot it held is no longer held.
    std::int32_t& held = RobotTable[s.Parent].VirusShotIndex;
    if (held >= 1 && held < k) ShotTable[held].Stored = 0;
    held = k;
  }
}

// ---------------------------------------------------------------------------
// Fields of loaded robots and shots that the files do not carry

namespace {

// Memory cells through which the world mirrors state that the robot record does
// not carry.
constexpr int kVirusGeneCell = 335;   // mkvirus: the gene a stored virus was made from
constexpr int kVirusTimerCell = 337;  // vtimer: the countdown of the stored virus
constexpr int kKillsCell = 220;       // kills
constexpr int kParalyzedCell = 837;   // paralyzed: paralysis cycles left
constexpr int kPoisonedCell = 838;    // poisoned: poisoning cycles left
// The longest countdown of a stored virus.
constexpr std::int32_t kMaxVirusTimer = 32000;
// The lifetime a birth tie is made with.
constexpr std::int16_t kBirthTieLifetime = 100;

// Spring and damping of a tie as it is made, and of a hardened (bone) tie.
constexpr float kSoftSpring = 0.005f;
constexpr float kSoftDamping = 0.01f;
constexpr float kBoneSpring = 0.05f;
constexpr float kBoneDamping = 0.1f;

// The element a virus's gene begins with: the gene is copied from its cond on.
constexpr DnaElement kCondElement{DnaElementType::Flow, 1};

// A tie hardens in the spring step in which its lifetime counter reaches -1 and is
// permanent (0) from the next one on. The world makes ties only with a lifetime of
// -20 (DNA ties, which harden) or 100 (birth ties, cut when they reach 1), so an
// end at -1 or 0 has hardened and any other end is still soft.
bool HasHardened(const TieRecord& t) { return t.Last == 0 || t.Last == -1; }

// Centre to centre, as the tie routines measure it.
double CentreDistance(const RobotRecord& a, const RobotRecord& b) {
  const double dx = double(a.Pos.X) - b.Pos.X;
  const double dy = double(a.Pos.Y) - b.Pos.Y;
  return std::sqrt(dx * dx + dy * dy);
}

// A value that the senses last wrote into `cell`, when the field no longer matches
// it; the field itself when it still does (the cell holds it rounded).
float AsLastSensed(float field, std::int16_t cell) {
  return Robots::ClampInt(field) == cell ? field : static_cast<float>(cell);
}

// The rest length of a loaded tie, which is not stored: the world sets it to the
// robots' distance when the tie is made (to the nearest twip) and again when it
// hardens (exactly), and fixlen may set it later. A bone tie holds its robots near
// its rest length, and a tie still hardening is at most 19 cycles old: both take
// the distance now. A birth tie (the only one numbered 0) was made with the child
// touching its parent, the two radii apart, and the robots may have moved apart
// since: it takes the sum of their radii.
float RestLength(const RobotRecord& robot, const TieRecord& t, bool bone) {
  if (t.Partner > MaxRobotSlot) return 0;
  const RobotRecord& partner = RobotTable[t.Partner];
  if (bone) return static_cast<float>(CentreDistance(robot, partner));
  if (t.Port == 0) return static_cast<float>(Numbers::RoundHalfEven(double(robot.Radius) + partner.Radius));
  return static_cast<float>(Numbers::RoundHalfEven(CentreDistance(robot, partner)));
}

// The ties of a loaded robot: a hardened end gets the bone tie's spring and damping,
// a soft end those of a new tie (the stiffness stifftie gives is not stored).
void DeriveTieKinds(RobotRecord& robot) {
  for (int k = 1; k <= TieListLength(robot); ++k) {
    TieRecord& t = robot.Ties[k];
    const bool bone = HasHardened(t);
    t.TieType = bone ? BoneTie : SoftTie;
    t.Spring = bone ? kBoneSpring : kSoftSpring;
    t.Damping = bone ? kBoneDamping : kSoftDamping;
  }
}

// Once every loaded robot has its radius.
void DeriveRestLengths(RobotRecord& robot) {
  for (int k = 1; k <= TieListLength(robot); ++k) {
    TieRecord& t = robot.Ties[k];
    t.NaturalLength = RestLength(robot, t, t.TieType == BoneTie);
  }
}

// What a loaded robot derives from its own stored fields, whether or not the file
// carried the rest.
void DeriveFromStoredFields(std::int16_t slot) {
  RobotRecord& robot = RobotTable[slot];
  robot.Radius = Robots::BodyToRadius(robot.Body);
  robot.AimVector = Common::VecMake(std::cos(double(robot.Aim)), std::sin(double(robot.Aim)));
  // A corpse counts no DNA usage.
  if (robot.Corpse) robot.DnaUsageCounts.fill(0);
}

// The fields the resume item carries, derived from the stored ones for a file that
// lacks it.
void DeriveUncarriedFields(std::int16_t slot) {
  RobotRecord& robot = RobotTable[slot];
  const auto& cells = robot.MemoryCells;
  Physics::ComputeMass(slot);

  DeriveTieKinds(robot);
  const int ties = TieListLength(robot);
  robot.NumTies = static_cast<float>(ties);
  // The multi-robot flag is set when a tie hardens and kept while the robot has a
  // tie; the multi cell shows it too.
  bool hardened = false;
  for (int k = 1; k <= ties; ++k) hardened = hardened || robot.Ties[k].TieType == BoneTie;
  robot.Multibot = Numbers::Flag(ties > 0 && (hardened || cells[TieCell::multi] == 1));

  // The energy and body the senses were last filled with (the next filling reports
  // the change since then), and the kills the kills cell counts.
  robot.PrevNrg = AsLastSensed(Numbers::ClampSingle(robot.Nrg, 0, 32000), cells[SenseCell::nrg]);
  robot.PrevBody = AsLastSensed(robot.Body, cells[SenseCell::body]);
  robot.Kills = std::max<std::int32_t>(cells[kKillsCell], 0);

  // Paralysis and poisoning go on counting down from the cycles their cells show;
  // the cell they force is not stored, so they force none.
  robot.Paralyzed = Numbers::Flag(cells[kParalyzedCell] >= 1);
  robot.ParalysisCycles = robot.Paralyzed ? cells[kParalyzedCell] : 0;
  robot.Poisoned = Numbers::Flag(cells[kPoisonedCell] >= 1);
  robot.PoisonCycles = robot.Poisoned ? cells[kPoisonedCell] : 0;
}

// A robot that holds a stored virus goes on with its countdown: the vtimer cell
// shows it, except in the cycle the virus was stored, which starts it at twice the
// gene's length.
void DeriveVirusTimer(std::int16_t slot) {
  RobotRecord& robot = RobotTable[slot];
  robot.VirusTimer = 0;
  if (robot.VirusShotIndex == 0) return;
  const std::int16_t shown = robot.MemoryCells[kVirusTimerCell];
  if (shown >= 1) {
    robot.VirusTimer = shown;
    return;
  }
  const std::int32_t length = Robots::GeneTokenCount(slot, robot.MemoryCells[kVirusGeneCell]);
  robot.VirusTimer = static_cast<std::int32_t>(std::min<std::int64_t>(2 * std::int64_t{length}, kMaxVirusTimer));
}

// A robot that gave birth after its senses were last filled (its birth tie still
// has its whole lifetime) had the child's body then; its energy after the birth,
// the tie paid, counts as sensed, so that the share given away is no energy drop.
void DeriveSensedBeforeBirth(RobotRecord& robot) {
  for (int k = 1; k <= TieListLength(robot); ++k) {
    const TieRecord& t = robot.Ties[k];
    if (t.Port != 0 || t.Back || t.Last != kBirthTieLifetime || t.Partner > MaxRobotSlot) continue;
    robot.PrevBody = static_cast<float>(double(robot.PrevBody) + RobotTable[t.Partner].Body);
    robot.PrevNrg = robot.Nrg;
  }
}

// Robots that joined the world after its last census and the last filling of the
// senses: the children born, the plants planted and the robots inserted at the end
// of a cycle, which have not lived through one yet.
bool JoinedAfterTheSenses(const RobotRecord& robot) { return robot.Exist && robot.Age == 0; }

// What the focus eye sees, as the robot's last filling of its senses found it: its
// eyes look again at the world as it was loaded, without the robots that were not
// there yet (the caller hides them). The eye cells themselves are stored and stay
// as they are.
void DeriveSeenObject(std::int16_t slot) {
  RobotRecord& robot = RobotTable[slot];
  robot.SeenIndex = 0;
  robot.SeenKind = 0;
  if (robot.Corpse || robot.DisableDNA || robot.DisableVision) return;
  const std::array<std::int16_t, MemoryCellCount> cells = robot.MemoryCells;
  Senses::ComputeEyes(slot);
  robot.MemoryCells = cells;
}

// The focus eyes of `cells`, with the robots that joined after the senses were last
// filled hidden while they look (they have not looked themselves either).
void DeriveSeenObjects(std::span<const std::int16_t> cells) {
  std::vector<std::int16_t> hidden;
  for (int slot = 1; slot <= HighestRobotSlot; ++slot)
    if (JoinedAfterTheSenses(RobotTable[slot])) hidden.push_back(static_cast<std::int16_t>(slot));
  for (std::int16_t slot : hidden) RobotTable[slot].Exist = 0;
  {
    Senses::VisionPass vision;
    for (std::int16_t slot : cells)
      if (RobotTable[slot].Exist) DeriveSeenObject(slot);
  }
  for (std::int16_t slot : hidden) RobotTable[slot].Exist = -1;
}

// A virus read from a file lacks the first element of its gene, which is always the
// gene's cond.
void DeriveLoadedShots() {
  for (std::size_t k = 1; k < ShotTable.size(); ++k) {
    ShotRecord& s = ShotTable[k];
    if (s.Exist && s.ShotType == ShotKind::Virus && s.Dna.size() > 1) s.Dna[0] = kCondElement;
  }
}

// The census of a loaded world, running and latched, as the saved world counted it
// in its last cycle: the counts of the world that ran before mean nothing here. A
// robot that joined after that census (born or planted at the end of the cycle)
// counts only as a vegetable, which its birth or planting counted at once.
void CountLoadedPopulation() {
  PopulationCount = NotVegsCount = VegsCount = 0;
  for (int slot = 1; slot <= HighestRobotSlot; ++slot) {
    const RobotRecord& robot = RobotTable[slot];
    if (!robot.Exist) continue;
    if (robot.Veg) ++VegsCount;
    if (JoinedAfterTheSenses(robot)) continue;
    ++PopulationCount;
    if (!robot.Veg && !robot.Corpse) ++NotVegsCount;
  }
  TotalObjects = PopulationCount;
  TotalBots = NotVegsCount;
  TotalVegs = VegsCount;
}

}  // namespace

void DeriveAfterLoad(std::span<const std::int16_t> cells, const std::vector<bool>& carried) {
  auto isCarried = [&carried](std::size_t k) { return k < carried.size() && carried[k]; };
  for (std::size_t k = 0; k < cells.size(); ++k) {
    DeriveFromStoredFields(cells[k]);
    if (!isCarried(k)) DeriveUncarriedFields(cells[k]);
  }
  // These need the partners and the other robots derived.
  for (std::size_t k = 0; k < cells.size(); ++k) {
    const std::int16_t slot = cells[k];
    if (!RobotTable[slot].Exist) continue;
    if (isCarried(k)) {
      // The countdown runs only while the virus is held.
      if (RobotTable[slot].VirusShotIndex == 0) RobotTable[slot].VirusTimer = 0;
      continue;
    }
    DeriveRestLengths(RobotTable[slot]);
    DeriveSensedBeforeBirth(RobotTable[slot]);
    Ties::WeighOrganism(slot);
    DeriveVirusTimer(slot);
  }
  DeriveSeenObjects(cells);
}

// ---------------------------------------------------------------------------
// Simulation file

namespace {

enum class Presence { Always, IfPresent };

// The items of the simulation file after the robots, in file order, for both
// directions: the writer writes every item; the reader reads an "if present" item
// only while the file has not ended, stores defaults first and drops constants.
class SimItemWriter {
 public:
  static constexpr bool Reading = false;
  explicit SimItemWriter(Writer& w) : w_(w) {}
  bool Present(Presence) const { return true; }
  void Default(std::int16_t&, std::int16_t) {}
  void Default(std::int32_t&, std::int32_t) {}
  void Default(float&, float) {}
  void I16(std::int16_t& v, Presence = Presence::Always) { w_.I16(v); }
  void I32(std::int32_t& v, Presence = Presence::Always) { w_.I32(v); }
  void F32(float& v, Presence = Presence::Always) { w_.F32(v); }
  void F64(double& v, Presence = Presence::Always) { w_.F64(v); }
  void Constant16(std::int16_t v, Presence = Presence::Always) { w_.I16(v); }
  void Constant32(std::int32_t v, Presence = Presence::Always) { w_.I32(v); }
  // An i32 length and the bytes. Returns whether the bytes were read.
  bool String(std::string& s, Presence = Presence::Always, bool = false) {
    std::size_t n = std::min<std::size_t>(s.size(), std::numeric_limits<std::int32_t>::max());
    w_.I32(static_cast<std::int32_t>(n));
    w_.Bytes(std::string_view(s).substr(0, n));
    return true;
  }

 private:
  Writer& w_;
};

class SimItemReader {
 public:
  static constexpr bool Reading = true;
  explicit SimItemReader(Reader& r) : r_(r) {}
  Reader& File() { return r_; }
  bool Present(Presence p) const { return p == Presence::Always || !r_.AtEnd(); }
  void Default(std::int16_t& v, std::int16_t d) { v = d; }
  void Default(std::int32_t& v, std::int32_t d) { v = d; }
  void Default(float& v, float d) { v = d; }
  void I16(std::int16_t& v, Presence p = Presence::Always) {
    if (Present(p)) v = r_.I16();
  }
  void I32(std::int32_t& v, Presence p = Presence::Always) {
    if (Present(p)) v = r_.I32();
  }
  void F32(float& v, Presence p = Presence::Always) {
    if (Present(p)) v = r_.F32();
  }
  void F64(double& v, Presence p = Presence::Always) {
    if (Present(p)) v = r_.F64();
  }
  void Constant16(std::int16_t, Presence p = Presence::Always) {
    if (Present(p)) r_.I16();
  }
  void Constant32(std::int32_t, Presence p = Presence::Always) {
    if (Present(p)) r_.I32();
  }
  // The length and the bytes are tested separately: a file that ends between them
  // leaves the text as it was. `magnitude` lets a negative length count as its
  // magnitude.
  bool String(std::string& s, Presence p = Presence::Always, bool magnitude = false) {
    if (!Present(p)) return false;
    std::int64_t n = r_.I32();
    if (magnitude && n < 0) n = -n;
    if (n > 0 && !Present(p)) return false;
    s = r_.Bytes(CheckedLength(r_, n, "a text"));
    return true;
  }

 private:
  Reader& r_;
};

// A species path as loaded: up to the program's robots folder, whatever folder it
// was saved in, then the program's folder put in front. A path with no robots
// folder keeps only its last seven characters. The robots folder is found in any
// case, since the folder on this system is "robots".
std::string RerootSpeciesPath(std::string path) {
  auto robotsAt = [&path](std::size_t at) {
    if (path[at] != '\\') return false;
    static const char kRobots[] = "robots";
    for (std::size_t i = 0; i < 6; ++i)
      if (std::tolower(static_cast<unsigned char>(path[at + 1 + i])) != kRobots[i]) return false;
    return true;
  };
  // Characters are dropped from the front until the robots folder begins or seven
  // are left: the first place where either holds, found in one pass.
  std::size_t from = 0;
  while (path.size() - from > 7 && !robotsAt(from)) ++from;
  path.erase(0, from);
  // The kept part always forms a folder inside the program's folder, never a
  // sibling of it.
  if (!path.empty() && path[0] != '\\' && path[0] != '/') path.insert(0, 1, '\\');
  return MDIForm1::MainDir + path;
}

// Item 92's, 93's and 98's tables, read into scratch space.
struct SimTables {
  std::vector<TeleporterRecord> teleporters;
  std::vector<ObstacleRecord> obstacles;
  std::vector<ShotRecord> shots;  // slots 0..m when read
  bool shotsRead = false;
  bool lastUniqueIdRead = false;
};

// A name or path longer than any folder can hold.
void CheckFits(Reader& r, const std::string& text, std::size_t most, const char* what) {
  if (text.size() > most)
    r.Fail(std::string("the file names ") + what + " of " + std::to_string(text.size()) +
           " characters; no folder holds more than " + std::to_string(most));
}

template <class IO>
void CheckLength(IO& io, const std::string& text, std::size_t most, const char* what) {
  if constexpr (IO::Reading) CheckFits(io.File(), text, most, what);
}

// Species block A for one species.
template <class IO>
void SpeciesBlockA(IO& io, SpeciesRecord& sp, const SettingsRecord& s) {
  const Presence ifp = Presence::IfPresent;
  io.I16(sp.ColorIndex, ifp);
  io.I32(sp.Color, ifp);
  io.I16(sp.Fixed, ifp);
  if (io.Present(ifp))
    for (float& rate : sp.Mutables.Rate) io.F32(rate);
  io.I16(sp.Mutables.Enabled, ifp);
  if (io.String(sp.Name, ifp, true) && IO::Reading) CheckLength(io, sp.Name, stringops::MaxNameLength, "a species name");
  io.Constant16(8, ifp);
  if constexpr (IO::Reading) {
    if (io.String(sp.Path, ifp, true)) {
      CheckLength(io, sp.Path, stringops::MaxPathLength, "a species folder");
      sp.Path = RerootSpeciesPath(sp.Path);
    }
  } else {
    // A folder under the program's folder travels in its "&#" form, so that the
    // file stays good when the program's folder moves.
    std::string stored = stringops::StoredPath(sp.Path);
    io.String(stored, ifp, true);
  }
  io.Constant32(s.FieldHeight, ifp);
  io.Constant32(0, ifp);
  io.Constant32(s.FieldWidth, ifp);
  io.Constant32(0, ifp);
  if (IO::Reading) {
    sp.PosTop = 0;
    sp.PosLeft = 0;
    sp.PosBottom = 1;
    sp.PosRight = 1;
  }
  io.I16(sp.StartCount, ifp);
  if (io.Present(ifp))
    for (std::int16_t& skin : sp.Skin) io.I16(skin);
  io.I16(sp.StartEnergy, ifp);
  io.I16(sp.Veg, ifp);
}

void CheckSpeciesCount(Reader& r, std::int16_t count) {
  if (count < 0 || count > MaxSpeciesCount) r.Fail("species count outside 0..50");
}

template <class IO>
void SimSettingsItems(IO& io, SettingsRecord& s) {
  const Presence ifp = Presence::IfPresent;
  auto species = [&s](auto&& each) {
    for (int k = 0; k < SpeciesInUse(s); ++k) each(s.Specie[k]);
  };
  io.String(s.AutosaveRobName);
  io.I16(s.AutosaveRobMinutes);
  io.String(s.AutosaveSimName);
  io.I16(s.AutosaveSimMinutes);
  io.I16(s.SpareSwitch1);
  io.F32(s.Costs[CostIndex::ShotCost]);
  io.F32(s.LegacyAC);
  io.F32(s.Costs[CostIndex::StoreCost]);
  io.I16(s.DatabaseOn);
  io.I16(s.DatabaseExcludeVegs);
  if constexpr (IO::Reading) {
    io.String(s.DatabaseFile);
  } else {
    std::string stored = stringops::StoredPath(s.DatabaseFile);
    io.String(stored);
  }
  io.I16(s.SpareSwitch2);
  io.I16(s.DisableTies);
  io.I16(s.ShotExchangeIsProp);
  io.I16(s.ShotExchangeFix);
  io.F32(s.ShotExchangeProp);
  io.I32(s.FieldHeight);
  io.I16(s.FieldSize);
  io.I32(s.FieldWidth);
  io.I16(s.KillDistVegs);
  io.I32(s.EnergyAllotment);
  io.I16(s.PopulationLimit);
  io.I16(s.MinVegs);
  io.F32(s.MutationMultiplier);
  io.I32(s.MutOscHighCycles);
  io.I32(s.MutOscLowCycles);
  io.I16(s.MutOscillation);
  io.F32(s.Brownian);
  io.F32(s.VerticalGravity);
  io.F32(s.FrictionGravity);
  io.F32(s.MoveEfficiency);
  io.F32(s.LegacySF);
  io.I16(s.PopLimitMethod);
  io.String(s.SettingsNote, Presence::Always, true);
  io.I16(s.SpeciesCount);
  if constexpr (IO::Reading) CheckSpeciesCount(io.File(), s.SpeciesCount);
  io.I16(s.Toroidal);
  io.I32(s.TotalBorn);
  io.I32(s.TotalCycles);
  io.I32(s.RunSeconds);
  io.I16(s.PondMode);
  io.Constant16(0);  // read into CorpseMode, which the next but one item overwrites
  io.I16(s.LightIntensity);
  io.I16(s.CorpseMode);
  io.F32(s.DecaySize);
  io.F32(s.Gradient);
  io.I16(s.DayNight);
  io.I16(s.DayNightLength);
  io.I16(s.DecayPeriod);
  io.I16(s.DecayType);
  io.F32(s.Costs[CostIndex::MoveCost]);
  io.I16(s.F1Conditions);
  io.I16(s.RestartOnDeath);

  io.I16(s.RightLeftWrap, ifp);
  io.I16(s.TopDownWrap, ifp);
  io.I16(s.RepopAmount, ifp);
  io.I16(s.RepopCooldown, ifp);
  io.I16(s.ZeroMomentum, ifp);
  io.I32(s.UserSeed, ifp);
  io.I16(s.UserSeedOn, ifp);
  io.I16(s.SpeciesCount, ifp);
  if constexpr (IO::Reading) CheckSpeciesCount(io.File(), s.SpeciesCount);
  species([&](SpeciesRecord& sp) { SpeciesBlockA(io, sp, s); });
  io.I16(s.VegEnergyMode, ifp);
  io.F32(s.VegBodyShare, ifp);
  io.F32(s.StaticFriction, ifp);
  io.F32(s.KineticFriction, ifp);
  io.I16(s.PlanetEaters, ifp);
  io.F32(s.PlanetEatersG, ifp);
  io.F64(s.FluidViscosity, ifp);
  io.F64(s.FluidDensity, ifp);
  species([&](SpeciesRecord& sp) {
    MutablesRecord& m = sp.Mutables;
    io.I16(m.CopyErrorValuePercent, ifp);
    io.I16(m.PointValuePercent, ifp);
    for (int t = 0; t < MutationTypeCount; ++t) {
      io.F32(m.Mean[t], ifp);
      io.F32(m.StdDev[t], ifp);
    }
  });
  for (float& cost : s.Costs) io.F32(cost, ifp);
  species([&](SpeciesRecord& sp) {
    io.F32(sp.PosLeft, ifp);
    io.F32(sp.PosRight, ifp);
    io.F32(sp.PosTop, ifp);
    io.F32(sp.PosBottom, ifp);
  });
  // The two fix-ups hold for the values kept from before as well, when an older
  // file lacks the items.
  io.I16(s.WasteThreshold, ifp);
  if (IO::Reading && s.WasteThreshold == 0) s.WasteThreshold = 400;
  io.I16(s.GraphInterval, ifp);
  if (IO::Reading && (s.GraphInterval < 1 || s.GraphInterval > 32000)) s.GraphInterval = 200;
  io.Default(s.Elasticity, 0);
  io.F32(s.Elasticity, ifp);
  io.Default(s.FluidSolid, 2);
  io.I16(s.FluidSolid, ifp);
  io.Default(s.CostPreset, 2);
  io.I16(s.CostPreset, ifp);
  io.Default(s.MaxVelocity, 40);
  io.F32(s.MaxVelocity, ifp);
  if (IO::Reading) {
    if (s.FluidSolid < 0 || s.FluidSolid > 2) s.FluidSolid = 2;
    if (s.CostPreset < 0 || s.CostPreset > 2) s.CostPreset = 2;
    if (!(s.MaxVelocity > 0 && s.MaxVelocity <= 200)) s.MaxVelocity = 40;
  }
  io.Default(s.NoShotDecay, 0);
  io.I16(s.NoShotDecay, ifp);
  io.Default(s.SunUpThreshold, 500000);
  io.I32(s.SunUpThreshold, ifp);
  io.Default(s.SunUpOn, 0);
  io.I16(s.SunUpOn, ifp);
  io.Default(s.SunDownThreshold, 1000000);
  io.I32(s.SunDownThreshold, ifp);
  io.Default(s.SunDownOn, 0);
  io.I16(s.SunDownOn, ifp);
  io.Default(s.AutosaveStripMutations, 0);
  io.I16(s.AutosaveStripMutations, ifp);
  io.Default(s.AutosaveDeleteOldSims, 0);
  io.I16(s.AutosaveDeleteOldSims, ifp);
  io.Default(s.FixBotRadii, 0);
  io.I16(s.FixBotRadii, ifp);
  io.Default(s.DayCycleCounter, 0);
  io.I32(s.DayCycleCounter, ifp);
  io.Default(s.Daytime, -1);
  io.I16(s.Daytime, ifp);
  io.Default(s.SunThresholdMode, 0);
  io.I16(s.SunThresholdMode, ifp);
}

// Items 94 to 97 around the obstacle table and before the shots.
template <class IO>
void SimSettingsItems94to97(IO& io, SettingsRecord& s) {
  const Presence ifp = Presence::IfPresent;
  io.Default(s.AutosaveDeleteOldRobs, 0);
  io.I16(s.AutosaveDeleteOldRobs, ifp);
  for (int k = 0; k < SpeciesInUse(s); ++k) {
    SpeciesRecord& sp = s.Specie[k];
    for (std::int16_t* v : {&sp.DisableVision, &sp.DisableDNA, &sp.DisableMovementSysvars}) {
      io.Default(*v, 0);
      io.I16(*v, ifp);
    }
  }
  for (std::int16_t* v : {&s.ShapesVisible, &s.ShapesDriftV, &s.ShapesDriftH, &s.ShapesSeeThrough,
                          &s.ShapesAbsorbShots, &s.ShapeMaxVelocity, &s.ShapesTransparent, &s.ShapesBlack}) {
    io.Default(*v, 0);
    io.I16(*v, ifp);
  }
  for (int k = 0; k < SpeciesInUse(s); ++k) {
    io.Default(s.Specie[k].DisableReproduction, 0);
    io.I16(s.Specie[k].DisableReproduction, ifp);
  }
}

// Items 100 and 101 after the unique-id counter.
template <class IO>
void SimSettingsItems100to101(IO& io, SettingsRecord& s) {
  const Presence ifp = Presence::IfPresent;
  for (int k = 0; k < SpeciesInUse(s); ++k) {
    io.Default(s.Specie[k].VirusImmune, 0);
    io.I16(s.Specie[k].VirusImmune, ifp);
  }
  for (int k = 0; k < SpeciesInUse(s); ++k) {
    for (std::int16_t* v : {&s.Specie[k].Population, &s.Specie[k].SubSpeciesCounter}) {
      io.Default(*v, 0);
      io.I16(*v, ifp);
    }
  }
}

// A name from the file that becomes a path must stay inside the program's folder.
void CheckConfined(Reader& r, const std::string& stored, const char* what) {
  CheckFits(r, stored, stringops::MaxPathLength, what);
  if (!stringops::StaysInsideMainDir(stored))
    r.Fail(std::string("the file names ") + what + " outside the program's folder: \"" + stored + "\"");
}

void CheckStem(Reader& r, const std::string& stem, const char* what) {
  if (!stem.empty() && !stringops::IsPlainFileName(stem))
    r.Fail(std::string("the file names ") + what + " that is not a plain file name: \"" + stem + "\"");
}

void CheckNamedPaths(Reader& r, const SettingsRecord& s, const std::vector<TeleporterRecord>& teleporters) {
  CheckStem(r, s.AutosaveRobName, "an organism autosave name");
  CheckStem(r, s.AutosaveSimName, "a simulation autosave name");
  CheckConfined(r, s.DatabaseFile, "a database file");
  for (int k = 0; k < SpeciesInUse(s); ++k) {
    CheckConfined(r, s.Specie[k].Path, "a species folder");
    CheckStem(r, s.Specie[k].Name, "a species");
  }
  for (const TeleporterRecord& t : teleporters) CheckConfined(r, t.Path, "a teleporter folder");
}

// A whole simulation file read into scratch space.
struct SimImage {
  std::vector<RobotRecord> robots;
  SettingsRecord settings;
  SimTables tables;
  std::optional<ResumeItem::State> resume;
};

void ParseSimFile(Reader& r, SimImage& image) {
  const Presence ifp = Presence::IfPresent;
  std::int16_t n = r.I16();
  if (n < 0 || n > MaxRobotSlot) r.Fail("robot count outside 0..9999");
  if (static_cast<std::size_t>(n) * kMinRobotRecord > r.Remaining()) r.Fail("more robots announced than the file holds");
  image.robots.resize(static_cast<std::size_t>(n));
  for (RobotRecord& robot : image.robots) ReadRobotFields(r, robot);

  SettingsRecord& s = image.settings;
  SimItemReader io(r);
  SimSettingsItems(io, s);

  std::int16_t t = 0;
  io.I16(t, ifp);
  if (t < 0 || t > MaxTeleporters) r.Fail("teleporter count outside 0..10");
  if (static_cast<std::size_t>(t) * kMinTeleporterRecord > r.Remaining()) r.Fail("more teleporters announced than the file holds");
  image.tables.teleporters.resize(static_cast<std::size_t>(t));
  for (TeleporterRecord& tp : image.tables.teleporters) ReadTeleporter(r, tp);

  std::int16_t o = 0;
  io.I16(o, ifp);
  if (o < 0 || o > MaxObstacles) r.Fail("obstacle count outside 0..1000");
  if (static_cast<std::size_t>(o) * kMinObstacleRecord > r.Remaining()) r.Fail("more obstacles announced than the file holds");
  image.tables.obstacles.resize(static_cast<std::size_t>(o));
  for (ObstacleRecord& ob : image.tables.obstacles) ReadObstacle(r, ob);

  SimSettingsItems94to97(io, s);

  std::int32_t m = 0;
  io.I32(m, ifp);
  if (m < 0 || m >= 1000000) r.Fail("shot table size outside 0..999999");
  if (m > 0) {
    if (static_cast<std::size_t>(m) * kMinShotRecord > r.Remaining()) r.Fail("more shots announced than the file holds");
    image.tables.shots.resize(static_cast<std::size_t>(m) + 1);
    for (std::int32_t k = 1; k <= m; ++k) ReadShot(r, image.tables.shots[k]);
    image.tables.shotsRead = true;
  }

  io.Default(s.LastUniqueId, n);
  io.I32(s.LastUniqueId, ifp);
  SimSettingsItems100to101(io, s);
  image.resume = ResumeItem::Read(r, image.robots, true, image.tables.shots);

  if (s.Costs[CostIndex::DynamicCostSensitivity] == 0) s.Costs[CostIndex::DynamicCostSensitivity] = 500;
  CheckNamedPaths(r, s, image.tables.teleporters);
  // Every robot would pile up at the edge of a field without room.
  if (s.FieldWidth <= 0 || s.FieldHeight <= 0)
    r.Fail("a field of width " + std::to_string(s.FieldWidth) + " and height " + std::to_string(s.FieldHeight) +
           "; both must be above 0");
}

// The resume item's values onto the records read, before anything is relinked: tie
// entries move with their values when a list closes up, and the shots that have hit
// are live again for their last turn.
void PutResumeItemOnImage(SimImage& image) {
  if (!image.resume) return;
  for (std::size_t k = 0; k < image.robots.size(); ++k) ResumeItem::PutRobot(image.resume->Robots[k], image.robots[k]);
  if (!image.resume->World) return;
  for (std::int32_t slot : image.resume->World->HitShots) {
    image.tables.shots[slot].Exist = -1;
    image.tables.shots[slot].Flash = -1;
  }
}

// The rest of the resume item once the loaded world stands in slots 1..n, in file
// order: what the focus eyes saw, the owners of the shots, the census and the cycle
// driver's memory. A robot that was seen or owned a shot but is not in the file
// left a slot that is free now, as n + 1 is.
void PutResumeItemOnWorld(const ResumeItem::State& resume, int n) {
  const std::int32_t gone = std::min(n + 1, MaxRobotSlot + 1);
  for (int k = 0; k < n; ++k) {
    const ResumeItem::RobotState& state = resume.Robots[static_cast<std::size_t>(k)];
    RobotRecord& robot = RobotTable[k + 1];
    robot.SeenKind = state.SeenKind;
    robot.SeenIndex = state.SeenKind == 0 && state.SeenIndex == ResumeItem::GoneRobot ? gone : state.SeenIndex;
  }
  if (!resume.World) return;
  for (std::int32_t slot : resume.World->OrphanShots) ShotTable[slot].Parent = static_cast<std::int16_t>(gone);
  ResumeItem::PutCycleState(*resume.World);
}

// Puts a checked image into the world. Nothing here can fail on the file's account.
void CommitSimImage(SimImage& image) {
  PutResumeItemOnImage(image);
  for (RobotRecord& slot : RobotTable) slot = RobotRecord{};
  int n = static_cast<int>(image.robots.size());
  HighestRobotSlot = static_cast<std::int16_t>(n);
  for (int k = 0; k < n; ++k) RobotTable[k + 1] = std::move(image.robots[k]);
  // The loaded robots take their ids from the counter as it stood before the load;
  // the loaded counter never falls below the last of them, so later births never
  // reuse a loaded robot's id.
  for (int slot = 1; slot <= n; ++slot) FinishLoadedRobot(slot);
  std::int32_t lastGiven = LiveSettings.LastUniqueId;
  RelinkAllTies(n);

  CopySettings(LiveSettings, image.settings);
  LiveSettings.LastUniqueId = std::max(image.settings.LastUniqueId, lastGiven);

  std::vector<TeleporterRecord>& teleporters = image.tables.teleporters;
  for (int k = 1; k < TeleporterTableSize; ++k)
    TeleporterTable[k] = k <= static_cast<int>(teleporters.size()) ? std::move(teleporters[k - 1]) : TeleporterRecord{};
  TeleporterCount = static_cast<std::int16_t>(teleporters.size());
  std::vector<ObstacleRecord>& obstacles = image.tables.obstacles;
  for (int k = 1; k < ObstacleTableSize; ++k)
    ObstacleTable[k] = k <= static_cast<int>(obstacles.size()) ? obstacles[k - 1] : ObstacleRecord{};
  ObstacleCount = static_cast<std::int16_t>(obstacles.size());
  // Slot numbers held elsewhere (selections, the compactor) named the old tables.
  Teleport::TableReplaced();
  Obstacles::TableReplaced();

  if (image.tables.shotsRead) {
    ShotTable = std::move(image.tables.shots);
    ShotCapacity = static_cast<std::int32_t>(ShotTable.size()) - 1;
  } else {
    ShotCapacity = 100;
    ShotTable.assign(101, ShotRecord{});
  }
  NextShotSlot = 1;
  RelinkShotOwners(ShotCapacity);

  // The world is whole now: what it derives from its stored fields follows.
  DeriveLoadedShots();
  std::vector<std::int16_t> loaded;
  for (int slot = 1; slot <= n; ++slot) loaded.push_back(static_cast<std::int16_t>(slot));
  DeriveAfterLoad(loaded, std::vector<bool>(loaded.size(), image.resume.has_value()));
  CountLoadedPopulation();
  if (image.resume) PutResumeItemOnWorld(*image.resume, n);

  CopySettings(TmpOtps, LiveSettings);
  // The restart switch is read by the world from its own global, which the
  // settings dialog fills from the record; until it does, it follows what was read.
  F1Mode::RestartSimOption = TmpOtps.RestartOnDeath;
}

}  // namespace

void WriteSimFile(Writer& w) {
  std::vector<std::int16_t> saved;
  for (int slot = 1; slot <= HighestRobotSlot; ++slot)
    if (RobotTable[slot].Exist) saved.push_back(static_cast<std::int16_t>(slot));
  w.I16(static_cast<std::int16_t>(saved.size()));
  for (std::int16_t slot : saved) WriteRobot(w, slot);

  SettingsRecord& s = LiveSettings;
  SimItemWriter io(w);
  SimSettingsItems(io, s);
  int t = std::clamp<int>(TeleporterCount, 0, MaxTeleporters);
  w.I16(static_cast<std::int16_t>(t));
  for (int k = 1; k <= t; ++k) WriteTeleporter(w, k);
  int o = std::clamp<int>(ObstacleCount, 0, MaxObstacles);
  w.I16(static_cast<std::int16_t>(o));
  for (int k = 1; k <= o; ++k) WriteObstacle(w, k);
  SimSettingsItems94to97(io, s);
  std::int32_t m = std::clamp<std::int32_t>(ShotCapacity, 0, static_cast<std::int32_t>(ShotTable.size()) - 1);
  w.I32(m);
  for (std::int32_t k = 1; k <= m; ++k) WriteShot(w, k);
  w.I32(s.LastUniqueId);
  SimSettingsItems100to101(io, s);
  const ResumeItem::WorldState world = ResumeItem::TakeWorld(ResumeItem::PlaceOf(saved));
  ResumeItem::Write(w, saved, &world);
}

void WriteSimFile(const std::string& path) {
  Host::Get().BusyPointer(true);
  struct Restore {
    ~Restore() { Host::Get().BusyPointer(false); }
  } restore;
  Writer w;
  WriteSimFile(w);
  BinaryIO::WriteFileAtomically(stringops::NativePath(path), w.Data());
}

void ReadSimFile(Reader& r) {
  SimImage image;
  image.settings = LiveSettings;
  ParseSimFile(r, image);
  CommitSimImage(image);
}

void CheckSimFile(Reader& r) {
  SimImage image;
  image.settings = LiveSettings;
  ParseSimFile(r, image);
}

void ReadSimFile(const std::string& path) {
  Host::Get().BusyPointer(true);
  struct Restore {
    ~Restore() { Host::Get().BusyPointer(false); }
  } restore;
  std::vector<std::uint8_t> data = BinaryIO::ReadWholeFile(stringops::NativePath(path));
  Reader r(data);
  ReadSimFile(r);
}

// ---------------------------------------------------------------------------
// Organism file

namespace {

// The last species slot whose Name is `name` (exact case), or -1.
int FindSpecies(const std::string& name) {
  for (int k = SpeciesInUse(LiveSettings) - 1; k >= 0; --k)
    if (LiveSettings.Specie[k].Name == name) return k;
  return -1;
}

int FreeRobotSlots() {
  int free = 0;
  for (int slot = 1; slot <= MaxRobotSlot; ++slot)
    if (!RobotTable[slot].Exist) ++free;
  return free;
}

// The checks an organism must pass before anything of it enters the world: every
// cell a live robot, and room in the species table for the names not known yet,
// each of which must be usable as a file name.
void CheckOrganismFits(Reader& r, const std::vector<RobotRecord>& cells, std::size_t inserted) {
  std::vector<std::string> newNames;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (!cells[i].Exist) r.Fail("an organism cell that is not a live robot");
    if (i >= inserted) continue;
    const std::string& name = cells[i].FName;
    if (FindSpecies(name) >= 0 || std::find(newNames.begin(), newNames.end(), name) != newNames.end()) continue;
    if (!stringops::IsPlainFileName(name)) r.Fail("an organism cell whose species name is not a plain file name: \"" + name + "\"");
    newNames.push_back(name);
  }
  if (SpeciesInUse(LiveSettings) + static_cast<int>(newNames.size()) > MaxSpeciesCount)
    r.Fail("the species table has no room for the organism's species");
}

}  // namespace

void WriteOrganismFile(Writer& w, int slot) {
  CellList cells{};
  cells[0] = static_cast<std::int16_t>(slot);
  if (slot >= 1) Multibots::CollectOrganism(cells);
  else cells[0] = 0;
  std::int16_t c = 0;
  while (c < MaxOrganismCells && cells[c] > 0) ++c;
  w.I16(c);
  for (int i = 0; i < c; ++i) {
    RobotTable[cells[i]].OwnerName = IntOpts::InternetNickname;
    WriteRobot(w, cells[i]);
  }
  // An organism of no cell has nothing to resume.
  if (c > 0) ResumeItem::Write(w, std::span<const std::int16_t>(cells.data(), static_cast<std::size_t>(c)), nullptr);
}

bool WriteOrganismFile(const std::string& path, int slot) {
  // An organism file of no cell would read back as nothing: a slot that holds no
  // robot is refused instead of saved.
  if (slot < 1 || slot > HighestRobotSlot || !RobotTable[slot].Exist) return false;
  try {
    Writer w;
    WriteOrganismFile(w, slot);
    BinaryIO::WriteFileAtomically(stringops::NativePath(path), w.Data());
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::int16_t ReadOrganismFile(Reader& r, float x, float y) {
  std::int16_t c = r.I16();
  if (c < 0 || c > MaxOrganismCells) r.Fail("cell count outside 0..50");
  if (static_cast<std::size_t>(c) * kMinRobotRecord > r.Remaining()) r.Fail("more cells announced than the file holds");
  std::vector<RobotRecord> cells(static_cast<std::size_t>(c));
  for (RobotRecord& cell : cells) ReadRobotFields(r, cell);
  const std::optional<ResumeItem::State> resume = ResumeItem::Read(r, cells, false, {});
  if (resume)
    for (std::size_t i = 0; i < cells.size(); ++i) ResumeItem::PutRobot(resume->Robots[i], cells[i]);
  // When the robot table fills up, the cells that find no slot are left out.
  std::size_t inserted = std::min<std::size_t>(cells.size(), static_cast<std::size_t>(FreeRobotSlots()));
  CheckOrganismFits(r, cells, inserted);

  CellList list{};
  for (std::size_t i = 0; i < inserted; ++i) {
    std::int16_t slot = Robots::FirstFreeRobotSlot();
    list[i] = slot;
    RobotTable[slot] = std::move(cells[i]);
    FinishLoadedRobot(slot);
    if (FindSpecies(RobotTable[slot].FName) < 0) RegisterSpeciesFromRobot(slot);
  }
  if (x > -1 && y > -1) MoveOrganismTo(list, x, y);
  RelinkOrganismTies(list, static_cast<int>(inserted));
  DeriveAfterLoad(std::span<const std::int16_t>(list.data(), inserted),
                  std::vector<bool>(inserted, resume.has_value()));
  return inserted > 0 ? list[inserted - 1] : std::int16_t(0);
}

std::int16_t ReadOrganismFile(const std::string& path, float x, float y, std::string* error) {
  try {
    std::vector<std::uint8_t> data = BinaryIO::ReadWholeFile(stringops::NativePath(path));
    Reader r(data);
    return ReadOrganismFile(r, x, y);
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return 0;
  }
}

std::int16_t InsertOrganismAtRandom(const std::string& path, float viewLeft, float viewTop, float viewWidth,
                                    float viewHeight) {
  // A point of the view, which may be panned away from the field's corner.
  double x = Common::RandomInt(viewLeft, static_cast<double>(viewLeft) + viewWidth);
  double y = Common::RandomInt(viewTop, static_cast<double>(viewTop) + viewHeight);
  x = std::clamp<double>(x, 0, std::max(LiveSettings.FieldWidth, 0));
  y = std::clamp<double>(y, 0, std::max(LiveSettings.FieldHeight, 0));
  return ReadOrganismFile(path, static_cast<float>(x), static_cast<float>(y));
}

void MoveOrganismTo(const CellList& cells, float x, float y) {
  if (cells[0] <= 0) return;
  const Vector& first = RobotTable[cells[0]].Pos;
  float dx = x - first.X;
  float dy = y - first.Y;
  for (int i = 0; i < MaxOrganismCells && cells[i] > 0; ++i) {
    Vector& p = RobotTable[cells[i]].Pos;
    p.X = p.X + dx;
    p.Y = p.Y + dy;
  }
}

int RegisterSpeciesFromRobot(int slot) {
  int k = LiveSettings.SpeciesCount;
  if (k < 0 || k >= MaxSpeciesCount) return -1;
  const RobotRecord& robot = RobotTable[slot];
  SpeciesRecord& sp = LiveSettings.Specie[k];
  ++LiveSettings.SpeciesCount;
  sp.Name = robot.FName;
  sp.Path = MDIForm1::MainDir + "\\robots";
  sp.Veg = robot.Veg;
  Robots::CopySpeciesSwitches(sp, robot);
  sp.Color = robot.Color;
  sp.Population = 1;
  NeoMutations::SetDefaultMutationRates(sp.Mutables);
  sp.Mutables.Enabled = -1;
  sp.StartCount = 5;
  sp.StartEnergy = 3000;
  sp.Native = 0;
  return k;
}

// ---------------------------------------------------------------------------
// DNA text file

void WriteDnaFile(int slot, const std::string& path, bool quiet) {
  // The text is complete before the file is touched, and it replaces an older file
  // of that name only once it is written whole.
  std::string text = DNATokenizing::BuildDnaFileText(slot);
  BinaryIO::WriteFileAtomically(stringops::NativePath(path), text);
  if (quiet) return;
  std::string name = stringops::GetFileNamePart(std::string_view(path));
  if (Host::Get().Ask("Do you want to change robot's name to " + name + " ?", "Robot DNA saved",
                      Host::Answer::No) == Host::Answer::Yes)
    RobotTable[slot].FName = name;
}

}  // namespace HDRoutines
