/*
 * Turns the world tables into a flat list of draw items. Redraw empties the list and runs the
 * painters in a fixed order. Each painter walks its table from slot 1, skips entries that do not
 * exist and appends through the small helpers at the top. Later items lie over earlier ones, so
 * the order of painters and of the passes inside them decides what stays visible. The y axis of
 * the arena grows downwards, which is why sines and the aim vector's Y are negated. PaintLens
 * builds a separate, shifted list with the same helpers.
 */
#include "app/ArenaDrawing.h"

#include "settings/SettingsRecord.h"
#include "app/Forms.h"
#include "world/Numbers.h"
#include "world/Obstacles.h"
#include "world/Robots.h"
#include "world/Shots_Module.h"
#include "world/Teleport.h"

#include <algorithm>
#include <cmath>

namespace Form1 {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double TwoPi = 2 * Pi;
// Colours hold red in the lowest byte, then green, then blue: 0xFF is red and 0xFFFF00 is cyan.
constexpr std::int32_t White = 0xFFFFFF;
constexpr std::int32_t Red = 0xFF;
constexpr std::int32_t Yellow = 0xFFFF;
constexpr std::int32_t Cyan = 0xFFFF00;

// Polygon mode draws at most this many sides; a robot of fewer than one side
// (wall blocks have none) is drawn as its circle.
constexpr int MaxDrawnSides = 100;

// The reference returned points into the vector and holds only until the next append, which may
// move the storage. Callers finish one item before they add another.
DrawItem& Item(DrawList& out, DrawItem::Kind kind, std::int32_t color, float width, double x, double y) {
  DrawItem& it = out.items.emplace_back();
  it.kind = kind;
  it.color = color;
  it.width = width;
  it.x = static_cast<float>(x);
  it.y = static_cast<float>(y);
  return it;
}

void Line(DrawList& out, double x1, double y1, double x2, double y2, std::int32_t color, float width) {
  DrawItem& it = Item(out, DrawItem::Kind::Line, color, width, x1, y1);
  it.x2 = static_cast<float>(x2);
  it.y2 = static_cast<float>(y2);
}

void Circle(DrawList& out, double x, double y, double r, std::int32_t color, float width) {
  Item(out, DrawItem::Kind::Circle, color, width, x, y).r = static_cast<float>(r);
}

// Serves both arcs and pies. The angles are stored as given, so an end angle may lie beyond a full
// turn.
void Arc(DrawList& out, DrawItem::Kind kind, double x, double y, double r, double from, double to,
         std::int32_t color, float width, bool invert) {
  DrawItem& it = Item(out, kind, color, width, x, y);
  it.invert = invert;
  it.r = static_cast<float>(r);
  it.a0 = static_cast<float>(from);
  it.a1 = static_cast<float>(to);
}

void Point(DrawList& out, double x, double y, std::int32_t color, float width) {
  Item(out, DrawItem::Kind::Point, color, width, x, y);
}

bool Live(int slot) { return slot >= 1 && slot < RobotTableSize && RobotTable[slot].Exist != 0; }

// The highest slot a pass over the robots visits, read once.
int RobotBound() { return std::clamp<int>(HighestRobotSlot, 0, MaxRobotSlot); }

// The rings for highlight and focus come first, so that the body circle is the last item when its
// fill is set. The centre is rounded to whole units, while the skin and aim painters use the exact
// position.
void PaintRobotBody(DrawList& out, const RobotRecord& rob, int slot, float w) {
  const double x = Numbers::RoundHalfEven(rob.Pos.X);
  const double y = Numbers::RoundHalfEven(rob.Pos.Y);
  const double radius = rob.Radius;
  if (rob.Highlight != 0) Circle(out, x, y, 1.2 * radius, Yellow, w);
  if (slot == FocusedRobot) Circle(out, x, y, 1.2 * radius, White, w);

  if (Smileys && rob.PolygonSides >= 1) {
    const int sides = std::min<int>(rob.PolygonSides, MaxDrawnSides);
    const float step = static_cast<float>(6.28 / sides);
    const double aim = rob.Aim;
    // Each side runs from angle a to a + step, turned by the aim. Because 6.28 is just short of a
    // full turn and the float sum rounds, the loop may add one more side, which lies almost on top
    // of the first.
    for (float a = 0; static_cast<double>(a) <= 6.28; a += step) {
      Line(out, x + radius * std::cos(a + aim), y - radius * std::sin(a + aim), x + radius * std::cos(a + step + aim),
           y - radius * std::sin(a + step + aim), rob.Color, w);
    }
    return;
  }

  Circle(out, x, y, radius, rob.Color, w);
  // The body circle is the item just appended. Its background fill covers ties, vision wedges and
  // earlier bodies beneath it, which polygon outlines do not do.
  DrawItem& body = out.items.back();
  body.filled = true;
  body.fill = BackColor;
  if (Smileys) return;  // a shape without sides: the circle alone

  if (MDIForm1::displayResourceGuagesToggle == 0) return;
  struct Gauge {
    float value;
    float full;
    double factor;
    std::int32_t color;
  };
  // Each gauge has its own share of the body radius, from 0.95 inwards to 0.65, so the arcs nest
  // without overlapping.
  const Gauge gauges[] = {
      {rob.Nrg, 32000, 0.95, White},       {rob.Body, 32000, 0.9, 0xFF00FF}, {rob.Waste, 32000, 0.85, 0xFF00},
      {rob.Venom, 32000, 0.8, 0xFF0000},   {rob.Shell, 32000, 0.75, Red},    {rob.Slime, 32000, 0.7, Yellow},
      {static_cast<float>(rob.VirusTimer), 100, 0.65, Cyan},
  };
  for (const Gauge& g : gauges) {
    // Written as a negated test so that a NaN is skipped along with zero and negative values.
    if (!(g.value > 0)) continue;
    // Energy of 8000 gives 8000 / 32000 = 0.25, an arc from 0 to a quarter turn; 40000 would give
    // 1.25 and is held at 0.99.
    Arc(out, DrawItem::Kind::Arc, x, y, g.factor * radius, 0, GaugeFraction(g.value, g.full) * TwoPi, g.color, w,
        false);
  }
}

void PaintRobotSkin(DrawList& out, RobotRecord& rob, float w) {
  if (rob.Corpse != 0 || Smileys) return;
  UpdateSkinPoints(rob);
  const double px = rob.Pos.X;
  const double py = rob.Pos.Y;
  const auto& sp = rob.SkinPoints;
  Point(out, px + sp[0], py + sp[1], 0, w);
  // The eight cached values are four x, y pairs relative to the robot's position. Three lines join
  // them in order: k = 1 links the pair at 0 and 1 to the pair at 2 and 3.
  for (int k = 1; k <= 3; ++k) {
    Line(out, px + sp[2 * k - 2], py + sp[2 * k - 1], px + sp[2 * k], py + sp[2 * k + 1], rob.Color, w);
  }
}

void PaintAimAndVectors(DrawList& out, RobotRecord& rob, float w2) {
  if (rob.Corpse != 0) return;
  double vx = rob.AimVector.X;
  double vy = -static_cast<double>(rob.AimVector.Y);
  const double len = std::sqrt(vx * vx + vy * vy);
  // A zero aim vector is left as it is, which puts the dot on the robot's centre instead of
  // dividing by zero.
  if (len > 0) {
    vx /= len;
    vy /= len;
  }
  const double radius = rob.Radius;
  const double posX = rob.Pos.X;
  const double posY = rob.Pos.Y;
  const double px = posX + radius * vx;
  const double py = posY + radius * vy;
  Point(out, px, py, White, w2);
  if (MDIForm1::displayMovementVectorsToggle == 0) return;

  const double aim = rob.Aim;
  // Unit vectors to the robot's right and left. With aim 0 the robot faces right on screen, and
  // these come out as (0, 1), downwards, and (0, -1), upwards.
  const double rx = std::cos(aim - Pi / 2), ry = -std::sin(aim - Pi / 2);  // p
  const double lx = std::cos(aim + Pi / 2), ly = -std::sin(aim + Pi / 2);  // p'
  struct Arrow {
    double sx, sy, ux, uy, bx, by;
  };
  // Each entry holds the start on the body's edge, the direction of the shaft and the direction
  // across it for the head. The order must match the indices of LastMoveCommands.
  const Arrow arrows[MoveCommandCount] = {
      {px, py, vx, vy, rx, ry},                                         // up
      {posX - radius * vx, posY - radius * vy, -vx, -vy, rx, ry},       // dn
      {posX + radius * rx, posY + radius * ry, rx, ry, vx, vy},         // dx
      {posX + radius * lx, posY + radius * ly, lx, ly, vx, vy},         // sx
  };
  for (int e = 0; e < MoveCommandCount; ++e) {
    // Taken by reference because the clamped value is written back into the robot, not just used
    // for this picture.
    std::int16_t& stored = rob.LastMoveCommands[e];
    if (stored == 0) continue;
    stored = Numbers::ClampRange16(stored, -1000, 1000);
    const double c = stored;
    const Arrow& a = arrows[e];
    // The shaft is as long as the command, and the head adds 15 units with corners 10 to either
    // side: a command of 200 puts the tip 215 units from the edge. A negative command runs the
    // shaft back through the body, while the head still points outwards.
    const double ex = a.sx + c * a.ux, ey = a.sy + c * a.uy;
    const double tx = ex + 15 * a.ux, ty = ey + 15 * a.uy;
    const double lX = ex + 10 * a.bx, lY = ey + 10 * a.by;
    const double rX = ex - 10 * a.bx, rY = ey - 10 * a.by;
    Line(out, a.sx, a.sy, ex, ey, rob.Color, w2);
    Line(out, lX, lY, tx, ty, rob.Color, w2);
    Line(out, rX, rY, tx, ty, rob.Color, w2);
    Line(out, lX, lY, rX, rY, rob.Color, w2);
  }
}

void PaintVisionWedges(DrawList& out, const RobotRecord& rob, float w) {
  const double x = rob.Pos.X;
  const double y = rob.Pos.Y;
  for (const EyeWedge& e : VisionWedges(rob)) {
    // The arc runs counter-clockwise, so it starts at B, the clockwise edge of the eye, and ends
    // at A. The focus eye gets a red arc over its pie.
    Arc(out, DrawItem::Kind::Pie, x, y, e.R, e.B, e.A, Cyan, w, e.seen);
    if (e.focus) Arc(out, DrawItem::Kind::Arc, x, y, e.R, e.B, e.A, Red, w, e.seen);
  }
}

}  // namespace

double WrapAngle(double a) {
  if (!std::isfinite(a)) return 0;
  if (a > TwoPi) {
    a = std::fmod(a, TwoPi);
    // Whole positive turns end at 2 pi and not at 0: 4 pi gives 2 pi, whereas -2 pi gives 0.
    if (a == 0) a = TwoPi;
  }
  if (a < 0) {
    a = std::fmod(a, TwoPi);
    if (a < 0) a += TwoPi;
  }
  return a;
}

std::int16_t BodyLineWidth() {
  // Guards the division below against a zero, negative or NaN view width.
  if (!(visiblew > 0)) return 1;
  // A view 1200 units wide gives 30 / 10 + 1 = 4 pixels; one 3600 wide gives 2. The clamp keeps a
  // very small view from overflowing the 16-bit result.
  double w = Numbers::Int(30.0 / (static_cast<double>(visiblew) / 120.0) + 1.0);
  return static_cast<std::int16_t>(std::clamp(w, 1.0, 32767.0));
}

float GaugeFraction(float value, float full) { return std::min(value / full, 0.99f); }

// Reads nine eyes from the robot's memory: what each sees from cell 501, its direction from 521
// and its width from 531, with the focus choice in 511.
std::array<EyeWedge, 9> VisionWedges(const RobotRecord& rob) {
  std::array<EyeWedge, 9> wedges{};
  const auto& m = rob.MemoryCells;
  // A focus cell of 0 picks the middle eye, index 4; -4 picks eye 0 and 4 picks eye 8. Other
  // values wrap round, so 5 picks eye 0 again.
  const int focus = std::abs(int{m[511]} + 4) % 9;
  for (int g = 0; g < 9; ++g) {
    // Half of the extra width, at 200 memory units per radian of full width. Shifting by pi keeps
    // it between -pi/36 and pi - pi/36, so the whole wedge, pi/18 plus twice this value, stays
    // between nothing and a full turn.
    double half = static_cast<double>(Numbers::Mod(m[531 + g], 1256)) / 400.0;
    while (half > Pi - Pi / 36) half -= Pi;
    while (half < -Pi / 36) half += Pi;
    const double dir = static_cast<double>(Numbers::Mod(m[521 + g], 1256)) / 200.0;
    // With no offsets eye 0 spans 45 to 35 degrees left of the aim, eye 4 is centred on it at 5 to
    // -5, and eye 8 ends at -45.
    const double a = rob.Aim + Pi / 4 - g * Pi / 18 + dir + half;
    const double b = a - Pi / 18 - 2 * half;
    EyeWedge& e = wedges[g];
    e.A = static_cast<float>(WrapAngle(a));
    e.B = static_cast<float>(WrapAngle(b));
    const int value = m[501 + g];
    if (value > 0) {
      e.seen = true;
      // A larger eye value means a nearer object. With a radius of 60, a value of 100 gives 120 -
      // 120 + 120 + 1 = 121 units. Very high values can fall below zero for a small robot, hence
      // the floor at 0.
      e.R = static_cast<float>(std::max(12000.0 / value - 120.0 + 2.0 * rob.Radius + 1.0, 0.0));
    } else {
      e.R = 1440;
    }
    e.focus = focus == g;
  }
  return wedges;
}

void UpdateSkinPoints(RobotRecord& rob) {
  bool empty = std::all_of(rob.SkinPoints.begin(), rob.SkinPoints.begin() + 8, [](std::int16_t v) { return v == 0; });
  // A robot that was never drawn holds no points; its aim may happen to equal the
  // blank cache's aim of 0.
  if (rob.LastSkinAim == rob.Aim && !empty) return;
  for (int k = 0; k < 4; ++k) {
    // Each skin pair is a length in sixtieths of the radius and an angle in hundredths of a
    // radian. Subtracting the aim turns the pattern with the robot: angle 0 at an aim of pi/2
    // gives a point straight up on screen.
    const double angle = rob.Skin[2 * k + 1] / 100.0 - rob.Aim;
    const double len = rob.Skin[2 * k] * static_cast<double>(rob.Radius) / 60.0;
    rob.SkinPoints[2 * k] = Numbers::ToInt16(std::cos(angle) * len);
    rob.SkinPoints[2 * k + 1] = Numbers::ToInt16(std::sin(angle) * len);
  }
  rob.LastSkinAim = rob.Aim;
}

void PaintRobotTies(DrawList& out, int robot, std::int16_t d) {
  RobotRecord& rob = RobotTable[robot];
  const float w4 = static_cast<float>(Numbers::RoundHalfEven(d / 4.0));
  // The list ends at the first tie without a partner, so ties must be packed from slot 1; one
  // behind a gap would not be drawn.
  for (int j = 1; j < TieListSize && rob.Ties[j].Partner > 0; ++j) {
    TieRecord& tie = rob.Ties[j];
    if (tie.Back != 0) continue;
    float width = w4 > 0 ? w4 : 1;
    std::int32_t color = rob.Color;
    // Raising the diameter to 2 keeps the half-diameter width below at 1 or more. The quarter
    // width was taken before this and has its own minimum of 1.
    if (d < 2) d = 2;
    if (tie.Last > 0) width = static_cast<float>(Numbers::RoundHalfEven(d / 2.0));
    // When several flashes are set the last test wins: share's yellow over transfer's red over
    // memory's white. All set flags are cleared, even those whose colour was not used.
    if (tie.FlashMemory != 0) {
      color = White;
      tie.FlashMemory = 0;
    }
    if (tie.FlashTransfer != 0) {
      color = Red;
      tie.FlashTransfer = 0;
    }
    if (tie.FlashShare != 0) {
      color = Yellow;
      tie.FlashShare = 0;
    }
    const int partner = tie.Partner;
    if (partner >= RobotTableSize) continue;
    const RobotRecord& p = RobotTable[partner];
    Line(out, rob.Pos.X, rob.Pos.Y, p.Pos.X, p.Pos.Y, color, width);
  }
}

void PaintObstacles(DrawList& out) {
  const int count = std::clamp<int>(ObstacleCount, 0, MaxObstacles);
  for (int i = 1; i <= count; ++i) {
    const ObstacleRecord& o = ObstacleTable[i];
    if (o.Exist == 0) continue;
    DrawItem& it = Item(out, DrawItem::Kind::Rect, o.Color, 1, o.Pos.X, o.Pos.Y);
    it.filled = LiveSettings.ShapesTransparent == 0;
    it.x2 = o.Width;
    it.y2 = o.Height;
    if (i == SelectedShape) {
      // The ring stands 2 units outside the shape on each side: a shape from 100 to 150 gets a
      // ring from 98 to 152. Adding it may move the list's storage, so the shape's own item must
      // be complete by now.
      DrawItem& ring = Item(out, DrawItem::Kind::Rect, White, 1, o.Pos.X - 2.0, o.Pos.Y - 2.0);
      ring.x2 = o.Width + 4;
      ring.y2 = o.Height + 4;
    }
  }
}

void PaintFieldOutline(DrawList& out) {
  if (!MDIForm1::ZoomLock) return;
  const double fw = LiveSettings.FieldWidth;
  const double fh = LiveSettings.FieldHeight;
  Line(out, 0, 0, 0, fh, White, 1);
  Line(out, 0, fh, fw, fh, White, 1);
  Line(out, fw, fh, fw, 0, White, 1);
  Line(out, fw, 0, 0, 0, White, 1);
}

void DrawAllTies(DrawList& out, const DrawContext& ctx) {
  const int bound = RobotBound();
  for (int i = 1; i <= bound; ++i) {
    if (RobotTable[i].Exist == 0) continue;
    // At 0.05 pixels per unit a radius of 60 gives a diameter of 6, and so a tie 2 pixels wide, or
    // 3 while its Last is above 0.
    auto d = Numbers::ToInt16(2.0 * ctx.pixelsPerUnit * RobotTable[i].Radius);
    PaintRobotTies(out, i, d);
  }
}

// Works in separate passes so that no robot's filled body can cover another's skin or aim dot. The
// focused robot's wedges come before all bodies.
void DrawAllRobs(DrawList& out) {
  const float w = BodyLineWidth();
  const int bound = RobotBound();
  if (MDIForm1::showVisionGridToggle != 0 && Live(FocusedRobot)) PaintVisionWedges(out, RobotTable[FocusedRobot], w);
  for (int i = 1; i <= bound; ++i)
    if (RobotTable[i].Exist != 0) PaintRobotBody(out, RobotTable[i], i, w);
  if (dispskin) {
    for (int i = 1; i <= bound; ++i)
      if (RobotTable[i].Exist != 0) PaintRobotSkin(out, RobotTable[i], w);
  }
  for (int i = 1; i <= bound; ++i)
    if (RobotTable[i].Exist != 0) PaintAimAndVectors(out, RobotTable[i], 2 * w);
}

void PaintTeleporters(DrawList& out) {
  // StartSimul sets the cycle count to -1 for a league; no teleporter is painted while it is
  // negative.
  if (LiveSettings.TotalCycles < 0) return;
  const int count = std::clamp<int>(TeleporterCount, 0, MaxTeleporters);
  for (int i = 1; i <= count; ++i) {
    const TeleporterRecord& t = TeleporterTable[i];
    if (t.Exist == 0) continue;
    // The portal: a ring that turns with the cycle count.
    const double cx = t.Pos.X + t.Width / 2.0;
    const double cy = t.Pos.Y + t.Height / 2.0;
    const double r = std::min(t.Width, t.Height) / 2.0;
    // One turn takes 16 cycles, so cycles 4 and 20 both start the ring at a quarter turn. The arc
    // covers three quarters, and the moving gap shows the rotation.
    const double turn = Numbers::Mod(LiveSettings.TotalCycles, 16) * (TwoPi / 16);
    Arc(out, DrawItem::Kind::Arc, cx, cy, r, turn, turn + Pi * 1.5, White, 2, false);
    Circle(out, cx, cy, r * 0.6, 0xC0C0C0, 1);
    if (t.Highlight != 0) {
      std::int32_t color = Yellow;
      if (t.In != 0) color = 0xFF00;
      else if (t.Out != 0) color = Red;
      else if (t.Internet != 0) color = 0xFF0000;
      Circle(out, t.Pos.X + t.Width / 2.0, t.Pos.Y + t.Height / 3.0, 0.6 * t.Width, color, 1);
    }
    if (i == SelectedTeleporter) Circle(out, t.Pos.X + t.Width / 2.0, t.Pos.Y + t.Height / 3.0, 0.7 * t.Width, White, 1);
  }
}

void DrawShots(DrawList& out) {
  float width = 1;
  // The width is 2 pixels up to a view 6000 units wide and 1 beyond that: at 12000, 50 / 100 + 1 =
  // 1.5 is cut to 1.
  if (ScaleWidth > 0) width = static_cast<float>(std::min(Numbers::Int(50.0 / (ScaleWidth / 120.0) + 1.0), 2.0));
  // The bound is held to the vector's last index as well as the capacity, since the two are kept
  // separately.
  const std::int32_t bound = std::min<std::int32_t>(ShotCapacity, static_cast<std::int32_t>(ShotTable.size()) - 1);
  for (std::int32_t i = 1; i <= bound; ++i) {
    const ShotRecord& s = ShotTable[i];
    // An impact is drawn where the shot was before, whether or not the shot still exists, and
    // replaces its normal point.
    if (MDIForm1::displayShotImpactsToggle != 0 && s.Flash != 0) {
      std::int32_t color = 0;
      // Types -1 to -7 map to colour entries 9 down to 3, the ones FillShotColors sets; other
      // types flash black.
      if (s.ShotType >= -7 && s.ShotType <= -1) color = ShotColor[s.ShotType + 10];
      Item(out, DrawItem::Kind::Disc, color, width, s.OldPos.X, s.OldPos.Y).r = 20;
      continue;
    }
    if (s.Exist == 0 || s.Stored != 0) continue;
    Point(out, s.Pos.X, s.Pos.Y, s.Color, width);
  }
}

void PlaceLens(double lensLeft, double lensTop, double arenaWidth, double arenaHeight) {
  // Scales the lens's place in the window to the visible part of the arena. A lens a quarter of
  // the way across a view 8000 wide that starts at 1000 gives 3000. A window without size leaves
  // the old value.
  if (arenaWidth > 0) MagX = Numbers::ToInt32(lensLeft / arenaWidth * visiblew + ScaleLeft);
  if (arenaHeight > 0) MagY = Numbers::ToInt32(lensTop / arenaHeight * visibleh + ScaleTop);
}

void PaintLens(DrawList& out, const LensRect& lens) {
  out.Clear();
  auto inside = [&lens](double x, double y) {
    return lens.left < x && x < lens.left + double{lens.width} && lens.top < y && y < lens.top + double{lens.height};
  };
  const float w = BodyLineWidth();
  const int bound = RobotBound();
  for (int i = 1; i <= bound; ++i) {
    const RobotRecord& rob = RobotTable[i];
    if (rob.Exist == 0) continue;
    const double x = Numbers::RoundHalfEven(rob.Pos.X);
    const double y = Numbers::RoundHalfEven(rob.Pos.Y);
    // Body and aim dot are tested separately, so near the lens's edge one may appear without the
    // other.
    if (!Smileys && inside(x, y)) {
      Circle(out, x - lens.left, y - lens.top, rob.Radius, rob.Color, w);
      out.items.back().filled = true;
      out.items.back().fill = BackColor;
    }
    if (rob.Corpse != 0) continue;
    double vx = rob.AimVector.X, vy = -static_cast<double>(rob.AimVector.Y);
    const double len = std::sqrt(vx * vx + vy * vy);
    if (len > 0) {
      vx /= len;
      vy /= len;
    }
    const double px = rob.Pos.X + rob.Radius * vx, py = rob.Pos.Y + rob.Radius * vy;
    if (inside(px, py)) Point(out, px - lens.left, py - lens.top, White, 2 * w);
  }
  const std::int32_t shots = std::min<std::int32_t>(ShotCapacity, static_cast<std::int32_t>(ShotTable.size()) - 1);
  for (std::int32_t i = 1; i <= shots; ++i) {
    const ShotRecord& sh = ShotTable[i];
    // Shots shown as impacts in the arena are left out here, by the same test that DrawShots uses.
    if (sh.Exist == 0 || sh.Stored != 0 || (MDIForm1::displayShotImpactsToggle != 0 && sh.Flash != 0)) continue;
    if (inside(sh.Pos.X, sh.Pos.Y)) Point(out, sh.Pos.X - lens.left, sh.Pos.Y - lens.top, White, 1);
  }
}

void Redraw(DrawList& out, const DrawContext& ctx) {
  out.Clear();
  if (ObstacleCount > 0) PaintObstacles(out);
  PaintFieldOutline(out);
  DrawAllTies(out, ctx);
  DrawAllRobs(out);
  if (TeleporterCount > 0) PaintTeleporters(out);
  DrawShots(out);
}

}  // namespace Form1
