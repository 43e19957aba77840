#pragma once
// The words of the DNA language: the keyword table of every element family, the
// sysvar table of named memory locations, the conversions between a word and a
// DNA element, the DNA listing, and the header and hash lines of DNA text files.
//
// The keyword table and the sysvar table are the only places where the words of
// the language are spelled; the tokenizer, the listing, the console and the help
// window all read them.

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "dna/DnaElement.h"

namespace DNATokenizing {

// ---------------------------------------------------------------------------
// Keyword families

struct KeywordFamily {
  std::int16_t Type;                          // the DnaElement.Type of the family
  std::string_view Name;                      // family name shown in mutation logs
  std::span<const std::string_view> Words;    // keyword k is Words[k - 1]
};

// The eight keyword families in lookup order: basic, advanced, bit, condition,
// logic, store, flow, end. A word is matched against them in this order.
std::span<const KeywordFamily> KeywordFamilies();

// The family of `type`, or nullptr for the types without keywords (0, 1, 8, -1 ...).
const KeywordFamily* FamilyOf(int type);

// The number of keywords of a family (10, 7, 9, 10, 4, 3, 4, 1); 0 for other types.
int FamilySize(int type);

// "number", "*number", "basic command" ... "flow command"; the empty text for 8,
// 10, negative and unknown types.
std::string FamilyName(int type);

// The keyword of `value` in one family, or the empty text when it has none.
std::string BasicOpText(int value);
std::string AdvancedOpText(int value);
std::string BitOpText(int value);
std::string ConditionText(int value);
std::string LogicText(int value);
std::string StoreText(int value);
std::string FlowText(int value);
std::string EndText(int value);

// The element of `word` in one family: (family type, keyword value), or
// (family type, 0) when the word is none of its keywords. Case-sensitive.
DnaElement BasicOpCode(std::string_view word);
DnaElement AdvancedOpCode(std::string_view word);
DnaElement BitOpCode(std::string_view word);
DnaElement ConditionCode(std::string_view word);
DnaElement LogicCode(std::string_view word);
DnaElement StoreCode(std::string_view word);
DnaElement FlowCode(std::string_view word);
DnaElement EndCode(std::string_view word);

// ---------------------------------------------------------------------------
// Sysvars and def labels

struct SysvarEntry {
  std::string Name;
  std::int16_t Location = 0;
};

constexpr int SysvarTableSize = 1001;  // entries 0..1000
constexpr int SysvarCount = 217;       // entries 1..217 are filled

// Entries 1..217 hold the sysvar names in their fixed order; entry 0 and entries
// 218..1000 stay empty (empty name, location 0). Filled at program start.
extern std::array<SysvarEntry, SysvarTableSize> SysvarTable;

// Fills entries 1..217 (again). The table is also filled before main() runs, so
// lookups made before the arena window loads see the names too.
void FillSysvarNames();

// The memory location a DNA value addresses: |v| mod 1000, 0 standing for 1000.
// Always 1..1000, so cell 0 is never addressed by the DNA.
constexpr int MemoryLocation(std::int64_t v) {
  std::int64_t key = (v < 0 ? -v : v) % 1000;
  return key == 0 ? 1000 : static_cast<int>(key);
}

// A word of DNA text that cannot become an element: a number outside its range.
// what() is the description shown in the load failure message.
class DnaWordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the number at the start of `text` as DNA words are read: blanks, tabs and
// line feeds anywhere are ignored; the longest leading decimal number (sign, digits,
// fraction, exponent) is taken, the rest ignored; no number gives 0; the value goes
// to the nearest integer, halves to even. Hexadecimal and octal forms are not
// numbers here ("&H10" reads as 0). Throws DnaWordError("Overflow") when the
// rounded value lies outside lo..hi.
std::int64_t ReadNumber(std::string_view text, std::int64_t lo, std::int64_t hi);

// A name (text starting with ".") or a number, as a 16-bit value. For a name: the
// location of the last sysvar whose name matches without regard to case, then the
// value of the last of the robot's 50 def labels that matches exactly; 0 when
// nothing matches. robot <= 0 ignores labels. The caller's text is not changed.
// Throws DnaWordError for a number outside -32768..32767.
std::int16_t TextToValue(std::string_view text, int robot);

// The text that names a value's location: "." and the last sysvar name at
// |value| mod 1000, overridden by the last of the robot's def labels whose value
// is the value itself (1..999); the decimal text of the value when nothing names
// it. A name that would read back as another location is never given (so a value
// naming location 437 is listed as its number), nor a label that would read back
// as another value (a label of 0 does not name 1000).
std::string LocationToName(std::int32_t value, int robot);

// ---------------------------------------------------------------------------
// Words and elements

// A word of DNA text into an element: a keyword of the first family that has it;
// else a word beginning with "*" is a *number whose location is the rest of the
// word; else a number or name. Throws DnaWordError for an out-of-range number.
DnaElement ConvertToken(std::string_view word, int robot);

// An element into its word: numbers in decimal (through LocationToName when
// namesFlag is set), *numbers as "*" and their location name, keywords as their
// word; the empty text for anything that has no word (the blank, type 8, a value
// that is no keyword). Never fails, whatever the element holds.
std::string ConvertToken(DnaElement element, int robot, bool namesFlag);

// ---------------------------------------------------------------------------
// Listing and DNA text files

// The robot's DNA as text: every word preceded by a blank, "VOID" for a word-less
// element, a line break after conditions, logic, store and flow commands, and
// (unless bannersOff) a banner comment after a stop that stands on its own line.
// Ends at the first end element, at the array's end or after position 32000.
std::string GenomeToText(int robot, bool bannersOff);

// The header values of the DNA file being read, held until its hash line is tested.
struct DnaHeaderRecord {
  std::string Name;
  std::int32_t Generation = 0;
  std::int32_t Mutations = 0;
};
extern DnaHeaderRecord DnaHeaderHold;

// The file hash: trims `text` in place (blanks at both ends, then every trailing
// CR LF) and returns `width` printable characters computed from it.
std::string ChecksumText(std::string& text, int width);

// The lines a DNA file begins with: "'#name: ", "'#generation: ", "'#mutations: "
// with the robot's values, then its def labels ("def NAME VALUE"), "use NewMove"
// when set and "shp N" for 1..9 polygon sides, each line ended by CR LF. The labels
// come before the code so that the names in the listing read back as written.
std::string BuildHeaderLines(int robot);

// The whole text of a DNA file for the robot: the header lines and the listing
// without banners, trimmed, CR LF, an empty line, and "'#hash: " with the hash.
std::string BuildDnaFileText(int robot);

// One header line ("'#key: value" or "/#key: value") of a file being read into
// `robot`. `hashText` holds the file's lines up to and including this one. A name
// applies at once; generation and mutations apply only through a matching hash
// line, and a hash that does not match is warned about. Throws DnaWordError for a
// number outside the 32-bit range.
void ReadHeaderLine(int robot, std::string_view line, std::string_view hashText);

}  // namespace DNATokenizing
