/*
 * Checks how robot DNA files are read into the robot table, how robots are spawned from such
 * files, and how finished DNA arrays are scanned for genes. The fixture supplies a temporary
 * program folder and a stub host that answers the file dialog and records messages, so a read is
 * judged by its return value, the robot record and the recorded texts. Text normally travels from
 * a file under robots through ReadDnaFile into slot 1, and round trips first build that text with
 * DNATokenizing. Sysvar names and message texts must be loaded before a read. The scans work on
 * plain arrays and need no fixture.
 */
#include "dna/DNAManipulations.h"

#include "DnaTestSupport.h"
#include "TempProgramFolder.h"
#include "dna/DNATokenizing.h"
#include "net/F1Mode.h"
#include "world/Common.h"
#include "app/Forms.h"
#include "app/Host.h"
#include "app/localizzazione.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

using namespace DNAManipulations;
using dnatest::Code;
using dnatest::PlaceRobot;
namespace fs = std::filesystem;

namespace {

// The casts let callers pass int expressions such as -k or 1000 + k, which a braced initializer
// would otherwise reject as narrowing to 16 bits.
DnaElement E(int type, int value) { return {static_cast<std::int16_t>(type), static_cast<std::int16_t>(value)}; }

// Answers the file dialog with `chosen` and records the messages.
struct PromptStub : Host::Services {
  // Left empty, it acts as a cancelled dialog.
  std::string chosen;
  std::vector<std::string> dialogs;
  std::vector<std::string> messages;
  std::vector<std::string> warnings;

  std::string OpenFileDialog(const std::string& title, const std::string&) override {
    dialogs.push_back(title);
    return chosen;
  }
  void Message(const std::string& text, const std::string&) override { messages.push_back(text); }
  void Warning(const std::string& text, const std::string&) override { warnings.push_back(text); }
};

// GoogleTest builds a new fixture object for each test, so the folder and the recorded texts start
// fresh. Within one test the records pile up, which is why loops clear them before counting.
class DnaFileTest : public dnatest::DnaWorldTest {
 protected:
  void SetUp() override {
    DnaWorldTest::SetUp();
    // Names resolve through this table. If it were empty, a word such as .up would count as
    // unknown and read as 0 instead of 1.
    DNATokenizing::FillSysvarNames();
    localizzazione::LoadMessageTexts();
    Host::Install(&host);
    // LeagueOn outlives the fixture, so its value is kept here and put back in TearDown, which
    // leaves a test free to switch it on.
    savedLeague = F1Mode::LeagueOn;
  }
  void TearDown() override {
    F1Mode::LeagueOn = savedLeague;
    DnaWorldTest::TearDown();
  }

  // Writes `text` as robots/<name> and returns its path.
  std::string File(const std::string& name, const std::string& text) {
    const fs::path p = folder.Root() / "robots" / name;
    fs::create_directories(p.parent_path());
    TempProgramFolder::Write(p, text);
    return p.string();
  }
  // A fresh robot in slot 1 as ScatterNewRobot leaves it, then the file read in.
  bool Read(const std::string& text) {
    // A later call in the same test writes t.txt again. The path is a plain variable because
    // ReadDnaFile can write another path back into its argument.
    std::string path = File("t.txt", text);
    PlaceRobot(1, {}).FName = "t.txt";
    return ReadDnaFile(path, 1);
  }
  // Text with a valid hash line after it.
  static std::string Hashed(std::string text) {
    std::string t = text;
    // ChecksumText trims t in place, so the hash line must be appended to t and not to the
    // untrimmed text. The layout matches what BuildDnaFileText writes: the body, an empty line,
    // then the hash.
    const std::string h = DNATokenizing::ChecksumText(t, 20);
    return t + "\r\n\r\n'#hash: " + h + "\r\n";
  }
  RobotRecord& Bot() { return RobotTable[1]; }

  TempProgramFolder folder;
  PromptStub host;
  std::int16_t savedLeague = 0;
};

}  // namespace

// ---------------------------------------------------------------------------
// Reading

TEST_F(DnaFileTest, LinesAreClassifiedAfterTheTrailingCommentIsCut) {
  ASSERT_TRUE(Read("' a comment line\r\n"
                   "/ another\r\n"
                   "cond 1 2 < ' trailing words 99\r\n"
                   "   '#name: ignored, not in the first column\r\n"
                   "start\t9 .up store\r\n"
                   "\r\n"
                   "   stop   end 5\n"
                   "7"));
  // A tab does not separate words, so "start\t9" is one unknown word and becomes the number 0. The
  // word end does not stop the reader either: 5 and 7 still follow it, and the reader appends its
  // own end element last.
  const std::vector<DnaElement> want = {E(0, 0), E(9, 1), E(0, 1), E(0, 2), E(5, 1), E(0, 0) /* "start\t9" */,
                                        E(0, 1), E(7, 1), E(9, 4), E(10, 1), E(0, 5), E(0, 7), E(10, 1)};
  EXPECT_EQ(Bot().Dna, want);
  EXPECT_EQ(Bot().FName, "t.txt");
  EXPECT_TRUE(host.messages.empty());
  EXPECT_TRUE(host.warnings.empty());
}

TEST_F(DnaFileTest, AFileWithoutCodeIsTheEndElementAlone) {
  // Position 0 holds a zero element that is no code, so genes and words count from position 1 and
  // even an empty file yields two elements.
  ASSERT_TRUE(Read(""));
  EXPECT_EQ(Bot().Dna, (std::vector<DnaElement>{E(0, 0), E(10, 1)}));
  ASSERT_TRUE(Read("'only a comment\r\n\r\n"));
  EXPECT_EQ(Bot().Dna, (std::vector<DnaElement>{E(0, 0), E(10, 1)}));
}

TEST_F(DnaFileTest, DefUseAndShapeLines) {
  struct Case {
    const char* text;
    int newMove;
    int sides;
  };
  // The option needs the exact spelling and a single blank, with only the outer blanks trimmed.
  // For shp the last character alone gives the side count: "shp 12" gives 2, "shp4x7" gives 7, and
  // a letter gives 0.
  const Case cases[] = {{"use NewMove", -1, 0}, {"use newmove", 0, 0}, {"use  NewMove", 0, 0},
                        {"use NewMove2", 0, 0}, {"shp 4", 0, 4},       {"shp 12", 0, 2},
                        {"shp x", 0, 0},        {"shp4x7", 0, 7},     {"   use NewMove  ", -1, 0}};
  for (const Case& c : cases) {
    ASSERT_TRUE(Read(c.text)) << c.text;
    EXPECT_EQ(Bot().NewMove, c.newMove) << c.text;
    EXPECT_EQ(Bot().PolygonSides, c.sides) << c.text;
  }

  ASSERT_TRUE(Read("def food 600\r\ndef x 1 2\r\ndef neg -5\r\ncond *.food .x .neg .NRG store\r\n"));
  // DefCount is the next free index and labels start at entry 1, so three labels leave it at 4.
  EXPECT_EQ(Bot().DefCount, 4);
  EXPECT_EQ(Bot().DefNames[1], (DefRecord{"food", 600}));
  EXPECT_EQ(Bot().DefNames[2], (DefRecord{"x", 12}));  // inner blanks do not count
  EXPECT_EQ(Bot().DefNames[3], (DefRecord{"neg", -5}));
  // A label is replaced by its value at once: *.food becomes the *number 600 and .x the number 12.
  // The name .NRG is no label here and falls through to the sysvar table, which ignores case,
  // giving 310.
  EXPECT_EQ(Bot().Dna, (std::vector<DnaElement>{E(0, 0), E(9, 1), E(1, 600), E(0, 12), E(0, -5), E(0, 310),
                                                 E(7, 1), E(10, 1)}));
}

TEST_F(DnaFileTest, AFiftyFirstDefLineIsIgnored) {
  std::string text;
  // Labels fill entries 1 to 50, which leaves DefCount at 51. The line for l51 is dropped without
  // an error, so .l51 below is an unknown name and reads as 0, while .l50 still reads as 50.
  for (int k = 1; k <= 51; ++k) text += "def l" + std::to_string(k) + " " + std::to_string(k) + "\r\n";
  text += ".l50 .l51\r\n";
  ASSERT_TRUE(Read(text));
  EXPECT_EQ(Bot().DefCount, 51);
  EXPECT_EQ(Bot().DefNames[50], (DefRecord{"l50", 50}));
  EXPECT_EQ(Bot().Dna, (std::vector<DnaElement>{E(0, 0), E(0, 50), E(0, 0), E(10, 1)}));
}

TEST_F(DnaFileTest, BrokenFilesAreReportedAndRejected) {
  struct Case {
    std::string text;
    std::string description;
  };
  std::string huge;
  // One word above the limit of 32000.
  for (int k = 0; k < 32001; ++k) huge += "1 ";
  // The generation case has no hash line, so its value would not be applied to the robot. It still
  // rejects the file, because the number is converted when the header line is read.
  const Case cases[] = {
      {"cond 40000 start", "Overflow"},
      {"*99999", "Overflow"},
      {"def x", "Def line without a value"},
      {"def x 70000", "Overflow"},
      {"'#generation: 99999999999", "Overflow"},
      {huge, "DNA longer than 32000 words"},
  };
  for (const Case& c : cases) {
    // The host keeps its messages for the whole test, so without clearing them the count of one
    // per rejected file would fail from the second case on.
    host.messages.clear();
    EXPECT_FALSE(Read(c.text)) << c.description;
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], c.description + ".  Path: " + (folder.Root() / "robots" / "t.txt").string() +
                                    " is not a valid robot");
  }
  // 32000 words are a DNA.
  std::string full;
  for (int k = 0; k < 32000; ++k) full += "1 ";
  EXPECT_TRUE(Read(full));
  // The 32000 words plus the zero element in front and the end element behind.
  EXPECT_EQ(Bot().Dna.size(), 32002u);
}

TEST_F(DnaFileTest, DecorativeAndSlashHeaderLinesDoNotRejectTheRobot) {
  // The first two lines begin like header lines but hold no key, and in the second nothing follows
  // the mark. The third shows that a slash can open a header line just as a quote does.
  ASSERT_TRUE(Read("'##########\r\n'#\r\n/#hash: abc\r\n1 2\r\n"));
  EXPECT_EQ(Bot().Dna, (std::vector<DnaElement>{E(0, 0), E(0, 1), E(0, 2), E(10, 1)}));
  ASSERT_EQ(host.warnings.size(), 1u);  // the slash hash line cannot match
}

// ---------------------------------------------------------------------------
// Header and hash

TEST_F(DnaFileTest, AWrittenFileReadsBackWithItsHeaderLabelsAndOptions) {
  // The source sits in slot 2 because Read fills slot 1, so both records can be compared
  // afterwards.
  RobotRecord& src = PlaceRobot(2, Code(""));
  src.DefNames[1] = {"food", 600};
  src.DefNames[2] = {"nrg", 5};  // shadows the sysvar
  // Two labels in entries 1 and 2, hence 3.
  src.DefCount = 3;
  src.Dna = Code("cond *.eye5 0 > start 10 .up store *600 5 store 7 310 store stop");
  // Position 0 is the zero element, so position 10 is the 5 in front of the second store.
  src.Dna[10] = E(0, 600);  // a number naming the label location before a store
  // Then every keyword of every family, each after a number and a *number.
  src.Dna.pop_back();
  for (const DNATokenizing::KeywordFamily& f : DNATokenizing::KeywordFamilies()) {
    // A listing ends at the first end element, so one placed here would cut off the families after
    // it.
    if (f.Type == DnaElementType::End) continue;
    for (int k = 1; k <= static_cast<int>(f.Words.size()); ++k) {
      src.Dna.push_back(E(0, -k));
      src.Dna.push_back(E(1, 1000 + k));
      src.Dna.push_back(E(f.Type, k));
    }
  }
  src.Dna.push_back(EndElement);
  src.FName = "O'Brien.txt";
  src.Generation = 1234;
  src.OverallMutations = -7;
  src.NewMove = -1;
  src.PolygonSides = 4;

  const std::string text = DNATokenizing::BuildDnaFileText(2);
  ASSERT_TRUE(Read(text));
  // The message is evaluated only when the check fails, and then the list holds at least one
  // warning to show.
  EXPECT_TRUE(host.warnings.empty()) << host.warnings[0];
  EXPECT_EQ(Bot().FName, "O'Brien.txt");
  EXPECT_EQ(Bot().Generation, 1234);
  EXPECT_EQ(Bot().OverallMutations, -7);
  EXPECT_EQ(Bot().NewMove, -1);
  EXPECT_EQ(Bot().PolygonSides, 4);
  EXPECT_EQ(Bot().DefCount, 3);
  EXPECT_EQ(Bot().DefNames[1], src.DefNames[1]);
  EXPECT_EQ(Bot().DefNames[2], src.DefNames[2]);
  // Every store reaches the cell it reached before.
  ASSERT_EQ(Bot().Dna.size(), src.Dna.size());
  for (std::size_t p = 1; p < src.Dna.size(); ++p) {
    const DnaElement want = src.Dna[p];
    const DnaElement got = Bot().Dna[p];
    EXPECT_EQ(got.Type, want.Type) << p;
    // These operands are listed by the name of their cell, so the number itself may change: *1001
    // is written as *.up and comes back as *1, which is the same cell. Other elements must come
    // back unchanged. The look at p + 1 stays inside the array because the last element has the
    // end type.
    if (want.Type == 1 || (want.Type == 0 && src.Dna[p + 1].Type == DnaElementType::Store))
      EXPECT_EQ(DNATokenizing::MemoryLocation(got.Value), DNATokenizing::MemoryLocation(want.Value)) << p;
    else
      EXPECT_EQ(got.Value, want.Value) << p;
  }
  // What was read back is written and read back exactly.
  const std::vector<DnaElement> first = Bot().Dna;
  // The text is built completely before Read replaces the robot in slot 1. After the first round
  // trip the values already have the form the reader gives them, so this time they are compared
  // exactly and not by cell.
  ASSERT_TRUE(Read(DNATokenizing::BuildDnaFileText(1)));
  EXPECT_TRUE(Bot().Dna == first) << DNATokenizing::GenomeToText(1, true);
}

TEST_F(DnaFileTest, AWrittenFileReadsBackAsTheRobotsDnaWhateverValuesItsLabelsHold) {
  // Numbers of 0..1000 before a store and as *numbers: a sysvar name reads back as
  // exactly these, so only a label could bring back another number.
  const std::int16_t cells[] = {0, 1, 5, 7, 437, 472, 999, 1000};
  // Includes values that fold onto a listed cell without being equal to it: 1005 folds to 5, and
  // 2000 and -1000 fold to 1000. Writing such a label for the cell would bring back the label's
  // own number.
  const std::int16_t labelValues[] = {0, 1, 5, 437, 472, 999, 1000, 1005, 2000, -5, -1000, 32767, -32768};
  for (const std::int16_t v : labelValues) {
    RobotRecord& src = PlaceRobot(2, Code(""));
    src.DefNames[1] = {"lab", v};
    // Cell 7 is normally listed as .shoot. With this label in place that word reads back as v, so
    // the writer has to fall back to the plain number 7.
    src.DefNames[2] = {"shoot", v};  // a label that shadows a sysvar's name
    src.DefCount = 3;
    src.Dna = {E(0, 0)};
    std::vector<std::int16_t> values(std::begin(cells), std::end(cells));
    if (v >= 0 && v <= 1000) values.push_back(v);
    for (const std::int16_t c : values) {
      // Each value appears once as a number in front of a store, where it may be listed by name,
      // and once as a *number followed by add.
      src.Dna.push_back(E(0, c));
      src.Dna.push_back(E(7, 1));
      src.Dna.push_back(E(1, c));
      src.Dna.push_back(E(2, 1));
    }
    src.Dna.push_back(EndElement);

    ASSERT_TRUE(Read(DNATokenizing::BuildDnaFileText(2))) << v;
    ASSERT_EQ(Bot().Dna.size(), src.Dna.size()) << v;
    for (std::size_t p = 1; p < src.Dna.size(); ++p) {
      EXPECT_EQ(Bot().Dna[p].Type, src.Dna[p].Type) << "label " << v << ", position " << p;
      // Comparing cells would be too weak here: 0 and 1000 fold to the same cell but must come
      // back as the different numbers they were.
      EXPECT_EQ(Bot().Dna[p].Value, src.Dna[p].Value) << "label " << v << ", position " << p;
    }
  }
}

TEST_F(DnaFileTest, AHashMatchAppliesGenerationAndMutationsLow16Bits) {
  // 70000 - 65536 = 4464, and -70000 + 65536 = -4464. The robot gets these low 16 bits, while
  // DnaHeaderHold keeps the full number.
  ASSERT_TRUE(Read(Hashed("'#name: Big.txt\r\n'#generation: 70000\r\n'#mutations: -70000\r\n 1 2")));
  EXPECT_EQ(Bot().FName, "Big.txt");
  EXPECT_EQ(Bot().Generation, 4464);
  EXPECT_EQ(Bot().OverallMutations, -4464);
  EXPECT_EQ(DNATokenizing::DnaHeaderHold.Generation, 70000);
  EXPECT_TRUE(host.warnings.empty());
}

TEST_F(DnaFileTest, ATamperedFileWarnsAndKeepsOnlyTheName) {
  std::string text = Hashed("'#name: Fox.txt\r\n'#generation: 9\r\n'#mutations: 3\r\n 1 2 add");
  // The change is made after hashing, so the hash line no longer fits the text. The replacement is
  // an ordinary command, so nothing but the hash can give it away.
  text.replace(text.find("add"), 3, "sub");
  ASSERT_TRUE(Read(text));
  ASSERT_EQ(host.warnings.size(), 1u);
  EXPECT_EQ(host.warnings[0], "Fox.txt's dna hashing incorrect - ignoring parameters");
  EXPECT_EQ(Bot().FName, "Fox.txt");
  EXPECT_EQ(Bot().Generation, 0);
  EXPECT_EQ(Bot().OverallMutations, 0);
  // The read still succeeds and the altered code is used: position 3 holds sub.
  EXPECT_EQ(Bot().Dna[3], E(2, 2));
}

TEST_F(DnaFileTest, AFileWithoutHashLineKeepsItsNameOnly) {
  ASSERT_TRUE(Read("'#name: Owl.txt\r\n'#generation: 9\r\n1"));
  // The name is taken over without a hash, but generation and mutations need a matching one. A
  // missing hash line gives no warning, unlike one that does not match.
  EXPECT_EQ(Bot().FName, "Owl.txt");
  EXPECT_EQ(Bot().Generation, 0);
  EXPECT_TRUE(host.warnings.empty());
  // Header keys: trimmed, then two characters dropped; unknown keys are ignored.
  ASSERT_TRUE(Read("'# name: Spaced.txt\r\n'#colour: red\r\n'#name:Tight.txt  \r\n"));
  // No blank is needed after the colon, and blanks behind the name are cut off.
  EXPECT_EQ(Bot().FName, "Tight.txt");
}

TEST_F(DnaFileTest, NoHeaderValueCarriesOverToTheNextFile) {
  // Header values are collected in DnaHeaderHold, which lasts from one file to the next. If it
  // were not reset, the valid hash of the second file would apply First.txt and generation 5 to
  // the wrong robot.
  ASSERT_TRUE(Read("'#name: First.txt\r\n'#generation: 5\r\n"));
  // A hashed file without name and generation lines: its own (absent) values hold.
  ASSERT_TRUE(Read(Hashed(" 1")));
  EXPECT_TRUE(host.warnings.empty());
  EXPECT_EQ(Bot().FName, "t.txt");
  EXPECT_EQ(Bot().Generation, 0);
}

// ---------------------------------------------------------------------------
// Missing files

TEST_F(DnaFileTest, AMissingFileOffersADialogOnce) {
  std::string missing = (folder.Root() / "robots" / "gone.txt").string();
  PlaceRobot(1, {});
  host.chosen = "";
  EXPECT_FALSE(ReadDnaFile(missing, 1));
  ASSERT_EQ(host.dialogs.size(), 1u);
  EXPECT_EQ(host.dialogs[0], "Cannot find " + missing);
  EXPECT_TRUE(host.messages.empty());  // a cancel ends the read silently

  host.dialogs.clear();
  // Picking the path that was just found missing ends the read quietly, as a cancel does.
  host.chosen = missing;  // the same path
  EXPECT_FALSE(ReadDnaFile(missing, 1));
  EXPECT_TRUE(host.messages.empty());

  host.chosen = File("other.txt", "5 6");
  // ReadDnaFile writes the picked path back through its argument, so a copy is passed and missing
  // keeps its value for the steps below.
  std::string path = missing;
  EXPECT_TRUE(ReadDnaFile(path, 1));
  EXPECT_EQ(path, host.chosen);
  EXPECT_EQ(Bot().Dna, (std::vector<DnaElement>{E(0, 0), E(0, 5), E(0, 6), E(10, 1)}));
  EXPECT_FALSE(fs::exists(missing));  // no league: nothing copied

  host.dialogs.clear();
  host.chosen = (folder.Root() / "robots" / "also-gone.txt").string();
  path = missing;
  // The picked file is missing too. The dialog is not repeated; the read ends with a message that
  // names the picked path, not the one first asked for.
  EXPECT_FALSE(ReadDnaFile(path, 1));
  EXPECT_EQ(host.dialogs.size(), 1u);  // no second dialog
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], "File not found.  Path: " + host.chosen + " is not a valid robot");

  std::string empty;
  EXPECT_FALSE(ReadDnaFile(empty, 1));
}

TEST_F(DnaFileTest, InALeagueThePickedFileIsCopiedOnlyIntoTheLeagueFolder) {
  // Any nonzero value would count as true in a plain test; -1 is the form of true also used for
  // Exist and NewMove. TearDown restores the old value.
  F1Mode::LeagueOn = -1;
  fs::create_directories(folder.Root() / "Leagues" / "F1league");
  const std::string entrant = (folder.Root() / "Leagues" / "F1league" / "Ant.txt").string();
  host.chosen = File("Ant.txt", "1 2 3");
  std::string path = entrant;
  PlaceRobot(1, {});
  EXPECT_TRUE(ReadDnaFile(path, 1));
  // The caller continues with the picked path even though a copy now stands at the league path.
  EXPECT_EQ(path, host.chosen);
  EXPECT_EQ(TempProgramFolder::Read(entrant), "1 2 3");

  // A missing species file elsewhere is not created from the picked file.
  const std::string outside = (folder.Root() / "saves" / "Ant.txt").string();
  fs::create_directories(folder.Root() / "saves");
  path = outside;
  EXPECT_TRUE(ReadDnaFile(path, 1));
  EXPECT_FALSE(fs::exists(outside));
  // The path begins with the Leagues folder but leads out of it through "..", so comparing the
  // leading text alone would accept it. The read succeeds, but no copy may appear in the program
  // folder.
  const std::string escape = (folder.Root() / "Leagues" / ".." / "Ant2.txt").string();
  path = escape;
  EXPECT_TRUE(ReadDnaFile(path, 1));
  EXPECT_FALSE(fs::exists(folder.Root() / "Ant2.txt"));

  // A dangling link in the league folder is not written through.
  const fs::path linked = folder.Root() / "Leagues" / "F1league" / "Bee.txt";
  const fs::path beyond = folder.Root() / "saves" / "beyond.txt";
  // The link's target does not exist, so the entrant looks missing and the dialog is used. Writing
  // to the link's name would follow it and create beyond.txt outside the league folder.
  fs::create_symlink(beyond, linked);
  host.chosen = File("Bee.txt", "4 5");
  path = linked.string();
  EXPECT_TRUE(ReadDnaFile(path, 1));
  EXPECT_FALSE(fs::exists(beyond));
}

// ---------------------------------------------------------------------------
// Spawning

TEST_F(DnaFileTest, SpawnedRobotsComeFromTheSeedAndTheFile) {
  std::string path = File("Herb.txt", "'#name: Herbie.txt\r\ndef food 42\r\nuse NewMove\r\ncond start .food .up store stop");
  // The field size bounds the random positions, so both sides are set before spawning.
  Form1::ScaleWidth = 9000;
  Form1::ScaleHeight = 7000;
  // The same seed before both spawns makes them draw the same numbers, so the two robots may
  // differ only in their unique id.
  Common::SeedRandom(77);
  const int a = SpawnFromDnaFile(path);
  Common::SeedRandom(77);
  const int b = SpawnFromDnaFile(path);
  ASSERT_EQ(a, 1);
  ASSERT_EQ(b, 2);
  RobotRecord& r = RobotTable[a];
  // A copy, so that matching the id below does not alter the table entry.
  RobotRecord copy = RobotTable[b];
  copy.UniqueId = r.UniqueId;
  EXPECT_EQ(copy, r);
  EXPECT_EQ(r.Exist, -1);
  EXPECT_EQ(r.Nrg, 20000);
  EXPECT_EQ(r.DefCount, 2);
  EXPECT_EQ(r.FName, "Herbie.txt");
  EXPECT_EQ(r.NewMove, -1);
  // The length counts the six words and the end element but not the zero element at position 0.
  EXPECT_EQ(r.DnaLength, 7);
  EXPECT_GE(r.Pos.X, 50);
  EXPECT_LE(r.Pos.X, 9000);
  EXPECT_GE(r.Pos.Y, 50);
  EXPECT_LE(r.Pos.Y, 7000);
  EXPECT_FLOAT_EQ(r.AimVector.X, std::cos(r.Aim));
  // The color packs red in the lowest byte, then green, then blue, so dividing by 65536 and 256
  // takes it apart again.
  const int blue = r.Color / 65536, green = (r.Color / 256) % 256, red = r.Color % 256;
  for (int c : {blue, green, red}) {
    EXPECT_GE(c, 50);
    EXPECT_LE(c, 255);
  }
}

TEST_F(DnaFileTest, ScatterDrawsPositionAimThenBlueGreenRed) {
  // One value per draw in the order x, y, aim, blue, green, red. The source has no bounds check,
  // so a seventh draw would run past the list.
  std::vector<float> draws = {0.5f, 0.25f, 0.75f, 0.0f, 0.5f, 0.999f};
  std::size_t next = 0;
  Common::SetUniformSource([&] { return draws[next++]; });
  Form1::ScaleWidth = 1000;
  Form1::ScaleHeight = 2000;
  PlaceRobot(3, {});
  ScatterNewRobot(3, "C:\\Bots\\Some\\Fox.txt");
  // The source refers to local variables and its six values are used up, so it is removed before
  // the later calls that scatter again.
  Common::SetUniformSource({});
  const RobotRecord& r = RobotTable[3];
  EXPECT_EQ(next, 6u);
  EXPECT_EQ(r.Pos.X, 525);   // floor(0.5 * 951 + 50)
  EXPECT_EQ(r.Pos.Y, 537);   // floor(0.25 * 1951 + 50)
  EXPECT_FLOAT_EQ(r.Aim, 4.71f);  // floor(0.75 * 629) / 100
  // A channel is floor(draw * 206 + 50), from 50 to 255. Blue draws 0 and gives 50, green draws
  // 0.5 and gives 153, red draws 0.999 and gives 255.
  EXPECT_EQ(r.Color, 255 + 256 * 153 + 65536 * 50);
  // The name is what follows the last separator, be it a backslash or a slash; a path without one
  // is taken whole.
  EXPECT_EQ(r.FName, "Fox.txt");
  ScatterNewRobot(3, "robots/Owl.txt");
  EXPECT_EQ(RobotTable[3].FName, "Owl.txt");
  ScatterNewRobot(3, "Plain.txt");
  EXPECT_EQ(RobotTable[3].FName, "Plain.txt");
}

TEST_F(DnaFileTest, AFailedSpawnFreesTheSlot) {
  std::string bad = File("Bad.txt", "99999");
  // Slot 1 is occupied, so the spawn takes slot 2 and raises the highest slot to 2 before the
  // overflow in the file makes it fail.
  PlaceRobot(1, Code("1"));
  EXPECT_EQ(SpawnFromDnaFile(bad), -1);
  EXPECT_FALSE(RobotTable[2].Exist);
  EXPECT_EQ(HighestRobotSlot, 2);  // not lowered
  std::string missing = (folder.Root() / "robots" / "none.txt").string();
  host.chosen = "";
  EXPECT_EQ(SpawnFromDnaFile(missing), -1);
  EXPECT_FALSE(RobotTable[2].Exist);
}

// ---------------------------------------------------------------------------
// Scans

TEST(DnaScanTest, ScansFindEndGenesAndGeneBounds) {
  const std::vector<DnaElement> endOnly = {E(0, 0), E(10, 1)};
  EXPECT_EQ(FindEndPosition(endOnly), 1);
  EXPECT_EQ(CountGeneBodies(endOnly), 0);
  // 0 means not found, which cannot be mistaken for a gene because position 0 is not code.
  EXPECT_EQ(FindNthCond(endOnly, 1), 0);

  // Positions: cond 1, start 2, stop 3, cond 4, else 5, stop 6, end 7. A start and an else each
  // count as one gene body.
  const auto dna = Code("cond start stop cond else stop");
  EXPECT_EQ(FindEndPosition(dna), 7);
  EXPECT_EQ(CountGeneBodies(dna), 2);
  EXPECT_EQ(FindNthCond(dna, 0), 0);
  EXPECT_EQ(FindNthCond(dna, 1), 1);
  EXPECT_EQ(FindNthCond(dna, 2), 4);
  EXPECT_EQ(FindNthCond(dna, 3), 0);
  EXPECT_EQ(FindGeneStop(dna, 4), 6);
  EXPECT_EQ(FindGeneStop(dna, 3), 3);  // a stop finds itself
  EXPECT_EQ(FindGeneStop(dna, 7), 7);  // the end element counts

  const auto tail = Code("cond start end cond else stop");
  EXPECT_EQ(CountGeneBodies(tail), 1);   // genes after the end do not count
  EXPECT_EQ(FindNthCond(tail, 2), 0);
  EXPECT_EQ(FindGeneStop(tail, 1), 3);

  // The stop scan ends at an element of the end type whatever its value, so (10, 5) at position 2
  // is enough.
  std::vector<DnaElement> typeTen = {E(0, 0), E(9, 2), E(10, 5), E(9, 4), E(10, 1)};
  EXPECT_EQ(FindGeneStop(typeTen, 1), 2);
}

TEST(DnaScanTest, ScansStayWithinTheArrayAndPosition32000) {
  const std::vector<DnaElement> noEnd = {E(0, 0), E(9, 1), E(9, 2), E(0, 4)};
  // Without an end element the result is 32001, one past the last position a DNA may use, not the
  // size of the array.
  EXPECT_EQ(FindEndPosition(noEnd), 32001);
  EXPECT_EQ(CountGeneBodies(noEnd), 1);
  EXPECT_EQ(FindNthCond(noEnd, 2), 0);
  EXPECT_EQ(FindGeneStop(noEnd, 1), 4);  // the first position past the array
  EXPECT_EQ(FindEndPosition(std::vector<DnaElement>{}), 32001);

  // Positions 1 to 39999 are starts and the end element lies at 40000, beyond the limit. The scans
  // must give up after position 32000, so the count is 32000 and both position scans return 32001.
  std::vector<DnaElement> longDna(40000, E(9, 2));
  longDna[0] = E(0, 0);
  longDna.push_back(E(10, 1));
  EXPECT_EQ(FindEndPosition(longDna), 32001);
  EXPECT_EQ(CountGeneBodies(longDna), 32000);
  EXPECT_EQ(FindGeneStop(longDna, 5), 32001);

  EXPECT_FALSE(ArrayHasItems(std::vector<DnaElement>{}));
  EXPECT_TRUE(ArrayHasItems(std::vector<DnaElement>{E(0, 0)}));
}

// The count takes the DNA in blocks: the end, and the DNA's own last element,
// at every place in and across the blocks, among elements that share a type or
// a value with a start, an else or the end.
TEST(DnaScanTest, GeneCountMatchesAWalkWhereverTheEndFalls) {
  // The decoys (2, 9), (10, 2) and (1, 10) match a wanted element in one half only, so a count
  // that tested type and value separately would go wrong.
  const DnaElement pattern[] = {E(9, 2), E(9, 1), E(2, 9), E(9, 3), E(10, 2), E(1, 10), E(9, 4), E(0, 0), E(9, 2)};
  for (int size = 1; size <= 70; ++size) {
    for (int endAt = 0; endAt <= size; ++endAt) {  // 0: no end element at all
      std::vector<DnaElement> dna(std::size_t(size) + 1);
      // 5 and 9 share no factor, so nine positions in a row use the whole pattern, and adding size
      // shifts which element falls where.
      for (int p = 1; p <= size; ++p) dna[std::size_t(p)] = pattern[(p * 5 + size) % 9];
      if (endAt > 0) dna[std::size_t(endAt)] = E(10, 1);
      int walk = 0;
      // The plain element by element walk is the reference. It stops at (10, 1) only; (10, 2) from
      // the pattern must not end it.
      for (int p = 1; p <= size && !(dna[std::size_t(p)] == E(10, 1)); ++p)
        if (dna[std::size_t(p)] == E(9, 2) || dna[std::size_t(p)] == E(9, 3)) ++walk;
      EXPECT_EQ(CountGeneBodies(dna), walk) << "size " << size << ", end at " << endAt;
    }
  }
}

// ---------------------------------------------------------------------------
// The species the project ships

TEST_F(DnaFileTest, ShippedRobotsParseAndListBackStably) {
  const fs::path shipped = fs::path(VIVARIX_SOURCE_DIR) / "robots";
  int count = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(shipped)) {
    if (entry.path().extension() != ".txt") continue;
    ++count;
    const std::string name = entry.path().filename().string();
    std::string path = entry.path().string();
    host.messages.clear();
    host.warnings.clear();
    // The name is set beforehand, so the later check on FName fails only when a header names the
    // robot differently from its file.
    PlaceRobot(1, {}).FName = name;
    ASSERT_TRUE(ReadDnaFile(path, 1)) << name;
    EXPECT_TRUE(host.messages.empty()) << name;
    EXPECT_TRUE(host.warnings.empty()) << name << ": its hash line does not match its text";
    EXPECT_EQ(RobotTable[1].FName, name);
    EXPECT_GT(DNAManipulations::CountGeneBodies(RobotTable[1].Dna), 1) << name;
    // Leaves out the zero element and the final end. An empty word would mean an element outside
    // the keyword families, listed as VOID and lost on the next read.
    for (std::size_t p = 1; p + 1 < RobotTable[1].Dna.size(); ++p)
      EXPECT_FALSE(DNATokenizing::ConvertToken(RobotTable[1].Dna[p], 1, false).empty()) << name << " position " << p;

    // Written by the system and read back: the same DNA and the same listing.
    const std::string written = DNATokenizing::BuildDnaFileText(1);
    std::string again = File("again.txt", written);
    // Slot 2 starts without the file's name. The name comes from the header and the generation and
    // mutations through the hash, so equal texts below also prove that the header came back.
    PlaceRobot(2, {});
    ASSERT_TRUE(ReadDnaFile(again, 2)) << name;
    EXPECT_TRUE(host.warnings.empty()) << name;
    EXPECT_EQ(RobotTable[2].Dna, RobotTable[1].Dna) << name;
    EXPECT_EQ(DNATokenizing::BuildDnaFileText(2), written) << name;
  }
  // Without this an empty folder would pass, since the loop body would not run.
  EXPECT_GE(count, 4);
}
