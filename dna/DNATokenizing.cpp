#include "dna/DNATokenizing.h"

#include <charconv>
#include <limits>
#include <utility>

#include "app/Host.h"
#include "world/Numbers.h"
#include "world/Robots.h"

namespace DNATokenizing {

namespace {

// ---------------------------------------------------------------------------
// The keyword table. Keyword k of a family is its Words[k - 1]; the tables are
// dense from 1, which the mutation engine relies on to find a family's size.

constexpr std::string_view BasicWords[] = {"add", "sub", "mult", "div", "rnd",
                                           "*",   "mod", "sgn",  "abs", "dup"};
constexpr std::string_view AdvancedWords[] = {"angle", "dist", "ceil", "floor",
                                              "sqr",   "pow",  "pyth"};
constexpr std::string_view BitWords[] = {"~", "&", "|", "^", "++", "--", "-", "<<", ">>"};
constexpr std::string_view ConditionWords[] = {"<",  ">",   "=",  "!=", "%=",
                                               "!%=", "~=", "!~=", ">=", "<="};
constexpr std::string_view LogicWords[] = {"and", "or", "xor", "not"};
constexpr std::string_view StoreWords[] = {"store", "inc", "dec"};
constexpr std::string_view FlowWords[] = {"cond", "start", "else", "stop"};
constexpr std::string_view EndWords[] = {"end"};

constexpr KeywordFamily Families[] = {
    {DnaElementType::Basic, "basic command", BasicWords},
    {DnaElementType::Advanced, "advanced command", AdvancedWords},
    {DnaElementType::Bit, "bit command", BitWords},
    {DnaElementType::Condition, "condition", ConditionWords},
    {DnaElementType::Logic, "logic operator", LogicWords},
    {DnaElementType::Store, "store command", StoreWords},
    {DnaElementType::Flow, "flow command", FlowWords},
    {DnaElementType::End, "", EndWords},
};

// ---------------------------------------------------------------------------

std::array<SysvarEntry, SysvarTableSize> FilledSysvarTable() {
  std::array<SysvarEntry, SysvarTableSize> table{};
  for (int k = 1; k <= SysvarCount; ++k) {
    table[k].Name = std::string(SysvarNames[k - 1].first);
    table[k].Location = SysvarNames[k - 1].second;
  }
  return table;
}

// The def labels of a robot slot, or nullptr when `robot` names no slot.
const std::array<DefRecord, DefTableSize>* LabelsOf(int robot) {
  if (robot <= 0 || robot >= static_cast<int>(RobotTable.size())) return nullptr;
  return &RobotTable[robot].DefNames;
}

constexpr int LabelSlots = DefTableSize - 1;  // slots 1..50

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

// Location of a name (without its dot): the last sysvar matching without regard to
// case, then the last label matching exactly; 0 when nothing matches.
std::int16_t NameToLocation(std::string_view name, int robot) {
  std::int16_t result = 0;
  for (int k = 1; k < SysvarTableSize; ++k) {
    const SysvarEntry& e = SysvarTable[k];
    if (EqualIgnoringCase(e.Name, name)) result = e.Location;
  }
  if (const auto* labels = LabelsOf(robot)) {
    for (int k = 1; k <= LabelSlots; ++k)
      if ((*labels)[k].Name == name) result = (*labels)[k].Value;
  }
  return result;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr std::string_view Blanks = " ";

std::string_view Trim(std::string_view s) {
  std::size_t b = s.find_first_not_of(Blanks);
  if (b == std::string_view::npos) return {};
  std::size_t e = s.find_last_not_of(Blanks);
  return s.substr(b, e - b + 1);
}

std::string Plain(std::int64_t v) { return std::to_string(v); }

// Keeps the low 16 bits of a 32-bit header value.
std::int16_t Low16(std::int32_t v) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(v) & 0xFFFFu));
}

// Constants of the file hash, the same for writer and reader: the accumulators are
// kept modulo HashModulus, and each hash character is HashBase plus its
// accumulator modulo HashRange, so every character lies in "0".."z", above the
// blank and never an apostrophe (which would start a trailing comment).
constexpr std::int64_t HashModulus = 65521;
constexpr int HashBase = 48;
constexpr int HashRange = 75;

}  // namespace

std::array<SysvarEntry, SysvarTableSize> SysvarTable = FilledSysvarTable();
DnaHeaderRecord DnaHeaderHold;

// ---------------------------------------------------------------------------
// Keyword families

std::span<const KeywordFamily> KeywordFamilies() { return Families; }

const KeywordFamily* FamilyOf(int type) {
  for (const KeywordFamily& f : Families)
    if (f.Type == type) return &f;
  return nullptr;
}

int FamilySize(int type) {
  const KeywordFamily* f = FamilyOf(type);
  return f ? static_cast<int>(f->Words.size()) : 0;
}

std::string FamilyName(int type) {
  if (type == DnaElementType::Number) return "number";
  if (type == DnaElementType::StarNumber) return "*number";
  const KeywordFamily* f = FamilyOf(type);
  return f ? std::string(f->Name) : std::string();
}

namespace {

std::string KeywordText(int type, int value) {
  const KeywordFamily* f = FamilyOf(type);
  if (!f || value < 1 || value > static_cast<int>(f->Words.size())) return {};
  return std::string(f->Words[value - 1]);
}

DnaElement KeywordCode(int type, std::string_view word) {
  const KeywordFamily* f = FamilyOf(type);
  for (std::size_t k = 0; k < f->Words.size(); ++k)
    if (f->Words[k] == word) return {static_cast<std::int16_t>(type), static_cast<std::int16_t>(k + 1)};
  return {static_cast<std::int16_t>(type), 0};
}

}  // namespace

std::string BasicOpText(int value) { return KeywordText(DnaElementType::Basic, value); }
std::string AdvancedOpText(int value) { return KeywordText(DnaElementType::Advanced, value); }
std::string BitOpText(int value) { return KeywordText(DnaElementType::Bit, value); }
std::string ConditionText(int value) { return KeywordText(DnaElementType::Condition, value); }
std::string LogicText(int value) { return KeywordText(DnaElementType::Logic, value); }
std::string StoreText(int value) { return KeywordText(DnaElementType::Store, value); }
std::string FlowText(int value) { return KeywordText(DnaElementType::Flow, value); }
std::string EndText(int value) { return KeywordText(DnaElementType::End, value); }

DnaElement BasicOpCode(std::string_view w) { return KeywordCode(DnaElementType::Basic, w); }
DnaElement AdvancedOpCode(std::string_view w) { return KeywordCode(DnaElementType::Advanced, w); }
DnaElement BitOpCode(std::string_view w) { return KeywordCode(DnaElementType::Bit, w); }
DnaElement ConditionCode(std::string_view w) { return KeywordCode(DnaElementType::Condition, w); }
DnaElement LogicCode(std::string_view w) { return KeywordCode(DnaElementType::Logic, w); }
DnaElement StoreCode(std::string_view w) { return KeywordCode(DnaElementType::Store, w); }
DnaElement FlowCode(std::string_view w) { return KeywordCode(DnaElementType::Flow, w); }
DnaElement EndCode(std::string_view w) { return KeywordCode(DnaElementType::End, w); }

// ---------------------------------------------------------------------------
// Sysvars, labels and numbers

void FillSysvarNames() { SysvarTable = FilledSysvarTable(); }

std::int64_t ReadNumber(std::string_view text, std::int64_t lo, std::int64_t hi) {
  // Blanks, tabs and line feeds inside a word do not count.
  std::string s;
  s.reserve(text.size());
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\n') s += c;

  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  std::size_t intBegin = i;
  while (i < s.size() && IsDigit(s[i])) ++i;
  std::string_view intPart(s.data() + intBegin, i - intBegin);
  std::string_view fracPart;
  if (i < s.size() && s[i] == '.') {
    std::size_t fracBegin = ++i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    fracPart = std::string_view(s.data() + fracBegin, i - fracBegin);
  }
  if (intPart.empty() && fracPart.empty()) return 0;  // no number at the start

  // An exponent belongs to the number only when it has digits. Its value is
  // saturated: anything beyond a few digits is out of every range anyway.
  std::int64_t exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    bool expNegative = false;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) expNegative = s[j++] == '-';
    if (j < s.size() && IsDigit(s[j])) {
      for (; j < s.size() && IsDigit(s[j]); ++j)
        exponent = std::min<std::int64_t>(exponent * 10 + (s[j] - '0'), 100000);
      if (expNegative) exponent = -exponent;
    }
  }

  // The decimal order of the first significant digit decides the far cases
  // without converting: at least 1e10 is out of every range, below 0.1 rounds to 0.
  std::string digits = std::string(intPart) + std::string(fracPart);
  std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return 0;
  std::int64_t order = static_cast<std::int64_t>(intPart.size()) - static_cast<std::int64_t>(first) - 1 + exponent;
  if (order >= 10) throw DnaWordError("Overflow");
  if (order < -1) return 0;

  std::string number = std::string(intPart.empty() ? "0" : intPart) + "." + std::string(fracPart) + "e" +
                       std::to_string(exponent);
  double v = 0;
  std::from_chars(number.data(), number.data() + number.size(), v, std::chars_format::general);
  double r = Numbers::RoundHalfEven(negative ? -v : v);
  if (r < static_cast<double>(lo) || r > static_cast<double>(hi)) throw DnaWordError("Overflow");
  return static_cast<std::int64_t>(r);
}

std::int16_t TextToValue(std::string_view text, int robot) {
  if (!text.empty() && text.front() == '.') return NameToLocation(text.substr(1), robot);
  return static_cast<std::int16_t>(ReadNumber(text, -32768, 32767));
}

std::string LocationToName(std::int32_t value, int robot) {
  std::string result = Plain(value);
  const int key = static_cast<int>((value < 0 ? -static_cast<std::int64_t>(value) : value) % 1000);
  // A name is given only when it reads back as the same location; a name shared by
  // two entries (or shadowed by a label) would otherwise list one cell and read
  // back as another.
  for (int k = 1; k < SysvarTableSize && SysvarTable[k].Location != 0; ++k) {
    const SysvarEntry& e = SysvarTable[k];
    if (e.Location == key && NameToLocation(e.Name, robot) == key) result = "." + e.Name;
  }
  // A label reads back as its own value, so it names only that value: a label of
  // 5 naming 1005, or one of 0 naming 1000, would come back as a different number.
  if (value != 0 && value == key) {
    if (const auto* labels = LabelsOf(robot)) {
      for (int k = 1; k <= LabelSlots; ++k) {
        const DefRecord& d = (*labels)[k];
        if (!d.Name.empty() && d.Value == key && NameToLocation(d.Name, robot) == key) result = "." + d.Name;
      }
    }
  }
  return result;
}

// ---------------------------------------------------------------------------
// Words and elements

DnaElement ConvertToken(std::string_view word, int robot) {
  for (const KeywordFamily& f : Families) {
    DnaElement e = KeywordCode(f.Type, word);
    if (e.Value != 0) return e;
  }
  if (!word.empty() && word.front() == '*')
    return {DnaElementType::StarNumber, TextToValue(word.substr(1), robot)};
  return {DnaElementType::Number, TextToValue(word, robot)};
}

std::string ConvertToken(DnaElement element, int robot, bool namesFlag) {
  switch (element.Type) {
    case DnaElementType::Number:
      return namesFlag ? LocationToName(element.Value, robot) : Plain(element.Value);
    case DnaElementType::StarNumber:
      return "*" + LocationToName(element.Value, robot);
    default:
      return KeywordText(element.Type, element.Value);
  }
}

// ---------------------------------------------------------------------------
// Listing

std::string GenomeToText(int robot, bool bannersOff) {
  std::string listing;
  if (robot <= 0 || robot >= static_cast<int>(RobotTable.size())) return listing;
  const std::vector<DnaElement>& dna = RobotTable[robot].Dna;
  const std::size_t last = std::min<std::size_t>(dna.size(), 32001);  // positions 1..32000
  int conds = 0;
  for (std::size_t p = 1; p < last; ++p) {
    const DnaElement e = dna[p];
    if (e == EndElement) break;
    const bool namesFlag = p + 1 < dna.size() && dna[p + 1].Type == DnaElementType::Store;
    std::string w = ConvertToken(e, robot, namesFlag);
    if (w.empty()) w = "VOID";
    switch (e.Type) {
      case DnaElementType::Condition:
      case DnaElementType::Logic:
      case DnaElementType::Store:
      case DnaElementType::Flow: {
        if (e == DnaElement{DnaElementType::Flow, 1}) ++conds;
        w += "\r\n";
        const bool lineEnded = listing.size() >= 2 && listing.compare(listing.size() - 2, 2, "\r\n") == 0;
        if (!bannersOff && lineEnded && e == DnaElement{DnaElementType::Flow, 4}) {
          w += "\r\n";
          w += std::string(24, '\'');
          w += "Gene " + Plain(conds) + ": Last 'stop' at position " + Plain(static_cast<std::int64_t>(p));
          w += std::string(23, '\'');
          w += ",\r\n\r\n";
        }
        break;
      }
      default:
        break;
    }
    listing += ' ';
    listing += w;
  }
  return listing;
}

// ---------------------------------------------------------------------------
// DNA text files

std::string ChecksumText(std::string& text, int width) {
  std::string_view trimmed = Trim(text);
  while (trimmed.size() >= 2 && trimmed.substr(trimmed.size() - 2) == "\r\n") trimmed.remove_suffix(2);
  text = std::string(trimmed);
  if (width <= 0) return {};

  std::vector<std::int64_t> acc(static_cast<std::size_t>(width) + 1, 0);
  // The length is taken as a signed 16-bit number, so only the first L characters
  // of a long text are hashed (none when L is not positive).
  const std::int16_t length = static_cast<std::int16_t>(static_cast<std::uint16_t>(text.size() & 0xFFFFu));
  for (int p = 1; p <= length; ++p) {
    const int s = p % width;
    const int prev = (p - 1) % width;
    acc[s] = (acc[s] + static_cast<unsigned char>(text[p - 1]) + acc[prev]) % HashModulus;
  }
  std::string hash(static_cast<std::size_t>(width), ' ');
  for (int k = 0; k < width; ++k) hash[k] = static_cast<char>(HashBase + acc[k] % HashRange);
  return hash;
}

std::string BuildHeaderLines(int robot) {
  const RobotRecord& r = RobotTable[robot];
  std::string text = "'#name: " + r.FName + "\r\n";
  text += "'#generation: " + Plain(r.Generation) + "\r\n";
  text += "'#mutations: " + Plain(r.OverallMutations) + "\r\n";
  const int labels = std::min<int>(r.DefCount - 1, LabelSlots);
  for (int k = 1; k <= labels; ++k)
    text += "def " + r.DefNames[k].Name + " " + Plain(r.DefNames[k].Value) + "\r\n";
  if (r.NewMove) text += "use NewMove\r\n";
  if (r.PolygonSides >= 1 && r.PolygonSides <= 9) text += "shp " + Plain(r.PolygonSides) + "\r\n";
  return text;
}

std::string BuildDnaFileText(int robot) {
  std::string text = BuildHeaderLines(robot) + GenomeToText(robot, true);
  const std::string hash = ChecksumText(text, 20);
  return text + "\r\n\r\n'#hash: " + hash + "\r\n";
}

void ReadHeaderLine(int robot, std::string_view line, std::string_view hashText) {
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return;  // a decorative comment such as "'#####"
  std::string_view key = Trim(line.substr(0, colon));
  key = key.size() > 2 ? key.substr(2) : std::string_view();
  const std::string_view value = Trim(line.substr(colon + 1));
  RobotRecord& r = RobotTable[robot];

  if (key == "name") {
    DnaHeaderHold.Name = std::string(value);
    r.FName = DnaHeaderHold.Name;
  } else if (key == "generation") {
    DnaHeaderHold.Generation = static_cast<std::int32_t>(
        ReadNumber(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
  } else if (key == "mutations") {
    DnaHeaderHold.Mutations = static_cast<std::int32_t>(
        ReadNumber(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
  } else if (key == "hash") {
    // The hash covers the lines before the first hash line. A text without such a
    // line (a "/#hash:" line) cannot match.
    const std::size_t cut = hashText.find("'#hash:");
    bool match = false;
    if (cut != std::string_view::npos) {
      std::string hashed(hashText.substr(0, cut));
      match = ChecksumText(hashed, 20) == value;
    }
    if (match) {
      if (!DnaHeaderHold.Name.empty()) r.FName = DnaHeaderHold.Name;
      r.Generation = Low16(DnaHeaderHold.Generation);
      r.OverallMutations = Low16(DnaHeaderHold.Mutations);
    } else {
      Host::Get().Warning(DnaHeaderHold.Name + "'s dna hashing incorrect - ignoring parameters");
    }
  }
}

}  // namespace DNATokenizing
