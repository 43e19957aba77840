// The exchange's own rules, without a server: the listing parser, the upload name
// of an organism, the server setting, and the order of commands and the failure
// count seen through a scripted client.

#include "net/IntOpts.h"

#include "StorageTestWorld.h"
#include "net/LogForm.h"
#include "storage/IntSett.h"
#include "world/Common.h"
#include "world/Teleport.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Slot 0 of a listing table holds the count as text and the names start at slot 1, so a table of
// "2", "a.vxg", "b.vxg" gives those two names. A slot 0 that is no number makes stoi throw, which
// fails the test.
std::vector<std::string> Names(const IntOpts::ListingTable& table) {
  std::vector<std::string> names;
  const int n = std::stoi(table[0]);
  for (int k = 1; k <= n; ++k) names.push_back(table[k]);
  return names;
}

TEST(ListingParser, TakesOrganismFilesUpToTheFirstShortLineAndSkipsFoldersAndUnsafeNames) {
  struct Case {
    std::string listing;
    std::vector<std::string> want;
  };
  // The rows differ in what ends the listing and what is only passed over. An empty line ends it,
  // so c.vxg behind it is lost, and a last name without its line break, like b.vxg in the third
  // row, is not taken. A bare .vxg, an upper-case ending, or a name with a slash, backslash, colon
  // or quote is skipped, and the good name after it is still found.
  const Case cases[] = {
      {"a.vxg\r\nsub/\r\nb.vxg\r\nc.txt\r\n", {"a.vxg", "b.vxg"}},
      {"a.vxg\r\nb.vxg\r\n\r\nc.vxg\r\n", {"a.vxg", "b.vxg"}},
      {"a.vxg\r\nb.vxg", {"a.vxg"}},
      {".vxg\r\nB.VXG\r\nx.vxg.txt\r\nok.vxg\r\n", {"ok.vxg"}},
      {"trap.vxg/\r\n../up.vxg\r\n/etc/abs.vxg\r\n..\\back.vxg\r\nC:d.vxg\r\nq\".vxg\r\nfine.vxg\r\n", {"fine.vxg"}},
  };
  for (const Case& c : cases) {
    IntOpts::ListingTable table;
    IntOpts::ListOrganismFiles(c.listing, table);
    EXPECT_EQ(Names(table), c.want) << c.listing;
  }
  // Population files go into the same kind of table, chosen by their own ending: x.vxg between the
  // two .pop names is skipped and does not end the listing.
  IntOpts::ListingTable pops;
  IntOpts::ListPopulationFiles("ann.pop\r\nx.vxg\r\nbob.pop\r\n", pops);
  EXPECT_EQ(Names(pops), (std::vector<std::string>{"ann.pop", "bob.pop"}));
}

TEST(ListingParser, HoldsAtMost150Names) {
  std::string listing;
  // Ten names more than the table takes. n150.vxg in slot 150 shows that the first 150 are kept in
  // listing order and the last ten dropped.
  for (int k = 1; k <= 160; ++k) listing += "n" + std::to_string(k) + ".vxg\r\n";
  IntOpts::ListingTable table;
  IntOpts::ListOrganismFiles(listing, table);
  EXPECT_EQ(table[0], "150");
  EXPECT_EQ(table[150], "n150.vxg");
}

TEST(ServerSetting, AHostWithAnOptionalPortAndNothingThatChangesTheAddress) {
  SavedInternetOptions saved;
  struct Case {
    const char* setting;
    bool usable;
    const char* host;
    int port;
  };
  // Without a colon the port is 21, the standard FTP port. After a colon a whole number in range
  // must follow: an empty port, 70000 (above 65535) and 21x make the setting unusable instead of
  // falling back to 21. A user part, a path, a blank or a line break is refused too, as FTP
  // commands are lines and a break would begin another one.
  for (const Case& c : {Case{"ftp.example.org", true, "ftp.example.org", 21}, Case{"127.0.0.1:2121", true, "127.0.0.1", 2121},
                        Case{"", false, "", 0}, Case{"host:", false, "", 0}, Case{"host:70000", false, "", 0},
                        Case{"host:21x", false, "", 0}, Case{"user@host", false, "", 0}, Case{"host/path", false, "", 0},
                        Case{"two words", false, "", 0}, Case{"host\r\nQUIT", false, "", 0}}) {
    IntOpts::FtpServerName = c.setting;
    const auto account = IntOpts::AccountFromSettings();
    ASSERT_EQ(account.has_value(), c.usable) << c.setting;
    // Unusable rows have no account to look at, and their host and port columns are only fillers.
    if (!account) continue;
    EXPECT_EQ(account->host, c.host);
    EXPECT_EQ(account->port, c.port);
  }
}

class OrganismName : public storagetest::StorageTest {};

TEST_F(OrganismName, CodesTheDateAndTheSettingsAndDrawsOneNumber) {
  // std::tm counts years from 1900 and months from 0, so 126, 11 and 21 mean 21 December 2026,
  // which the name writes as dt261221.
  std::tm day{};
  day.tm_year = 126;
  day.tm_mon = 11;
  day.tm_mday = 21;
  LiveSettings.MoveEfficiency = 0.66f;
  LiveSettings.Brownian = 0.5f;
  LiveSettings.LegacySF = 0;
  LiveSettings.LegacyAC = 0;
  // The name carries these costs as hundredths rounded down. The float nearest to 0.04 lies just
  // under it, so a hundred times it is just under 4 and gives sc3, while a shot cost of 2 gives
  // ce200.
  LiveSettings.Costs[CostIndex::StoreCost] = 0.04f;
  LiveSettings.Costs[CostIndex::ShotCost] = 2;
  LiveSettings.ShotExchangeIsProp = -1;
  LiveSettings.ShotExchangeProp = 1.0f;
  Common::SeedRandom(11);
  // The expected number is drawn first and the generator seeded again, so the name's own draw
  // starts from the same state and must give the same value.
  const std::int32_t draw = Common::RandomInt(0, 99999);
  Common::SeedRandom(11);
  EXPECT_EQ(IntOpts::OrganismFileName(day),
            "dt261221cn00mf66bm50sf0ac0sc3ce200et100tt1rc" + std::to_string(draw) + ".vxg");
  // The draw is the simulation's own: the next one follows it.
  Common::SeedRandom(11);
  // This draw takes the place of the one the name makes. Had the name taken no number, or two, the
  // generator would stand elsewhere at the comparison below.
  Common::RandomInt(0, 99999);
  const std::int32_t after = Common::RandomInt(0, 99999);
  Common::SeedRandom(11);
  IntOpts::OrganismFileName(day);
  EXPECT_EQ(Common::RandomInt(0, 99999), after);

  // With the fixed exchange the et field comes from ShotExchangeFix, 400 times 100 giving 40000,
  // and tt changes from 1 to 2.
  LiveSettings.ShotExchangeIsProp = 0;
  LiveSettings.ShotExchangeFix = 400;
  // This is about -1.5 hundredths, and rounding down leads away from zero here: bm-2, where
  // cutting off the fraction would give bm-1.
  LiveSettings.Brownian = -0.015f;
  const std::string fixed = IntOpts::OrganismFileName(day);
  EXPECT_NE(fixed.find("bm-2sf"), std::string::npos) << fixed;
  EXPECT_NE(fixed.find("et40000tt2rc"), std::string::npos) << fixed;
}

// ---------------------------------------------------------------------------
// A scripted client: one server folder of files, every command written down.

class ScriptedServer : public IntOpts::FtpTransport {
 public:
  // File contents by name, one map for each server folder. A std::map runs in name order, so the
  // listing, and the fetches made from it, have a fixed order.
  std::map<std::string, std::string> bots, pop;
  // One log shared by the server and its connections, so a test can compare the exact order of
  // commands across a whole exchange.
  std::vector<std::string> commands;
  bool reachable = true;
  std::string refuseGet, refuseDelete;

  // Opening succeeds even when the server is set unreachable; the refusal comes with the change of
  // folder. The connection keeps a reference to this server, which must outlive it.
  std::unique_ptr<IntOpts::FtpConnection> Open(const IntOpts::FtpAccount&) override {
    commands.push_back("open");
    return std::make_unique<Connection>(*this);
  }

 private:
  class Connection : public IntOpts::FtpConnection {
   public:
    explicit Connection(ScriptedServer& s) : s_(s) {}
    // The close is written by the destructor, so "close" at the end of the log proves that the
    // connection was released.
    ~Connection() override { s_.commands.push_back("close"); }
    IntOpts::FtpReply ChangeFolder(const std::string& folder) override {
      s_.commands.push_back("cd " + folder);
      if (!s_.reachable) return {false, "refused"};
      // A path ending in /pop selects the population files, any other path the organisms. The
      // commands below use folder_ without a null check, so a successful change of folder has to
      // come first.
      folder_ = folder.ends_with("/pop") ? &s_.pop : &s_.bots;
      return {true, {}};
    }
    IntOpts::FtpReply List(std::string& listing) override {
      s_.commands.push_back("dir");
      // The line break after the last name matters, since the parser drops a name that has none.
      for (const auto& [name, bytes] : *folder_) listing += name + "\r\n";
      return {true, {}};
    }
    IntOpts::FtpReply Get(const std::string& name, const fs::path& local) override {
      s_.commands.push_back("get " + name);
      // A refused or unknown name is answered before the local file is opened, so a failed
      // download creates nothing on disk.
      if (name == s_.refuseGet || !folder_->count(name)) return {false, "550"};
      // The stream is a temporary and closes at the end of this statement, so the file is complete
      // before the caller hears of success.
      std::ofstream(local, std::ios::binary) << folder_->at(name);
      return {true, {}};
    }
    IntOpts::FtpReply Put(const fs::path& local, const std::string& name) override {
      s_.commands.push_back("put " + name);
      std::ifstream in(local, std::ios::binary);
      (*folder_)[name] = std::string(std::istreambuf_iterator<char>(in), {});
      return {true, {}};
    }
    IntOpts::FtpReply Delete(const std::string& name) override {
      s_.commands.push_back("delete " + name);
      // A refusal returns before the erase, so the file stays in the map and a later fetch sees it
      // again.
      if (name == s_.refuseDelete) return {false, "550"};
      folder_->erase(name);
      return {true, {}};
    }

   private:
    ScriptedServer& s_;
    std::map<std::string, std::string>* folder_ = nullptr;
  };
};

class ScriptedExchange : public storagetest::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    IntOpts::FtpServerName = "exchange.example";
    IntOpts::FtpFailures = 0;
    IntOpts::SetTransport(&server);
    LogForm::InternetLogText.clear();
    // The last argument, -1, marks an internet teleporter. Its number is handed to the fetches,
    // which note the state of the connection in its Connected field.
    t = Teleport::AddTeleporter(0, 0, 100, -1);
  }
  void TearDown() override {
    // The transport is a member of this fixture, so the global pointer to it must go before the
    // fixture does.
    IntOpts::SetTransport(nullptr);
    IntOpts::FtpFailures = 0;
    LogForm::InternetLogText.clear();
    StorageTest::TearDown();
  }
  std::vector<std::string> InFolder() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder.Root() / "Transfers" / "F1" / "in"))
      names.push_back(e.path().filename().string());
    // A directory iterator has no fixed order, so the names are sorted to be comparable with a
    // literal list.
    std::sort(names.begin(), names.end());
    return names;
  }
  ScriptedServer server;
  std::int16_t t = 0;
};

TEST_F(ScriptedExchange, TheFirstNamesOfTheListingAreFetchedLastFirstEachDeletedAfterItsDownload) {
  for (const char* n : {"1.vxg", "2.vxg", "3.vxg", "4.vxg", "5.vxg"}) server.bots[n] = n;
  // With a limit of 2 and five names listed, the first two are picked and worked off from the
  // back: 2.vxg, then 1.vxg.
  EXPECT_TRUE(IntOpts::FetchOrganisms(2, t));
  EXPECT_EQ(server.commands, (std::vector<std::string>{"open", "cd /FTP/Internet/F1/bots", "dir", "get 2.vxg",
                                                       "delete 2.vxg", "get 1.vxg", "delete 1.vxg", "close"}));
  EXPECT_EQ(InFolder(), (std::vector<std::string>{"1.vxg", "2.vxg"}));
  EXPECT_EQ(server.bots.size(), 3u);
}

TEST_F(ScriptedExchange, AFailedDownloadOrDeleteStopsTheFetchButStillResetsTheFailures) {
  for (const char* n : {"1.vxg", "2.vxg", "3.vxg"}) server.bots[n] = n;
  IntOpts::FtpFailures = 5;
  server.refuseGet = "3.vxg";
  // The limit of 10 exceeds the three names, so the fetch starts at 3.vxg and ends at its refusal.
  // The count still drops from 5 to 0, because the listing itself arrived.
  EXPECT_FALSE(IntOpts::FetchOrganisms(10, t));
  EXPECT_TRUE(InFolder().empty());
  EXPECT_EQ(IntOpts::FtpFailures, 0);

  server.refuseGet.clear();
  server.refuseDelete = "2.vxg";
  // Now 3.vxg is fetched and deleted, 2.vxg is fetched but cannot be deleted, and 1.vxg is not
  // reached. The local copy of 2.vxg has to go again, or the organism would exist both here and on
  // the server.
  EXPECT_FALSE(IntOpts::FetchOrganisms(10, t));
  // 3 came and went; 2 stays on the server for someone else and not here.
  EXPECT_EQ(InFolder(), std::vector<std::string>{"3.vxg"});
  EXPECT_EQ(server.bots.count("2.vxg"), 1u);
  // A fetch that breaks off halfway still leaves the teleporter connected, since the server did
  // answer.
  EXPECT_EQ(TeleporterTable[t].Connected, -1);

  // An organism of the same name still waiting here is neither overwritten nor
  // joined by the queued one, which stays on the server.
  server.refuseDelete.clear();
  TempProgramFolder::Write(folder.Root() / "Transfers" / "F1" / "in" / "2.vxg", "waiting");
  // The server holds 1.vxg and 2.vxg by now, so 2.vxg comes first and its waiting namesake ends
  // the fetch.
  EXPECT_FALSE(IntOpts::FetchOrganisms(10, t));
  EXPECT_EQ(TempProgramFolder::Read(folder.Root() / "Transfers" / "F1" / "in" / "2.vxg"), "waiting");
  EXPECT_EQ(server.bots.count("2.vxg"), 1u);
}

TEST_F(ScriptedExchange, FailuresAreCountedByBothFetchesAndLoggedFromTheThird) {
  server.reachable = false;
  IntOpts::FetchOrganisms(10, t);
  IntOpts::FetchPopulations();
  // Failures one and two stay silent. The next two calls bring the shared count to 4 and are the
  // ones that log.
  EXPECT_EQ(LogForm::InternetLogText, "");
  EXPECT_EQ(TeleporterTable[t].Connected, 0);
  IntOpts::FetchOrganisms(10, t);
  IntOpts::FetchPopulations();
  EXPECT_EQ(IntOpts::FtpFailures, 4);
  const std::string& log = LogForm::InternetLogText;
  const auto a = log.find("Server unreachable.  Teleporting intrasim.");
  const auto b = log.find("Server unreachable.  Internet stats not updated.");
  EXPECT_NE(a, std::string::npos);
  EXPECT_NE(b, std::string::npos);
  EXPECT_LT(a, b);

  // An empty queue reaches the server but leaves the count; a listing with names resets it.
  server.reachable = true;
  EXPECT_FALSE(IntOpts::FetchOrganisms(10, t));
  EXPECT_EQ(IntOpts::FtpFailures, 4);
  EXPECT_EQ(TeleporterTable[t].Connected, -1);
  server.pop["ann.pop"] = "p";
  EXPECT_TRUE(IntOpts::FetchPopulations());
  EXPECT_EQ(IntOpts::FtpFailures, 0);
  // Population files land in F1 itself and not in its "in" folder, where the organisms go.
  EXPECT_TRUE(fs::exists(folder.Root() / "Transfers" / "F1" / "ann.pop"));
}

}  // namespace

// ---------------------------------------------------------------------------
// The password: in the keyring or the environment, never in a file.

namespace {

// Stands in for the system keyring with a map in memory. Clearing available makes storing and
// loading both fail, and loads counts the attempts, failed ones included, so a test can show that
// the keyring was not asked.
class KeyringHost : public storagetest::RecordingHost {
 public:
  bool StoreSecret(const std::string& name, const std::string& value) override {
    if (!available) return false;
    secrets[name] = value;
    return true;
  }
  std::optional<std::string> LoadSecret(const std::string& name) override {
    ++loads;
    if (!available || !secrets.count(name)) return std::nullopt;
    return secrets[name];
  }
  std::map<std::string, std::string> secrets;
  bool available = true;
  int loads = 0;
};

class PasswordKeeping : public storagetest::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    Host::Install(&keyring);
    IntOpts::FtpPassword.clear();
    IntOpts::ForgetKeptPassword();
    // A variable already set in the shell that runs the tests would win over the keyring and spoil
    // the results.
    unsetenv("VIVARIX_FTP_PASSWORD");
  }
  void TearDown() override {
    unsetenv("VIVARIX_FTP_PASSWORD");
    IntOpts::ForgetKeptPassword();
    StorageTest::TearDown();
  }
  KeyringHost keyring;
};

TEST_F(PasswordKeeping, ComesFromTheEnvironmentOrTheKeyringAndGoesBackOnlyWhenChanged) {
  setenv("VIVARIX_FTP_PASSWORD", "from-env", 1);
  IntOpts::RecallPassword();
  EXPECT_EQ(IntOpts::FtpPassword, "from-env");
  // The environment is consulted first, and a value found there spares the keyring the call.
  EXPECT_EQ(keyring.loads, 0);
  unsetenv("VIVARIX_FTP_PASSWORD");

  IntOpts::ForgetKeptPassword();
  IntOpts::FtpPassword.clear();
  keyring.secrets["ftp-password"] = "kept";
  IntOpts::RecallPassword();
  EXPECT_EQ(IntOpts::FtpPassword, "kept");
  IntOpts::FtpPassword = "changed";
  IntOpts::RememberPassword();
  EXPECT_EQ(keyring.secrets["ftp-password"], "changed");
}

TEST_F(PasswordKeeping, APasswordInAnOldSettingsFileMovesIntoTheKeyringAndLeavesTheFile) {
  const fs::path ini = folder.Root() / "intsett.ini";
  TempProgramFolder::Write(ini, "nick\r\nserver\r\nclear-secret\r\nProxybox\r\nproxyn\r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n");
  optionsform::InternetBoxes boxes;
  optionsform::IntSettLoad(boxes);
  IntOpts::RecallPassword();
  // The password must be in the keyring and gone from the file: left in both it would still lie
  // open on disk, left in neither it would be lost. The move happens without a message to the
  // user.
  EXPECT_EQ(keyring.secrets["ftp-password"], "clear-secret");
  EXPECT_EQ(IntOpts::FtpPassword, "clear-secret");
  EXPECT_EQ(TempProgramFolder::Read(ini).find("clear-secret"), std::string::npos);
  EXPECT_TRUE(keyring.messages.empty());
}

TEST_F(PasswordKeeping, WithoutAKeyringTheUserIsToldOnceAndThePasswordLastsTheRun) {
  keyring.available = false;
  IntOpts::RecallPassword();
  IntOpts::FtpPassword = "typed";
  IntOpts::RememberPassword();
  IntOpts::FtpPassword = "typed again";
  IntOpts::RememberPassword();
  // Two failed saves give a single message, and the password typed last stays in memory.
  EXPECT_EQ(keyring.messages.size(), 1u);
  EXPECT_EQ(IntOpts::FtpPassword, "typed again");
}

}  // namespace
