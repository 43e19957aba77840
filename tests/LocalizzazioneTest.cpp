/*
 * Checks the text table, the message slots that MessageText reads, and the two ways a number is
 * taken from a control's text. LoadMessageTexts fills the slots from the program's own texts, or
 * from a lookup passed to it. The slots outlive a test, so the test that loads a partial lookup
 * loads the full texts again before it ends.
 */
#include "app/localizzazione.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(Localizzazione, TableIsOrderedWithinItsRangeAndItsSize) {
  auto table = localizzazione::StringTable();
  // An empty table would pass the loop below without a single check.
  ASSERT_FALSE(table.empty());
  EXPECT_LE(table.size(), 240u);
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_GE(table[i].Id, 1000);
    EXPECT_LE(table[i].Id, 31108);
    if (i > 0) {
      EXPECT_LT(table[i - 1].Id, table[i].Id) << "entries must be unique and ascending";
    }
  }
}

TEST(Localizzazione, MessageSlotsHoldTheirTexts) {
  localizzazione::LoadMessageTexts();
  struct Case {
    int slot;
    const char* text;
  };
  const Case cases[] = {
      {14001, "Cycles/sec."},
      {14002, "Total objects"},
      {14003, "Total robots"},
      {14004, "Total vegs"},
      {14005, "Born"},
      {14006, "Total cycles"},
      {14007, "Time running"},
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
  };
  // The sizes are compared first, because the loop alone would not notice a slot that exists but
  // is not listed above.
  ASSERT_EQ(localizzazione::MessageSlotOrder().size(), std::size(cases));
  for (const Case& c : cases) EXPECT_EQ(localizzazione::MessageText(c.slot), c.text) << c.slot;
  // An unknown slot reads as an empty text and is not an error.
  EXPECT_EQ(localizzazione::MessageText(12345), "");
}

// Knows two ids and answers nullopt for the rest, which means there is no text.
std::optional<std::string> PartialTable(int id) {
  if (id == 20001 || id == 14005) return std::string("only ") + std::to_string(id);
  return std::nullopt;
}

TEST(Localizzazione, MissingEntriesLeaveTheirSlotsEmpty) {
  localizzazione::LoadMessageTexts(&PartialTable);
  EXPECT_EQ(localizzazione::MessageText(20001), "only 20001");
  EXPECT_EQ(localizzazione::MessageText(14005), "only 14005");
  // A slot without a text must read empty even if an earlier test in the same run had filled it.
  EXPECT_EQ(localizzazione::MessageText(20004), "");
  EXPECT_EQ(localizzazione::MessageText(30000), "");
  localizzazione::LoadMessageTexts();
  EXPECT_EQ(localizzazione::MessageText(20004), "Warning!");
}

TEST(Localizzazione, TagRules) {
  // A Tag, caption or tip read whole as a number.
  EXPECT_EQ(localizzazione::TextNumbered("13004").value_or("-"), "Pause");
  EXPECT_EQ(localizzazione::TextNumbered(" 16000 ").value_or("-"), "Vivarix: getting started");
  // The whole text must be a number and must lead to a text: "12 apples" has a tail, 32768 is one
  // above the 16-bit maximum, and 15999 fits but still yields nothing.
  for (const char* fails : {"", "abc", "15999", "70000", "-", "12 apples", "32768"})
    EXPECT_FALSE(localizzazione::TextNumbered(fails).has_value()) << fails;

  // The leading number of a Tag: 0 when it starts with no number, nothing beyond
  // 16 bits.
  EXPECT_EQ(localizzazione::LeadingNumber("15017"), std::int16_t{15017});
  // A tail is accepted here, unlike in TextNumbered.
  EXPECT_EQ(localizzazione::LeadingNumber("15017 caption"), std::int16_t{15017});
  EXPECT_EQ(localizzazione::LeadingNumber("abc"), std::int16_t{0});
  EXPECT_EQ(localizzazione::LeadingNumber(""), std::int16_t{0});
  // Too large a number gives no value, which keeps it apart from the 0 of a text without a number.
  EXPECT_FALSE(localizzazione::LeadingNumber("70000").has_value());
}

}  // namespace
