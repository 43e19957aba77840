/*
 * Checks how the internet options travel between intsett.ini, the IntOpts globals and the boxes of
 * the options dialog. Saving takes its values from the boxes it is given, while loading fills both
 * the globals and the boxes. The fixture therefore marks both sides with recognisable values
 * first, and the tests read from them what a load replaced, cleared or left alone. The file is
 * also read and written directly, so its exact bytes can be compared and older, oddly formatted or
 * cut-off files tried.
 */
#include "storage/IntSett.h"

#include "net/IntOpts.h"
#include "storage/BinaryIO.h"

#include "SavedInternetOptions.h"
#include "TempProgramFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

class IntSettTest : public ::testing::Test {
 protected:
  void SetUp() override {
    IntOpts::InternetNickname = "old nick";
    IntOpts::FtpServerName = "old server";
    IntOpts::FtpPassword = "old password";
    IntOpts::FtpProxy = "old proxy";
    // Folder and login are named "kept" because a file of ten lines has no value for them and a
    // load must leave them as they are.
    IntOpts::FtpFolder = "kept folder";
    IntOpts::FtpLogin = "kept login";
    boxes_ = {"box nick", "box server", "box password", "box folder", "box login"};
  }
  // Copies the six globals by value, so the state before a load can be compared as a whole with
  // the state after it.
  static std::array<std::string, 6> Snapshot() {
    return {IntOpts::InternetNickname, IntOpts::FtpServerName, IntOpts::FtpPassword,
            IntOpts::FtpProxy,         IntOpts::FtpFolder,     IntOpts::FtpLogin};
  }
  std::string FileText() const { return TempProgramFolder::Read(folder_.Root() / "intsett.ini"); }
  void WriteFile(const std::string& text) const { TempProgramFolder::Write(folder_.Root() / "intsett.ini", text); }

  TempProgramFolder folder_;
  SavedInternetOptions saved_;
  optionsform::InternetBoxes boxes_;
};

// The third line is the password's place, written empty so that the values after it keep their
// positions.
const char* const kWrittenFile =
    "Zed\r\nftp.example.org\r\n\r\nProxybox\r\nproxyn\r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n";

TEST_F(IntSettTest, WritesTenLinesWithoutThePasswordAndReadsThemBack) {
  optionsform::WriteIntSett({"Zed", "ftp.example.org", "s3cret", "folder", "login"});
  EXPECT_EQ(FileText(), kWrittenFile);

  EXPECT_EQ(optionsform::IntSettLoad(boxes_), optionsform::IntSettLoadResult::Loaded);
  EXPECT_EQ(IntOpts::InternetNickname, "Zed");
  EXPECT_EQ(IntOpts::FtpServerName, "ftp.example.org");
  // The empty third line counts as a value: it clears the old password instead of leaving it.
  EXPECT_EQ(IntOpts::FtpPassword, "");
  EXPECT_EQ(IntOpts::FtpProxy, "Proxybox");
  EXPECT_EQ(IntOpts::FtpFolder, "kept folder");
  EXPECT_EQ(IntOpts::FtpLogin, "kept login");
  EXPECT_EQ(boxes_.IntName, "Zed");
  EXPECT_EQ(boxes_.FtpSrv, "ftp.example.org");
  EXPECT_EQ(boxes_.password, "");
  EXPECT_EQ(boxes_.IntFolder, "box folder");
  EXPECT_EQ(boxes_.Loginname, "box login");
}

TEST_F(IntSettTest, AnOlderFileWithAPasswordIsReadWholeAndTheSecretLeavesTheDisk) {
  const std::string oldFile =
      "Zed\r\nftp.example.org\r\ns3cret\r\nproxy.example.org\r\nproxyn\r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n"
      "/robots\r\nzed_login\r\n";
  WriteFile(oldFile);
  ASSERT_EQ(optionsform::IntSettLoad(boxes_), optionsform::IntSettLoadResult::Loaded);
  EXPECT_EQ(IntOpts::InternetNickname, "Zed");
  EXPECT_EQ(IntOpts::FtpServerName, "ftp.example.org");
  EXPECT_EQ(IntOpts::FtpPassword, "s3cret");
  EXPECT_EQ(IntOpts::FtpProxy, "proxy.example.org");
  EXPECT_EQ(IntOpts::FtpFolder, "/robots");
  EXPECT_EQ(IntOpts::FtpLogin, "zed_login");
  EXPECT_EQ(boxes_.password, "s3cret");
  EXPECT_EQ(boxes_.IntFolder, "/robots");
  EXPECT_EQ(boxes_.Loginname, "zed_login");

  // On disk only the password line changed.
  std::string scrubbed = oldFile;
  // Six is the length of the password. Its line break stays, so the file still has twelve lines,
  // and the load alone has already cleaned it.
  scrubbed.erase(scrubbed.find("s3cret"), 6);
  EXPECT_EQ(FileText(), scrubbed);

  // Saving the dialog afterwards writes the ten lines, still without the password.
  optionsform::WriteIntSett(boxes_);
  // The proxy of the older file gives way to the fixed word Proxybox, and its folder and login
  // lines are not written again.
  EXPECT_EQ(FileText(), kWrittenFile);
  EXPECT_EQ(FileText().find("s3cret"), std::string::npos);
}

TEST_F(IntSettTest, ValuesAreSplitAsCommaSeparatedValues) {
  // LF line ends, quotes, blanks around values, a comma cutting the nickname, and
  // an empty folder line that leaves the folder box alone.
  WriteFile("\"Ann, the first\"\n  my.server  \n\nProxybox\nproxyn\n1\n1\n1\n1\n1\n\nsomeone\n");
  ASSERT_EQ(optionsform::IntSettLoad(boxes_), optionsform::IntSettLoadResult::Loaded);
  EXPECT_EQ(IntOpts::InternetNickname, "Ann, the first");
  EXPECT_EQ(IntOpts::FtpServerName, "my.server");
  // The global takes the empty folder, but the box keeps its text: an empty value is copied to one
  // and not to the other.
  EXPECT_EQ(IntOpts::FtpFolder, "");
  EXPECT_EQ(boxes_.IntFolder, "box folder");
  EXPECT_EQ(IntOpts::FtpLogin, "someone");

  // A nickname written with a comma does not read back whole.
  optionsform::WriteIntSett({"Ann,Bob", "srv", "", "", ""});
  ASSERT_EQ(optionsform::IntSettLoad(boxes_), optionsform::IntSettLoadResult::Loaded);
  EXPECT_EQ(IntOpts::InternetNickname, "Ann");
  // The unquoted comma makes two values of the nickname and moves the rest one place on, so Bob
  // lands in the server's place.
  EXPECT_EQ(IntOpts::FtpServerName, "Bob");
}

TEST_F(IntSettTest, AMissingOrShortFileChangesNothing) {
  const auto before = Snapshot();
  const optionsform::InternetBoxes boxesBefore = boxes_;
  EXPECT_EQ(optionsform::IntSettLoad(boxes_), optionsform::IntSettLoadResult::NoFile);
  EXPECT_EQ(Snapshot(), before);

  WriteFile("Zed\r\nftp.example.org\r\n\r\nProxybox\r\n");
  // Four values are too few. The load throws before it has assigned the ones it could read, so the
  // options are not left half old and half new.
  EXPECT_THROW(optionsform::IntSettLoad(boxes_), BinaryIO::FileError);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(boxes_.IntName, boxesBefore.IntName);
  EXPECT_EQ(boxes_.password, boxesBefore.password);
}

}  // namespace
