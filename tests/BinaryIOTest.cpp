/*
 * Pins down the byte layout that BinaryIO reads and writes, and the promises of its file saving.
 * The first tests pass bytes from a Writer, or written out by hand, to a Reader: values are
 * little-endian without type tags, a record ends with three FE bytes, and reading past the end
 * throws FormatError. The rest save real files in a temporary folder and check contents, links,
 * permission bits and leftovers, with FileError as the sign of failure. Saves that must fail run
 * in a forked child, because the lowered rights and limits would otherwise stay with the test
 * process.
 */
#include "storage/BinaryIO.h"

#include "TempProgramFolder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Nothing in the bytes tells one type from another, so the reads must follow the order of the
// writes, and the reader must be told the length of the text.
TEST(BinaryIO, LittleEndianLayout) {
  BinaryIO::Writer w;
  w.I16(-2);
  w.I32(0x01020304);
  w.F32(1.0f);
  w.F64(-2.0);
  w.Bytes("ab");
  w.RecordEnd();
  // Low byte first: -2 is FFFE and becomes FE FF, 1.0f is 3F800000 and ends in 80 3F, and -2.0
  // shows only its last byte, C0. The text has neither a length nor a terminator.
  const Bytes expected = {0xFE, 0xFF, 0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0x80, 0x3F, 0, 0, 0, 0,
                          0,    0,    0,    0xC0, 'a',  'b',  0xFE, 0xFE, 0xFE};
  EXPECT_EQ(w.Data(), expected);

  BinaryIO::Reader r(w.Data());
  EXPECT_EQ(r.I16(), -2);
  EXPECT_EQ(r.I32(), 0x01020304);
  EXPECT_EQ(r.F32(), 1.0f);
  EXPECT_EQ(r.F64(), -2.0);
  EXPECT_EQ(r.Bytes(2), "ab");
  EXPECT_FALSE(r.MoreFieldsInRecord());
  // The probe above only looked at the marker; this call consumes it.
  r.SkipToRecordEnd();
  EXPECT_TRUE(r.AtEnd());
}

TEST(BinaryIO, ReadsNeverPassTheEnd) {
  const Bytes data = {1, 2, 3};
  BinaryIO::Reader r(data);
  EXPECT_THROW(r.I32(), BinaryIO::FormatError);
  EXPECT_EQ(r.Position(), 0u);  // a refused read consumes nothing
  EXPECT_THROW(r.Bytes(4), BinaryIO::FormatError);
  EXPECT_THROW(r.F64(), BinaryIO::FormatError);
  // Bytes 1 and 2 are still there because the three refused reads moved nothing. One byte then
  // remains, too few for another I16 and no marker for the skip to find.
  EXPECT_EQ(r.I16(), 0x0201);
  EXPECT_THROW(r.I16(), BinaryIO::FormatError);
  EXPECT_THROW(r.SkipToRecordEnd(), BinaryIO::FormatError);
  try {
    r.Fail("a test");
  } catch (const BinaryIO::FormatError& e) {
    EXPECT_EQ(e.Offset(), r.Position());
    EXPECT_NE(std::string(e.what()).find("a test"), std::string::npos);
  }
}

TEST(BinaryIO, RealsThatAreNotFiniteReadAsZero) {
  BinaryIO::Writer w;
  w.F32(std::numeric_limits<float>::quiet_NaN());
  w.F32(-std::numeric_limits<float>::infinity());
  w.F64(std::numeric_limits<double>::infinity());
  BinaryIO::Reader r(w.Data());
  // NaN is unequal to every number, itself included, so this comparison could not pass if it came
  // through.
  EXPECT_EQ(r.F32(), 0.0f);
  EXPECT_EQ(r.F32(), 0.0f);
  EXPECT_EQ(r.F64(), 0.0);
}

// The probe looks at the next three bytes and reports the end of the record only if all are FE.
// Bytes past the end count as FE, so empty data or a cut-off marker reads as an end rather than an
// error, while one differing byte means another field.
TEST(BinaryIO, ProbeTable) {
  struct Case {
    Bytes data;
    bool more;
  };
  const Case cases[] = {
      {{}, false},                 // a byte beyond the end counts as FE
      {{0xFE}, false},
      {{0xFE, 0xFE}, false},
      {{0xFE, 0xFE, 0xFE}, false},
      {{0xFE, 0xFE, 0xFE, 0x00}, false},
      {{0x00}, true},
      {{0xFE, 0xFE, 0x00}, true},
      {{0xFE, 0x01, 0xFE}, true},
  };
  for (const Case& c : cases) {
    BinaryIO::Reader r(c.data);
    EXPECT_EQ(r.MoreFieldsInRecord(), c.more) << c.data.size();
    EXPECT_EQ(r.Position(), 0u);
  }
}

TEST(BinaryIO, UnknownItemsBeforeTheMarkerAreSkipped) {
  const Bytes data = {0x01, 0xFE, 0xFE, 0x02, 0xFE, 0xFE, 0xFE, 0x07};
  BinaryIO::Reader r(data);
  r.SkipToRecordEnd();
  // The pair of FE at offsets 1 and 2 is broken by 02 and does not count. The full marker fills
  // offsets 4 to 6, so reading goes on at 7.
  EXPECT_EQ(r.Position(), 7u);
}

TEST(BinaryIO, ProbedSingleNeverLooksLikeTheMarker) {
  // The low three bytes of each pattern are FE and come first in the file, so written unchanged
  // these values would be taken for the end of the record.
  for (std::uint32_t bits : {0x45FEFEFEu, 0xC5FEFEFEu, 0x00FEFEFEu}) {
    float v = std::bit_cast<float>(bits);
    BinaryIO::Writer w;
    w.ProbedF32(v);
    w.RecordEnd();
    BinaryIO::Reader r(w.Data());
    ASSERT_TRUE(r.MoreFieldsInRecord());
    float back = r.F32();
    // This holds for v itself or a direct neighbour. The probe has already ruled out v, as its
    // bytes would have looked like the marker.
    EXPECT_EQ(std::nextafter(back, v), v);  // one unit in the last place away
    EXPECT_FALSE(r.MoreFieldsInRecord());
  }
  BinaryIO::Writer w;
  // Close in value to the first pattern, but its bytes start 00 FC, so it needs no change.
  w.ProbedF32(8159.5f);
  BinaryIO::Reader r(w.Data());
  EXPECT_EQ(r.F32(), 8159.5f);  // any other value is written as it is
}

TEST(BinaryIO, AtomicSaveReplacesWholeOrNothing) {
  TempProgramFolder folder;
  auto path = folder.Root() / "file.bin";
  // Longer than the new content, so writing over it in place would leave a visible tail.
  TempProgramFolder::Write(path, "an older and longer file");
  BinaryIO::WriteFileAtomically(path, std::string_view("new"));
  EXPECT_EQ(TempProgramFolder::Read(path), "new");
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".saving"));

  // A missing folder is not created; the save fails.
  EXPECT_THROW(BinaryIO::WriteFileAtomically(folder.Root() / "missing" / "f.bin", std::string_view("x")),
               BinaryIO::FileError);
  EXPECT_THROW(BinaryIO::ReadWholeFile(folder.Root() / "missing.bin"), BinaryIO::FileError);
  EXPECT_EQ(BinaryIO::ReadWholeFile(path), (Bytes{'n', 'e', 'w'}));
}

namespace fs = std::filesystem;

// The files a save writes before its rename, left in `folder`.
std::vector<std::string> TemporaryFiles(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    // The suffix has 7 characters, so a file named just ".saving" does not count.
    if (name.size() > 7 && name.ends_with(".saving")) names.push_back(name);
  }
  return names;
}

// The permission bits with setuid, setgid and sticky, or 0 if the file cannot be examined. It
// follows links.
unsigned Mode(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

// A link where an earlier save put its temporary file ("x.sim.saving"), left behind
// by accident or on purpose: the save never writes through it.
TEST(AtomicSave, AStaleLinkAtATemporaryNameIsNeverFollowed) {
  TempProgramFolder folder;
  const fs::path path = folder.Root() / "x.sim";
  const fs::path victim = folder.Root() / "victim";
  const fs::path link = folder.Root() / "x.sim.saving";
  // With a target, writing through the link would change its text; with a dangling link, it would
  // create the file. Both must leave the victim as it was.
  for (bool victimExists : {true, false}) {
    SCOPED_TRACE(victimExists ? "a link to a file" : "a dangling link");
    fs::remove(victim);
    // Removes the link itself, not what it points to.
    fs::remove(link);
    if (victimExists) TempProgramFolder::Write(victim, "precious");
    fs::create_symlink(victim, link);
    TempProgramFolder::Write(path, "old");
    BinaryIO::WriteFileAtomically(path, std::string_view("new"));
    EXPECT_EQ(TempProgramFolder::Read(path), "new");
    // Renaming the stale link into place would leave a link here, so the type is checked as well
    // as the text.
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(path)));
    EXPECT_EQ(fs::exists(victim), victimExists);
    if (victimExists) {
      EXPECT_EQ(TempProgramFolder::Read(victim), "precious");
    }
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));  // not ours to remove
  }
}

TEST(AtomicSave, AReplacedFileKeepsItsPermissionBits) {
  TempProgramFolder folder;
  const fs::path path = folder.Root() / "lastexit.set";
  // 0444 gives nobody the right to write, yet the save must succeed: a rename needs rights on the
  // folder, not on the file it replaces.
  for (unsigned mode : {0600u, 0640u, 0755u, 0444u}) {
    SCOPED_TRACE(mode);
    TempProgramFolder::Write(path, "old");
    fs::permissions(path, static_cast<fs::perms>(mode));
    BinaryIO::WriteFileAtomically(path, std::string_view("new"));
    EXPECT_EQ(Mode(path), mode);
    EXPECT_EQ(TempProgramFolder::Read(path), "new");
    // Lets the next round write its "old" text after a mode without write permission.
    fs::permissions(path, fs::perms::owner_all);
  }
  // A new file gets the permissions any new file gets.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  const fs::path fresh = folder.Root() / "new.set";
  BinaryIO::WriteFileAtomically(fresh, std::string_view("x"));
  // With a mask of 022 this is 0644. The mask can only be read by setting it, hence the two calls
  // above, the second of which restores it.
  EXPECT_EQ(Mode(fresh), 0666u & ~unsigned(mask));
}

// Runs `body` in a child process; its exit code, or 128 + the signal that ended it.
int InChild(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  // _exit skips the exit handlers and buffered output inherited from the parent, which would
  // otherwise run or print twice. Results travel as the exit code, since a test failure recorded
  // in the child would not reach the parent.
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child ended by signal 9, for example, gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A failed save reports itself, keeps the earlier file and leaves no temporary file.
TEST(AtomicSave, AFailedSaveKeepsTheEarlierFile) {
  // One way to make a save fail. What concerns the folder is prepared in the test, which can undo
  // it; what changes the process itself is left to the child and ends with it.
  struct Case {
    const char* what;
    std::function<void(const fs::path& folder)> prepare;  // in the test
    std::function<void()> inChild;                         // in the child, before the save
    int error;                                             // the errno reported, 0 for any
  };
  // Where the child gives up root, the group goes first, because after the change of user it would
  // no longer have the right to change it.
  const Case cases[] = {
      {"a read-only folder", [](const fs::path& f) { fs::permissions(f, static_cast<fs::perms>(0555)); },
       [] {
         // Root writes anywhere: the child saves as nobody.
         if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(20);
       },
       0},
      {"a file-size limit", [](const fs::path&) {},
       [] {
         // The save writes 4096 bytes against this limit of 100. Passing the limit also raises
         // SIGXFSZ, which ends a process by default, so the expected EFBIG requires that the
         // signal does not end the child.
         const rlimit limit{100, 100};
         if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(20);
       },
       EFBIG},
      {"a folder where the file should be",
       [](const fs::path& f) {
         fs::remove(f / "x.sim");
         // The folder has content, so it cannot be swept aside as an empty one, and a file cannot
         // be renamed over a folder.
         fs::create_directories(f / "x.sim" / "inside");
       },
       [] {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempProgramFolder folder;
    const fs::path dir = folder.Root() / "saves";
    fs::create_directories(dir);
    const fs::path path = dir / "x.sim";
    TempProgramFolder::Write(path, "the earlier file");
    c.prepare(dir);
    // Noted before the save, as this case has no earlier text to compare, only a folder that must
    // survive.
    const bool wasFolder = fs::is_directory(path);
    const int result = InChild([&] {
      c.inChild();
      try {
        BinaryIO::WriteFileAtomically(path, std::string(4096, 'n'));
        return 1;
      } catch (const BinaryIO::FileError& e) {
        if (c.error != 0 && e.Code() != std::error_code(c.error, std::generic_category())) return 2;
      } catch (...) {
        return 3;
      }
      return 0;
    });
    EXPECT_EQ(result, 0) << "1: no failure reported, 2: another error, 3: another exception, 20: no setup, "
                            "128+: a signal";
    // Back to 0755, so that the files inside can be removed again after the read-only case.
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read |
                             fs::perms::group_exec | fs::perms::others_exec);
    if (wasFolder) {
      EXPECT_TRUE(fs::is_directory(path / "inside"));
    } else {
      EXPECT_EQ(TempProgramFolder::Read(path), "the earlier file");
    }
    // Other names in the folder do not matter here; only files with the temporary suffix count as
    // leftovers.
    EXPECT_EQ(TemporaryFiles(dir), std::vector<std::string>{});
  }
}

// A save that must not replace anything (an exchange folder shared with other
// simulations) fails where a file is, and creates one where none is.
TEST(AtomicSave, ASaveThatKeepsAnExistingFile) {
  TempProgramFolder folder;
  const fs::path path = folder.Root() / "bot.vxg";
  TempProgramFolder::Write(path, "another simulation's organism");
  try {
    BinaryIO::WriteFileAtomically(path, std::string_view("mine"), BinaryIO::Existing::Keep);
    ADD_FAILURE() << "replaced";
  } catch (const BinaryIO::FileError& e) {
    // Callers can tell a name already taken from other failures by this code.
    EXPECT_EQ(e.Code(), std::errc::file_exists);
  }
  EXPECT_EQ(TempProgramFolder::Read(path), "another simulation's organism");
  // The refused save must clear up too, or the shared folder would collect temporary files.
  EXPECT_EQ(TemporaryFiles(folder.Root()), std::vector<std::string>{});
  BinaryIO::WriteFileAtomically(folder.Root() / "bot_2.vxg", std::string_view("mine"), BinaryIO::Existing::Keep);
  EXPECT_EQ(TempProgramFolder::Read(folder.Root() / "bot_2.vxg"), "mine");
}

}  // namespace
