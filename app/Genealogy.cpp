/*
 * Works out robot descent from the ids stored in the robot table, and uses it to count, score,
 * highlight and draw families. The recursive walks read a sorted index in Family, built once per
 * query, so robots must not be added or removed during a walk. That index and its marks are
 * static, so a second Family built mid-walk would replace the first one's data. The remaining
 * functions cull robots above the population limit, lay wall blocks, and handle highlights, colour
 * and the return from stealth mode.
 */
#include "app/Genealogy.h"

#include "app/Forms.h"
#include "app/Host.h"
#include "dna/DNAManipulations.h"
#include "settings/SettingsRecord.h"
#include "world/Common.h"
#include "world/Numbers.h"
#include "world/Robots.h"

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

namespace Form1 {

namespace {

constexpr std::int32_t White = 0xFFFFFF;
constexpr std::int32_t Grey = 0x808080;

// Keeps every scan inside the table; with a bound of 0, loops starting at slot 1 do not run.
int RobotBound() { return std::clamp<int>(HighestRobotSlot, 0, MaxRobotSlot); }

bool Live(int slot) { return slot >= 1 && slot <= MaxRobotSlot && RobotTable[slot].Exist != 0; }

// The live robots of slots 1..HighestRobotSlot (read once) by their parent's id,
// in slot order within one id; and the robots met by the walk under way.
class Family {
 public:
  Family() {
    const int bound = RobotBound();
    byParent_.clear();
    for (int i = 1; i <= bound; ++i)
      if (RobotTable[i].Exist != 0) byParent_.emplace_back(RobotTable[i].ParentId, static_cast<std::int16_t>(i));
    std::sort(byParent_.begin(), byParent_.end());
    // Sized on first use only. Stamps left by earlier instances are harmless because NewWalk moves
    // on to a new number.
    if (met_.empty()) met_.assign(RobotTableSize, 0);
    NewWalk();
  }

  // The live children of robot r, in slot order.
  std::span<const std::pair<std::int32_t, std::int16_t>> Children(int r) const {
    const std::int32_t id = RobotTable[r].UniqueId;
    // Pairs compare by id, then slot, so slots 0 and 32767 bracket all entries of one id. For id
    // 57 the range runs from (57, 0) to (57, 32767), and is empty when 57 has no live children.
    auto lo = std::lower_bound(byParent_.begin(), byParent_.end(), std::pair<std::int32_t, std::int16_t>(id, 0));
    auto hi = std::upper_bound(byParent_.begin(), byParent_.end(),
                               std::pair<std::int32_t, std::int16_t>(id, std::int16_t{32767}));
    return {lo, hi};
  }

  // Forgets the robots met so far.
  void NewWalk() {
    // Raising the walk number outdates all marks without touching the vector. When the counter
    // wraps to 0, old stamps could match again, so they are cleared and numbering restarts at 1.
    if (++walk_ == 0) {
      std::fill(met_.begin(), met_.end(), 0);
      walk_ = 1;
    }
  }
  // Marks `slot` met; false when it had been met already in this walk.
  bool Meet(int slot) {
    if (met_[slot] == walk_) return false;
    met_[slot] = walk_;
    return true;
  }

 private:
  // Kept between calls: a walk over a large world allocates nothing.
  static inline std::vector<std::pair<std::int32_t, std::int16_t>> byParent_;
  static inline std::vector<std::uint32_t> met_;
  static inline std::uint32_t walk_ = 0;
};

// Draws the line in two halves meeting at the midpoint, white on the side of the lower id's
// partner, the robot with the higher id. With x at 100 and 300, the colour changes at 200.
void Link(int child, int parentSlot) {
  const RobotRecord& c = RobotTable[child];
  const RobotRecord& p = RobotTable[parentSlot];
  const double mx = (double{c.Pos.X} + p.Pos.X) / 2;
  const double my = (double{c.Pos.Y} + p.Pos.Y) / 2;
  std::int32_t childHalf = White, parentHalf = Grey;
  if (p.UniqueId > c.UniqueId) std::swap(childHalf, parentHalf);
  Host::Get().ArenaLine(c.Pos.X, c.Pos.Y, mx, my, childHalf);
  Host::Get().ArenaLine(mx, my, p.Pos.X, p.Pos.Y, parentHalf);
}

// Sums the invested energy of the descendants, leaving out r itself. Children are added at any
// level, but the walk goes deeper only while reclev is below maxrec: starting at 1 with maxrec 2
// covers children and grandchildren.
double Score(Family& family, int r, int reclev, std::int32_t maxrec, std::int16_t kind) {
  double sum = 0;
  for (const auto& [id, child] : family.Children(r)) {
    // Stops endless recursion when parent ids form a loop, and keeps a robot from being added
    // twice.
    if (!family.Meet(child)) continue;
    if (reclev < maxrec) sum += Score(family, child, reclev + 1, maxrec, kind);
    sum += InvestedEnergy(child);
    if (kind == Highlight) RobotTable[child].Highlight = -1;
    if (kind == Links) Link(child, r);
  }
  return sum;
}

// The running count disce is shared by the whole recursion. From 1000 on, no further level is
// opened, but siblings in loops already under way are still counted, so the result can exceed
// 1000.
std::int16_t Descendants(Family& family, int t, std::int16_t& disce) {
  if (disce >= 1000) return 0;
  std::int32_t sum = 0;
  for (const auto& [id, child] : family.Children(t)) {
    if (!family.Meet(child)) continue;
    disce = Numbers::Clamp16(std::int64_t{disce} + 1);
    sum = Numbers::Clamp32(std::int64_t{sum} + 1 + Descendants(family, child, disce));
  }
  return Numbers::Clamp16(sum);
}

}  // namespace

// Returns 0 when the parent is no longer alive. The scan does not stop at a match, so the highest
// matching slot wins.
std::int16_t parent(int r) {
  if (!(r >= 0 && r < RobotTableSize)) return 0;
  const std::int32_t id = RobotTable[r].ParentId;
  std::int16_t result = 0;
  const int bound = RobotBound();
  for (int i = 1; i <= bound; ++i)
    if (RobotTable[i].Exist != 0 && RobotTable[i].UniqueId == id) result = static_cast<std::int16_t>(i);
  return result;
}

std::int16_t discendenti(int t, std::int16_t& disce) {
  if (!(t >= 0 && t < RobotTableSize)) return 0;
  Family family;
  // The starting robot is marked first, so a loop of ids cannot count it as its own descendant.
  family.Meet(t);
  return Descendants(family, t, disce);
}

double score(int r, std::int16_t reclev, std::int32_t maxrec, std::int16_t kind) {
  if (!(r >= 0 && r < RobotTableSize)) return 0;
  if (kind == Tree) {
    PaintFamilyTree(r);
    kind = CountOnly;
  }
  Family family;
  family.Meet(r);
  const double sum = Score(family, r, reclev, maxrec, kind);
  // One picture once every descendant is highlighted.
  if (kind == Highlight) Host::Get().DrawAllRobs();
  return sum;
}

void PaintFamilyTree(int r) {
  if (!(r >= 0 && r < RobotTableSize)) return;
  // The oldest living ancestor, by one index of the live robots' ids: the last
  // live slot of an id is its robot, as for `parent`.
  std::vector<std::pair<std::int32_t, std::int16_t>> byId;
  const int bound = RobotBound();
  for (int i = 1; i <= bound; ++i)
    if (RobotTable[i].Exist != 0) byId.emplace_back(RobotTable[i].UniqueId, static_cast<std::int16_t>(i));
  std::sort(byId.begin(), byId.end());
  auto parentOf = [&byId](int slot) -> int {
    const std::int32_t id = RobotTable[slot].ParentId;
    // The entry just before the upper bound is the highest slot holding this id, if its id matches
    // at all.
    auto hi = std::upper_bound(byId.begin(), byId.end(), std::pair<std::int32_t, std::int16_t>(id, std::int16_t{32767}));
    if (hi == byId.begin() || (hi - 1)->first != id) return 0;
    return (hi - 1)->second;
  };
  // Ends the climb if parent ids lead back to a robot already passed.
  std::vector<bool> climbed(RobotTableSize, false);
  climbed[r] = true;
  int root = r;
  for (int p = parentOf(root); p > 0 && !climbed[p]; p = parentOf(root)) {
    climbed[p] = true;
    root = p;
  }
  // Passing Links rather than Tree matters: Tree would call this function again without end.
  score(root, 1, 1000, Links);
}

// Scores each live robot whose Veg is 0 on two generations of descendants. Since the comparison
// accepts equality, ties go to the higher slot, and a robot scoring 0 can still be chosen.
std::int16_t fittest() {
  Family family;
  double best = 0;
  std::int16_t result = 0;
  const int bound = RobotBound();
  for (int i = 1; i <= bound; ++i) {
    const RobotRecord& rob = RobotTable[i];
    if (rob.Exist == 0 || rob.Veg != 0) continue;
    family.NewWalk();
    family.Meet(i);
    const double s = Score(family, i, 1, 2, CountOnly);
    if (s >= best) {
      best = s;
      result = static_cast<std::int16_t>(i);
    }
  }
  return result;
}

std::int16_t PickRandomVictim() {
  const int bound = RobotBound();
  bool any = false;
  for (int i = 1; i <= bound && !any; ++i) any = RobotTable[i].Exist != 0;
  // Without a live robot the drawing loop below would never end.
  if (!any) return 0;
  for (;;) {
    const std::int32_t i = Common::RandomInt(1, bound);
    if (Live(i)) return static_cast<std::int16_t>(i);
  }
}

// Ties go to the lowest slot. Robots of age 0 are not picked, so the result can be 0 even with
// live robots.
std::int16_t PickOldestVictim() {
  std::int32_t best = 0;
  std::int16_t result = 0;
  const int bound = RobotBound();
  for (int i = 1; i <= bound; ++i) {
    const RobotRecord& rob = RobotTable[i];
    if (rob.Exist != 0 && rob.Age > best) {
      best = rob.Age;
      result = static_cast<std::int16_t>(i);
    }
  }
  return result;
}

// Counts down a local copy, one per round, so the loop ends even if no victim is found. With 105
// robots and a limit of 100 it makes five attempts.
void popcontrol() {
  std::int32_t n = PopulationCount;
  while (n > LiveSettings.PopulationLimit) {
    std::int16_t victim = 0;
    if (LiveSettings.PopLimitMethod == 1) victim = PickRandomVictim();
    else if (LiveSettings.PopLimitMethod == 2) victim = PickOldestVictim();
    if (victim != 0) Robots::RemoveRobot(victim);
    --n;
  }
}

void ControlPopulation() {
  const std::int16_t method = LiveSettings.PopLimitMethod;
  if ((method == 1 || method == 2) && PopulationCount > LiveSettings.PopulationLimit) popcontrol();
}

void CreaMuro(std::int32_t x, std::int32_t y) {
  const std::int16_t slot = Robots::FirstFreeRobotSlot();
  if (slot == 0) return;
  RobotRecord& rob = RobotTable[slot];
  rob.FName = "Wall";
  rob.Exist = -1;
  rob.Wall = -1;
  rob.Fixed = -1;
  rob.Pos.X = static_cast<float>(x);
  rob.Pos.Y = static_cast<float>(y);
  rob.Nrg = 1;
  rob.Color = White;
  rob.CondCount = 0;
  rob.MemoryCells.fill(0);
  // The cycle takes Fixed from fixpos: with the cell clear the block would come
  // loose at its first cycle and drift off the path it was laid on.
  rob.MemoryCells[216] = 1;  // fixpos
  rob.Dna.assign(12, DnaElement{4, 4});
  rob.Dna[0] = DnaElement{0, 0};
  rob.Dna[11] = DnaElement{10, 1};
  // The length the DNA has: with none, the upkeep of the DNA's length would pay
  // the block instead of costing it.
  rob.DnaLength = Numbers::Clamp16(DNAManipulations::FindEndPosition(rob.Dna));
  std::fill(rob.DnaUsageCounts.begin(), rob.DnaUsageCounts.begin() + 11, std::int16_t{0});
  std::fill(rob.Skin.begin(), rob.Skin.begin() + 13, std::int16_t{0});
}

// Clears the whole table, including slots above HighestRobotSlot, which ClearHighlights leaves
// alone.
void unfocus() {
  for (int i = 1; i < RobotTableSize; ++i) RobotTable[i].Highlight = 0;
}

void ClearHighlights() {
  const int bound = RobotBound();
  for (int i = 1; i <= bound; ++i) RobotTable[i].Highlight = 0;
}

void changerobcol() {
  if (!Live(FocusedRobot)) return;
  int color = RobotTable[FocusedRobot].Color;
  if (Host::Get().ChooseColor(color)) RobotTable[FocusedRobot].Color = color & 0xFFFFFF;
}

void t_MouseDown(int button) {
  (void)button;
  if (MDIForm1::stealthmode == 0) return;
  Host::Get().EndStealthMode();
  MDIForm1::stealthmode = 0;
}

}  // namespace Form1
