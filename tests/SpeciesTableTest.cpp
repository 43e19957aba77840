// The species tab's table operations: adding from DNA files, duplicating,
// deleting, clearing, the 50-species bound, the comments, colours and skins, and
// the boxes of the species frame.

#include "settings/SpeciesTable.h"

#include "app/Host.h"
#include "dna/NeoMutations.h"
#include "settings/SettingsRecord.h"
#include "world/Common.h"

#include "tests/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Runs the species table functions against a settings record and the list of names that is kept in
// step with it, and checks the two together. The fixture makes DNA files in a temporary program
// folder and installs a host that records message texts instead of showing them, so a refusal can
// be checked by its message. Many refusal tests copy the whole record beforehand and compare it
// afterwards, which catches a stray write to any compared field. The plain tests at the end need
// no installed host and cover comment parsing, unreadable files and skin geometry. The selected
// slot, optionsform::CurrSpec, is shared state outside the fixture, so a test that changes it has
// to reset it.
class Messages : public Host::Services {
 public:
  void Message(const std::string& text, const std::string&) override { shown.push_back(text); }
  std::vector<std::string> shown;
};

class SpeciesTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The host is installed by address and is a member of the fixture, so TearDown has to
    // uninstall it before the fixture is destroyed.
    Host::Install(&host_);
    // New species get random colours and skins. A fixed seed keeps the draws repeatable, which the
    // check that two skins differ relies on.
    Common::SeedRandom(11);
    std::filesystem::create_directories(folder_.Root() / "robots");
  }
  void TearDown() override { Host::Install(nullptr); }

  // A DNA file in the robots folder; its full native path.
  std::string Dna(const std::string& name, const std::string& text = "'a comment\r\ncond\r\n") {
    const auto path = folder_.Root() / "robots" / name;
    TempProgramFolder::Write(path, text);
    return path.string();
  }
  // A failed ASSERT leaves only this helper, not the test that called it, so the test would run on
  // without the species.
  void Add(const std::string& name) { ASSERT_TRUE(optionsform::AddSpecies(s_, list_, Dna(name))); }

  TempProgramFolder folder_;
  Messages host_;
  SettingsRecord s_;
  std::vector<std::string> list_;
};

TEST_F(SpeciesTableTest, AddPutsANewSpeciesWithItsDefaultsAfterTheLastAndKeepsWhatTheSlotHeld) {
  // Values that are not defaults go into slot 0 first, so the checks at the end can tell fields
  // that AddSpecies sets from those it leaves alone.
  s_.Specie[0].Fixed = -1;
  s_.Specie[0].ColorIndex = 6;
  s_.Specie[0].Skin[9] = 77;
  s_.Specie[0].SubSpeciesCounter = 4;
  s_.Specie[0].Name = "Old.txt";
  optionsform::DeleteAllSpecies(s_, list_);
  Add("Grazer.txt");

  ASSERT_EQ(list_, std::vector<std::string>{"Grazer.txt"});
  EXPECT_EQ(s_.SpeciesCount, 1);
  const SpeciesRecord& sp = s_.Specie[0];
  EXPECT_EQ(sp.Name, "Grazer.txt");
  // The program folder is stored as the mark "&#" and not as its real path. ReadSpeciesComment
  // expands the mark again.
  EXPECT_EQ(sp.Path, "&#\\robots");
  EXPECT_EQ(sp.Comment, "a comment\r\n");
  EXPECT_EQ(sp.StartCount, 5);
  EXPECT_EQ(sp.StartEnergy, 3000);
  EXPECT_EQ(sp.Native, -1);
  EXPECT_EQ(sp.Veg, 0);
  EXPECT_EQ(sp.VirusImmune, 0);
  EXPECT_EQ((std::array<float, 4>{sp.PosLeft, sp.PosTop, sp.PosRight, sp.PosBottom}),
            (std::array<float, 4>{0, 0, 1, 1}));
  MutablesRecord defaults;
  NeoMutations::SetDefaultMutationRates(defaults);
  // A new species has the default rates with mutation switched on, so the flag is set on top of
  // what SetDefaultMutationRates gives.
  defaults.Enabled = -1;
  EXPECT_EQ(sp.Mutables, defaults);
  EXPECT_GE(sp.Color, 0);
  EXPECT_LE(sp.Color, 0xFFFFFF);
  // A skin is four pairs: a radius from 0 to 60, then an angle in hundredths of a radian, where
  // 628 is about a full turn.
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_GE(sp.Skin[2 * k], 0);
    EXPECT_LE(sp.Skin[2 * k], 60);
    EXPECT_GE(sp.Skin[2 * k + 1], 0);
    EXPECT_LE(sp.Skin[2 * k + 1], 628);
  }
  // Not a field of a new species: these carry over.
  EXPECT_EQ(sp.Fixed, -1);
  EXPECT_EQ(sp.ColorIndex, 6);
  EXPECT_EQ(sp.Skin[9], 77);
  EXPECT_EQ(sp.SubSpeciesCounter, 4);
  EXPECT_TRUE(s_.Specie[1].Name.empty());
}

TEST_F(SpeciesTableTest, ACancelledDialogAddsNothing) {
  Add("A.txt");
  const SettingsRecord before = s_;
  // An empty path stands for the cancelled dialog. It is refused without a message, unlike a file
  // that cannot be accepted.
  EXPECT_FALSE(optionsform::AddSpecies(s_, list_, ""));
  EXPECT_EQ(s_, before);
  EXPECT_EQ(list_.size(), 1u);
  EXPECT_TRUE(host_.shown.empty());
}

TEST_F(SpeciesTableTest, TheTableStopsAtFiftySpeciesSoSlotFiftyStaysFree) {
  for (int k = 0; k < MaxSpeciesCount; ++k) Add("S" + std::to_string(k) + ".txt");
  // A marked slot 50 makes the comparison below fail if a refused call writes to it.
  s_.Specie[LastSpeciesSlot].Comment = "scratch";
  const SettingsRecord before = s_;
  EXPECT_FALSE(optionsform::AddSpecies(s_, list_, Dna("One.txt")));
  // This is set after the copy was taken, yet the comparison still holds, because an added species
  // already has Native at -1.
  s_.Specie[0].Native = -1;
  EXPECT_FALSE(optionsform::DuplicateSpecies(s_, list_, 0, Dna("Two.txt")));
  EXPECT_EQ(s_, before);
  EXPECT_EQ(list_.size(), std::size_t(MaxSpeciesCount));
  ASSERT_EQ(host_.shown.size(), 2u);
  EXPECT_EQ(host_.shown[0], "Maximum number of species reached.");
}

TEST_F(SpeciesTableTest, FilesASettingsFileCouldNotCarryAreRefused) {
  const std::string outside = (std::filesystem::temp_directory_path() / "Far.txt").string();
  // The three cases are a quote in the name, a line break in the name, and a path outside the
  // program folder. Each must give exactly one message.
  for (const std::string& path : {Dna("Quo\"te.txt"), folder_.Root().string() + "/robots/Line\nBreak.txt", outside}) {
    host_.shown.clear();
    EXPECT_FALSE(optionsform::AddSpecies(s_, list_, path)) << path;
    EXPECT_EQ(host_.shown.size(), 1u) << path;
  }
  EXPECT_TRUE(list_.empty());
  EXPECT_EQ(s_.SpeciesCount, 0);
}

TEST_F(SpeciesTableTest, DeleteMovesTheSpeciesBehindDownAndLeavesAnEmptyNameAfterTheLast) {
  // Entry 1 has a species behind it, so C.txt moves into slot 1. Entry 2 is the last, so B.txt
  // stays there. Either way slot 2 ends up with an empty name.
  for (int entry : {1, 2}) {
    s_ = SettingsRecord{};
    list_.clear();
    Add("A.txt");
    Add("B.txt");
    Add("C.txt");
    optionsform::CurrSpec = 1;
    optionsform::DeleteSpecies(s_, list_, entry);
    EXPECT_EQ(list_.size(), 2u);
    EXPECT_EQ(s_.SpeciesCount, 2);
    EXPECT_EQ(s_.Specie[1].Name, entry == 1 ? "C.txt" : "B.txt");
    EXPECT_TRUE(s_.Specie[2].Name.empty());
    EXPECT_EQ(optionsform::CurrSpec, 1);  // the deletes leave the selection's slot alone
  }
  // With nothing selected the delete does nothing, so the two species from the last round remain.
  // This also resets the shared selection for later tests.
  optionsform::CurrSpec = -1;
  optionsform::DeleteSpecies(s_, list_, -1);
  EXPECT_EQ(list_.size(), 2u);
}

TEST_F(SpeciesTableTest, DeletingWithEveryOneOfTheFiftyOneSlotsInUseStaysInsideTheTable) {
  // Only a settings file or the scratch use could fill slot 50.
  for (int k = 0; k < SpeciesTableSize; ++k) {
    s_.Specie[static_cast<std::size_t>(k)].Name = "S" + std::to_string(k);
    list_.push_back(s_.Specie[static_cast<std::size_t>(k)].Name);
  }
  s_.SpeciesCount = SpeciesTableSize;
  // S4 to S50 move down into slots 3 to 49. Slot 50 has no neighbour to copy from and must simply
  // be emptied; reading slot 51 would leave the table.
  optionsform::DeleteSpecies(s_, list_, 3);
  EXPECT_EQ(s_.Specie[3].Name, "S4");
  EXPECT_EQ(s_.Specie[49].Name, "S50");
  EXPECT_TRUE(s_.Specie[50].Name.empty());
  EXPECT_EQ(optionsform::datatolist(s_), list_);
}

TEST_F(SpeciesTableTest, DuplicateTakesTheStartingPropertiesButKeepsItsOwnFileColourAndSkin) {
  Add("A.txt");
  SpeciesRecord& a = s_.Specie[0];
  a.StartEnergy = 1234;
  a.StartCount = 17;
  a.Veg = a.Fixed = a.DisableVision = a.DisableDNA = a.DisableMovementSysvars = a.DisableReproduction =
      a.VirusImmune = -1;
  a.ColorIndex = 3;
  a.PosLeft = 0.25f;
  a.PosTop = 0.5f;
  a.PosRight = 0.75f;
  a.PosBottom = 0.875f;
  a.Mutables.Rate[2] = 999;
  // A running count, not a starting property: the duplicate must begin at 0 and not at 40.
  a.Population = 40;
  // A copy and not a reference, so that the last check can show the source species was left
  // unchanged.
  const SpeciesRecord from = a;

  ASSERT_TRUE(optionsform::CanDuplicate(s_, 0));
  ASSERT_TRUE(optionsform::DuplicateSpecies(s_, list_, 0, Dna("B.txt", "/other\r\n")));
  EXPECT_EQ(s_.SpeciesCount, 2);
  const SpeciesRecord& b = s_.Specie[1];
  EXPECT_EQ(b.Name, "B.txt");
  EXPECT_EQ(b.Comment, "other\r\n");
  EXPECT_EQ(b.Native, -1);
  EXPECT_EQ(b.Population, 0);
  EXPECT_NE(b.Skin, from.Skin);
  // Only the fields listed here may differ. Comparing the whole record afterwards means that any
  // other compared field the duplicate fails to take over breaks the test.
  SpeciesRecord copied = b;  // with the fields that must differ put back
  copied.Name = from.Name;
  copied.Comment = from.Comment;
  copied.Color = from.Color;
  copied.Skin = from.Skin;
  copied.Population = from.Population;
  EXPECT_EQ(copied, from);
  EXPECT_EQ(s_.Specie[0], from);
}

TEST_F(SpeciesTableTest, OnlySpeciesOfThisSimulationCanBeDuplicated) {
  Add("A.txt");
  s_.Specie[0].Native = 0;
  const SettingsRecord before = s_;
  EXPECT_FALSE(optionsform::CanDuplicate(s_, 0));
  EXPECT_FALSE(optionsform::CanDuplicate(s_, -1));
  ASSERT_EQ(host_.shown.size(), 2u);
  EXPECT_EQ(host_.shown[0], "Sorry, but you can only duplicate bots that originated in this simulation.");
  EXPECT_EQ(s_, before);
}

TEST_F(SpeciesTableTest, TheListIsRebuiltUpToTheFirstEmptyNameWithTheCommentsReadAnew) {
  Add("A.txt");
  Add("B.txt");
  Add("C.txt");
  // The empty name ends the list even though SpeciesCount still says 3 and C.txt lies behind it.
  s_.Specie[1].Name.clear();
  s_.Specie[0].Comment = "stale";
  s_.SpeciesCount = 3;
  EXPECT_EQ(optionsform::datatolist(s_), std::vector<std::string>{"A.txt"});
  EXPECT_EQ(s_.Specie[0].Comment, "a comment\r\n");
  EXPECT_EQ(s_.SpeciesCount, 3);

  optionsform::ClearSpecies(s_, list_);
  EXPECT_TRUE(list_.empty());
  EXPECT_TRUE(s_.Specie[0].Name.empty());
  EXPECT_EQ(s_.Specie[2].Name, "C.txt");  // behind the first empty name: untouched
}

TEST(SpeciesComment, LeadingCommentLinesUpToTheFirstOtherLine) {
  // A leading ' or / is dropped and each line end becomes CR LF, even where the text has none, as
  // in "'only". A bare ' gives an empty comment line, but a blank line without a mark ends the
  // comment.
  struct Case {
    const char* text;
    const char* comment;
  } cases[] = {
      {"'a\n/b\nc\n'd\n", "a\r\nb\r\n"},
      {"'a\r\n/b\r\nc\r\n", "a\r\nb\r\n"},
      {"\n'a\n", ""},
      {"'only", "only\r\n"},
      {"'\r\n'x\r\n", "\r\nx\r\n"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(optionsform::CommentFromText(c.text), c.comment) << c.text;
}

TEST(SpeciesComment, AFileThatCannotBeReadIsNoValidBotFile) {
  TempProgramFolder folder;
  SettingsRecord s;
  // Not const, because ReadSpeciesComment writes the expanded path back into its argument.
  std::string missing = "&#\\robots\\Missing.txt";
  optionsform::ReadSpeciesComment(s, missing, 2);
  EXPECT_EQ(s.Specie[2].Comment, "ATTENTION!  NOT A VALID BOT FILE.");
  EXPECT_EQ(missing, folder.Root().string() + "\\robots\\Missing.txt");
}

TEST_F(SpeciesTableTest, TheFrameStoresOnlyIntoASelectedSpecies) {
  Add("A.txt");
  const SettingsRecord before = s_;
  optionsform::SetStartCount(s_, -1, "12");
  optionsform::SetSpeciesFlag(s_, -1, &SpeciesRecord::Veg, true);
  optionsform::ChooseSpeciesColor(s_, -1, 1, 0);
  EXPECT_EQ(s_, before);

  // Halves round to the even neighbour, so 12.5 gives 12 and 13.5 gives 14. The number at the
  // front counts and the rest is ignored, text without a number gives 0, and 99999 is held at the
  // 16-bit limit of 32767.
  struct Case {
    const char* text;
    std::int16_t stored;
  } cases[] = {{"12.5", 12}, {"13.5", 14}, {" 15", 15}, {"12abc", 12}, {"abc", 0}, {"", 0}, {"99999", 32767}};
  for (const Case& c : cases) {
    optionsform::SetStartCount(s_, 0, c.text);
    optionsform::SetStartEnergy(s_, 0, c.text);
    EXPECT_EQ(s_.Specie[0].StartCount, c.stored) << c.text;
    EXPECT_EQ(s_.Specie[0].StartEnergy, c.stored) << c.text;
  }
  optionsform::SetSpeciesFlag(s_, 0, &SpeciesRecord::VirusImmune, true);
  EXPECT_EQ(s_.Specie[0].VirusImmune, -1);
  optionsform::SetSpeciesFlag(s_, 0, &SpeciesRecord::VirusImmune, false);
  EXPECT_EQ(s_.Specie[0].VirusImmune, 0);
  // A number that is not negative has a blank where the minus sign would stand.
  EXPECT_EQ(optionsform::SpeciesBoxText(5), " 5");
  EXPECT_EQ(optionsform::SpeciesBoxText(-3), "-3");
}

TEST_F(SpeciesTableTest, ColourEntriesSetTheColourAndRememberTheEntry) {
  Add("A.txt");
  const std::int32_t named[] = {0x3CC83C, 0x3C3CC8, 0xC83C3C, 0x3CDCDC, 0xB43896, 0xE4CF3A, 0x3C96DC, 0xD2A0D2};
  for (int e = 0; e < 8; ++e) {
    optionsform::ChooseSpeciesColor(s_, 0, e, 0);
    EXPECT_EQ(s_.Specie[0].Color, named[e]) << optionsform::SpeciesColorNames[static_cast<std::size_t>(e)];
    EXPECT_EQ(s_.Specie[0].ColorIndex, e);
  }
  // The last argument matters for this entry; the named colours above came out right although 0
  // was passed.
  optionsform::ChooseSpeciesColor(s_, 0, optionsform::CustomColorEntry, 0x123456);
  EXPECT_EQ(s_.Specie[0].Color, 0x123456);
  EXPECT_EQ(s_.Specie[0].ColorIndex, 9);
  optionsform::ChooseSpeciesColor(s_, 0, optionsform::RandomColorEntry, 0);
  EXPECT_GE(s_.Specie[0].Color, 0);
  EXPECT_LE(s_.Specie[0].Color, 0xFFFFFF);
  EXPECT_EQ(s_.Specie[0].ColorIndex, 8);
}

TEST(SpeciesSkin, RandomSkinLeavesNoSlotBelowZeroAndThePreviewScalesTheRing) {
  SettingsRecord s;
  const SettingsRecord before = s;
  optionsform::RandomSkin(s, -1);
  EXPECT_EQ(s, before);

  SpeciesRecord sp;
  // Radius and angle by turns: 60 at 0, 30 at a quarter turn, 0 at 0 and 10 at a half turn.
  sp.Skin = {60, 0, 30, 157, 0, 0, 10, 314};
  const auto p = optionsform::SkinPreviewGeometry(sp, 1515, 315, 645, 645);
  EXPECT_EQ(p.SkinScaleX, 5);
  EXPECT_EQ(p.SkinScaleY, 5);
  const double cx = 1838, cy = 638;  // 1837.5 and 637.5 to even
  // Radius 60 times scale 5 puts the first point 300 to the right of the centre.
  EXPECT_DOUBLE_EQ(p.X[0], cx + 300);
  EXPECT_DOUBLE_EQ(p.Y[0], cy);
  // The angle 1.57 is slightly less than a quarter turn, so the point lies about 0.12 right of the
  // centre; hence the wide tolerance.
  EXPECT_NEAR(p.X[1], cx, 1);
  EXPECT_NEAR(p.Y[1], cy + 150, 1e-3);  // y grows downwards
  EXPECT_DOUBLE_EQ(p.X[2], cx);
  EXPECT_NEAR(p.X[3], cx - 50, 1e-3);
}

}  // namespace
