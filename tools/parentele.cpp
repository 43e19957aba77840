/*
 * Passes the selected robot's slot to Form1::score with a depth and a kind (0 counts, 1 marks, 2
 * draws the tree) and turns the counts into text.
 */
#include "tools/parentele.h"

#include "app/Genealogy.h"
#include "world/Numbers.h"
#include "world/Robots.h"

namespace parentele {

namespace {

// Slot 0 or a slot outside the table means no selection.
bool Selected() { return FocusedRobot >= 1 && FocusedRobot < RobotTableSize; }

std::string Score(int depth, std::int16_t kind) {
  if (!Selected()) return Numbers::Str(0);
  // A depth of 0 or less stands for the whole tree.
  const auto max = static_cast<std::int16_t>(depth <= 0 ? 1000 : depth);
  return Numbers::Str(Form1::score(FocusedRobot, 1, max, kind));
}

}  // namespace

std::string CountDescendants(int depth) { return Score(depth, 0); }
std::string MarkOffspring(int depth) { return Score(depth, 1); }

void ShowAllFamilyTree() {
  if (Selected()) Form1::score(FocusedRobot, 1, 1000, 2);
}

}  // namespace parentele
