#pragma once
// One element of a DNA: a type code and a value, both signed 16-bit.
// A DNA is an array used from index 1; index 0 holds (0, 0) and never runs, and
// the program is ended by the first end element (10, 1).

#include <cstdint>
#include <vector>

struct DnaElement {
  std::int16_t Type = 0;
  std::int16_t Value = 0;

  friend bool operator==(const DnaElement&, const DnaElement&) = default;
};

using Dna = std::vector<DnaElement>;

namespace DnaElementType {
constexpr std::int16_t Number = 0;
constexpr std::int16_t StarNumber = 1;
constexpr std::int16_t Basic = 2;
constexpr std::int16_t Advanced = 3;
constexpr std::int16_t Bit = 4;
constexpr std::int16_t Condition = 5;
constexpr std::int16_t Logic = 6;
constexpr std::int16_t Store = 7;
constexpr std::int16_t Flow = 9;
constexpr std::int16_t End = 10;
}  // namespace DnaElementType

constexpr DnaElement EndElement{10, 1};
constexpr DnaElement BlankElement{-1, -1};
