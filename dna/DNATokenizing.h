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
#include <utility>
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

// The sysvar names in their fixed order; entry k of the table is SysvarNames[k - 1].
inline constexpr std::pair<std::string_view, std::int16_t> SysvarNames[SysvarCount] = {
    // 1..20
    {"up", 1}, {"dn", 2}, {"sx", 3}, {"dx", 4}, {"aimdx", 5}, {"aimright", 5},
    {"aimsx", 6}, {"aimleft", 6}, {"shoot", 7}, {"shootval", 8}, {"robage", 9},
    {"mass", 10}, {"maxvel", 11}, {"timer", 12}, {"aim", 18}, {"setaim", 19},
    {"bodgain", 194}, {"bodloss", 195}, {"velscalar", 196}, {"velsx", 197},
    // 21..40
    {"veldx", 198}, {"veldn", 199}, {"velup", 200}, {"vel", 200}, {"hit", 201},
    {"shflav", 202}, {"pain", 203}, {"pleas", 204}, {"hitup", 205}, {"hitdn", 206},
    {"hitdx", 207}, {"hitsx", 208}, {"shang", 209}, {"shup", 210}, {"shdn", 211},
    {"shdx", 212}, {"shsx", 213}, {"edge", 214}, {"fixed", 215}, {"fixpos", 216},
    // 41..60
    {"depth", 217}, {"ypos", 217}, {"daytime", 218}, {"xpos", 219}, {"kills", 220},
    {"hitang", 221}, {"repro", 300}, {"mrepro", 301}, {"sexrepro", 302}, {"nrg", 310},
    {"body", 311}, {"fdbody", 312}, {"strbody", 313}, {"setboy", 314}, {"rdboy", 315},
    {"tie", 330}, {"stifftie", 331}, {"mkvirus", 335}, {"dnalen", 336}, {"vtimer", 337},
    // 61..80
    {"vShoot", 338}, {"genes", 339}, {"delgene", 340}, {"thisgene", 341}, {"sun", 400},
    {"trefbody", 437}, {"trefxpos", 438}, {"trefypos", 439}, {"trefvelmysx", 440},
    {"trefvelmydx", 441}, {"trefvelmydn", 442}, {"trefvelmyup", 443},
    {"trefvelscalar", 444}, {"trefvelyoursx", 445}, {"trefvelyourdx", 446},
    {"trefvelyourdn", 447}, {"trefvelyourup", 448}, {"trefshell", 449}, {"tieang", 450},
    {"tielen", 451},
    // 81..100
    {"tieloc", 452}, {"tieval", 453}, {"tiepres", 454}, {"tienum", 455}, {"trefup", 456},
    {"trefdn", 457}, {"trefsx", 458}, {"trefdx", 459}, {"trefaimdx", 460},
    {"trefaimsx", 461}, {"trefshoot", 462}, {"trefeye", 463}, {"trefnrg", 464},
    {"trefage", 465}, {"numties", 466}, {"deltie", 467}, {"fixang", 468}, {"fixlen", 469},
    {"multi", 470}, {"readtie", 471},
    // 101..120
    {"trefbody", 472}, {"memval", 473}, {"memloc", 474}, {"tmemval", 475},
    {"tmemloc", 476}, {"reffixed", 477}, {"treffixed", 478}, {"trefaim", 479},
    {"tieang1", 480}, {"tieang2", 481}, {"tieang3", 482}, {"tieang4", 483},
    {"tielen1", 484}, {"tielen2", 485}, {"tielen3", 486}, {"tielen4", 487},
    {"eye1", 501}, {"eye2", 502}, {"eye3", 503}, {"eye4", 504},
    // 121..140
    {"eye5", 505}, {"eye6", 506}, {"eye7", 507}, {"eye8", 508}, {"eye9", 509},
    {"refmulti", 686}, {"refshell", 687}, {"refbody", 688}, {"refxpos", 689},
    {"refypos", 690}, {"refvelscalar", 695}, {"refvelsx", 696}, {"refveldx", 697},
    {"refveldn", 698}, {"refvel", 699}, {"refvelup", 699}, {"refup", 701},
    {"refdn", 702}, {"refsx", 703}, {"refdx", 704},
    // 141..160
    {"refaimdx", 705}, {"refaimsx", 706}, {"refshoot", 707}, {"refeye", 708},
    {"refnrg", 709}, {"refage", 710}, {"refaim", 711}, {"reftie", 712},
    {"refpoison", 713}, {"refvenom", 714}, {"refkills", 715}, {"myup", 721},
    {"mydn", 722}, {"mysx", 723}, {"mydx", 724}, {"myaimdx", 725}, {"myaimsx", 726},
    {"myshoot", 727}, {"myeye", 728}, {"myties", 729},
    // 161..180
    {"mypoison", 730}, {"myvenom", 731}, {"out1", 800}, {"out2", 801}, {"out3", 802},
    {"out4", 803}, {"out5", 804}, {"in1", 810}, {"in2", 811}, {"in3", 812},
    {"in4", 813}, {"in5", 814}, {"mkslime", 820}, {"slime", 821}, {"mkshell", 822},
    {"shell", 823}, {"strvenom", 824}, {"venom", 825}, {"strpoison", 826},
    {"mkpoison", 826},
    // 181..200
    {"poison", 827}, {"waste", 828}, {"pwaste", 829}, {"sharenrg", 830},
    {"sharewaste", 831}, {"shareshell", 832}, {"shareslime", 833}, {"ploc", 834},
    {"vloc", 835}, {"venval", 836}, {"paralyzed", 837}, {"poisoned", 838},
    {"backshot", 900}, {"aimshoot", 901}, {"eyef", 510}, {"focuseye", 511},
    {"eye1dir", 521}, {"eye2dir", 522}, {"eye3dir", 523}, {"eye4dir", 524},
    // 201..217
    {"eye5dir", 525}, {"eye6dir", 526}, {"eye7dir", 527}, {"eye8dir", 528},
    {"eye9dir", 529}, {"eye1width", 531}, {"eye2width", 532}, {"eye3width", 533},
    {"eye4width", 534}, {"eye5width", 535}, {"eye6width", 536}, {"eye7width", 537},
    {"eye8width", 538}, {"eye9width", 539}, {"reftype", 685}, {"totalbots", 401},
    {"totalmyspecies", 402},
};

// The location of a sysvar, found at compile time the way the tokenizer finds it
// (the last entry of that name, case ignored), so that the world's modules name
// their cells by the table instead of writing the numbers down again. A name that
// is no sysvar does not compile.
consteval int SysvarLocation(std::string_view name) {
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  int found = 0;
  for (const auto& [entry, location] : SysvarNames) {
    bool same = entry.size() == name.size();
    for (std::size_t i = 0; same && i < name.size(); ++i) same = lower(entry[i]) == lower(name[i]);
    if (same) found = location;
  }
  if (found == 0) throw "not a sysvar";
  return found;
}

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
