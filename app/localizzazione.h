#pragma once
// The user-interface texts. Every text the windows show in place of their design
// captions lives in one table, identified by number; a window replaces its title,
// captions and tips by the texts whose numbers its design holds (the Qt side of
// that walk is gui::LocalizeForm). A number without a text leaves the design text
// in place, so the windows stay usable with a partial table.
//
// The 26 message texts are copied out of the table once at start-up into named
// slots that the rest of the program reads through MessageText.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace localizzazione {

struct StringEntry {
  int Id;
  const char* Text;
};

// Every entry of the string table, in ascending number.
std::span<const StringEntry> StringTable();

// The text numbered `id`; nothing when the table has no such entry.
std::optional<std::string> LoadResString(int id);

// The text named by the whole of `numberText` (blanks around it allowed): nothing
// when the text is empty, is not a number, lies beyond the 16-bit range or names
// no entry. This is the rule for a label's Tag, a menu caption and a tip.
std::optional<std::string> TextNumbered(std::string_view numberText);

// The leading number of `text` as a 16-bit integer: 0 when the text does not start
// with a number; nothing when the number lies beyond the 16-bit range.
std::optional<std::int16_t> LeadingNumber(std::string_view text);

// The numbers of the 26 message slots, in the order LoadMessageTexts fills them.
std::span<const int> MessageSlotOrder();

// Fills the message slots from `table` (the string table when none is given); a
// slot whose entry is missing stays empty.
void LoadMessageTexts();
void LoadMessageTexts(std::optional<std::string> (*table)(int id));

// The text of message slot `number` (14001, 20001, ...); empty when the slot is
// unknown or was not filled.
const std::string& MessageText(int number);

}  // namespace localizzazione
