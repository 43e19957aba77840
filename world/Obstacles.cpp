/*
 * Keeps the rectangular obstacles in slots 1..ObstacleCount of a table, moves them, and works out
 * their contact with robots, shots and points. Removing one shifts the higher slots down, so the
 * compactor walls, the selected shape and the obstacles robots have seen are renumbered with it.
 * Box queries use a grid once there are enough obstacles, and a version counter tells the grid
 * when to rebuild. Code elsewhere that edits an obstacle's place or size must call
 * ObstaclesChanged, or queries in the same cycle may use the old layout. The builders place their
 * walls through AddObstacle, which refuses when the table is full.
 */
#include "world/Obstacles.h"

#include "settings/SettingsRecord.h"
#include "world/Buckets_Module.h"
#include "world/Numbers.h"
#include "world/Robots.h"
#include "world/Senses.h"
#include "world/Shots_Module.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::array<ObstacleRecord, ObstacleTableSize> ObstacleTable{};
std::int16_t ObstacleCount = 0;
float NewShapeWidth = 0.2f;
float NewShapeHeight = 0.2f;
std::int16_t SelectedShape = 0;
Vector DragOrigin;
std::int16_t MazeGap = 500;
std::int16_t MazeWallWidth = 50;
std::int16_t CompactorLeft = 0;
std::int16_t CompactorRight = 0;

namespace Obstacles {

namespace {

// ---------------------------------------------------------------------------
// The grid over the obstacles.

// Below this many obstacles the plain loop is as quick as the grid.
constexpr int GridMinObstacles = 24;
// Cells along the longer side of the field.
constexpr double GridCellsAcross = 64;

// Raised by every change of the table made here or announced by ObstaclesChanged.
std::uint64_t TableVersion = 0;

// Sorts the live obstacles into square cells so that a box query visits only the cells it touches.
// It is rebuilt lazily, by the first query after a change. The result holds candidates that share
// a cell with the box, not proven overlaps, so callers still have to test each one.
class ObstacleGrid {
 public:
  void Candidates(double x0, double y0, double x1, double y1, std::vector<std::int16_t>& out) {
    EnsureBuilt();
    out.clear();
    // The stamp numbers the query, which saves clearing the marks each time. When it wraps to 0,
    // old marks could match new stamps, so they are zeroed and counting restarts at 1.
    if (++stamp_ == 0) {
      std::fill(mark_.begin(), mark_.end(), 0u);
      stamp_ = 1;
    }
    const int c0 = Column(std::min(x0, x1)), c1 = Column(std::max(x0, x1));
    const int r0 = Row(std::min(y0, y1)), r1 = Row(std::max(y0, y1));
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c)
        for (std::int16_t k : cells_[static_cast<std::size_t>(r * columns_ + c)]) Take(k, out);
    for (std::int16_t k : always_) Take(k, out);
    // Cells are read row by row and always_ comes last, so slots arrive out of order. Callers rely
    // on ascending slots: NextOverlap takes the first match and BounceShotOffObstacles stops at
    // the first slot above the count.
    std::sort(out.begin(), out.end());
  }

 private:
  void Take(std::int16_t k, std::vector<std::int16_t>& out) {
    // An obstacle spanning several cells is listed in each of them; the mark lets it into the
    // result once.
    if (mark_[static_cast<std::size_t>(k)] == stamp_) return;
    mark_[static_cast<std::size_t>(k)] = stamp_;
    out.push_back(k);
  }

  // With the cycle in the key, the grid is rebuilt in each new cycle that queries it, even if no
  // change was announced. Within a cycle only the count, the version and the field size can reveal
  // one.
  bool Current() const {
    return built_ && cycle_ == LiveSettings.TotalCycles && count_ == ObstacleCount && version_ == TableVersion &&
           width_ == LiveSettings.FieldWidth && height_ == LiveSettings.FieldHeight;
  }

  void EnsureBuilt() {
    if (Current()) return;
    built_ = true;
    cycle_ = LiveSettings.TotalCycles;
    count_ = ObstacleCount;
    version_ = TableVersion;
    width_ = LiveSettings.FieldWidth;
    height_ = LiveSettings.FieldHeight;

    const double w = std::max<double>(width_, 1);
    const double h = std::max<double>(height_, 1);
    // Cells are at least 1 wide. A field of 32000 by 16000 gives a side of 500, 64 columns and 32
    // rows.
    side_ = std::max(1.0, std::max(w, h) / GridCellsAcross);
    columns_ = std::max(1, static_cast<int>(std::ceil(w / side_)));
    rows_ = std::max(1, static_cast<int>(std::ceil(h / side_)));
    const std::size_t cellCount = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
    cells_.resize(cellCount);
    // Clearing the lists one by one keeps their memory for the next build.
    for (auto& cell : cells_) cell.clear();
    always_.clear();
    // Marks and stamp are reset together. Candidates raises the stamp after this, so the first
    // query runs as 1 and no mark matches it yet.
    mark_.assign(ObstacleTableSize, 0u);
    stamp_ = 0;

    const int count = std::clamp<int>(ObstacleCount, 0, MaxObstacles);
    for (int k = 1; k <= count; ++k) {
      const ObstacleRecord& o = ObstacleTable[k];
      if (!o.Exist) continue;
      // The far edge is summed in double, as in the overlap tests, so the cells cover the same
      // rectangle that is tested later.
      const double ax = o.Pos.X, bx = double(o.Pos.X) + o.Width;
      const double ay = o.Pos.Y, by = double(o.Pos.Y) + o.Height;
      // An infinite or NaN edge has no meaningful cell, so such an obstacle is handed to every
      // query and left to the exact test.
      if (!std::isfinite(ax) || !std::isfinite(bx) || !std::isfinite(ay) || !std::isfinite(by)) {
        always_.push_back(static_cast<std::int16_t>(k));
        continue;
      }
      // A negative size puts the far edge before the near one; min and max still give a valid cell
      // range.
      const int c0 = Column(std::min(ax, bx)), c1 = Column(std::max(ax, bx));
      const int r0 = Row(std::min(ay, by)), r1 = Row(std::max(ay, by));
      // A wall across much of the field is cheaper as a candidate of every query.
      const double covered = double(c1 - c0 + 1) * double(r1 - r0 + 1);
      if (covered * 4 > double(cellCount)) {
        always_.push_back(static_cast<std::int16_t>(k));
        continue;
      }
      for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) cells_[static_cast<std::size_t>(r * columns_ + c)].push_back(static_cast<std::int16_t>(k));
    }
  }

  int Column(double x) const { return Clamp(std::floor(x / side_), columns_); }
  int Row(double y) const { return Clamp(std::floor(y / side_), rows_); }
  // Everything outside the field folds into the border cells, for obstacles and queries alike, so
  // a shape parked beyond the edge is still found by a query out there. The negated test also
  // sends NaN to 0, before the cast to int could meet it.
  static int Clamp(double v, int n) {
    if (!(v >= 0)) return 0;
    if (v >= n) return n - 1;
    return static_cast<int>(v);
  }

  // Forces the first build, when the other keys could match by their zero defaults.
  bool built_ = false;
  std::int32_t cycle_ = 0;
  std::int16_t count_ = 0;
  std::uint64_t version_ = 0;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  double side_ = 1;
  int columns_ = 1;
  int rows_ = 1;
  std::vector<std::vector<std::int16_t>> cells_;  // per cell: slots in ascending order
  std::vector<std::int16_t> always_;              // slots every query gets
  std::vector<std::uint32_t> mark_;               // per slot: the query that took it
  std::uint32_t stamp_ = 0;
};

ObstacleGrid Grid;

bool Finite(double v) { return std::isfinite(v); }

// Points on an edge count as inside, unlike in RobotOverlapsObstacle, where touching is not
// enough.
bool Contains(const ObstacleRecord& o, double x, double y) {
  return o.Pos.X <= x && x <= double(o.Pos.X) + o.Width && o.Pos.Y <= y && y <= double(o.Pos.Y) + o.Height;
}

// 0 (black) or the random colour: three draws, r1 and r2 for red and green, r3 a
// small share of blue's place that the sum never reaches.
std::int32_t RandomColor() {
  // Drawn in separate statements because the order of evaluation within one expression is not
  // fixed, and the colour would then depend on it.
  const double r1 = Common::Rnd();
  const double r2 = Common::Rnd();
  const double r3 = Common::Rnd();
  return Numbers::ToInt32(r3 * 65536 + r1 * 255 + r2);
}

void ForgetSeenObstacles(std::int16_t removed, bool all) {
  const int highest = std::clamp<int>(HighestRobotSlot, 0, RobotTableSize - 1);
  for (int t = 1; t <= highest; ++t) {
    RobotRecord& r = RobotTable[t];
    // SeenIndex is treated as an obstacle slot only when SeenKind is 1. After slot 3 is removed, a
    // robot that saw 3 forgets it, one that saw 5 now holds 4, and one that saw 2 is unchanged.
    if (r.SeenKind != 1 || r.SeenIndex == 0) continue;
    if (all || r.SeenIndex == removed) {
      r.SeenIndex = 0;
      r.SeenKind = 0;
    } else if (r.SeenIndex > removed) {
      --r.SeenIndex;
    }
  }
}

// Drops every slot reference once the table is empty; with `all` set, the slot number passed on
// does not matter.
void Emptied() {
  CompactorLeft = 0;
  CompactorRight = 0;
  SelectedShape = 0;
  ForgetSeenObstacles(0, true);
  ++TableVersion;
}

double Sgn(std::int64_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// The lowest live obstacle above slot `after` that the robot overlaps at its
// current position; 0 when none.
std::int16_t NextOverlap(std::int16_t robot, int after, std::vector<std::int16_t>& candidates) {
  const RobotRecord& r = RobotTable[robot];
  const double rad = r.Radius;
  // Asked again on each call, because a push may have moved the robot out of the box the earlier
  // candidates were gathered for.
  ObstaclesInBox(r.Pos.X - rad, r.Pos.Y - rad, r.Pos.X + rad, r.Pos.Y + rad, candidates);
  for (std::int16_t k : candidates)
    if (k > after && k <= ObstacleCount && RobotOverlapsObstacle(robot, k)) return k;
  return 0;
}

enum class Push { None, Left, Right, Up, Down };

// One push along an axis: `pos`, `resist` and `vel` are the robot's coordinate,
// resistance and velocity on it; the obstacle spans lo..hi there, the robot's
// square penetrates it by `fromLow` and `fromHigh` from the two sides.
struct AxisPush {
  // These refer to the robot's own record, so PushOut changes the robot even though it takes the
  // struct by value.
  float& pos;
  float& resist;
  double vel;
  double lo, hi;
  double fromLow, fromHigh;
  double field;
};

struct PushResult {
  bool high = false;     // out on the high side
  bool touched = false;  // the robot straddled that side and touched it
  double touch = 0;      // the contact coordinate on the axis
};

// Moves the robot out on the side of least penetration, never towards an edge the
// obstacle reaches. A robot that straddled the side feels its own motion; one that
// was deep inside feels half its penetration.
PushResult PushOut(AxisPush a, double rad) {
  // Kept because a.pos is overwritten before `touched` is worked out from the old place.
  const double p = a.pos;
  PushResult r;
  // An obstacle over 100..300 and a robot at 280 with radius 30 give fromLow 210 and fromHigh 50:
  // the robot goes to 330 and, having straddled 300, touched it there. When the obstacle starts at
  // 0 or below, the high side is taken even if it reaches the far edge too.
  r.high = (a.fromLow > a.fromHigh && a.hi < a.field) || !(a.lo > 0);
  if (!r.high) {
    a.pos = static_cast<float>(a.lo - rad);
    r.touched = p - rad < a.lo;
    r.touch = a.pos + rad;
    a.resist = static_cast<float>(a.resist + 0.5 * (r.touched ? a.vel : a.fromLow));
  } else {
    a.pos = static_cast<float>(a.hi + rad);
    r.touched = p + rad > a.hi;
    r.touch = a.pos - rad;
    // The deep case mirrors the low side: there half the penetration is added, here it is
    // subtracted.
    a.resist = static_cast<float>(r.touched ? a.resist + 0.5 * a.vel : a.resist - 0.5 * a.fromHigh);
  }
  return r;
}

}  // namespace

// ---------------------------------------------------------------------------
// The table.

std::int16_t AddObstacle(float x, float y, float width, float height) {
  // Computed as int, so a full 16-bit count cannot wrap before the check; n < 1 turns away a
  // negative count.
  const int n = ObstacleCount + 1;
  if (n > MaxObstacles || n < 1) return -1;
  ObstacleCount = static_cast<std::int16_t>(n);
  ObstacleRecord& o = ObstacleTable[n];
  o.Exist = -1;
  o.Pos = Common::VecMake(x, y);
  o.Width = width;
  o.Height = height;
  // The slot may still hold a removed obstacle's velocity, which the new one must not inherit.
  o.Vel = Common::VecMake(0, 0);
  // Black shapes take no random draws, so this setting also shifts the random sequence for
  // whatever draws next.
  o.Color = LiveSettings.ShapesBlack ? 0 : RandomColor();
  ++TableVersion;
  return static_cast<std::int16_t>(n);
}

void RemoveObstacle(std::int16_t slot) {
  const int count = ObstacleCount;
  if (slot < 1 || slot > count || count > MaxObstacles) return;
  // Closes the gap so that the slots in use stay contiguous. The last slot is then a duplicate,
  // which is why its Exist is cleared next.
  for (int k = slot; k < count; ++k) ObstacleTable[k] = ObstacleTable[k + 1];
  ObstacleTable[count].Exist = 0;
  ObstacleCount = static_cast<std::int16_t>(count - 1);

  // One wall alone is no compactor, so losing either ends it and the other becomes an ordinary
  // shape. With walls in 4 and 7, removing slot 2 makes them 3 and 6.
  if (slot == CompactorLeft || slot == CompactorRight) {
    CompactorLeft = 0;
    CompactorRight = 0;
  } else {
    if (CompactorLeft > slot) --CompactorLeft;
    if (CompactorRight > slot) --CompactorRight;
  }
  if (SelectedShape == slot)
    SelectedShape = 0;
  else if (SelectedShape > slot)
    --SelectedShape;
  ForgetSeenObstacles(slot, false);
  ++TableVersion;
}

void RemoveAllObstacles() {
  const int count = std::clamp<int>(ObstacleCount, 0, MaxObstacles);
  for (int k = 1; k <= count; ++k) ObstacleTable[k].Exist = 0;
  ObstacleCount = 0;
  Emptied();
}

void ClearObstacleTable() {
  // Covers the whole array, including slot 0 and slots above the count, so it does not depend on
  // ObstacleCount being right.
  for (ObstacleRecord& o : ObstacleTable) o.Exist = 0;
  ObstacleCount = 0;
  Emptied();
}

// The count is read again on each pass, so a draw covers just the slots still in use. With fewer
// than ten shapes the table runs empty, and RemoveObstacle ignores the slot 0 drawn from then on.
void RemoveTenObstacles() {
  if (ObstacleCount <= 0) return;
  // Once the table is empty, RandomInt(1, 0) gives 0 without a draw.
  for (int i = 0; i < 10; ++i) RemoveObstacle(Numbers::ToInt16(Common::RandomInt(1, ObstacleCount)));
}

// A negative colour asks for a new random colour per obstacle. The version is not raised, since
// the grid holds no colours.
void RecolorObstacles(std::int32_t color) {
  const int count = std::clamp<int>(ObstacleCount, 0, MaxObstacles);
  for (int k = 1; k <= count; ++k) ObstacleTable[k].Color = color < 0 ? RandomColor() : color;
}

// Unlike Emptied, this leaves the obstacle slots remembered by robots as they are.
void TableReplaced() {
  CompactorLeft = 0;
  CompactorRight = 0;
  SelectedShape = 0;
  ++TableVersion;
}

void ObstaclesChanged() { ++TableVersion; }

// ---------------------------------------------------------------------------
// Motion.

void StepObstacles() {
  // Drift and compactor set velocities before the move, so their changes already count in this
  // step.
  if (LiveSettings.ShapesDriftH || LiveSettings.ShapesDriftV) DriftObstacles();
  if (CompactorLeft != 0 && CompactorRight != 0) MoveCompactor();
  const double s = LiveSettings.ShapeMaxVelocity;
  const double fieldW = LiveSettings.FieldWidth;
  const double fieldH = LiveSettings.FieldHeight;
  const int count = std::clamp<int>(ObstacleCount, 0, MaxObstacles);
  for (int k = 1; k <= count; ++k) {
    ObstacleRecord& o = ObstacleTable[k];
    if (!o.Exist) continue;
    o.Pos = Common::VecAdd(o.Pos, o.Vel);
    // A shape may leave the field completely but goes no further: one 1000 wide is held at X =
    // -1000 and sent back at a hundredth of the maximum, 0.6 for 60.
    if (o.Pos.X < -o.Width) {
      o.Pos.X = -o.Width;
      o.Vel.X = static_cast<float>(s * 0.01);
    }
    if (o.Pos.Y < -o.Height) {
      o.Pos.Y = -o.Height;
      o.Vel.Y = static_cast<float>(s * 0.01);
    }
    if (o.Pos.X > fieldW) {
      o.Pos.X = static_cast<float>(fieldW);
      o.Vel.X = static_cast<float>(-s * 0.01);
    }
    if (o.Pos.Y > fieldH) {
      o.Pos.Y = static_cast<float>(fieldH);
      o.Vel.Y = static_cast<float>(-s * 0.01);
    }
  }
  ++TableVersion;
}

void DriftObstacles() {
  const double s = LiveSettings.ShapeMaxVelocity;
  const int count = std::clamp<int>(ObstacleCount, 0, MaxObstacles);
  for (int k = 1; k <= count; ++k) {
    ObstacleRecord& o = ObstacleTable[k];
    // The compactor walls get their speed from MoveCompactor, and random changes would break their
    // matched motion.
    if (!o.Exist || k == CompactorLeft || k == CompactorRight) continue;
    if (LiveSettings.ShapesDriftH) {
      // Each enabled axis takes two draws. With a maximum of 60, a step of 30 and r = 0.5 change
      // the velocity by 0.15.
      const double step = Common::RandomInt(-s, s);
      const double r = Common::Rnd();
      o.Vel.X = static_cast<float>(o.Vel.X + r * step * 0.01);
    }
    if (LiveSettings.ShapesDriftV) {
      const double step = Common::RandomInt(-s, s);
      const double r = Common::Rnd();
      o.Vel.Y = static_cast<float>(o.Vel.Y + r * step * 0.01);
    }
    // Changes add up from step to step, so the length of the whole vector is capped, by
    // MaxVelocity rather than by the shapes' own rate.
    o.Vel = Common::VecCapLength(o.Vel, LiveSettings.MaxVelocity);
  }
}

void StopHorizontalDrift() {
  const int count = std::clamp<int>(ObstacleCount, 0, MaxObstacles);
  for (int k = 1; k <= count; ++k) ObstacleTable[k].Vel.X = 0;
}

void StopVerticalDrift() {
  const int count = std::clamp<int>(ObstacleCount, 0, MaxObstacles);
  for (int k = 1; k <= count; ++k) ObstacleTable[k].Vel.Y = 0;
}

void MoveCompactor() {
  const int l = CompactorLeft, r = CompactorRight;
  // StepObstacles has only checked that the slots are not 0; this keeps them within the slots in
  // use.
  if (l < 1 || r < 1 || l > ObstacleCount || r > ObstacleCount) return;
  ObstacleRecord& left = ObstacleTable[l];
  ObstacleRecord& right = ObstacleTable[r];
  const double s = LiveSettings.ShapeMaxVelocity;
  // The walls pass through each other and turn back once their left edges have crossed by more
  // than 400: left at 5000 and right at 4590 reverse, right at 4600 does not yet.
  if (double(right.Pos.X) + 400 < left.Pos.X) {
    left.Vel.X = -left.Vel.X;
    right.Vel.X = -right.Vel.X;
  }
  // StepObstacles holds the left wall exactly at -Width with the slow edge speed. The next step
  // finds it here and starts both walls inwards again at a tenth of the maximum.
  if (left.Pos.X <= -left.Width) {
    left.Vel.X = static_cast<float>(s * 0.1);
    right.Vel.X = static_cast<float>(-s * 0.1);
  }
}

// ---------------------------------------------------------------------------
// Robots, shots and points.

bool RobotOverlapsObstacle(std::int16_t robot, std::int16_t obstacle) {
  // The robot counts as the square around its circle, and edges that merely meet are no overlap.
  // Exist is not looked at, so the caller must pass a live obstacle.
  if (robot < 1 || robot >= RobotTableSize || obstacle < 1 || obstacle >= ObstacleTableSize) return false;
  const RobotRecord& r = RobotTable[robot];
  const ObstacleRecord& o = ObstacleTable[obstacle];
  const double x = r.Pos.X, y = r.Pos.Y, rad = r.Radius;
  return x + rad > o.Pos.X && double(o.Pos.X) + o.Width > x - rad && y + rad > o.Pos.Y &&
         double(o.Pos.Y) + o.Height > y - rad;
}

void PushRobotOutOfObstacles(std::int16_t robot) {
  if (robot < 1 || robot >= RobotTableSize) return;
  // Static to keep its memory between calls, so the function must not run on two threads at once.
  static std::vector<std::int16_t> candidates;
  int overlaps = 0;
  Push last = Push::None;
  std::int16_t k = 0;
  // Slots are walked upwards only: after each push the search goes on above k, from the robot's
  // new position.
  while ((k = NextOverlap(robot, k, candidates)) != 0) {
    RobotRecord& rob = RobotTable[robot];
    // Two pushes were not enough, so the robot jumps by 200 per axis in a direction set by the
    // cycle. In cycle 130 the remainders are 10 and 30, giving -200 in X and +200 in Y; a
    // remainder of exactly 20 or 25 leaves that axis alone.
    if (++overlaps == 3) {
      const std::int64_t cycles = LiveSettings.TotalCycles;
      rob.Pos.X = static_cast<float>(rob.Pos.X + 200 * Sgn(Numbers::Mod(cycles, 40) - 20));
      rob.Pos.Y = static_cast<float>(rob.Pos.Y + 200 * Sgn(Numbers::Mod(cycles, 50) - 25));
      return;
    }
    const ObstacleRecord& o = ObstacleTable[k];
    // Copied before PushOut changes the record; the touch reports below need the coordinate of the
    // axis that was not pushed.
    const double rad = rob.Radius, x = rob.Pos.X, y = rob.Pos.Y;
    const double ox = o.Pos.X, oy = o.Pos.Y, oRight = ox + o.Width, oBottom = oy + o.Height;
    const double top = (y + rad) - oy;
    const double bottom = oBottom - (y - rad);
    const double left = (x + rad) - ox;
    const double rightPen = oRight - (x - rad);
    const double v = std::min(top, bottom);
    const double h = std::min(left, rightPen);

    bool horizontal = h < v;  // a tie goes vertical
    // The second push uses the other axis from the first, so two neighbouring obstacles cannot
    // shove the robot back and forth along one line.
    if (last == Push::Up || last == Push::Down) horizontal = true;
    if (last == Push::Left || last == Push::Right) horizontal = false;

    if (horizontal) {
      const PushResult p = PushOut(
          {rob.Pos.X, rob.ResistForce.X, rob.Vel.X, ox, oRight, left, rightPen, double(LiveSettings.FieldWidth)}, rad);
      // A robot that was deep inside crossed no side, so it gets no touch.
      if (p.touched) Senses::SenseTouch(robot, Numbers::ToInt32(p.touch), Numbers::ToInt32(y));
      last = p.high ? Push::Right : Push::Left;
    } else {
      const PushResult p = PushOut(
          {rob.Pos.Y, rob.ResistForce.Y, rob.Vel.Y, oy, oBottom, top, bottom, double(LiveSettings.FieldHeight)}, rad);
      if (p.touched) Senses::SenseTouch(robot, Numbers::ToInt32(x), Numbers::ToInt32(p.touch));
      last = p.high ? Push::Down : Push::Up;
    }
  }
}

void BounceShotOffObstacles(std::int32_t shot) {
  if (shot < 1 || shot > ShotCapacity || static_cast<std::size_t>(shot) >= ShotTable.size()) return;
  static std::vector<std::int16_t> candidates;
  {
    const ShotRecord& s = ShotTable[static_cast<std::size_t>(shot)];
    ObstaclesInBox(s.Pos.X, s.Pos.Y, s.Pos.X, s.Pos.Y, candidates);
  }
  for (std::int16_t k : candidates) {
    if (k > ObstacleCount) break;
    const ObstacleRecord& o = ObstacleTable[k];
    ShotRecord& s = ShotTable[static_cast<std::size_t>(shot)];
    // The candidates may only be near the shot, or simply every live obstacle, so the exact test
    // is needed here.
    if (!o.Exist || !Contains(o, s.Pos.X, s.Pos.Y)) continue;
    if (LiveSettings.ShapesAbsorbShots) s.Exist = 0;
    const double ox = o.Pos.X, oy = o.Pos.Y;
    // An axis is mirrored only if the shot's previous position lay outside the obstacle's span on
    // it. With a span of 100..300, a shot going from X 90 to 105 turns in X but keeps its Y
    // velocity if its old Y was within the span; entering across a corner turns both.
    if (!(ox <= s.OldPos.X && s.OldPos.X <= ox + o.Width)) s.Vel.X = -s.Vel.X;
    if (!(oy <= s.OldPos.Y && s.OldPos.Y <= oy + o.Height)) s.Vel.Y = -s.Vel.Y;
  }
}

std::int16_t ObstacleAt(float x, float y) {
  // Searched from the top, so the highest slot wins where shapes overlap.
  for (int k = std::clamp<int>(ObstacleCount, 0, MaxObstacles); k >= 1; --k) {
    const ObstacleRecord& o = ObstacleTable[k];
    if (o.Exist && Contains(o, x, y)) return static_cast<std::int16_t>(k);
  }
  return 0;
}

void ObstaclesInBox(double x0, double y0, double x1, double y1, std::vector<std::int16_t>& out) {
  const int count = std::clamp<int>(ObstacleCount, 0, MaxObstacles);
  // A box with a non-finite corner cannot be mapped to cells. The plain path ignores the box and
  // returns every live slot, in ascending order like the grid.
  const bool plain = Buckets_Module::UseReferenceLoops || count < GridMinObstacles || !Finite(x0) || !Finite(y0) ||
                     !Finite(x1) || !Finite(y1);
  if (!plain) {
    Grid.Candidates(x0, y0, x1, y1, out);
    return;
  }
  out.clear();
  for (int k = 1; k <= count; ++k)
    if (ObstacleTable[k].Exist) out.push_back(static_cast<std::int16_t>(k));
}

// ---------------------------------------------------------------------------
// Builders.

namespace {

// Walls for i = 1..n-1 across the field along one axis; `across` is the field's
// extent along the walls, `along` the extent the walls are spread over.
template <typename AddWall>
void SimpleMaze(double along, double across, AddWall addWall) {
  const double g = MazeGap, t = MazeWallWidth;
  // A spacing of 0 would divide by zero below.
  if (t + g == 0) return;
  // With 16000 to cover, a gap of 500 and walls of 50, 16000 / 550 rounds to 29, which gives walls
  // at 550, 1100 and so on up to i = 28.
  const double n = Numbers::RoundHalfEven(along / (t + g));
  for (double i = 1; i <= n - 1; ++i) {
    const double at = i * (t + g);
    const double gap = Common::RandomInt(0, across - g);
    addWall(at, -100, gap);
    // This piece ends 100 beyond the field, at across + 100, and is left out when it would have no
    // length.
    if (gap + g < across + 100) addWall(at, gap + g, across - gap + 100 - g);
  }
}

}  // namespace

void MakeHorizontalMaze() {
  const double t = MazeWallWidth;
  SimpleMaze(LiveSettings.FieldWidth, LiveSettings.FieldHeight, [t](double x, double y, double h) {
    AddObstacle(static_cast<float>(x), static_cast<float>(y), static_cast<float>(t), static_cast<float>(h));
  });
}

void MakeVerticalMaze() {
  const double t = MazeWallWidth;
  // SimpleMaze passes the wall's position first, which here is y, so the first two parameters are
  // swapped compared with MakeHorizontalMaze.
  SimpleMaze(LiveSettings.FieldHeight, LiveSettings.FieldWidth, [t](double y, double x, double w) {
    AddObstacle(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(t));
  });
}

void MakeSpiral() {
  const double w = LiveSettings.FieldWidth, h = LiveSettings.FieldHeight;
  const double g = MazeGap, t = MazeWallWidth;
  if (t + g == 0) return;
  // The shorter direction limits the rings. For 16000 by 12000 with gap 500 and wall 50 the two
  // values are 28 and 21; 21 is made even, and 20 / 2 gives 10 rings.
  std::int64_t m = static_cast<std::int64_t>(std::min(Numbers::RoundHalfEven(h / (t + g)) - 1,
                                                      Numbers::RoundHalfEven(w / (t + g)) - 1));
  if (m % 2 != 0) m -= 1;
  auto add = [](double x, double y, double width, double height) {
    AddObstacle(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width), static_cast<float>(height));
  };
  // Each ring lies one gap further in. Its left wall starts a gap below its top wall, which leaves
  // the way inwards, and the next ring's top wall begins at that corner.
  for (std::int64_t ring = 1; ring <= m / 2; ++ring) {
    const double i = static_cast<double>(ring);
    add((i - 1) * g, i * g, w - (2 * i - 1) * g, t);        // top
    add(i * g, h - i * g, w - (2 * g * i - t), t);          // bottom
    add(w - i * g, i * g, t, h - 2 * i * g);                // right
    add(i * g, (i + 1) * g, t, h - (2 * i + 1) * g);        // left
  }
}

void MakeCheckerMaze() {
  const double w = LiveSettings.FieldWidth, h = LiveSettings.FieldHeight;
  const double g = MazeGap;
  const double s = std::min(5000.0, w / 10);
  if (g + s == 0) return;
  const double cols = std::floor(w / (g + s));
  // Half of what the pattern exceeds the field by, negative when it is smaller, so subtracting it
  // centres the blocks. For w = 16000 and g = 500, s is 1600 and cols is 7; the pattern is 15200
  // wide, offX is -400, and a margin of 900 remains on both sides.
  const double offX = ((g + s) * cols + g - w) / 2;
  const double rows = std::floor(h / (g + s));
  const double offY = ((g + s) * rows + g - h) / 2;
  for (double i = 0; i <= cols - 1; ++i)
    for (double j = 0; j <= rows - 1; ++j)
      AddObstacle(static_cast<float>((i + 1) * g + i * s - offX), static_cast<float>((j + 1) * g + j * s - offY),
                  static_cast<float>(s), static_cast<float>(s));
}

void MakePolarIce() {
  const double w = LiveSettings.FieldWidth, h = LiveSettings.FieldHeight;
  // All nine lie on the same spot in the middle, each half the field in size; the random drift
  // switched on below is what pulls them apart.
  for (int i = 0; i < 9; ++i)
    AddObstacle(static_cast<float>(w / 4), static_cast<float>(h / 4), static_cast<float>(w / 2),
                static_cast<float>(h / 2));
  LiveSettings.ShapeMaxVelocity = 20;
  LiveSettings.ShapesDriftH = -1;
  LiveSettings.ShapesDriftV = -1;
}

void MakeTrashCompactor() {
  const double w = LiveSettings.FieldWidth, h = LiveSettings.FieldHeight;
  const double s = LiveSettings.ShapeMaxVelocity;
  // Each wall starts with 1 unit showing at its edge of the field and reaches a tenth of the
  // height beyond top and bottom, so nothing slips past its ends.
  const std::int16_t left = AddObstacle(-999, static_cast<float>(-0.1 * h), 1000, static_cast<float>(1.2 * h));
  const std::int16_t right =
      AddObstacle(static_cast<float>(w - 1), static_cast<float>(-0.1 * h), 1000, static_cast<float>(1.2 * h));
  if (left < 1 || right < 1) {
    // Without both walls there is no compactor; a wall that was made stays still.
    CompactorLeft = 0;
    CompactorRight = 0;
    return;
  }
  // Only one pair is tracked: the walls of an earlier compactor stay in the table as ordinary
  // shapes.
  CompactorLeft = left;
  CompactorRight = right;
  ObstacleTable[left].Vel.X = static_cast<float>(s * 0.1);
  ObstacleTable[right].Vel.X = static_cast<float>(-s * 0.1);
}

// `n` is the caller's counter and is used up here. An attempt that AddObstacle refuses is counted
// too, and it ends the loop with -1.
std::int16_t AddRandomShapes(std::int16_t& n) {
  if (n < 1) return -1;
  const double w = LiveSettings.FieldWidth, h = LiveSettings.FieldHeight;
  const double a = NewShapeWidth, b = NewShapeHeight;
  bool refused = false;
  while (n > 0 && !refused) {
    double x = Common::Rnd() * w;
    double y = Common::Rnd() * h;
    double sw = Common::Rnd() * w * a;
    double sh = Common::Rnd() * h * b;
    x -= a / 2 * w;
    y -= b / 2 * h;
    // A shape that starts outside is moved to the edge with its size kept, whereas one that
    // reaches past the far side is cut: x = 13400 and sw = 3000 in a field of 16000 leave a width
    // of 2600.
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    if (x + sw > w) sw = w - x;
    if (y + sh > h) sh = h - y;
    refused = AddObstacle(static_cast<float>(x), static_cast<float>(y), static_cast<float>(sw),
                          static_cast<float>(sh)) < 0;
    n = static_cast<std::int16_t>(n - 1);
  }
  return refused ? std::int16_t(-1) : std::int16_t(0);
}

}  // namespace Obstacles
