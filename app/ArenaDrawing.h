#pragma once
// The picture of the arena as a list of simple items (lines, circles, arcs,
// points, discs, rectangles) in arena units, produced from the world tables. The
// arena window only executes the list; everything that decides what is drawn
// where, in which colour and how wide, is here.
//
// A frame reuses the list's storage, so drawing allocates nothing once the list
// has grown to the size of the world. Drawing changes the world in three small
// ways only: tie flash flags are cleared when their tie is drawn, each robot's
// skin points follow its aim, and the movement commands are stored clamped to
// -1000..1000.

#include <array>
#include <cstdint>
#include <vector>

struct RobotRecord;

namespace Form1 {

// Colour of the arena's background; the fill of robot bodies.
constexpr std::int32_t BackColor = 0x511206;

struct DrawItem {
  enum class Kind : std::uint8_t {
    Line,    // (x, y) to (x2, y2)
    Circle,  // centre (x, y), radius r; filled with `fill` when `filled`
    Arc,     // centre (x, y), radius r, from angle a0 counter-clockwise to a1
    Pie,     // an arc with the two radius lines to its ends
    Point,   // (x, y), `width` pixels across
    Disc,    // a filled circle in `color`
    Rect,    // corner (x, y), size (x2, y2); filled with `color` when `filled`
  };
  Kind kind = Kind::Line;
  bool invert = false;  // not-merge-pen: each pixel becomes NOT (pen OR pixel)
  bool filled = false;
  float width = 1;      // line width in pixels
  std::int32_t color = 0;
  std::int32_t fill = 0;
  float x = 0, y = 0;
  float x2 = 0, y2 = 0;
  float r = 0;
  float a0 = 0, a1 = 0;  // radians, 0 pointing right, counter-clockwise on screen
};

struct DrawList {
  std::vector<DrawItem> items;
  // The background is cleared before the items are drawn.
  void Clear() { items.clear(); }
};

// What the drawing needs of the window: its pixels per arena unit (the width in
// pixels over the scale width), for the tie widths.
struct DrawContext {
  float pixelsPerUnit = 0.05f;
};

// The whole arena: obstacles, the field outline (zoom lock), ties, robots,
// teleporters and shots.
void Redraw(DrawList& out, const DrawContext& ctx);

// The painters, in the order Redraw calls them; each appends to `out`.
void PaintObstacles(DrawList& out);
void PaintFieldOutline(DrawList& out);
void DrawAllTies(DrawList& out, const DrawContext& ctx);
void DrawAllRobs(DrawList& out);
void PaintTeleporters(DrawList& out);
void DrawShots(DrawList& out);

// The magnifier lens's copy of the arena: the rectangle it magnifies, its
// top-left corner at (MagX, MagY) and its scale size in arena units.
struct LensRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  float width = 0;
  float height = 0;
};
// MagX and MagY from the lens's position over the arena window: its left and top
// edge and the arena window's size, all in one unit.
void PlaceLens(double lensLeft, double lensTop, double arenaWidth, double arenaHeight);
// What the lens shows of the world, in the lens's own units (the arena point
// (MagX, MagY) at its origin): the body circle of each robot whose centre lies
// strictly inside (none in polygon mode), the white aim dots and the shots as
// white points. The lens window clears itself, then paints this list (with
// gui::ArenaPainter) at each redraw of the arena while it is visible.
void PaintLens(DrawList& out, const LensRect& lens);

// The line width of bodies and vision wedges in pixels: Int(30 / (visiblew / 120)
// + 1), kept within 1..32767.
std::int16_t BodyLineWidth();

// One eye's wedge of the focused robot: the arc from B counter-clockwise to A, its
// radius, whether the eye sees something (drawn inverted) and whether it is the
// focus eye.
struct EyeWedge {
  float A = 0;
  float B = 0;
  float R = 0;
  bool seen = false;
  bool focus = false;
};
std::array<EyeWedge, 9> VisionWedges(const RobotRecord& rob);

// The fraction of a turn of a resource gauge: value / 32000 (virus timer: value /
// 100), never more than 0.99 of a turn.
float GaugeFraction(float value, float full);

// One robot's ties: appended with their widths and flash colours (the flags are
// cleared); `d` is the robot's diameter in pixels.
void PaintRobotTies(DrawList& out, int robot, std::int16_t d);

// The skin points of a robot for its current aim (recomputed when the aim changed
// or when the cache holds nothing yet).
void UpdateSkinPoints(RobotRecord& rob);

// An angle brought into 0..2 pi the way the drawing does it, in bounded time for
// any value (a non-finite angle gives 0).
double WrapAngle(double a);

}  // namespace Form1
