/*
 * Answers family questions by scanning the robot table for matching ids, and trims the population
 * to its limit. No child lists are kept, so expanding a robot costs a scan of the slots up to the
 * highest one. Each recursive walk carries one set of expanded ids by reference, created fresh by
 * the public function that starts it. Highlighting and drawing happen during the counting walk
 * itself.
 */
#include "tools/FamilyStandIn.h"

#include "app/Host.h"
#include "settings/SettingsRecord.h"
#include "world/Common.h"
#include "world/Robots.h"

#include <algorithm>
#include <unordered_set>

namespace Form1 {

namespace {

// The range is tested before the table is indexed, so slot 0 or a stray number is simply not live.
bool Live(int slot) { return slot >= 1 && slot < RobotTableSize && RobotTable[slot].Exist != 0; }

int Highest() { return std::min<int>(HighestRobotSlot, RobotTableSize - 1); }

// Ids already counted in this walk: robots that share an id would otherwise make
// the ancestry cyclic and the walk endless.
using Seen = std::unordered_set<std::int32_t>;

// Counts children at this level, then adds each child's own score one level deeper. With level 1
// and maxLevel 2, two children with three children each give 2 + 3 + 3 = 8.
double Score(std::int16_t robot, int level, int maxLevel, int kind, Seen& seen) {
  if (!Live(robot)) return 0;
  const RobotRecord& r = RobotTable[robot];
  // An id is marked when its robot is expanded, not when it is counted, so robots sharing an id at
  // the last level are each counted.
  if (!seen.insert(r.UniqueId).second) return 0;
  double count = 0;
  for (int i = 1; i <= Highest(); ++i) {
    RobotRecord& c = RobotTable[i];
    if (c.Exist == 0 || c.ParentId != r.UniqueId || i == robot) continue;
    if (seen.count(c.UniqueId)) continue;
    count += 1;
    if (kind == 1) c.Highlight = -1;
    if (kind == 3) {
      // White on the child's half, grey on the parent's; swapped when the child's
      // id is the smaller.
      const double mx = (c.Pos.X + r.Pos.X) / 2, my = (c.Pos.Y + r.Pos.Y) / 2;
      const bool swap = c.UniqueId < r.UniqueId;
      Host::Get().ArenaLine(c.Pos.X, c.Pos.Y, mx, my, swap ? 0x808080 : 0xFFFFFF);
      Host::Get().ArenaLine(mx, my, r.Pos.X, r.Pos.Y, swap ? 0xFFFFFF : 0x808080);
    }
    if (level < maxLevel) count += Score(static_cast<std::int16_t>(i), level + 1, maxLevel, kind, seen);
  }
  return count;
}

// The limit on visits stops further descent only: loops already running still count the children
// they find, so the result can pass 1000.
std::int16_t Discendenti(std::int16_t robot, std::int16_t& visits, Seen& seen) {
  if (visits >= 1000 || !Live(robot)) return 0;
  const RobotRecord& r = RobotTable[robot];
  if (!seen.insert(r.UniqueId).second) return 0;
  int count = 0;
  for (int i = 1; i <= Highest(); ++i) {
    const RobotRecord& c = RobotTable[i];
    if (c.Exist == 0 || c.ParentId != r.UniqueId || i == robot || seen.count(c.UniqueId)) continue;
    ++visits;
    count += 1 + Discendenti(static_cast<std::int16_t>(i), visits, seen);
  }
  return static_cast<std::int16_t>(std::min(count, 32767));
}

}  // namespace

std::int16_t discendenti(std::int16_t robot, std::int16_t& visits) {
  Seen seen;
  return Discendenti(robot, visits, seen);
}

// When several live robots carry the parent's id, the lowest slot wins.
std::int16_t parent(std::int16_t robot) {
  if (!Live(robot) || RobotTable[robot].ParentId == 0) return 0;
  for (int i = 1; i <= Highest(); ++i)
    if (RobotTable[i].Exist != 0 && RobotTable[i].UniqueId == RobotTable[robot].ParentId && i != robot)
      return static_cast<std::int16_t>(i);
  return 0;
}

double score(std::int16_t robot, std::int16_t level, std::int16_t maxLevel, std::int16_t kind) {
  if (kind == 2) {
    std::int16_t top = robot;
    // Slots already climbed end the loop when two robots name each other as parent.
    std::unordered_set<int> climbed{top};
    for (std::int16_t p = parent(top); p != 0 && climbed.insert(p).second; p = parent(p)) top = p;
    // The drawing walk has its own set, because ids it marked would be missing from the count
    // below.
    Seen tree;
    Score(top, 1, 1000, 3, tree);
  }
  Seen seen;
  const double count = Score(robot, level, maxLevel, kind, seen);
  if (kind == 1) Host::Get().Redraw();
  return count;
}

void popcontrol() {
  const int method = LiveSettings.PopLimitMethod;
  if (method != 1 && method != 2) return;
  int excess = PopulationCount - LiveSettings.PopulationLimit;
  for (; excess > 0; --excess) {
    std::int16_t victim = 0;
    if (method == 1) {
      for (int tries = 0; tries < 1000 && victim == 0; ++tries) {
        const auto n = static_cast<std::int16_t>(Common::RandomInt(1, Highest()));
        if (Live(n)) victim = n;
      }
    } else {
      // The strict comparison leaves the lowest slot as victim when ages are equal.
      for (int i = 1; i <= Highest(); ++i)
        if (Live(i) && (victim == 0 || RobotTable[i].Age > RobotTable[victim].Age)) victim = static_cast<std::int16_t>(i);
    }
    if (victim == 0) return;
    Robots::RemoveRobot(victim);
    PopulationCount = static_cast<std::int16_t>(std::max(0, PopulationCount - 1));
  }
}

}  // namespace Form1
