/*
 * Turns one robot's gene flags into the boxes and ruler marks to paint, and keeps a smoothed level
 * per gene between calls. DrawGrid moves every level one step through NextLevel each time it is
 * called, so calling it again with the same flags changes the picture.
 */
#include "tools/ActivForm.h"

#include "world/Numbers.h"

namespace ActivForm {

// From 0 an acting gene goes 20, 36, 49. Rounding stops the climb at 98 and the fall at 2, where a
// fifth of the rest is less than half a unit.
std::int16_t NextLevel(std::int16_t level, bool acted) {
  const double l = level;
  return Numbers::ToInt16(acted ? l + (100.0 - l) / 5.0 : l - l / 5.0);
}

std::vector<Mark> GeneNumbers(int n, float width) {
  if (n < 1) n = 1;
  std::vector<Mark> marks;
  const float slot = width / static_cast<float>(n);
  auto at = [&](int k, bool tick) {
    std::string t = Numbers::Plain(k);
    // Centres the number in its slot, reckoning 80 twips per character.
    const float left = slot * static_cast<float>(k - 1) + slot / 2 - 40.0f * static_cast<float>(t.size());
    marks.push_back({t, left, tick, slot * static_cast<float>(k - 1)});
  };
  if (n <= 24) {
    for (int k = 1; k <= n; ++k) at(k, false);
  } else {
    // The last gene is left out: 25 genes show 5, 10, 15 and 20.
    for (int k = 5; k <= n - 1; k += 5) at(k, true);
  }
  return marks;
}

Plan Levels::DrawGrid(std::span<const std::int16_t> flags) {
  Plan plan;
  // An empty array is a robot without genes, as one holding element 0 only.
  const int g = flags.empty() ? 0 : static_cast<int>(flags.size()) - 1;
  if (g > 0) {
    const float w = InstantRow.Width / static_cast<float>(g);
    for (int i = 0; i < g; ++i) {
      const float x = InstantRow.Left + static_cast<float>(i) * w;
      plan.Boxes.push_back({x, InstantRow.Top, InstantRow.Left + static_cast<float>(i + 1) * w,
                            InstantRow.Top + InstantRow.Height, flags[static_cast<std::size_t>(i + 1)] != 0 ? Green : Red});
    }
  }
  // Must come before the levels are stepped, as the loop below indexes levels_ by gene number.
  if (static_cast<int>(levels_.size()) - 1 != g) {
    levels_.assign(static_cast<std::size_t>(g) + 1, 0);
    plan.RulerRedrawn = true;
    plan.Ruler = GeneNumbers(g, Ruler.Width);
  }
  if (g > 0) {
    const float w = LevelsRow.Width / static_cast<float>(g);
    const float h0 = LevelsRow.Height;
    for (int i = 0; i < g; ++i) {
      std::int16_t& level = levels_[static_cast<std::size_t>(i + 1)];
      level = NextLevel(level, flags[static_cast<std::size_t>(i + 1)] != 0);
      const float h = static_cast<float>(level) / 100.0f * h0;
      const float x1 = LevelsRow.Left + static_cast<float>(i) * w;
      const float x2 = LevelsRow.Left + static_cast<float>(i + 1) * w;
      // Blue fills the part above the level and cyan the part below: level 50 splits the 570 twips
      // into 285 each.
      plan.Boxes.push_back({x1, LevelsRow.Top, x2, LevelsRow.Top + h0 - h, Blue});
      plan.Boxes.push_back({x1, LevelsRow.Top + h0 - h, x2, LevelsRow.Top + h0, Cyan});
    }
  }
  return plan;
}

}  // namespace ActivForm
