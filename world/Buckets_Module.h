#pragma once
// A uniform grid over the field that answers "which robots may lie near this
// point" without walking the whole robot table. It only narrows the search: the
// caller still applies its own exact test to every candidate, and candidates come
// in ascending slot order, so a search through the grid visits the same robots in
// the same order as a plain loop over the slots would, and decides the same way.
//
// The grid holds each robot at the position it had when it was binned. A robot
// that moves afterwards must be binned again (Relocate) before it can be found at
// its new place, or the whole grid rebuilt (Build); a user of the grid that cannot
// follow every move of the robots it searches keeps its grid for one phase of the
// cycle only.

#include "world/Common.h"

struct RobotRecord;

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

namespace Buckets_Module {

// Run-time switch: true makes every user of the grid fall back to its plain loop
// over all slots. Both ways give the same world; the loops serve as the reference.
extern bool UseReferenceLoops;

class RobotGrid {
 public:
  // Bins every live robot of slots 1..HighestRobotSlot at its current position.
  // The cell side is `cellSize`, or twice the largest radius when it is 0; the
  // grid covers the field and robots outside the field go to its border cells.
  void Build(double cellSize = 0);
  // Forgets every robot; Built() is false until the next Build.
  void Invalidate();
  bool Built() const { return built_; }

  // Bins the robot in `slot` again at its current position (or drops it when the
  // slot is no longer live). Slots outside the table are ignored.
  void Relocate(int slot);
  // Whether Relocate(slot) would change nothing but the order of the robots within
  // a cell: the robot in `slot` is binned at its present position and radius (the
  // same bits), or it is neither live nor binned.
  bool Holds(int slot) const;

  // The largest and the smallest radius of the robots binned since the last Build
  // (an infinite radius counts; NaN is skipped).
  float MaxRadius() const { return maxRadius_; }
  float MinRadius() const { return minRadius_; }
  // HighestRobotSlot when the grid was built.
  int BuiltHighest() const { return builtHighest_; }
  // The side of a cell.
  double CellSize() const { return cellSize_; }

  // Replaces `out` by the binned robots with after < slot <= last whose binned
  // position may lie within `reach` of (x, y), in ascending slot order; robots
  // farther away may be among them. Returns false (and leaves `out` empty) when the
  // grid cannot answer: not built, or a point or reach that is not finite, or a
  // binned radius that is not finite. The caller then walks the slots itself.
  // Robots whose position is not finite are never binned and never returned.
  bool Near(double x, double y, double reach, int after, int last, std::vector<std::int16_t>& out) const;
  // Near with further tests: `acceptCell(left, top, right, bottom)`, given the
  // bounds of a cell that the search would visit (infinite on the sides where a
  // border cell holds the robots beyond the field), lets it be searched or passes
  // it over; `accept(x, y, radius)`, given a robot's binned position and radius,
  // keeps it in the answer or leaves it out. `accept` is asked about every robot
  // of the cells searched, whatever its slot or place.
  template <class AcceptCell, class Accept>
  bool NearIf(double x, double y, double reach, int after, int last, std::vector<std::int16_t>& out,
              AcceptCell&& acceptCell, Accept&& accept) const;

  // The cells a visit in order of distance reaches to each side of the cell of its
  // point, at most.
  static constexpr int MaxSpan = 48;
  // A cone of directions from a point, `half` to each side of its centre (as
  // directions go counter-clockwise from the x axis with y up, 0..2pi); a half
  // below 0 stands for every direction.
  struct Cone {
    double centre = 0, half = -1;
  };
  // Visits the robots of the cells Near would search around (x, y), cell by cell in
  // order of the least distance from (x, y) at which a robot binned in the cell may
  // lie (which holds as well for the cells at the border of the grid, where the
  // robots beyond the field are binned too). The visit ends before the first cell
  // whose least distance exceeds `stop()` cell sides (no later cell lies nearer);
  // `stop` is asked again after every few cells. A cell is searched when
  // `search(cx, cy, stray)`, given the offset of the cell's centre from (x, y) and
  // how far beyond half its diagonal and the largest radius the discs of its robots
  // may reach from its centre (0 but for a border cell, whose robots may lie
  // beyond its bounds), says so; every cell at the border of the grid is searched
  // whatever it says when (x, y) lies outside the grid or the robots stray far
  // beyond the border cells.
  // `visit(slot, x, y, radius)` is called for every binned robot of a cell searched,
  // with its binned position and radius, in no order of slots. False, with nothing
  // visited, when the grid cannot answer (as for Near) or the search spans more than
  // MaxSpan cells to a side.
  //
  // The nearest cells, the cell of (x, y) and the eight around it, are searched row
  // by row as runs: `span(cy, lo, hi)`, given the offset cy of the centres of a
  // row's cells from (x, y), gives the offsets lo..hi of the centres of the cells
  // `search` could take in that row, false for none (`search` takes none outside
  // it). `search` must also pass over every cell whose centre lies more than half
  // a cell's diagonal, the largest radius and `stray` outside `cone` (apex at (x,
  // y), by the measure of ConeGap): the visit may leave such cells out without
  // asking. A border cell's robots lie beyond its bounds only on the grid's far
  // side from a point within the grid, so no nearer to it than the cell.
  template <class Stop, class Span, class Search, class Visit>
  bool VisitNearestFirst(double x, double y, double reach, const Cone& cone, Stop&& stop, Span&& span,
                         Search&& search, Visit&& visit) const;
  // How far the point (dx, dy) (field coordinates, y down) lies outside a cone
  // from the origin whose centre has the unit vector (centreX, centreY) (y up) and
  // whose half width has the given cosine and sine: |P x u| cos(half) - (P . u)
  // sin(half), which for a point at angle phi from the centre is |P| sin(phi -
  // half): no more than 0 inside the cone and no more than the point's distance
  // from it outside. It changes by no more than the point moves, and by no more
  // than |P| times the turn of the centre or the change of the half width.
  static double ConeGap(double dx, double dy, double centreX, double centreY, double cosHalf, double sinHalf) {
    const double across = std::fabs(dx * centreY + dy * centreX);
    const double along = dx * centreX - dy * centreY;
    return across * cosHalf - along * sinHalf;
  }

  // The position and radius a binned robot had when it was binned (Build or
  // Relocate); for a robot not binned, stale values.
  float BinnedX(int slot) const { return bin_[std::size_t(slot)].x; }
  float BinnedY(int slot) const { return bin_[std::size_t(slot)].y; }
  float BinnedRadius(int slot) const { return bin_[std::size_t(slot)].radius; }

 private:
  int CellOf(double x, double y) const;
  int Column(double x) const;
  int Row(double y) const;
  void Bin(int slot, const RobotRecord& rob);
  void Pack(int highest);
  // The square a search around (x, y) covers: half-side r (the reach and a margin)
  // and the cells' columns c0..c1 and rows r0..r1. False when the grid cannot
  // answer (see Near).
  struct Square {
    double r;
    int c0, c1, r0, r1;
  };
  bool SearchSquare(double x, double y, double reach, Square& q) const {
    if (!built_ || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(reach) || !std::isfinite(maxRadius_) ||
        !std::isfinite(minRadius_))
      return false;
    // A margin far beyond the rounding of the callers' tests, so that no robot
    // within reach is left out.
    q.r = std::max(0.0, reach) + 1.0 + 1e-6 * (std::fabs(x) + std::fabs(y) + std::fabs(reach));
    q.c0 = Column(x - q.r);
    q.c1 = Column(x + q.r);
    q.r0 = Row(y - q.r);
    q.r1 = Row(y + q.r);
    return true;
  }
  void Link(int slot, int cell);
  void Unlink(int slot);

  // How far the binned robots lie beyond the grid on either axis, at most (0 when
  // none does), and the room a border cell's search keeps for it, up to StrayLimit
  // cell sides (0 when they stray farther: the border cells are then searched
  // whatever `search` says).
  static constexpr double StrayLimit = 0.25;
  void TakeStray(float x, float y);
  double stray_ = 0, strayReach_ = 0;
  bool StrayCovered() const { return stray_ <= StrayLimit * cellSize_; }

  bool built_ = false;
  int builtHighest_ = 0;
  float maxRadius_ = 0;
  float minRadius_ = 0;
  double cellSize_ = 1;
  int columns_ = 1;
  int rows_ = 1;
  std::vector<int> head_;     // per cell: first robot, -1 when empty
  std::vector<int> next_;     // per slot: next robot of its cell, -1 at the end
  std::vector<int> prev_;     // per slot: previous robot of its cell, -1 at the start
  std::vector<int> cellOf_;   // per slot: its cell, -1 when not binned
  // Per slot: the binned position and radius, kept beside the cells so that a
  // search reads them without touching the robot records.
  struct Binned {
    float x = 0, y = 0, radius = 0;
  };
  std::vector<Binned> bin_;
  std::vector<std::int16_t> toBin_;  // scratch of Build: the slots to bin, ascending
  int binned_ = 0;  // robots binned
  // Scratch of Near: the entries and robots taken, with room for every robot of
  // the table.
  mutable std::vector<int> found_;
  // The binned robots packed cell by cell, and by slot within a cell, as Build
  // left them: cell c holds entries cellStart_[c] .. cellStart_[c + 1] - 1, so the
  // cells of a row lie side by side and a search reads them in one sweep. Valid
  // (packed_) until a robot changes its cell or leaves the grid; a Relocate within
  // the same cell updates the entry.
  bool packed_ = false;
  std::vector<int> cellStart_;
  std::vector<int> cellFill_;
  std::vector<int> packedAt_;  // per slot: its entry, -1 when none
  std::vector<std::int16_t> packedSlot_;
  std::vector<float> packedX_, packedY_, packedRadius_;
  // The offsets of CellOffsetsByDistance as this grid walks them: the offset of the
  // cell's centre in twips and of the cell's index. Made again when the side of a
  // cell or the number of columns has changed.
  struct WalkStep {
    double least, dx, dy;
    std::int32_t delta;
    std::int16_t across, along;
  };
  mutable std::vector<WalkStep> walk_;
  mutable double walkSide_ = 0;
  mutable int walkColumns_ = 0;
  const std::vector<WalkStep>& Walk() const {
    if (walkSide_ != cellSize_ || walkColumns_ != columns_) MakeWalk();
    return walk_;
  }
  void MakeWalk() const;
  // How many of the first offsets by distance reach no more than `cells` cells
  // away on either axis (0 <= cells <= MaxSpan).
  static int StepsWithin(int cells);
  // The steps a visit narrowed to a cone walks among the first
  // StepsWithin(SectorSpan), by the direction of the cone: for each of
  // SectorCount sectors of directions, those that `search` could take for some
  // point of the cell where the walk starts, some cone whose centre lies in the
  // sector and whose half width lies within SectorHalfLow..SectorHalf, and a
  // radius and stray up to sectorRadius_ (see MakeSectors), one sector after
  // another in sectorWalk_, each in the order of the walk: sectorNear_[k] is
  // sector k's first after the NearSteps, and sectorWithin_[k][c] the end of its
  // steps among the first StepsWithin(c).
  static constexpr int SectorCount = 72;
  static constexpr int SectorSpan = 10;
  static constexpr double SectorWidth = 2 * std::numbers::pi / SectorCount;
  static constexpr double SectorHalfLow = 44.5 / 180 * std::numbers::pi;
  static constexpr double SectorHalf = 45.5 / 180 * std::numbers::pi;
  mutable std::vector<WalkStep> sectorWalk_;
  mutable std::vector<std::int32_t> sectorNear_;
  mutable std::vector<std::array<std::int32_t, SectorSpan + 1>> sectorWithin_;
  mutable double sectorSide_ = 0, sectorRadius_ = -1;
  mutable int sectorColumns_ = 0;
  // Whether the sectors serve the grid as it is, made again when they were made
  // for another cell or a largest radius beyond the present one (or far above it).
  bool SectorsReady() const {
    const double radius = SectorReach();
    if (sectorSide_ != cellSize_ || sectorColumns_ != columns_ || !(radius <= sectorRadius_) ||
        radius * 2 < sectorRadius_)
      MakeSectors();
    return radius <= sectorRadius_;
  }
  void MakeSectors() const;
  // The radius the sectors must be made for: the largest, and room for the stray.
  double SectorReach() const { return double(maxRadius_) + strayReach_; }
  // The offsets of least distance 0: the first nine (the cell of the point and the
  // eight around it).
  static constexpr std::size_t NearSteps = 9;
  // Scratch of VisitNearestFirst: the entries of the cells of a batch, with room
  // for every packed robot and EntriesAtOnce more.
  static constexpr int BatchCells = 16;
  static constexpr int EntriesAtOnce = 4;
  mutable std::vector<int> batch_;
};

template <class AcceptCell, class Accept>
bool RobotGrid::NearIf(double x, double y, double reach, int after, int last, std::vector<std::int16_t>& out,
                       AcceptCell&& acceptCell, Accept&& accept) const {
  out.clear();
  Square q;
  if (!SearchSquare(x, y, reach, q)) return false;
  const double r = q.r;
  const int c0 = q.c0, c1 = q.c1, r0 = q.r0, r1 = q.r1;
  // Every robot of the cells whose binned centre lies in the square of side 2r
  // (and that passes `accept`) is kept in found_; the few kept are then sorted
  // into slot order. Each robot (or entry, in the first step over packed cells) is
  // written at the end of the list, which only moves on when it is taken: decided
  // without branches, since whether a robot is taken follows no pattern and a
  // mispredicted branch per robot would cost more than the tests.
  int* const found = found_.data();
  std::size_t kept = 0;
  const auto inSquare = [&](float bx, float by) __attribute__((always_inline)) {
    return (std::fabs(double(bx) - x) <= r) & (std::fabs(double(by) - y) <= r);
  };
  constexpr double Far = std::numeric_limits<double>::infinity();
  const auto eachCell = [&](auto visit) __attribute__((always_inline)) {
    for (int row = r0; row <= r1; ++row) {
      const double top = row == 0 ? -Far : row * cellSize_;
      const double bottom = row == rows_ - 1 ? Far : (row + 1) * cellSize_;
      for (int col = c0; col <= c1; ++col)
        if (acceptCell(col == 0 ? -Far : col * cellSize_, top, col == columns_ - 1 ? Far : (col + 1) * cellSize_,
                       bottom))
          visit(std::size_t(row) * columns_ + col);
      visit(std::size_t(-1));  // the end of a row
    }
  };
  if (packed_) {
    // Packed cells of a row lie side by side: the entries of neighbouring cells
    // searched are read in one sweep. Only the entries of the slots asked for are
    // swept, and in two steps: the square's test over all of them keeps the
    // entries inside, and `accept`, which costs more, is asked only about those.
    int runBegin = 0, runEnd = 0;
    // Only Build packs robots, and none above the highest slot it binned.
    const bool beyondLast = last < builtHighest_;
    const auto sweep = [&] {
      for (int i = runBegin; i < runEnd; ++i) {
        found[kept] = i;
        kept += inSquare(packedX_[std::size_t(i)], packedY_[std::size_t(i)]);
      }
      runBegin = runEnd = 0;
    };
    eachCell([&](std::size_t cell) __attribute__((always_inline)) {
      if (cell == std::size_t(-1)) return sweep();
      // A packed cell holds its robots by slot: those up to `after` come first
      // and are passed over at one comparison each, those beyond `last` (rare)
      // come last.
      int begin = cellStart_[cell];
      int end = cellStart_[cell + 1];
      while (begin < end && packedSlot_[std::size_t(begin)] <= after) ++begin;
      if (beyondLast)
        while (end > begin && packedSlot_[std::size_t(end - 1)] > last) --end;
      if (begin != runEnd) {
        sweep();
        runBegin = begin;
      }
      runEnd = end;
    });
    const std::size_t inside = kept;
    kept = 0;
    for (std::size_t k = 0; k < inside; ++k) {
      const auto i = std::size_t(found[k]);
      found[kept] = packedSlot_[i];
      kept += bool(accept(packedX_[i], packedY_[i], packedRadius_[i]));
    }
  } else {
    eachCell([&](std::size_t cell) __attribute__((always_inline)) {
      if (cell == std::size_t(-1)) return;
      for (int s = head_[cell]; s != -1; s = next_[std::size_t(s)]) {
        const Binned& b = bin_[std::size_t(s)];
        found[kept] = s;
        kept += (s > after) & (s <= last) & inSquare(b.x, b.y) & bool(accept(b.x, b.y, b.radius));
      }
    });
  }
  std::sort(found, found + kept);
  // Room for every binned robot, so that the list never grows inside a cycle once
  // the population has been reached.
  if (out.capacity() < std::size_t(binned_)) out.reserve(std::size_t(binned_));
  out.assign(found, found + kept);
  return true;
}

// A cell's place across and along from another, the least distance, in cell
// sides, between a point of the one and a point of the other, and how many cells
// it lies away on the farther axis.
struct CellOffset {
  double least;
  std::int16_t across, along, reach;
};
// Every offset up to RobotGrid::MaxSpan cells across and along, by least distance.
const std::vector<CellOffset>& CellOffsetsByDistance();

template <class Stop, class Span, class Search, class Visit>
bool RobotGrid::VisitNearestFirst(double x, double y, double reach, const Cone& cone, Stop&& stop, Span&& span,
                                  Search&& search, Visit&& visit) const {
  Square q;
  if (!SearchSquare(x, y, reach, q)) return false;
  const int col = Column(x), row = Row(y);
  if (std::max({col - q.c0, q.c1 - col, row - q.r0, q.r1 - row}) > MaxSpan) return false;
  // A robot binned in a cell a columns away lies more than (|a| - 1) cell sides
  // across from (x, y), and likewise along: both the robot's column and that of
  // (x, y) only leave their cell's bounds beyond the border, on the far side.
  const double fromX = x - (col + 0.5) * cellSize_, fromY = y - (row + 0.5) * cellSize_;
  const double limit = q.r / cellSize_;
  const int lastColumn = columns_ - 1, lastRow = rows_ - 1;
  const std::vector<WalkStep>& steps = Walk();
  const int* const starts = cellStart_.data();
  const std::ptrdiff_t here = std::ptrdiff_t(row) * columns_ + col;
  double until = std::min(limit, double(stop()));
  if (!packed_) {
    for (const WalkStep& o : steps) {
      if (o.least > until) break;
      const int cc = col + o.across, cr = row + o.along;
      if ((cc < q.c0) | (cc > q.c1) | (cr < q.r0) | (cr > q.r1)) continue;
      const bool border = (cc == 0) | (cr == 0) | (cc == lastColumn) | (cr == lastRow);
      if (!border && !search(o.dx - fromX, o.dy - fromY, 0.0)) continue;
      for (int s = head_[std::size_t(here + o.delta)]; s != -1; s = next_[std::size_t(s)])
        visit(s, bin_[std::size_t(s)].x, bin_[std::size_t(s)].y, bin_[std::size_t(s)].radius);
      until = std::min(limit, double(stop()));
    }
    return true;
  }
  // The border cells are left to `search` like the others when (x, y) lies within
  // the grid and their robots stray little.
  const bool open = StrayCovered() && x >= 0 && y >= 0 && x / cellSize_ < columns_ && y / cellSize_ < rows_;
  // The first `interior` steps reach cells that lie within the square and off the
  // border (at most `inner` cells away on either axis), which spares those tests.
  const int inner = std::min({col - q.c0, q.c1 - col, row - q.r0, q.r1 - row, col - 1, lastColumn - 1 - col, row - 1,
                              lastRow - 1 - row});
  const std::size_t interior = inner < 0 ? 0 : std::size_t(StepsWithin(inner));
  // The cells are taken a batch at a time: the entries of those searched are
  // gathered without a branch on whether a cell is searched or how many robots it
  // holds (neither follows a pattern), then visited in one run. `stop` is asked
  // after each batch, so a batch may reach past the point where the visit could
  // have ended, which only costs the tests of a few more cells and robots.
  int* const entries = batch_.data();
  std::size_t next = 0;
  // The entry i of the packed cells.
  const std::int16_t* const packedSlot = packedSlot_.data();
  const float *const packedX = packedX_.data(), *const packedY = packedY_.data(),
                    *const packedRadius = packedRadius_.data();
  const auto visitEntry = [&](std::size_t i) __attribute__((always_inline)) {
    visit(int(packedSlot[i]), packedX[i], packedY[i], packedRadius[i]);
  };
  {
    // The nearest cells row by row: of the columns a..b of row r, the run of those
    // `search` could take (those whose centre lies within the span's lo..hi of x,
    // whose margin dwarfs the rounding of the division, counted from the column of
    // x), and any at the border of the grid, which are taken whatever it says.
    const double fromColumn = x / cellSize_ - 0.5 - col;
    const auto visitEntries = [&](int from, int to) __attribute__((always_inline)) {
      for (int i = from; i < to; ++i) visitEntry(std::size_t(i));
    };
    const auto visitRun = [&](int r, int a, int b) __attribute__((always_inline)) {
      a = std::max(a, q.c0);
      b = std::min(b, q.c1);
      if (a > b) return;
      const int* const rowStarts = starts + std::ptrdiff_t(r) * columns_;
      if (r == 0 || r == lastRow) {
        visitEntries(rowStarts[a], rowStarts[b + 1]);
        return;
      }
      int u = a, v = b;
      double lo, hi;
      if (span((r + 0.5) * cellSize_ - y, lo, hi)) {
        // Within -2..2 columns, where a whole number is found by truncation.
        const double first = std::clamp(lo / cellSize_ + fromColumn, -2.0, 2.0);
        const double last = std::clamp(hi / cellSize_ + fromColumn, -2.0, 2.0);
        u = std::max(u, col + 8 - int(8 - first));
        v = std::min(v, col + int(last + 8) - 8);
      } else {
        v = u - 1;
      }
      if (u <= v) visitEntries(rowStarts[u], rowStarts[v + 1]);
      if (a == 0 && !(u == 0 && u <= v)) visitEntries(rowStarts[0], rowStarts[1]);
      if (lastColumn > 0 && b == lastColumn && !(v == lastColumn && u <= v))
        visitEntries(rowStarts[lastColumn], rowStarts[lastColumn + 1]);
    };
    // The cells of least distance 0: the cell of (x, y) and the eight around it.
    for (int r = std::max(row - 1, q.r0); r <= std::min(row + 1, q.r1); ++r) visitRun(r, col - 1, col + 1);
    next = NearSteps;
    until = std::min(limit, double(stop()));
  }
  bool done = false;
  // The tests a batch makes of its cells beyond `search`: none (Interior), whether
  // they lie in the square (Square), and also whether at the border (General).
  enum Tests { Interior, Square, General };
  const auto batch = [&](const WalkStep* source, std::size_t& at, std::size_t end, auto tests)
                         __attribute__((always_inline)) {
    int fill = 0;
    // The steps go by least distance, so those beyond `until` end the batch.
    end = std::min(end, at + BatchCells);
    while (end > at && source[end - 1].least > until) {
      --end;
      done = true;
    }
    for (; at < end; ++at) {
      const WalkStep& o = source[at];
      bool searched;
      std::ptrdiff_t cell = here + o.delta;
      if constexpr (decltype(tests)::value == Interior) {
        searched = search(o.dx - fromX, o.dy - fromY, 0.0);
      } else {
        // One unsigned comparison per bound pair: c0..c1 lie within 0..lastColumn (and
        // r0..r1 within 0..lastRow), so a cell of the square is at the border when
        // its column less 1 is not below lastColumn less 1 as unsigned numbers.
        const int cc = col + o.across, cr = row + o.along;
        const bool inSquare =
            (unsigned(cc - q.c0) <= unsigned(q.c1 - q.c0)) & (unsigned(cr - q.r0) <= unsigned(q.r1 - q.r0));
        const bool border =
            (unsigned(cc - 1) >= unsigned(lastColumn - 1)) | (unsigned(cr - 1) >= unsigned(lastRow - 1));
        if constexpr (decltype(tests)::value == General)
          searched = border | search(o.dx - fromX, o.dy - fromY, 0.0);
        else
          searched = search(o.dx - fromX, o.dy - fromY, border ? strayReach_ : 0.0);
        searched &= inSquare;
        cell = inSquare ? cell : here;
      }
      const int begin = starts[cell];
      const int count = (starts[cell + 1] - begin) & -int(searched);
      // Room is kept for the first few entries of every cell; a cell of more robots
      // adds the rest one by one.
      for (int k = 0; k < EntriesAtOnce; ++k) entries[fill + k] = begin + k;
      if (count > EntriesAtOnce) [[unlikely]]
        for (int k = EntriesAtOnce; k < count; ++k) entries[fill + k] = begin + k;
      fill += count;
    }
    for (int k = 0; k < fill; ++k) visitEntry(std::size_t(entries[k]));
    if (!done) until = std::min(limit, double(stop()));
  };
  using InteriorTests = std::integral_constant<Tests, Interior>;
  using SquareTests = std::integral_constant<Tests, Square>;
  using GeneralTests = std::integral_constant<Tests, General>;
  // Narrowed to the cone, the interior steps its sector holds, as far as they go;
  // when open, the rest of its steps too, tested against the square.
  if ((open || next < interior) && cone.half >= SectorHalfLow && cone.half <= SectorHalf && SectorsReady()) {
    const int sector = std::clamp(int(cone.centre / SectorWidth), 0, SectorCount - 1);
    int within = std::clamp(inner, 1, SectorSpan);
    std::size_t at = std::size_t(sectorNear_[std::size_t(sector)]);
    const auto end = std::size_t(sectorWithin_[std::size_t(sector)][std::size_t(within)]);
    while (!done && at < end) batch(sectorWalk_.data(), at, end, InteriorTests{});
    if (open && within < SectorSpan) {
      const auto last = std::size_t(sectorWithin_[std::size_t(sector)][SectorSpan]);
      while (!done && at < last) batch(sectorWalk_.data(), at, last, SquareTests{});
      within = SectorSpan;
    }
    if (done) return true;
    next = std::max(next, std::size_t(StepsWithin(within)));
  }
  while (!done && next < interior) batch(steps.data(), next, interior, InteriorTests{});
  if (open)
    while (!done && next < steps.size()) batch(steps.data(), next, steps.size(), SquareTests{});
  else
    while (!done && next < steps.size()) batch(steps.data(), next, steps.size(), GeneralTests{});
  return true;
}

}  // namespace Buckets_Module

// ---------------------------------------------------------------------------
// Eyes and line of sight.

struct Vector;

namespace Buckets_Module {

// Robot a's eyes look at robot b: b is seen when its centre lies within
// rangeFactor x 120 plus its radius of a's centre and no obstacle hides it; every
// eye whose arc meets b's arc and whose cell holds less than b's value
// 12000 / (gap + 120) takes that value (the focus eye also takes SeenIndex and
// eyef).
void EyesOnRobot(std::int16_t a, std::int16_t b, std::int16_t rangeFactor);
// Robot a's eyes look at every robot of slots 1..last that `grid` holds, and end
// (with SeenIndex and SeenKind) as clearing them and then EyesOnRobot for each in
// slot order would leave them, whatever they held before. `grid` must hold
// every live robot binned at its present position and radius, and nothing else:
// the eyes look at the grid's copy of the robots, nearest cells first, and stop
// once no robot farther away could change what they hold. False, with nothing
// looked at, when the grid cannot answer.
//
// What the eyes hold after a walk in slot order depends only on which robots each
// eye takes in: every eye ends with the largest value v* of them, rounded (c*);
// the focus eye last took, and names, the robot of the highest slot among those
// giving more than c*, or when there is none the robot of the lowest slot among
// those giving c* once rounded. So the robots may be looked at in any order.
bool EyesThroughGrid(std::int16_t a, const RobotGrid& grid, int last, std::int16_t rangeFactor);
// Robot a's eyes look at every live obstacle in slot order, each eye through its
// two boundary rays against the obstacle's edges that face the robot. A robot
// standing inside an obstacle sees it with all nine eyes and looks no further.
void EyesOnObstacles(std::int16_t a, std::int16_t rangeFactor);

// ---------------------------------------------------------------------------
// Lines of sight through the obstacles.

// True when some live obstacle crosses the segment between the centres of robots
// a and b.
bool SightBlocked(std::int16_t a, std::int16_t b);
// True when the segment from a's centre to b's centre crosses an edge of the
// obstacle in slot `obstacle` (ends and corners included; an edge parallel to the
// segment is not tested).
bool SegmentCrossesObstacle(std::int16_t a, std::int16_t b, std::int16_t obstacle);
// Where the ray p + tau q crosses the segment r + u s: tau when 0 <= tau <= 1 and
// 0 <= u <= 1, otherwise (and for parallel lines) 0.
float SegmentCrossing(const Vector& p, const Vector& q, const Vector& r, const Vector& s);

}  // namespace Buckets_Module
