#include "world/WorldInvariants.h"

#include "world/Numbers.h"
#include "world/Robots.h"

namespace WorldInvariants {

namespace {

using Problems = std::vector<std::string>;

std::string Slot(int i) { return "robot " + Numbers::Plain(i); }

// The robot table: slots 0 and 10000 never live, no live slot above
// HighestRobotSlot, and every live robot's radius derived from its body.
void CheckRobotTable(Problems& out) {
  if (static_cast<int>(RobotTable.size()) != RobotTableSize) {
    out.push_back("robot table has " + Numbers::Plain(static_cast<std::int64_t>(RobotTable.size())) + " slots");
    return;
  }
  if (HighestRobotSlot < 0 || HighestRobotSlot > MaxRobotSlot)
    out.push_back("HighestRobotSlot " + Numbers::Plain(HighestRobotSlot) + " outside 0..9999");
  if (RobotTable[0].Exist) out.push_back("slot 0 is live");
  if (RobotTable[RobotTableSize - 1].Exist) out.push_back("slot 10000 is live");
  for (int i = 1; i < RobotTableSize - 1; ++i) {
    const RobotRecord& r = RobotTable[i];
    if (!r.Exist) continue;
    if (i > HighestRobotSlot)
      out.push_back(Slot(i) + " is live above HighestRobotSlot " + Numbers::Plain(HighestRobotSlot));
    if (r.Radius != Robots::BodyToRadius(r.Body))
      out.push_back(Slot(i) + " has radius " + Numbers::PlainSingle(r.Radius) + " for body " +
                    Numbers::PlainSingle(r.Body));
  }
}

}  // namespace

std::vector<std::string> Check() {
  Problems out;
  CheckRobotTable(out);
  return out;
}

}  // namespace WorldInvariants
