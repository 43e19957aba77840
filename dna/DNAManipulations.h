#pragma once
// Robots made from DNA text files, the small scans over a DNA (its end, its genes,
// a gene's bounds), and the two stacks the DNA computes on.

#include <algorithm>
#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "dna/DnaElement.h"

namespace DNAManipulations {

// ---------------------------------------------------------------------------
// The integer stack and the flag stack of a DNA run. A push onto a full stack
// drops the oldest entry; a pop of an empty stack gives 0, or Empty for flags.

constexpr int ValueStackSize = 21;
constexpr int FlagStackSize = 101;

inline std::array<std::int32_t, ValueStackSize> ValueStack{};
inline int ValueStackTop = 0;  // values on the stack
inline std::array<bool, FlagStackSize> FlagStack{};
inline int FlagStackTop = 0;   // flags on the stack

enum class PoppedFlag : std::int8_t { False, True, Empty };

// Pushes and pops on a count of entries that the caller holds: the shared counts
// above, or those a run keeps in locals while it goes on. The entries are always
// those of the two arrays.
inline void PushValueOnto(int& top, std::int32_t v) {
  if (top == ValueStackSize) {
    std::copy(ValueStack.begin() + 1, ValueStack.end(), ValueStack.begin());
    --top;
  }
  ValueStack[static_cast<std::size_t>(top++)] = v;
}

inline std::int32_t PopValueFrom(int& top) { return top > 0 ? ValueStack[static_cast<std::size_t>(--top)] : 0; }

inline void PushFlagOnto(int& top, bool flag) {
  if (top == FlagStackSize) {
    std::copy(FlagStack.begin() + 1, FlagStack.end(), FlagStack.begin());
    --top;
  }
  FlagStack[static_cast<std::size_t>(top++)] = flag;
}

inline PoppedFlag PopFlagFrom(int& top) {
  if (top == 0) return PoppedFlag::Empty;
  return FlagStack[static_cast<std::size_t>(--top)] ? PoppedFlag::True : PoppedFlag::False;
}

inline void PushValue(std::int32_t v) { PushValueOnto(ValueStackTop, v); }
inline std::int32_t PopValue() { return PopValueFrom(ValueStackTop); }
inline void PushFlag(bool flag) { PushFlagOnto(FlagStackTop, flag); }
inline PoppedFlag PopFlag() { return PopFlagFrom(FlagStackTop); }

// ---------------------------------------------------------------------------
// Robots from DNA files

// A robot of the DNA file at `path`: a free slot with a random place, heading and
// colour, the file's DNA, labels and options, and the counts that depend on the
// DNA. Returns the slot, or -1 when the table is full or the file could not be
// read (the reader has shown why; the slot is free again). `path` becomes the file
// the user chose when the named one was missing.
int SpawnFromDnaFile(std::string& path);

// The random start of a new robot: x, y, heading, then blue, green and red are
// drawn in this order; energy 20000, one def label slot free, FName the file name.
void ScatterNewRobot(int robot, const std::string& path);

// Reads the DNA text file at `path` into `robot`: code, def labels, option lines
// and header. Returns false after telling the user why when the file cannot be
// read; a missing file offers a file dialog once (see the .cpp for the league copy).
bool ReadDnaFile(std::string& path, int robot);

// The lines of a DNA text into `robot`, whose DNA holds position 0 alone (as
// ReadDnaFile leaves it): the file reader's own parse, also for a text already in
// memory. Throws DNATokenizing::DnaWordError for a word or line that cannot be read.
void ReadDnaLines(std::istream& in, int robot);

// The line handlers of the reader: "def NAME VALUE" adds a label (at most 50), and
// "use NewMove" sets the robot's NewMove. A def line without a value throws
// DNATokenizing::DnaWordError.
void ReadDefLine(int robot, std::string_view line);
void ReadUseLine(int robot, std::string_view line);

// ---------------------------------------------------------------------------
// Scans. Each looks at positions 1..32000 at most and never beyond the array.

// The position of the first end element; 32001 when positions 1..32000 hold none.
int FindEndPosition(const std::vector<DnaElement>& dna);

// The number of "start" and "else" elements before the first end element.
std::int16_t CountGeneBodies(const std::vector<DnaElement>& dna);

// From `position` on, the first position holding a "stop" or any type-10 element;
// when none is found, the first position not looked at (32001 or the array size).
int FindGeneStop(const std::vector<DnaElement>& dna, int position);

// The position of the n-th "cond" before the first end element; 0 when there are
// fewer (or n is 0).
int FindNthCond(const std::vector<DnaElement>& dna, int n);

// Hands the robot's gene-activation flags to the gene-activations window.
void DrawGeneActivity(int robot);

// True when the array holds at least one element.
template <class Array>
bool ArrayHasItems(const Array& array) {
  return !array.empty();
}

}  // namespace DNAManipulations
