#include "world/Buckets_Module.h"

#include "settings/SettingsRecord.h"
#include "world/Numbers.h"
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
  marks_.assign((RobotTableSize + 63) / 64, 0);
  touched_.resize(16);
  binned_ = 0;

  // One sweep over the records (each costs a cache miss, so it is read once and
  // the next ones are fetched ahead): the range of radii, and the robots to bin,
  // whose position and radius are kept.
  int live = 0;
  bool first = true;
  toBin_.clear();
  toBin_.reserve(RobotTableSize);
  for (int i = 1; i <= highest; ++i) {
    if (i + RecordsAhead <= highest) __builtin_prefetch(&RobotTable[std::size_t(i + RecordsAhead)]);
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

  // Linked from the highest slot down, so that the cells start out in ascending
  // slot order (Near puts its answer in slot order in any case: Relocate links at
  // the front).
  for (auto k = toBin_.size(); k-- > 0;) {
    const int i = toBin_[k];
    Link(i, CellOf(bin_[std::size_t(i)].x, bin_[std::size_t(i)].y));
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

void RobotGrid::Bin(int slot, const RobotRecord& rob) {
  bin_[std::size_t(slot)] = {rob.Pos.X, rob.Pos.Y, rob.Radius};
  Link(slot, CellOf(rob.Pos.X, rob.Pos.Y));
}

bool RobotGrid::Near(double x, double y, double reach, int after, int last,
                     std::vector<std::int16_t>& out) const {
  return NearIf(
      x, y, reach, after, last, out, [](double, double, double, double) { return true; },
      [](float, float, float) { return true; });
}

int RobotGrid::Column(double x) const {
  const double c = std::floor(x / cellSize_);
  if (!(c >= 0)) return 0;
  if (c >= columns_) return columns_ - 1;
  return int(c);
}

int RobotGrid::Row(double y) const {
  const double r = std::floor(y / cellSize_);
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
constexpr std::int64_t TurnUnits = 1256;     // DNA units of a full turn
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

// The arcs of the nine eyes (index 0 is eye1, 40 degrees left of the heading).
EyeArcs ArcsOf(const RobotRecord& rob) {
  EyeArcs arcs;
  for (int k = 0; k < EyeCount; ++k) {
    const double turn = double(Numbers::Mod(rob.MemoryCells[SenseCell::eye1dir + k], TurnUnits)) / DirUnitsPerRadian;
    const double c = IntoTurn(double(rob.Aim) + (4 - k) * EyeSpacing + turn);
    double h = double(Numbers::Mod(rob.MemoryCells[SenseCell::eye1width + k], TurnUnits)) / WidthUnitsPerRadian;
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
bool Sight(const RobotRecord& rob, float x, float y, float radius, std::int16_t rangeFactor, Sighting& s) {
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

// The directions within which the eyes of a robot can take anything: one arc
// (centre and half-width, directions as DirectionOf gives them) that holds every
// eye's arc, the circle less the widest gap between them; `all` when no gap is
// left. The arc is widened by a margin far beyond the rounding of the arcs.
struct FieldOfView {
  bool all = true;
  double centreX = 1, centreY = 0;  // unit vector of the centre, y counter-clockwise
  double halfWidth = Pi;
};

FieldOfView FieldOfViewOf(const EyeArcs& arcs) {
  constexpr double Margin = 1e-6;
  std::array<double, EyeCount> start{}, width{};
  for (int k = 0; k < EyeCount; ++k) {
    const Arc& arc = arcs[static_cast<std::size_t>(k)];
    start[static_cast<std::size_t>(k)] = arc.from;
    width[static_cast<std::size_t>(k)] = arc.from <= arc.to ? arc.to - arc.from : arc.to - arc.from + TwoPi;
  }
  // Counter-clockwise from p to the start of arc j, 0 when p lies on arc j.
  const auto gapTo = [&](double p, int j) {
    double d = start[static_cast<std::size_t>(j)] - p;
    d -= TwoPi * std::floor(d / TwoPi);  // within 0..2pi
    const double back = TwoPi - d;       // how far p lies past the start
    if (d == 0 || back <= width[static_cast<std::size_t>(j)]) return 0.0;
    return d;
  };
  double widest = 0, gapStart = 0;
  for (int k = 0; k < EyeCount; ++k) {
    const double end = start[static_cast<std::size_t>(k)] + width[static_cast<std::size_t>(k)];
    double gap = TwoPi;
    for (int j = 0; j < EyeCount && gap > 0; ++j)
      if (j != k || width[static_cast<std::size_t>(k)] > 0) gap = std::min(gap, j == k ? TwoPi - width[static_cast<std::size_t>(k)] : gapTo(end, j));
    if (gap > widest) {
      widest = gap;
      gapStart = end;
    }
  }
  FieldOfView fov;
  const double half = (TwoPi - widest) / 2 + Margin;
  if (widest <= 2 * Margin || half >= Pi) return fov;
  const double centre = gapStart + widest + (TwoPi - widest) / 2;
  fov.all = false;
  fov.centreX = std::cos(centre);
  fov.centreY = std::sin(centre);
  fov.halfWidth = half;
  return fov;
}

// The candidates of the vision search, kept between looks.
std::vector<std::int16_t> inView;

}  // namespace

namespace {

// The direction of (x, y) as DirectionOf gives it, within 0..2pi, to within 2e-6
// (a polynomial for the arc tangent, good to 1.7e-6 on 0..1).
double ApproxDirection(double x, double y) {
  const double ax = std::fabs(x), ay = std::fabs(y);
  if (ax == 0 && ay == 0) return 0;
  const double t = ax >= ay ? ay / ax : ax / ay;
  const double t2 = t * t;
  double a = t * (0.99997726 +
                  t2 * (-0.33262347 + t2 * (0.19354346 + t2 * (-0.11643287 + t2 * (0.05265332 + t2 * -0.01172120)))));
  if (ay > ax) a = Pi / 2 - a;
  // (x, -y) counter-clockwise from the x axis.
  if (x < 0) a = Pi - a;
  if (y > 0) a = TwoPi - a;
  return a;
}

// An eye's arc as its centre and half-width.
struct EyeSpan {
  double centre = 0, half = 0;
};

}  // namespace

namespace {

// The robots the focus eye has taken in during a look through the grid, with
// their values, while they could still decide what it names.
struct FocusTake {
  std::int16_t slot;
  double v;
};
std::vector<FocusTake> focusTakes;

}  // namespace

bool EyesThroughGrid(std::int16_t a, const RobotGrid& grid, int last, std::int16_t rangeFactor) {
  if (!IsRobotSlot(a)) return false;
  RobotRecord& rob = RobotTable[a];
  auto& cells = rob.MemoryCells;
  if (rob.SeenIndex != 0 || rob.SeenKind != 0 || cells[SenseCell::eyef] != 0) return false;
  for (int k = 0; k < EyeCount; ++k)
    if (cells[SenseCell::eye1 + k] != 0) return false;

  const double ox = rob.Pos.X, oy = rob.Pos.Y;
  const double range = rangeFactor * RangeUnit;
  const double maxRadius = grid.MaxRadius();
  const EyeArcs arcs = CachedArcsOf(rob);
  std::array<EyeSpan, EyeCount> spans;
  for (int k = 0; k < EyeCount; ++k) {
    const Arc& arc = arcs[static_cast<std::size_t>(k)];
    const double width = arc.from <= arc.to ? arc.to - arc.from : arc.to - arc.from + TwoPi;
    spans[static_cast<std::size_t>(k)] = {arc.from + width / 2, width / 2};
  }
  const int focus = FocusEye(rob);

  // A robot at least four of the largest radii away covers at most asin(1/4) to
  // each side of its centre; nearer ones are always looked at.
  const FieldOfView fov = FieldOfViewOf(arcs);
  const double nearby = 4 * maxRadius;
  const double limit = fov.halfWidth + std::asin(0.25);
  const bool everywhere = fov.all || !(limit < Pi);
  const double cosLimit = std::cos(limit);
  const double cos2 = cosLimit * cosLimit;
  const bool narrow = cosLimit >= 0;
  // Within reach and in view, with margins for the rounding of the exact tests.
  const auto inSight = [&](double dx, double dy, double d2, float radius) __attribute__((always_inline)) {
    const double reach = range + radius;
    const bool inReach = d2 <= reach * reach * (1 + 1e-9) + 1e-6;
    // The angle between the centre of view and the robot's centre against the
    // limit, through its cosine; the y axis of the directions points up.
    const double dot = dx * fov.centreX - dy * fov.centreY;
    const bool ahead = dot >= 0, wide = dot * dot >= cos2 * d2;
    const bool inView = narrow ? (ahead & wide) : (ahead | !wide);
    return inReach & (everywhere | (d2 < nearby * nearby) | inView);
  };

  // A cell is searched when a robot in it may lie nearer than `nearby`, or when
  // its centre is in view, the limit widened by what its half-diagonal h covers
  // from afar: asin(1/3) from 3 h on, asin(1/6) from 6 h on, asin(1/12) from 12 h
  // on (and nearer than 3 h it is searched).
  struct Band {
    double from2, cos2;
    bool narrow, all;
  };
  std::array<Band, 3> bands{};
  const double h = grid.CellSize() * std::sqrt(0.5);
  const double ratios[3] = {12, 6, 3};
  for (int k = 0; k < 3; ++k) {
    const double l = limit + std::asin(1 / ratios[k]) + 1e-6;
    const double c = std::cos(l);
    bands[static_cast<std::size_t>(k)] = {ratios[k] * h * ratios[k] * h, c * c, c >= 0, !(l < Pi)};
  }
  const double closeCell = (nearby + h) * (nearby + h) * (1 + 1e-9) + 1;
  const auto acceptCell = [&](double left, double top, double right, double bottom) {
    if (everywhere || !std::isfinite(left + top + right + bottom)) return true;
    const double cx = (left + right) / 2 - ox, cy = (top + bottom) / 2 - oy;
    const double d2 = cx * cx + cy * cy;
    if (d2 < closeCell) return true;
    for (const Band& band : bands) {
      if (d2 < band.from2) continue;
      if (band.all) return true;
      const double dot = cx * fov.centreX - cy * fov.centreY;
      const bool ahead = dot >= 0, wide = dot * dot >= band.cos2 * d2;
      return band.narrow ? (ahead && wide) : (ahead || !wide);
    }
    return true;  // near
  };

  // What each eye has taken in so far: the largest value (0 for none: no value of
  // 0 or less is ever taken), and the value a robot must exceed to change what the
  // eye ends with: the largest itself, or for the focus eye 1 less (a robot giving
  // less than v* - 1 is neither above c* nor rounds to it).
  std::array<double, EyeCount> best{};
  std::array<double, EyeCount> above{};
  double lowest = 0;  // the least of `above`
  double far = 0;     // above 0: from this distance plus its radius on, a robot gives no more than `lowest`
  const auto refresh = [&] {
    for (int k = 0; k < EyeCount; ++k)
      above[static_cast<std::size_t>(k)] = best[static_cast<std::size_t>(k)] - (k == focus ? 1.000001 : 0.0);
    lowest = *std::min_element(above.begin(), above.end());
    far = lowest > 0 ? ValueScale / lowest * (1 + 1e-9) - GapOffset + rob.Radius : 0;
  };
  refresh();
  focusTakes.clear();
  // Room for a take of every robot, so that the list never grows inside a cycle.
  if (focusTakes.capacity() < std::size_t(RobotTableSize)) focusTakes.reserve(RobotTableSize);

  const auto visit = [&](int b, float x, float y, float radius) __attribute__((always_inline)) {
    if (b == a || b > last || !IsRobotSlot(b)) return;
    const double dx = double(x) - ox, dy = double(y) - oy, d2 = dx * dx + dy * dy;
    if (!inSight(dx, dy, d2, radius)) return;
    if (lowest > 0) {
      const double t = far + radius;
      if (t > 0 && d2 >= t * t * (1 + 1e-9) + 1e-6) return;
    }
    Sighting sight;
    if (!Sight(rob, x, y, radius, rangeFactor, sight)) return;
    const double v = sight.v;
    if (!(v > lowest)) return;
    // An eye it could change and whose arc it may meet: its own arc spans atan(r / d)
    // (at most r / d) to each side of its centre.
    const double theta = ApproxDirection(sight.dx, sight.dy);
    const double spread = (sight.dist > 0 ? radius / sight.dist : Pi) + 1e-5;
    bool maybe = false;
    for (int k = 0; k < EyeCount && !maybe; ++k) {
      if (!(v > above[static_cast<std::size_t>(k)])) continue;
      const EyeSpan& e = spans[static_cast<std::size_t>(k)];
      double apart = theta - e.centre;
      apart -= TwoPi * std::floor(apart / TwoPi + 0.5);
      maybe = std::fabs(apart) <= spread + e.half + 1e-5;
    }
    if (!maybe) return;
    const Arc covered = CoveredArc(sight, radius);
    std::array<bool, EyeCount> takes{};
    bool any = false;
    for (int k = 0; k < EyeCount; ++k) {
      takes[static_cast<std::size_t>(k)] =
          v > above[static_cast<std::size_t>(k)] && Overlap(arcs[static_cast<std::size_t>(k)], covered);
      any = any || takes[static_cast<std::size_t>(k)];
    }
    if (!any) return;
    if (!LiveSettings.ShapesSeeThrough && ObstacleCount > 0 && SightBlocked(a, static_cast<std::int16_t>(b))) return;
    bool raised = false;
    for (int k = 0; k < EyeCount; ++k) {
      if (!takes[static_cast<std::size_t>(k)]) continue;
      if (k == focus) focusTakes.push_back({static_cast<std::int16_t>(b), v});
      if (v > best[static_cast<std::size_t>(k)]) {
        best[static_cast<std::size_t>(k)] = v;
        raised = true;
      }
    }
    if (raised) refresh();
  };
  // Robots beyond `gap` give at most ValueScale / (gap - own radius - largest
  // radius + GapOffset); the look ends once that is no more than every eye's
  // `above`.
  const auto ringStart = [&](double gap) {
    const double den = gap - double(rob.Radius) - maxRadius + GapOffset;
    if (!(den > 0)) return true;
    const double bound = std::min(ValueScale / den, MaxValue) * (1 + 1e-9);
    return !(bound <= lowest);
  };
  if (!grid.VisitRings(ox, oy, range + maxRadius, acceptCell, ringStart, visit)) return false;

  for (int k = 0; k < EyeCount; ++k)
    if (best[static_cast<std::size_t>(k)] > 0)
      cells[SenseCell::eye1 + k] = Robots::ClampInt(best[static_cast<std::size_t>(k)]);
  if (best[static_cast<std::size_t>(focus)] > 0) {
    const std::int16_t c = Robots::ClampInt(best[static_cast<std::size_t>(focus)]);
    int highestAbove = 0, lowestAt = 0;
    for (const FocusTake& t : focusTakes) {
      if (t.v > c)
        highestAbove = std::max<int>(highestAbove, t.slot);
      else if (Robots::ClampInt(t.v) == c && (lowestAt == 0 || t.slot < lowestAt))
        lowestAt = t.slot;
    }
    rob.SeenIndex = highestAbove > 0 ? highestAbove : lowestAt;
    cells[SenseCell::eyef] = c;
  }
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
