/*
 * Looks up the user-interface texts by number and keeps a second set of them ready as message
 * texts. A constant table sorted by number is searched by bisection, and a number without an entry
 * yields nothing rather than an error, so a caller can keep what it already shows. Numbers that
 * arrive as text are parsed first, either strictly or by their leading part, and held to 16 bits.
 * The message texts live in an array shared by the whole program, which stays empty until
 * LoadMessageTexts has run, so that call must come before the first use of MessageText.
 */
#include "app/localizzazione.h"

#include "world/Numbers.h"

#include <algorithm>
#include <array>

namespace localizzazione {

namespace {

// The string table, in ascending number. Entries that no window and no message
// slot uses are not held: looking them up fails, which leaves design texts.
constexpr StringEntry kTable[] = {
    {1000, "Vivarix II"},
    {2020, "General properties"},
    {2021, "Field size"},
    {2200, "Population control"},
    {2204, "Kill distant vegs"},
    {2300, "Field width"},
    {2301, "Field height"},
    {2302, "Toroidal"},
    {3002, "Save whole simulation every"},
    {3003, "minutes"},
    {3004, "File name"},
    {3006, "Save best robot every"},
    {3007, "You can set a periodical saving of the whole simulation or of the best robots. Files are saved "
           "with increasing index number"},
    {3008, "Specify name only, without path/ extension"},
    {5003, "low"},
    {5004, "high"},
    {5005, "Here you can set a multiplier of the global mutation rates. Useful to increase genetic "
           "variability (rate high) or to reduce it via selection (rate low)"},
    {5101, "Make mutation fraquency oscillating between 16x and 1/16x"},
    {5102, "Cycles at 16x"},
    {5103, "Cycles at 1/16x"},
    {6009, "Here you can set values for some basic variables of the whole simulation. Every change will take "
           "effect over the whole costs/benefits rates"},
    {8001, "Walls"},
    {8002, "Draw path for wall"},
    {8003, "Make wall"},
    {8004, "Click on 'Draw path' to start drawing the wall's segments. Click on 'Make wall' to create a wall "
           "following the path"},
    {9001, "Define colour..."},
    {9010, "Family ties"},
    {9011, "Offspring"},
    {9012, "Calculate"},
    {9013, "generations"},
    {9014, "Mark offspring"},
    {9015, "Show all family tree"},
    {9016, "parent"},
    {9017, "child"},
    {12001, "Some details you could not live without!"},
    {12002, "Evolve freely!"},
    {12006, "If you'd like to report bugs, or just comment this program: you know my email!"},
    {12008, "Feel better now"},
    {13004, "Pause"},
    {14001, "Cycles/sec."},
    {14002, "Total objects"},
    {14003, "Total robots"},
    {14004, "Total vegs"},
    {14005, "Born"},
    {14006, "Total cycles"},
    {14007, "Time running"},
    {15000, "Robot data"},
    {15003, "Parent id"},
    {15004, "Energy"},
    {15005, "Generation"},
    {15006, "New mutations"},
    {15007, "Overall mutations"},
    {15008, "Number of genes"},
    {15009, "Age"},
    {15011, "Descendants"},
    {15012, "DNA length"},
    {15015, "Coming from"},
    {15016, "Mutations detail"},
    {15017, "Close details"},
    {16000, "Vivarix: getting started"},
    {16001, "All the circels you see in these pictures are robots, that means they're program controlled "
            "machines. Every robot has senses and actuators to interact with the environment."},
    {16002, "The controlling program is called DNA; it works on a memory fed with data coming from senses; "
            "some memory locations also are bound to actuators."},
    {16003, "Every robot needs energy, to perform actions and execute DNA. Here you can see an orange robot "
            "shooting at a green one, forcing it to emit white particles, carrying energy. The result is an "
            "energy transfer from green to orange bot. "},
    {16004, "A robot is duplicating. In this operation his DNA is copied in a newly formed 'robot body'. You "
            "can see a thick string tieing parent and child for a while "},
    {16005, "Robots can connect to each other with thin, but everlasting ties. Here you can see a "
            "multicellular worm made up of four cells tied together in a precise shape."},
    {16006, "Robots can use ties also to send information or energy, and also move them to swim, as these "
            "worms do."},
    {16007, "This is a scheme for the robot sense of sight: it is a one-dimensional projection of a 30 degree "
            "field portion. Nine receptors return the distance of the nearest object in their sector."},
    {20001, "Are you sure you want to quit?"},
    {20002, "Simulation not loaded"},
    {20003, "Simulation not saved"},
    {20004, "Warning!"},
    {20005, "Cannot locate the variables file (sysvars2.21.txt)"},
    {20006, "Cannot locate the settings file"},
    {20007, "Robots are all dead, simulation stopped"},
    {20008, "Mutation rates for "},
    {20009, "Mutation rates"},
    {20010, "Choose a DNA file to load"},
    {20011, "Properties for:"},
    {20012, "(none)"},
    {20013, "Cannot find "},
    {20014, " is not a valid robot"},
    {20015, "DNA not saved"},
    {20016, "Save DNA"},
    {20017, "Save simulation"},
    {20018, "Load simulation"},
    {30000, "Video output disabled. Click on the toggle video button to restore."},
    {30001, "Stop database recording"},
    {30002, "Enable database recording"},
    {30004, "Browse"},
    {30005, "Exclude vegs from recording"},
    {31100, "Parameters"},
};

// The position in this list is the index into messageTexts, so the two belong together. The
// numbers are not ascending (20014 stands before 20008, and 20016 before 20015), which rules out a
// binary search here.
constexpr std::array<int, 26> kMessageSlots = {
    14001, 14002, 14003, 14004, 14005, 14006, 14007, 20001, 20002, 20003, 20004, 20005, 20006,
    20007, 20014, 20008, 20009, 20010, 20011, 20012, 20013, 20016, 20015, 20017, 20018, 30000};

// Text k belongs to number kMessageSlots[k]. MessageText hands out references into this array, so
// a later refill changes the text behind a reference that a caller has kept.
std::array<std::string, kMessageSlots.size()> messageTexts;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The number a whole text spells (blanks around it allowed), rounded half to even
// into 16 bits; nothing for an empty text, trailing characters or an overflow.
std::optional<std::int16_t> WholeNumber(std::string_view text) {
  // Both ends move inward past blanks. A text of nothing but blanks ends with b equal to e and is
  // then refused as empty.
  std::size_t b = 0, e = text.size();
  while (b < e && IsBlank(text[b])) ++b;
  while (e > b && IsBlank(text[e - 1])) --e;
  text = text.substr(b, e - b);
  if (text.empty()) return std::nullopt;
  std::size_t i = 0;
  if (text[i] == '+' || text[i] == '-') ++i;
  // Records that at least one digit was seen on either side of the point: ".5" and "5." pass,
  // while "-" and "." alone do not.
  bool digits = false;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') { ++i; digits = true; }
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') { ++i; digits = true; }
  }
  // The scan must have reached the end. "12a" and "1e3" stop at the letter and are refused here,
  // so Val below receives nothing but plain decimals.
  if (!digits || i != text.size()) return std::nullopt;
  double v = Numbers::RoundHalfEven(Numbers::Val(text));
  // The range is tested after rounding and before the cast, which would be undefined for a value
  // that does not fit. "32767.4" rounds to 32767 and passes; "32767.5" rounds to 32768 and is
  // refused. The negated form also refuses a NaN.
  if (!(v >= -32768.0 && v <= 32767.0)) return std::nullopt;
  return static_cast<std::int16_t>(v);
}

}  // namespace

std::span<const StringEntry> StringTable() { return kTable; }

std::optional<std::string> LoadResString(int id) {
  // Bisection relies on the ascending order of kTable: an entry inserted out of order may never be
  // found, and may hide others.
  auto it = std::lower_bound(std::begin(kTable), std::end(kTable), id,
                             [](const StringEntry& e, int v) { return e.Id < v; });
  // The end test must come first, as there is no entry to read there. The search stops at the
  // first number not below id, so 2022 lands on 2200 and the comparison turns that into nothing.
  if (it == std::end(kTable) || it->Id != id) return std::nullopt;
  return std::string(it->Text);
}

// " 2021 " is trimmed, parsed and found as "Field size", while "2021 x" fails in the parse. The
// caller cannot tell a malformed number from one without an entry, since both give nothing.
std::optional<std::string> TextNumbered(std::string_view numberText) {
  auto n = WholeNumber(numberText);
  if (!n) return std::nullopt;
  return LoadResString(*n);
}

// Unlike WholeNumber, this does not ask that the number fill the text: it checks how the text
// starts and leaves the rest to Val.
std::optional<std::int16_t> LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool startsWithNumber = i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == '.' ||
                                              text[i] == '-' || text[i] == '+' || text[i] == '&');
  // Zero means that no number starts here, which includes an empty text; it is distinct from the
  // empty result below, which means a number too large or too small for 16 bits.
  if (!startsWithNumber) return std::int16_t{0};
  double v = Numbers::RoundHalfEven(Numbers::Val(text));
  if (!(v >= -32768.0 && v <= 32767.0)) return std::nullopt;
  return static_cast<std::int16_t>(v);
}

std::span<const int> MessageSlotOrder() { return kMessageSlots; }

// Every slot is assigned on each call, so a number missing from the given table clears the text of
// an earlier fill. The parameter is a plain function pointer, so a lambda passed for it must not
// capture anything.
void LoadMessageTexts(std::optional<std::string> (*table)(int id)) {
  for (std::size_t k = 0; k < kMessageSlots.size(); ++k) {
    auto text = table(kMessageSlots[k]);
    messageTexts[k] = text ? *text : std::string();
  }
}

void LoadMessageTexts() { LoadMessageTexts(&LoadResString); }

// Searches the slot list, not the string table: 20014 is found at index 14, but 13004 gives an
// empty text although the table has an entry for it.
const std::string& MessageText(int number) {
  // Static because the function returns a reference, which must outlive the call.
  static const std::string empty;
  for (std::size_t k = 0; k < kMessageSlots.size(); ++k)
    if (kMessageSlots[k] == number) return messageTexts[k];
  return empty;
}

}  // namespace localizzazione
