#pragma once
// The arena's family and population routines that the tool windows call. They
// belong to the arena window's core (app/Form1) and stand here, with their final
// names and arguments, until it provides them; then this file and its source go.

#include <cstdint>

namespace Form1 {

// The live descendants of `robot`: children are live robots whose ParentId is the
// robot's UniqueId, counted recursively. Each child found adds 1 to `visits`; a call
// made once `visits` has reached 1000 returns 0 at once.
std::int16_t discendenti(std::int16_t robot, std::int16_t& visits);

// The live descendants of `robot` down to `maxLevel` generations (level is 1 for
// the first call). Kind 0 counts; 1 also sets Highlight on each counted robot and
// redraws; 2 first draws the family tree of the robot's oldest ancestor reachable
// through live parents; 3 draws the links of the tree it counts.
double score(std::int16_t robot, std::int16_t level, std::int16_t maxLevel, std::int16_t kind);

// The slot of the live parent of `robot`, 0 when it has none.
std::int16_t parent(std::int16_t robot);

// While PopulationCount exceeds the live PopulationLimit, removes one robot chosen
// by PopLimitMethod (1: a random robot, 2: the oldest).
void popcontrol();

}  // namespace Form1
