/*
 * Gathers the robots tied to one another into a zero-terminated list, then moves, removes or
 * highlights them all. The three operations take the whole list from OrganismOf before they change
 * a robot, so later changes to ties cannot alter which cells are handled. A start that is not a
 * live robot gives an empty list and no effect.
 */
#include "world/Multibots.h"

#include "app/Forms.h"
#include "world/Numbers.h"
#include "world/Robots.h"

namespace Multibots {

namespace {

bool IsLiveRobot(int s) { return s >= 1 && s <= MaxRobotSlot && RobotTable[s].Exist; }

// The organism of a live robot; an empty list for anything else.
OrganismList OrganismOf(std::int16_t robot) {
  OrganismList list{};
  if (!IsLiveRobot(robot)) return list;
  list[0] = robot;
  CollectOrganism(list);
  return list;
}

double Sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

}  // namespace

void CollectOrganism(OrganismList& list) {
  for (int i = 0; i <= MaxOrganismCells && list[i] > 0; ++i) {
    const int robot = list[i];
    if (robot > MaxRobotSlot) break;
    const auto& ties = RobotTable[robot].Ties;
    for (int k = 1; k < TieListSize && ties[k].Partner > 0; ++k) {
      const std::int16_t p = ties[k].Partner;
      if (p > MaxRobotSlot) continue;
      // The list is also the queue of the outer loop: a partner not yet in it goes into the first
      // free entry and is visited later. With ties 3-7 and 7-9, a start at 3 gives 3, 7, 9; the
      // tie from 7 back to 3 adds nothing.
      int j = 0;
      while (j < MaxOrganismCells && list[j] != 0 && list[j] != p) ++j;
      if (j < MaxOrganismCells && list[j] == 0) list[j] = p;
    }
  }
  list[MaxOrganismCells] = 0;
}

void ShiftOrganismTo(std::int16_t robot, std::int32_t x, std::int32_t y) {
  const OrganismList list = OrganismOf(robot);
  if (list[0] == 0) return;
  // The first cell stands in when every cell lies beyond the starting best (or a
  // position is not a number), so that some cell is always chosen.
  int nearest = list[0];
  double best = 1e12;
  for (int i = 0; i < MaxOrganismCells && list[i] > 0; ++i) {
    const Vector& pos = RobotTable[list[i]].Pos;
    const double dx = double(x) - pos.X;
    const double dy = double(y) - pos.Y;
    const double d2 = dx * dx + dy * dy;
    if (d2 <= best) {
      best = d2;
      nearest = list[i];
    }
  }
  const double e = Numbers::RoundHalfEven(RobotTable[nearest].Pos.X);
  const double f = Numbers::RoundHalfEven(RobotTable[nearest].Pos.Y);
  // For x = 100 and a nearest cell at 40.3, e is 40 and dx is 59, which puts the cell at 99.3.
  // From 160 dx is -59 and the cell stops at 101. An axis with no difference is not shifted.
  const double dx = (x - e) - Sign(x - e);
  const double dy = (y - f) - Sign(y - f);
  for (int i = 0; i < MaxOrganismCells && list[i] > 0; ++i) {
    Vector& pos = RobotTable[list[i]].Pos;
    pos.X = static_cast<float>(pos.X + dx);
    pos.Y = static_cast<float>(pos.Y + dy);
  }
}

void DestroyOrganism(std::int16_t robot) {
  const OrganismList list = OrganismOf(robot);
  const std::int16_t particles = MDIForm1::nopoff;
  // Suppresses the particles for these removals only; the saved switch is put back after the loop.
  MDIForm1::nopoff = -1;
  for (int i = 0; i < MaxOrganismCells && list[i] > 0; ++i) {
    std::int16_t cell = list[i];
    Robots::RemoveRobot(cell);
  }
  MDIForm1::nopoff = particles;
}

void MarkOrganism(std::int16_t robot) {
  const OrganismList list = OrganismOf(robot);
  for (int i = 0; i < MaxOrganismCells && list[i] > 0; ++i) RobotTable[list[i]].Highlight = -1;
}

}  // namespace Multibots
