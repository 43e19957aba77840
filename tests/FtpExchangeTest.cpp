// The internet exchange against a real FTP server on 127.0.0.1: organisms that
// leave one program folder arrive once in another, population files go both ways,
// and a dead server, a refused upload or delete, a download cut in the middle and a
// listing with hostile names lose nothing and duplicate nothing.

#include "FtpTestServer.h"
#include "StorageTestWorld.h"
#include "TempProgramFolder.h"
#include "net/IntOpts.h"
#include "net/InternetMode.h"
#include "net/LogForm.h"
#include "world/Common.h"
#include "app/Forms.h"
#include "world/Robots.h"
#include "world/Teleport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the teleporter polls and the FTP calls beneath them inside the test process, against a
// server in a child process, and judges them by the files left on both sides, the robot table and
// the log. The fixture installs a recording host, which captures status changes and lets a test
// act in the middle of a transfer. World, options, log and program folder are process-wide, so
// several participants are played one after another. A test sets the server address before it
// polls or fetches, and the fixture resets the counters and log it touches.
class ExchangeHost : public storagetest::RecordingHost {
 public:
  // A constant stamp gives the log a known separator, which LogLines splits on.
  std::string LogTimestamp() override { return "D T"; }
  void ShowInternetStatus(bool reached) override { lights.push_back(reached); }
  // The hook runs inside the call under test, so a test can change the server while a transfer is
  // still under way.
  void PumpEvents() override {
    ++pumps;
    if (onPump) onPump();
  }
  std::vector<bool> lights;
  int pumps = 0;
  std::function<void()> onPump;
};

class FtpExchangeTest : public storagetest::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    // Comes after the base set-up so that xhost is the host in force during the test body.
    Host::Install(&xhost);
    IntOpts::FtpLogin = FtpTestServer::User;
    IntOpts::FtpPassword = FtpTestServer::Password;
    IntOpts::FtpFailures = 0;
    LogForm::InternetLogText.clear();
    Common::SeedRandom(7);
  }
  void TearDown() override {
    IntOpts::FtpFailures = 0;
    InternetMode::On = false;
    LogForm::InternetLogText.clear();
    StorageTest::TearDown();
  }

  // A new simulation of `nickname` in the current program folder, internet mode on.
  int StartInternetSim(const std::string& nickname) {
    // Robots of the previous participant must go first, or LiveRobots would count them as
    // arrivals.
    EmptyWorld();
    SetSpecies(LiveSettings);
    IntOpts::InternetNickname = nickname;
    const InternetMode::SwitchOutcome on = InternetMode::SwitchOn();
    // EXPECT rather than ASSERT: the fatal form needs a function returning void, and this one
    // returns the teleporter's index.
    EXPECT_EQ(on.result, InternetMode::SwitchResult::On);
    return on.teleporter;
  }

  static void Poll(int t) {
    // Makes the exchange due on this very call, so one Poll stands for one full round.
    TeleporterTable[t].PollCountdown = 0;
    Teleport::PollTeleporters();
  }

  // Worked out afresh on each call, because a new TempProgramFolder changes which program folder
  // is current. A path kept from before would still point at the earlier participant's files.
  static fs::path F1() { return fs::path(MDIForm1::MainDir) / "Transfers" / "F1"; }

  // The log's entries without their stamps.
  static std::vector<std::string> LogLines() {
    std::vector<std::string> lines;
    const std::string& log = LogForm::InternetLogText;
    const std::string stamp = "\r\nD T: ";
    // Text ahead of the first stamp is skipped, and an empty log gives no lines. With the
    // 7-character stamp, "\r\nD T: A\r\nD T: B" has stamps at 0 and 8: the first entry is
    // substr(7, 8 - 7 - 0), "A", and the last runs from 15 to the end, "B".
    for (std::size_t at = log.find(stamp); at != std::string::npos;) {
      const std::size_t next = log.find(stamp, at + stamp.size());
      lines.push_back(log.substr(at + stamp.size(), next == std::string::npos ? next : next - at - stamp.size()));
      at = next;
    }
    return lines;
  }

  // Installed by address, so it must outlive the test body. As a fixture member it also starts
  // each test with nothing recorded.
  ExchangeHost xhost;
};

TEST_F(FtpExchangeTest, AnOrganismSentFromOneFolderArrivesExactlyOnceInAnother) {
  FtpTestServer server;
  ASSERT_TRUE(server.Running());
  IntOpts::FtpServerName = server.Address();

  // Ann's simulation: a robot walks into the internet teleporter.
  const int t = StartInternetSim("ann");
  RobotRecord& r = PlaceRobot(5, "Alpha.txt");
  r.Veg = 0;
  r.Radius = 40;
  r.Pos = TeleporterTable[t].TeleportPoint;
  Teleport::CheckTeleporters(5);
  // Fatal, because the next line indexes the first entry.
  ASSERT_EQ(Files(F1() / "out").size(), 1u);
  const std::string sent = Files(F1() / "out")[0];
  // Read before the poll, which removes the local file once it is uploaded.
  const std::string bytes = TempProgramFolder::Read(F1() / "out" / sent);
  Poll(t);
  EXPECT_TRUE(Files(F1() / "out").empty());
  ASSERT_EQ(Files(server.Bots()), std::vector<std::string>{sent});
  EXPECT_EQ(TempProgramFolder::Read(server.Bots() / sent), bytes);
  EXPECT_EQ(Files(server.Pop()), std::vector<std::string>{"ann.pop"});
  // The own population file came back down with everyone's.
  EXPECT_EQ(Files(F1()), std::vector<std::string>{"ann.pop"});

  // Bob's simulation in another program folder takes it.
  TempProgramFolder bobFolder;
  // From here F1() and the robot table are Bob's; the server holds the only copy of the organism.
  const int tb = StartInternetSim("bob");
  Poll(tb);
  ASSERT_EQ(LiveRobots(), 1);
  EXPECT_EQ(RobotTable[1].FName, "Alpha.txt");
  EXPECT_EQ(RobotTable[1].OwnerName, "ann");
  EXPECT_EQ(TeleporterTable[tb].NumReceived, 1);
  EXPECT_TRUE(Files(server.Bots()).empty());
  // One poll both downloads the organism and brings it into the world, so its file is already used
  // up.
  EXPECT_TRUE(Files(F1() / "in").empty());
  EXPECT_EQ(Files(server.Pop()), (std::vector<std::string>{"ann.pop", "bob.pop"}));
  EXPECT_EQ(Files(F1()), (std::vector<std::string>{"ann.pop", "bob.pop"}));

  // A third participant finds nothing left.
  TempProgramFolder cyFolder;
  const int tc = StartInternetSim("cy");
  Poll(tc);
  EXPECT_EQ(LiveRobots(), 0);
  EXPECT_EQ(TeleporterTable[tc].NumReceived, 0);
  EXPECT_EQ(IntOpts::FtpFailures, 0);

  // The log was not cleared between participants, so it holds Ann's sending as well as Bob's
  // arrival.
  const std::vector<std::string> log = LogLines();
  EXPECT_NE(std::find(log.begin(), log.end(), "Alpha.txt sent to internet."), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "Alpha.txt teleported in from ann"), log.end());
  EXPECT_EQ(LogForm::InternetLogText.find(FtpTestServer::Password), std::string::npos);
}

TEST_F(FtpExchangeTest, ADeadServerIsCountedLoggedFromTheThirdFailureAndLosesNothing) {
  IntOpts::FtpServerName = "127.0.0.1:" + std::to_string(FtpTestServer::RefusedPort());
  const int t = StartInternetSim("ann");
  TempProgramFolder::Write(F1() / "out" / "waiting.vxg", "organism");

  Poll(t);
  // One poll logs four lines but counts only two failures.
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"Unable to upload organism", "Problem uploading population file.",
                                                 "Problem downloading population files.",
                                                 "Unable to upload organism"}));
  EXPECT_EQ(TeleporterTable[t].Connected, 0);
  EXPECT_EQ(IntOpts::FtpFailures, 2);
  ASSERT_FALSE(xhost.lights.empty());
  EXPECT_FALSE(xhost.lights.back());

  // Only the text is cleared. The count stays at 2, so this poll makes failures 3 and 4, and each
  // adds its own "Server unreachable" line to the same four.
  LogForm::InternetLogText.clear();
  Poll(t);
  EXPECT_EQ(LogLines(),
            (std::vector<std::string>{"Server unreachable.  Teleporting intrasim.", "Unable to upload organism",
                                      "Problem uploading population file.",
                                      "Server unreachable.  Internet stats not updated.",
                                      "Problem downloading population files.", "Unable to upload organism"}));
  EXPECT_EQ(IntOpts::FtpFailures, 4);
  EXPECT_EQ(Files(F1() / "out"), std::vector<std::string>{"waiting.vxg"});
  EXPECT_EQ(TempProgramFolder::Read(F1() / "out" / "waiting.vxg"), "organism");
  EXPECT_EQ(TeleporterTable[t].NumTeleported, 0);
}

TEST_F(FtpExchangeTest, ARefusedUploadKeepsTheOrganismForALaterPoll) {
  // In pyftpdlib's permission letters this allows changing directory, listing and reading; without
  // "w" a store is refused.
  FtpTestServer server({.perm = "elr"});
  ASSERT_TRUE(server.Running());
  IntOpts::FtpServerName = server.Address();
  const fs::path local = F1() / "out" / "x.vxg";
  TempProgramFolder::Write(local, "organism");
  EXPECT_FALSE(IntOpts::FtpUpload("x.vxg", local.string(), "/Internet/F1/bots"));
  EXPECT_EQ(TempProgramFolder::Read(local), "organism");
  EXPECT_TRUE(Files(server.Bots()).empty());
  EXPECT_EQ(LogLines(), std::vector<std::string>{"Unable to upload organism"});
}

TEST_F(FtpExchangeTest, ARefusedDeleteLeavesTheOrganismOnTheServerAndNoCopyHere) {
  // Adds "w" but leaves out "d", so the download works and the delete that follows it is refused.
  FtpTestServer server({.perm = "elrw"});
  ASSERT_TRUE(server.Running());
  IntOpts::FtpServerName = server.Address();
  const int t = StartInternetSim("ann");
  TempProgramFolder::Write(server.Bots() / "queued.vxg", "organism");
  EXPECT_FALSE(IntOpts::FetchOrganisms(10, static_cast<std::int16_t>(t)));
  // A copy kept here while the server still has the file would arrive twice, so the failed delete
  // costs the local copy.
  EXPECT_TRUE(Files(F1() / "in").empty());
  EXPECT_EQ(Files(server.Bots()), std::vector<std::string>{"queued.vxg"});
  // The server was reached: no failure, still connected.
  EXPECT_EQ(IntOpts::FtpFailures, 0);
  EXPECT_EQ(TeleporterTable[t].Connected, -1);
}

TEST_F(FtpExchangeTest, ADownloadCutInTheMiddleLeavesNothingInTheInFolder) {
  // At 8192 bytes per second the 200000-byte file needs about 24 seconds, which leaves many pumps
  // to catch it half done.
  FtpTestServer server({.throttle = 8192});
  ASSERT_TRUE(server.Running());
  IntOpts::FtpServerName = server.Address();
  const int t = StartInternetSim("ann");
  TempProgramFolder::Write(server.Bots() / "big.vxg", std::string(200000, 'o'));
  // The server dies once part of the file has arrived.
  const fs::path partial = F1() / "in" / "big.vxg.saving";
  // A non-empty ".saving" file shows that data has begun to arrive. The error_code overloads keep
  // a file that vanishes between the two calls from throwing, and repeated Stop calls do nothing.
  xhost.onPump = [&] {
    std::error_code ec;
    if (fs::exists(partial, ec) && fs::file_size(partial, ec) > 0) server.Stop();
  };
  EXPECT_FALSE(IntOpts::FetchOrganisms(10, static_cast<std::int16_t>(t)));
  // Had the download finished first, Stop would never have run and the checks below would prove
  // nothing about a cut.
  EXPECT_FALSE(server.Running()) << "the download ended before it could be cut";
  EXPECT_TRUE(Files(F1() / "in").empty());
  EXPECT_TRUE(fs::exists(server.Bots() / "big.vxg"));
}

TEST_F(FtpExchangeTest, HostileNamesInAListingAreIgnored) {
  // Through MLSD, and through LIST where the server has no MLSD.
  for (const bool noMlsd : {false, true}) {
    FtpTestServer server({.hostile = true, .noMlsd = noMlsd});
    ASSERT_TRUE(server.Running());
    IntOpts::FtpServerName = server.Address();
    const int t = StartInternetSim("ann");
    TempProgramFolder::Write(server.Bots() / "good.vxg", "organism");
    // LIST separates its columns with blanks, so a name containing one shows whether the whole
    // name is kept.
    TempProgramFolder::Write(server.Bots() / "with blank.vxg", "organism 2");
    EXPECT_TRUE(IntOpts::FetchOrganisms(10, static_cast<std::int16_t>(t))) << noMlsd;
    EXPECT_EQ(Files(F1() / "in"), (std::vector<std::string>{"good.vxg", "with blank.vxg"})) << noMlsd;
    EXPECT_TRUE(Files(server.Bots()).empty()) << noMlsd;
    // Searches the whole program folder, since a name with path parts could land outside "in".
    for (const auto& e : fs::recursive_directory_iterator(MDIForm1::MainDir))
      EXPECT_EQ(e.path().filename().string().find("escape"), std::string::npos) << e.path();
    // Both rounds share this program folder, so the second must start with an empty "in".
    for (const std::string& name : Files(F1() / "in")) fs::remove(F1() / "in" / name);
  }
}

TEST_F(FtpExchangeTest, ABudgetTakesOnlyThatManyOrganisms) {
  FtpTestServer server;
  ASSERT_TRUE(server.Running());
  IntOpts::FtpServerName = server.Address();
  const int t = StartInternetSim("ann");
  // Each file contains its own name, so the contents can be checked without fixing which two of
  // the five are taken.
  for (const char* name : {"a.vxg", "b.vxg", "c.vxg", "d.vxg", "e.vxg"})
    TempProgramFolder::Write(server.Bots() / name, name);
  EXPECT_TRUE(IntOpts::FetchOrganisms(2, static_cast<std::int16_t>(t)));
  EXPECT_EQ(Files(F1() / "in").size(), 2u);
  EXPECT_EQ(Files(server.Bots()).size(), 3u);
  for (const std::string& name : Files(F1() / "in")) EXPECT_EQ(TempProgramFolder::Read(F1() / "in" / name), name);
}

}  // namespace
