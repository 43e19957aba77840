#pragma once
// The obstacle table: axis-aligned rectangles that robots cannot enter and that
// shots bounce off. Live obstacles occupy slots 1..ObstacleCount without gaps; the
// slot number is an obstacle's identity until the next removal, and slot order is
// drawing order (a higher slot lies over a lower one).
//
// Everything that keeps a slot number (the selection, the trash compactor, the
// obstacle a robot's focus eye sees) follows the table when a slot is removed.
//
// Queries that walk the obstacles for a robot or a shot go through a grid over the
// field that only narrows the search: candidates come in ascending slot order and
// each gets the exact test, so the grid decides exactly as the plain loop over the
// slots does (Buckets_Module::UseReferenceLoops switches to the plain loop). The
// grid is rebuilt when the cycle counter, the obstacle count or the table's
// version has changed since it was built; code that writes ObstacleTable directly
// (a file load, dragging with the mouse) calls Obstacles::ObstaclesChanged().

#include "world/Common.h"

#include <array>
#include <cstdint>
#include <vector>

constexpr int ObstacleTableSize = 1001;  // slots 0..1000; slot 0 is never used
constexpr int MaxObstacles = 1000;

struct ObstacleRecord {
  std::int16_t Exist = 0;  // flag: the slot holds an obstacle
  Vector Pos;              // top-left corner, twips
  float Width = 0;
  float Height = 0;
  std::int32_t Color = 0;  // &HBBGGRR
  Vector Vel;              // displacement per cycle

  friend bool operator==(const ObstacleRecord&, const ObstacleRecord&) = default;
};

extern std::array<ObstacleRecord, ObstacleTableSize> ObstacleTable;
// Obstacles in slots 1..ObstacleCount.
extern std::int16_t ObstacleCount;

// Size of new random shapes as fractions of the field; 0.2 whenever a simulation
// starts or a saved one is resumed.
extern float NewShapeWidth;
extern float NewShapeHeight;
// The selected obstacle's slot, 0 for none.
extern std::int16_t SelectedShape;
// The mouse point where an obstacle or a teleporter was grabbed.
extern Vector DragOrigin;
// Corridor width and wall thickness of the maze builders.
extern std::int16_t MazeGap;
extern std::int16_t MazeWallWidth;
// Slots of the trash compactor's left and right walls; 0 when there is none.
extern std::int16_t CompactorLeft;
extern std::int16_t CompactorRight;

namespace Obstacles {

// ---------------------------------------------------------------------------
// The table.

// Appends an obstacle with the given top-left corner and size, at rest, in black
// (ShapesBlack) or a random colour; returns its slot, or -1 when the table is full.
std::int16_t AddObstacle(float x, float y, float width, float height);
// Removes the obstacle in `slot` and moves the later ones down one slot; the
// compactor, the selection and the robots' SeenIndex follow. A slot outside
// 1..ObstacleCount is ignored.
void RemoveObstacle(std::int16_t slot);
// Frees slots 1..ObstacleCount (RemoveAllObstacles) or every slot
// (ClearObstacleTable); no compactor, no selection afterwards.
void RemoveAllObstacles();
void ClearObstacleTable();
// Ten times removes a random slot (menu "Delete 10 Random Shapes").
void RemoveTenObstacles();
// Every obstacle gets `color`; a negative colour gives each a new random one.
void RecolorObstacles(std::int32_t color);
// After ObstacleTable was replaced as a whole (a simulation file): no compactor,
// no selection, and the grid is rebuilt.
void TableReplaced();
// Tells the grid that obstacles were moved, resized, added or removed by code
// outside this module.
void ObstaclesChanged();

// ---------------------------------------------------------------------------
// Motion.

// Drift, the compactor, then motion with the edge rules (every cycle while
// ObstacleCount > 0).
void StepObstacles();
// The random walk of every obstacle except the compactor walls.
void DriftObstacles();
// Stops the x (y) motion of every obstacle.
void StopHorizontalDrift();
void StopVerticalDrift();
// Reverses or restarts the compactor walls.
void MoveCompactor();

// ---------------------------------------------------------------------------
// Robots, shots and points.

// True when the robot's bounding square overlaps the obstacle (strictly).
bool RobotOverlapsObstacle(std::int16_t robot, std::int16_t obstacle);
// Moves the robot out of the obstacles it overlaps: at most two pushes, a jump at
// the third overlap; touches and resistance as the push requires.
void PushRobotOutOfObstacles(std::int16_t robot);
// Absorbs or reflects the shot in `shot` for every obstacle that contains it.
void BounceShotOffObstacles(std::int32_t shot);
// The topmost obstacle that contains the point (borders included); 0 for none.
std::int16_t ObstacleAt(float x, float y);

// Replaces `out` by the live obstacles whose rectangles may meet the box
// x0..x1, y0..y1 (borders included), in ascending slot order. Obstacles that do
// not meet it may be among them; every one that does is. In reference mode (or
// for a box that is not finite) every live obstacle is listed.
void ObstaclesInBox(double x0, double y0, double x1, double y1, std::vector<std::int16_t>& out);

// ---------------------------------------------------------------------------
// Builders: each appends to the table and removes nothing.

void MakeHorizontalMaze();
void MakeVerticalMaze();
void MakeSpiral();
void MakeCheckerMaze();
void MakePolarIce();
void MakeTrashCompactor();
// Adds up to `n` random shapes cut to the field, counting `n` down; 0 when all
// were added, -1 when n < 1 or an addition was refused (the rest is not tried).
std::int16_t AddRandomShapes(std::int16_t& n);

}  // namespace Obstacles
