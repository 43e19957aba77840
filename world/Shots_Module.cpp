#include "dna/DNATokenizing.h"
#include "world/Shots_Module.h"

#include "dna/DNAManipulations.h"
#include "settings/SettingsRecord.h"
#include "storage/stringops.h"
#include "world/Buckets_Module.h"
#include "app/Forms.h"
#include "app/Host.h"
#include "world/Master.h"
#include "world/Numbers.h"
#include "world/Obstacles.h"
#include "world/Physics.h"
#include "world/Robots.h"
#include "world/Senses.h"
#include "world/Ties.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <utility>

// The table a new simulation starts with: slots 0..50, all free.
std::vector<ShotRecord> ShotTable(51);
std::int32_t ShotCapacity = 50;
std::int32_t NextShotSlot = 1;
std::int32_t LiveShots = 0;
std::int32_t ShotCount = 0;
float ShotReach = 0;

namespace Shots_Module {

namespace {

// Memory cells the shots read and write.
constexpr int KillsCell = DNATokenizing::SysvarLocation("kills");
constexpr int DelGeneCell = DNATokenizing::SysvarLocation("delgene");  // never written by an info shot
constexpr int FdBodyCell = DNATokenizing::SysvarLocation("fdbody");
constexpr int StrBodyCell = DNATokenizing::SysvarLocation("strbody");
constexpr int StrVenomCell = DNATokenizing::SysvarLocation("strvenom");
constexpr int VenomCell = DNATokenizing::SysvarLocation("venom");
constexpr int StrPoisonCell = DNATokenizing::SysvarLocation("strpoison");
constexpr int PoisonCell = DNATokenizing::SysvarLocation("poison");
constexpr int PLocCell = DNATokenizing::SysvarLocation("ploc");
constexpr int VLocCell = DNATokenizing::SysvarLocation("vloc");
constexpr int VenValCell = DNATokenizing::SysvarLocation("venval");
constexpr int BackShotCell = DNATokenizing::SysvarLocation("backshot");
constexpr int AimShotCell = DNATokenizing::SysvarLocation("aimshoot");

constexpr std::int32_t WhiteColour = 0xFFFFFF;
constexpr std::int32_t PoisonColour = 0x00FFFF;
constexpr std::int32_t VirusColour = 0xFFFF00;

constexpr std::int32_t MaxPayload = 32000;
constexpr float MaxStore = 32000;
constexpr double Pi = 3.14159265358979323846;

// How many records after a free slot found are asked for ahead of the next
// search.
constexpr std::int32_t FreeSearchAhead = 2;

// Window events are pumped before every shot slot that is a multiple of this.
constexpr std::int32_t PumpEverySlots = 250;

// The table is compacted when fewer than this share of more than CompactAbove
// slots are live, down to CompactedSlots slots (or a tenth more than it holds).
constexpr double CompactBelowShare = 0.7;
constexpr std::int32_t CompactAbove = 100;
constexpr std::int32_t CompactedSlots = 100;
constexpr std::int32_t CompactedFewShots = 90;

bool IsRobotSlot(int slot) { return slot >= 1 && slot <= MaxRobotSlot; }

// Slot of a record that may name any slot of the robot table (0 included).
int RobotIndex(int slot) { return slot >= 0 && slot < RobotTableSize ? slot : 0; }

std::int16_t MemoryValue(double v) { return static_cast<std::int16_t>(Numbers::RoundClamp(v, -32000, 32000)); }

// A location above 1000 brought into 1..1000; 0 or less stays as it is.
std::int16_t WrapLocation(std::int16_t loc) {
  if (loc <= 1000) return loc;
  return static_cast<std::int16_t>(Numbers::Mod(loc - 1, 1000) + 1);
}

// The table's highest slot is what it holds: a capacity that disagrees with the
// table's size would send the searches outside it.
void KeepTableShape() {
  if (ShotTable.empty()) ShotTable.resize(1);
  ShotCapacity = static_cast<std::int32_t>(
      std::min<std::size_t>(ShotTable.size() - 1, std::numeric_limits<std::int32_t>::max() - 1));
}

// Slots the table keeps room for once it first grows: a full arena has a few
// thousand shots in flight.
constexpr std::size_t ReservedShotSlots = 16384;

// A tenth more slots, and at least one more (a tiny table read from a file would
// otherwise never grow).
std::int32_t GrownCapacity(std::int32_t old) {
  const auto grown = Numbers::RoundClamp(double(old) * 1.1, 0, std::numeric_limits<std::int32_t>::max() - 1);
  return static_cast<std::int32_t>(std::max<std::int64_t>(grown, std::int64_t{old} + 1));
}

// A free slot for a new shot, growing the table when every slot is live.
std::int32_t TakeFreeShot() {
  const std::int32_t slot = FindFreeShot();
  if (slot <= ShotCapacity) return slot;
  const std::int32_t old = ShotCapacity;
  NextShotSlot = std::max(old, 1);
  ShotCapacity = GrownCapacity(old);
  // Room for a busy world's shots at the first growth, so that later growth (a
  // tenth at a time) takes no allocation in the cycle.
  if (ShotTable.capacity() < ReservedShotSlots) ShotTable.reserve(ReservedShotSlots);
  ShotTable.resize(static_cast<std::size_t>(ShotCapacity) + 1);
  return old + 1;
}

// The lifetime in cycles of a shot that flies `distance` twips at 40 per cycle:
// round(distance + 41) divided by 40, the fraction dropped.
std::int64_t LifetimeFor(double distance) {
  return Numbers::RoundClamp(distance + 41, std::numeric_limits<std::int32_t>::min(),
                             std::numeric_limits<std::int32_t>::max()) / 40;
}

// A stored virus that stops existing no longer belongs to its owner, so that the
// owner's VirusShotIndex never names a slot that another shot may take.
void ReleaseStoredVirus(std::int32_t shot) {
  ShotRecord& s = ShotTable[shot];
  if (!s.Stored) return;
  s.Stored = 0;
  if (IsRobotSlot(s.Parent) && RobotTable[s.Parent].VirusShotIndex == shot) RobotTable[s.Parent].VirusShotIndex = 0;
}

void EndShot(std::int32_t shot) {
  ShotTable[shot].Exist = 0;
  ReleaseStoredVirus(shot);
}

// ---------------------------------------------------------------------------
// Compaction

// The capacity after a compaction. It follows the shots counted during the pass;
// shots created during the pass in slots the pass had already left were not
// counted, so the table never shrinks below the records it packed.
void ShrinkAfterCompaction(std::int32_t packed) {
  std::int64_t capacity = LiveShots < CompactedFewShots
                              ? CompactedSlots
                              : Numbers::RoundClamp(double(LiveShots) * 1.1, 0, std::numeric_limits<std::int32_t>::max() - 1);
  if (capacity < packed)
    capacity = std::max<std::int64_t>(CompactedSlots, Numbers::RoundClamp(double(packed) * 1.1, 0,
                                                                          std::numeric_limits<std::int32_t>::max() - 1));
  ShotCapacity = static_cast<std::int32_t>(capacity);
  ShotTable.resize(static_cast<std::size_t>(ShotCapacity) + 1);
  NextShotSlot = LiveShots > 0 ? LiveShots : 1;
}

// ---------------------------------------------------------------------------
// Target search

// What the test of a shot against a robot reads of it, as the robot record
// holds it.
struct TargetBody {
  float x = 0, y = 0;    // Pos
  float vx = 0, vy = 0;  // Vel
  float radius = 0;
  std::int16_t slot = 0;
  bool live = false;
};

// Equal to the bit: a NaN equals itself, 0 and -0 differ.
bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// How many slots ahead the copy of the robots asks for a record's first line.
constexpr int BuildFetchAhead = 16;

TargetBody BodyOf(int slot, const RobotRecord& rob) {
  return {rob.Pos.X, rob.Pos.Y, rob.Vel.X, rob.Vel.Y, rob.Radius, static_cast<std::int16_t>(slot), rob.Exist != 0};
}

// A rectangle of the field, bounds included.
struct Box {
  double x0, x1, y0, y1;
};

bool InBox(const Box& box, double x, double y) {
  return (x >= box.x0) & (x <= box.x1) & (y >= box.y0) & (y <= box.y1);
}

// The robots a shot may meet, copied cell by cell over the field: a search reads
// the few contiguous runs of the rows of cells around the shot and never touches
// the robot records. Robots outside the field go to the border cells. Robots do
// not move while the shots are updated, so the copy is made at the first search
// of a shot update (again should HighestRobotSlot change); a hit changes what the
// copy holds of its target only through the target's body (its radius), and the
// target is copied again after every hit (Refresh).
class TargetCells {
 public:
  void Invalidate() { built_ = false; }
  bool BuiltFor(int highest) const { return built_ && highest_ == highest; }

  // Copies the live robots of slots 1..highest whose position is finite; cells of
  // about `side` twips (a positive, finite side).
  void Build(int highest, double side) {
    Layout(side, std::size_t(std::max(highest, 0)));
    start_.assign(std::size_t(columns_) * rows_ + 1, 0);
    cellOf_.assign(RobotTableSize, -1);
    bodies_.resize(RobotTableSize);
    for (int r = 1; r <= highest; ++r) {
      // All the walk reads of a robot lies in the first line of its record, and
      // the records lie too far apart for the hardware to follow: the line is
      // asked for some robots ahead.
      if (r + BuildFetchAhead <= highest) Common::Prefetch(RobotTable[std::size_t(r + BuildFetchAhead)].Exist);
      const RobotRecord& rob = RobotTable[r];
      if (!rob.Exist || !std::isfinite(rob.Pos.X) || !std::isfinite(rob.Pos.Y)) continue;
      bodies_[std::size_t(r)] = BodyOf(r, rob);
      cellOf_[std::size_t(r)] = Row(rob.Pos.Y) * columns_ + Column(rob.Pos.X);
      ++start_[std::size_t(cellOf_[std::size_t(r)]) + 1];
    }
    for (std::size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
    fill_.assign(start_.begin(), start_.end() - 1);
    entries_.resize(std::size_t(start_.back()));
    entryOf_.assign(RobotTableSize, -1);
    for (int r = 1; r <= highest; ++r) {
      const int cell = cellOf_[std::size_t(r)];
      if (cell < 0) continue;
      entryOf_[std::size_t(r)] = fill_[std::size_t(cell)]++;
      entries_[std::size_t(entryOf_[std::size_t(r)])] = bodies_[std::size_t(r)];
    }
    widestRadius_ = fastestX_ = fastestY_ = 0;
    for (const TargetBody& e : entries_) Widen(e);
    highest_ = highest;
    built_ = true;
  }

  // Copies again what the robot in `slot` holds now; the copy of it when what
  // a search reads of it changed, else null.
  const TargetBody* Refresh(int slot) {
    if (!built_ || slot < 1 || slot > highest_ || entryOf_[std::size_t(slot)] < 0) return nullptr;
    const TargetBody body = BodyOf(slot, RobotTable[slot]);
    TargetBody& entry = entries_[std::size_t(entryOf_[std::size_t(slot)])];
    const bool changed = !SameBits(entry.vx, body.vx) || !SameBits(entry.vy, body.vy) ||
                         !SameBits(entry.radius, body.radius) || entry.live != body.live;
    entry.vx = body.vx;
    entry.vy = body.vy;
    entry.radius = body.radius;
    entry.live = body.live;
    Widen(entry);
    return changed ? &entry : nullptr;
  }

  // Calls `visit(body)` for every robot of the cells that hold `box`, row by
  // row.
  template <class Visit>
  void VisitBox(const Box& box, Visit&& visit) const {
    ForEachRow(box, [&](const TargetBody* begin, const TargetBody* end) {
      for (const TargetBody* e = begin; e != end; ++e) visit(*e);
    });
  }

  // The largest size of a radius, and of a velocity along each axis, among the
  // robots copied (since the copy was made: a refresh only widens them). A NaN
  // is passed over.
  double WidestRadius() const { return widestRadius_; }
  double FastestX() const { return fastestX_; }
  double FastestY() const { return fastestY_; }

 private:
  // The cells of about `side` twips over the field, coarser when there would be
  // more than a few per robot of `robots`.
  void Layout(double side, std::size_t robots) {
    const double width = LiveSettings.FieldWidth > 0 ? double(LiveSettings.FieldWidth) : 1.0;
    const double height = LiveSettings.FieldHeight > 0 ? double(LiveSettings.FieldHeight) : 1.0;
    const double most = std::max(1024.0, 4.0 * double(robots));
    const double needed = std::ceil(width / side) * std::ceil(height / side);
    if (needed > most) side *= std::sqrt(needed / most) * 1.0001;
    side_ = side;
    columns_ = std::max(1, int(std::ceil(width / side)));
    rows_ = std::max(1, int(std::ceil(height / side)));
  }
  // Calls `run(begin, end)` for each row of the cells that hold `box`: the
  // cells of a row lie side by side.
  template <class Run>
  void ForEachRow(const Box& box, Run&& run) const {
    const std::size_t c0 = std::size_t(Column(box.x0)), c1 = std::size_t(Column(box.x1));
    for (int row = Row(box.y0), last = Row(box.y1); row <= last; ++row) {
      const std::size_t first = std::size_t(row) * std::size_t(columns_);
      run(entries_.data() + start_[first + c0], entries_.data() + start_[first + c1 + 1]);
    }
  }
  void Widen(const TargetBody& e) {
    widestRadius_ = std::max(widestRadius_, std::fabs(e.radius));
    fastestX_ = std::max(fastestX_, std::fabs(e.vx));
    fastestY_ = std::max(fastestY_, std::fabs(e.vy));
  }
  int Column(double x) const { return Clamp(std::floor(x / side_), columns_); }
  int Row(double y) const { return Clamp(std::floor(y / side_), rows_); }
  static int Clamp(double c, int count) {
    if (!(c >= 0)) return 0;
    return c >= count ? count - 1 : int(c);
  }

  bool built_ = false;
  int highest_ = 0;
  float widestRadius_ = 0, fastestX_ = 0, fastestY_ = 0;
  double side_ = 1;
  int columns_ = 1, rows_ = 1;
  std::vector<int> start_;         // per cell: its first entry; one more for the end
  std::vector<int> fill_;          // scratch of Build
  std::vector<int> cellOf_;        // scratch of Build, per slot
  std::vector<TargetBody> bodies_;  // scratch of Build, per slot
  std::vector<TargetBody> entries_;
  std::vector<int> entryOf_;  // per slot: its entry, -1 when not copied
};

TargetCells Targets;
bool InShotPass = false;

// A robot the shot meets in this cycle.
struct Meeting {
  std::int16_t slot;
  double tau;
};
std::vector<Meeting> Meetings;
// Scratch of a search: the robots the quick filter lets through, and those of
// them whose approach may cross.
std::vector<const TargetBody*> InReach;
struct Crossing {
  std::int16_t slot;
  double a, b, disc;
};
std::vector<Crossing> Crossings;

void ForgetSearchAhead();

struct PassScope {
  PassScope() {
    Targets.Invalidate();
    ForgetSearchAhead();
    InShotPass = true;
  }
  ~PassScope() {
    InShotPass = false;
    ForgetSearchAhead();
    Targets.Invalidate();
  }
};

struct Sweep {
  double px, py;  // position after the field edges
  double vx, vy;  // velocity after the field edges
  double qx, qy;  // previous position, for the quick filter
  double reach;   // ShotReach
  int parent;
  double best = 100;
  std::int16_t target = 0;
};

constexpr double NoMeeting = -1;

// The quick filter: a robot centred at (x, y) may be met by a shot that was
// at (qx, qy). Written as the negation of "ShotReach or more" so that a NaN
// lets the robot through.
bool WithinReach(double qx, double qy, double reach, double x, double y) {
  return !((std::fabs(qx - x) >= reach) | (std::fabs(qy - y) >= reach));
}

bool WithinReach(const Sweep& w, double x, double y) { return WithinReach(w.qx, w.qy, w.reach, x, y); }

// The shot against the robot at (x, y) with velocity (vx, vy): where it starts
// (d², whether inside), and the quadratic in the fraction of this cycle's motion
// whose roots are where it crosses the robot's circle (|w|², d.w, discriminant).
struct Approach {
  bool inside;
  bool mayCross;  // the roots are real and the shot moves against the robot
  double a, b, disc;
};

Approach ApproachOf(const Sweep& w, double x, double y, double vx, double vy, double radius) {
  const double dx = w.px - x;
  const double dy = w.py - y;
  const double dd = dx * dx + dy * dy;
  // dd < radius² first spares most square roots: radius² of a float is exact
  // in a double and the square root is rounded correctly, hence monotone, so
  // sqrt(dd) < radius cannot hold unless dd < radius².
  const bool inside = dd < radius * radius && std::sqrt(dd) < radius;
  const double wx = w.vx - vx;
  const double wy = w.vy - vy;
  const double a = wx * wx + wy * wy;
  const double b = dx * wx + dy * wy;
  const double disc = b * b - a * (dd - radius * radius);
  const bool mayCross = (a != 0) & !(disc < 0);
  return {inside, mayCross, a, b, disc};
}

// The smaller root within (0, 1), both bounds left out, of an approach that may
// cross; NoMeeting when neither lies there.
double CrossingTime(double a, double b, double disc) {
  const double root = std::sqrt(disc);
  const double t1 = (-b - root) / a;
  const double t2 = (-b + root) / a;
  const bool first = t1 > 0 && t1 < 1;
  const bool second = t2 > 0 && t2 < 1;
  if (!first && !second) return NoMeeting;
  return first && second ? std::min(t1, t2) : (first ? t1 : t2);
}

// Where in this cycle's motion the shot meets the robot at (x, y) with velocity
// (vx, vy): 0 when the shot is inside it already, the crossing time, or
// NoMeeting.
double MeetTime(const Sweep& w, double x, double y, double vx, double vy, double radius) {
  const Approach ap = ApproachOf(w, x, y, vx, vy, radius);
  if (ap.inside) return 0;
  return ap.mayCross ? CrossingTime(ap.a, ap.b, ap.disc) : NoMeeting;
}

// Robot r, met at tau, taken into the search; true when the search stops.
bool TakeMeeting(Sweep& w, int r, double tau) {
  if (tau == 0) {
    w.target = static_cast<std::int16_t>(r);
    w.best = 0;
    return true;
  }
  if (tau < w.best) {
    w.best = tau;
    w.target = static_cast<std::int16_t>(r);
  }
  return w.best <= 0.4;
}

// The test of one robot in the walk over the slots; true when the search stops.
bool TestRobot(Sweep& w, int r) {
  const RobotRecord& rob = RobotTable[r];
  if (!rob.Exist || r == w.parent || !WithinReach(w, rob.Pos.X, rob.Pos.Y)) return false;
  const double tau = MeetTime(w, rob.Pos.X, rob.Pos.Y, rob.Vel.X, rob.Vel.Y, rob.Radius);
  return tau != NoMeeting && TakeMeeting(w, r, tau);
}

// What the search for a shot's target reads of the shot, and its answer: the
// shot after the field edges, moved to the impact point when it meets a robot.
struct ShotSearch {
  Vector pos, vel, oldPos;
  std::int16_t parent = 0;
  Vector endPos, endVel;
  std::int16_t target = 0;
};

// The search for the shot of a later slot, made before this slot's hit takes
// effect, so that the later target's record is fetched while the hit runs.
// The search reads the shot's place, velocity, last place and owner (its turn
// checks them again), and the copy of the robots. A hit changes the copy only
// through its target (Refresh): a refreshed robot outside the shot's quick
// filter was no candidate before and is none after, so only one inside it
// makes the search stale. That holds as well for the hits of shots made
// meanwhile in the slots between (a hit's answer). A pump of window events may
// change anything: no search is carried over one.
struct SearchAhead {
  std::int32_t shot = 0;  // 0: none
  ShotSearch found;
};
SearchAhead Ahead;

void RefreshTarget(std::int16_t t) {
  if (!InShotPass) return;
  const TargetBody* changed = Targets.Refresh(t);
  if (changed && Ahead.shot != 0 &&
      WithinReach(Ahead.found.oldPos.X, Ahead.found.oldPos.Y, ShotReach, changed->x, changed->y))
    Ahead.shot = 0;
}

// Where the robots the shot may meet lie; false when the point of the quick
// filter or the reach is not finite (the plain walk then answers).
//
// The quick filter lets through the square of half-side `reach` around the
// shot's last place. Of those robots only the ones the shot's motion comes near
// can be met: inside it at the start, or crossing its circle at a fraction t of
// the cycle in (0, 1), the shot is at p + t·w relative to the robot (p its place
// after the field edges less the robot's centre, w its velocity less the
// robot's) and within the size of the radius of the centre (the crossing test
// reads the radius squared, so a negative one counts by its size). Along x that
// needs |px| <= |radius| + |wx| <= |radius| + |shot vx| + |robot vx|, and so
// for y: the box around the shot is as wide as the largest radius and speeds
// of the copy allow. The rounding of the tests (a few units in the 8th digit of
// the distances, near a grazing pass) stays far inside the margin. A NaN radius
// or robot velocity gives no crossing (every test of the time fails) and the
// inside test reads only the radius, so the NaNs the widths pass over never
// meet outside the box; a box that is not finite leaves the square alone.
bool SearchBox(const Sweep& w, Box& box) {
  if (!std::isfinite(w.qx) || !std::isfinite(w.qy) || !std::isfinite(w.reach)) return false;
  const double margin =
      1.0 + 1e-6 * (std::fabs(w.qx) + std::fabs(w.qy) + std::fabs(w.reach) + std::fabs(w.px) + std::fabs(w.py));
  const double r = std::max(0.0, w.reach) + margin;
  box = {w.qx - r, w.qx + r, w.qy - r, w.qy + r};
  const double hx = Targets.WidestRadius() + std::fabs(w.vx) + Targets.FastestX() + margin;
  const double hy = Targets.WidestRadius() + std::fabs(w.vy) + Targets.FastestY() + margin;
  if (std::isfinite(w.px) && std::isfinite(w.py) && std::isfinite(hx) && std::isfinite(hy))
    box = {std::max(box.x0, w.px - hx), std::min(box.x1, w.px + hx), std::max(box.y0, w.py - hy),
           std::min(box.y1, w.py + hy)};
  return true;
}

// The meetings of the shot with the robots the copy holds near it, in no order
// of slots; false when the copy cannot answer. First the robots of the search
// box that the quick filter lets through, then their approaches, both decided
// without branches (which robots pass follows no pattern), and last the few
// that may cross.
bool FindMeetings(const Sweep& w) {
  Box box;
  if (!SearchBox(w, box)) return false;
  const TargetBody** inReach = InReach.data();
  std::size_t reached = 0;
  // An empty box (the shot moved far from its last place) holds no meeting.
  if (box.x0 <= box.x1 && box.y0 <= box.y1)
    Targets.VisitBox(box, [&](const TargetBody& b) {
      inReach[reached] = &b;
      reached += b.live & (b.slot != w.parent) & WithinReach(w, b.x, b.y) & InBox(box, b.x, b.y);
    });
  Meetings.clear();
  std::size_t crossing = 0;
  for (std::size_t k = 0; k < reached; ++k) {
    const TargetBody& b = *inReach[k];
    const Approach ap = ApproachOf(w, b.x, b.y, b.vx, b.vy, b.radius);
    if (ap.inside) {
      Meetings.push_back({b.slot, 0});
      continue;
    }
    Crossings[crossing] = {b.slot, ap.a, ap.b, ap.disc};
    crossing += ap.mayCross;
  }
  for (std::size_t k = 0; k < crossing; ++k) {
    const Crossing& c = Crossings[k];
    const double tau = CrossingTime(c.a, c.b, c.disc);
    if (tau != NoMeeting) Meetings.push_back({c.slot, tau});
  }
  return true;
}

// The search through the copy of the robots; false when it cannot answer and
// every slot is to be walked.
//
// The walk over the slots in ascending order changes what it holds only at the
// robots the shot meets, and what a robot gives (inside, a crossing at tau, or
// nothing) depends on the shot and that robot alone. So the robots may be tested
// in any order: the meetings, taken afterwards in slot order through the same
// rule, end where the walk ends (equal times included: the lower slot stays).
// The robots visited are all those the quick filter can let through: the cells
// cover the reach and a margin. Robots of a slot above `highest`, not live or
// with a position that is not finite are never met by the walk (NaN fails the
// crossing tests, an infinite place the quick filter), and the copy leaves them
// out.
bool SearchThroughCells(Sweep& w, int highest) {
  if (!InShotPass || Buckets_Module::UseReferenceLoops || !std::isfinite(ShotReach) || !(ShotReach > 0))
    return false;
  if (!Targets.BuiltFor(highest)) {
    Targets.Build(highest, double(ShotReach) / 2);
    // Room for every robot, so that the lists never grow inside a cycle.
    Meetings.reserve(RobotTableSize);
    InReach.resize(RobotTableSize);
    Crossings.resize(RobotTableSize);
  }
  if (!FindMeetings(w)) return false;
  std::sort(Meetings.begin(), Meetings.end(), [](const Meeting& p, const Meeting& q) { return p.slot < q.slot; });
  for (const Meeting& m : Meetings)
    if (TakeMeeting(w, m.slot, m.tau)) break;
  return true;
}

// One axis of the field edges: a shot wraps round, or is put back on the edge
// moving inwards.
void ApplyFieldEdge(float& pos, float& vel, double size, bool wrap) {
  if (wrap) {
    if (pos > size)
      pos = static_cast<float>(pos - size);
    else if (pos < 0)
      pos = static_cast<float>(pos + size);
  } else if (pos > size) {
    pos = static_cast<float>(size);
    vel = -std::fabs(vel);
  } else if (pos < 0) {
    pos = 0;
    vel = std::fabs(vel);
  }
}

void ApplyFieldEdges(Vector& pos, Vector& vel) {
  ApplyFieldEdge(pos.Y, vel.Y, LiveSettings.FieldHeight, LiveSettings.TopDownWrap != 0);
  ApplyFieldEdge(pos.X, vel.X, LiveSettings.FieldWidth, LiveSettings.RightLeftWrap != 0);
}

// The search for the shot's target, the record left as it is.
ShotSearch SearchFor(const ShotRecord& s) {
  ShotSearch f{s.Pos, s.Vel, s.OldPos, s.Parent, s.Pos, s.Vel, 0};
  ApplyFieldEdges(f.endPos, f.endVel);
  Sweep w{f.endPos.X, f.endPos.Y, f.endVel.X, f.endVel.Y, s.OldPos.X, s.OldPos.Y, ShotReach, s.Parent};
  const int highest = std::clamp<int>(HighestRobotSlot, 0, MaxRobotSlot);
  if (!SearchThroughCells(w, highest)) {
    for (int r = 1; r <= highest; ++r)
      if (TestRobot(w, r)) break;
  }
  if (w.best <= 1) f.endPos = Common::VecMake(w.px + w.vx * w.best, w.py + w.vy * w.best);
  f.target = w.target;
  return f;
}

void ForgetSearchAhead() { Ahead.shot = 0; }

bool SameBits(const Vector& a, const Vector& b) { return SameBits(a.X, b.X) && SameBits(a.Y, b.Y); }

// The shot holds what the search read of it.
bool SearchedAsItIs(const ShotSearch& f, const ShotRecord& s) {
  return SameBits(f.pos, s.Pos) && SameBits(f.vel, s.Vel) && SameBits(f.oldPos, s.OldPos) && f.parent == s.Parent;
}

// ---------------------------------------------------------------------------
// Hits

// The shot's payload scaled by the share of its launch energy it still carries.
double Strength(const ShotRecord& s) {
  if (s.Range == 0) return 0;
  return s.Nrg / (double(s.Range) * 40) * s.Value;
}

// What a feed or body shot takes.
float ExchangeAmount(const ShotRecord& s) {
  if (!LiveSettings.ShotExchangeIsProp) return LiveSettings.ShotExchangeFix;
  if (s.Range == 0) return 0;
  return static_cast<float>(s.Value * double(s.Nrg) / (double(s.Range) * 40) * LiveSettings.ShotExchangeProp);
}

// The target's answer, starting at the impact point and flying back twice as far
// as the shot could fly.
void ReturnShot(const Vector& impact, double vx, double vy, std::int16_t type, std::int16_t t, float& value,
                float shotRange, std::int32_t colour) {
  SpawnShotAt(Numbers::ToInt32(impact.X), Numbers::ToInt32(impact.Y), Numbers::ToInt16(vx), Numbers::ToInt16(vy),
              type, t, value, static_cast<float>(80.0 * shotRange), colour);
}

// A robot left without body or energy is dead. The kill counts once, for the
// owner of the shot that killed it: further hits on a robot already marked dead
// credit no one.
void DeathCheck(std::int16_t t, std::int16_t parent) {
  RobotRecord& r = RobotTable[t];
  if (!(r.Body <= 0 || r.Nrg <= 0)) return;
  const bool alreadyDead = r.Dead != 0;
  r.Dead = -1;
  if (alreadyDead || !IsRobotSlot(parent) || !RobotTable[parent].Exist) return;
  RobotRecord& owner = RobotTable[parent];
  owner.Kills = Numbers::Clamp32(std::int64_t{owner.Kills} + 1);
  owner.MemoryCells[KillsCell] = static_cast<std::int16_t>(std::min<std::int32_t>(owner.Kills, 32000));
}

void SetPoisonCell(RobotRecord& r) { r.MemoryCells[PoisonCell] = MemoryValue(r.Poison); }

// An info shot writes its value into the target's memory, unless the target's
// poison is stronger: then the target answers with a poison shot.
void InfoShotHit(std::int32_t shot, std::int16_t t) {
  ShotRecord& s = ShotTable[shot];
  s.ShotType = static_cast<std::int16_t>(Numbers::Mod(s.ShotType, 1000));
  const int loc = s.ShotType;
  if (loc == DelGeneCell) return;
  if (loc == FdBodyCell || loc == StrBodyCell || loc == StrVenomCell)
    s.Value = 100;
  else if (loc == StrPoisonCell)
    s.Value = std::min<std::int16_t>(s.Value, 100);
  RobotRecord& r = RobotTable[t];
  const double half = s.Nrg / 2.0;
  if (half > r.Poison) {
    r.MemoryCells[loc] = MemoryValue(s.Value);
    return;
  }
  float value = static_cast<float>(half);
  const Vector pos = s.Pos;
  const Vector vel = s.Vel;
  const float range = static_cast<float>(40.0 * s.Range);
  SpawnShotAt(Numbers::ToInt32(pos.X), Numbers::ToInt32(pos.Y), Numbers::ToInt16(-vel.X), Numbers::ToInt16(-vel.Y),
              ShotKind::Poison, t, value, range, PoisonColour);
  r.Poison = static_cast<float>(r.Poison - 0.9 * half);
  r.Waste = static_cast<float>(r.Waste + 0.1 * half);
  if (r.Poison < 0) r.Poison = 0;
  SetPoisonCell(r);
}

// A substance shot folded into -1..-7 (0 stays 0 and has no effect).
void SubstanceShotHit(std::int32_t shot, std::int16_t t) {
  ShotRecord& s = ShotTable[shot];
  s.ShotType = static_cast<std::int16_t>(Numbers::Mod(s.ShotType + 1, 7) - 1);
  switch (s.ShotType) {
    case ShotKind::Feed: HitFeed(t, shot); break;
    case ShotKind::Energy: HitEnergy(t, shot); break;
    case ShotKind::Venom: HitVenom(t, shot); break;
    case ShotKind::Waste: HitWaste(t, shot); break;
    case ShotKind::Poison: HitPoison(t, shot); break;
    case ShotKind::Body: HitBody(t, shot); break;
    case ShotKind::Virus: HitVirus(t, shot); break;
    default: break;
  }
}

// A hit reads and writes its target's record in places far apart: its age and
// ancestry, energy and body, substances, name, sense cells, and the cells a
// return shot reads. Asked for all at once, they come from memory together
// rather than one after another.
[[gnu::always_inline]] inline void PrefetchTarget(std::int16_t t) {
  const RobotRecord& r = RobotTable[t];
  Common::PrefetchForWrite(r.Exist, r.Aim, r.Nrg, r.Poison, r.Age, r.FName, r.MemoryCells[SenseCell::shflav],
                           r.MemoryCells[PLocCell]);
}

// atan(u) for the decay of a hit. Its argument follows from the shot's age and
// range, which take few values, so the results are kept by the argument's
// bits: what comes back is what atan gave for that very argument. An entry
// that was never filled holds +0 for +0, which is atan's own answer.
double DecayAtan(double u) {
  static std::array<std::pair<std::uint64_t, double>, 256> kept{};
  const auto bits = std::bit_cast<std::uint64_t>(u);
  auto& entry = kept[(bits ^ (bits >> 23) ^ (bits >> 41)) & (kept.size() - 1)];
  if (entry.first != bits) entry = {bits, std::atan(u)};
  return entry.second;
}

// A robot at most one cycle old is not hit by a shot of its parent.
bool PassesThroughNewborn(const ShotRecord& s, std::int16_t t) {
  const RobotRecord& r = RobotTable[t];
  if (r.Age > 1 || s.Parent < 0 || s.Parent >= RobotTableSize) return false;
  return r.ParentId == RobotTable[s.Parent].UniqueId;
}

void Hit(std::int32_t shot, std::int16_t t) {
  {
    ShotRecord& s = ShotTable[shot];
    const double x = s.Range == 0 ? s.Age + 1.0 : s.Age / double(s.Range);
    if (!(LiveSettings.NoShotDecay && s.ShotType == ShotKind::Energy))
      s.Nrg = static_cast<float>(s.Nrg * DecayAtan(40 * x - 40) / std::atan(-40.0));
    if (s.ShotType > 0)
      InfoShotHit(shot, t);
    else
      SubstanceShotHit(shot, t);
  }
  // The effects may have grown the table: the record is looked up again.
  ShotRecord& s = ShotTable[shot];
  Senses::SenseShotHit(t, Numbers::ToInt32(s.OldPos.X), Numbers::ToInt32(s.OldPos.Y), s.ShotType);
  s.Flash = -1;
  RefreshTarget(t);
}

// The target of the shot in `i`, from the search made ahead when the shot is
// as it read it, else from a new search.
std::int16_t TargetOf(std::int32_t i) {
  ShotRecord& s = ShotTable[i];
  if (Ahead.shot != i) return FindShotTarget(i);
  Ahead.shot = 0;
  if (!SearchedAsItIs(Ahead.found, s)) return FindShotTarget(i);
  s.Pos = Ahead.found.endPos;
  s.Vel = Ahead.found.endVel;
  return Ahead.found.target;
}

// How far past the current slot the search ahead looks for a shot whose turn
// will search (about half the slots hold a shot that hit and ends at its turn).
constexpr std::int32_t SearchAheadSlots = 8;

// Unless it is made already, the search ahead for the first slot after `i`
// whose turn will search, and the request for its target's record.
void SearchAheadAfter(std::int32_t i, std::int32_t last) {
  if (Ahead.shot > i || Buckets_Module::UseReferenceLoops) return;
  Ahead.shot = 0;
  const std::int32_t end = std::min({last, ShotCapacity, i + SearchAheadSlots});
  for (std::int32_t j = i + 1; j <= end; ++j) {
    const ShotRecord& s = ShotTable[j];
    if (!s.Exist || s.Flash || s.Stored || s.ShotType == ShotKind::DeathParticle) continue;
    Ahead.found = SearchFor(s);
    Ahead.shot = j;
    if (Ahead.found.target > 0) PrefetchTarget(Ahead.found.target);
    return;
  }
}

void StepShot(std::int32_t i, std::int32_t last) {
  if (ShotTable[i].Flash) {
    ShotTable[i].Flash = 0;
    EndShot(i);
  }
  if (!ShotTable[i].Exist) {
    SearchAheadAfter(i, last);
    return;
  }
  LiveShots = Numbers::Clamp32(std::int64_t{LiveShots} + 1);
  {
    const ShotRecord& s = ShotTable[i];
    if (s.ShotType == ShotKind::Energy && EnergyHistoryIndex >= 0 && EnergyHistoryIndex < EnergyHistorySize) {
      std::int32_t& sample = EnergyHistory[EnergyHistoryIndex];
      sample = Numbers::ToInt32(double(sample) + s.Nrg);
    }
  }
  std::int16_t t = 0;
  if (ShotTable[i].ShotType != ShotKind::DeathParticle && !ShotTable[i].Stored) t = TargetOf(i);
  if (t > 0) PrefetchTarget(t);
  SearchAheadAfter(i, last);
  if (t > 0 && !PassesThroughNewborn(ShotTable[i], t)) Hit(i, t);

  if (ObstacleCount > 0) {
    const bool stored = ShotTable[i].Stored != 0;
    Obstacles::BounceShotOffObstacles(i);
    if (stored && !ShotTable[i].Exist) ReleaseStoredVirus(i);
  }
  ShotRecord& s = ShotTable[i];
  s.OldPos = s.Pos;
  s.Pos = Common::VecAdd(s.Pos, s.Vel);
  const bool ageless = s.Stored || (LiveSettings.NoShotDecay && s.ShotType == ShotKind::Energy);
  if (!ageless) s.Age = Numbers::Clamp16(std::int64_t{s.Age} + 1);
  if (s.Age > s.Range && s.Exist) EndShot(i);
}

}  // namespace

// ---------------------------------------------------------------------------
// The table

std::int32_t FindFreeShot() {
  KeepTableShape();
  if (ShotCapacity < 1) return ShotCapacity + 1;
  if (NextShotSlot < 1 || NextShotSlot > ShotCapacity) NextShotSlot = 1;
  std::int32_t i = NextShotSlot;
  std::int32_t count = 1;
  while (ShotTable[i].Exist) {
    ++count;
    ++i;
    if (i > ShotCapacity) i = 1;
    NextShotSlot = i;
    if (count > ShotCapacity) return ShotCapacity + 1;
  }
  // The next search starts here and steps on through the records after this
  // one, and a new shot is written into the first free one: they are asked
  // for now, as much else runs before that search.
  for (std::int32_t k = i + 1; k <= std::min(ShotCapacity, i + FreeSearchAhead); ++k)
    Common::Prefetch(ShotTable[std::size_t(k)].Exist, ShotTable[std::size_t(k)].Dna);
  return i;
}

std::int32_t SpawnShot(std::int16_t robot, std::int16_t shotType, std::int32_t value, float rangeFactor) {
  if (robot < 0 || robot >= RobotTableSize) return -1;
  RobotRecord& r = RobotTable[robot];
  // What the new shot copies of the robot lies in lines far apart, its colour
  // where nothing else of the cycle reads: asked for before the free-slot
  // search, they arrive while it walks.
  Common::Prefetch(r.Color, r.FName, r.Veg, r.MultibotBody, r.MemoryCells[VLocCell], r.MemoryCells[BackShotCell]);
  const std::int32_t slot = TakeFreeShot();
  value = std::clamp(value, -MaxPayload, MaxPayload);
  {
    // A blank record first: nothing of the slot's last shot (a virus's gene) stays.
    ShotRecord& s = ShotTable[slot];
    s = ShotRecord{};
    s.Exist = -1;
    s.Age = 0;
    s.Parent = robot;
    s.FromSpecie = r.FName;
    s.FromVeg = r.Veg;
    s.Color = shotType == ShotKind::Energy ? WhiteColour : r.Color;
    s.Value = static_cast<std::int16_t>(value);
    s.ShotType = shotType;
    s.Flash = 0;
    s.MemLoc = WrapLocation(r.MemoryCells[VLocCell]);
    s.MemVal = r.MemoryCells[VenValCell];

    double a = r.Aim;
    if (r.MemoryCells[BackShotCell] != 0) {
      a = Physics::NormaliseAngle(static_cast<float>(r.Aim - Pi));
      r.MemoryCells[BackShotCell] = 0;
    }
    if (r.MemoryCells[AimShotCell] != 0) {
      a = r.Aim - Numbers::Mod(r.MemoryCells[AimShotCell], 1256) / 200.0;
      r.MemoryCells[AimShotCell] = 0;
    }
    a += Common::RandomInt(-20, 20) / 200.0;
    const double dx = std::cos(a);
    const double dy = -std::sin(a);
    s.Pos = Common::VecMake(r.Pos.X + dx * r.Radius, r.Pos.Y + dy * r.Radius);
    s.Vel = Common::VecMake(r.Vel.X + dx * 40, r.Vel.Y + dy * 40);
    s.OldPos = Common::VecSub(s.Pos, s.Vel);

    const double body = r.MultibotBody;
    if (body > 10) {
      s.Nrg = static_cast<float>(std::log(std::fabs(body)) * 60 * rangeFactor);
      const std::int64_t k = LifetimeFor(s.Nrg);
      s.Range = static_cast<float>(k);
      s.Nrg = static_cast<float>(40 * k);
    } else {
      s.Range = rangeFactor;
      s.Nrg = static_cast<float>(40.0 * rangeFactor);
    }
  }
  if (shotType == ShotKind::Virus) {
    ShotRecord& s = ShotTable[slot];
    s.Color = VirusColour;
    s.GeneNum = static_cast<std::int16_t>(value);
    s.Stored = -1;
    if (!CopyGeneToShot(slot, s.GeneNum)) {
      ShotTable[slot].Exist = 0;
      ShotTable[slot].Stored = 0;
      return -1;
    }
  } else {
    ShotTable[slot].Stored = 0;
  }
  if (shotType == ShotKind::Energy) ShotTable[slot].Nrg = static_cast<float>(value);
  return slot;
}

void SpawnShotAt(std::int32_t x, std::int32_t y, std::int16_t vx, std::int16_t vy, std::int16_t shotType,
                 std::int16_t owner, float& value, float range, std::int32_t colour) {
  const std::int32_t slot = TakeFreeShot();
  const RobotRecord& o = RobotTable[RobotIndex(owner)];
  ShotRecord& s = ShotTable[slot];
  s = ShotRecord{};
  s.Parent = owner;
  s.FromSpecie = o.FName;
  s.FromVeg = o.Veg;
  s.Pos = Common::VecMake(x, y);
  s.Vel = Common::VecMake(vx, vy);
  s.OldPos = Common::VecSub(s.Pos, s.Vel);
  s.Age = 0;
  s.Color = colour;
  s.Exist = -1;
  s.Stored = 0;
  s.Flash = 0;
  const std::int64_t k = LifetimeFor(range);
  s.Nrg = static_cast<float>(40 * k);
  s.Range = static_cast<float>(k);
  if (value > MaxStore) value = MaxStore;
  if (shotType == ShotKind::Energy) s.Nrg = value;
  s.Value = static_cast<std::int16_t>(Numbers::RoundClamp(value, -MaxPayload, MaxPayload));
  s.ShotType = shotType;
  s.MemLoc = Numbers::ClampRange16(o.MemoryCells[PLocCell], 0, 1000);
}

std::int32_t CompactShots() {
  KeepTableShape();
  std::int32_t next = 1;
  for (std::int32_t j = 1; j <= ShotCapacity; ++j) {
    ShotRecord& s = ShotTable[j];
    if (!s.Exist) continue;
    if (s.Stored) {
      if (IsRobotSlot(s.Parent) && RobotTable[s.Parent].Exist) {
        RobotTable[s.Parent].VirusShotIndex = next;
      } else {
        s.Exist = 0;
        s.Stored = 0;
      }
    }
    if (j != next) {
      ShotTable[next] = std::move(s);
      ShotTable[j] = ShotRecord{};
    }
    ++next;
  }
  return next - 1;
}

bool FreeShot(std::int32_t shot) {
  KeepTableShape();
  if (shot < 1 || shot > ShotCapacity) return false;
  ShotTable[shot].Exist = 0;
  ShotTable[shot].Stored = 0;
  return true;
}

// ---------------------------------------------------------------------------
// Flight and hits

void StepShots() {
  KeepTableShape();
  PassScope pass;
  LiveShots = 0;
  const std::int32_t last = ShotCapacity;
  for (std::int32_t i = 1; i <= last; ++i) {
    if (i % PumpEverySlots == 0) {
      ForgetSearchAhead();
      Host::Get().PumpEvents();
    }
    if (i > ShotCapacity) break;  // only a world replaced meanwhile could have shrunk the table
    StepShot(i, last);
  }
  if (LiveShots < CompactBelowShare * ShotCapacity && ShotCapacity > CompactAbove)
    ShrinkAfterCompaction(CompactShots());
  ShotCount = LiveShots;
}

std::int16_t FindShotTarget(std::int32_t shot) {
  if (shot < 1 || shot > ShotCapacity || shot >= static_cast<std::int32_t>(ShotTable.size())) return 0;
  ShotRecord& s = ShotTable[shot];
  const ShotSearch found = SearchFor(s);
  s.Pos = found.endPos;
  s.Vel = found.endVel;
  return found.target;
}

// ---------------------------------------------------------------------------
// Hit effects

void HitFeed(std::int16_t t, std::int32_t shot) {
  RobotRecord& r = RobotTable[t];
  if (r.Nrg <= 0) {
    r.Dead = -1;
    return;
  }
  const ShotRecord& s = ShotTable[shot];
  const Vector impact = s.Pos;
  const float range = s.Range;
  const std::int16_t parent = s.Parent;
  const double rvx = 2.0 * r.Vel.X - 0.5 * s.Vel.X;
  const double rvy = 2.0 * r.Vel.Y - 0.5 * s.Vel.Y;
  float a = ExchangeAmount(s);
  if (r.Corpse) a = a / 2;
  if (r.Poison > a) {
    // The answer may lower `a` to what a shot can carry; the target pays that.
    ReturnShot(impact, rvx, rvy, ShotKind::Poison, t, a, range, PoisonColour);
    r.Waste = static_cast<float>(r.Waste + 0.1 * a);
    r.Poison = static_cast<float>(r.Poison - 0.9 * a);
    if (r.Poison < 0) r.Poison = 0;
    SetPoisonCell(r);
  } else {
    if (0.9 * a > r.Nrg) {
      a = r.Nrg;
      r.Nrg = 0;
    } else {
      r.Nrg = static_cast<float>(r.Nrg - 0.9 * a);
    }
    if (0.01 * a > r.Body)
      r.Body = 0;
    else
      r.Body = static_cast<float>(r.Body - 0.01 * a);
    ReturnShot(impact, rvx, rvy, ShotKind::Energy, t, a, range, WhiteColour);
    r.Radius = Robots::BodyToRadius(r.Body);
  }
  DeathCheck(t, parent);
}

void HitBody(std::int16_t t, std::int32_t shot) {
  RobotRecord& r = RobotTable[t];
  if (r.Body <= 0) return;
  const ShotRecord& s = ShotTable[shot];
  const Vector impact = s.Pos;
  const float range = s.Range;
  const std::int16_t parent = s.Parent;
  const double rvx = r.Vel.X + 0.5 * (double(r.Vel.X) - s.Vel.X);
  const double rvy = r.Vel.Y + 0.5 * (double(r.Vel.Y) - s.Vel.Y);
  float a = std::min(ExchangeAmount(s), MaxStore);
  a = static_cast<float>(std::min(double(a), 20.0 * r.Shell + 12.5 * r.Body));
  if (a < 20.0 * r.Shell) {
    r.Shell = static_cast<float>(r.Shell - a / 20.0);
    return;
  }
  const double oldShell = r.Shell;
  r.Shell = 0;
  a = static_cast<float>(a - 20 * oldShell);
  if (a <= 0) return;
  if (r.Corpse) {
    a = static_cast<float>(std::min(4.0 * a, 10.0 * r.Body));
    r.Body = static_cast<float>(r.Body - a / 10.0);
  } else {
    double shortfall = 0;
    const double e = 0.2 * a;
    if (e > r.Nrg) {
      shortfall = e - r.Nrg;
      r.Nrg = 0;
    } else {
      r.Nrg = static_cast<float>(r.Nrg - e);
    }
    const double b = 0.08 * a;
    if (b > r.Body) {
      shortfall += b - 10.0 * r.Body;
      r.Body = 0;
    } else {
      r.Body = static_cast<float>(r.Body - b);
    }
    if (shortfall > 0) {
      if (0 < r.Nrg && shortfall < r.Nrg) {
        r.Nrg = static_cast<float>(r.Nrg - shortfall);
        shortfall = 0;
      } else if (0 < r.Nrg && r.Nrg < shortfall) {
        shortfall -= r.Nrg;
        r.Nrg = 0;
      }
      if (r.Body > 0 && 10.0 * r.Body > shortfall)
        r.Body = static_cast<float>(r.Body - shortfall / 10);
      else if (r.Body > 0 && 10.0 * r.Body < shortfall)
        r.Body = 0;
    }
  }
  r.Radius = Robots::BodyToRadius(r.Body);
  DeathCheck(t, parent);
  ReturnShot(impact, rvx, rvy, ShotKind::Energy, t, a, range, WhiteColour);
}

void HitEnergy(std::int16_t t, std::int32_t shot) {
  RobotRecord& r = RobotTable[t];
  if (r.Corpse) return;
  const ShotRecord& s = ShotTable[shot];
  const double e = s.Range < 0.00001f ? 0.0 : double(s.Nrg);
  const double nrg = r.Nrg + 0.8 * e;
  r.Nrg = nrg > MaxStore ? MaxStore : static_cast<float>(nrg);
  const double body = r.Body + 0.019 * e;
  r.Body = body > MaxStore ? MaxStore : static_cast<float>(body);
  r.Waste = static_cast<float>(r.Waste + 0.01 * e);
  r.Radius = Robots::BodyToRadius(r.Body);
}

void HitWaste(std::int16_t t, std::int32_t shot) {
  const double strength = Strength(ShotTable[shot]);
  RobotRecord& r = RobotTable[t];
  if (strength >= 0) r.Waste = static_cast<float>(r.Waste + strength);
}

void HitVenom(std::int16_t t, std::int32_t shot) {
  RobotRecord& r = RobotTable[t];
  ShotRecord& s = ShotTable[shot];
  if (r.Corpse || s.MemLoc == DelGeneCell) return;
  const double strength = Strength(s);
  if (strength < 1) return;
  if (s.FromSpecie == r.FName) {
    r.Venom = static_cast<float>(std::min(r.Venom + strength, double(MaxStore)));
    r.MemoryCells[VenomCell] = MemoryValue(r.Venom);
    return;
  }
  const double passed = strength - 20.0 * r.Shell;
  r.Shell = static_cast<float>(std::max(r.Shell - strength / 20, 0.0));
  if (passed < 0) return;
  r.Paralyzed = -1;
  r.ParalysisCycles = static_cast<float>(std::min(r.ParalysisCycles + passed, double(MaxStore)));
  if (s.MemLoc > 0) {
    s.MemLoc = WrapLocation(s.MemLoc);
    r.VLoc = s.MemLoc;
  } else {
    r.VLoc = static_cast<std::int16_t>(Common::RandomInt(1, 1000));
  }
  r.VenVal = s.MemVal;
}

void HitPoison(std::int16_t t, std::int32_t shot) {
  RobotRecord& r = RobotTable[t];
  if (r.Corpse) return;
  const ShotRecord& s = ShotTable[shot];
  const double strength = Strength(s);
  if (s.FromSpecie == r.FName) {
    r.Poison = static_cast<float>(std::min(r.Poison + strength, double(MaxStore)));
    SetPoisonCell(r);
    return;
  }
  r.Poisoned = -1;
  r.PoisonCycles = static_cast<float>(std::min(r.PoisonCycles + strength, double(MaxStore)));
  // The robot update zeroes cell PLoc every cycle: it must name a cell.
  r.PLoc = s.MemLoc > 0 ? WrapLocation(s.MemLoc) : static_cast<std::int16_t>(Common::RandomInt(1, 1000));
}

}  // namespace Shots_Module

// ---------------------------------------------------------------------------
// Viruses.

namespace Shots_Module {

namespace {

constexpr int VShootCell = DNATokenizing::SysvarLocation("vShoot");  // fire the stored virus with this strength
constexpr double VirusShotSpeed = 40;  // twips per cycle, besides the robot's own velocity

// The shot in `shot` is the robot's own stored virus (not a slot since handed to
// another shot).
bool IsStoredVirusOf(std::int16_t robot, std::int32_t shot) {
  if (shot < 1 || shot > ShotCapacity) return false;
  const ShotRecord& s = ShotTable[shot];
  return s.Exist && s.Stored && s.ShotType == ShotKind::Virus && s.Parent == robot;
}

}  // namespace

bool StoreVirusShot(std::int16_t robot, std::int16_t gene) {
  const std::int32_t slot = SpawnShot(robot, ShotKind::Virus, gene, 1.0f);
  RobotTable[robot].VirusShotIndex = slot > 0 ? slot : 0;
  return slot > 0;
}

bool CopyGeneToShot(std::int32_t shot, std::int16_t gene) {
  ShotRecord& s = ShotTable[shot];
  if (s.Parent < 1 || s.Parent > MaxRobotSlot) return false;
  const std::vector<DnaElement>& dna = RobotTable[s.Parent].Dna;
  if (gene < 1 || gene > DNAManipulations::CountGeneBodies(dna)) return false;
  const int start = DNAManipulations::FindNthCond(dna, gene);
  const int stop = DNAManipulations::FindGeneStop(dna, start + 1);
  // A DNA without its end element (from a file) can leave the stop beyond the array.
  if (stop < start || stop >= static_cast<int>(dna.size())) return false;
  s.Dna.assign(dna.begin() + start, dna.begin() + stop + 1);
  s.Dna.push_back(EndElement);
  return true;
}

void FireVirus(std::int16_t robot, std::int32_t shot) {
  if (!IsStoredVirusOf(robot, shot)) return;
  RobotRecord& rob = RobotTable[robot];
  ShotRecord& s = ShotTable[shot];
  const int v = rob.MemoryCells[VShootCell];
  const auto& costs = LiveSettings.Costs;
  const double shotCost = double(costs[CostIndex::CostMultiplier]) * costs[CostIndex::ShotCost];
  const double e = std::clamp(v * 20.0, 0.0, 32000.0);
  s.Nrg = static_cast<float>(e);
  double paid = e / 20 + shotCost;
  if (v < 0) {
    s.Range = 11;
  } else {
    s.Range = static_cast<float>(Numbers::RoundHalfEven(v / 2.0) + 11);
    paid += v + shotCost;
  }
  rob.Nrg = static_cast<float>(rob.Nrg - paid);
  const double a = Common::RandomInt(1, 1256) / 200.0;
  s.Stored = 0;
  s.Pos = Common::VecMake(rob.Pos.X + std::cos(a) * rob.Radius, rob.Pos.Y - std::sin(a) * rob.Radius);
  s.Vel = Common::VecMake(Numbers::RoundHalfEven(VirusShotSpeed * std::cos(a)) + rob.Vel.X,
                          Numbers::RoundHalfEven(-VirusShotSpeed * std::sin(a)) + rob.Vel.Y);
  s.OldPos = Common::VecSub(s.Pos, s.Vel);
}

void HitVirus(std::int16_t t, std::int32_t shot) {
  RobotRecord& target = RobotTable[t];
  if (target.Corpse || target.VirusImmune) return;
  const ShotRecord& s = ShotTable[shot];
  const double strength = s.Range == 0 ? 0.0 : s.Nrg / (double(s.Range) * 40) * s.Value;
  if (strength < 20.0 * target.Slime) {
    target.Slime = static_cast<float>(target.Slime - strength / 20);
    return;
  }
  target.Slime = static_cast<float>(std::max(target.Slime - strength / 20, 1.0));

  std::vector<DnaElement>& dna = target.Dna;
  const int genes = DNAManipulations::CountGeneBodies(dna);
  const int n = Common::RandomInt(0, genes);
  const int p = n == 0 ? 1 : DNAManipulations::FindGeneStop(dna, DNAManipulations::FindNthCond(dna, n)) + 1;
  const std::vector<DnaElement> gene = s.Dna;
  const int length = DNAManipulations::FindEndPosition(gene);
  std::int16_t end = -1;
  // A virus whose gene has no end element within its array (from a file) inserts
  // nothing.
  if (length < static_cast<int>(gene.size()) && NeoMutations::OpenGap(dna, p - 1, length, end))
    std::copy(gene.begin(), gene.begin() + length, dna.begin() + p);

  Senses::CountDnaUsage(t);
  target.DnaLength = Numbers::Clamp16(DNAManipulations::FindEndPosition(dna));
  target.GeneCount = DNAManipulations::CountGeneBodies(dna);
  target.SubSpecies = NeoMutations::BumpSubspecies(t);
  target.MutationDetails = "Infected with virus of length " + Numbers::Plain(length) + " during cycle " +
                           Numbers::Plain(std::int64_t{LiveSettings.TotalCycles}) + "\r\n" + target.MutationDetails;
  target.OverallMutations = Numbers::Clamp16(std::int64_t{target.OverallMutations} + 1);
  target.NewMutations = Numbers::Clamp16(std::int64_t{target.NewMutations} + 1);
}

}  // namespace Shots_Module

// ---------------------------------------------------------------------------
// Corpse decay, waste dumping and death particles.

namespace Shots_Module {

namespace {

constexpr std::int16_t DecayWasteShots = 2;   // DecayType: the body leaves as waste
constexpr std::int16_t DecayEnergyShots = 3;  // DecayType: the body leaves as energy

constexpr float WasteLimit = 32000;
constexpr float WasteAfterOverflow = 31500;
constexpr double WasteDumped = 200;
constexpr double OverflowDumped = 500;

constexpr int DeathParticleCount = 20;
constexpr float DeathParticleFlight = 240;  // twips: a lifetime of 7 cycles

}  // namespace

void DecayCorpse(std::int16_t slot) {
  const SettingsRecord& s = LiveSettings;
  RobotRecord& r = RobotTable[slot];
  r.DecayCounter = Numbers::Clamp16(std::int64_t{r.DecayCounter} + 1);
  if (r.DecayCounter < s.DecayPeriod) return;
  r.DecayCounter = 0;

  r.Aim = static_cast<float>(2 * Pi * Common::Rnd());
  r.AimVector = Common::VecMake(std::cos(double(r.Aim)), std::sin(double(r.Aim)));

  // The amount is compared in body units but fired as it stands.
  const double size = s.DecaySize;
  const double amount = size / 10 < r.Body ? size : (r.Body > 0 ? double(r.Body) : 0.0);
  if (amount != 0) {
    if (s.DecayType == DecayWasteShots) SpawnShot(slot, ShotKind::Waste, Numbers::ToInt32(amount), 1.0f);
    if (s.DecayType == DecayEnergyShots) SpawnShot(slot, ShotKind::Energy, Numbers::ToInt32(amount), 1.0f);
  }
  r.Body = static_cast<float>(r.Body - size / 10);
  r.Radius = Robots::BodyToRadius(r.Body);
}

void DumpWaste(std::int16_t slot) {
  RobotRecord& r = RobotTable[slot];
  double amount = r.Waste < WasteDumped ? double(r.Waste) : WasteDumped;
  if (r.Waste > WasteLimit) {
    r.Waste = WasteAfterOverflow;
    amount = OverflowDumped;
  }
  r.Waste = static_cast<float>(r.Waste - amount);
  const auto& costs = LiveSettings.Costs;
  r.Nrg = static_cast<float>(r.Nrg - double(costs[CostIndex::CostMultiplier]) * costs[CostIndex::ShotCost] /
                                         (double(r.NumTies) + 1));
  SpawnShot(slot, ShotKind::Waste, Numbers::ToInt32(amount), 1.0f);
  // Part of what is thrown out stays behind for good.
  r.PWaste = static_cast<float>(r.PWaste + amount / 1000);
}

void DeathParticles(int slot) {
  if (slot < 0 || slot >= RobotTableSize) return;
  // Copied: the particles are made from the robot as it was when it went.
  const RobotRecord& r = RobotTable[slot];
  const double x0 = r.Pos.X, y0 = r.Pos.Y, radius = r.Radius;
  const double vx0 = r.Vel.X, vy0 = r.Vel.Y;
  const std::int32_t colour = r.Color;
  for (int i = 1; i <= DeathParticleCount; ++i) {
    const double a = Numbers::RoundHalfEven(32.0 * i) / 100;
    // Four draws per particle, in this order: speed, x, y, colour.
    const std::int32_t speed = Common::RandomInt(3, 4);
    const std::int16_t vx = Numbers::ToInt16(Numbers::RoundHalfEven(speed * std::cos(a)) + vx0);
    const std::int16_t vy = Numbers::ToInt16(Numbers::RoundHalfEven(-speed * std::sin(a)) + vy0);
    const std::int32_t x = Common::RandomInt(x0 - radius, x0 + radius);
    const std::int32_t y = Common::RandomInt(y0 - radius, y0 + radius);
    const std::int32_t c = Common::RandomInt(1, 2) == 1 ? colour : Ties::LighterColor(colour);
    float value = 0;
    SpawnShotAt(x, y, vx, vy, ShotKind::DeathParticle, 0, value, DeathParticleFlight, c);
  }
}

}  // namespace Shots_Module

// ---------------------------------------------------------------------------
// Robot insertion from a species.

namespace Shots_Module {

namespace {

constexpr int SetAimCell = DNATokenizing::SysvarLocation("setaim");
constexpr int FixPosCell = DNATokenizing::SysvarLocation("fixpos");
constexpr int FixAngCell = DNATokenizing::SysvarLocation("fixang");
constexpr int TieAng1Cell = DNATokenizing::SysvarLocation("tieang1");  // ..tieang4: 480..483
constexpr int TieAng4Cell = 483;
constexpr std::int16_t NoAngleCommand = 32000;
constexpr double PlacementMargin = 60;  // twips kept free at the right and bottom

// The first species in use that is a native vegetable; -1 when there is none.
int FirstNativeVegetable() {
  const int species = SpeciesInUse(LiveSettings);
  for (int k = 0; k < species; ++k) {
    const SpeciesRecord& sp = LiveSettings.Specie[k];
    if (sp.Veg != 0 && sp.Native != 0) return k;
  }
  return -1;
}

// A place in the species' rectangle over the field less the margin; each bound is
// taken to the nearest integer first, and the draw can give its upper bound + 1.
std::int32_t PlaceInRange(float from, float to, std::int32_t fieldSize) {
  const double span = double(fieldSize) - PlacementMargin;
  return Common::RandomRound(Numbers::ToInt32(from * span), Numbers::ToInt32(to * span));
}

// The species' settings laid over the robot that its DNA file gave.
void SetUpFromSpecies(RobotRecord& rob, const SpeciesRecord& sp, float x, float y) {
  rob.Veg = sp.Veg;
  rob.Fixed = sp.Fixed;
  Robots::CopySpeciesSwitches(rob, sp);
  rob.Corpse = 0;
  rob.Dead = 0;
  rob.Body = 1000;
  rob.Radius = Robots::BodyToRadius(1000);
  rob.OverallMutations = 0;
  rob.NewMutations = 0;
  rob.Generation = 0;
  rob.OffspringCount = 0;
  rob.ParentId = 0;

  // A heading anywhere on the circle from a single draw.
  rob.Aim = static_cast<float>(2 * Pi * Common::Rnd());
  rob.AimVector = Common::VecMake(std::cos(double(rob.Aim)), std::sin(double(rob.Aim)));

  rob.MemoryCells.fill(0);
  rob.MemoryCells[SetAimCell] = Numbers::ToInt16(double(rob.Aim) * 200);
  rob.MemoryCells[FixAngCell] = NoAngleCommand;
  for (int c = TieAng1Cell; c <= TieAng4Cell; ++c) rob.MemoryCells[c] = NoAngleCommand;
  if (rob.PolygonSides == 0) rob.PolygonSides = static_cast<std::int16_t>(Common::RandomInt(3, 5));
  if (rob.Fixed != 0) rob.MemoryCells[FixPosCell] = 1;

  rob.Pos = Common::VecMake(x, y);
  rob.Nrg = sp.StartEnergy;
  rob.Mutables = sp.Mutables;
  rob.VirusTimer = 0;
  rob.VirusShotIndex = 0;
  // Entry 0 keeps the value the new robot has, as for the starting robots.
  for (int e = 1; e < SkinSize; ++e) rob.Skin[e] = sp.Skin[e];
  rob.Color = sp.Color;
}

}  // namespace

std::int16_t AddRobotOfSpecies(std::int16_t& species, float& x, float& y) {
  if (species == -1) {
    const int veg = FirstNativeVegetable();
    if (veg < 0) return 0;
    species = static_cast<std::int16_t>(veg);
    const SpeciesRecord& sp = LiveSettings.Specie[veg];
    x = static_cast<float>(PlaceInRange(sp.PosLeft, sp.PosRight, LiveSettings.FieldWidth));
    y = static_cast<float>(PlaceInRange(sp.PosTop, sp.PosBottom, LiveSettings.FieldHeight));
  }
  if (species < 0 || species >= SpeciesInUse(LiveSettings)) return 0;
  const SpeciesRecord& sp = LiveSettings.Specie[species];
  if (sp.Path == "Invalid Path" || sp.Name.empty()) return 0;
  // The name may come from someone else's settings or organism: it must name a file
  // inside the species' folder.
  if (!stringops::IsPlainFileName(sp.Name)) return 0;

  std::string folder = sp.Path;
  std::string path = stringops::ResolveMainDirPath(folder) + "\\" + sp.Name;
  const int slot = DNAManipulations::SpawnFromDnaFile(path);
  if (slot < 0) return 0;

  SetUpFromSpecies(RobotTable[slot], sp, x, y);
  Senses::CountDnaUsage(static_cast<std::int16_t>(slot));
  return static_cast<std::int16_t>(slot);
}

}  // namespace Shots_Module
