// The internet mode switch without a window, and the internet log's lines.

#include "net/InternetMode.h"

#include "StorageTestWorld.h"
#include "net/IntOpts.h"
#include "net/LogForm.h"
#include "app/Forms.h"
#include "world/Teleport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// A fixed time makes whole log lines comparable, and the entries handed to the host are kept for
// comparison with the log text.
class StampHost : public storagetest::RecordingHost {
 public:
  std::string LogTimestamp() override { return "28/12/2026 05:06"; }
  void InternetLogAdded(const std::string& entry) override { entries.push_back(entry); }
  std::vector<std::string> entries;
};

class InternetModeTest : public storagetest::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    Host::Install(&stamps);
    // Switching on is refused without a nickname, so the tests start with one and the refusal test
    // clears it.
    IntOpts::InternetNickname = "ann";
    LogForm::InternetLogText.clear();
  }
  void TearDown() override {
    // The switch is global and would otherwise still be on when the next test starts.
    InternetMode::On = false;
    LogForm::InternetLogText.clear();
    StorageTest::TearDown();
  }
  StampHost stamps;
};

TEST_F(InternetModeTest, SwitchingOnMakesTheFoldersAndOneInternetTeleporterWithItsValues) {
  // With F1 gone beforehand, the folders found afterwards must have been made by SwitchOn.
  fs::remove_all(folder.Root() / "Transfers" / "F1");
  const InternetMode::SwitchOutcome on = InternetMode::SwitchOn();
  ASSERT_EQ(on.result, InternetMode::SwitchResult::On);
  EXPECT_TRUE(InternetMode::On);
  for (const char* sub : {"Transfers/F1/in", "Transfers/F1/out"}) EXPECT_TRUE(fs::is_directory(folder.Root() / sub));
  EXPECT_TRUE(fs::is_empty(folder.Root() / "Transfers" / "F1" / "in"));
  // Counts the entries of F1: "in" and "out" and nothing besides.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Root() / "Transfers" / "F1"), fs::directory_iterator()), 2);
  ASSERT_EQ(on.teleporter, 1);
  const TeleporterRecord& t = TeleporterTable[1];
  EXPECT_EQ(t.Internet, -1);
  // The flags are 0 or -1. An OR of 0 proves that all four are clear, and the AND of -1 below
  // proves that all five are set, as a single 0 would turn it into 0.
  EXPECT_EQ(t.In | t.Out | t.Local | t.RespectShapes, 0);
  EXPECT_EQ(t.DriftH & t.DriftV & t.TeleportVeggies & t.TeleportCorpses & t.TeleportHeterotrophs, -1);
  EXPECT_EQ(t.Height, 100);
  EXPECT_EQ(t.PollInterval, 100);
  EXPECT_EQ(t.BotsPerPoll, 10);
  // The countdown starts at the full poll interval, so the first poll is not due at once.
  EXPECT_EQ(t.PollCountdown, 100);
  EXPECT_EQ(t.Connected, -1);
}

TEST_F(InternetModeTest, NoNicknameOrNoFreeSlotLeavesEverythingAsItWas) {
  IntOpts::InternetNickname.clear();
  EXPECT_EQ(InternetMode::SwitchOn().result, InternetMode::SwitchResult::NeedsNickname);
  EXPECT_EQ(TeleporterCount, 0);
  EXPECT_FALSE(InternetMode::On);

  IntOpts::InternetNickname = "ann";
  // Ordinary teleporters fill the table to its limit, so the refusal comes from the missing slot
  // and not from an internet teleporter already present.
  for (int k = 0; k < MaxTeleporters; ++k) Teleport::AddTeleporter(0, 0, 100, 0);
  EXPECT_EQ(InternetMode::SwitchOn().result, InternetMode::SwitchResult::TableFull);
  EXPECT_EQ(TeleporterCount, MaxTeleporters);
  EXPECT_FALSE(InternetMode::On);
}

TEST_F(InternetModeTest, AFolderThatCannotBeMadeIsReported) {
  fs::remove_all(folder.Root() / "Transfers");
  // A plain file under the folder's name makes creating the folders fail. No teleporter may
  // remain, as it would have no folders to work with.
  TempProgramFolder::Write(folder.Root() / "Transfers", "a file where the folder belongs");
  const InternetMode::SwitchOutcome on = InternetMode::SwitchOn();
  EXPECT_EQ(on.result, InternetMode::SwitchResult::FolderError);
  EXPECT_FALSE(on.error.empty());
  EXPECT_EQ(TeleporterCount, 0);
}

TEST_F(InternetModeTest, SwitchingOffRemovesEveryInternetTeleporterAndNoOther) {
  InternetMode::SwitchOn();
  Teleport::AddTeleporter(0, 0, 100, -1);  // one made in the teleporter dialog, next to it
  Teleport::AddTeleporter(-1, 0, 100, 0);
  Teleport::AddTeleporter(0, 0, 100, -1);
  InternetMode::SwitchOff();
  // Of four teleporters only the third is no internet one, and it moves down to slot 1. The first
  // two stand side by side, so a removal that skipped the entry sliding into the freed slot would
  // leave one behind.
  ASSERT_EQ(TeleporterCount, 1);
  EXPECT_EQ(TeleporterTable[1].In, -1);
  EXPECT_EQ(TeleporterTable[1].Internet, 0);
  EXPECT_FALSE(InternetMode::On);
}

TEST_F(InternetModeTest, TheCaptionMarkComesOffExactlyAsItWentOn) {
  const std::string caption = "Vivarix 2.43h saves/a.sim";
  const std::string marked = InternetMode::WithCaptionMark(caption);
  EXPECT_EQ(marked, caption + "    Internet Mode");
  EXPECT_EQ(InternetMode::WithoutCaptionMark(marked), caption);
  // A caption without the mark comes back unchanged, so taking the mark off twice does no harm.
  EXPECT_EQ(InternetMode::WithoutCaptionMark(caption), caption);
}

TEST_F(InternetModeTest, EachLogEntryIsALineOfDateTimeAndText) {
  LogForm::AddLog("first");
  LogForm::AddLog("second");
  // The line break leads each entry instead of ending it, so the log starts with one and has none
  // at its end. The host is given the same text, break included.
  EXPECT_EQ(LogForm::InternetLogText, "\r\n28/12/2026 05:06: first\r\n28/12/2026 05:06: second");
  EXPECT_EQ(stamps.entries, (std::vector<std::string>{"\r\n28/12/2026 05:06: first", "\r\n28/12/2026 05:06: second"}));
}

}  // namespace
