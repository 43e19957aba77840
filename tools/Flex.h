#pragma once
// Name lists: a string array used from index 1 upwards and ended by its first
// empty entry. The entry at the array's last index (its upper bound) always stays
// empty, so a list of upper bound U holds at most U - 1 names, numbered 1..U - 1 in
// the order they first appeared.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Flex {

// The index of `name` in the list, added at the end when it is new; 0 when the
// list is full and `name` is not in it (the list is left as it was). Names are
// compared exactly.
std::int16_t NameIndex(std::string_view name, std::span<std::string> list);

// The names from index 1 up to the first empty entry.
std::int16_t NameCount(std::span<const std::string> list);

}  // namespace Flex
