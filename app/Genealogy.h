#pragma once
// The arena window's operations on the robots as a population: the family
// relation through UniqueId and ParentId, counting, highlighting and drawing
// descendants, the fittest robot, the population control, the wall blocks, the
// highlights and the end of stealth mode from the tray icon.
//
// Families are read from an index of the live robots by ParentId built once per
// call, so a count costs the robots visited rather than the robots visited times
// the table. Parent ids come from files while unique ids are handed out anew, so
// a loaded world can hold parent cycles or two robots of one id: every walk keeps
// the robots it has met and never enters one twice, which changes no count on a
// proper family tree.

#include <cstdint>

namespace Form1 {

// The worth of one descendant in a score.
constexpr double InvestedEnergy(int robot) { return (void)robot, 1.0; }

// The slot of r's parent: the last live robot in slot order whose UniqueId is r's
// ParentId; 0 when there is none.
std::int16_t parent(int r);

// The number of t's live descendants. `disce` counts the robots visited (callers
// pass 0): from 1000 on no deeper level is entered, while children met afterwards
// at the levels already entered still count 1 each.
std::int16_t discendenti(int t, std::int16_t& disce);

// What score counts or does on the way.
enum ScoreKind : std::int16_t { CountOnly = 0, Highlight = 1, Tree = 2, Links = 3 };

// The number of r's live descendants down to `maxrec` generations (reclev is the
// depth of this call, callers pass 1). Kind 1 highlights them and then draws the
// robots alone; kind 2 first draws r's family tree; kind 3 draws the link of each
// child to its parent.
double score(int r, std::int16_t reclev, std::int32_t maxrec, std::int16_t kind);

// Climbs from r to its oldest living ancestor and draws the links of the whole
// family below it.
void PaintFamilyTree(int r);

// The fittest live non-vegetable: the most children plus grandchildren, later
// slots winning ties; 0 when there is none.
std::int16_t fittest();

// Removes PopulationCount - PopulationLimit robots at most, picked at random
// (PopLimitMethod 1) or oldest first (2); other methods remove none.
void popcontrol();
// The population control after a stepped cycle: popcontrol when the method is 1
// or 2 and PopulationCount exceeds PopulationLimit.
void ControlPopulation();

// A live robot drawn at random from 1..HighestRobotSlot until a live one comes
// up; 0 when none lives.
std::int16_t PickRandomVictim();
// The oldest live robot, the lowest slot among equal ages; 0 when every live
// robot is of age 0.
std::int16_t PickOldestVictim();

// A wall block at (x, y): a fixed white robot named "Wall" with 1 energy and a
// DNA of ten (4, 4) elements and the end element. Nothing when the table is full.
void CreaMuro(std::int32_t x, std::int32_t y);

// Clears the highlight of every slot of the table (unfocus) or of slots
// 1..HighestRobotSlot (ClearHighlights).
void unfocus();
void ClearHighlights();

// "Change color": the colour dialog shown with the focused robot's colour, which
// the robot takes when the user accepts one.
void changerobcol();

// The tray icon was pressed: stealth mode ends.
void t_MouseDown(int button);

}  // namespace Form1
