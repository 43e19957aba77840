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

#include <cstdint>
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

  // The largest and the smallest radius of the robots binned since the last Build
  // (an infinite radius counts; NaN is skipped).
  float MaxRadius() const { return maxRadius_; }
  float MinRadius() const { return minRadius_; }
  // HighestRobotSlot when the grid was built.
  int BuiltHighest() const { return builtHighest_; }

  // Replaces `out` by the binned robots with after < slot <= last whose binned
  // position may lie within `reach` of (x, y), in ascending slot order; robots
  // farther away may be among them. Returns false (and leaves `out` empty) when the
  // grid cannot answer: not built, or a point or reach that is not finite, or a
  // binned radius that is not finite. The caller then walks the slots itself.
  // Robots whose position is not finite are never binned and never returned.
  bool Near(double x, double y, double reach, int after, int last, std::vector<std::int16_t>& out) const;

 private:
  int CellOf(double x, double y) const;
  int Column(double x) const;
  int Row(double y) const;
  void Link(int slot, int cell);
  void Unlink(int slot);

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
};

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
