#include "world/Senses.h"

#include "dna/DnaElement.h"
#include "net/F1Mode.h"
#include "settings/SettingsRecord.h"
#include "world/Buckets_Module.h"
#include "world/Numbers.h"
#include "world/Obstacles.h"
#include "world/Robots.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace Senses {

namespace {

// The heading points at the sun strictly between these (about 10 degrees around
// straight up the screen).
constexpr double SunFrom = 1.39;
constexpr double SunTo = 1.75;

// Touches and shots are placed with these rounded constants, not with pi.
constexpr double HalfTurn = 3.14;
constexpr double QuarterTurn = 1.57;
constexpr double FullTurn = 6.28;
// Borders of the four sides, clockwise from the heading; a point exactly on one
// lies on no side.
constexpr double FrontRightBorder = 0.78;
constexpr double RightBackBorder = 2.36;
constexpr double BackLeftBorder = 3.92;
constexpr double LeftFrontBorder = 5.49;
constexpr double ShotAngleUnits = 200;  // shang: 1/200 radian

constexpr std::int16_t EyeRangeFactor = 12;
// Grid cells of about a ninth of the reach: a look searches the cells nearest
// first and mostly ends within three of its own, so small cells keep down the
// robots it looks at.
constexpr double VisionCellSize = 160;

constexpr int CellTop = 32000;     // memory values and counted senses stay within +-32000
constexpr int LastScanned = 32000; // the usage count looks at DNA positions 1..32000
constexpr int StoredLocations = 7; // stores into locations 1..7 are counted
constexpr int MemoryFirst = 1;
constexpr int MemoryLast = 1000;
constexpr int RefOutputs = 5;      // out1..out5 shown as in1..in5
constexpr int LeagueEyeSlot = 11;
constexpr int LeagueGeneFirstSlot = 16;
constexpr int LeagueGeneLastSlot = 20;

bool IsRobotSlot(int slot) { return slot >= 1 && slot <= MaxRobotSlot; }

std::int16_t Cell(double v) { return Robots::ClampInt(v); }
std::int16_t Cell(std::int64_t v) { return static_cast<std::int16_t>(std::clamp<std::int64_t>(v, -CellTop, CellTop)); }
std::int16_t OneIf(bool b) { return b ? std::int16_t{1} : std::int16_t{0}; }

void Raise(std::int16_t& count) { count = Numbers::Clamp16(std::int64_t{count} + 1); }

// ---------------------------------------------------------------------------
// Touches and shots

enum class Side { None, Front, Right, Back, Left };

// The direction of the point (x, y) seen from the robot, clockwise on the screen
// from its heading, within 0..6.28. NaN when it has none (a position or heading
// that is not finite).
double ClockwiseFromHeading(const RobotRecord& rob, std::int32_t x, std::int32_t y) {
  const double dx = double(x) - rob.Pos.X;
  const double dy = double(y) - rob.Pos.Y;
  double theta;
  if (dx != 0) {
    theta = std::atan(dy / dx);
    if (dx < 0) theta -= HalfTurn;
  } else {
    theta = (dy > 0 ? 1 : (dy < 0 ? -1 : 0)) * QuarterTurn;
  }
  double t = theta - (FullTurn - rob.Aim);
  // An infinite heading would never be brought into the turn.
  if (!std::isfinite(t)) return std::nan("");
  if (std::fabs(t) > 1000) t = std::fmod(t, FullTurn);
  while (t < 0) t += FullTurn;
  while (t > FullTurn) t -= FullTurn;
  return t;
}

Side SideOf(double t) {
  if (t > LeftFrontBorder || t < FrontRightBorder) return Side::Front;
  if (t > FrontRightBorder && t < RightBackBorder) return Side::Right;
  if (t > RightBackBorder && t < BackLeftBorder) return Side::Back;
  if (t > BackLeftBorder && t < LeftFrontBorder) return Side::Left;
  return Side::None;
}

// `a` where `first` holds, else `b`, chosen on the bits: the compiler turns a
// choice between two doubles, or a product with a truth, into a branch, and the
// directions of touches follow no pattern.
[[gnu::always_inline]] inline double Choose(bool first, double a, double b) {
  const std::uint64_t mask = std::uint64_t{0} - std::uint64_t{first};
  return std::bit_cast<double>((std::bit_cast<std::uint64_t>(a) & mask) | (std::bit_cast<std::uint64_t>(b) & ~mask));
}

// atan(y / x) for x != 0, to within 1.7e-6 (Common::RoughAtanOfRatio on the ratio
// of the smaller to the larger of |x| and |y|), taken from pi/2 when |y| is the
// larger, with the sign of y / x. Without branches: |k - a| is k - a for k = pi/2
// and a itself for k = 0. A NaN on either side gives NaN.
[[gnu::always_inline]] inline double RoughAtan(double y, double x) {
  const double ax = std::fabs(x), ay = std::fabs(y);
  const bool steep = ay > ax;
  const double a = Common::RoughAtanOfRatio(Choose(steep, ax, ay) / Choose(steep, ay, ax));
  return std::copysign(std::fabs(Choose(steep, 3.14159265358979323846 / 2, 0.0) - a), x * y);
}

// A rough direction decides the side when it lies farther than this from every
// border: the exact one then lies on the same side of each (see RoughSideOf).
constexpr double SideMargin = 1e-4;
// A rough shot angle (the direction x 200) rounds as the exact one does when it
// lies farther than this from every half unit, where the rounding turns: the
// exact angle lies within 200 x 1.7e-6 = 0.00034 units of it.
constexpr double ShotAngleMargin = ShotAngleUnits * SideMargin;

// ClockwiseFromHeading(rob, x, y) from the rough arc tangent; false where it is
// not taken. The rough direction goes through the same turns as the exact one and,
// where both take the same number of turns, ends within 1.7e-6 of it, with
// roundings far below 1e-12. An angle within two turns either way takes its turns
// without branches (how many follows no pattern); one beyond, a point straight
// above or below (dx = 0) and NaN are left to the exact path. Inlined, as the
// rough arc tangent and the two below, so that the direction stays in a register.
[[gnu::always_inline]] inline bool RoughClockwiseFromHeading(const RobotRecord& rob, std::int32_t x, std::int32_t y,
                                                             double& t) {
  const double dx = double(x) - rob.Pos.X;
  const double dy = double(y) - rob.Pos.Y;
  t = RoughAtan(dy, dx) - Choose(dx < 0, HalfTurn, 0.0) - (FullTurn - rob.Aim);
  if (dx == 0 || !(std::fabs(t) <= 2 * FullTurn)) return false;  // NaN as well
  t += Choose(t < 0, FullTurn, 0.0);
  t += Choose(t < 0, FullTurn, 0.0);
  t -= Choose(t > FullTurn, FullTurn, 0.0);
  return true;
}

// SideOf the exact direction, from the rough direction t, where it decides the
// same; false where it may not. Both lie on the same side of each border more than
// SideMargin away, or both lie within that margin of 0 or 6.28 (one of them may
// have taken a turn more), in front alike.
[[gnu::always_inline]] inline bool RoughSideOf(double t, Side& side) {
  constexpr double Borders[] = {FrontRightBorder, RightBackBorder, BackLeftBorder, LeftFrontBorder};
  constexpr Side Sides[] = {Side::Front, Side::Right, Side::Back, Side::Left, Side::Front};
  bool clear = true;
  int passed = 0;
  for (const double border : Borders) {
    clear &= std::fabs(t - border) > SideMargin;
    passed += t > border;
  }
  side = Sides[passed];
  return clear;
}

// Whether the rough direction t gives the shot angle of the exact one, the
// rounding of t x 200: where it lies more than ShotAngleMargin from every half
// unit, and t more than SideMargin from 0 and 6.28, beyond which the exact
// direction may have taken a turn more or fewer and lie at the other end.
[[gnu::always_inline]] inline bool RoughShotAngleHolds(double t) {
  const double units = t * ShotAngleUnits;
  return std::fabs(units - (std::floor(units) + 0.5)) > ShotAngleMargin && t > SideMargin && t < FullTurn - SideMargin;
}

// The side of a touch from the heading's vector, without an arc tangent; false
// where it is not taken. The record keeps AimVector = (cos Aim, sin Aim) with the
// heading, in floats (within a ten-millionth of a radian), on the heading's line;
// a vector far from unit length (the blank one of a record never given a heading)
// is not taken. The direction ClockwiseFromHeading gives is psi = atan2(dy, dx) +
// aim, the angle of (dx, dy) turned by the heading, less whole turns of 6.28
// rather than 2 pi and off by 3.14 - pi where dx < 0. A heading within
// HeadingFrom..HeadingTo makes at most two such turns either way: the direction
// lies within 2 x 0.0032 + 0.0016 < 0.008 of psi on the circle. The product of the
// turned point with a border's line is r |AimVector| sin(psi - border); where its
// square exceeds (BorderGap r)^2 for every border, psi lies more than 0.0099 from
// each, and the direction on the side of psi: the arc between the two borders it
// lies beyond and before (each arc is shorter than pi). Roundings are far below
// the gap. A NaN anywhere, a point at the centre, a distance whose square
// overflows and a heading beyond the range fail the test.
constexpr double HeadingFrom = -6.3;
constexpr double HeadingTo = 12.6;
constexpr double BorderGap = 0.01;
struct BorderLine {
  double cos, sin;
};
const std::array<BorderLine, 4> borderLines = [] {
  std::array<BorderLine, 4> lines{};
  const double borders[] = {FrontRightBorder, RightBackBorder, BackLeftBorder, LeftFrontBorder};
  for (std::size_t k = 0; k < lines.size(); ++k) lines[k] = {std::cos(borders[k]), std::sin(borders[k])};
  return lines;
}();
bool TurnedSideOf(const RobotRecord& rob, std::int32_t x, std::int32_t y, Side& side) {
  const double c = rob.AimVector.X, s = rob.AimVector.Y;
  const double length2 = c * c + s * s;
  if (!(rob.Aim >= HeadingFrom && rob.Aim <= HeadingTo) || !(length2 > 0.999 && length2 < 1.001)) return false;
  const double dx = double(x) - rob.Pos.X;
  const double dy = double(y) - rob.Pos.Y;
  const double u = dx * c - dy * s;
  const double v = dx * s + dy * c;
  const double least = BorderGap * BorderGap * (dx * dx + dy * dy);
  // Written out border by border: a loop here is neither unrolled nor kept in
  // registers.
  const auto cross = [u, v](std::size_t k) { return borderLines[k].cos * v - borderLines[k].sin * u; };
  const double c0 = cross(0), c1 = cross(1), c2 = cross(2), c3 = cross(3);
  const bool clear = (c0 * c0 > least) & (c1 * c1 > least) & (c2 * c2 > least) & (c3 * c3 > least);
  // psi lies beyond a border, within half a turn, where its product is positive.
  const bool beyond0 = c0 > 0, beyond1 = c1 > 0, beyond2 = c2 > 0, beyond3 = c3 > 0;
  // Front, or beyond one border and not the next: right, back, left.
  const int arc = (beyond0 & !beyond1) + 2 * (beyond1 & !beyond2) + 3 * (beyond2 & !beyond3);
  side = static_cast<Side>(static_cast<int>(Side::Front) + arc);
  return clear;
}

// The cell of a side among four cells laid out front, back, right, left.
int SideCell(Side side, int front) {
  switch (side) {
    case Side::Front: return front;
    case Side::Back: return front + 1;
    case Side::Right: return front + 2;
    case Side::Left: return front + 3;
    case Side::None: break;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Vision

// The grid through which ComputeEyes finds the robots within reach while a
// VisionPass is open (see Senses.h).
Buckets_Module::RobotGrid visionGrid;
int openVisionPasses = 0;
int lastLooker = 0;  // the robot of the last look through the grid
// The looks go up the slots one robot after another, and each first reads the
// robot's eye cells, of which the robot passes fetch ahead all but the line of the
// last widths: that line is asked for this many slots ahead.
constexpr int EyeCellsAhead = 2;
[[gnu::always_inline]] inline void FetchEyeWidths(int slot) {
  if (slot <= HighestRobotSlot) Common::Prefetch(RobotTable[std::size_t(slot)].MemoryCells[SenseCell::eye1width + 8]);
}
// The vision grid made ready for the robot's look at slots 1..last; false when
// every slot is to be walked.
bool VisionGridReady(int robot, int last) {
  if (openVisionPasses == 0 || Buckets_Module::UseReferenceLoops) return false;
  if (!visionGrid.Built() || robot < lastLooker || last > visionGrid.BuiltHighest()) {
    visionGrid.Build(VisionCellSize);
  } else {
    // The robots looked from since the last look have run their own steps since:
    // their radii may have changed. Most have not (and the eyes take the robots of
    // a cell in any order).
    for (int s = lastLooker; s <= robot; ++s)
      if (!visionGrid.Holds(s)) visionGrid.Relocate(s);
  }
  lastLooker = robot;
  FetchEyeWidths(robot + EyeCellsAhead);
  return true;
}

// ---------------------------------------------------------------------------
// The seen object

// The seen velocity v relative to the observer, along its heading and to its
// right, less the observer's own velocity. The heading has not changed since the
// observer's motion of this cycle turned its velocity, so its cosine and sine are
// mostly still kept.
void ReadRelativeVelocity(std::int16_t slot, const Vector& v) {
  auto& cells = RobotTable[slot].MemoryCells;
  const Robots::HeadingCosSin a = Robots::CosSinOfHeading(slot, RobotTable[slot].Aim);
  const std::int16_t up = Cell(a.cos * v.X - a.sin * v.Y - cells[SenseCell::velup]);
  const std::int16_t dx = Cell(a.sin * v.X + a.cos * v.Y - cells[SenseCell::veldx]);
  cells[SenseCell::refvelup] = up;
  cells[SenseCell::refveldn] = static_cast<std::int16_t>(-up);
  cells[SenseCell::refveldx] = dx;
  cells[SenseCell::refvelsx] = static_cast<std::int16_t>(-dx);
  const double scalar = std::sqrt(double(up) * up + double(dx) * dx);
  cells[SenseCell::refvelscalar] = Cell(std::min(scalar, double(CellTop)));
}

// Asks for every line of the seen robot's record that ReadSeenRobot reads, so that
// their misses overlap instead of following one another (the seen robot lies
// anywhere in the table, and its record spans 86 lines).
[[gnu::always_inline]] inline void FetchSeenLines(const RobotRecord& s, int memloc) {
  const auto& theirs = s.MemoryCells;
  Common::Prefetch(s.Exist, s.Vel, s.DnaUsageCounts[UsageEntry::TieReads], s.Nrg, s.Shell, s.Multibot, s.Kills,
                   s.Age, theirs[SenseCell::aim], theirs[SenseCell::xpos], theirs[SenseCell::out1],
                   theirs[SenseCell::poison], theirs[std::size_t(std::clamp(memloc, MemoryFirst, MemoryLast))]);
}

// The observer's own venom and poison, written whatever it sees.
void ReadOwnStores(RobotRecord& observer) {
  observer.MemoryCells[SenseCell::venom] = Cell(double(observer.Venom));
  observer.MemoryCells[SenseCell::poison] = Cell(double(observer.Poison));
}

// The robots of a species no one listed: what this cycle's census counted in all
// and did not count in a listed species.
std::int16_t UnlistedPopulation(int species) {
  std::int64_t listed = 0;
  for (int s = 0; s < species; ++s) listed += LiveSettings.Specie[static_cast<std::size_t>(s)].Population;
  return Cell(std::max<std::int64_t>(0, std::int64_t{PopulationCount} - listed));
}

}  // namespace

// ---------------------------------------------------------------------------
// Own senses

void SenseSun(std::int16_t robot) {
  if (!IsRobotSlot(robot)) return;
  RobotRecord& rob = RobotTable[robot];
  rob.MemoryCells[SenseCell::sun] = OneIf(SunFrom < rob.Aim && rob.Aim < SunTo);
}

void SenseTouch(std::int16_t robot, std::int32_t x, std::int32_t y) {
  if (!IsRobotSlot(robot)) return;
  RobotRecord& rob = RobotTable[robot];
  double t;
  Side side;
  // The turned point decides most touches; the rough direction most of the rest.
  const bool quick = !Buckets_Module::UseReferenceLoops &&
                     (TurnedSideOf(rob, x, y, side) ||
                      (RoughClockwiseFromHeading(rob, x, y, t) && RoughSideOf(t, side)));
  if (!quick) side = SideOf(ClockwiseFromHeading(rob, x, y));
  const int cell = SideCell(side, SenseCell::hitup);
  if (cell != 0) rob.MemoryCells[cell] = 1;
  rob.MemoryCells[SenseCell::hit] = 1;
}

void SenseShotHit(std::int16_t robot, std::int32_t x, std::int32_t y, std::int16_t shotType) {
  if (!IsRobotSlot(robot)) return;
  RobotRecord& rob = RobotTable[robot];
  double t;
  Side side;
  if (Buckets_Module::UseReferenceLoops || !RoughClockwiseFromHeading(rob, x, y, t) || !RoughSideOf(t, side) ||
      !RoughShotAngleHolds(t)) {
    t = ClockwiseFromHeading(rob, x, y);
    side = SideOf(t);
  }
  const int cell = SideCell(side, SenseCell::shup);
  if (cell != 0) rob.MemoryCells[cell] = shotType;
  rob.MemoryCells[SenseCell::shang] = Cell(t * ShotAngleUnits);
  rob.MemoryCells[SenseCell::shflav] = shotType;
}

void ClearHitSenses(std::int16_t robot) {
  if (!IsRobotSlot(robot)) return;
  auto& cells = RobotTable[robot].MemoryCells;
  for (int c = SenseCell::hitup; c <= SenseCell::hitsx; ++c) cells[c] = 0;
  for (int c = SenseCell::shup; c <= SenseCell::shsx; ++c) cells[c] = 0;
  cells[SenseCell::edge] = 0;
}

void FillSenseMemory(std::int16_t robot) {
  if (!IsRobotSlot(robot)) return;
  RobotRecord& rob = RobotTable[robot];
  auto& cells = rob.MemoryCells;

  SenseSun(robot);
  cells[SenseCell::totalbots] = PopulationCount;
  const int species = SpeciesInUse(LiveSettings);
  const std::int16_t own = FindSpeciesIndex(robot);
  cells[SenseCell::totalmyspecies] =
      own < species ? LiveSettings.Specie[static_cast<std::size_t>(own)].Population : UnlistedPopulation(species);

  if (!rob.DisableVision && !rob.Corpse) {
    const std::int16_t seen = ComputeEyes(robot);
    if (seen > 0) {
      if (rob.SeenKind == 0)
        ReadSeenRobot(robot, seen);
      else if (rob.SeenKind == 1)
        ReadSeenObstacle(robot, seen);
    }
  }

  // Energy is written back within 0..32000 before the changes are taken (a NaN
  // counts as none).
  rob.Nrg = Numbers::ClampSingle(rob.Nrg, 0, CellTop);
  if (!(rob.PrevNrg >= 0)) rob.PrevNrg = 0;
  if (!(rob.PrevBody >= 0)) rob.PrevBody = 0;
  cells[SenseCell::pain] = Cell(double(rob.PrevNrg) - rob.Nrg);
  cells[SenseCell::pleas] = Cell(double(rob.Nrg) - rob.PrevNrg);
  cells[SenseCell::bodloss] = Cell(double(rob.PrevBody) - rob.Body);
  cells[SenseCell::bodgain] = Cell(double(rob.Body) - rob.PrevBody);
  rob.PrevNrg = rob.Nrg;
  rob.PrevBody = rob.Body;
  cells[SenseCell::nrg] = Cell(double(rob.Nrg));
  if (cells[SenseCell::body] == 0 && rob.Age == 0) cells[SenseCell::body] = Cell(double(rob.Body));
  cells[SenseCell::fixed] = OneIf(rob.Fixed != 0);
  if (rob.Pos.Y >= 0 && rob.Pos.Y <= CellTop) cells[SenseCell::ypos] = Cell(double(rob.Pos.Y));
  if (rob.Pos.X >= 0 && rob.Pos.X <= CellTop) cells[SenseCell::xpos] = Cell(double(rob.Pos.X));
  cells[SenseCell::daytime] = OneIf(LiveSettings.Daytime != 0);
}

std::int16_t FindSpeciesIndex(std::int16_t robot) {
  const std::string& name = RobotTable[robot].FName;
  const int species = SpeciesInUse(LiveSettings);
  for (int s = 0; s < species; ++s)
    if (LiveSettings.Specie[static_cast<std::size_t>(s)].Name == name) return static_cast<std::int16_t>(s);
  return static_cast<std::int16_t>(species);
}

void CountDnaUsage(std::int16_t robot) {
  if (!IsRobotSlot(robot)) return;
  RobotRecord& rob = RobotTable[robot];
  auto& counts = rob.DnaUsageCounts;
  for (int e = 1; e <= UsageEntry::Last; ++e) counts[static_cast<std::size_t>(e)] = 0;

  const std::vector<DnaElement>& dna = rob.Dna;
  const int last = std::min<int>(LastScanned, static_cast<int>(dna.size()) - 1);
  std::int32_t end = 0;  // position of the end element; 0 when the scan found none
  for (int i = 1; i <= last; ++i) {
    const DnaElement& e = dna[static_cast<std::size_t>(i)];
    if (e == EndElement) {
      end = i;
      break;
    }
    if (e.Type == DnaElementType::Number) {
      const bool stored = static_cast<std::size_t>(i) + 1 < dna.size() &&
                          dna[static_cast<std::size_t>(i) + 1].Type == DnaElementType::Store;
      if (stored && e.Value >= SenseCell::up && e.Value <= StoredLocations) Raise(counts[static_cast<std::size_t>(e.Value)]);
    } else if (e.Type == DnaElementType::StarNumber) {
      if (e.Value >= SenseCell::eye1 && e.Value <= SenseCell::eye9)
        Raise(counts[UsageEntry::EyeReads]);
      else if (e.Value == SenseCell::tie)
        Raise(counts[UsageEntry::TieReads]);
      else if (e.Value == SenseCell::strpoison || e.Value == SenseCell::poison)
        Raise(counts[UsageEntry::PoisonReads]);
      else if (e.Value == SenseCell::strvenom || e.Value == SenseCell::venom)
        Raise(counts[UsageEntry::VenomReads]);
    }
  }

  if (robot == LeagueEyeSlot) F1Mode::SetLeagueEyeCount(counts[UsageEntry::EyeReads]);
  if (robot >= LeagueGeneFirstSlot && robot <= LeagueGeneLastSlot && F1Mode::LeagueOn)
    F1Mode::AppendLeagueGene(robot, end);

  auto& cells = rob.MemoryCells;
  for (int e = 1; e <= UsageEntry::EyeReads; ++e) cells[SenseCell::myup + e - 1] = counts[static_cast<std::size_t>(e)];
  cells[SenseCell::myties] = counts[UsageEntry::TieReads];
  cells[SenseCell::mypoison] = counts[UsageEntry::PoisonReads];
  cells[SenseCell::myvenom] = counts[UsageEntry::VenomReads];
}

// ---------------------------------------------------------------------------
// Vision

std::int16_t ComputeEyes(std::int16_t robot) {
  if (!IsRobotSlot(robot)) return 0;
  RobotRecord& rob = RobotTable[robot];
  const int last = std::clamp<int>(HighestRobotSlot, 0, MaxRobotSlot);
  const auto look = [robot](int b) {
    if (b != robot && RobotTable[static_cast<std::size_t>(b)].Exist)
      Buckets_Module::EyesOnRobot(robot, static_cast<std::int16_t>(b), EyeRangeFactor);
  };
  // The grid's look leaves the eyes as clearing them and the plain loop would.
  if (!VisionGridReady(robot, last) || !Buckets_Module::EyesThroughGrid(robot, visionGrid, last, EyeRangeFactor)) {
    rob.SeenIndex = 0;
    rob.SeenKind = 0;
    rob.MemoryCells[SenseCell::eyef] = 0;
    for (int c = SenseCell::eye1; c <= SenseCell::eye9; ++c) rob.MemoryCells[c] = 0;
    for (int b = 1; b <= last; ++b) look(b);
  }
  if (LiveSettings.ShapesVisible) Buckets_Module::EyesOnObstacles(robot, EyeRangeFactor);
  return Numbers::Clamp16(rob.SeenIndex);
}

VisionPass::VisionPass() {
  if (openVisionPasses++ == 0) visionGrid.Invalidate();
}

VisionPass::~VisionPass() {
  if (--openVisionPasses == 0) visionGrid.Invalidate();
}

// ---------------------------------------------------------------------------
// The seen object

void ReadSeenRobot(std::int16_t observer, std::int16_t seen) {
  if (!IsRobotSlot(observer) || !IsRobotSlot(seen)) return;
  RobotRecord& rob = RobotTable[observer];
  RobotRecord& s = RobotTable[seen];
  auto& cells = rob.MemoryCells;
  const auto& theirs = s.MemoryCells;
  FetchSeenLines(s, cells[SenseCell::memloc]);

  cells[SenseCell::reftype] = 0;
  cells[SenseCell::refmulti] = OneIf(s.Multibot == -1);
  cells[SenseCell::refshell] = Cell(double(s.Shell));
  cells[SenseCell::refbody] = Cell(double(s.Body));
  cells[SenseCell::refxpos] = theirs[SenseCell::xpos];
  cells[SenseCell::refypos] = theirs[SenseCell::ypos];
  ReadRelativeVelocity(observer, s.Vel);
  for (int e = 1; e <= UsageEntry::EyeReads; ++e) cells[SenseCell::refup + e - 1] = s.DnaUsageCounts[static_cast<std::size_t>(e)];
  cells[SenseCell::refnrg] = s.Nrg < CellTop + 1 ? Cell(double(s.Nrg)) : std::int16_t{CellTop};
  cells[SenseCell::refage] = Cell(std::int64_t{s.Age});
  cells[SenseCell::refaim] = theirs[SenseCell::aim];
  cells[SenseCell::reftie] = s.DnaUsageCounts[UsageEntry::TieReads];
  cells[SenseCell::refpoison] = theirs[SenseCell::poison];
  cells[SenseCell::refvenom] = theirs[SenseCell::venom];
  // Kills is a 32-bit count: it saturates in the cell rather than wrapping.
  cells[SenseCell::refkills] = Cell(std::int64_t{s.Kills});
  for (int k = 0; k < RefOutputs; ++k) cells[SenseCell::in1 + k] = theirs[SenseCell::out1 + k];
  const int loc = cells[SenseCell::memloc];
  if (loc >= MemoryFirst && loc <= MemoryLast) {
    cells[SenseCell::memval] = theirs[loc];
    if (loc >= SenseCell::eye1 && loc <= SenseCell::eye9) s.EyeWatched = Numbers::Flag(true);
  }
  cells[SenseCell::reffixed] = OneIf(s.Fixed != 0);
  ReadOwnStores(rob);
}

void FetchSeenRobot(std::int16_t observer, std::int16_t seen) {
  if (!IsRobotSlot(observer) || !IsRobotSlot(seen)) return;
  FetchSeenLines(RobotTable[seen], RobotTable[observer].MemoryCells[SenseCell::memloc]);
}

void ReadSeenObstacle(std::int16_t observer, std::int16_t obstacle) {
  if (!IsRobotSlot(observer) || obstacle < 1 || obstacle > MaxObstacles) return;
  RobotRecord& rob = RobotTable[observer];
  const ObstacleRecord& o = ObstacleTable[static_cast<std::size_t>(obstacle)];
  auto& cells = rob.MemoryCells;

  cells[SenseCell::reftype] = 1;
  cells[SenseCell::refmulti] = 0;
  cells[SenseCell::refshell] = 0;
  cells[SenseCell::refbody] = 0;
  cells[SenseCell::refxpos] = Cell(double(o.Pos.X));
  cells[SenseCell::refypos] = Cell(double(o.Pos.Y));
  ReadRelativeVelocity(observer, o.Vel);
  for (int c = SenseCell::refup; c <= SenseCell::refkills; ++c) cells[c] = 0;
  for (int k = 0; k < RefOutputs; ++k) cells[SenseCell::in1 + k] = 0;
  cells[SenseCell::memval] = 0;
  cells[SenseCell::reffixed] = OneIf(o.Vel.X == 0 && o.Vel.Y == 0);
  ReadOwnStores(rob);
}

}  // namespace Senses
