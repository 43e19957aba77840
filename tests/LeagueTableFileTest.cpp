// League table files: the exact round trip, a new league's first save, the
// reader's failures, names that stay inside the league's folder, names the format
// cannot carry, and saves whose steps fail.

#include "net/LeagueTableFile.h"
#include "world/Common.h"

#include "LeagueTestSupport.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using leaguetest::LeagueTest;

// Works on a league called Cup, whose table is Leagues/Cupleaguetable.txt and whose entrants' DNA
// files lie in Leagues/Cupleague. The helpers reach the files directly, so the bytes are checked
// without the code under test.
class LeagueFileTest : public LeagueTest {
 protected:
  void SetUp() override {
    LeagueTest::SetUp();
    F1Mode::LeagueName = "Cup";
    fs::create_directories(Entrants());
  }
  fs::path Leagues() const { return folder.Root() / "Leagues"; }
  fs::path Entrants() const { return Leagues() / "Cupleague"; }
  fs::path Table(const std::string& ext = "txt") const { return Leagues() / ("Cupleaguetable." + ext); }
  void WriteTable(const std::string& bytes) const { TempProgramFolder::Write(Table(), bytes); }
  std::string ReadTable(const std::string& ext = "txt") const { return TempProgramFolder::Read(Table(ext)); }
  // A DNA file for each of these entrants in the entrants' folder.
  void Dna(std::initializer_list<const char*> stems) const {
    for (const char* s : stems) TempProgramFolder::Write(Entrants() / (std::string(s) + ".txt"), "cond\r\nstop\r\n");
  }
  // Free ranks as the writer puts them. The blank before the minus is dropped from rank 10 on, as
  // in "9 - EMPTY" and "10- EMPTY", so that the names start in the same column.
  static std::string Entries(int from, int to) {
    std::string text;
    for (int r = from; r <= to; ++r) text += std::to_string(r) + (r < 10 ? " - EMPTY\r\n" : "- EMPTY\r\n");
    return text;
  }
};

TEST_F(LeagueFileTest, ATableReadAndSavedAgainIsTheSameFile) {
  const std::string file =
      "\r\n"
      "' The cup of the autumn meeting\r\n"
      "#F1\r\n"
      "#f1 is no directive\r\n"
      "#SOMETHING else\r\n"
      "1 - Alpha 'the champion\r\n"
      "2 - Beta\r\n"
      "3 - Gamma \r\n"
      "4 - EMPTY 'kept free for Delta\r\n"
      "5 - Trailing  'a name that ends in a blank\r\n"
      "6 - Two 'quotes' here\r\n" +
      Entries(7, 9) +
      "10- Omega 'ten and up\r\n" + Entries(11, 30);
  WriteTable(file);
  // The entrants need their DNA files, or the save would report copy errors and the check for no
  // messages would fail.
  Dna({"Alpha", "Beta", "Gamma", "Trailing ", "Two", "Omega"});
  // A width other than the league's own, so the 9237 below can only come from the read.
  LiveSettings.FieldWidth = 16000;
  ASSERT_EQ(HDRoutines::ReadLeagueTable("Cup"), 0);
  EXPECT_EQ(LiveSettings.FieldWidth, 9237);
  EXPECT_EQ(LiveSettings.F1Conditions, -1);
  EXPECT_FLOAT_EQ(LiveSettings.Costs[CostIndex::StoreCost], 0.04f);
  EXPECT_EQ(Rank(0), "Alpha.txt");
  // What follows the name is kept with the blank in front of it, which is what lets the save
  // restore the line byte for byte.
  EXPECT_EQ(F1Mode::LeagueTable[0].SpareText, " 'the champion");
  EXPECT_EQ(F1Mode::LeagueTable[2].SpareText, " ");
  // Of the two blanks before the apostrophe one belongs to the name and one to the comment. A name
  // can thus end in a blank if a comment follows it.
  EXPECT_EQ(Rank(4), "Trailing .txt");
  EXPECT_EQ(F1Mode::LeagueTable[5].SpareText, " 'quotes' here");
  EXPECT_TRUE(F1Mode::LeagueEntryIsFree(F1Mode::LeagueTable[3]));
  EXPECT_EQ(Rank(9), "Omega.txt");

  ASSERT_EQ(HDRoutines::WriteLeagueTable(), 0);
  EXPECT_EQ(ReadTable(), file);
  EXPECT_EQ(ReadTable("tmp"), file);
  // The .bak is a copy of the file as it was before the save. Here the three files agree because
  // nothing was changed in between.
  EXPECT_EQ(ReadTable("bak"), file);
  EXPECT_EQ(host.messages, std::vector<std::string>{});

  // The next save keeps the file it replaces as the .bak.
  std::swap(F1Mode::LeagueTable[0], F1Mode::LeagueTable[1]);
  ASSERT_EQ(HDRoutines::WriteLeagueTable(), 0);
  EXPECT_EQ(ReadTable("bak"), file);
  EXPECT_NE(ReadTable().find("\r\n1 - Beta\r\n2 - Alpha 'the champion\r\n"), std::string::npos);
}

TEST_F(LeagueFileTest, ANewLeaguesFirstSaveAndItsReadBack) {
  // Removes the folder made by the fixture, so the save has to create both it and the entrants'
  // folder.
  fs::remove_all(Leagues());
  fs::create_directories(folder.Root() / "robots");
  TempProgramFolder::Write(folder.Root() / "robots" / "Hunter.txt", "the hunter's dna");
  F1Mode::LeagueTable[0] = Bot("Hunter.txt");
  // An entrant without a DNA file. The failed copy is reported, yet the save goes on, returns 0
  // and lists the name.
  F1Mode::LeagueTable[1] = Bot("Missing.txt");
  ASSERT_EQ(HDRoutines::WriteLeagueTable(), 0);
  EXPECT_EQ(ReadTable(), "'New league created by program.\r\n#F1\r\n1 - Hunter\r\n2 - Missing\r\n" + Entries(3, 30));
  // No earlier table was replaced, so there is nothing to keep as a .bak.
  EXPECT_FALSE(fs::exists(Table("bak")));
  EXPECT_EQ(TempProgramFolder::Read(Entrants() / "Hunter.txt"), "the hunter's dna");
  EXPECT_EQ(host.messages, std::vector<std::string>{"Error copying &#\\robots\\Missing.txt into league directory.  "
                                                    "Continuing... | Copy File Error"});
  EXPECT_EQ(Rank(2), "EMPTY.TXT");  // free ranks are named so in the table itself

  // Blank settings before the read, so the field height below must be set by it.
  LiveSettings = SettingsRecord{};
  ASSERT_EQ(HDRoutines::ReadLeagueTable("Cup"), 0);
  EXPECT_EQ(LiveSettings.FieldHeight, 6928);
  const SpeciesRecord& e = F1Mode::LeagueTable[0];
  EXPECT_EQ(e.Name, "Hunter.txt");
  // The entrant now points at the league's own copy and no longer at the robots folder it was
  // first taken from.
  EXPECT_EQ(e.Path, "&#\\Leagues\\Cupleague");
  EXPECT_EQ(e.StartCount, 5);
  EXPECT_EQ(e.StartEnergy, 3000);
  EXPECT_EQ(e.Color, 0xFF0000);
  EXPECT_EQ(e.PosBottom, 1);
  EXPECT_EQ(e.PosRight, 1);
  EXPECT_EQ(e.Mutables.Enabled, 0);
}

TEST_F(LeagueFileTest, AnEntrantTakesTheFixedFieldsTheSkinDrawsAndNothingOfTheSlotsLastOccupant) {
  F1Mode::LeagueTable[4] = Bot("Old.txt");
  // Marks the slot with two flags of its former occupant; both must be 0 afterwards, which shows
  // that the record is replaced and not merely updated.
  F1Mode::LeagueTable[4].DisableDNA = -1;
  F1Mode::LeagueTable[4].VirusImmune = -1;
  Common::SeedRandom(99);
  HDRoutines::SetLeagueEntrant(Entrants().string() + "/New.txt", 4, " 'c");
  Common::SeedRandom(99);
  // Seeded alike, the eight draws are repeated in slot order: up to 60 for even slots and up to
  // 628 for odd ones. A further or a swapped draw in the code would show up as a different skin.
  for (int k = 0; k < 8; ++k)
    EXPECT_EQ(F1Mode::LeagueTable[4].Skin[static_cast<std::size_t>(k)], Common::RandomInt(0, k % 2 == 0 ? 60 : 628))
        << k;
  const SpeciesRecord& e = F1Mode::LeagueTable[4];
  EXPECT_EQ(e.Name, "New.txt");
  EXPECT_EQ(e.SpareText, " 'c");
  EXPECT_EQ(e.DisableDNA, 0);
  EXPECT_EQ(e.VirusImmune, 0);
}

TEST_F(LeagueFileTest, ReadFailures) {
  struct Case {
    const char* name;
    std::string file;  // "-" for no file
    std::int16_t result;
    std::string message;
    int firstCleared;  // slots from here on are free (-1: the table is unchanged)
  };
  const std::string table = folder.Root().string() + "\\Leagues\\Cupleaguetable.txt";
  const std::string entrants = folder.Root().string() + "\\Leagues\\Cupleague\\";
  // The message names the table when no entry was found at all, and the entrants' folder when an
  // entry has an unusable name. Entries before the bad line stay: in "short head" rank 1 is kept
  // in slot 0 and the slots from 1 on are cleared. Twelve lines are enough for a success, and the
  // slots from 12 on are then free.
  const Case cases[] = {
      {"missing", "-", -1, table + " doesn't exist. | League File Not Found", -1},
      {"empty", "", -1, table + " doesn't exist. | League File Not Found", -1},
      {"header only", "'just a comment\r\n#F1\r\n", -5,
       "Error reading from " + table + ".  Abandoning attempt. | File Reading Error", 0},
      {"short head", "'c\r\n1 - A\r\n2 -\r\n3 - B\r\n", -5,
       "Error reading from " + entrants + ".  Abandoning attempt. | File Reading Error", 1},
      {"name leaving the folder", "1 - A\r\n2 - ..\\..\\evil\r\n", -5,
       "Error reading from " + entrants + ".  Abandoning attempt. | File Reading Error", 1},
      {"name with a separator", "1 - a/b\r\n", -5,
       "Error reading from " + entrants + ".  Abandoning attempt. | File Reading Error", 0},
      {"twelve lines", "1 - A\r\n" + Entries(2, 11) + "12- L\r\n", 0, "", 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.messages.clear();
    fs::remove(Table());
    if (c.file != "-") WriteTable(c.file);
    // Old.txt in each slot makes leftovers visible: they must survive when no file is found and be
    // gone from the cleared slots otherwise.
    for (int k = 0; k < F1Mode::LeagueTableSize; ++k) F1Mode::LeagueTable[static_cast<std::size_t>(k)] = Bot("Old.txt");
    EXPECT_EQ(HDRoutines::ReadLeagueTable("Cup"), c.result);
    if (c.message.empty()) {
      EXPECT_TRUE(host.messages.empty());
    } else {
      EXPECT_EQ(host.messages, std::vector<std::string>{c.message});
    }
    for (int k = 0; k < F1Mode::LeagueTableSize; ++k) {
      if (c.firstCleared < 0) {
        EXPECT_EQ(Rank(k), "Old.txt") << k;
      } else if (k >= c.firstCleared) {
        EXPECT_TRUE(F1Mode::LeagueEntryIsFree(F1Mode::LeagueTable[static_cast<std::size_t>(k)])) << k;
      }
    }
  }
  // The table still holds the last case, so these look at the first and the twelfth entry of
  // "twelve lines".
  EXPECT_EQ(Rank(0), "A.txt");
  EXPECT_EQ(Rank(11), "L.txt");
  EXPECT_FALSE(fs::exists(folder.Root().parent_path() / "evil.txt"));
}

TEST_F(LeagueFileTest, ThirtyOneLinesFillSlotThirtyAndMoreAreIgnored) {
  std::string file = "'c\r\n";
  // Builds 32 entries with the two spellings of a rank, "9 - N9" and "10- N10". The 31st goes into
  // slot 30, one past the thirty ranks a save writes, and the 32nd has no slot.
  for (int r = 1; r <= 32; ++r) file += std::to_string(r) + (r < 10 ? " - N" : "- N") + std::to_string(r) + "\r\n";
  WriteTable(file);
  ASSERT_EQ(HDRoutines::ReadLeagueTable("Cup"), 0);
  EXPECT_EQ(Rank(29), "N30.txt");
  EXPECT_EQ(Rank(30), "N31.txt");
  // Only 30 ranks are saved.
  Dna({});
  for (int r = 1; r <= 31; ++r) TempProgramFolder::Write(Entrants() / ("N" + std::to_string(r) + ".txt"), "x");
  ASSERT_EQ(HDRoutines::WriteLeagueTable(), 0);
  EXPECT_EQ(ReadTable().find("31- "), std::string::npos);
}

TEST_F(LeagueFileTest, TheSaveCopiesExactlyTheHeaderTheReaderTook) {
  struct Case {
    const char* name;
    std::string header;
    std::string firstEntry;
  };
  const Case cases[] = {
      // A first entry with no blank after the minus is an entry to the reader, so
      // the writer must not copy it (nor the old ranks after it) into the header.
      {"entry without blank", "'c\r\n#F1\r\n", "1 -X\r\n"},
      // A header the writer copies whole, its last line included.
      {"no entry line", "'only\r\n#F1\r\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The old second rank is there to be noticed: a writer that did not take "1 -X" for an entry
    // would copy both lines into the new header.
    WriteTable(c.header + c.firstEntry + (c.firstEntry.empty() ? "" : "2 - Old\r\n"));
    F1Mode::LeagueTable = {};
    F1Mode::LeagueTable[0] = Bot("New.txt");
    Dna({"New"});
    ASSERT_EQ(HDRoutines::WriteLeagueTable(), 0);
    // The old header is kept byte for byte, and the ranks after it come from the table in memory
    // alone.
    EXPECT_EQ(ReadTable(), c.header + "1 - New\r\n" + Entries(2, 30));
  }
}

// An empty file is treated like a missing one, as the reader does, so the save writes the default
// header instead of copying an empty one.
TEST_F(LeagueFileTest, AnEmptyFileIsANewLeagueToTheWriterToo) {
  WriteTable("");
  F1Mode::LeagueTable[0] = Bot("New.txt");
  Dna({"New"});
  ASSERT_EQ(HDRoutines::WriteLeagueTable(), 0);
  EXPECT_EQ(ReadTable(), "'New league created by program.\r\n#F1\r\n1 - New\r\n" + Entries(2, 30));
}

TEST_F(LeagueFileTest, NamesTheFormatCannotCarryAreRefusedAndNothingIsWritten) {
  struct Case {
    const char* name;
    const char* comment;
    bool saved;
  };
  // An apostrophe would begin the comment and cut the name, and the reader adds ".txt" itself, so
  // another ending or spelling would not come back. A closing blank is lost at the end of a line
  // but survives before a comment, hence "Trail .txt" is refused alone and saved with one.
  // EMPTYish.txt must not be mistaken for a free rank.
  const Case cases[] = {
      {"It's.txt", "", false},      {"Trail .txt", "", false},   {"Loud.TXT", "", false},
      {"Bot.dna", "", false},       {"a\\b.txt", "", false},     {".txt", "", false},
      {"Trail .txt", " 'ok", true}, {"EMPTYish.txt", "", true},  {"Plain.txt", "'no blank", true},
  };
  WriteTable("'keep me\r\n1 - Old\r\n");
  const std::string before = ReadTable();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.messages.clear();
    F1Mode::LeagueTable = {};
    F1Mode::LeagueTable[0] = Bot(c.name);
    F1Mode::LeagueTable[0].SpareText = c.comment;
    const std::int16_t result = HDRoutines::WriteLeagueTable();
    if (!c.saved) {
      EXPECT_EQ(result, -1);
      ASSERT_EQ(host.messages.size(), 1u);
      EXPECT_EQ(host.messages[0], std::string("The entrant ") + c.name +
                                      " of rank 1 cannot be kept in a league file: its file name must end in \".txt\" "
                                      "and hold no \"'\", no folder and no closing blank.  Abandoning save attempt. | "
                                      "Save file error");
      // The refusal comes before the table is touched, so the earlier league is still complete on
      // disk.
      EXPECT_EQ(ReadTable(), before);
      continue;
    }
    ASSERT_EQ(result, 0);
    // What was written reads back as the same entrant.
    const std::string name = c.name;
    ASSERT_EQ(HDRoutines::ReadLeagueTable("Cup"), 0);
    EXPECT_EQ(Rank(0), name);
    EXPECT_EQ(F1Mode::LeagueTable[0].SpareText, c.comment);
    // Puts the old table back, since a later refused case would be compared with it.
    WriteTable(before);
  }
}

TEST_F(LeagueFileTest, AFailedSaveStepNamesItsFileAndLeavesTheTable) {
  WriteTable("'c\r\n1 - Old\r\n");
  Dna({"New"});
  for (const char* ext : {"tmp", "bak"}) {
    SCOPED_TRACE(ext);
    host.messages.clear();
    // Both side files are cleared first, so in each round exactly one step is blocked and the
    // message can be tied to it.
    fs::remove_all(Table("tmp"));
    fs::remove_all(Table("bak"));
    // A folder under the name of the .tmp or .bak file makes the step that writes this file fail.
    fs::create_directories(Table(ext));
    F1Mode::LeagueTable = {};
    F1Mode::LeagueTable[0] = Bot("New.txt");
    EXPECT_EQ(HDRoutines::WriteLeagueTable(), -1);
    EXPECT_EQ(host.messages, std::vector<std::string>{"Error writing to " + folder.Root().string() +
                                                      "\\Leagues\\Cupleaguetable." + ext +
                                                      ".  Abandoning save attempt. | Save file error"});
    // Both side files are dealt with before the table itself is replaced, so a failure in either
    // leaves the old ranks readable.
    EXPECT_EQ(ReadTable(), "'c\r\n1 - Old\r\n");
    // Removes the blocking folder, so it cannot disturb the save attempted after the loop.
    fs::remove_all(Table(ext));
  }
  // A league name that would leave the Leagues folder writes nothing.
  host.messages.clear();
  F1Mode::LeagueName = "..\\Cup";
  EXPECT_EQ(HDRoutines::WriteLeagueTable(), -1);
  EXPECT_EQ(host.messages.size(), 1u);
  // "..\Cup" with "league" added would lead from Leagues up to the program folder, so that is
  // where a stray Cupleague would appear.
  EXPECT_FALSE(fs::exists(folder.Root() / "Cupleague"));
}

}  // namespace
