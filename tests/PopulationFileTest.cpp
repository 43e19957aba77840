/*
 * Publishes species to a population file and reads such files back, checking the exact bytes, the
 * order, the limit of the table and the refusal of malformed input. Writing takes its data from
 * LiveSettings and IntOpts::InternetNickname; reading appends to InternetSpeciesTable from
 * InternetSpeciesCount on. Because that count carries over from one read to the next, a test that
 * wants a fresh table must set it back to 0. The files are real ones in a temporary program
 * folder, so a test can compare or replace their bytes directly.
 */
#include "storage/PopulationFile.h"

#include "net/IntOpts.h"
#include "settings/SettingsRecord.h"
#include "storage/BinaryIO.h"
#include "world/Teleport.h"

#include "TempProgramFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The settings and the nickname are put back after each test, while the table of received species
// is simply emptied on both sides.
class PopulationFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedSettings_ = LiveSettings;
    savedNickname_ = IntOpts::InternetNickname;
    LiveSettings = SettingsRecord{};
    InternetSpeciesTable = {};
    InternetSpeciesCount = 0;
  }
  void TearDown() override {
    LiveSettings = savedSettings_;
    IntOpts::InternetNickname = savedNickname_;
    InternetSpeciesTable = {};
    InternetSpeciesCount = 0;
  }

  // Fills the four fields that the file carries for a species. It does not touch SpeciesCount,
  // which the caller must set for the slot to be written.
  static void SetSpecies(int i, const std::string& name, std::int16_t population, std::int16_t veg,
                         std::int32_t color) {
    SpeciesRecord& s = LiveSettings.Specie[i];
    s.Name = name;
    s.Population = population;
    s.Veg = veg;
    s.Color = color;
  }

  // Publishes `count` species named prefix0, prefix1 ... as `nickname`.
  std::string Publish(const std::string& nickname, const std::string& prefix, int count) {
    IntOpts::InternetNickname = nickname;
    // Slots above the new count may still hold species of an earlier call; the count alone keeps
    // them out of the file.
    LiveSettings.SpeciesCount = static_cast<std::int16_t>(count);
    for (int i = 0; i < count; ++i)
      SetSpecies(i, prefix + std::to_string(i), static_cast<std::int16_t>(i + 1), 0, 0x123456);
    // The path is in the program's own form, where "&#" stands for the program folder; Native
    // gives the same place as a path of the file system.
    std::string path = "&#\\Transfers\\F1\\" + nickname + ".pop";
    HDRoutines::WritePopulationFile(path);
    return path;
  }

  std::filesystem::path Native(const std::string& file) const { return folder_.Root() / "Transfers" / "F1" / file; }

  TempProgramFolder folder_;
  SettingsRecord savedSettings_;
  std::string savedNickname_;
};

// Builds a binary string from numbers. A plain literal would end at its first zero byte, and these
// layouts are full of them.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

// Numbers are little-endian: text lengths and colours take 32 bits, the species count, population
// and flag 16. So 0x00FF00 is written as 0, FF, 0, 0 and a flag of -1 as FF, FF. The second
// species has a population of 0 and must be written and read all the same.
TEST_F(PopulationFileTest, WritesTheLayoutByteForByteAndReadsItBack) {
  IntOpts::InternetNickname = "Ann";
  LiveSettings.SpeciesCount = 2;
  SetSpecies(0, "A.txt", 12, 0, 0x0000FF);
  SetSpecies(1, "B", 0, -1, 0x00FF00);
  HDRoutines::WritePopulationFile("&#\\Transfers\\F1\\Ann.pop");

  // Nickname, species count, then per species name, population, vegetable flag,
  // colour and the marker.
  std::string expected = Bytes({3, 0, 0, 0}) + "Ann" + Bytes({2, 0}) +
                         Bytes({5, 0, 0, 0}) + "A.txt" + Bytes({12, 0, 0, 0, 0xFF, 0, 0, 0, 0xFE, 0xFE, 0xFE}) +
                         Bytes({1, 0, 0, 0}) + "B" + Bytes({0, 0, 0xFF, 0xFF, 0, 0xFF, 0, 0, 0xFE, 0xFE, 0xFE});
  EXPECT_EQ(TempProgramFolder::Read(Native("Ann.pop")), expected);

  HDRoutines::ReadPopulationFile("&#\\Transfers\\F1\\Ann.pop");
  ASSERT_EQ(InternetSpeciesCount, 2);
  EXPECT_EQ(InternetSpeciesTable[0].Name, "A.txt");
  EXPECT_EQ(InternetSpeciesTable[0].Population, 12);
  EXPECT_EQ(InternetSpeciesTable[0].Veg, 0);
  EXPECT_EQ(InternetSpeciesTable[0].Color, 0x0000FF);
  EXPECT_EQ(InternetSpeciesTable[1].Name, "B");
  EXPECT_EQ(InternetSpeciesTable[1].Population, 0);
  EXPECT_EQ(InternetSpeciesTable[1].Veg, -1);
  EXPECT_EQ(InternetSpeciesTable[1].Color, 0x00FF00);
}

TEST_F(PopulationFileTest, FilesAppendInOrderAndAShorterRewriteLeavesNoOldSpecies) {
  std::string first = Publish("one", "x", 3);
  std::string second = Publish("two", "y", 2);
  HDRoutines::ReadPopulationFile(first);
  HDRoutines::ReadPopulationFile(second);
  ASSERT_EQ(InternetSpeciesCount, 5);
  const char* names[] = {"x0", "x1", "x2", "y0", "y1"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(InternetSpeciesTable[i].Name, names[i]);

  Publish("one", "z", 1);
  // Without this the file would be appended after the five species already there, and z0 would
  // land in slot 5.
  InternetSpeciesCount = 0;
  HDRoutines::ReadPopulationFile(first);
  EXPECT_EQ(InternetSpeciesCount, 1);
  EXPECT_EQ(InternetSpeciesTable[0].Name, "z0");
}

// Thirty files of five offer 150 species. What does not fit is dropped without an error, even in
// the middle of a file: slot 49 is the last species of the tenth file and slot 50 the first of the
// eleventh.
TEST_F(PopulationFileTest, ManyPeersFillTheTableAndNoFurther) {
  std::vector<std::string> paths;
  for (int peer = 0; peer < 30; ++peer) paths.push_back(Publish("p" + std::to_string(peer), "s", 5));
  for (const std::string& p : paths) HDRoutines::ReadPopulationFile(p);
  EXPECT_EQ(InternetSpeciesCount, SpeciesTableSize);
  // Ten whole files, then the first species of the eleventh.
  EXPECT_EQ(InternetSpeciesTable[49].Name, "s4");
  EXPECT_EQ(InternetSpeciesTable[50].Name, "s0");
}

// Each row breaks the layout at one point, such as a count of -1 or a nickname said to be
// 1,000,000,000 bytes long. Lengths and counts must be checked against the file and the table
// before they are used.
TEST_F(PopulationFileTest, HostileFilesAreRefusedAndChangeNothing) {
  const std::string nick = Bytes({1, 0, 0, 0}) + "n";
  const std::string entry = Bytes({1, 0, 0, 0}) + "a" + Bytes({7, 0, 0, 0, 1, 0, 0, 0, 0xFE, 0xFE, 0xFE});
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty file", ""},
      {"ends inside the count", nick + Bytes({1})},
      {"negative species count", nick + Bytes({0xFF, 0xFF})},
      {"more species than the table", nick + Bytes({52, 0}) + entry},
      {"count above the entries", nick + Bytes({2, 0}) + entry},
      {"nickname longer than the file", Bytes({0x00, 0xCA, 0x9A, 0x3B}) + "n" + Bytes({0, 0})},
      {"negative name length", nick + Bytes({1, 0, 0xFF, 0xFF, 0xFF, 0xFF})},
      {"missing end marker", nick + Bytes({1, 0}) + entry.substr(0, entry.size() - 2)},
  };
  // A table already holding one peer's species, which must stay as it was.
  HDRoutines::ReadPopulationFile(Publish("peer", "keep", 2));
  // Some rows hold a good entry before the fault: with a count of 2 and one entry, "a" reads well
  // and the second is missing. The comparison fails if the reader stores entries before the whole
  // file has proved sound.
  const auto tableBefore = InternetSpeciesTable;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempProgramFolder::Write(Native("bad.pop"), c.bytes);
    EXPECT_THROW(HDRoutines::ReadPopulationFile("&#\\Transfers\\F1\\bad.pop"), BinaryIO::FormatError);
    EXPECT_EQ(InternetSpeciesCount, 2);
    EXPECT_TRUE(InternetSpeciesTable == tableBefore);
  }
  // A file that cannot be opened is reported by another exception type than one with bad contents.
  EXPECT_THROW(HDRoutines::ReadPopulationFile("&#\\Transfers\\F1\\missing.pop"), BinaryIO::FileError);
  EXPECT_EQ(InternetSpeciesCount, 2);
}

}  // namespace
