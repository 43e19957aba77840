#include "dna/NeoMutations.h"

#include "dna/DNAManipulations.h"
#include "dna/DNATokenizing.h"
#include "settings/SettingsRecord.h"
#include "world/Common.h"
#include "world/Numbers.h"
#include "world/Robots.h"
#include "world/Senses.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace NeoMutations {

std::string MutationKindName(int type) {
  static const char* const names[] = {"Point Mutation", "Minor Deletion", "Reversal",
                                      "Insertion",      "Amplification",  "Major Deletion",
                                      "Copy Error",     "Delta Mutation"};
  if (type < 0 || type > 7) return {};
  return names[type];
}

void SetDefaultMutationRates(MutablesRecord& m) {
  for (int t = 0; t < MutationTypeCount; ++t) {
    m.Rate[t] = 5000;
    m.Mean[t] = 1;
    m.StdDev[t] = 0;
  }
  m.Mean[MutationType::Reversal] = 3;
  m.StdDev[MutationType::Reversal] = 1;
  m.Mean[MutationType::MajorDeletion] = 3;
  m.StdDev[MutationType::MajorDeletion] = 1;
  m.Mean[MutationType::Delta] = 500;
  m.StdDev[MutationType::Delta] = 150;
  m.PointValuePercent = 80;
  m.CopyErrorValuePercent = 80;
}

}  // namespace NeoMutations

// ---------------------------------------------------------------------------
// The mutation engine

namespace NeoMutations {

namespace {

constexpr std::int16_t CycleOfSubSpecies = 32000;  // after it the counter starts at -32000
// A normal length that must be positive is drawn again at most this often; a
// mean and spread that (nearly) never give one would otherwise hang the birth.
constexpr int MaxLengthDraws = 1000;
// The delta mutation looks this often for a new rate that differs from the old.
constexpr int MaxRateDraws = 1000;

// The lines logged by the step being run, oldest first. They are put in front of
// the robot's log together when the outermost step ends, so that a birth with
// thousands of mutations does not copy the whole log for each of them.
struct PendingLog {
  int depth = 0;
  std::int64_t counted = 0;  // mutations counted since ApplyMutations began
  std::vector<std::string> lines;
};
PendingLog pending;

class LogBatch {
 public:
  explicit LogBatch(std::int16_t robot) : robot_(robot) { ++pending.depth; }
  ~LogBatch() {
    if (--pending.depth > 0 || pending.lines.empty()) return;
    std::string& details = RobotTable[robot_].MutationDetails;
    std::size_t size = details.size();
    for (const std::string& line : pending.lines) size += line.size() + 2;
    std::string merged;
    merged.reserve(size);
    for (auto it = pending.lines.rbegin(); it != pending.lines.rend(); ++it) merged.append(*it).append("\r\n");
    merged.append(details);
    details = std::move(merged);
    pending.lines.clear();
  }
  LogBatch(const LogBatch&) = delete;
  LogBatch& operator=(const LogBatch&) = delete;

 private:
  std::int16_t robot_;
};

void Log(std::string line) { pending.lines.push_back(std::move(line)); }

void CountMutation(RobotRecord& r) {
  r.OverallMutations = Numbers::Clamp16(std::int64_t{r.OverallMutations} + 1);
  r.NewMutations = Numbers::Clamp16(std::int64_t{r.NewMutations} + 1);
  ++pending.counted;
}

std::string Num(std::int64_t v) { return Numbers::Plain(v); }
std::string Cycle() { return " during cycle" + Num(LiveSettings.TotalCycles); }
std::string Position(std::int64_t pos) { return " at position" + Num(pos) + Cycle(); }

// The word of an element as the log shows it: numbers by the sysvar they name.
std::string Text(const DnaElement& e) { return DNATokenizing::ConvertToken(e, 0, true); }

// One uniform draw; true with chance 1/rate.
bool Chance(float rate) { return double(Common::Rnd()) < 1.0 / double(rate); }

// A normal length of type t, to the nearest integer.
std::int32_t NormalLength(const MutablesRecord& m, int t) {
  return Numbers::ToInt32(Common::GaussClamped(m.StdDev[t], m.Mean[t]));
}

// A normal length of type t drawn again until it is positive; 0 when no draw of
// MaxLengthDraws was.
std::int32_t PositiveLength(const MutablesRecord& m, int t) {
  for (int k = 0; k < MaxLengthDraws; ++k)
    if (const std::int32_t c = NormalLength(m, t); c > 0) return c;
  return 0;
}

// The DNA ends where the record says: its stored end position holds the end
// element within the array and within 32000 positions.
bool EndIsWhereStored(const RobotRecord& r) {
  const int end = r.DnaLength;
  return end >= 1 && end <= MaxDnaPositions && end < static_cast<int>(r.Dna.size()) && r.Dna[end] == EndElement;
}

bool IsSlot(int robot) { return robot >= 1 && robot <= MaxRobotSlot; }

void ChangeNumberValue(RobotRecord& r, DnaElement& e, std::int64_t pos, int kind) {
  const std::int16_t x = e.Value;
  std::int16_t value = x;
  do {
    const std::int32_t b = Common::RandomInt(0, 1);
    const int g = x > 0 ? 1 : x < 0 ? -1 : 2 * b - 1;
    const double spread = std::abs(int{x}) < 100 ? 10.0 * g : x / 10.0;
    value = Numbers::ToInt16(Common::GaussClamped(static_cast<float>(spread), value));
  } while (value == x);
  e.Value = value;
  CountMutation(r);
  Log(MutationKindName(kind) + " changed " + DNATokenizing::FamilyName(e.Type) + " from" + Num(x) + " to" +
      Num(value) + Position(pos));
}

// false when the element's family has no second keyword to change to (a blank):
// the run ends there.
bool ChangeKeywordValue(RobotRecord& r, DnaElement& e, std::int64_t pos, int kind) {
  const int n = DNATokenizing::FamilySize(e.Type);
  if (n <= 1) return false;
  const DnaElement old = e;
  std::int32_t value;
  do value = Common::RandomInt(1, n);
  while (value == old.Value);
  e.Value = static_cast<std::int16_t>(value);
  CountMutation(r);
  Log(MutationKindName(kind) + " changed value of " + DNATokenizing::FamilyName(old.Type) + " from " + Text(old) +
      " to " + Text(e) + Position(pos));
  return true;
}

void ChangeType(RobotRecord& r, DnaElement& e, std::int64_t pos, int kind) {
  const DnaElement old = e;
  std::int32_t type;
  do type = Common::RandomInt(0, 20);
  while (DNATokenizing::FamilyName(type).empty() || type == old.Type);
  e.Type = static_cast<std::int16_t>(type);
  if (type >= 2) {
    const std::int64_t v = Numbers::Mod(old.Value, DNATokenizing::FamilySize(type));
    e.Value = static_cast<std::int16_t>(v < 1 ? 1 : v);
  }
  CountMutation(r);
  Log(MutationKindName(kind) + " changed the " + DNATokenizing::FamilyName(old.Type) + ": " + Text(old) +
      " to the " + DNATokenizing::FamilyName(type) + ": " + Text(e) + Position(pos));
}

void DoDeletions(std::int16_t robot, int t) {
  LogBatch batch(robot);
  RobotRecord& r = RobotTable[robot];
  MutablesRecord& m = r.Mutables;
  if (m.Mean[t] < 1) m.Mean[t] = 1;
  const int l0 = r.DnaLength;
  for (int i = 1; i <= l0 - 1; ++i) {
    if (!Chance(m.Rate[t])) continue;
    std::int32_t c = PositiveLength(m, t);
    if (std::int64_t{c} + i > r.DnaLength - 1) c = r.DnaLength - 1 - i;
    if (c < 1) continue;
    std::int16_t end = r.DnaLength;
    CutRun(r.Dna, i, c, end);
    r.DnaLength = end;
    CountMutation(r);
    Log(MutationKindName(t) + " deleted a run of" + Num(c) + " bps at position" + Num(i) + Cycle());
  }
}

}  // namespace

void ApplyMutations(std::int16_t robot, std::int16_t reproducing) {
  if (!IsSlot(robot)) return;
  RobotRecord& r = RobotTable[robot];
  if (r.Mutables.Enabled == 0 || !EndIsWhereStored(r)) return;
  LogBatch batch(robot);
  pending.counted = 0;
  const auto& rate = r.Mutables.Rate;  // read anew before each step: a step may change it
  if (reproducing) {
    if (rate[MutationType::CopyError] > 0) DoCopyErrors(robot);
    if (rate[MutationType::Insertion] > 0) DoInsertions(robot);
    if (rate[MutationType::Reversal] > 0) DoReversals(robot);
    if (rate[MutationType::MajorDeletion] > 0) DoLargeDeletions(robot);
    if (rate[MutationType::MinorDeletion] > 0) DoSmallDeletions(robot);
  } else {
    if (rate[MutationType::Point] > 0) DoPointMutations(robot);
    if (rate[MutationType::Delta] > 0) DoRateDrift(robot);
  }
  const std::int64_t n = pending.counted;
  if (n > 0) {
    DriftColor(robot, Numbers::Clamp32(n));
    r.SubSpecies = BumpSubspecies(robot);
  }
}

std::int16_t BumpSubspecies(std::int16_t robot) {
  const int k = Senses::FindSpeciesIndex(robot);
  if (k < 0 || k >= SpeciesTableSize) return RobotTable[robot].SubSpecies;
  std::int16_t& counter = LiveSettings.Specie[k].SubSpeciesCounter;
  counter = counter >= CycleOfSubSpecies ? static_cast<std::int16_t>(-CycleOfSubSpecies)
                                         : static_cast<std::int16_t>(counter + 1);
  return counter;
}

void DoPointMutations(std::int16_t robot) {
  LogBatch batch(robot);
  RobotRecord& r = RobotTable[robot];
  if (r.DnaLength < 2) return;
  if (r.Age == 0 || r.NextPointCycle < r.Age) ScheduleNextPointMutation(robot, Common::Rnd());
  // With a chance of one per position and cycle or more, the wait rounds to 0 and
  // every new mutation falls due in this same cycle: one per position is the most
  // a cycle takes.
  for (int done = 0; r.NextPointCycle == r.Age && r.Age > 0 && done < r.DnaLength - 1; ++done) {
    const std::int32_t length = NormalLength(r.Mutables, MutationType::Point);
    AlterRun(robot, r.NextPointPosition, length, r.Mutables.PointValuePercent, MutationType::Point);
    ScheduleNextPointMutation(robot, Common::Rnd());
  }
}

void ScheduleNextPointMutation(std::int16_t robot, float u) {
  RobotRecord& r = RobotTable[robot];
  const float rate = r.Mutables.Rate[MutationType::Point];
  if (!(rate > 0) || r.DnaLength < 2) return;
  const float p = 1.0f / (rate * 1000.0f);
  float w;
  if (!(p < 1.0f)) {
    w = 0;  // a mutation at every position-cycle
  } else if (1.0f - p != 1.0f) {
    w = std::log(1.0f - u) / std::log(1.0f - p);
  } else if (p > 0) {
    // 1 - p is 1 in single precision: the wait is taken in double instead of
    // dividing by a zero logarithm.
    w = static_cast<float>(std::log(1.0 - double(u)) / std::log1p(-double(p)));
  } else {
    w = std::numeric_limits<float>::infinity();  // an infinite rate: never
  }
  // The wait in position-cycles, within 32 bits.
  const double wait = std::isnan(w) ? 0.0 : std::clamp(double(w), 0.0, double(std::numeric_limits<std::int32_t>::max()));
  const std::int64_t span = r.DnaLength - 1;
  r.NextPointPosition = static_cast<std::int32_t>(
      Numbers::Mod(static_cast<std::int64_t>(Numbers::RoundHalfEven(wait)), span) + 1);
  r.NextPointCycle = Numbers::ToInt32(wait / double(span) + r.Age);
}

void DoRateDrift(std::int16_t robot) {
  LogBatch batch(robot);
  RobotRecord& r = RobotTable[robot];
  MutablesRecord& m = r.Mutables;
  const float u = Common::Rnd();
  if (!(double(u) > 1.0 - 1.0 / (double(m.Rate[MutationType::Delta]) * 100.0))) return;
  float& spread = m.Mean[MutationType::Delta];
  if (m.StdDev[MutationType::Delta] == 0) spread = 50;
  if (spread == 0) spread = 25;
  std::int32_t k;
  do k = Common::RandomInt(0, 7);
  while (!(m.Rate[k] > 0));
  const float old = m.Rate[k];
  auto inRange = [](float v) { return v >= 0.0f && v <= 32000.0f; };
  if ((!inRange(spread) || !inRange(old)) && old == 1.0f) return;  // every draw gives 1
  for (int tries = 0; tries < MaxRateDraws; ++tries) {
    const float fresh = Common::GaussClamped(spread, old);
    if (fresh == old || !(fresh > 0)) continue;
    Log("Delta mutations changed " + MutationKindName(k) + " from 1 in" + Numbers::PlainSingle(old) + " to 1 in" +
        Numbers::PlainSingle(fresh));
    CountMutation(r);
    m.Rate[k] = fresh;
    return;
  }
}

void DoCopyErrors(std::int16_t robot) {
  LogBatch batch(robot);
  RobotRecord& r = RobotTable[robot];
  const MutablesRecord& m = r.Mutables;
  const int l0 = r.DnaLength;
  for (int i = 1; i <= l0 - 1; ++i) {
    if (!Chance(m.Rate[MutationType::CopyError])) continue;
    const std::int32_t length = NormalLength(m, MutationType::CopyError);
    AlterRun(robot, i, length, m.CopyErrorValuePercent, MutationType::CopyError);
  }
}

void DoInsertions(std::int16_t robot) {
  LogBatch batch(robot);
  RobotRecord& r = RobotTable[robot];
  MutablesRecord& m = r.Mutables;
  const int l0 = r.DnaLength;
  std::int32_t s = 0;  // elements inserted so far
  for (int i = 1; i <= l0 - 1; ++i) {
    if (!Chance(m.Rate[MutationType::Insertion])) continue;
    if (m.Mean[MutationType::Insertion] == 0) m.Mean[MutationType::Insertion] = 1;
    const std::int32_t c = PositiveLength(m, MutationType::Insertion);
    if (c < 1) continue;
    std::int16_t end = r.DnaLength;
    if (!OpenGap(r.Dna, i + s, c, end)) continue;
    r.DnaLength = static_cast<std::int16_t>(r.DnaLength + c);
    // The first run gives the first blank a value and stops at it; the second gives
    // every new element a type.
    AlterRun(robot, i + s + 1, c, 100, MutationType::Insertion);
    AlterRun(robot, i + s + 1, c, 0, MutationType::Insertion);
    s += c;
  }
}

void DoReversals(std::int16_t robot) {
  LogBatch batch(robot);
  RobotRecord& r = RobotTable[robot];
  MutablesRecord& m = r.Mutables;
  const int l0 = r.DnaLength;
  for (int c = 1; c <= l0 - 1; ++c) {
    if (!Chance(m.Rate[MutationType::Reversal])) continue;
    if (m.Mean[MutationType::Reversal] < 2) m.Mean[MutationType::Reversal] = 2;
    std::int32_t d = PositiveLength(m, MutationType::Reversal) / 2;
    if (c - d < 1) d = c - 1;
    if (c + d > r.DnaLength - 1) d = r.DnaLength - 1 - c;
    if (d <= 0) continue;
    std::reverse(r.Dna.begin() + (c - d), r.Dna.begin() + (c + d + 1));
    CountMutation(r);
    Log("Reversal of" + Num(2 * d + 1) + "bps centered at " + Num(c) + Cycle());
  }
}

void DoSmallDeletions(std::int16_t robot) { DoDeletions(robot, MutationType::MinorDeletion); }
void DoLargeDeletions(std::int16_t robot) { DoDeletions(robot, MutationType::MajorDeletion); }

void DriftColor(std::int16_t robot, std::int32_t n) {
  RobotRecord& r = RobotTable[robot];
  const std::int32_t color = r.Color;
  std::int32_t blue = color / 65536;
  std::int32_t green = color / 256 - blue * 256;
  std::int32_t red = color % 256;
  std::int32_t* channel[] = {&blue, &green, &red};
  for (std::int32_t step = 0; step < n; ++step) {
    const std::int32_t k = Common::RandomInt(1, 3);
    const std::int32_t delta = Common::RandomInt(0, 1) * 40 - 20;
    *channel[std::clamp(k, 1, 3) - 1] += delta;
    for (std::int32_t* c : channel) *c = std::clamp(*c, 0, 255);
  }
  r.Color = red + green * 256 + blue * 65536;
}

void AlterRun(std::int16_t robot, std::int32_t start, std::int32_t length, std::int32_t percent, int kind) {
  LogBatch batch(robot);
  RobotRecord& r = RobotTable[robot];
  std::vector<DnaElement>& dna = r.Dna;
  const std::int64_t last = std::int64_t{start} + length - 1;
  const std::int64_t size = static_cast<std::int64_t>(dna.size());
  for (std::int64_t pos = start; pos >= 1 && pos <= last && pos < r.DnaLength && pos < size; ++pos) {
    DnaElement& e = dna[pos];
    if (e.Type == DnaElementType::End) break;
    if (Common::RandomInt(0, 99) < percent) {
      if (kind == MutationType::Insertion && e.Value != 0) e.Value = Numbers::ToInt16(Common::GaussClamped(500, 0));
      if (e.Type == DnaElementType::Number || e.Type == DnaElementType::StarNumber)
        ChangeNumberValue(r, e, pos, kind);
      else if (!ChangeKeywordValue(r, e, pos, kind))
        break;
    } else {
      ChangeType(r, e, pos, kind);
    }
  }
}

// ---------------------------------------------------------------------------
// DNA editing

void ClearElement(DnaElement& element) { element = BlankElement; }

bool OpenGap(std::vector<DnaElement>& dna, std::int32_t at, std::int32_t count, std::int16_t& endPos) {
  if (endPos < 0) endPos = Numbers::Clamp16(DNAManipulations::FindEndPosition(dna));
  if (at < 0 || at > endPos - 1 || count < 1 || std::int64_t{endPos} + count > MaxDnaPositions) return false;
  const std::size_t needed = static_cast<std::size_t>(endPos) + count + 1;
  if (dna.size() < needed) dna.resize(needed);
  std::move_backward(dna.begin() + at + 1, dna.begin() + endPos + 1, dna.begin() + endPos + 1 + count);
  std::for_each(dna.begin() + at + 1, dna.begin() + at + 1 + count, ClearElement);
  return true;
}

void CutRun(std::vector<DnaElement>& dna, std::int32_t start, std::int32_t length, std::int16_t& endPos) {
  if (endPos < 0) endPos = Numbers::Clamp16(DNAManipulations::FindEndPosition(dna));
  if (length < 1 || start < 1 || start > endPos - 1) return;
  // A stale end position beyond the array moves only what the array holds.
  const std::int64_t tail = std::min<std::int64_t>(endPos, static_cast<std::int64_t>(dna.size()) - 1);
  if (std::int64_t{start} + length <= tail)
    std::move(dna.begin() + start + length, dna.begin() + tail + 1, dna.begin() + start);
  endPos = Numbers::Clamp16(DNAManipulations::FindEndPosition(dna));
  if (static_cast<std::int64_t>(dna.size()) > std::int64_t{endPos} + 1) dna.resize(static_cast<std::size_t>(endPos) + 1);
}

bool RemoveGene(std::vector<DnaElement>& dna, std::int32_t n) {
  const int s = DNAManipulations::FindNthCond(dna, n);
  if (s == 0) return false;
  const int e = DNAManipulations::FindGeneStop(dna, s);
  std::int16_t end = Numbers::Clamp16(DNAManipulations::FindEndPosition(dna));
  const bool removes = std::int64_t{e} < end;  // the run stops before the end element
  CutRun(dna, s, e - s + 1, end);
  return removes;
}

bool RemoveGeneFromRobot(std::int16_t robot, std::int16_t n) {
  if (!IsSlot(robot)) return false;
  RobotRecord& r = RobotTable[robot];
  bool removed = false;
  if (n > 0 && n <= DNAManipulations::CountGeneBodies(r.Dna)) {
    removed = RemoveGene(r.Dna, n);
    Senses::CountDnaUsage(robot);
  }
  r.DnaLength = Numbers::Clamp16(DNAManipulations::FindEndPosition(r.Dna));
  return removed;
}

}  // namespace NeoMutations
