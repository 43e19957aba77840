#include "dna/DNATokenizing.h"
#include "world/Physics.h"

#include "settings/SettingsRecord.h"
#include "world/Buckets_Module.h"
#include "world/Common.h"
#include "world/Multibots.h"
#include "world/Numbers.h"
#include "world/Robots.h"
#include "world/Senses.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace Physics {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr float TwoPiSingle = 6.2831855f;

// Memory cells read or written here.
constexpr int UpCell = DNATokenizing::SysvarLocation("up");
constexpr int DnCell = DNATokenizing::SysvarLocation("dn");
constexpr int SxCell = DNATokenizing::SysvarLocation("sx");
constexpr int DxCell = DNATokenizing::SysvarLocation("dx");
constexpr int EdgeCell = DNATokenizing::SysvarLocation("edge");

// Velocity components and spins below this magnitude count as zero.
constexpr double Tiny = 0.0000001;

// Collisions: the mass a fixed robot counts with, the share of the normal velocity
// that takes part, and the floor of an approach speed.
constexpr double FixedMass = 32000;
constexpr double NormalShare = 0.99;
constexpr double ApproachFloor = 0.000001;

float Cost(int index) { return LiveSettings.Costs[index]; }

bool Moving(const RobotRecord& rob) { return rob.Vel.X != 0 || rob.Vel.Y != 0; }

double Speed(const Vector& v) { return std::sqrt(double(v.X) * v.X + double(v.Y) * v.Y); }

// Shortens v by `by` along its own direction (speed > 0 is the length of v).
void Shorten(Vector& v, double speed, double by) {
  v.X = static_cast<float>(v.X - v.X / speed * by);
  v.Y = static_cast<float>(v.Y - v.Y / speed * by);
}

void AddForce(Vector& sum, double x, double y) {
  sum.X = static_cast<float>(sum.X + x);
  sum.Y = static_cast<float>(sum.Y + y);
}

// A spin that small is no spin.
float DropTinySpin(float spin) { return std::fabs(spin) < Tiny ? 0.0f : spin; }

// The collision test of a pair: the centres closer than the sum of the radii.
bool Overlap(const RobotRecord& a, const RobotRecord& b) {
  const double dx = double(a.Pos.X) - b.Pos.X;
  const double dy = double(a.Pos.Y) - b.Pos.Y;
  const double r = double(a.Radius) + b.Radius;
  return dx * dx + dy * dy < r * r;
}

// Holds a robot within 0..size on one axis (r its radius) and lets the edge resist
// 5 % of its velocity along that axis.
void HoldAtEdge(float& pos, float& resist, float vel, double r, double size) {
  if (pos - r < 0) pos = static_cast<float>(r);
  if (pos + r > size) pos = static_cast<float>(size - r);
  resist = static_cast<float>(resist + 0.05 * vel);
}

// The grid that finds collision partners. It is built at the first search of each
// pass and follows the moves the collisions themselves make; a wrap across an edge
// (which moves a whole organism) has it rebuilt at the next search. A search of
// robot a looks only at robots above a, whose own steps of the pass (edges,
// obstacles, body) are still to come: until then only collisions and wraps move
// them and nothing changes their radius, so the grid's copy of them is exact.
Buckets_Module::RobotGrid collisionGrid;
int gridSearcher = 0;             // the robot of the last search through the grid
std::int32_t gridCycle = 0;       // TotalCycles when the grid was built
std::vector<std::int16_t> partners;

void PrepareCollisionGrid(int a, int last) {
  if (!collisionGrid.Built() || a <= gridSearcher || gridCycle != LiveSettings.TotalCycles ||
      last > collisionGrid.BuiltHighest()) {
    collisionGrid.Build();
    gridCycle = LiveSettings.TotalCycles;
  }
  gridSearcher = a;
}

// The largest distance at which robot a can overlap any binned robot: |Ra + Rb| is
// largest at one end of the range of radii.
double CollisionReach(const RobotRecord& a) {
  const double lo = std::fabs(double(a.Radius) + collisionGrid.MinRadius());
  const double hi = std::fabs(double(a.Radius) + collisionGrid.MaxRadius());
  return std::max(lo, hi);
}

// The partners of robot a after slot `after` whose binned circle may overlap a's:
// the grid's copy rejects the rest before any of their records is read. The copy
// equals the records (see above), and a test one twip wider than Overlap keeps
// every robot that Overlap takes.
bool CollisionCandidates(const RobotRecord& a, int after, int last) {
  const double x = a.Pos.X, y = a.Pos.Y, ra = a.Radius;
  return collisionGrid.NearIf(
      x, y, CollisionReach(a), after, last, partners, [](double, double, double, double) { return true; },
      [x, y, ra](float bx, float by, float rb) {
        // bx - x is -(x - bx) exactly, and is the difference the grid has just
        // taken for its own test.
        const double dx = bx - x, dy = by - y;
        const double r = std::fabs(ra + rb) + 1;
        return dx * dx + dy * dy < r * r;
      });
}

// Bouncing waits mostly for the partners' records, which lie far apart in memory.
// Robots in touch mostly stay in touch from one cycle to the next, so the partners
// each robot bounced off in its last search are kept, and while robot a bounces,
// the records of the partners that robot a + PartnersAhead had are fetched: the
// lines that the test and the bounce read. Fetching ahead changes no result.
constexpr int PartnersAhead = 2;
constexpr std::size_t KeptPartners = 3;
std::array<std::array<std::int16_t, KeptPartners>, RobotTableSize> lastPartners{};

[[gnu::always_inline]] inline void FetchPartner(std::int16_t b) {
  const RobotRecord& r = RobotTable[std::size_t(b)];
  Common::Prefetch(r.Exist, r.Aim, r.Mass, r.MemoryCells[SenseCell::hit]);
}

[[gnu::always_inline]] inline void FetchPartnersOf(int slot) {
  if (slot >= RobotTableSize) return;
  for (const std::int16_t b : lastPartners[std::size_t(slot)]) {
    if (b <= 0) break;
    FetchPartner(b);
  }
}

// Notes a partner of robot a in this search (the first few).
void KeepPartner(int a, std::int16_t b, std::size_t& kept) {
  if (kept < KeptPartners) lastPartners[std::size_t(a)][kept++] = b;
}

void PlainCollisions(int a, int from, int last) {
  for (int b = from; b <= last; ++b)
    if (RobotTable[b].Exist && Overlap(RobotTable[a], RobotTable[b]))
      CollisionResponse(static_cast<std::int16_t>(a), static_cast<std::int16_t>(b));
}

}  // namespace

// ---------------------------------------------------------------------------
// Mass

void ComputeMass(std::int16_t robot) {
  RobotRecord& rob = RobotTable[robot];
  double m = double(rob.Shell) / 200 + double(rob.Body) / 1000;
  if (!(m >= 1)) m = 1;  // NaN as well
  if (m > 32000) m = 32000;
  rob.Mass = static_cast<float>(m);
}

void ComputeAddedMass(std::int16_t robot) {
  RobotRecord& rob = RobotTable[robot];
  const double density = LiveSettings.FluidDensity;
  if (density == 0) {
    rob.AddedMass = 0;
    return;
  }
  const double r = rob.Radius;
  rob.AddedMass = static_cast<float>(density * 0.5 * 4.18879 * r * r * r);
}

// ---------------------------------------------------------------------------
// Forces

void GatherForces(std::int16_t robot) {
  RobotRecord& rob = RobotTable[robot];
  if (std::fabs(rob.Vel.X) < Tiny) rob.Vel.X = 0;
  if (std::fabs(rob.Vel.Y) < Tiny) rob.Vel.Y = 0;
  PlanetEatersGravity(robot);
  ApplyFriction(robot);
  ApplyFluidDrag(robot);
  ApplyBrownian(robot);
  ApplyBuoyancy(robot);
  ApplyGravity(robot);
  ApplyMoveCommands(robot);
}

void PlanetEatersGravity(std::int16_t robot) {
  RobotRecord& own = RobotTable[robot];
  if (!LiveSettings.PlanetEaters || own.Mass == 0) return;
  const int last = HighestRobotSlot;
  const double g = LiveSettings.PlanetEatersG;
  for (int j = robot + 1; j <= last; ++j) {
    RobotRecord& other = RobotTable[j];
    if (!other.Exist || other.Mass == 0) continue;
    const double dx = double(other.Pos.X) - own.Pos.X;
    const double dy = double(other.Pos.Y) - own.Pos.Y;
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d == 0) continue;
    const double f = g * own.Mass * other.Mass / (d * d);
    AddForce(own.ForceSum, dx / d * f, dy / d * f);
    AddForce(other.ForceSum, -(dx / d * f), -(dy / d * f));
  }
}

void ApplyFriction(std::int16_t robot) {
  RobotRecord& rob = RobotTable[robot];
  if (LiveSettings.FrictionGravity == 0) return;
  double k = 0;
  if (Moving(rob)) {
    const double speed = Speed(rob.Vel);
    k = double(LiveSettings.FrictionGravity) * rob.Mass * LiveSettings.KineticFriction;
    if (k > speed) k = speed;
    if (!(k >= Tiny)) k = 0;
    if (k == speed) {
      rob.Vel.X = rob.Vel.Y = 0;  // stopped exactly, never reversed
    } else if (k > 0) {
      Shorten(rob.Vel, speed, k);
    }
  } else {
    rob.FrictionThreshold =
        static_cast<float>(double(LiveSettings.FrictionGravity) * rob.Mass * LiveSettings.StaticFriction);
  }
  if (std::fabs(rob.Spin) > 0) {
    rob.Spin = k >= 1 ? 0.0f : static_cast<float>(rob.Spin * (1 - k));
    rob.Spin = DropTinySpin(rob.Spin);
  }
}

void ApplyFluidDrag(std::int16_t robot) {
  RobotRecord& rob = RobotTable[robot];
  const double density = LiveSettings.FluidDensity;
  if (!Moving(rob) || density == 0) return;
  if (std::fabs(rob.Spin) > 0) {
    rob.Spin = density >= 0.000001 ? 0.0f : static_cast<float>(rob.Spin * (1 - density * 1000000));
    rob.Spin = DropTinySpin(rob.Spin);
  }
  const double v = Speed(rob.Vel);
  if (v < Tiny) return;
  const double r = rob.Radius;
  const float cd = DragCoefficient(static_cast<float>(v), rob.Radius);
  float drag = static_cast<float>(cd * 0.5 * density * v * v * Pi * r * r);
  if (drag > v) drag = static_cast<float>(0.99 * v);
  // A drag that is not positive (a negative density or viscosity from a settings
  // file) would push the robot forward instead of holding it back.
  if (!(drag > 0)) return;
  Shorten(rob.Vel, v, drag);
}

float DragCoefficient(float speed, float radius) {
  const double viscosity = LiveSettings.FluidViscosity;
  if (viscosity == 0) return 0;
  double v = speed;
  if (v < 0.00001) v = 0.00001;
  const float re = static_cast<float>(2 * double(radius) * v * LiveSettings.FluidDensity / viscosity);
  // A Reynolds number that is not positive comes only from a negative density or
  // viscosity; the curve below has no value there.
  if (!(re > 0)) return 0;
  const float cd0 = 6.0f / (1.0f + std::sqrt(300000.0f)) + 24.0f / 300000.0f + 0.4f;
  const double k = (0.09 - double(cd0)) / (50000.0 * 50000.0);
  const double x = re;
  double cd;
  if (re < 300000.0f)
    cd = 6 / (1 + std::sqrt(x)) + 24 / x + 0.4;
  else if (re < 350000.0f)
    cd = cd0 + k * (x - 300000) * (x - 300000);
  else if (re < 600000.0f)
    cd = 0.09;
  else if (re < 4000000.0f)
    cd = 0.09 * std::pow(x / 600000, 0.55);
  else
    cd = 0.255;
  return static_cast<float>(cd);
}

void ApplyBrownian(std::int16_t robot) {
  RobotRecord& rob = RobotTable[robot];
  if (LiveSettings.Brownian == 0) return;
  const float u1 = Common::Rnd();
  const float u2 = Common::Rnd();
  const float u3 = Common::Rnd();
  const float m = LiveSettings.Brownian * 0.5f * u1;
  const double theta = u2 * 2 * Pi;
  AddForce(rob.ForceSum, m * std::cos(theta), m * std::sin(theta));
  rob.Spin = static_cast<float>(rob.Spin + (double(u3) - 0.5) * m / 100);
}

void ApplyBuoyancy(std::int16_t robot) {
  RobotRecord& rob = RobotTable[robot];
  if (LiveSettings.VerticalGravity == 0) return;
  const double r = rob.Radius;
  rob.ForceSum.Y = static_cast<float>(rob.ForceSum.Y - 4.0 / 3.0 * Pi * r * r * r * LiveSettings.FluidDensity *
                                                          LiveSettings.VerticalGravity);
}

void ApplyGravity(std::int16_t robot) {
  RobotRecord& rob = RobotTable[robot];
  rob.ForceSum.Y = static_cast<float>(rob.ForceSum.Y + double(LiveSettings.VerticalGravity) * rob.Mass);
}

void ApplyMoveCommands(std::int16_t robot) {
  RobotRecord& rob = RobotTable[robot];
  const auto& cells = rob.MemoryCells;
  if (cells[UpCell] == 0 && cells[DnCell] == 0 && cells[SxCell] == 0 && cells[DxCell] == 0) return;
  if (rob.Corpse || rob.DisableMovementSysvars || rob.DisableDNA || !rob.Exist) return;
  const double m = rob.NewMove ? 1.0 : double(rob.Mass);
  // Forward and rightward in the robot's frame, turned into the field's frame.
  const double cx = (int(cells[UpCell]) - cells[DnCell]) * m;
  const double cy = (int(cells[DxCell]) - cells[SxCell]) * m;
  const double a = rob.AimVector.X, b = rob.AimVector.Y;
  double fx = a * cx + b * cy;
  double fy = a * cy - b * cx;
  const double maxVel = LiveSettings.MaxVelocity;
  double length = std::sqrt(fx * fx + fy * fy);
  if (length > maxVel) {
    fx = fx * maxVel / length;
    fy = fy * maxVel / length;
    length = std::sqrt(fx * fx + fy * fy);
  }
  const double efficiency = LiveSettings.MoveEfficiency;
  AddForce(rob.ForceSum, fx * efficiency, fy * efficiency);
  double cost = length * Cost(CostIndex::MoveCost) * Cost(CostIndex::CostMultiplier);
  cost = std::clamp(cost, -100.0, 100.0);
  rob.Nrg = static_cast<float>(rob.Nrg - cost);
}

// ---------------------------------------------------------------------------
// Angles

float AngleTo(float x1, float y1, float x2, float y2) {
  const float dx = x2 - x1;
  const float dy = y1 - y2;
  if (dx != 0) {
    double a = std::atan(double(dy) / double(dx));
    if (dx < 0) a += Pi;
    return static_cast<float>(a);
  }
  if (dy > 0) return static_cast<float>(Pi / 2);
  if (dy < 0) return static_cast<float>(3 * Pi / 2);
  return 0;
}

float NormaliseAngle(float a) {
  if (!std::isfinite(a)) return 0;
  // Far from the range the stepwise reduction takes long or, once a step no longer
  // changes a Single, never ends; the remainder lands where the steps would.
  if (std::fabs(a) > 1000) a = static_cast<float>(std::fmod(double(a), double(TwoPiSingle)));
  while (a < 0) a += TwoPiSingle;
  while (a > TwoPiSingle) a -= TwoPiSingle;
  return a;
}

float AngleDifference(float a, float b) {
  double x = double(a) - b;
  if (x > Pi) x -= 2 * Pi;
  if (x < -Pi) x += 2 * Pi;
  return static_cast<float>(x);
}

// ---------------------------------------------------------------------------
// Field edges and collisions

void EdgeCollision(std::int16_t robot) {
  RobotRecord& rob = RobotTable[robot];
  const double r = rob.Radius;
  const double w = LiveSettings.FieldWidth;
  const double h = LiveSettings.FieldHeight;
  const double px = rob.Pos.X, py = rob.Pos.Y;
  if (r < px && px < w - r && r < py && py < h - r) return;

  rob.MemoryCells[EdgeCell] = 0;
  const double d = r + 50;
  const double ox = std::min(std::max(px, d), w - d) - px;
  const double oy = std::min(std::max(py, d), h - d) - py;

  if (ox != 0) {
    if (LiveSettings.RightLeftWrap) {
      const std::int32_t x = Numbers::ToInt32(ox < 0 ? d : w - d);
      Multibots::ShiftOrganismTo(robot, x, Numbers::ToInt32(py));
      collisionGrid.Invalidate();
    } else {
      rob.MemoryCells[EdgeCell] = 1;
      HoldAtEdge(rob.Pos.X, rob.ResistForce.X, rob.Vel.X, r, w);
    }
  }
  if (oy != 0) {
    if (LiveSettings.TopDownWrap) {
      const std::int32_t y = Numbers::ToInt32(oy < 0 ? d : h - d);
      Multibots::ShiftOrganismTo(robot, Numbers::ToInt32(rob.Pos.X), y);
      collisionGrid.Invalidate();
    } else {
      rob.MemoryCells[EdgeCell] = 1;
      HoldAtEdge(rob.Pos.Y, rob.ResistForce.Y, rob.Vel.Y, r, h);
    }
  }
}

void RobotCollisions(std::int16_t robot) {
  const int a = robot;
  const int last = HighestRobotSlot;
  if (Buckets_Module::UseReferenceLoops) {
    PlainCollisions(a, a + 1, last);
    return;
  }
  PrepareCollisionGrid(a, last);
  FetchPartnersOf(a + PartnersAhead);
  lastPartners[std::size_t(a)].fill(0);
  std::size_t kept = 0;
  int after = a;  // every slot up to here has been tested
  for (;;) {
    if (!CollisionCandidates(RobotTable[a], after, last)) {
      PlainCollisions(a, after + 1, last);
      return;
    }
    // The candidates' records are asked for at once, so that the misses of those
    // not fetched ahead overlap.
    for (const std::int16_t b : partners) FetchPartner(b);
    bool searchAgain = false;
    for (const std::int16_t b : partners) {
      after = b;
      if (!RobotTable[b].Exist || !Overlap(RobotTable[a], RobotTable[b])) continue;
      const Vector posA = RobotTable[a].Pos, posB = RobotTable[b].Pos;
      KeepPartner(a, b, kept);
      CollisionResponse(robot, b);
      if (!(RobotTable[b].Pos == posB)) collisionGrid.Relocate(b);
      if (!(RobotTable[a].Pos == posA)) {
        // Two fixed robots were pushed apart: the rest of the search starts from
        // where robot a stands now.
        collisionGrid.Relocate(a);
        searchAgain = true;
        break;
      }
    }
    if (!searchAgain) return;
  }
}

void CollisionResponse(std::int16_t a, std::int16_t b) {
  RobotRecord& ra = RobotTable[a];
  RobotRecord& rb = RobotTable[b];
  const double nx = double(rb.Pos.X) - ra.Pos.X;
  const double ny = double(rb.Pos.Y) - ra.Pos.Y;
  const double dist = std::sqrt(nx * nx + ny * ny);
  const double e = LiveSettings.Elasticity;
  const double ux = dist > 0 ? nx / dist : 0;
  const double uy = dist > 0 ? ny / dist : 0;

  if (ra.Fixed && rb.Fixed) {
    const double half = (double(ra.Radius) + rb.Radius - dist) / 2;
    ra.Pos.X = static_cast<float>(ra.Pos.X - ux * half);
    ra.Pos.Y = static_cast<float>(ra.Pos.Y - uy * half);
    rb.Pos.X = static_cast<float>(rb.Pos.X + ux * half);
    rb.Pos.Y = static_cast<float>(rb.Pos.Y + uy * half);
  }
  if (nx == 0 && ny == 0) return;

  const double ma = ra.Fixed ? FixedMass : double(ra.Mass);
  const double mb = rb.Fixed ? FixedMass : double(rb.Mass);
  double sa = NormalShare * (ra.Vel.X * ux + ra.Vel.Y * uy);
  if (sa <= 0) sa = ApproachFloor;
  double sb = NormalShare * (rb.Vel.X * ux + rb.Vel.Y * uy);
  if (sb >= 0) sb = -ApproachFloor;
  const double total = ma + mb;
  // Two massless robots (a record that never had its mass computed) have no
  // defined exchange; they only touch.
  if (total != 0) {
    // The one-dimensional collision with restitution e along u; N = u x s.
    const double sa2 = ((1 + e) * mb * sb + (ma - e * mb) * sa) / total;
    const double sb2 = ((1 + e) * ma * sa + (mb - e * ma) * sb) / total;
    if (!ra.Fixed) {
      ra.Vel.X = static_cast<float>(ra.Vel.X - ux * sa + ux * sa2);
      ra.Vel.Y = static_cast<float>(ra.Vel.Y - uy * sa + uy * sa2);
    }
    if (!rb.Fixed) {
      rb.Vel.X = static_cast<float>(rb.Vel.X - ux * sb + ux * sb2);
      rb.Vel.Y = static_cast<float>(rb.Vel.Y - uy * sb + uy * sb2);
    }
  }
  Senses::SenseTouch(a, Numbers::ToInt32(rb.Pos.X), Numbers::ToInt32(rb.Pos.Y));
  Senses::SenseTouch(b, Numbers::ToInt32(ra.Pos.X), Numbers::ToInt32(ra.Pos.Y));
}

}  // namespace Physics

// ---------------------------------------------------------------------------
// Tie springs and tie angles.

namespace Physics {

namespace {

constexpr double TieCutGap = 1000;                   // gap between the bodies that breaks a tie
constexpr double TieDeadZone = 20;                   // no force within this of the rest length
constexpr double TieAngleTolerance = 31.415928 / 360;  // 5 degrees
constexpr double TieForceCap = 100;                  // per component of the turning force
constexpr double TieSpinCap = 3.14159265358979323846 / 4;
constexpr double TieSpinLimit = 2 * 3.14159265358979323846;

double TieSign(double x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }

}  // namespace

void TieSprings(std::int16_t robot) {
  RobotRecord& rob = RobotTable[robot];
  if (rob.NumTies == 0) return;
  // A cut moves the next tie into entry k, which is then looked at in its turn.
  for (int k = 1; k < TieListSize;) {
    TieRecord& t = rob.Ties[k];
    const std::int16_t p = t.Partner;
    if (p <= 0 || p > MaxRobotSlot) {
      ++k;
      continue;
    }
    const RobotRecord& partner = RobotTable[p];
    const double dx = double(rob.Pos.X) - partner.Pos.X;
    const double dy = double(rob.Pos.Y) - partner.Pos.Y;
    const double dist = std::sqrt(dx * dx + dy * dy);
    if (dist - rob.Radius - partner.Radius > TieCutGap) {
      Ties::CutTie(robot, p);
      continue;
    }
    if (t.Last > 1) --t.Last;
    if (t.Last < 0) ++t.Last;
    if (t.Last == 1) {
      Ties::CutTie(robot, p);
      continue;
    }
    if (t.Last == -1) Ties::HardenTie(robot, static_cast<std::int16_t>(k));
    if (dist != 0) {
      const double ux = dx / dist;  // from the partner toward the robot
      const double uy = dy / dist;
      const double x = t.NaturalLength - dist;
      if (std::fabs(x) > TieDeadZone) {
        const double spring = TieSign(x) * (std::fabs(x) - TieDeadZone) * t.Spring;
        const double closing = (double(rob.Vel.X) - partner.Vel.X) * ux + (double(rob.Vel.Y) - partner.Vel.Y) * uy;
        const double damping = closing * t.Damping;
        rob.ForceSum.X = static_cast<float>(rob.ForceSum.X + ux * spring - ux * damping);
        rob.ForceSum.Y = static_cast<float>(rob.ForceSum.Y + uy * spring - uy * damping);
      }
    }
    ++k;
  }
}

void HoldTieAngles(std::int16_t robot) {
  RobotRecord& rob = RobotTable[robot];
  if (rob.NumTies <= 0 || rob.Ties[1].Partner <= 0) return;
  double excess = 0;
  for (int k = 1; k < TieListSize && rob.Ties[k].Partner > 0; ++k) {
    TieRecord& t = rob.Ties[k];
    if (!t.AngleFixed || t.Partner > MaxRobotSlot) continue;
    RobotRecord& partner = RobotTable[t.Partner];
    const float a = AngleTo(rob.Pos.X, rob.Pos.Y, partner.Pos.X, partner.Pos.Y);
    const float seen = AngleDifference(a, rob.Aim);
    const double err = AngleDifference(seen, t.Angle + t.Bend);
    t.Bend = 0;
    if (std::fabs(err) <= TieAngleTolerance) continue;
    const double e = TieSign(err) * (std::fabs(err) - TieAngleTolerance);
    const double dx = double(partner.Pos.X) - rob.Pos.X;
    const double dy = double(partner.Pos.Y) - rob.Pos.Y;
    const double d = std::sqrt(dx * dx + dy * dy);
    const double fx = std::clamp(d * e / 100 * -std::sin(double(a)), -TieForceCap, TieForceCap);
    const double fy = std::clamp(d * e / 100 * -std::cos(double(a)), -TieForceCap, TieForceCap);
    partner.ForceSum.X = static_cast<float>(partner.ForceSum.X - fx);
    partner.ForceSum.Y = static_cast<float>(partner.ForceSum.Y - fy);
    rob.ForceSum.X = static_cast<float>(rob.ForceSum.X + fx);
    rob.ForceSum.Y = static_cast<float>(rob.ForceSum.Y + fy);
    excess += e;
  }
  if (excess == 0 || std::fabs(excess) > TieSpinLimit) return;
  rob.Spin = static_cast<float>(std::fabs(excess) < TieSpinCap ? excess : TieSign(excess) * TieSpinCap);
}

}  // namespace Physics
