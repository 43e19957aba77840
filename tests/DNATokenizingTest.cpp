/*
 * Checks the conversion between DNA elements and words in both directions, and the listing,
 * checksum and file text built on it. An element is a type and a 16-bit value: the type picks a
 * keyword family, while types 0 and 1 are numbers and *numbers. Words starting with a dot are
 * looked up in the robot's labels and then in the sysvar table, so that table must be filled
 * first. Listing may swap a number for the name of its memory cell, so round trips compare such
 * operands by cell and the rest exactly.
 */
#include "dna/DNATokenizing.h"

#include "DnaTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace DNATokenizing;
using dnatest::Code;
using dnatest::PlaceRobot;

namespace {

// The sysvar table is filled before each test, since reading a dotted name and listing a cell both
// search it.
class TokenTest : public dnatest::DnaWorldTest {
 protected:
  void SetUp() override {
    DnaWorldTest::SetUp();
    FillSysvarNames();
  }
};

DnaElement E(int type, int value) { return {static_cast<std::int16_t>(type), static_cast<std::int16_t>(value)}; }

}  // namespace

// ---------------------------------------------------------------------------
// Keywords and words

TEST_F(TokenTest, WordsBecomeTheElementsOfTheirFamily) {
  struct Case {
    const char* word;
    DnaElement element;
  };
  // Keywords are matched by exact case and a word that fits nothing reads as 0, so "ADD" and
  // "VOID" are both the number 0. Names of sysvars ignore case. A lone "*" is the multiply
  // command, but with text behind it the star marks a *number: "**" has no number after the star
  // and gives *0.
  const Case cases[] = {
      {"add", E(2, 1)},     {"ADD", E(0, 0)},      {"Add", E(0, 0)},     {"*", E(2, 6)},
      {"dup", E(2, 10)},    {"angle", E(3, 1)},    {"pyth", E(3, 7)},    {"~", E(4, 1)},
      {"-", E(4, 7)},       {"--", E(4, 6)},       {"++", E(4, 5)},      {">>", E(4, 9)},
      {"~=", E(5, 7)},      {"!~=", E(5, 8)},      {">=", E(5, 9)},      {"<=", E(5, 10)},
      {"and", E(6, 1)},     {"not", E(6, 4)},      {"store", E(7, 1)},   {"dec", E(7, 3)},
      {"cond", E(9, 1)},    {"stop", E(9, 4)},     {"end", E(10, 1)},    {"VOID", E(0, 0)},
      {"-5", E(0, -5)},     {"12", E(0, 12)},      {"12abc", E(0, 12)},  {"32767", E(0, 32767)},
      {"-32768", E(0, -32768)}, {"*5", E(1, 5)},   {"*.nrg", E(1, 310)}, {"**", E(1, 0)},
      {"*-7", E(1, -7)},    {".nrg", E(0, 310)},   {".NRG", E(0, 310)},  {".vshoot", E(0, 338)},
      {".trefbody", E(0, 472)}, {".", E(0, 0)},    {".nothing", E(0, 0)}, {"+", E(0, 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(ConvertToken(c.word, 0), c.element) << c.word;
}

TEST_F(TokenTest, NumberWordsReadTheirLeadingDecimalNumber) {
  struct Case {
    const char* text;
    int value;
  };
  // Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Blanks, tabs and line breaks
  // inside a number are skipped, so "1 2" is 12, and reading ends at the first character that
  // cannot continue the number. An exponent sign without digits is ignored, so "1e" is 1.
  const Case cases[] = {
      {"2.5", 2},    {"3.5", 4},     {"-2.5", -2},   {"0.5", 0},     {"0.6", 1},    {".6", 0} /* a name */,     {"-0.4", 0},
      {"1 2", 12},   {"1\t2", 12},   {"1\n2", 12},   {"1e3", 1000},  {"1E3", 1000}, {"1e", 1},
      {"1e+2", 100}, {"25e-1", 2},   {"+7", 7},      {"5.", 5},      {"1.2.3", 1},  {"abc", 0},
      {"&H10", 0},   {"&O7", 0},     {"inf", 0},     {"nan", 0},     {"-", 0},      {"", 0},
      {"1e-99999", 0}, {"0.00000000000000000000001", 0}, {"000000000000000000000042", 42},
      {"-32768.5", -32768}, {"32766.5", 32766},
  };
  for (const Case& c : cases) EXPECT_EQ(TextToValue(c.text, 0), c.value) << '"' << c.text << '"';
}

TEST_F(TokenTest, NumbersOutsideSixteenBitsAreAnOverflow) {
  // The range is checked after rounding: 32767.5 goes to the even 32768 and overflows, whereas
  // -32768.5 in the cases above goes to -32768 and still fits.
  for (const char* text : {"40000", "32768", "32767.5", "-32769", "1e10", "1e99999", "99999999999999999999"}) {
    try {
      TextToValue(text, 0);
      // Reached only when the conversion returned instead of throwing.
      ADD_FAILURE() << text << " converted";
    } catch (const DnaWordError& e) {
      EXPECT_STREQ(e.what(), "Overflow") << text;
    }
  }
  // The error passes through the word conversion unchanged; the star does not turn it into a 0.
  EXPECT_THROW(ConvertToken("*40000", 0), DnaWordError);
}

TEST_F(TokenTest, ElementsBecomeTheirWords) {
  struct Case {
    DnaElement element;
    bool namesFlag;
    const char* word;
  };
  // A plain number is listed by name only with the flag set, a *number in either case. The name
  // comes from the folded cell, so -5 is .aimright and *1310 is *.nrg. A type or value outside the
  // families gives an empty word. 0 stays "0" although it folds to cell 1000.
  const Case cases[] = {
      {E(5, 9), false, ">="},     {E(5, 10), false, "<="},    {E(2, 6), false, "*"},
      {E(2, 0), false, ""},       {E(2, 11), false, ""},      {E(8, 1), false, ""},
      {E(-1, -1), false, ""},     {E(10, 2), false, ""},      {E(10, 1), false, "end"},
      {E(11, 1), false, ""},      {E(-32768, 5), false, ""},  {E(7, -32768), false, ""},
      {E(0, 310), false, "310"},  {E(0, 310), true, ".nrg"},  {E(1, 310), false, "*.nrg"},
      {E(1, 310), true, "*.nrg"}, {E(0, -5), false, "-5"},    {E(0, -5), true, ".aimright"},
      {E(1, 1310), false, "*.nrg"}, {E(1, 234), false, "*234"}, {E(0, 0), true, "0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ConvertToken(c.element, 0, c.namesFlag), c.word) << c.element.Type << "," << c.element.Value;
}

TEST_F(TokenTest, EveryKeywordReadsBackAsItsElementAndNothingElseHasAWord) {
  // Over a window of types and values, element to text never fails, every text
  // that is a keyword reads back as the same element, and no word belongs to two
  // families.
  std::set<std::string> seen;
  // The window runs past both ends: types start below 0 and end above 10, and values exceed the
  // largest family, which has 10 words.
  for (int type = -2; type <= 11; ++type) {
    for (int value = -2; value <= 12; ++value) {
      const std::string w = ConvertToken(E(type, value), 0, false);
      // Types 0 and 1 list as numbers, not keywords, and an empty word has nothing to read back.
      if (type == 0 || type == 1 || w.empty()) continue;
      EXPECT_EQ(ConvertToken(w, 0), E(type, value)) << w;
      EXPECT_TRUE(seen.insert(w).second) << w << " has two elements";
    }
  }
  // The sizes of the basic, advanced, bit, condition, logic, store, flow and end families: 48
  // words in total. A duplicate or an extra word would change the count.
  EXPECT_EQ(seen.size(), 10u + 7 + 9 + 10 + 4 + 3 + 4 + 1);
}

TEST_F(TokenTest, FamiliesHaveTheirNamesAndSizes) {
  struct Case {
    int type;
    const char* name;
    int size;
  };
  // Name and size are independent: numbers have a name but no word list, and the end family has
  // one word but no name. Types 8, -1 and 11 have neither.
  const Case cases[] = {{0, "number", 0},          {1, "*number", 0},         {2, "basic command", 10},
                        {3, "advanced command", 7}, {4, "bit command", 9},     {5, "condition", 10},
                        {6, "logic operator", 4},   {7, "store command", 3},   {8, "", 0},
                        {9, "flow command", 4},     {10, "", 1},               {-1, "", 0},
                        {11, "", 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(FamilyName(c.type), c.name) << c.type;
    EXPECT_EQ(FamilySize(c.type), c.size) << c.type;
  }
  // The family lookups see only their own family.
  EXPECT_EQ(BasicOpCode("dup"), E(2, 10));
  // A miss keeps the type of the family asked and takes value 0, so the caller can tell it from a
  // hit, whose value starts at 1.
  EXPECT_EQ(BasicOpCode("and"), E(2, 0));
  EXPECT_EQ(LogicCode("and"), E(6, 1));
  EXPECT_EQ(EndCode("End"), E(10, 0));
  EXPECT_EQ(ConditionText(6), "!%=");
  EXPECT_EQ(FlowText(5), "");
  EXPECT_EQ(StoreText(0), "");
}

// ---------------------------------------------------------------------------
// Sysvars and labels

TEST_F(TokenTest, SysvarTableHoldsTheNamesInTheirOrder) {
  struct Case {
    int entry;
    const char* name;
    int location;
  };
  // Entries 5 and 6 share location 5, and entries 66 and 101 share the name trefbody. The order
  // therefore matters: the later entry decides both which name a cell lists as and which cell the
  // name reads as.
  const Case cases[] = {{1, "up", 1},         {5, "aimdx", 5},        {6, "aimright", 5},
                        {20, "velsx", 197},   {41, "depth", 217},     {50, "nrg", 310},
                        {61, "vShoot", 338},  {64, "thisgene", 341},  {66, "trefbody", 437},
                        {101, "trefbody", 472}, {117, "eye1", 501},   {121, "eye5", 505},
                        {180, "mkpoison", 826}, {195, "eyef", 510},   {215, "reftype", 685},
                        {216, "totalbots", 401}, {217, "totalmyspecies", 402}};
  for (const Case& c : cases) {
    EXPECT_EQ(SysvarTable[c.entry].Name, c.name) << c.entry;
    EXPECT_EQ(SysvarTable[c.entry].Location, c.location) << c.entry;
  }
  EXPECT_TRUE(SysvarTable[0].Name.empty());
  // Entries behind the last name must stay blank, or a search over the whole table could find a
  // stray name.
  for (int k = 218; k < SysvarTableSize; ++k) ASSERT_TRUE(SysvarTable[k].Name.empty() && SysvarTable[k].Location == 0);

  // 217 entries, 216 distinct names ("trefbody" twice), and exactly the six
  // locations 5, 6, 200, 217, 699 and 826 carry two names.
  std::set<std::string> names;
  std::map<int, int> perLocation;
  for (int k = 1; k <= SysvarCount; ++k) {
    ASSERT_FALSE(SysvarTable[k].Name.empty()) << k;
    ASSERT_GE(SysvarTable[k].Location, 1);
    ASSERT_LE(SysvarTable[k].Location, 1000);
    names.insert(SysvarTable[k].Name);
    ++perLocation[SysvarTable[k].Location];
  }
  EXPECT_EQ(names.size(), 216u);
  std::set<int> shared;
  for (auto [loc, n] : perLocation)
    if (n > 1) shared.insert(loc);
  EXPECT_EQ(shared, (std::set<int>{5, 6, 200, 217, 699, 826}));
  // 217 entries minus one for each of the six shared locations leaves 211.
  EXPECT_EQ(perLocation.size(), 211u);
}

TEST_F(TokenTest, LocationsListAsTheirLastNameOrTheirNumber) {
  struct Case {
    int value;
    const char* name;
  };
  // The value is folded into a cell before the search: -31310 loses its sign, leaves 310 and lists
  // as .nrg. When the cell has no name the number is printed as it was given, so 2000 stays "2000"
  // and does not become "1000".
  const Case cases[] = {
      {5, ".aimright"}, {6, ".aimleft"}, {200, ".vel"},       {217, ".ypos"},     {699, ".refvelup"},
      {826, ".mkpoison"}, {472, ".trefbody"}, {1001, ".up"},  {-5, ".aimright"},  {1310, ".nrg"},
      {1234, "1234"},   {1000, "1000"},  {2000, "2000"},      {-1000, "-1000"},   {0, "0"},
      {-32768, "-32768"}, {32767, "32767"}, {-31310, ".nrg"},
      // 437 also carries the name "trefbody", which reads back as 472; it lists as
      // its number so that a saved DNA keeps addressing cell 437.
      {437, "437"},     {1437, "1437"},
  };
  for (const Case& c : cases) EXPECT_EQ(LocationToName(c.value, 0), c.name) << c.value;
}

TEST_F(TokenTest, EveryLocationListsAsANameThatReadsBackAsIt) {
  for (int loc = 1; loc <= 1000; ++loc) {
    const std::string name = LocationToName(loc, 0);
    // Cells are compared, not words, so a named cell and one listed as a plain number are held to
    // the same rule.
    EXPECT_EQ(MemoryLocation(TextToValue(name, 0)), loc) << name;
  }
}

TEST_F(TokenTest, DefLabelsOverrideSysvarsByExactName) {
  // Robot 3 carries the labels; passing 0 as the robot below means that no labels are searched.
  RobotRecord& r = PlaceRobot(3, Code(""));
  r.DefNames[1] = {"nrg", 5};
  r.DefNames[2] = {"food", 0};
  r.DefNames[3] = {"far", -7};
  r.DefNames[4] = {"big", 1500};
  r.DefNames[40] = {"late", 42};  // beyond DefCount, still a label
  r.DefCount = 5;

  EXPECT_EQ(TextToValue(".nrg", 3), 5);
  EXPECT_EQ(TextToValue(".NRG", 3), 310);  // the sysvar ignores case, the label does not
  EXPECT_EQ(TextToValue(".nrg", 0), 310);  // no robot: no labels
  EXPECT_EQ(TextToValue(".late", 3), 42);
  EXPECT_EQ(TextToValue(".far", 3), -7);
  EXPECT_EQ(TextToValue(".big", 3), 1500);

  // The label .nrg holds 5, so it reads back as 5 and takes precedence over the sysvar name
  // .aimright for that value.
  EXPECT_EQ(LocationToName(5, 3), ".nrg");
  EXPECT_EQ(LocationToName(5, 0), ".aimright");
  EXPECT_EQ(LocationToName(310, 3), "310");  // ".nrg" would read back as 5
  EXPECT_EQ(LocationToName(42, 3), ".late");
  // A label names only its own value: ".food" would read back as 0, not as these.
  for (int v : {1000, 2000, -1000}) EXPECT_EQ(LocationToName(v, 3), std::to_string(v)) << v;
  EXPECT_EQ(LocationToName(1005, 3), ".aimright");  // the sysvar of the cell, not ".nrg"
  EXPECT_EQ(LocationToName(1042, 3), "1042");
  EXPECT_EQ(LocationToName(0, 3), "0");
  EXPECT_EQ(LocationToName(7, 3), ".shoot");    // a negative label names nothing
  EXPECT_EQ(LocationToName(500, 3), "500");     // nor one above 999
  EXPECT_EQ(ConvertToken(".food", 3), E(0, 0));

  // With labels the round trip of every location still holds.
  for (int loc = 1; loc <= 1000; ++loc)
    EXPECT_EQ(MemoryLocation(TextToValue(LocationToName(loc, 3), 3)), loc) << loc;
}

TEST_F(TokenTest, MemoryLocationFoldsEveryValueIntoOneToThousand) {
  // The sign is dropped, the remainder by 1000 is taken, and 0 becomes 1000: -32768 gives 768. The
  // 64-bit type is needed because the magnitude of -2147483648 does not fit a signed 32-bit
  // number.
  const std::pair<std::int64_t, int> cases[] = {{1, 1},       {999, 999},   {1000, 1000}, {0, 1000},
                                                 {2000, 1000}, {-1000, 1000}, {1001, 1},   {-5, 5},
                                                 {-32768, 768}, {2147483647, 647}, {-2147483648LL, 648}};
  for (auto [v, loc] : cases) EXPECT_EQ(MemoryLocation(v), loc) << v;
}

// ---------------------------------------------------------------------------
// Listing

TEST_F(TokenTest, ListingPutsOneBlankBeforeEveryWordAndBreaksAfterCommands) {
  struct Case {
    std::vector<DnaElement> dna;
    const char* listing;
  };
  // A line ends after a condition, logic, store or flow word, but not after a number or a basic
  // command. The number 1 becomes .up only right in front of a store; before add it stays 1.
  // Elements without a word are written as VOID, and what follows the first end element is left
  // out.
  const std::vector<Case> cases = {
      {{E(0, 0), E(10, 1)}, ""},
      {{E(0, 0), E(0, 5), E(0, 1), E(7, 1), E(10, 1)}, " 5 .up store\r\n"},
      {{E(0, 0), E(0, 5), E(0, 1), E(2, 1), E(10, 1)}, " 5 1 add"},
      {{E(0, 0), E(-1, -1), E(8, 3), E(2, 0), E(10, 2), E(10, 1)}, " VOID VOID VOID VOID"},
      {{E(0, 0), E(0, 1), E(10, 1), E(0, 2)}, " 1"},
      {{E(0, 0), E(0, 7)}, " 7"},  // no end element: the listing ends with the array
      {{E(0, 0), E(1, 437), E(0, 437), E(7, 1), E(10, 1)}, " *437 437 store\r\n"},
      {Code("cond *.eye5 0 > start 10 .up store stop"),
       " cond\r\n *.eye5 0 >\r\n start\r\n 10 .up store\r\n stop\r\n"},
      {Code("cond 1 2 < 3 4 = and not start stop"), " cond\r\n 1 2 <\r\n 3 4 =\r\n and\r\n not\r\n start\r\n stop\r\n"},
  };
  for (const Case& c : cases) {
    PlaceRobot(1, c.dna);
    // With true the gene banners are left out; the next test covers them.
    EXPECT_EQ(GenomeToText(1, true), c.listing);
  }
}

TEST_F(TokenTest, BannersFollowAStopThatStandsOnItsOwnLine) {
  // Positions count from 1: cond 1, the number 1 at 2, start 3, 5 at 4, .up 5, store 6, stop 7.
  // That is the 7 in the banner.
  PlaceRobot(1, Code("cond 1 start 5 .up store stop cond start 1 stop 7"));
  const std::string banner1 = "\r\n''''''''''''''''''''''''Gene 1: Last 'stop' at position 7''''''''''''''''''''''',\r\n\r\n";
  // The second stop follows the number 1, which ends no line: no banner there.
  EXPECT_EQ(GenomeToText(1, false),
            " cond\r\n 1 start\r\n 5 .up store\r\n stop\r\n" + banner1 + " cond\r\n start\r\n 1 stop\r\n 7");
  // The gene number counts conds. There is none here, so both banners say gene 0 although a start
  // is present.
  PlaceRobot(1, Code("start stop stop"));
  EXPECT_EQ(GenomeToText(1, false),
            " start\r\n stop\r\n\r\n''''''''''''''''''''''''Gene 0: Last 'stop' at position 2''''''''''''''''''''''',\r\n\r\n"
            " stop\r\n\r\n''''''''''''''''''''''''Gene 0: Last 'stop' at position 3''''''''''''''''''''''',\r\n\r\n");
  EXPECT_EQ(GenomeToText(1, true), " start\r\n stop\r\n stop\r\n");
}

TEST_F(TokenTest, ListingStopsAtPosition32000) {
  // Positions 1 to 40000 hold the number 1. Each is listed as a blank and a digit, so 32000
  // positions give 64000 characters.
  std::vector<DnaElement> dna(40001, E(0, 1));
  dna[0] = E(0, 0);
  PlaceRobot(1, dna);
  const std::string listing = GenomeToText(1, true);
  EXPECT_EQ(listing.size(), 32000u * 2);
}

TEST_F(TokenTest, ListingReadsBackAsTheSameDna) {
  // Every keyword of every family, numbers and *numbers in front of stores and
  // elsewhere, listed and read back, then listed again.
  std::vector<DnaElement> dna{E(0, 0)};
  for (const KeywordFamily& f : KeywordFamilies()) {
    // The end word would end the listing early, so it is added once, after the loops.
    if (f.Type == DnaElementType::End) continue;
    for (int k = 1; k <= static_cast<int>(f.Words.size()); ++k) {
      // The multipliers spread the numbers over many cells. With k = 10 the *number is 1010, which
      // folds to cell 10 and so covers a value above 1000.
      dna.push_back(E(0, -k * 37));
      dna.push_back(E(1, k * 101));
      dna.push_back(E(f.Type, k));
    }
  }
  // Each value stands directly in front of a store, where names are used. The list mixes named
  // cells with 0, 1000 and both ends of the 16-bit range, which have to stay numbers.
  for (int v : {1, 7, 310, 472, 999, 1000, 0, -32768, 32767}) {
    dna.push_back(E(0, v));
    dna.push_back(E(7, 1));
  }
  dna.push_back(E(10, 1));
  PlaceRobot(1, dna);
  const std::string listing = GenomeToText(1, true);
  // Read back word by word (line breaks are blanks to the reader's code lines).
  std::string flat = listing;
  for (char& c : flat)
    if (c == '\r' || c == '\n') c = ' ';
  PlaceRobot(2, Code(flat));
  ASSERT_EQ(RobotTable[2].Dna.size(), dna.size());
  for (std::size_t p = 0; p < dna.size(); ++p) {
    const DnaElement want = dna[p];
    const DnaElement got = RobotTable[2].Dna[p];
    // Only a plain number right before a store is listed by name. Elsewhere it is printed as a
    // number and must come back exactly.
    const bool storeOperand = p + 1 < dna.size() && dna[p + 1].Type == DnaElementType::Store && want.Type == 0;
    if (storeOperand || want.Type == 1) {
      // Named locations come back as the location they name: the same cell.
      EXPECT_EQ(got.Type, want.Type) << p;
      EXPECT_EQ(MemoryLocation(got.Value), MemoryLocation(want.Value)) << p;
    } else {
      EXPECT_EQ(got, want) << p;
    }
  }
  // The first listing already uses the final names, so listing the DNA read back must give the
  // same text.
  EXPECT_EQ(GenomeToText(2, true), listing);
}

TEST_F(TokenTest, RandomDnaListsAndReadsBackAsTheSameCells) {
  // The seed is fixed, but the standard leaves the algorithm of uniform_int_distribution to the
  // library, so the values drawn can differ between platforms. The checks below therefore must not
  // depend on particular values.
  std::mt19937 gen(12345);
  std::uniform_int_distribution<int> type(-1, 10);
  std::uniform_int_distribution<int> value(-32768, 32767);
  std::uniform_int_distribution<int> small(-1, 12);
  for (int round = 0; round < 50; ++round) {
    std::vector<DnaElement> dna{E(0, 0)};
    for (int i = 0; i < 200; ++i) {
      const int t = type(gen);
      // Numbers take the full 16-bit range. The other types take values from -1 to 12, which reach
      // past both ends of the families and produce elements without a word.
      dna.push_back(E(t, t <= 1 ? value(gen) : small(gen)));
    }
    // A random (10, 1) may come earlier. This one guarantees that the search for the first end
    // element below stops inside the array.
    dna.push_back(E(10, 1));
    PlaceRobot(1, dna);
    std::string flat = GenomeToText(1, true);
    for (char& c : flat)
      if (c == '\r' || c == '\n') c = ' ';
    PlaceRobot(2, Code(flat));
    const std::vector<DnaElement>& back = RobotTable[2].Dna;
    // The first end element ends both.
    std::size_t end = 1;
    while (dna[end] != EndElement) ++end;
    // Elements 0 to end - 1 come back, followed by one end element.
    ASSERT_EQ(back.size(), end + 1);
    for (std::size_t p = 1; p < end; ++p) {
      const DnaElement want = dna[p];
      const DnaElement got = back[p];
      if (ConvertToken(want, 1, false).empty()) {
        EXPECT_EQ(got, E(0, 0)) << p;  // listed as VOID, read as the number 0
      } else if (want.Type == 1 || (want.Type == 0 && dna[p + 1].Type == DnaElementType::Store)) {
        EXPECT_EQ(got.Type, want.Type) << p;
        EXPECT_EQ(MemoryLocation(got.Value), MemoryLocation(want.Value)) << p;
      } else {
        EXPECT_EQ(got, want) << p;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Hash and header

TEST_F(TokenTest, ChecksumTrimsTheTextAndGivesPrintableCharacters) {
  std::string text = "  '#name: a\r\n 1 2 add\r\n\r\n  ";
  std::string plain = "'#name: a\r\n 1 2 add";
  // The text is passed by reference and loses its outer blanks and line breaks, so a hash taken
  // from the trimmed text must be the same.
  const std::string h = ChecksumText(text, 20);
  EXPECT_EQ(text, plain);  // the caller's text is trimmed
  EXPECT_EQ(h, ChecksumText(plain, 20));
  ASSERT_EQ(h.size(), 20u);
  for (char c : h) {
    // No blanks or control characters, and no quote, which would begin a comment in a DNA line.
    // The hash therefore survives as a single word on its header line.
    EXPECT_GT(c, ' ');
    EXPECT_NE(c, '\'');
  }
  std::string changed = "'#name: b\r\n 1 2 add";
  EXPECT_NE(ChecksumText(changed, 20), h);
  // The same characters in another order must also change the hash, which a simple sum over the
  // characters would miss.
  std::string swapped = "'#name: a\r\n 2 1 add";
  EXPECT_NE(ChecksumText(swapped, 20), h);
  std::string empty;
  EXPECT_EQ(ChecksumText(empty, 20), std::string(20, '0'));
  // A text of 32768 characters or more is hashed over its length taken as 16 bits.
  std::string longText(65536 + 5, 'x');
  // 65541 characters taken as 16 bits are 65541 - 65536 = 5, so only the first five count.
  std::string five(5, 'x');
  EXPECT_EQ(ChecksumText(longText, 20), ChecksumText(five, 20));
  std::string negative(40000, 'x');
  // 40000 as a signed 16-bit number is -25536. No character is hashed, so the result equals that
  // of an empty text.
  EXPECT_EQ(ChecksumText(negative, 20), std::string(20, '0'));
}

TEST_F(TokenTest, FileTextCarriesHeaderLabelsOptionsListingAndHash) {
  RobotRecord& r = PlaceRobot(4, Code("cond *.food 0 > start 10 .up store stop"));
  r.FName = "Mine.txt";
  r.Generation = 12;
  r.OverallMutations = -3;
  r.DefNames[1] = {"food", 600};
  // One label in entry 1; DefCount is the next free index.
  r.DefCount = 2;
  r.NewMove = -1;
  r.PolygonSides = 5;
  // The label was read after the DNA above, so write it in by hand.
  r.Dna[2] = E(1, 600);
  // The expected order is header, labels, options, listing. The listing would end with a line
  // break after stop, but the checksum trims the text, so the body ends at the word itself.
  std::string body =
      "'#name: Mine.txt\r\n'#generation: 12\r\n'#mutations: -3\r\ndef food 600\r\nuse NewMove\r\nshp 5\r\n"
      " cond\r\n *.food 0 >\r\n start\r\n 10 .up store\r\n stop";
  // A separate copy, because ChecksumText changes the string it is given.
  std::string hashed = body;
  const std::string hash = ChecksumText(hashed, 20);
  // The hash covers everything above it, including name, generation and mutations, so a reader
  // that trims the same way can compute it again from the file.
  EXPECT_EQ(BuildDnaFileText(4), body + "\r\n\r\n'#hash: " + hash + "\r\n");
}
