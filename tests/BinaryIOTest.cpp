#include "storage/BinaryIO.h"

#include "TempProgramFolder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(BinaryIO, LittleEndianLayout) {
  BinaryIO::Writer w;
  w.I16(-2);
  w.I32(0x01020304);
  w.F32(1.0f);
  w.F64(-2.0);
  w.Bytes("ab");
  w.RecordEnd();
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
  EXPECT_EQ(r.F32(), 0.0f);
  EXPECT_EQ(r.F32(), 0.0f);
  EXPECT_EQ(r.F64(), 0.0);
}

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
  EXPECT_EQ(r.Position(), 7u);
}

TEST(BinaryIO, ProbedSingleNeverLooksLikeTheMarker) {
  for (std::uint32_t bits : {0x45FEFEFEu, 0xC5FEFEFEu, 0x00FEFEFEu}) {
    float v = std::bit_cast<float>(bits);
    BinaryIO::Writer w;
    w.ProbedF32(v);
    w.RecordEnd();
    BinaryIO::Reader r(w.Data());
    ASSERT_TRUE(r.MoreFieldsInRecord());
    float back = r.F32();
    EXPECT_EQ(std::nextafter(back, v), v);  // one unit in the last place away
    EXPECT_FALSE(r.MoreFieldsInRecord());
  }
  BinaryIO::Writer w;
  w.ProbedF32(8159.5f);
  BinaryIO::Reader r(w.Data());
  EXPECT_EQ(r.F32(), 8159.5f);  // any other value is written as it is
}

TEST(BinaryIO, AtomicSaveReplacesWholeOrNothing) {
  TempProgramFolder folder;
  auto path = folder.Root() / "file.bin";
  TempProgramFolder::Write(path, "an older and longer file");
  BinaryIO::WriteFileAtomically(path, std::string_view("new"));
  EXPECT_EQ(TempProgramFolder::Read(path), "new");
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".saving"));

  EXPECT_THROW(BinaryIO::WriteFileAtomically(folder.Root() / "missing" / "f.bin", std::string_view("x")),
               BinaryIO::FileError);
  EXPECT_THROW(BinaryIO::ReadWholeFile(folder.Root() / "missing.bin"), BinaryIO::FileError);
  EXPECT_EQ(BinaryIO::ReadWholeFile(path), (Bytes{'n', 'e', 'w'}));
}

}  // namespace
