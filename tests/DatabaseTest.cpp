/*
 * Exercises the robot database: creating and opening its file, the row written for a dying robot,
 * snapshots, path resolution and error reporting. Each fixture test starts from default settings,
 * an empty robot table and a spy installed as the host, then places robots by hand and compares
 * the bytes on disk with text built by the helpers here. Creating comes before opening, because
 * creating writes the header and leaves the database closed, while rows are added only once it is
 * open. The settings, the robot table and the installed host are shared global state, so the
 * fixture resets them around each test.
 */
#include "storage/Database.h"

#include "settings/SettingsRecord.h"
#include "app/Forms.h"
#include "app/Host.h"
#include "world/Robots.h"

#include "TempProgramFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Stands in for the user interface. It stores messages and enable calls in arrival order, so a
// test can check how often and in which sequence they came. Only the text of a message is kept;
// its second argument is dropped.
struct HostSpy : Host::Services {
  std::vector<std::string> messages;
  std::vector<bool> optionsEnabled;
  std::string dialogAnswer;  // what the save dialog returns; empty: cancelled
  std::vector<std::string> dialogArgs;

  void Message(const std::string& text, const std::string&) override { messages.push_back(text); }
  void DBOptsEnable(bool enable) override { optionsEnabled.push_back(enable); }
  std::string SaveFileDialog(const std::string& title, const std::string& folder, const std::string& fileName,
                             const std::string& filter) override {
    dialogArgs = {title, folder, fileName, filter};
    return dialogAnswer;
  }
};

// The 14 column names, the 100 gene columns and "end " behind the last of them.
std::string ExpectedHeader() {
  std::string h =
      "Rob id,Parent id,Founder name,Generation,Birth cycle,Age,Mutations,New mutations,Dna length,"
      "Offspring number,Total pop,Vegs pop,Robs pop,kills";
  for (int g = 1; g <= 100; ++g) h += ",gene" + std::to_string(g);
  return h + "end \r\n";
}

// The position is the index in the Dna vector of the gene's stop element, counted from 0. The
// whole banner ends in a comma, so a row whose DNA contains genes gains extra commas.
std::string Banner(int gene, int position) {
  return std::string(24, '\'') + "Gene " + std::to_string(gene) + ": Last 'stop' at position " +
         std::to_string(position) + std::string(23, '\'') + ",";
}

// Splits the first line of a comma-separated text as RFC 4180 readers do.
std::vector<std::string> CsvFields(const std::string& text) {
  // Starting with one field means that a text without commas still yields one entry, and n
  // unquoted commas yield n + 1.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quoted) {
      // Inside quotes a doubled quote stands for one quote character, so both are consumed here. A
      // single one ends the quoted part: "a""b" gives a"b.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        fields.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else if (c == '\r' || c == '\n') {
      // Reached only outside quotes, so a line break within a quoted name stays part of its field
      // instead of ending the row.
      break;
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedSettings_ = LiveSettings;
    LiveSettings = SettingsRecord{};
    ClearWorld();
    // With this switch at -1 a removed robot throws out no death particles, so removals here leave
    // the shot table alone.
    MDIForm1::nopoff = -1;
    Host::Install(&host_);
  }
  void TearDown() override {
    // Closing calls back into the host to enable the options again, so it has to happen while the
    // spy is still installed.
    Database::CloseDatabase();
    Host::Install(nullptr);
    LiveSettings = savedSettings_;
    ClearWorld();
    MDIForm1::nopoff = 0;
  }
  static void ClearWorld() {
    std::fill(RobotTable.begin(), RobotTable.end(), RobotRecord{});
    HighestRobotSlot = 0;
    FocusedRobot = 0;
    PopulationCount = NotVegsCount = VegsCount = 0;
  }

  // A live robot whose DNA is the single number 5, so that its row is one line.
  static RobotRecord& Robot(int slot, std::int32_t id, const std::string& name, std::int16_t veg) {
    RobotRecord& r = RobotTable[slot];
    r.Exist = -1;
    r.UniqueId = id;
    r.FName = name;
    r.Veg = veg;
    // DnaLength is the index of the end element, not the size of the vector: three elements here
    // give 2, which is also what the row's length column shows.
    r.Dna = {{0, 0}, {0, 5}, EndElement};
    r.DnaLength = 2;
    // The mark is only ever raised, so robots may be placed in any slot order and scans up to it
    // still reach them all.
    if (slot > HighestRobotSlot) HighestRobotSlot = static_cast<std::int16_t>(slot);
    return r;
  }

  // The known robot: parent 0, 3 kills, a wrapped generation counter, two genes.
  static void KnownRobot(int slot) {
    RobotRecord& r = Robot(slot, 17, "Alga.txt", 0);
    r.ParentId = 0;
    r.Generation = -5;
    r.BirthCycle = 100;
    r.Age = 42;
    r.OverallMutations = 3;
    r.NewMutations = 1;
    r.OffspringCount = 2;
    r.Kills = 3;
    // cond start 10 .up store stop, twice; the end element at 13.
    r.Dna = {{0, 0}, {9, 1}, {9, 2}, {0, 10}, {0, 1}, {7, 1}, {9, 4},
             {9, 1}, {9, 2}, {0, 5},  {0, 1}, {7, 1}, {9, 4}, EndElement};
    r.DnaLength = 13;
    // Robot() leaves the census alone, so the totals are set by hand. They differ from one another
    // so that swapped columns would show: the row must read 5,1,4 for total, vegetables and the
    // rest.
    PopulationCount = 5;
    VegsCount = 1;
    NotVegsCount = 4;
  }

  std::filesystem::path DatabaseFolder() const { return folder_.Root() / "database"; }
  std::string Text(const std::string& file) const { return TempProgramFolder::Read(DatabaseFolder() / file); }

  TempProgramFolder folder_;
  SettingsRecord savedSettings_;
  HostSpy host_;
};

TEST(DatabaseNumText, PlainDigits) {
  EXPECT_EQ(Database::NumText(0), "0");
  EXPECT_EQ(Database::NumText(-5), "-5");
  EXPECT_EQ(Database::NumText(2147483647), "2147483647");
  // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
  // would not give an int expression.
  EXPECT_EQ(Database::NumText(-2147483647 - 1), "-2147483648");
}

TEST_F(DatabaseTest, HeaderAndTheRowOfAKnownRobotAreOnDiskAsSoonAsItDies) {
  KnownRobot(3);
  const std::string name = "&#\\database\\dead.txt";
  ASSERT_TRUE(Database::CreateDatabase(name));
  ASSERT_TRUE(Database::OpenDatabase(name));
  Database::RecordRobot(3);

  // Read while the database is still open: every row is flushed as it is written.
  const std::string row =
      "17,0,Alga.txt,-5,100,42,3,1,13,2,5,1,4,3,"
      " cond\r\n start\r\n 10 .up store\r\n stop\r\n\r\n" + Banner(1, 6) + "\r\n\r\n"
      " cond\r\n start\r\n 5 .up store\r\n stop\r\n\r\n" + Banner(2, 12) + "\r\n\r\n"
      "\r\n";
  EXPECT_EQ(Text("dead.txt"), ExpectedHeader() + row);

  Database::CloseDatabase();
  // Opening disables the database options and closing enables them again, one call each.
  EXPECT_EQ(host_.optionsEnabled, (std::vector<bool>{false, true}));
  EXPECT_TRUE(host_.messages.empty());
}

TEST_F(DatabaseTest, DyingRobotsAreRecordedByTheirRemovalWithVegetablesLeftOutWhenAsked) {
  LiveSettings.DatabaseOn = -1;
  LiveSettings.DatabaseExcludeVegs = -1;
  Robot(1, 101, "Veg.txt", -1);
  Robot(2, 102, "Bug.txt", 0);
  ASSERT_TRUE(Database::CreateDatabase("dying.txt"));
  ASSERT_TRUE(Database::OpenDatabase("dying.txt"));
  for (std::int16_t slot : {1, 2}) Robots::RemoveRobot(slot);
  Database::CloseDatabase();
  // A plain name lives in the program's folder itself.
  std::string text = TempProgramFolder::Read(folder_.Root() / "dying.txt");
  // Robot 101 is a vegetable and leaves no row. The three population columns are 0 because the
  // fixture's census was never filled, and the row ends without the comma that snapshot rows
  // carry.
  EXPECT_EQ(text, ExpectedHeader() + "102,0,Bug.txt,0,0,0,0,0,2,0,0,0,0,0, 5\r\n");
}

TEST_F(DatabaseTest, ANewStartEmptiesTheOpenDatabase) {
  Robot(1, 7, "A.txt", 0);
  const std::string name = "&#\\database\\run.txt";
  Database::CreateDatabase(name);
  Database::OpenDatabase(name);
  Database::RecordRobot(1);
  // A restart creates the file again while it is still open.
  ASSERT_TRUE(Database::CreateDatabase(name));
  // Creating over an open database closes it, so it must be opened again before recording. The row
  // from before the restart is gone, and one header with one row remains.
  EXPECT_FALSE(Database::IsOpen());
  ASSERT_TRUE(Database::OpenDatabase(name));
  Database::RecordRobot(1);
  EXPECT_EQ(Text("run.txt"), ExpectedHeader() + "7,0,A.txt,0,0,0,0,0,2,0,0,0,0,0, 5\r\n");
}

TEST_F(DatabaseTest, ANameHoldingCommasOrQuotesKeepsTheColumnsInPlace) {
  Robot(1, 9, "Evil,\"name\"\r\n.txt", 0).Kills = 4;
  Database::CreateDatabase("&#\\database\\q.txt");
  Database::OpenDatabase("&#\\database\\q.txt");
  Database::RecordRobot(1);
  std::string text = Text("q.txt");
  // Parsing starts just behind the header, leaving the 14 columns plus the DNA text as the
  // fifteenth field. Had the comma in the name split it, the 4 kills would no longer be in field
  // 13.
  std::vector<std::string> fields = CsvFields(text.substr(ExpectedHeader().size()));
  ASSERT_EQ(fields.size(), 15u);
  EXPECT_EQ(fields[0], "9");
  EXPECT_EQ(fields[2], "Evil,\"name\"\r\n.txt");
  EXPECT_EQ(fields[13], "4");
  EXPECT_EQ(fields[14], " 5");
}

TEST_F(DatabaseTest, NamesFromFilesStayInsideTheProgramFolder) {
  const std::filesystem::path root = folder_.Root();
  struct Case {
    std::string name;
    std::filesystem::path expected;
  } cases[] = {
      {"", {}},
      {"&#\\database\\a.txt", root / "database" / "a.txt"},
      {(root / "database" / "b.txt").string(), root / "database" / "b.txt"},
      {"plain.txt", root / "plain.txt"},
      {"/etc/passwd", root / "database" / "passwd"},
      {"&#\\..\\..\\escape.txt", root / "database" / "escape.txt"},
      {(root / ".." / "sibling.txt").string(), root / "database" / "sibling.txt"},
      {"C:\\Users\\bob\\db.txt", root / "database" / "db.txt"},
      {"/tmp/", {}},
  };
  // The table pins these rules: a leading &# stands for the program folder, a bare name lands in
  // that folder, and a path leading out of it keeps only its file name, placed under database. A
  // name without a file part gives an empty path.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Database::DatabasePath(c.name).lexically_normal(), c.expected.lexically_normal());
  }

  // This sibling's path begins with the same characters as the root's, so comparing the two as
  // plain strings would take it for a path inside. Whole path components have to be compared.
  const std::filesystem::path outside = root.parent_path() / (root.filename().string() + "-outside.txt");
  ASSERT_TRUE(Database::CreateDatabase(outside.string()));
  EXPECT_FALSE(std::filesystem::exists(outside));
  EXPECT_EQ(Text(outside.filename().string()), ExpectedHeader());
}

TEST_F(DatabaseTest, AFailingDiskIsReportedOnceAndRecordingStops) {
  LiveSettings.DatabaseOn = -1;
  // On Linux this device opens normally but fails writes with error 28, no space left, so the
  // failure appears while recording rather than on opening.
  std::filesystem::create_symlink("/dev/full", DatabaseFolder() / "full.txt");
  for (int slot = 1; slot <= 3; ++slot) Robot(slot, slot, "A.txt", 0);
  ASSERT_TRUE(Database::OpenDatabase("&#\\database\\full.txt"));
  // The first failing row switches DatabaseOn off and closes the file, so the other two removals
  // try no write and add no message.
  for (std::int16_t slot : {1, 2, 3}) Robots::RemoveRobot(slot);

  ASSERT_EQ(host_.messages.size(), 1u);
  EXPECT_EQ(host_.messages[0].rfind("File error  28", 0), 0u) << host_.messages[0];
  EXPECT_EQ(LiveSettings.DatabaseOn, 0);
  EXPECT_FALSE(Database::IsOpen());
  EXPECT_EQ(host_.optionsEnabled, (std::vector<bool>{false, true}));
}

TEST_F(DatabaseTest, ADatabaseThatCannotBeCreatedIsReportedAndTheSimulationRunsWithoutIt) {
  LiveSettings.DatabaseOn = -1;
  // The parent folder is missing and is not created on demand, which gives error 2. Unlike the
  // write failure above, this one comes before anything was opened.
  EXPECT_FALSE(Database::CreateDatabase("&#\\no such folder\\db.txt"));
  ASSERT_EQ(host_.messages.size(), 1u);
  EXPECT_EQ(host_.messages[0], "File error  2No such file or directory");
  EXPECT_EQ(LiveSettings.DatabaseOn, 0);
  EXPECT_FALSE(Database::IsOpen());
}

TEST_F(DatabaseTest, ASnapshotHoldsEveryLiveRobotWithVegetablesLeftOutWhenAsked) {
  Robot(1, 11, "Veg.txt", -1);
  Robot(2, 12, "Bug.txt", 0);
  Robot(4, 14, "Bug.txt", 0);
  // Placed after slot 4 and then marked as not existing, this leaves a gap below the highest slot
  // that the snapshot must skip. Rows follow slot order, hence 12 before 14.
  Robot(3, 13, "Gone.txt", 0).Exist = 0;
  const std::filesystem::path file = DatabaseFolder() / "world.snp";
  host_.dialogAnswer = file.string();

  LiveSettings.DatabaseExcludeVegs = -1;
  Database::TakeSnapshot();
  EXPECT_EQ(host_.dialogArgs, (std::vector<std::string>{"Select a name for your snapshot file.",
                                                        MDIForm1::MainDir + "/database", "",
                                                        "Snapshot Database (*.snp)|*.snp"}));
  EXPECT_EQ(Database::SnapshotFileName, file.string());
  EXPECT_EQ(TempProgramFolder::Read(file), ExpectedHeader() +
                                               "12,0,Bug.txt,0,0,0,0,0,2,0,0,0,0,0, 5,\r\n"
                                               "14,0,Bug.txt,0,0,0,0,0,2,0,0,0,0,0, 5,\r\n");

  // The same file is written a second time and holds a single header afterwards: a snapshot
  // replaces the earlier one instead of appending to it.
  LiveSettings.DatabaseExcludeVegs = 0;
  Database::TakeSnapshot();
  EXPECT_EQ(TempProgramFolder::Read(file), ExpectedHeader() +
                                               "11,0,Veg.txt,0,0,0,0,0,2,0,0,0,0,0, 5,\r\n"
                                               "12,0,Bug.txt,0,0,0,0,0,2,0,0,0,0,0, 5,\r\n"
                                               "14,0,Bug.txt,0,0,0,0,0,2,0,0,0,0,0, 5,\r\n");
  EXPECT_EQ(host_.messages, (std::vector<std::string>(2, "Saved snapshot successfully.")));

  // A cancelled dialog writes nothing and says nothing.
  std::filesystem::remove(file);
  host_.dialogAnswer.clear();
  Database::TakeSnapshot();
  EXPECT_FALSE(std::filesystem::exists(file));
  // The count is still 2 from the two snapshots that were saved.
  EXPECT_EQ(host_.messages.size(), 2u);
}

}  // namespace
