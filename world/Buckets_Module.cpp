#include "world/Buckets_Module.h"

#include "settings/SettingsRecord.h"
#include "world/Robots.h"

#include <algorithm>
#include <cmath>

namespace Buckets_Module {

bool UseReferenceLoops = false;

namespace {

// At most this many cells per robot (and never fewer than MinCells), so that an
// empty or sparse field does not cost a large grid.
constexpr double CellsPerRobot = 4;
constexpr double MinCells = 1024;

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

  int live = 0;
  bool first = true;
  for (int i = 1; i <= highest; ++i) {
    const RobotRecord& rob = RobotTable[i];
    if (!rob.Exist || std::isnan(rob.Radius)) continue;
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
  // slot order (Near sorts in any case: Relocate links at the front).
  for (int i = highest; i >= 1; --i) {
    const RobotRecord& rob = RobotTable[i];
    if (!rob.Exist || !Finite(rob.Pos.X) || !Finite(rob.Pos.Y)) continue;
    Link(i, CellOf(rob.Pos.X, rob.Pos.Y));
  }
  builtHighest_ = highest;
  built_ = true;
}

void RobotGrid::Relocate(int slot) {
  if (!built_ || slot < 1 || slot >= RobotTableSize) return;
  Unlink(slot);
  const RobotRecord& rob = RobotTable[slot];
  if (!rob.Exist) return;
  TakeRadius(rob.Radius, minRadius_, maxRadius_);
  if (!Finite(rob.Pos.X) || !Finite(rob.Pos.Y)) return;
  Link(slot, CellOf(rob.Pos.X, rob.Pos.Y));
}

bool RobotGrid::Near(double x, double y, double reach, int after, int last,
                     std::vector<std::int16_t>& out) const {
  out.clear();
  if (!built_ || !Finite(x) || !Finite(y) || !Finite(reach) || !Finite(maxRadius_) || !Finite(minRadius_))
    return false;
  // A margin far beyond the rounding of the callers' tests, so that no robot
  // within reach is left out.
  const double r = std::max(0.0, reach) + 1.0 + 1e-6 * (std::fabs(x) + std::fabs(y) + std::fabs(reach));
  const int c0 = Column(x - r), c1 = Column(x + r);
  const int r0 = Row(y - r), r1 = Row(y + r);
  for (int row = r0; row <= r1; ++row)
    for (int col = c0; col <= c1; ++col)
      for (int s = head_[std::size_t(row) * columns_ + col]; s != -1; s = next_[s])
        if (s > after && s <= last) out.push_back(static_cast<std::int16_t>(s));
  std::sort(out.begin(), out.end());
  return true;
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
  prev_[slot] = -1;
  next_[slot] = head_[cell];
  if (head_[cell] != -1) prev_[head_[cell]] = slot;
  head_[cell] = slot;
  cellOf_[slot] = cell;
}

void RobotGrid::Unlink(int slot) {
  const int cell = cellOf_[slot];
  if (cell < 0) return;
  if (prev_[slot] != -1)
    next_[prev_[slot]] = next_[slot];
  else
    head_[cell] = next_[slot];
  if (next_[slot] != -1) prev_[next_[slot]] = prev_[slot];
  next_[slot] = prev_[slot] = -1;
  cellOf_[slot] = -1;
}

}  // namespace Buckets_Module
