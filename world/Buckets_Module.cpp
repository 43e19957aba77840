#include "world/Buckets_Module.h"

#include "settings/SettingsRecord.h"
#include "world/Obstacles.h"
#include "world/Robots.h"
#include "world/Senses.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Buckets_Module {

bool UseReferenceLoops = false;

namespace {

// At most this many cells per robot (and never fewer than MinCells), so that an
// empty or sparse field does not cost a large grid.
constexpr double CellsPerRobot = 4;
constexpr double MinCells = 1024;

// How many robot records a sweep over the table asks for ahead of the one it reads.
constexpr int RecordsAhead = 8;

bool Finite(double v) { return std::isfinite(v); }

// Widens lo..hi to take in r; NaN stays out.
void TakeRadius(float r, float& lo, float& hi) {
  if (r > hi || (std::isinf(r) && r > 0)) hi = r;
  if (r < lo || (std::isinf(r) && r < 0)) lo = r;
}

double FieldSide(std::int32_t size) { return size > 0 ? double(size) : 1.0; }

}  // namespace

void RobotGrid::Invalidate() { built_ = false; }

void RobotGrid::Build(double cellSize) {
  const int highest = std::clamp<int>(HighestRobotSlot, 0, RobotTableSize - 1);
  next_.assign(RobotTableSize, -1);
  prev_.assign(RobotTableSize, -1);
  cellOf_.assign(RobotTableSize, -1);
  bin_.resize(RobotTableSize);
  found_.resize(RobotTableSize);
  binned_ = 0;

  // One sweep over the records (each costs a cache miss, so it is read once and
  // the next ones are fetched ahead): the range of radii, and the robots to bin,
  // whose position and radius are kept.
  int live = 0;
  bool first = true;
  toBin_.clear();
  toBin_.reserve(RobotTableSize);
  for (int i = 1; i <= highest; ++i) {
    if (i + RecordsAhead <= highest) Common::Prefetch(RobotTable[std::size_t(i + RecordsAhead)]);
    const RobotRecord& rob = RobotTable[i];
    if (!rob.Exist) continue;
    if (Finite(rob.Pos.X) && Finite(rob.Pos.Y)) {
      bin_[std::size_t(i)] = {rob.Pos.X, rob.Pos.Y, rob.Radius};
      toBin_.push_back(static_cast<std::int16_t>(i));
    }
    if (std::isnan(rob.Radius)) continue;
    ++live;
    if (first) minRadius_ = maxRadius_ = rob.Radius;
    first = false;
    TakeRadius(rob.Radius, minRadius_, maxRadius_);
  }
  if (first) minRadius_ = maxRadius_ = 0;

  const double width = FieldSide(LiveSettings.FieldWidth);
  const double height = FieldSide(LiveSettings.FieldHeight);
  double side = cellSize > 0 ? cellSize : 2.0 * double(maxRadius_);
  if (!Finite(side) || side < 1) side = 1;
  // Coarser cells when the field would need too many of them.
  const double maxCells = std::max(MinCells, CellsPerRobot * live);
  const double needed = std::ceil(width / side) * std::ceil(height / side);
  if (needed > maxCells) side *= std::sqrt(needed / maxCells) * 1.0001;
  cellSize_ = side;
  columns_ = std::max(1, int(std::ceil(width / side)));
  rows_ = std::max(1, int(std::ceil(height / side)));
  head_.assign(std::size_t(columns_) * rows_, -1);
  stray_ = strayReach_ = 0;

  // Linked from the highest slot down, so that the cells start out in ascending
  // slot order (Near puts its answer in slot order in any case: Relocate links at
  // the front).
  for (auto k = toBin_.size(); k-- > 0;) {
    const int i = toBin_[k];
    Link(i, CellOf(bin_[std::size_t(i)].x, bin_[std::size_t(i)].y));
  }
  // A robot beyond the grid is binned in a border cell, so only those are read.
  const auto takeStrays = [this](int cell) {
    for (int s = head_[std::size_t(cell)]; s != -1; s = next_[std::size_t(s)])
      TakeStray(bin_[std::size_t(s)].x, bin_[std::size_t(s)].y);
  };
  for (int c = 0; c < columns_; ++c) {
    takeStrays(c);
    if (rows_ > 1) takeStrays((rows_ - 1) * columns_ + c);
  }
  for (int r = 1; r < rows_ - 1; ++r) {
    takeStrays(r * columns_);
    if (columns_ > 1) takeStrays(r * columns_ + columns_ - 1);
  }
  Pack(highest);
  builtHighest_ = highest;
  built_ = true;
}

void RobotGrid::Pack(int highest) {
  const std::size_t cells = head_.size();
  cellStart_.assign(cells + 1, 0);
  for (int i = 1; i <= highest; ++i)
    if (cellOf_[std::size_t(i)] >= 0) ++cellStart_[std::size_t(cellOf_[std::size_t(i)]) + 1];
  for (std::size_t c = 0; c < cells; ++c) cellStart_[c + 1] += cellStart_[c];
  cellFill_.assign(cellStart_.begin(), cellStart_.end() - 1);
  const auto n = std::size_t(cellStart_[cells]);
  packedSlot_.resize(n);
  packedX_.resize(n);
  packedY_.resize(n);
  packedRadius_.resize(n);
  batch_.resize(n + EntriesAtOnce);
  packedAt_.assign(RobotTableSize, -1);
  for (int i = 1; i <= highest; ++i) {
    const int cell = cellOf_[std::size_t(i)];
    if (cell < 0) continue;
    const int at = cellFill_[std::size_t(cell)]++;
    packedAt_[std::size_t(i)] = at;
    packedSlot_[std::size_t(at)] = static_cast<std::int16_t>(i);
    packedX_[std::size_t(at)] = bin_[std::size_t(i)].x;
    packedY_[std::size_t(at)] = bin_[std::size_t(i)].y;
    packedRadius_[std::size_t(at)] = bin_[std::size_t(i)].radius;
  }
  packed_ = true;
}

void RobotGrid::Relocate(int slot) {
  if (!built_ || slot < 1 || slot >= RobotTableSize) return;
  const int oldCell = cellOf_[std::size_t(slot)];
  Unlink(slot);
  const RobotRecord& rob = RobotTable[slot];
  if (rob.Exist) {
    TakeRadius(rob.Radius, minRadius_, maxRadius_);
    if (Finite(rob.Pos.X) && Finite(rob.Pos.Y)) Bin(slot, rob);
  }
  if (!packed_) return;
  const int at = packedAt_[std::size_t(slot)];
  if (cellOf_[std::size_t(slot)] != oldCell || (oldCell >= 0 && at < 0)) {
    packed_ = false;
  } else if (oldCell >= 0) {
    packedX_[std::size_t(at)] = bin_[std::size_t(slot)].x;
    packedY_[std::size_t(at)] = bin_[std::size_t(slot)].y;
    packedRadius_[std::size_t(at)] = bin_[std::size_t(slot)].radius;
  }
}

void RobotGrid::MakeWalk() const {
  const std::vector<CellOffset>& offsets = CellOffsetsByDistance();
  walk_.resize(offsets.size());
  for (std::size_t k = 0; k < offsets.size(); ++k) {
    const CellOffset& o = offsets[k];
    walk_[k] = {o.least, o.across * cellSize_, o.along * cellSize_, o.along * columns_ + o.across, o.across, o.along};
  }
  walkSide_ = cellSize_;
  walkColumns_ = columns_;
}

// A step belongs to a sector when the cone gap of its cell's centre (from the
// centre of the cell the walk starts in, for the cone of the sector's middle and
// half width SectorHalf) leaves room, beyond cellReach at the largest radius
// allowed, for what the true point and cone may differ by: half the starting
// cell's diagonal for the point, |P| times half the sector and the span of half
// widths for the cone, and a twip for the rounding.
void RobotGrid::MakeSectors() const {
  const std::vector<WalkStep>& steps = Walk();
  const auto count = std::size_t(StepsWithin(SectorSpan));
  sectorRadius_ = std::max(1.0, 1.25 * SectorReach());
  if (!std::isfinite(sectorRadius_)) sectorRadius_ = -1;
  sectorSide_ = cellSize_;
  sectorColumns_ = columns_;
  sectorWalk_.clear();
  sectorNear_.assign(SectorCount, 0);
  sectorWithin_.assign(SectorCount, {});
  const double halfDiagonal = cellSize_ * std::sqrt(0.5);
  const double room = (halfDiagonal + sectorRadius_) * (1 + 1e-9) + 1e-6 + 1;
  const double turn = SectorWidth / 2 + (SectorHalf - SectorHalfLow);
  const double cosHalf = std::cos(SectorHalf), sinHalf = std::sin(SectorHalf);
  for (int sector = 0; sector < SectorCount; ++sector) {
    const auto k = std::size_t(sector);
    const double middle = (sector + 0.5) * SectorWidth;
    const double centreX = std::cos(middle), centreY = std::sin(middle);
    int reached = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const WalkStep& o = steps[i];
      // The entries before the first step reaching farther than each span.
      const int reach = std::max(std::abs(int(o.across)), std::abs(int(o.along)));
      for (; reached < reach; ++reached) sectorWithin_[k][std::size_t(reached)] = std::int32_t(sectorWalk_.size());
      if (i == NearSteps) sectorNear_[k] = std::int32_t(sectorWalk_.size());
      const double gap = ConeGap(o.dx, o.dy, centreX, centreY, cosHalf, sinHalf);
      if (gap - halfDiagonal - (std::hypot(o.dx, o.dy) + halfDiagonal) * turn <= room) sectorWalk_.push_back(o);
    }
    for (; reached <= SectorSpan; ++reached) sectorWithin_[k][std::size_t(reached)] = std::int32_t(sectorWalk_.size());
  }
}

int RobotGrid::StepsWithin(int cells) {
  static const std::array<int, MaxSpan + 1> within = [] {
    std::array<int, MaxSpan + 1> counts{};
    const std::vector<CellOffset>& offsets = CellOffsetsByDistance();
    int reached = 0;  // the farthest any offset so far reaches
    std::size_t k = 0;
    for (int c = 0; c <= MaxSpan; ++c) {
      for (; k < offsets.size() && std::max<int>(reached, offsets[k].reach) <= c; ++k)
        reached = std::max<int>(reached, offsets[k].reach);
      counts[std::size_t(c)] = int(k);
    }
    return counts;
  }();
  return within[std::size_t(cells)];
}

bool RobotGrid::Holds(int slot) const {
  if (!built_ || slot < 1 || slot >= RobotTableSize) return true;
  const RobotRecord& rob = RobotTable[slot];
  const bool binned = cellOf_[std::size_t(slot)] >= 0;
  if (!rob.Exist) return !binned;
  const Binned& b = bin_[std::size_t(slot)];
  const auto same = [](float p, float q) { return std::bit_cast<std::uint32_t>(p) == std::bit_cast<std::uint32_t>(q); };
  return binned && same(b.x, rob.Pos.X) && same(b.y, rob.Pos.Y) && same(b.radius, rob.Radius);
}

// A robot binned in a border cell lies up to stray_ beyond the cell's bounds on
// either axis, so within half the diagonal and sqrt(2) stray_ of its centre; the
// margins dwarf the rounding.
void RobotGrid::TakeStray(float x, float y) {
  const double beyond =
      std::max({-double(x), -double(y), double(x) - columns_ * cellSize_, double(y) - rows_ * cellSize_});
  if (!(beyond > stray_)) return;
  stray_ = beyond;
  strayReach_ = StrayCovered() ? stray_ * std::numbers::sqrt2 * (1 + 1e-9) + 1e-6 : 0;
}

void RobotGrid::Bin(int slot, const RobotRecord& rob) {
  bin_[std::size_t(slot)] = {rob.Pos.X, rob.Pos.Y, rob.Radius};
  TakeStray(rob.Pos.X, rob.Pos.Y);
  Link(slot, CellOf(rob.Pos.X, rob.Pos.Y));
}

bool RobotGrid::Near(double x, double y, double reach, int after, int last,
                     std::vector<std::int16_t>& out) const {
  return NearIf(
      x, y, reach, after, last, out, [](double, double, double, double) { return true; },
      [](float, float, float) { return true; });
}

// The whole part of a quotient of 0 or more is its truncation, and a quotient
// reaches a whole number of cells exactly when its whole part does.
int RobotGrid::Column(double x) const {
  const double c = x / cellSize_;
  if (!(c >= 0)) return 0;
  if (c >= columns_) return columns_ - 1;
  return int(c);
}

int RobotGrid::Row(double y) const {
  const double r = y / cellSize_;
  if (!(r >= 0)) return 0;
  if (r >= rows_) return rows_ - 1;
  return int(r);
}

int RobotGrid::CellOf(double x, double y) const { return Row(y) * columns_ + Column(x); }

void RobotGrid::Link(int slot, int cell) {
  ++binned_;
  prev_[slot] = -1;
  next_[slot] = head_[cell];
  if (head_[cell] != -1) prev_[head_[cell]] = slot;
  head_[cell] = slot;
  cellOf_[slot] = cell;
}

void RobotGrid::Unlink(int slot) {
  const int cell = cellOf_[slot];
  if (cell < 0) return;
  --binned_;
  if (prev_[slot] != -1)
    next_[prev_[slot]] = next_[slot];
  else
    head_[cell] = next_[slot];
  if (next_[slot] != -1) prev_[next_[slot]] = prev_[slot];
  next_[slot] = prev_[slot] = -1;
  cellOf_[slot] = -1;
}

// ---------------------------------------------------------------------------
// Lines of sight through the obstacles.

namespace {

double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

bool Within01(double v) { return 0 <= v && v <= 1; }

}  // namespace

bool SightBlocked(std::int16_t a, std::int16_t b) {
  if (a < 1 || a >= RobotTableSize || b < 1 || b >= RobotTableSize) return false;
  const Vector& pa = RobotTable[a].Pos;
  const Vector& pb = RobotTable[b].Pos;
  // Only the order-free answer matters here, so the grid's candidates suffice.
  static std::vector<std::int16_t> candidates;
  Obstacles::ObstaclesInBox(std::min(pa.X, pb.X), std::min(pa.Y, pb.Y), std::max(pa.X, pb.X), std::max(pa.Y, pb.Y),
                            candidates);
  for (std::int16_t o : candidates)
    if (o <= ObstacleCount && ObstacleTable[o].Exist && SegmentCrossesObstacle(a, b, o)) return true;
  return false;
}

bool SegmentCrossesObstacle(std::int16_t a, std::int16_t b, std::int16_t obstacle) {
  if (a < 1 || a >= RobotTableSize || b < 1 || b >= RobotTableSize || obstacle < 1 || obstacle >= ObstacleTableSize)
    return false;
  const Vector& pa = RobotTable[a].Pos;
  const Vector& pb = RobotTable[b].Pos;
  const ObstacleRecord& o = ObstacleTable[obstacle];
  const double x = o.Pos.X, y = o.Pos.Y, w = o.Width, h = o.Height;
  if (x > std::max(pa.X, pb.X) || x + w < std::min(pa.X, pb.X) || y > std::max(pa.Y, pb.Y) ||
      y + h < std::min(pa.Y, pb.Y))
    return false;
  const double sx = double(pb.X) - pa.X, sy = double(pb.Y) - pa.Y;
  struct Edge {
    double x, y, dx, dy;
  };
  const Edge edges[4] = {{x, y, w, 0}, {x, y, 0, h}, {x, y + h, w, 0}, {x + w, y, 0, h}};
  for (const Edge& e : edges) {
    const double den = Cross(sx, sy, e.dx, e.dy);
    if (den == 0) continue;
    const double qx = e.x - pa.X, qy = e.y - pa.Y;
    const double t = Cross(qx, qy, e.dx, e.dy) / den;
    const double u = Cross(qx, qy, sx, sy) / den;
    if (Within01(t) && Within01(u)) return true;
  }
  return false;
}

float SegmentCrossing(const Vector& p, const Vector& q, const Vector& r, const Vector& s) {
  const double den = Cross(q.X, q.Y, s.X, s.Y);
  if (den == 0) return 0;
  const double wx = double(r.X) - p.X, wy = double(r.Y) - p.Y;
  const double tau = Cross(wx, wy, s.X, s.Y) / den;
  const double u = Cross(wx, wy, q.X, q.Y) / den;
  return Within01(tau) && Within01(u) ? static_cast<float>(tau) : 0.0f;
}

}  // namespace Buckets_Module

// ---------------------------------------------------------------------------
// Eyes and line of sight.

namespace Buckets_Module {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double TwoPi = 2 * Pi;
constexpr int EyeCount = 9;
constexpr double EyeSpacing = Pi / 18;       // 10 degrees between neighbouring eyes
constexpr double EyeHalfWidth = Pi / 36;     // 5 degrees: half an unwidened eye
constexpr int TurnUnits = 1256;              // DNA units of a full turn
constexpr double DirUnitsPerRadian = 200;    // eyeNdir
constexpr double WidthUnitsPerRadian = 400;  // eyeNwidth widens each side
constexpr double RangeUnit = 120;            // twips of reach per unit of range factor
constexpr double ValueScale = 12000;         // value = ValueScale / (gap + GapOffset)
constexpr double GapOffset = 120;
constexpr double MaxValue = 32000;
constexpr std::int16_t InsideValue = 100;    // every eye of a robot inside an obstacle

// Directions counter-clockwise from `from` to `to`, both within 0..2pi; an arc
// whose end lies below its start runs through 0. Both ends belong to it.
struct Arc {
  double from = 0;
  double to = 0;
  bool Contains(double x) const { return from <= to ? (from <= x && x <= to) : (x >= from || x <= to); }
};

// Touching arcs overlap. When neither end of the target lies within the eye, the
// eye either lies wholly within the target or misses it.
bool Overlap(const Arc& eye, const Arc& target) {
  return eye.Contains(target.from) || eye.Contains(target.to) ||
         (target.Contains(eye.from) && target.Contains(eye.to));
}

// An angle brought into 0..2pi by whole turns. A turn that is not finite would
// never get there and counts as 0; far from the range the remainder lands where
// the steps would.
double IntoTurn(double c) {
  if (!std::isfinite(c)) return 0;
  if (std::fabs(c) > 1000) c = std::fmod(c, TwoPi);
  while (c < 0) c += TwoPi;
  while (c > TwoPi) c -= TwoPi;
  return c;
}

// The direction of the vector (x, y) in field coordinates (y down), counter-
// clockwise on the screen, within 0..2pi.
double DirectionOf(double x, double y) {
  double a;
  if (x != 0) {
    a = std::atan(-y / x);
    if (x < 0) a += Pi;
  } else {
    a = -y > 0 ? Pi / 2 : 3 * Pi / 2;
  }
  if (a < 0) a += TwoPi;
  return a;
}

using EyeArcs = std::array<Arc, EyeCount>;

// A cell's value in whole turns of TurnUnits taken away (the remainder keeps the
// cell's sign).
int PartOfTurn(std::int16_t cell) { return cell % TurnUnits; }

// An eye cell's turn or widening in radians, the cell's value in whole turns taken
// away and divided by the units per radian. Most eyes are never turned or widened,
// and a cell of 0 gives 0 without the division.
double RadiansOf(std::int16_t cell, double unitsPerRadian) {
  return cell == 0 ? 0.0 : double(PartOfTurn(cell)) / unitsPerRadian;
}

// Whether the robot's eyes stand as they were made, none turned or widened, with a
// heading within 0..2pi: their arcs and field of view then follow from the heading
// alone, and the heading is the middle of the view.
bool StandardView(const RobotRecord& rob) {
  // The nine cells of each kind read as two words of four and one more.
  static_assert(EyeCount == 9);
  const auto& cells = rob.MemoryCells;
  const auto turnedOrWidened = [&cells](int first) {
    std::uint64_t words[2];
    std::memcpy(words, &cells[std::size_t(first)], sizeof words);
    return (words[0] | words[1]) != 0 || cells[std::size_t(first + 8)] != 0;
  };
  const bool turned = turnedOrWidened(SenseCell::eye1dir) || turnedOrWidened(SenseCell::eye1width);
  const double aim = rob.Aim;
  return !turned & (aim >= 0) & (aim < TwoPi);
}

// ArcsOf for a standard view: a turn and a widening of 0 change nothing (each end
// c -+ 0 -+ EyeHalfWidth is c -+ EyeHalfWidth, a zero's sign aside), and a heading
// within 0..2pi takes each eye's middle at most one turn round. (Once a look: the
// eyes' offsets come from a table and the loop is unrolled.)
EyeArcs StandardArcsOf(const RobotRecord& rob) {
  static constexpr auto offsets = [] {
    std::array<double, EyeCount> o{};
    for (int k = 0; k < EyeCount; ++k) o[static_cast<std::size_t>(k)] = (4 - k) * EyeSpacing;
    return o;
  }();
  const double aim = rob.Aim;
  EyeArcs arcs;
#pragma GCC unroll 9
  for (int k = 0; k < EyeCount; ++k) {
    const double x = aim + offsets[static_cast<std::size_t>(k)];
    const double c = x < 0 ? x + TwoPi : x > TwoPi ? x - TwoPi : x;
    Arc& arc = arcs[static_cast<std::size_t>(k)];
    arc.from = c - EyeHalfWidth;
    arc.to = c + EyeHalfWidth;
    if (arc.from < 0) arc.from += TwoPi;
    if (arc.to > TwoPi) arc.to -= TwoPi;
  }
  return arcs;
}

// The arcs of eyes that may be turned or widened.
EyeArcs TurnedArcsOf(const RobotRecord& rob) {
  EyeArcs arcs;
  for (int k = 0; k < EyeCount; ++k) {
    const double turn = RadiansOf(rob.MemoryCells[SenseCell::eye1dir + k], DirUnitsPerRadian);
    const double c = IntoTurn(double(rob.Aim) + (4 - k) * EyeSpacing + turn);
    double h = RadiansOf(rob.MemoryCells[SenseCell::eye1width + k], WidthUnitsPerRadian);
    while (h < -EyeHalfWidth) h += Pi;
    while (h > Pi - EyeHalfWidth) h -= Pi;
    Arc& arc = arcs[static_cast<std::size_t>(k)];
    arc.from = c - h - EyeHalfWidth;
    arc.to = c + h + EyeHalfWidth;
    if (arc.from < 0) arc.from += TwoPi;
    if (arc.to > TwoPi) arc.to -= TwoPi;
  }
  return arcs;
}

// The arcs of the nine eyes (index 0 is eye1, 40 degrees left of the heading).
EyeArcs ArcsOf(const RobotRecord& rob) { return StandardView(rob) ? StandardArcsOf(rob) : TurnedArcsOf(rob); }

// The arcs of the robot that looked last. A robot looks at many others in a row,
// and its arcs change only with its heading and its eye cells.
struct ArcCache {
  bool valid = false;
  std::uint32_t aimBits = 0;
  std::array<std::int16_t, 2 * EyeCount> cells{};  // eye1dir..eye9dir, eye1width..eye9width
  EyeArcs arcs{};
};
ArcCache arcCache;

const EyeArcs& CachedArcsOf(const RobotRecord& rob) {
  std::uint32_t aimBits;
  std::memcpy(&aimBits, &rob.Aim, sizeof aimBits);
  std::array<std::int16_t, 2 * EyeCount> cells;
  for (int k = 0; k < EyeCount; ++k) {
    cells[static_cast<std::size_t>(k)] = rob.MemoryCells[SenseCell::eye1dir + k];
    cells[static_cast<std::size_t>(EyeCount + k)] = rob.MemoryCells[SenseCell::eye1width + k];
  }
  if (!arcCache.valid || arcCache.aimBits != aimBits || arcCache.cells != cells) {
    arcCache.arcs = ArcsOf(rob);
    arcCache.aimBits = aimBits;
    arcCache.cells = cells;
    arcCache.valid = true;
  }
  return arcCache.arcs;
}

// The index (0..8) of the focus eye: focuseye 0 is eye5, -4 eye1, 4 eye9, and
// beyond it wraps round.
int FocusEye(const RobotRecord& rob) { return std::abs(rob.MemoryCells[SenseCell::focuseye] + 4) % EyeCount; }

// What an eye reads of an object `gap` twips beyond the robot's rim. The overlap
// of exactly 120 twips that would divide by zero reads the highest value; a deeper
// overlap gives a negative value, which no eye takes.
double SightValue(double gap) {
  const double den = gap + GapOffset;
  if (den == 0) return MaxValue;
  const double v = ValueScale / den;
  return v > MaxValue ? MaxValue : v;
}

// Eye k takes v when its cell holds less; the focus eye also notes what it sees.
void See(RobotRecord& rob, int k, int focus, double v, std::int32_t seen, bool obstacle) {
  std::int16_t& cell = rob.MemoryCells[SenseCell::eye1 + k];
  if (!(cell < v)) return;
  const std::int16_t value = Robots::ClampInt(v);
  if (k == focus) {
    rob.SeenIndex = seen;
    if (obstacle) rob.SeenKind = 1;
    rob.MemoryCells[SenseCell::eyef] = value;
  }
  cell = value;
}

bool IsRobotSlot(int slot) { return slot >= 1 && slot <= MaxRobotSlot; }

// The edges of an obstacle, each a start point and a direction.
struct Edge {
  double x, y, dx, dy;
};
enum EdgeBit { TopEdge = 1, LeftEdge = 2, BottomEdge = 4, RightEdge = 8 };

std::array<Edge, 4> EdgesOf(const ObstacleRecord& o) {
  const double x = o.Pos.X, y = o.Pos.Y, w = o.Width, h = o.Height;
  return {{{x, y, w, 0}, {x, y, 0, h}, {x, y + h, w, 0}, {x + w, y, 0, h}}};
}

// The edges that face the point (px, py), which lies outside the obstacle
// x0..x1, y0..y1 or on its border.
int FacingEdges(double px, double py, double x0, double y0, double x1, double y1) {
  const bool above = py < y0, below = py > y1;
  if (px < x0 || px > x1) {
    const int side = px < x0 ? LeftEdge : RightEdge;
    if (above) return TopEdge | side;
    if (below) return BottomEdge | side;
    return side;
  }
  return above ? TopEdge : BottomEdge;
}

// The obstacles near the robot whose eyes look, kept between looks.
std::vector<std::int16_t> nearbyObstacles;

// Where a robot at (x, y) of the given radius lies for robot `rob`'s eyes: false
// when it is beyond reach; otherwise the offset, the distance of the centres
// (coincident centres give no direction and count as -1 apart) and the value it
// would give an eye.
struct Sighting {
  double dx = 0, dy = 0, dist = 0, v = 0;
};
inline __attribute__((always_inline)) bool Sight(const RobotRecord& rob, float x, float y, float radius,
                                                 std::int16_t rangeFactor, Sighting& s) {
  s.dx = double(x) - rob.Pos.X;
  s.dy = double(y) - rob.Pos.Y;
  s.dist = std::sqrt(s.dx * s.dx + s.dy * s.dy);
  if (s.dist > rangeFactor * RangeUnit + radius) return false;
  if (s.dist == 0) s.dist = -1;
  s.v = SightValue(s.dist - rob.Radius - radius);
  return true;
}

}  // namespace

namespace {

// The arc a robot of the given radius covers for the eyes, lying where `sight`
// says: its rim points across the line of sight bound it.
Arc CoveredArc(const Sighting& sight, float radius) {
  const double dx = sight.dx, dy = sight.dy;
  double ux = 0, uy = 0;
  if (sight.dist > 0) {
    ux = dx / sight.dist;
    uy = dy / sight.dist;
  }
  const double r = radius;
  return {DirectionOf(dx - r * uy, dy + r * ux), DirectionOf(dx + r * uy, dy - r * ux)};
}

// What robot a's eyes (of the given arcs) make of robot b of the given radius,
// lying where `sight` says: every eye whose arc meets b's and whose cell holds
// less than b's value takes it, unless an obstacle hides b.
void LookAt(RobotRecord& rob, const EyeArcs& arcs, std::int16_t a, std::int16_t b, float radius,
            const Sighting& sight) {
  const double v = sight.v;
  const Arc covered = CoveredArc(sight, radius);

  // Which eyes would take the target; the line of sight is tested only for those
  // (it changes nothing, so testing it later than the range decides the same).
  std::array<bool, EyeCount> takes{};
  bool any = false;
  for (int k = 0; k < EyeCount; ++k) {
    takes[static_cast<std::size_t>(k)] =
        Overlap(arcs[static_cast<std::size_t>(k)], covered) && rob.MemoryCells[SenseCell::eye1 + k] < v;
    any = any || takes[static_cast<std::size_t>(k)];
  }
  if (!any) return;
  // Without obstacles nothing hides anything.
  if (!LiveSettings.ShapesSeeThrough && ObstacleCount > 0 && SightBlocked(a, b)) return;
  const int focus = FocusEye(rob);
  for (int k = 0; k < EyeCount; ++k)
    if (takes[static_cast<std::size_t>(k)]) See(rob, k, focus, v, b, false);
}

}  // namespace

void EyesOnRobot(std::int16_t a, std::int16_t b, std::int16_t rangeFactor) {
  if (!IsRobotSlot(a) || !IsRobotSlot(b)) return;
  RobotRecord& rob = RobotTable[a];
  const RobotRecord& target = RobotTable[b];
  Sighting sight;
  if (!Sight(rob, target.Pos.X, target.Pos.Y, target.Radius, rangeFactor, sight)) return;
  LookAt(rob, CachedArcsOf(rob), a, b, target.Radius, sight);
}

namespace {

// The width of an arc, counter-clockwise from its start.
double WidthOf(const Arc& arc) { return arc.from <= arc.to ? arc.to - arc.from : arc.to - arc.from + TwoPi; }

// A direction brought within -pi..pi by a whole turn, for one within -2pi..2pi.
double WithinHalfTurn(double a) { return a - TwoPi * (double(a > Pi) - double(a < -Pi)); }

// The eyes of a robot as a look through the grid tests them: a cone of directions
// (as DirectionOf gives them) that holds every eye's arc, and each arc as the
// directions `lo`..`hi` from the cone's centre. The cone is widened by a margin far
// beyond the rounding of the arcs; `all` when it would take in every direction.
struct FieldOfView {
  bool all = true;
  double centre = 0;                // within 0..2pi
  double centreX = 1, centreY = 0;  // its unit vector, y counter-clockwise
  double half = -1;  // below 0 when the cone takes in everything
  double cosHalf = -1, sinHalf = 0;
  std::array<double, EyeCount> lo{}, hi{};
  // Whether every eye k lies EyeSpacing further on than eye k + 1, to within Even
  // at each end: lo[k] and hi[k] within Even of lo[4] and hi[4] plus (4 - k)
  // spacings. That holds as long as no eye has been turned or widened on its own.
  bool even = false;
  static constexpr double Even = 1e-9;

  // Whether a disc of radius rho at offset (dx, dy) from the eyes (field
  // coordinates, y down) may meet the cone. For a point P at angle phi from the
  // centre, f = |P x u| cos(half) - (P . u) sin(half) = |P| sin(phi - half) is no
  // more than 0 inside the cone and no more than P's distance from it outside, so a
  // disc that meets the cone has f <= rho. (f changes by at most the distance P
  // moves, which lets a cell stand in for the discs it holds.)
  bool MayMeet(double dx, double dy, double rho) const {
    return all | (RobotGrid::ConeGap(dx, dy, centreX, centreY, cosHalf, sinHalf) <= rho * (1 + 1e-9) + 1e-6);
  }

  // The eyes (bit k for eye k) whose arc may meet directions within `spread` of
  // `theta` (within 0..2pi): every eye when the cone takes in everything or those
  // directions reach round behind it, where the arcs measured from the centre would
  // wrap. `sure` gets the eyes whose arc surely meets some direction within `least`
  // of the true direction, `theta` being that within 2e-6 (none when `least` is
  // negative or the arcs would wrap): lo and hi lie 1e-6 beyond the arc, and
  // SureMargin covers both with room for the rounding of the arcs' ends.
  unsigned Near(double theta, double spread, double least, unsigned& sure) const {
    constexpr unsigned Every = (1u << EyeCount) - 1;
    constexpr double SureMargin = 2e-5;
    sure = 0;
    const double at = WithinHalfTurn(theta - centre);
    if (all | (std::fabs(at) + spread > Pi - 1e-6)) return Every;
    if (even) {
      // Eye k meets the directions from..to when hi[k] >= from and lo[k] <= to. With
      // the arcs at their even places (to within Even, which widens the directions
      // tested for `near` and narrows them for `sure`) that holds for a run of eyes
      // found by division; its ends are rounded outwards for `near` and inwards for
      // `sure`, by far more than the rounding of the division. Here |at| + spread
      // and |at| + least stay below pi + 1, and the arcs' ends within pi of the
      // centre, so the indices lie well within -64..64.
      const auto runOf = [this](double from, double to, double round) {
        constexpr double PerSpacing = 1 / EyeSpacing;
        const int first = -FloorOfSmall((to - lo[EyeCount / 2]) * PerSpacing - EyeCount / 2 + round);
        const int last = FloorOfSmall((hi[EyeCount / 2] - from) * PerSpacing + EyeCount / 2 + round);
        return EyeRun(first, last);
      };
      constexpr double IndexRounding = 1e-9;
      if (least >= 0) sure = runOf(at - least + SureMargin + Even, at + least - SureMargin - Even, -IndexRounding);
      return runOf(at - spread - Even, at + spread + Even, IndexRounding);
    }
    unsigned near = 0, meets = 0;
    for (int k = 0; k < EyeCount; ++k) {
      const double l = lo[static_cast<std::size_t>(k)], h = hi[static_cast<std::size_t>(k)];
      near |= unsigned((at - spread <= h) & (at + spread >= l)) << k;
      meets |= unsigned((at - least + SureMargin <= h) & (at + least - SureMargin >= l)) << k;
    }
    sure = least >= 0 ? meets : 0;
    return near;
  }

  // The largest whole number up to x, for -64 < x < 64 (as the directions and arcs
  // of Near give it), without a call.
  static int FloorOfSmall(double x) { return int(x + 64) - 64; }
  // The eyes first..last (bit k for eye k), those of them that exist.
  static unsigned EyeRun(int first, int last) {
    const int from = std::clamp(first, 0, EyeCount), to = std::clamp(last, -1, EyeCount - 1);
    return ((1u << (to + 1)) - 1) & ~((1u << from) - 1);
  }
};

// How far the cone and each arc's lo..hi of a FieldOfView reach beyond the arcs.
constexpr double ViewMargin = 1e-6;

// The cone from the least to the greatest direction the arcs reach, each arc
// measured from the middle of the middle eye (its start within -pi..pi of it).
FieldOfView FieldOfViewOf(const EyeArcs& arcs) {
  constexpr double Margin = ViewMargin;
  const Arc& middle = arcs[EyeCount / 2];
  const double middleAt = middle.from + WidthOf(middle) / 2;
  const double reference = middleAt >= TwoPi ? middleAt - TwoPi : middleAt;
  FieldOfView fov;
  double lo = 0, hi = 0;
  for (int k = 0; k < EyeCount; ++k) {
    const Arc& arc = arcs[static_cast<std::size_t>(k)];
    const double from = WithinHalfTurn(arc.from - reference);
    fov.lo[static_cast<std::size_t>(k)] = from;
    fov.hi[static_cast<std::size_t>(k)] = from + WidthOf(arc);
    lo = std::min(lo, fov.lo[static_cast<std::size_t>(k)]);
    hi = std::max(hi, fov.hi[static_cast<std::size_t>(k)]);
  }
  const double half = (hi - lo) / 2 + Margin;
  if (half >= Pi) return fov;
  const double middleOfView = (lo + hi) / 2;
  for (int k = 0; k < EyeCount; ++k) {
    fov.lo[static_cast<std::size_t>(k)] -= middleOfView + Margin;
    fov.hi[static_cast<std::size_t>(k)] -= middleOfView - Margin;
  }
  const double centre = reference + middleOfView;
  fov.all = false;
  fov.half = half;
  fov.centre = centre < 0 ? centre + TwoPi : centre >= TwoPi ? centre - TwoPi : centre;
  fov.centreX = std::cos(centre);
  fov.centreY = std::sin(centre);
  // Eyes that are neither turned nor widened give every robot the same half width.
  static double lastHalf = 0, cosLastHalf = 1, sinLastHalf = 0;
  if (half != lastHalf) {
    lastHalf = half;
    cosLastHalf = std::cos(half);
    sinLastHalf = std::sin(half);
  }
  fov.cosHalf = cosLastHalf;
  fov.sinHalf = sinLastHalf;
  bool even = true;
  for (int k = 0; k < EyeCount; ++k) {
    const double shift = (EyeCount / 2 - k) * EyeSpacing;
    const auto at = static_cast<std::size_t>(k);
    even &= (std::fabs(fov.lo[at] - (fov.lo[EyeCount / 2] + shift)) <= FieldOfView::Even) &
            (std::fabs(fov.hi[at] - (fov.hi[EyeCount / 2] + shift)) <= FieldOfView::Even);
  }
  fov.even = even;
  return fov;
}

// The field of view of a standard view (see StandardView): its centre is the
// heading, whose cosine and sine the robot's turn has mostly kept, and each eye's
// lo..hi and the half width are where they lie for a view of no rounding. The
// arcs StandardArcsOf gives lie within a few roundings of 2pi (below 1e-14) of
// that view, as FieldOfViewOf's do of the one it finds: ViewMargin dwarfs either.
struct StandardCone {
  double half, cosHalf, sinHalf;
  std::array<double, EyeCount> lo, hi;
};
const StandardCone standardCone = [] {
  StandardCone cone{};
  for (int k = 0; k < EyeCount; ++k) {
    const double middle = (EyeCount / 2 - k) * EyeSpacing;
    cone.lo[static_cast<std::size_t>(k)] = middle - EyeHalfWidth - ViewMargin;
    cone.hi[static_cast<std::size_t>(k)] = middle + EyeHalfWidth + ViewMargin;
  }
  cone.half = EyeCount / 2 * EyeSpacing + EyeHalfWidth + ViewMargin;
  cone.cosHalf = std::cos(cone.half);
  cone.sinHalf = std::sin(cone.half);
  return cone;
}();

FieldOfView StandardFieldOfView(std::int16_t slot, const RobotRecord& rob) {
  const Robots::HeadingCosSin heading = Robots::CosSinOfHeading(slot, rob.Aim);
  return {.all = false,
          .centre = rob.Aim,
          .centreX = heading.cos,
          .centreY = heading.sin,
          .half = standardCone.half,
          .cosHalf = standardCone.cosHalf,
          .sinHalf = standardCone.sinHalf,
          .lo = standardCone.lo,
          .hi = standardCone.hi,
          .even = true};
}

// The direction of (x, y) as DirectionOf gives it, within 0..2pi, to within 2e-6
// (Common::RoughAtanOfRatio, good to 1.7e-6 on 0..1). The turns into the
// right quarter are taken without branches: |k - a| is k - a for the k that turn
// and a itself for k = 0.
double ApproxDirection(double x, double y) {
  const double ax = std::fabs(x), ay = std::fabs(y);
  if (ax == 0 && ay == 0) return 0;
  double a = Common::RoughAtanOfRatio(std::min(ax, ay) / std::max(ax, ay));
  a = std::fabs(Pi / 2 * double(ay > ax) - a);
  // (x, -y) counter-clockwise from the x axis.
  a = std::fabs(Pi * double(x < 0) - a);
  return std::fabs(TwoPi * double(y > 0) - a);
}

// The arc a robot of the given radius covers, lying where `sight` says, with the
// ends CoveredArc gives it taken through ApproxDirection: each within 2e-6 of the
// exact end. False when the robot's disc holds the eyes (its rim points may then
// lie anywhere around them) or an end lies within Slack of 0 or 2pi or of the other
// end.
constexpr double Slack = 1e-5;
bool RoughCoveredArc(const Sighting& sight, float radius, Arc& arc) {
  if (!(sight.dist > radius)) return false;
  const double dx = sight.dx, dy = sight.dy, ux = dx / sight.dist, uy = dy / sight.dist, r = radius;
  arc = {ApproxDirection(dx - r * uy, dy + r * ux), ApproxDirection(dx + r * uy, dy - r * ux)};
  const auto inside = [](double e) { return (e >= Slack) & (e <= TwoPi - Slack); };
  return inside(arc.from) & inside(arc.to) & (std::fabs(arc.from - arc.to) > Slack);
}

// The least half width of the arc a robot of the given radius covers, lying where
// `sight` says: that arc spans atan(r / d) to each side of the robot's direction,
// which for 0 <= r / d < 1 is no less than the series of the arc tangent up to its
// fourth term (its terms alternate and shrink). -1 for r / d beyond that.
double LeastHalfWidth(const Sighting& sight, float radius) {
  const double t = radius / sight.dist;
  if (!((t >= 0) & (t < 1))) return -1;
  const double t2 = t * t;
  return t * (1 - t2 * (1.0 / 3 - t2 * (1.0 / 5 - t2 / 7)));
}

// Overlap compares the ends of the two arcs with each other and the target's ends
// with each other; when no end of the rough target lies within Slack of an end of
// the eye, each comparison comes out the same for the exact target as for it.
bool ClearOf(const Arc& eye, const Arc& rough) {
  return (std::fabs(rough.from - eye.from) > Slack) & (std::fabs(rough.from - eye.to) > Slack) &
         (std::fabs(rough.to - eye.from) > Slack) & (std::fabs(rough.to - eye.to) > Slack);
}

// The robots the focus eye has taken in during a look through the grid, with
// their values, while they could still decide what it names.
struct FocusTake {
  std::int16_t slot;
  double v;
};
std::vector<FocusTake> focusTakes;

// One robot's look through the grid: what its eyes have taken in so far, and what
// follows from it for the robots not yet looked at.
//
// What each eye has taken in is the largest value (0 for none: no value of 0 or
// less is ever taken), and a robot must give more than `above` to change what the
// eye ends with: the largest itself, or for the focus eye 1 less (a robot giving
// less than v* - 1 is neither above c* nor rounds to it).
class GridLook {
 public:
  GridLook(std::int16_t a, const RobotGrid& grid, int last, std::int16_t rangeFactor)
      : a_(a),
        rob_(RobotTable[a]),
        last_(last),
        rangeFactor_(rangeFactor),
        ox_(rob_.Pos.X),
        oy_(rob_.Pos.Y),
        range_(rangeFactor * RangeUnit),
        maxRadius_(grid.MaxRadius()),
        cellSize_(grid.CellSize()),
        halfCell_(grid.CellSize() / 2),
        cellReach_(grid.CellSize() * std::sqrt(0.5) + maxRadius_),
        standard_(StandardView(rob_)),
        arcs_(standard_ ? StandardArcsOf(rob_) : TurnedArcsOf(rob_)),
        fov_(standard_ ? StandardFieldOfView(a, rob_) : FieldOfViewOf(arcs_)),
        focus_(FocusEye(rob_)) {
    // Nothing taken yet: the focus eye's above_ is the least, and below 0 it leaves
    // far_ and the rest at Far.
    lowered_[static_cast<std::size_t>(focus_)] = 1.000001;
    above_[static_cast<std::size_t>(focus_)] = -1.000001;
    lowest_ = -1.000001;
    focusTakes.clear();
    // Room for a take of every robot, so that the list never grows inside a cycle.
    if (focusTakes.capacity() < std::size_t(RobotTableSize)) focusTakes.reserve(RobotTableSize);
  }

  // How far the search reaches: the range and the largest radius.
  double Reach() const { return range_ + maxRadius_; }
  // The cone Search tests the cells against.
  RobotGrid::Cone View() const { return {fov_.centre, fov_.all ? -1.0 : fov_.half}; }

  // The least distance, in cell sides, from which on no cell can hold a robot that
  // gives more than `lowest_` (see Refresh).
  double StopCells() const { return stopCells_; }

  // A cell, its centre at (cx, cy) from the eyes, is passed over when every robot
  // disc in it lies within the disc of radius h + maxRadius about its centre (h its
  // half-diagonal, and `stray` more for a border cell) and that disc misses the
  // field of view, or when its nearest point lies too far for any robot in it to
  // give more than `lowest_` (farCell2_).
  bool Search(double cx, double cy, double stray) const {
    // How far the nearest point of the cell lies across and along: (e + |e|) / 2 is
    // e when positive and 0 otherwise, taken without a branch.
    const double ex = std::fabs(cx) - halfCell_, ey = std::fabs(cy) - halfCell_;
    const double nx = 0.5 * (ex + std::fabs(ex)), ny = 0.5 * (ey + std::fabs(ey));
    const bool near = nx * nx + ny * ny < farCell2_;
    return near & fov_.MayMeet(cx, cy, cellReach_ + stray);
  }

  // The run of a row of cells for Search: given the offset cy of the centres of the
  // row's cells from the eyes, the offsets lo..hi of the centres of those Search
  // would take, false for none. Both of Search's tests bound the run: the nearest
  // point of a cell lies within the reach of farCell2_ where |cx| - halfCell_ does
  // not exceed the room the row leaves, and for a cone of less than a half turn the
  // cone's test is that of two half planes (the across distance from either side of
  // the cone), each a bound on cx; a wider cone takes in the union of the two,
  // which bounds nothing. The run is widened far beyond the rounding of these steps.
  __attribute__((always_inline)) bool Span(double cy, double& lo, double& hi) const {
    const double ey = std::fabs(cy) - halfCell_, ny = ey > 0 ? ey : 0;
    const double room = farCell2_ - ny * ny;
    if (!(room > 0)) return false;
    hi = halfCell_ + std::sqrt(room);
    lo = -hi;
    if (!fov_.all && fov_.cosHalf > 0) {
      const double cx = fov_.centreX, cy2 = fov_.centreY, c = fov_.cosHalf, s = fov_.sinHalf;
      const double rho = cellReach_ * (1 + 1e-9) + 1e-6;
      // across * c - along * s <= rho for across = +-(x cy2 + cy cx), along = x cx - cy cy2.
      const double alphas[2] = {cy2 * c - cx * s, -cy2 * c - cx * s};
      const double betas[2] = {cx * c + cy2 * s, -cx * c + cy2 * s};
      for (int k = 0; k < 2; ++k) {
        const double alpha = alphas[k], gamma = rho - betas[k] * cy;
        if (std::fabs(alpha) < 1e-12) {
          if (gamma < -1e-3) return false;
        } else if (alpha > 0) {
          hi = std::min(hi, gamma / alpha);
        } else {
          lo = std::max(lo, gamma / alpha);
        }
      }
    }
    const double margin = 1e-6 * (std::fabs(lo) + std::fabs(hi) + std::fabs(cy) + cellReach_) + 1e-3;
    lo -= margin;
    hi += margin;
    return lo <= hi;
  }

  __attribute__((always_inline)) void Visit(int b, float x, float y, float radius) {
    const double dx = double(x) - ox_, dy = double(y) - oy_, d2 = dx * dx + dy * dy;
    // Within reach, near enough to give more than `lowest_`, and in view, with
    // margins for the rounding of the exact tests; decided without branches, as
    // most robots fail one test or another in no pattern. The first two are one
    // test of the distance: a robot lies within far_ plus its radius (when that is
    // above 0, else it may lie anywhere) and within the reach, and whichever of the
    // two bounds is the lower decides (far_ below the range makes it the first),
    // with the same margins.
    const double t = far_ + radius;
    const double bound = (t > 0) & (far_ < range_) ? t : range_ + radius;
    const bool near = d2 <= bound * bound * (1 + 1e-9) + 1e-6;
    if (!(near & fov_.MayMeet(dx, dy, radius) & (b != a_) & (b <= last_)) || !IsRobotSlot(b)) return;
    Sighting sight;
    if (!Sight(rob_, x, y, radius, rangeFactor_, sight) || !(sight.v > lowest_)) return;
    const unsigned eyes = EyesTaking(sight, radius);
    if (eyes == 0) return;
    if (!LiveSettings.ShapesSeeThrough && ObstacleCount > 0 && SightBlocked(a_, static_cast<std::int16_t>(b))) return;
    Take(b, sight.v, eyes);
  }

  // The eye cells, eyef, SeenIndex and SeenKind as the walk in slot order, from
  // cleared eyes, leaves them.
  void Finish() {
    auto& cells = rob_.MemoryCells;
    for (int k = 0; k < EyeCount; ++k) {
      const double best = best_[static_cast<std::size_t>(k)];
      cells[SenseCell::eye1 + k] = best > 0 ? Robots::ClampInt(best) : std::int16_t{0};
    }
    rob_.SeenKind = 0;
    const double focusBest = best_[static_cast<std::size_t>(focus_)];
    if (!(focusBest > 0)) {
      rob_.SeenIndex = 0;
      cells[SenseCell::eyef] = 0;
      return;
    }
    const std::int16_t c = Robots::ClampInt(focusBest);
    int highestAbove = 0, lowestAt = 0;
    for (const FocusTake& t : focusTakes) {
      if (t.v > c)
        highestAbove = std::max<int>(highestAbove, t.slot);
      else if (Robots::ClampInt(t.v) == c && (lowestAt == 0 || t.slot < lowestAt))
        lowestAt = t.slot;
    }
    rob_.SeenIndex = highestAbove > 0 ? highestAbove : lowestAt;
    cells[SenseCell::eyef] = c;
  }

 private:
  // The eyes (bit k for eye k) that take in a robot of the given radius lying where
  // `sight` says: those it could change whose arc meets its arc. Only the eyes whose
  // arc lies near the direction of its centre need the test (its arc spans atan(r /
  // d), at most r / d, to each side). An eye whose arc surely meets a direction
  // within LeastHalfWidth of the robot's meets the robot's arc, which is what
  // Overlap finds of two closed arcs; when that holds for all of them no arc is
  // computed. Otherwise they are decided on the robot's rough arc where that decides
  // as the exact one would (which costs no arc tangent), or else on the exact arc.
  unsigned EyesTaking(const Sighting& sight, float radius) const {
    const double spread = (sight.dist > 0 ? radius / sight.dist : Pi) + 2e-5;
    unsigned meetSurely = 0;
    unsigned near = 0;
    for (unsigned m = fov_.Near(ApproxDirection(sight.dx, sight.dy), spread, LeastHalfWidth(sight, radius), meetSurely);
         m != 0; m &= m - 1) {
      const int k = std::countr_zero(m);
      near |= unsigned(sight.v > above_[static_cast<std::size_t>(k)]) << k;
    }
    if ((near & ~meetSurely) == 0) return near;
    Arc covered;
    bool sure = RoughCoveredArc(sight, radius, covered);
    for (unsigned m = near; m != 0 && sure; m &= m - 1) sure = ClearOf(arcs_[std::size_t(std::countr_zero(m))], covered);
    if (!sure) covered = CoveredArc(sight, radius);
    unsigned meets = 0;
    for (unsigned m = near; m != 0; m &= m - 1) {
      const int k = std::countr_zero(m);
      meets |= unsigned(Overlap(arcs_[static_cast<std::size_t>(k)], covered)) << k;
    }
    return meets;
  }

  void Take(int b, double v, unsigned eyes) {
    if ((eyes >> focus_) & 1) {
      focusTakes.push_back({static_cast<std::int16_t>(b), v});
      // The look may end on this robot, and its record, read next by the senses,
      // lies anywhere in the table: its lines are asked for while the look goes on.
      Senses::FetchSeenRobot(a_, static_cast<std::int16_t>(b));
    }
    bool raised = false;
    for (unsigned m = eyes; m != 0; m &= m - 1) {
      const auto k = std::size_t(std::countr_zero(m));
      if (!(v > best_[k])) continue;
      best_[k] = v;
      above_[k] = v - lowered_[k];
      raised = true;
    }
    if (raised) Refresh();
  }

  // What follows from above_, worked out again only when its least has changed
  // (half the takes leave it as it was).
  void Refresh() {
    // Taken pairwise, without a loop (none of above_ is NaN, so the order of the
    // comparisons does not matter).
    const auto least = [this](std::size_t i, std::size_t j) { return std::min(above_[i], above_[j]); };
    static_assert(EyeCount == 9);
    const double lowest =
        std::min(std::min(std::min(least(0, 1), least(2, 3)), std::min(least(4, 5), least(6, 7))), above_[8]);
    if (lowest == lowest_) return;
    lowest_ = lowest;
    far_ = lowest > 0 ? ValueScale / lowest * (1 + 1e-9) - GapOffset + rob_.Radius : Far;
    // A robot that gives more than lowest_ lies nearer than far_ plus its radius; a
    // twip is kept to spare for the rounding of the binning.
    const double t = 1 + (far_ + maxRadius_) * (1 + 1e-9);
    farCell2_ = t > 1 ? t * t : Far;
    // The twip to spare dwarfs the rounding of the division.
    stopCells_ = t > 1 ? t / cellSize_ : Far;
  }

  static constexpr double Far = std::numeric_limits<double>::infinity();
  const std::int16_t a_;
  RobotRecord& rob_;
  const int last_;
  const std::int16_t rangeFactor_;
  const double ox_, oy_, range_, maxRadius_, cellSize_, halfCell_, cellReach_;
  const bool standard_;
  const EyeArcs arcs_;
  const FieldOfView fov_;
  const int focus_;
  std::array<double, EyeCount> best_{}, above_{};
  std::array<double, EyeCount> lowered_{};  // what above_ takes off best_
  double lowest_ = 0;  // the least of above_
  double far_ = Far;   // from this distance plus its radius on, a robot gives no more than lowest_
  // The square of a distance from which on no robot gives more than lowest_.
  double farCell2_ = Far;
  double stopCells_ = Far;  // that distance in cell sides
};

}  // namespace

const std::vector<CellOffset>& CellOffsetsByDistance() {
  static const std::vector<CellOffset> offsets = [] {
    std::vector<CellOffset> all;
    constexpr int Span = RobotGrid::MaxSpan;
    all.reserve(std::size_t(2 * Span + 1) * (2 * Span + 1));
    const auto gap = [](int d) { return std::max(std::abs(d) - 1, 0); };
    for (int along = -Span; along <= Span; ++along)
      for (int across = -Span; across <= Span; ++across)
        all.push_back({std::sqrt(double(gap(across) * gap(across) + gap(along) * gap(along))),
                       static_cast<std::int16_t>(across), static_cast<std::int16_t>(along),
                       static_cast<std::int16_t>(std::max(std::abs(across), std::abs(along)))});
    std::stable_sort(all.begin(), all.end(), [](const CellOffset& p, const CellOffset& q) { return p.least < q.least; });
    return all;
  }();
  return offsets;
}

bool EyesThroughGrid(std::int16_t a, const RobotGrid& grid, int last, std::int16_t rangeFactor) {
  if (!IsRobotSlot(a)) return false;
  const RobotRecord& rob = RobotTable[a];
  GridLook look(a, grid, last, rangeFactor);
  const bool answered = grid.VisitNearestFirst(
      rob.Pos.X, rob.Pos.Y, look.Reach(), look.View(), [&]() __attribute__((always_inline)) { return look.StopCells(); },
      [&](double cy, double& lo, double& hi) __attribute__((always_inline)) { return look.Span(cy, lo, hi); },
      [&](double cx, double cy, double stray) __attribute__((always_inline)) { return look.Search(cx, cy, stray); },
      [&](int b, float x, float y, float radius) __attribute__((always_inline)) { look.Visit(b, x, y, radius); });
  if (!answered) return false;
  look.Finish();
  return true;
}

void EyesOnObstacles(std::int16_t a, std::int16_t rangeFactor) {
  if (!IsRobotSlot(a)) return;
  RobotRecord& rob = RobotTable[a];
  const double reach = rangeFactor * RangeUnit + rob.Radius;
  const double px = rob.Pos.X, py = rob.Pos.Y;
  const Vector p = rob.Pos;
  const int focus = FocusEye(rob);

  // The two boundary rays of each eye, as long as the reach.
  const EyeArcs arcs = ArcsOf(rob);
  std::array<std::array<Vector, 2>, EyeCount> rays;
  for (int k = 0; k < EyeCount; ++k) {
    const Arc& arc = arcs[static_cast<std::size_t>(k)];
    rays[static_cast<std::size_t>(k)] = {Common::VecMake(reach * std::cos(arc.to), -reach * std::sin(arc.to)),
                                         Common::VecMake(reach * std::cos(arc.from), -reach * std::sin(arc.from))};
  }

  Obstacles::ObstaclesInBox(px - reach, py - reach, px + reach, py + reach, nearbyObstacles);
  for (const std::int16_t o : nearbyObstacles) {
    const ObstacleRecord& ob = ObstacleTable[static_cast<std::size_t>(o)];
    if (!ob.Exist) continue;
    const double x0 = ob.Pos.X, y0 = ob.Pos.Y;
    const double x1 = x0 + ob.Width, y1 = y0 + ob.Height;
    if (px + reach < x0 || px - reach > x1 || py + reach < y0 || py - reach > y1) continue;
    if (x0 < px && px < x1 && y0 < py && py < y1) {
      for (int k = 0; k < EyeCount; ++k) rob.MemoryCells[SenseCell::eye1 + k] = InsideValue;
      rob.SeenIndex = o;
      rob.SeenKind = 1;
      return;
    }
    const int facing = FacingEdges(px, py, x0, y0, x1, y1);
    const std::array<Edge, 4> edges = EdgesOf(ob);
    for (int k = 0; k < EyeCount; ++k) {
      bool found = false;
      double d = 0;
      for (const Vector& ray : rays[static_cast<std::size_t>(k)])
        for (int e = 0; e < 4; ++e) {
          if (!(facing & (1 << e))) continue;
          const Edge& edge = edges[static_cast<std::size_t>(e)];
          const float tau = SegmentCrossing(p, ray, Common::VecMake(edge.x, edge.y), Common::VecMake(edge.dx, edge.dy));
          if (!(tau > 0)) continue;
          const double distance = reach * tau;
          if (!found || distance < d) d = distance;
          found = true;
        }
      if (found) See(rob, k, focus, SightValue(d - rob.Radius), o, true);
    }
  }
}

}  // namespace Buckets_Module
