/*
 * Looks names up, appends new ones and counts them by scanning to the first empty entry.
 */
#include "tools/Flex.h"

namespace Flex {

std::int16_t NameIndex(std::string_view name, std::span<std::string> list) {
  const std::size_t upper = list.empty() ? 0 : list.size() - 1;
  std::size_t i = 1;
  while (i < upper && !list[i].empty() && list[i] != name) ++i;
  // With 31 entries upper is 30, so the last usable index is 29.
  if (i >= upper) return 0;
  if (list[i].empty()) list[i] = name;
  return static_cast<std::int16_t>(i);
}

std::int16_t NameCount(std::span<const std::string> list) {
  std::size_t i = 1;
  while (i < list.size() && !list[i].empty()) ++i;
  return static_cast<std::int16_t>(i - 1);
}

}  // namespace Flex
