#pragma once
// Checks of what must hold between cycles in any world. Tests call Check() after
// running cycles; each module adds the invariants of its own tables.

#include <string>
#include <vector>

namespace WorldInvariants {

// One line per violated invariant, naming the slot; empty when all hold.
std::vector<std::string> Check();

}  // namespace WorldInvariants
