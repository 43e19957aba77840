#include "world/WorldInvariants.h"

#include "world/Numbers.h"
#include "world/Robots.h"
#include "world/Shots_Module.h"

#include <cmath>

namespace WorldInvariants {

namespace {

using Problems = std::vector<std::string>;

std::string Slot(int i) { return "robot " + Numbers::Plain(i); }

// The robot table: slots 0 and 10000 never live, no live slot above
// HighestRobotSlot, every live robot's radius derived from its body and its
// heading's vector that of its heading (the touch senses take the side of a touch
// from the vector).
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
    constexpr double Rounding = 1e-5;
    if (std::fabs(r.AimVector.X - std::cos(double(r.Aim))) > Rounding ||
        std::fabs(r.AimVector.Y - std::sin(double(r.Aim))) > Rounding)
      out.push_back(Slot(i) + " heads " + Numbers::PlainSingle(r.Aim) + " with the heading vector " +
                    Numbers::PlainSingle(r.AimVector.X) + ", " + Numbers::PlainSingle(r.AimVector.Y));
  }
}

// The shot table: its size matches ShotCapacity, the free-slot search starts
// inside it, slot 0 is never live; every live shot's owner is a robot slot or 0
// and its payload at most 32000 (a memory location above 1000, which a loaded file
// may hold, is brought into the memory when the shot hits); a stored virus
// belongs to a live robot that holds it, and a robot's VirusShotIndex is 0 or
// names its own stored virus.
void CheckShotTable(Problems& out) {
  auto shot = [](std::int64_t i) { return "shot " + Numbers::Plain(i); };
  if (ShotCapacity < 1 || static_cast<std::int64_t>(ShotTable.size()) != std::int64_t{ShotCapacity} + 1) {
    out.push_back("shot table has " + Numbers::Plain(static_cast<std::int64_t>(ShotTable.size())) +
                  " slots for capacity " + Numbers::Plain(std::int64_t{ShotCapacity}));
    return;
  }
  if (NextShotSlot < 1 || NextShotSlot > ShotCapacity)
    out.push_back("NextShotSlot " + Numbers::Plain(std::int64_t{NextShotSlot}) + " outside 1.." +
                  Numbers::Plain(std::int64_t{ShotCapacity}));
  if (ShotTable[0].Exist) out.push_back("shot slot 0 is live");
  for (std::int32_t i = 1; i <= ShotCapacity; ++i) {
    const ShotRecord& s = ShotTable[i];
    if (!s.Exist) continue;
    if (s.Parent < 0 || s.Parent > MaxRobotSlot)
      out.push_back(shot(i) + " has owner " + Numbers::Plain(s.Parent));
    if (s.Value > 32000) out.push_back(shot(i) + " carries " + Numbers::Plain(s.Value));
    if (s.Stored && (s.Parent < 1 || s.Parent > MaxRobotSlot || !RobotTable[s.Parent].Exist ||
                     RobotTable[s.Parent].VirusShotIndex != i))
      out.push_back(shot(i) + " is a stored virus that its owner " + Numbers::Plain(s.Parent) + " does not hold");
  }
  for (int r = 1; r <= MaxRobotSlot; ++r) {
    const std::int32_t v = RobotTable[r].VirusShotIndex;
    if (!RobotTable[r].Exist || v == 0) continue;
    if (v < 1 || v > ShotCapacity || !ShotTable[v].Exist || !ShotTable[v].Stored || ShotTable[v].Parent != r)
      out.push_back(Slot(r) + " holds shot " + Numbers::Plain(std::int64_t{v}) + ", which is no stored virus of its own");
  }
}

// The tie lists: entry 0 and entry 10 free, ties in entries 1.. without gaps,
// each tie stored at both of its robots (a live robot, not the robot itself) with
// the two entries naming each other and exactly one of them the initiator's end;
// NumTies never below the ties held (it is recounted once per cycle, while cuts
// between recounts leave it higher).
void CheckTies(Problems& out) {
  for (int i = 1; i <= MaxRobotSlot; ++i) {
    const RobotRecord& r = RobotTable[i];
    if (!r.Exist) continue;
    const auto& ties = r.Ties;
    const std::string at = Slot(i) + " tie ";
    if (ties[0].Partner != 0) out.push_back(at + "entry 0 is used");
    if (ties[TieListSize - 1].Partner != 0) out.push_back(at + "entry 10 is used");
    int count = 0;
    while (count < TieListSize - 1 && ties[count + 1].Partner > 0) ++count;
    for (int k = count + 1; k < TieListSize; ++k)
      if (ties[k].Partner != 0) out.push_back(at + Numbers::Plain(k) + " lies after the end of the list");
    for (int k = 1; k <= count; ++k) {
      const TieRecord& t = ties[k];
      const std::string entry = at + Numbers::Plain(k);
      const int p = t.Partner;
      if (p == i || p > MaxRobotSlot || !RobotTable[p].Exist) {
        out.push_back(entry + " leads to " + Numbers::Plain(p) + ", which is no other live robot");
        continue;
      }
      const int j = t.PartnerSlot;
      if (j < 1 || j >= TieListSize - 1) {
        out.push_back(entry + " names entry " + Numbers::Plain(j) + " of robot " + Numbers::Plain(p));
        continue;
      }
      const TieRecord& back = RobotTable[p].Ties[j];
      if (back.Partner != i || back.PartnerSlot != k)
        out.push_back(entry + " is not stored at robot " + Numbers::Plain(p) + " entry " + Numbers::Plain(j));
      else if ((t.Back == 0) == (back.Back == 0))
        out.push_back(entry + " and its other end agree on who made the tie");
    }
    if (!(r.NumTies >= count) || r.NumTies != std::floor(r.NumTies))
      out.push_back(Slot(i) + " has NumTies " + Numbers::PlainSingle(r.NumTies) + " for " + Numbers::Plain(count) +
                    " ties");
  }
}

}  // namespace

std::vector<std::string> Check() {
  Problems out;
  CheckRobotTable(out);
  CheckShotTable(out);
  CheckTies(out);
  return out;
}

}  // namespace WorldInvariants
