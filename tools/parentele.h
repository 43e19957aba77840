#pragma once
// The family ties window without its widgets: the counts and marks it asks the
// arena for about the selected robot. With no robot selected every count is 0 and
// nothing is marked or drawn.

#include <cstdint>
#include <string>

namespace parentele {

constexpr int MinDepth = 1, MaxDepth = 10;

// The count of live descendants down to `depth` generations, as the window shows it
// (" 3"); kind 0 counts, 1 counts and marks them.
std::string CountDescendants(int depth);
std::string MarkOffspring(int depth);
// The whole family tree of the selected robot drawn over the arena.
void ShowAllFamilyTree();

}  // namespace parentele
