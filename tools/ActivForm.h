#pragma once
// The gene activations window without its painting: the smoothed activity level
// of each gene, and what one call draws (the boxes of the instant and levels rows,
// the ruler's numbers and ticks) in twips. The window (tools/gui/ActivForm) paints
// the plan onto a picture that keeps its drawing between calls.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ActivForm {

struct Rect {
  float Left, Top, Width, Height;
};

// The rows and the ruler as laid out (twips).
inline constexpr Rect LevelsRow{0, 0, 5715, 570};   // cornice2
inline constexpr Rect InstantRow{0, 555, 5715, 240};  // cornice
inline constexpr Rect Ruler{0, 810, 5715, 240};     // pbox

constexpr int Green = 0x00FF00, Red = 0x0000FF, Blue = 0xFF0000, Cyan = 0xFFFF00;

struct Box {
  float X1, Y1, X2, Y2;
  int Color;  // &HBBGGRR fill
};

struct Mark {
  std::string Text;
  float Left;       // of the text, relative to the ruler
  bool Tick;        // a tick from (TickX, 0) down half the ruler's height
  float TickX;
};

struct Plan {
  std::vector<Box> Boxes;   // instant row, then levels row
  bool RulerRedrawn = false;
  std::vector<Mark> Ruler;
};

class Levels {
 public:
  // ActivForm.DrawGrid: the flags of genes 1..G (element 0 not shown). Levels are
  // replaced by zeros when the flags' upper index differs from theirs.
  Plan DrawGrid(std::span<const std::int16_t> flags);
  const std::vector<std::int16_t>& ActivityLevels() const { return levels_; }

 private:
  std::vector<std::int16_t> levels_ = std::vector<std::int16_t>(2, 0);  // indexes 0..1 at load
};

// One level's step: a fifth of the way to 100 when the gene acted, a fifth of the
// way to 0 otherwise, rounded half to even.
std::int16_t NextLevel(std::int16_t level, bool acted);

// The ruler for n genes over width W (n 0 counts as 1).
std::vector<Mark> GeneNumbers(int n, float width);

}  // namespace ActivForm
