/*
 * Checks that the binary robot, simulation and organism files, the records inside them and the DNA
 * text file are written in a fixed layout and read back whole. A typical test builds a world in
 * the global tables, writes it to a byte buffer, empties the world, reads the buffer and compares.
 * Others first overwrite bytes at computed offsets: a bad single value is repaired, while a broken
 * length or count must throw FormatError and leave the running world as it was. Because the tables
 * are global, a WorldSnapshot has to be taken before they change.
 */
#include "storage/HDRoutines.h"

#include "dna/DNAManipulations.h"
#include "dna/DNATokenizing.h"
#include "net/IntOpts.h"
#include "storage/BinaryIO.h"
#include "storage/stringops.h"
#include "world/WorldInvariants.h"

#include "StorageTestWorld.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using storagetest::StorageTest;
using storagetest::WithoutResumeItem;
using storagetest::WorldSnapshot;

// Writes the world as the global tables hold it now, so the order of this call and any change to
// the tables matters.
Bytes SimBytes() {
  BinaryIO::Writer w;
  HDRoutines::WriteSimFile(w);
  return w.Data();
}

// Replaces the running world on success; a refused file throws out of here.
void LoadSim(const Bytes& data) {
  BinaryIO::Reader r(data);
  HDRoutines::ReadSimFile(r);
}

Bytes RobotBytes(int slot) {
  BinaryIO::Writer w;
  HDRoutines::WriteRobot(w, slot);
  return w.Data();
}

// Reads into a fresh record and leaves RobotTable alone. The optional end receives the position
// behind the record, by which a caller sees whether the reader found the closing marker where it
// should.
RobotRecord ReadRobotBytes(const Bytes& data, std::size_t* end = nullptr) {
  BinaryIO::Reader r(data);
  RobotRecord robot;
  HDRoutines::ReadRobotFields(r, robot);
  if (end) *end = r.Position();
  return robot;
}

// The files are little-endian: the bytes 2C 01 give 0x012C = 300.
std::int16_t I16At(const Bytes& b, std::size_t at) { return static_cast<std::int16_t>(b[at] | (b[at + 1] << 8)); }
std::int32_t I32At(const Bytes& b, std::size_t at) {
  // The top byte is widened as unsigned first, since shifting a set high bit within a signed int
  // would reach the sign.
  return static_cast<std::int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24));
}
// Takes the four bytes as the bit pattern of a float, not as a number to convert.
float F32At(const Bytes& b, std::size_t at) { return std::bit_cast<float>(I32At(b, at)); }
void PutI16(Bytes& b, std::size_t at, std::int16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void PutI32(Bytes& b, std::size_t at, std::int32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}

// Every tie of every live robot is stored at both ends, and no list has a gap.
void ExpectTiesReciprocal() {
  // Entries are used from 1 on and the first empty one ends the list. For each tie the partner
  // must be a live robot whose entry PartnerSlot points back to this robot and this entry. The
  // loop goes on after the end only to catch an entry behind a gap.
  for (int a = 1; a <= HighestRobotSlot; ++a) {
    const RobotRecord& r = RobotTable[a];
    if (!r.Exist) continue;
    bool ended = false;
    for (int i = 1; i < TieListSize; ++i) {
      const TieRecord& t = r.Ties[i];
      if (t.Partner <= 0) {
        ended = true;
        continue;
      }
      ASSERT_FALSE(ended) << "gap in the ties of " << a;
      ASSERT_LT(i, TieListSize - 1);
      ASSERT_TRUE(t.Partner >= 1 && t.Partner <= HighestRobotSlot && RobotTable[t.Partner].Exist) << a;
      const TieRecord& back = RobotTable[t.Partner].Ties[t.PartnerSlot];
      EXPECT_EQ(back.Partner, a);
      EXPECT_EQ(back.PartnerSlot, i);
    }
  }
}

// Counts up to the first empty entry, so a tie behind a gap would be missed; ExpectTiesReciprocal
// rules out gaps.
int TieCount(int slot) {
  int n = 0;
  while (n < MaxTies && RobotTable[slot].Ties[n + 1].Partner > 0) ++n;
  return n;
}

// ---------------------------------------------------------------------------
// Robot record

class RobotRecordFile : public StorageTest {};

TEST_F(RobotRecordFile, LayoutOfOneRecord) {
  RobotRecord& r = PlaceRobot(4, "Bot.txt");
  r.DefNames = {};
  r.DefNames[1] = {"ab", 300};
  r.DefNames[2] = {"xyz", -2};
  // Element 0 is a placeholder that is not written. The file holds the five after it, the end
  // element (10, 1) included.
  r.Dna = {{0, 0}, {0, 5}, {0, 7}, {2, 1}, {7, 1}, EndElement};
  // 38 characters and a line break make the 40 bytes found below in the history length.
  r.MutationDetails = std::string(38, 'h') + "\r\n";
  r.DnaLength = 5;
  r.Ties[1] = {9, 8, 2, 0.25f, 0, -1, 5, 6, 0, -3, 0, 0};
  Bytes b = RobotBytes(4);

  // 3043 bytes, the label names, four per DNA element, the three texts.
  ASSERT_EQ(b.size(), 3043u + 5 + 4 * 5 + 7 + 3 + 40);
  EXPECT_EQ(I16At(b, 0), r.Veg);
  EXPECT_EQ(F32At(b, 6), r.Pos.X);
  EXPECT_EQ(F32At(b, 22), r.Aim);
  EXPECT_EQ(F32At(b, 30), 3.5f);                   // SpareSingle
  // Tie entries take 38 bytes each from byte 34 on, entry 0 included, so entry 1 starts at 72 and
  // its second field lies at 74.
  EXPECT_EQ(I16At(b, 34 + 38 + 2), 8);             // entry 1's partner
  EXPECT_EQ(I32At(b, 34 + 38 + 20), 6);            // entry 1's Length
  EXPECT_EQ(F32At(b, 452), r.Nrg);
  EXPECT_EQ(I16At(b, 456), 2);                     // label 1: "ab", 300
  EXPECT_EQ(std::string(b.begin() + 458, b.begin() + 460), "ab");
  EXPECT_EQ(I16At(b, 460), 300);
  EXPECT_EQ(I16At(b, 462), 3);
  EXPECT_EQ(I16At(b, 661), r.DefCount);
  // Cell k lies at 663 + 2k, so cell 1000 ends exactly where the DNA count begins at 2665.
  EXPECT_EQ(I16At(b, 663 + 2 * 1000), r.MemoryCells[1000]);
  EXPECT_EQ(I16At(b, 2665), 5);                    // the end element's position
  // Stored elements take four bytes each behind the count at 2665: the fifth starts at 2667 + 4 x
  // 4 = 2683.
  EXPECT_EQ(I16At(b, 2667 + 16), 10);              // element 5 is (10, 1)
  EXPECT_EQ(I16At(b, 2823 - 2 * 14 - 2), 5);       // DnaLength
  EXPECT_EQ(I32At(b, 2823), 0x123456);
  EXPECT_EQ(F32At(b, 2827), r.Body);
  EXPECT_EQ(I16At(b, 2855), -1);                   // Exist
  EXPECT_EQ(I16At(b, 2859), 7);
  EXPECT_EQ(std::string(b.begin() + 2861, b.begin() + 2868), "Bot.txt");
  EXPECT_EQ(I16At(b, 2873), 40);                   // short form of the history length
  EXPECT_EQ(I16At(b, 3093), 4);                    // the slot saved from
  EXPECT_EQ(F32At(b, 3103), r.Shell);
  EXPECT_EQ(I16At(b, 3113), r.SubSpecies);
  // Three FE bytes close each record. Readers look for them to skip items they do not know, which
  // is why values that resemble them need care further down.
  EXPECT_EQ(Bytes(b.end() - 3, b.end()), (Bytes{0xFE, 0xFE, 0xFE}));
}

TEST_F(RobotRecordFile, ReadsBackEveryCarriedField) {
  RobotRecord& r = PlaceRobot(6, "Bot.txt");
  r.Ties[1] = {9, 8, 2, 0.25f, 0.125f, -1, 5, 6, 1, -3, 2, -1, -1, -1, -1};
  r.OwnerName.clear();
  RobotRecord expected = r;
  RobotRecord back = ReadRobotBytes(RobotBytes(6));
  // What the record does not carry comes back blank; the slot saved from becomes
  // OldSlot and an empty owner "Unknown".
  expected.OldSlot = 6;
  expected.OwnerName = "Unknown";
  expected.UniqueId = 0;
  expected.DnaUsageCounts = {};
  expected.Radius = 0;
  expected.Mass = 0;
  expected.AimVector = RobotRecord{}.AimVector;
  // The file holds no spring data, so NaturalLength, Spring and Damping read as 0 and the type as
  // SoftTie.
  for (TieRecord& t : expected.Ties) {
    t.NaturalLength = t.Spring = t.Damping = 0;
    t.TieType = SoftTie;
  }
  EXPECT_TRUE(back == expected);
  EXPECT_EQ(back.Mutables, expected.Mutables);
  EXPECT_EQ(back.Ties, expected.Ties);
  EXPECT_EQ(back.MemoryCells, expected.MemoryCells);
}

TEST_F(RobotRecordFile, HistoryLengthForms) {
  // The length is written as a 16-bit number up to 32767. The value 1 in that place announces a
  // 32-bit length behind it, so a history of 32768 or 70000 characters uses it, and so must a
  // history of exactly 1 character, or the reader would take the next bytes for a length.
  for (std::size_t length : {std::size_t(0), std::size_t(1), std::size_t(32767), std::size_t(32768), std::size_t(70000)}) {
    RobotRecord& r = PlaceRobot(2, "Bot.txt");
    r.MutationDetails = std::string(length, 'm');
    Bytes b = RobotBytes(2);
    // 2802 fixed bytes, the 8 characters of the labels food and mark and 4 bytes for each of 7 DNA
    // elements come before the first optional item. Tests below use the same sum, so it depends on
    // what PlaceRobot puts into a robot.
    const std::size_t opt = 2802 + 8 + 4 * 7;  // labels "food" and "mark", 7 DNA elements
    // From the first optional item: 32 bytes, then Bot.txt with its 2-byte length, then an owner
    // name of 3 characters with its own.
    std::int16_t announced = I16At(b, opt + 32 + 2 + 7 + 2 + 3);
    EXPECT_EQ(announced, (length > 32767 || length == 1) ? 1 : static_cast<std::int16_t>(length)) << length;
    EXPECT_EQ(ReadRobotBytes(b).MutationDetails, r.MutationDetails) << length;
  }
  // The robot still carries 70000 characters from the last round, but with the switch set the file
  // gets only the note.
  MDIForm1::SaveWithoutMutations = -1;
  EXPECT_EQ(ReadRobotBytes(RobotBytes(2)).MutationDetails, "Mutation Details removed in last save.");
}

// A record as an older writer left it: cut after item `lastItem`, the marker after.
Bytes CutRecord(const Bytes& full, std::size_t keep) {
  Bytes b(full.begin(), full.begin() + static_cast<long>(keep));
  b.insert(b.end(), 3, 0xFE);
  return b;
}

TEST_F(RobotRecordFile, OlderAndNewerRecords) {
  RobotRecord& r = PlaceRobot(2, "Bot.txt");
  // The changed mean lies behind the cut, so an older record has to come back with the default
  // means while its stored rates survive.
  r.Mutables.Mean[4] = 8.0f;
  Bytes full = RobotBytes(2);
  std::size_t mandatory = 2802 + 8 + 4 * 7;

  // Cut after item 29: the stored rates, default means and percents, no history,
  // not existing, switches and shell at 0.
  RobotRecord old = ReadRobotBytes(CutRecord(full, mandatory));
  MutablesRecord defaults;
  NeoMutations::SetDefaultMutationRates(defaults);
  EXPECT_EQ(old.Mutables.Rate, r.Mutables.Rate);
  EXPECT_EQ(old.Mutables.Mean, defaults.Mean);
  EXPECT_EQ(old.Mutables.PointValuePercent, defaults.PointValuePercent);
  EXPECT_EQ(old.Exist, 0);
  EXPECT_EQ(old.MutationDetails, "");
  EXPECT_EQ(old.OwnerName, "Unknown");
  EXPECT_EQ(old.OldSlot, 0);
  EXPECT_EQ(old.DisableVision, 0);
  EXPECT_EQ(old.Shell, 0);
  EXPECT_EQ(old.SubSpecies, 0);

  // Extra items before the marker are skipped and the next record starts after it.
  Bytes newer(full.begin(), full.end() - 3);
  // Two FE bytes in a row are no marker; only three are, so the reader has to run on past them.
  newer.insert(newer.end(), {0x01, 0xFE, 0xFE, 0x02, 0x33});
  newer.insert(newer.end(), full.end() - 3, full.end());
  Bytes two = newer;
  two.insert(two.end(), full.begin(), full.end());
  BinaryIO::Reader reader(two);
  RobotRecord first, second;
  HDRoutines::ReadRobotFields(reader, first);
  HDRoutines::ReadRobotFields(reader, second);
  EXPECT_TRUE(reader.AtEnd());
  // Equality of both records shows that the extra items changed nothing in the first and that the
  // second was read from its own first byte.
  EXPECT_TRUE(first == second);
  EXPECT_EQ(first.SubSpecies, r.SubSpecies);
}

TEST_F(RobotRecordFile, RepairedValues) {
  PlaceRobot(2, "Bot.txt");
  Bytes b = RobotBytes(2);
  const std::size_t opt = 2802 + 8 + 4 * 7;  // first optional item
  const std::size_t afterHistory = opt + 32 + 2 + 7 + 2 + 3 + 2 + RobotTable[2].MutationDetails.size();
  // 168 bytes hold 21 means and 21 deviations of 4 bytes each, 8 bytes the four percents; the slot
  // saved from follows, then the switches from slot + 2 and Shell at slot + 10.
  const std::size_t means = afterHistory + 2, percents = means + 168, slot = percents + 8;
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    std::function<void(const RobotRecord&)> check;
  };
  MutablesRecord defaults;
  NeoMutations::SetDefaultMutationRates(defaults);
  // A bad value costs only itself or its group: energy and shell are held at 32000, sides below 0
  // become 0 and a switch of 1 becomes 0.
  const Case cases[] = {
      {"mean 40000", [&](Bytes& d) { PutI32(d, means + 8, std::bit_cast<std::int32_t>(40000.0f)); },
       [&](const RobotRecord& x) {
         // One unusable mean discards the whole set, rates and deviations included, in favour of
         // the defaults.
         EXPECT_EQ(x.Mutables.Mean, defaults.Mean);
         EXPECT_EQ(x.Mutables.Rate, defaults.Rate);
         EXPECT_EQ(x.Mutables.Enabled, -1);
       }},
      {"mean NaN", [&](Bytes& d) { PutI32(d, means, 0x7FC00000); },
       [&](const RobotRecord& x) { EXPECT_EQ(x.Mutables.StdDev, defaults.StdDev); }},
      {"percent -1", [&](Bytes& d) { PutI16(d, percents, -1); },
       [&](const RobotRecord& x) { EXPECT_EQ(x.Mutables.CopyErrorValuePercent, defaults.CopyErrorValuePercent); }},
      {"switch 1", [&](Bytes& d) { PutI16(d, slot + 2, 1); },
       [&](const RobotRecord& x) { EXPECT_EQ(x.DisableVision, 0); }},
      {"shell 50000", [&](Bytes& d) { PutI32(d, slot + 10, std::bit_cast<std::int32_t>(50000.0f)); },
       [&](const RobotRecord& x) { EXPECT_EQ(x.Shell, 32000); }},
      {"slime NaN", [&](Bytes& d) { PutI32(d, slot + 14, 0x7FC00000); },
       [&](const RobotRecord& x) { EXPECT_EQ(x.Slime, 0); }},
      {"body NaN", [&](Bytes& d) { PutI32(d, opt, 0x7F800000); },
       [&](const RobotRecord& x) { EXPECT_EQ(x.Body, 0); }},
      {"energy 1e9", [&](Bytes& d) { PutI32(d, 452, std::bit_cast<std::int32_t>(1e9f)); },
       [&](const RobotRecord& x) { EXPECT_EQ(x.Nrg, 32000); }},
      {"polygon sides -5", [&](Bytes& d) { PutI16(d, opt + 26, -5); },
       [&](const RobotRecord& x) { EXPECT_EQ(x.PolygonSides, 0); }},
      {"negative history length",
       [&](Bytes& d) { PutI16(d, opt + 32 + 2 + 7 + 2 + 3, -4); },
       [&](const RobotRecord& x) {
         // With the history's length unreadable, nothing behind it can be located. The reader
         // gives up on the remaining items, leaves them at their defaults and goes on behind the
         // marker.
         EXPECT_EQ(x.MutationDetails,
                   "Problem reading mutation details.  May be a very old sim.  Please tell the developers.  "
                   "Mutation Details deleted.");
         EXPECT_EQ(x.Mutables.Enabled, -1);
         EXPECT_EQ(x.EyeWatched, -1);
         EXPECT_EQ(x.OldSlot, 0);
         EXPECT_EQ(x.Shell, 0);
         EXPECT_EQ(x.VirusImmune, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes d = b;
    c.damage(d);
    std::size_t end = 0;
    RobotRecord x = ReadRobotBytes(d, &end);
    // Whatever was repaired, reading must stop right behind the marker, or the next record in a
    // file would start at the wrong byte.
    EXPECT_EQ(end, d.size());
    c.check(x);
  }
}

TEST_F(RobotRecordFile, HostileRecordsAreRefused) {
  PlaceRobot(2, "Bot.txt");
  Bytes b = RobotBytes(2);
  const std::size_t opt = 2802 + 8 + 4 * 7;
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
  };
  // Unlike a bad value, a bad count or length moves everything behind it, so it cannot be
  // repaired. The offsets are those of the layout test with 8 label characters instead of 5, which
  // puts the DNA count at 2660 + 8.
  const Case cases[] = {
      {"DNA count 0", [](Bytes& d) { PutI16(d, 2660 + 8, 0); }},
      {"DNA count -1", [](Bytes& d) { PutI16(d, 2660 + 8, -1); }},
      {"DNA count 32001", [](Bytes& d) { PutI16(d, 2660 + 8, 32001); }},
      {"no end element", [](Bytes& d) { PutI16(d, 2662 + 8 + 4 * 6, 9); }},
      {"label length past the end", [](Bytes& d) { PutI16(d, 456, 30000); }},
      {"negative label length", [](Bytes& d) { PutI16(d, 456, -3); }},
      {"label count 52", [](Bytes& d) { PutI16(d, 656 + 8, 52); }},
      {"name length past the end", [&](Bytes& d) { PutI16(d, opt + 32, 30000); }},
      {"history length 2^31-1", [&](Bytes& d) {
         std::size_t h = opt + 32 + 2 + 7 + 2 + 3;
         // 1 announces a 32-bit length, and the inserted bytes spell 0x7FFFFFFF, far more than the
         // bytes left in the record.
         PutI16(d, h, 1);
         d.insert(d.begin() + static_cast<long>(h) + 2, {0xFF, 0xFF, 0xFF, 0x7F});
       }},
      {"cut inside the mandatory part", [](Bytes& d) { d.resize(1000); }},
      {"cut before the marker", [](Bytes& d) { d.resize(d.size() - 2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes d = b;
    c.damage(d);
    EXPECT_THROW(ReadRobotBytes(d), BinaryIO::FormatError);
  }
}

TEST_F(RobotRecordFile, ASingleThatLooksLikeTheMarkerStillParses) {
  RobotRecord& r = PlaceRobot(2, "Bot.txt");
  // On file this is FE FE FE 45, which starts with the marker's three bytes.
  r.Body = std::bit_cast<float>(0x45FEFEFEu);  // 8159.874
  r.Waste = std::bit_cast<float>(0x45FEFEFEu);
  std::size_t end = 0;
  Bytes b = RobotBytes(2);
  RobotRecord back = ReadRobotBytes(b, &end);
  EXPECT_EQ(end, b.size());
  // nextafter gives the wanted value if the one read equals it or is its direct neighbour, so a
  // change by one step in the last bit is accepted.
  EXPECT_EQ(std::nextafter(back.Body, r.Body), r.Body);
  EXPECT_EQ(std::nextafter(back.Waste, r.Waste), r.Waste);
  EXPECT_EQ(back.FName, "Bot.txt");
  EXPECT_EQ(back.SubSpecies, r.SubSpecies);
}

TEST_F(RobotRecordFile, ASubspeciesThatLooksLikeTheMarkerKeepsTheNextRecordInPlace) {
  // The subspecies counter runs through every 16-bit value from -32000 up; -258 is
  // FE FE on file, right before the marker.
  RobotRecord& r = PlaceRobot(2, "Bot.txt");
  r.SubSpecies = -258;
  PlaceRobot(3, "Next.txt");
  Bytes b = RobotBytes(2);
  const std::size_t first = b.size();
  Bytes second = RobotBytes(3);
  b.insert(b.end(), second.begin(), second.end());

  BinaryIO::Reader reader(b);
  RobotRecord back;
  HDRoutines::ReadRobotFields(reader, back);
  // The first record ends where it was written to end; stopping at the first three FE bytes would
  // leave the reader two bytes short.
  EXPECT_EQ(reader.Position(), first);
  // The number comes back one higher: -257 is FF FE on file and no longer begins with a marker
  // byte.
  EXPECT_EQ(back.SubSpecies, -257);
  RobotRecord next;
  HDRoutines::ReadRobotFields(reader, next);
  EXPECT_EQ(next.FName, "Next.txt");
  EXPECT_TRUE(reader.AtEnd());
}

// ---------------------------------------------------------------------------
// Teleporter, obstacle and shot records

class ObjectRecordFile : public StorageTest {};

TEST_F(ObjectRecordFile, TeleporterRecord) {
  TeleporterRecord& t = TeleporterTable[1];
  t.Pos = {1, 2, 3};
  t.Width = 40;
  t.Height = 50;
  t.Path = "&#\\Transfers";
  t.In = -1;
  t.NumTeleported = 7;
  t.TeleportHeterotrophs = 0;
  t.PollInterval = 3;
  BinaryIO::Writer w;
  HDRoutines::WriteTeleporter(w, 1);
  EXPECT_EQ(w.Size(), 71u + t.Path.size());

  // Without items 17 to 20 (an older writer) they take their defaults; a slot that
  // last held an internet teleporter passes nothing on.
  Bytes old(w.Data().begin(), w.Data().end() - 11);
  // The 11 bytes cut off were the marker and four 16-bit items, so the marker has to be put back.
  old.insert(old.end(), 3, 0xFE);
  TeleporterRecord back;
  // The target starts with leftovers that the reader must clear, as ReadTeleporter fills a slot in
  // place.
  back.Internet = -1;
  back.Connected = -1;
  back.NumReceived = 9;
  BinaryIO::Reader r(old);
  HDRoutines::ReadTeleporter(r, back);
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(back.TeleportHeterotrophs, -1);
  EXPECT_EQ(back.PollInterval, 10);
  EXPECT_EQ(back.BotsPerPoll, 10);
  EXPECT_EQ(back.PollCountdown, 10);
  EXPECT_EQ(back.Exist, -1);
  EXPECT_EQ(back.Internet, 0);
  EXPECT_EQ(back.Connected, 0);
  EXPECT_EQ(back.NumReceived, 0);
  EXPECT_EQ(back.TeleportPoint, (Vector{21, 17, 0}));
  EXPECT_EQ(back.Path, t.Path);
  EXPECT_EQ(back.NumTeleported, 7);
}

TEST_F(ObjectRecordFile, ObstacleRecordIs41Bytes) {
  ObstacleTable[1] = {-1, {1.5f, 2.5f, 0}, 30, 40, 0x00FF00, {0.5f, -0.5f, 0}};
  BinaryIO::Writer w;
  HDRoutines::WriteObstacle(w, 1);
  // Each number stands with its low byte first: FF FF is Exist -1, 00 00 C0 3F is 1.5 and 00 FF 00
  // 00 the colour. The sizes are 2 + 12 + 4 + 4 + 4 + 12 bytes and 3 for the marker, 41 in all.
  const Bytes expected = {0xFF, 0xFF, 0, 0, 0xC0, 0x3F, 0, 0, 0x20, 0x40, 0, 0, 0, 0, 0, 0, 0xF0, 0x41, 0, 0,
                          0x20, 0x42, 0, 0xFF, 0, 0,    0, 0,  0, 0x3F, 0, 0, 0, 0xBF, 0, 0, 0, 0, 0xFE, 0xFE, 0xFE};
  EXPECT_EQ(w.Data(), expected);
  ObstacleRecord back;
  BinaryIO::Reader r(w.Data());
  HDRoutines::ReadObstacle(r, back);
  EXPECT_EQ(back, ObstacleTable[1]);
  Bytes free = expected;
  PutI16(free, 0, 0);
  BinaryIO::Reader r2(free);
  EXPECT_THROW(HDRoutines::ReadObstacle(r2, back), BinaryIO::FormatError);
}

TEST_F(ObjectRecordFile, ShotRecordsAndVirusGenes) {
  ShotRecord& virus = ShotTable[1];
  virus.Exist = -1;
  virus.ShotType = -7;
  virus.Dna = {{5, 2}, {0, 4}, {7, 3}, {9, 4}, {0, 9}, EndElement};
  virus.FromSpecie = "Beta.txt";
  ShotRecord& energy = ShotTable[2];
  energy.Exist = -1;
  energy.ShotType = -2;
  energy.Dna = {{1, 1}, EndElement};  // carried by no energy shot on file
  BinaryIO::Writer w;
  HDRoutines::WriteShot(w, 1);
  // 75 fixed bytes, 8 for the name Beta.txt and five DNA elements. Element 0 is not written, which
  // is why (5, 2) comes back as (0, 0) below.
  EXPECT_EQ(w.Size(), 75u + 8 + 4 * 5);
  HDRoutines::WriteShot(w, 2);
  Bytes data = w.Data();
  // Extra bytes before the first record's marker.
  data.insert(data.begin() + 75 + 8 + 4 * 5 - 3, {0x07, 0xFE, 0x08});

  BinaryIO::Reader r(data);
  ShotRecord v, e;
  HDRoutines::ReadShot(r, v);
  HDRoutines::ReadShot(r, e);
  EXPECT_TRUE(r.AtEnd());
  ASSERT_EQ(v.Dna.size(), 6u);
  EXPECT_EQ(v.Dna[0], (DnaElement{0, 0}));
  EXPECT_TRUE(std::equal(v.Dna.begin() + 1, v.Dna.end(), virus.Dna.begin() + 1));
  EXPECT_EQ(v.FromSpecie, "Beta.txt");
  EXPECT_TRUE(e.Dna.empty());

  // No end element among the virus's places (place 5's type at byte 92).
  Bytes hostile(w.Data().begin(), w.Data().begin() + 75 + 8 + 4 * 5);
  ASSERT_EQ(I16At(hostile, 92), 10);
  PutI16(hostile, 92, 9);
  BinaryIO::Reader r2(hostile);
  EXPECT_THROW(HDRoutines::ReadShot(r2, v), BinaryIO::FormatError);
}

// ---------------------------------------------------------------------------
// Simulation file

class SimFile : public StorageTest {};

TEST_F(SimFile, RoundTripOfARichWorld) {
  BuildRichWorld();
  Bytes first = SimBytes();
  // Taken while the rich world still stands, since EmptyWorld clears the tables it is compared
  // with.
  WorldSnapshot written;
  EmptyWorld();
  LoadSim(first);

  // Packed into slots 1..3 in slot order, ties and the held virus relinked.
  EXPECT_EQ(HighestRobotSlot, 3);
  EXPECT_EQ(RobotTable[1].FName, "Alpha.txt");
  EXPECT_EQ(RobotTable[2].FName, "Beta.txt");
  EXPECT_EQ(RobotTable[3].FName, "Gamma.txt");
  // The robot came from slot 7 and keeps that number as OldSlot after being packed into slot 2.
  EXPECT_EQ(RobotTable[2].OldSlot, 7);
  ExpectTiesReciprocal();
  EXPECT_EQ(TieCount(1), 2);
  EXPECT_EQ(TieCount(2), 2);
  EXPECT_EQ(RobotTable[1].Ties[1].Partner, 2);
  EXPECT_EQ(RobotTable[1].Ties[2].Partner, 3);
  // A held virus is linked from both sides: the robot names the shot and the shot's Parent names
  // the robot, so Parent must follow the robot's move from 7 to 2.
  EXPECT_EQ(RobotTable[2].VirusShotIndex, 5);
  EXPECT_EQ(ShotTable[5].Parent, 2);
  EXPECT_EQ(ShotTable[5].Stored, -1);
  EXPECT_EQ(ShotTable[9].Parent, 1);  // a flying shot keeps its owner too
  EXPECT_EQ(ShotCapacity, 60);
  EXPECT_EQ(TeleporterCount, 2);
  EXPECT_EQ(TeleporterTable[1], written.teleporters[1]);
  EXPECT_EQ(ObstacleCount, 3);
  EXPECT_EQ(ObstacleTable[3], written.obstacles[3]);

  // The settings arrive whole, and in the edit copy too.
  EXPECT_EQ(LiveSettings, written.live);
  EXPECT_EQ(TmpOtps, LiveSettings);

  // Fresh, distinct ids; the counter is the file's.
  std::set<std::int32_t> ids;
  for (int s = 1; s <= 3; ++s) ids.insert(RobotTable[s].UniqueId);
  EXPECT_EQ(ids.size(), 3u);
  EXPECT_EQ(LiveSettings.LastUniqueId, 500);
  // Radius and aim vector are not in the file and have to be worked out again from Body and Aim.
  EXPECT_EQ(RobotTable[2].Radius, Robots::BodyToRadius(RobotTable[2].Body));
  EXPECT_FLOAT_EQ(RobotTable[2].AimVector.X, std::cos(RobotTable[2].Aim));

  // Written again and read again, the file stays the same byte for byte.
  Bytes second = SimBytes();
  EmptyWorld();
  LoadSim(second);
  // The first file held slots 3, 7 and 12, which loading changes, so only files written after a
  // load can be compared byte for byte.
  EXPECT_EQ(SimBytes(), second);
}

TEST_F(SimFile, APackedWorldRoundTripsByteForByte) {
  BuildRichWorld();
  // The robots moved to slots 1..3, so that no slot number changes.
  for (auto [from, to] : {std::pair{3, 1}, std::pair{7, 2}, std::pair{12, 3}}) {
    RobotTable[to] = RobotTable[from];
    RobotTable[from] = RobotRecord{};
  }
  // The partners follow the same renumbering. PartnerSlot stays valid, since the entries keep
  // their places within each robot.
  for (int s = 1; s <= 3; ++s)
    for (TieRecord& t : RobotTable[s].Ties)
      t.Partner = static_cast<std::int16_t>(t.Partner == 3 ? 1 : t.Partner == 7 ? 2 : t.Partner == 12 ? 3 : 0);
  ShotTable[5].Parent = 2;
  ShotTable[9].Parent = 1;
  HighestRobotSlot = 3;
  Bytes first = SimBytes();
  EmptyWorld();
  LoadSim(first);
  EXPECT_EQ(SimBytes(), first);
}

TEST_F(SimFile, LoadingTwiceKeepsEveryIdDistinct) {
  BuildRichWorld();
  Bytes file = SimBytes();
  LiveSettings.LastUniqueId = 0;
  LoadSim(file);
  std::set<std::int32_t> ids;
  for (int s = 1; s <= 3; ++s) ids.insert(RobotTable[s].UniqueId);
  LoadSim(file);
  for (int s = 1; s <= 3; ++s) ids.insert(RobotTable[s].UniqueId);
  // Six different numbers from two loads of one file show that a load does not hand out the ids of
  // the load before.
  EXPECT_EQ(ids.size(), 6u);
  // A birth after the load gets an id that no loaded robot holds.
  std::int16_t child = Robots::FirstFreeRobotSlot();
  EXPECT_GT(RobotTable[child].UniqueId, *ids.rbegin());
}

// Offsets in a simulation file of the live settings: item 3 (behind the robots),
// item 37 (the species count) and item 55 (the first one read only if present).
struct SimOffsets {
  std::size_t item3, item37, item55;
};

SimOffsets OffsetsOf(const Bytes& file) {
  // The robots vary in length, so they are read one by one to find where the settings begin.
  BinaryIO::Reader r(file);
  std::int16_t n = r.I16();
  for (int k = 0; k < n; ++k) {
    RobotRecord robot;
    HDRoutines::ReadRobotFields(r, robot);
  }
  const SettingsRecord& s = LiveSettings;
  SimOffsets o;
  o.item3 = r.Position();
  // Each text item takes a 4-byte length and its characters. The sums use the lengths in
  // LiveSettings, so they fit only a file written from the settings still live.
  o.item37 = o.item3 + (4 + s.AutosaveRobName.size()) + 2 + (4 + s.AutosaveSimName.size()) + 2 + 2 + 12 + 2 + 2 +
             (4 + s.DatabaseFile.size()) + 2 + 2 + 2 + 2 + 4 + 4 + 2 + 4 + 2 + 4 + 2 + 2 + 4 + 4 + 4 + 2 + 20 + 2 +
             (4 + s.SettingsNote.size());
  o.item55 = o.item37 + 2 + 2 + 12 + 2 + 2 + 2 + 2 + 8 + 8 + 4 + 2 + 2;
  return o;
}

TEST_F(SimFile, AnOldFileEndingAfterItem54) {
  BuildRichWorld();
  Bytes full = SimBytes();
  SimOffsets at = OffsetsOf(full);
  ASSERT_EQ(I16At(full, at.item37), 3);
  Bytes old(full.begin(), full.begin() + static_cast<long>(at.item55));
  // These values belong to the world before the load. The loop below shows that species positions
  // are reset to their defaults, while RightLeftWrap, which the short file does not hold,
  // survives.
  LiveSettings.Specie[1].PosTop = 0.7f;
  LiveSettings.RightLeftWrap = -1;
  LiveSettings.WasteThreshold = 0;
  LiveSettings.GraphInterval = 0;
  LoadSim(old);
  EXPECT_EQ(HighestRobotSlot, 3);
  EXPECT_EQ(LiveSettings.RightLeftWrap, -1);  // kept from the settings before
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(LiveSettings.Specie[k].PosTop, 0);
    EXPECT_EQ(LiveSettings.Specie[k].PosBottom, 1);
    EXPECT_EQ(LiveSettings.Specie[k].PosRight, 1);
  }
  EXPECT_EQ(LiveSettings.WasteThreshold, 400);  // the fix-ups of items 75 and 76 hold for kept values too
  EXPECT_EQ(LiveSettings.GraphInterval, 200);
  EXPECT_EQ(LiveSettings.MaxVelocity, 40);
  EXPECT_EQ(LiveSettings.FluidSolid, 2);
  EXPECT_EQ(LiveSettings.SunDownThreshold, 1000000);
  EXPECT_EQ(LiveSettings.Daytime, -1);
  EXPECT_EQ(TeleporterCount, 0);
  EXPECT_EQ(ObstacleCount, 0);
  // 100 shots, and one more place in the table because slot 0 is not used.
  EXPECT_EQ(ShotCapacity, 100);
  EXPECT_EQ(ShotTable.size(), 101u);
  EXPECT_TRUE(std::none_of(ShotTable.begin(), ShotTable.end(), [](const ShotRecord& x) { return x.Exist; }));
  // The virus shot is gone with the missing shot items, so the robot must not go on pointing at
  // it.
  EXPECT_EQ(RobotTable[2].VirusShotIndex, 0);
  // The file's counter would be the robot count, 3; the loaded robots took 501..503.
  EXPECT_EQ(LiveSettings.LastUniqueId, 503);
}

TEST_F(SimFile, FixUpsOfLoadedSettings) {
  struct Case {
    const char* what;
    std::function<void(SettingsRecord&)> store;
    std::function<void(const SettingsRecord&)> check;
  };
  const Case cases[] = {
      {"MaxVelocity 250", [](SettingsRecord& s) { s.MaxVelocity = 250; },
       [](const SettingsRecord& s) { EXPECT_EQ(s.MaxVelocity, 40); }},
      {"MaxVelocity 0", [](SettingsRecord& s) { s.MaxVelocity = 0; },
       [](const SettingsRecord& s) { EXPECT_EQ(s.MaxVelocity, 40); }},
      {"GraphInterval 0", [](SettingsRecord& s) { s.GraphInterval = 0; },
       [](const SettingsRecord& s) { EXPECT_EQ(s.GraphInterval, 200); }},
      {"WasteThreshold 0", [](SettingsRecord& s) { s.WasteThreshold = 0; },
       [](const SettingsRecord& s) { EXPECT_EQ(s.WasteThreshold, 400); }},
      {"Costs 55 0", [](SettingsRecord& s) { s.Costs[CostIndex::DynamicCostSensitivity] = 0; },
       [](const SettingsRecord& s) { EXPECT_EQ(s.Costs[CostIndex::DynamicCostSensitivity], 500); }},
      {"FluidSolid 7", [](SettingsRecord& s) { s.FluidSolid = 7; },
       [](const SettingsRecord& s) { EXPECT_EQ(s.FluidSolid, 2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmptyWorld();
    c.store(LiveSettings);
    // The writer stores the odd value as it is; the correction happens on loading.
    Bytes file = SimBytes();
    EmptyWorld();
    LoadSim(file);
    c.check(LiveSettings);
  }
}

TEST_F(SimFile, SpeciesPathsAreRerooted) {
  struct Case {
    std::string stored;
    std::string loaded;  // behind the program's folder
  };
  // The part from the folder name Robots on, in whatever case, is kept and put behind MainDir.
  // Without that name the last seven characters are taken: C:\Bots\Mine gives ts\Mine. A text
  // shorter than seven is used whole.
  const Case cases[] = {
      {"C:\\Old\\Robots\\Animals", "\\Robots\\Animals"},
      {"C:\\Bots\\Mine", "\\ts\\Mine"},  // its last seven characters, as a folder inside
      {"&#\\robots\\x", "\\robots\\x"},
      {"D:\\ROBOTS\\y", "\\ROBOTS\\y"},
      {"\\Robots", "\\Robots"},
      {"short", "\\short"},
      {std::string(4000, 'q') + "\\Robots\\x", "\\Robots\\x"},
      {std::string(4000, 'q'), "\\qqqqqqq"},
  };
  for (const Case& c : cases) {
    EmptyWorld();
    LiveSettings.SpeciesCount = 1;
    LiveSettings.Specie[0].Name = "A.txt";
    LiveSettings.Specie[0].Path = c.stored;
    Bytes file = SimBytes();
    LoadSim(file);
    EXPECT_EQ(LiveSettings.Specie[0].Path, MDIForm1::MainDir + c.loaded) << c.stored;
    // Saved and loaded again, a path of seven characters or more stays.
    if (c.loaded.size() < 8) continue;
    LoadSim(SimBytes());
    EXPECT_EQ(LiveSettings.Specie[0].Path, MDIForm1::MainDir + c.loaded) << c.stored;
  }
}

TEST_F(SimFile, AShotAimedAboveCell1000LoadsAsStored) {
  BuildRichWorld();
  ShotTable[9].MemLoc = 1340;  // at the hit 340, but no delgene shot
  // As another program writes it: the derived fields come from the records alone.
  Bytes file = WithoutResumeItem(SimBytes());
  EmptyWorld();
  LoadSim(file);
  EXPECT_EQ(ShotTable[9].MemLoc, 1340);
  EXPECT_EQ(WorldInvariants::Check(), std::vector<std::string>{});
}

// A file may end between a species text's length and its bytes: the text keeps
// the value it had before the load, as every item the file lacks does.
TEST_F(SimFile, AFileEndingBetweenASpeciesTextsLengthAndItsBytes) {
  BuildRichWorld();
  const std::string savedPath = LiveSettings.Specie[0].Path;
  Bytes full = SimBytes();
  SimOffsets at = OffsetsOf(full);
  // Items 55 to 62, then species 0's colours, Fixed, 21 rates and Enabled.
  const std::size_t nameLength = at.item55 + 18 + 94;
  // Behind the name's length come its 9 characters, then a 2-byte item, then the path's length.
  const std::size_t pathLength = nameLength + 4 + 9 + 2;
  // The two checks guard the offsets: if the layout changes, they fail here rather than as a
  // puzzling case below.
  ASSERT_EQ(I32At(full, nameLength), 9);  // "Alpha.txt"
  ASSERT_EQ(static_cast<std::size_t>(I32At(full, pathLength)), stringops::StoredPath(savedPath).size());
  struct Case {
    const char* what;
    std::size_t end;
    const char* name;
    const char* path;
  };
  const Case cases[] = {
      {"after the name's length", nameLength + 4, "Before.txt", "&#\\Robots\\Before"},
      {"after the path's length", pathLength + 4, "Alpha.txt", "&#\\Robots\\Before"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmptyWorld();
    LiveSettings.Specie[0].Name = "Before.txt";
    LiveSettings.Specie[0].Path = "&#\\Robots\\Before";
    // Ending here is allowed because these items are behind item 54; the robots read before them
    // still load.
    ASSERT_NO_THROW(LoadSim(Bytes(full.begin(), full.begin() + static_cast<long>(c.end))));
    EXPECT_EQ(HighestRobotSlot, 3);
    EXPECT_EQ(LiveSettings.Specie[0].Name, c.name);
    EXPECT_EQ(LiveSettings.Specie[0].Path, c.path);
  }
}

// The world never uses tie entry 0; a file may hold anything there.
TEST_F(SimFile, ALoadedRobotsTieEntry0IsBlank) {
  BuildRichWorld();
  RobotTable[3].Ties[0] = TieRecord{4, 7, 2, 0.5f, 1, -1, 9, 8, 1, -20, 2, -1};
  Bytes sim = WithoutResumeItem(SimBytes());  // as another program writes it
  BinaryIO::Writer organism;
  // An organism file is a 16-bit count followed by that many robot records.
  organism.I16(1);
  HDRoutines::WriteRobot(organism, 3);

  EmptyWorld();
  LoadSim(sim);
  EXPECT_EQ(RobotTable[1].Ties[0], TieRecord{});
  EXPECT_EQ(WorldInvariants::Check(), std::vector<std::string>{});

  EmptyWorld();
  SetSpecies(LiveSettings);
  BinaryIO::Reader r(organism.Data());
  const std::int16_t cell = HDRoutines::ReadOrganismFile(r, -1, -1);
  ASSERT_GT(cell, 0);
  EXPECT_EQ(RobotTable[cell].Ties[0], TieRecord{});
}

// Adds the check shared by the damage tests: the file is refused and a new snapshot of the world
// equals one taken before the attempt, so no change may remain from a file that turns out bad
// halfway.
class SimFileDamage : public SimFile {
 protected:
  void ExpectRefused(const Bytes& file, const char* what) {
    WorldSnapshot before;
    EXPECT_THROW(LoadSim(file), BinaryIO::FormatError) << what;
    EXPECT_TRUE(WorldSnapshot() == before) << what;
  }
};

TEST_F(SimFileDamage, HostileFilesChangeNothing) {
  BuildRichWorld();
  // No live shot, teleporter or obstacle, so that the tail has a simple layout: m,
  // 60 empty shot records, item 99, block F (3 x 2) and block G (3 x 4).
  ShotTable.assign(61, ShotRecord{});
  RobotTable[7].VirusShotIndex = 0;
  TeleporterCount = 0;
  ObstacleCount = 0;
  Bytes good = WithoutResumeItem(SimBytes());
  SimOffsets at = OffsetsOf(good);
  // The offsets are counted back from the end: 12 bytes of block G, 6 of block F, item 99, the 60
  // shot records of 75 bytes and the count itself.
  const std::size_t m = good.size() - (12 + 6 + 4 + 60 * 75 + 4);
  // Before m: block E (3 x 2), item 96 (16), block D (3 x 6), item 94, o, t.
  const std::size_t o = m - (6 + 16 + 18 + 2 + 2), t = o - 2;
  // Finding the known counts at these places proves the arithmetic before anything is overwritten.
  ASSERT_EQ(I32At(good, m), 60);
  ASSERT_EQ(I16At(good, at.item37), 3);
  ASSERT_EQ(I16At(good, o), 0);

  // Another world is running when the files arrive.
  EmptyWorld();
  PlaceRobot(5, "Running.txt");
  LiveSettings.SettingsNote = "running";

  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
  };
  // Counts are refused on two grounds: beyond what is allowed, like 5,000,000 shots, or more
  // records than the file has bytes for, like 9000 robots, 900 obstacles or 999,999 shots.
  const Case cases[] = {
      {"cut inside a robot", [](Bytes& d) { d.resize(4000); }},
      {"cut inside the settings", [&](Bytes& d) { d.resize(at.item3 + 30); }},
      {"cut inside the last item", [](Bytes& d) { d.resize(d.size() - 1); }},
      {"n = 20000", [](Bytes& d) { PutI16(d, 0, 20000); }},
      {"n = -1", [](Bytes& d) { PutI16(d, 0, -1); }},
      {"n = 9000 in a small file", [](Bytes& d) { PutI16(d, 0, 9000); }},
      {"S = 60", [&](Bytes& d) { PutI16(d, at.item37, 60); }},
      {"a text of 1e9 bytes", [&](Bytes& d) { PutI32(d, at.item3, 1000000000); }},
      {"a negative text length", [&](Bytes& d) { PutI32(d, at.item3, -5); }},
      {"t = 11", [&](Bytes& d) { PutI16(d, t, 11); }},
      {"o = 1001", [&](Bytes& d) { PutI16(d, o, 1001); }},
      {"o = 900 in a small file", [&](Bytes& d) { PutI16(d, o, 900); }},
      {"m = 5,000,000", [&](Bytes& d) { PutI32(d, m, 5000000); }},
      {"m = 999,999 in a small file", [&](Bytes& d) { PutI32(d, m, 999999); }},
      {"m = -1", [&](Bytes& d) { PutI32(d, m, -1); }},
  };
  for (const Case& c : cases) {
    Bytes d = good;
    c.damage(d);
    ExpectRefused(d, c.what);
  }
}

TEST_F(SimFileDamage, NamesThatLeaveTheProgramsFolderAreRefused) {
  struct Case {
    const char* what;
    std::function<void()> set;
  };
  // The writer stores these names as they are. The reader has to refuse absolute paths and names
  // that climb out of the program's folder with dots, even when, as in the species folder, a
  // Robots folder comes first.
  const Case cases[] = {
      {"database file", [] { LiveSettings.DatabaseFile = "/etc/x.csv"; }},
      {"database file above the folder", [] { LiveSettings.DatabaseFile = "&#\\..\\x.csv"; }},
      {"simulation autosave name", [] { LiveSettings.AutosaveSimName = "..\\..\\x"; }},
      {"organism autosave name", [] { LiveSettings.AutosaveRobName = "/tmp/x"; }},
      {"teleporter folder",
       [] {
         TeleporterCount = 1;
         TeleporterTable[1].Path = "/home";
       }},
      {"species folder",
       [] {
         LiveSettings.SpeciesCount = 1;
         LiveSettings.Specie[0].Path = "\\Robots\\..\\..\\..\\etc";
       }},
  };
  for (const Case& c : cases) {
    EmptyWorld();
    c.set();
    Bytes file = SimBytes();
    EmptyWorld();
    PlaceRobot(2, "Running.txt");
    ExpectRefused(file, c.what);
  }
}

// Values with which the world could never run, or names that could never be used:
// the message names what is wrong, and the running world stays.
TEST_F(SimFileDamage, UnusableFieldsAndNamesAreRefused) {
  struct Case {
    const char* what;
    std::function<void(SettingsRecord&)> set;
    const char* named;  // in the message
  };
  const Case cases[] = {
      {"a field 0 wide", [](SettingsRecord& s) { s.FieldWidth = 0; }, "width 0"},
      {"a field of negative height", [](SettingsRecord& s) { s.FieldHeight = -100; }, "height -100"},
      {"a species name with folders", [](SettingsRecord& s) { s.Specie[0].Name = "../../x.txt"; }, "../../x.txt"},
      {"a species name with a backslash", [](SettingsRecord& s) { s.Specie[0].Name = "a\\b.txt"; }, "a\\b.txt"},
      {"a species name of 300 characters", [](SettingsRecord& s) { s.Specie[0].Name = std::string(300, 'n'); },
       "species name of 300 characters"},
      {"a species folder of 5000 characters",
       [](SettingsRecord& s) { s.Specie[0].Path = "&#\\Robots\\" + std::string(4990, 'p'); },
       "species folder of 5000 characters"},
      {"a database file of 5000 characters",
       [](SettingsRecord& s) { s.DatabaseFile = "&#\\database\\" + std::string(4988, 'd'); },
       "database file of 5000 characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmptyWorld();
    LiveSettings.SpeciesCount = 1;
    LiveSettings.Specie[0].Name = "A.txt";
    c.set(LiveSettings);
    Bytes file = SimBytes();
    EmptyWorld();
    PlaceRobot(2, "Running.txt");
    WorldSnapshot before;
    try {
      LoadSim(file);
      // Reached only if nothing was thrown; another kind of exception leaves the test altogether
      // and fails it as well.
      ADD_FAILURE() << "loaded";
    } catch (const BinaryIO::FormatError& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
    EXPECT_TRUE(WorldSnapshot() == before);
  }
}

// Prefixes and flipped bytes of a real file: the reader either loads a world whose
// ties and shot owners hold, or refuses the file and leaves the world as it was.
TEST_F(SimFileDamage, TruncationAndFlipSweep) {
  BuildRichWorld();
  Bytes good = SimBytes();
  EmptyWorld();
  PlaceRobot(5, "Running.txt");
  WorldSnapshot before;
  int refused = 0;
  // Each attempt must end in one of two states: refused with the world untouched, or loaded with
  // ties and shot owners that fit. The assertions inside leave the lambda only, so the sweep goes
  // on.
  auto attempt = [&](const Bytes& d) {
    try {
      LoadSim(d);
    } catch (const BinaryIO::FormatError&) {
      ++refused;
      ASSERT_TRUE(before.SameAsWorld());
      return;
    }
    ExpectTiesReciprocal();
    for (int k = 1; k <= ShotCapacity; ++k) {
      if (ShotTable[k].Exist) {
        ASSERT_TRUE(ShotTable[k].Parent >= 0 && ShotTable[k].Parent <= HighestRobotSlot);
      }
    }
    // A loaded file has replaced the world, so the running one is put back for the next attempt.
    before.RestoreQuick();
  };
  for (std::size_t cut = 0; cut < good.size(); cut += 37) attempt(Bytes(good.begin(), good.begin() + static_cast<long>(cut)));
  // A fixed seed and unsigned wrap-around give the same damage in each run, so a failure can be
  // repeated.
  std::uint32_t seed = 12345;
  for (int i = 0; i < 300; ++i) {
    seed = seed * 1103515245u + 12345u;
    Bytes d = good;
    d[(seed >> 8) % d.size()] ^= static_cast<std::uint8_t>(1u << ((seed >> 4) % 8));
    attempt(d);
  }
  EXPECT_GT(refused, 0);
}

TEST_F(SimFile, SavesToAStoredPath) {
  BuildRichWorld();
  const std::string path = "&#\\saves\\test.sim";
  // A file of 100000 bytes is there already. The write has to replace it whole, with no old bytes
  // left behind the new end.
  TempProgramFolder::Write(folder.Root() / "saves" / "test.sim", std::string(100000, 'x'));
  HDRoutines::WriteSimFile(path);
  EXPECT_EQ(BinaryIO::ReadWholeFile(folder.Root() / "saves" / "test.sim"), SimBytes());
  EmptyWorld();
  HDRoutines::ReadSimFile(MDIForm1::MainDir + "\\Saves\\TEST.sim");  // found whatever its case
  EXPECT_EQ(HighestRobotSlot, 3);
  EXPECT_THROW(HDRoutines::ReadSimFile("&#\\saves\\missing.sim"), BinaryIO::FileError);
}

// ---------------------------------------------------------------------------
// Organism file

class OrganismFile : public StorageTest {
 protected:
  // An organism file of the robots in `slots`, in that order.
  static Bytes OrganismBytes(std::initializer_list<int> slots) {
    BinaryIO::Writer w;
    w.I16(static_cast<std::int16_t>(slots.size()));
    for (int s : slots) HDRoutines::WriteRobot(w, s);
    return w.Data();
  }
  // -1 for x and y keeps the positions stored in the file. The result is the slot of the last cell
  // inserted, or 0 if none was.
  static std::int16_t Insert(const Bytes& file, float x = -1, float y = -1) {
    BinaryIO::Reader r(file);
    return HDRoutines::ReadOrganismFile(r, x, y);
  }
};

TEST_F(OrganismFile, TiesAreTranslatedOnceEach) {
  SetSpecies(LiveSettings);
  PlaceRobot(5, "Alpha.txt");
  PlaceRobot(7, "Alpha.txt");
  PlaceRobot(9, "Alpha.txt");
  Tie(5, 7, 1);
  Tie(7, 9, 2);
  Tie(9, 5, 3);
  Bytes file = OrganismBytes({5, 7, 9});

  // A world whose free slots are 7, 8 and 10: cell 5 goes to 7, which is also a
  // save-time slot of the organism.
  EmptyWorld();
  SetSpecies(LiveSettings);
  // Slots 1 to 9 are filled except 7 and 8, so the cells 5, 7 and 9 go to 7, 8 and 10. A partner
  // number may be translated once only: 5 becomes 7, and a second look at that 7 would turn it
  // into 8.
  for (int s = 1; s <= 9; ++s)
    if (s != 7 && s != 8) PlaceRobot(s, "Beta.txt");
  WorldSnapshot before;
  EXPECT_EQ(Insert(file), 10);
  ExpectTiesReciprocal();
  EXPECT_EQ(RobotTable[7].Ties[1].Partner, 8);
  EXPECT_EQ(RobotTable[8].Ties[2].Partner, 10);
  EXPECT_EQ(RobotTable[10].Ties[2].Partner, 7);
  for (int s = 1; s <= 9; ++s) {
    if (s != 7 && s != 8) {
      EXPECT_TRUE(RobotTable[s] == before.robots[s]) << s;
    }
  }
  EXPECT_EQ(LiveSettings.SpeciesCount, 3);  // a known species: nothing registered
}

TEST_F(OrganismFile, TiesToCellsLeftOutAreRemoved) {
  PlaceRobot(1, "Alpha.txt");
  PlaceRobot(2, "Alpha.txt");
  PlaceRobot(3, "Alpha.txt");
  PlaceRobot(4, "Alpha.txt");
  Tie(1, 2, 1);
  Tie(1, 3, 2);  // cell 3 is not in the file
  Tie(1, 4, 3);
  Tie(2, 3, 4);
  Tie(2, 4, 5);
  Bytes file = OrganismBytes({1, 2, 4});
  EmptyWorld();
  Insert(file);
  // Cell 1 held partners 2, 3 and 4. The middle tie goes, the third moves up to entry 2, and the
  // entry number kept at the other end has to follow.
  ExpectTiesReciprocal();
  EXPECT_EQ(TieCount(1), 2);
  EXPECT_EQ(RobotTable[1].Ties[1].Partner, 2);
  EXPECT_EQ(RobotTable[1].Ties[2].Partner, 3);  // the old cell 4, now in slot 3
  EXPECT_EQ(TieCount(2), 2);
  EXPECT_EQ(TieCount(3), 2);
  EXPECT_EQ(RobotTable[1].Ties[3].Partner, 0);
}

TEST_F(OrganismFile, AFullRobotTableTakesTheFirstCells) {
  PlaceRobot(1, "Alpha.txt");
  PlaceRobot(2, "Alpha.txt");
  Tie(1, 2, 1);
  Bytes file = OrganismBytes({1, 2});
  EmptyWorld();
  // Each slot is marked as used and only 4000 is freed, so the first cell fits, the second does
  // not and the tie between them has to go.
  for (int s = 1; s <= MaxRobotSlot; ++s) RobotTable[s].Exist = -1;
  RobotTable[4000].Exist = 0;
  HighestRobotSlot = MaxRobotSlot;
  EXPECT_EQ(Insert(file), 4000);
  EXPECT_EQ(TieCount(4000), 0);
  RobotTable[4000].Exist = -1;
  WorldSnapshot before;
  EXPECT_EQ(Insert(file), 0);
  EXPECT_TRUE(WorldSnapshot() == before);
}

TEST_F(OrganismFile, UnknownSpeciesAreRegisteredOnce) {
  PlaceRobot(3, "Stranger.txt");
  RobotTable[3].Color = 0x445566;
  Bytes file = OrganismBytes({3});
  EmptyWorld();
  SetSpecies(LiveSettings);
  // Registering a species concerns the live settings; the edit copy must not change with it.
  SettingsRecord edit = TmpOtps;
  std::int16_t slot = Insert(file);
  ASSERT_EQ(LiveSettings.SpeciesCount, 4);
  const SpeciesRecord& sp = LiveSettings.Specie[3];
  EXPECT_EQ(sp.Name, "Stranger.txt");
  EXPECT_EQ(sp.Path, MDIForm1::MainDir + "\\robots");
  EXPECT_EQ(sp.StartCount, 5);
  EXPECT_EQ(sp.StartEnergy, 3000);
  EXPECT_EQ(sp.Native, 0);
  EXPECT_EQ(sp.Population, 1);
  EXPECT_EQ(sp.Color, 0x445566);
  EXPECT_EQ(sp.Mutables.Enabled, -1);
  EXPECT_EQ(sp.DisableVision, RobotTable[slot].DisableVision);
  EXPECT_EQ(TmpOtps, edit);
  // The name is known by now, so the second insertion adds a robot but no species.
  Insert(file);
  EXPECT_EQ(LiveSettings.SpeciesCount, 4);
}

TEST_F(OrganismFile, MovedToAPointKeepingItsShape) {
  PlaceRobot(1, "Alpha.txt");
  PlaceRobot(2, "Alpha.txt");
  Tie(1, 2, 1);
  // Taken before the world is emptied: the distance between the cells must survive the move.
  Vector offset = Common::VecSub(RobotTable[2].Pos, RobotTable[1].Pos);
  Vector stored = RobotTable[1].Pos;
  Bytes file = OrganismBytes({1, 2});
  EmptyWorld();
  std::int16_t last = Insert(file, 2000, 3000);
  EXPECT_EQ(last, 2);
  EXPECT_EQ(RobotTable[1].Pos.X, 2000);
  EXPECT_EQ(RobotTable[1].Pos.Y, 3000);
  EXPECT_EQ(Common::VecSub(RobotTable[2].Pos, RobotTable[1].Pos), offset);
  EmptyWorld();
  // A negative x means no target point, so the stored position is kept even though y is given.
  Insert(file, -1, 3000);
  EXPECT_EQ(RobotTable[1].Pos, stored);
}

TEST_F(OrganismFile, HostileFilesInsertNothing) {
  PlaceRobot(1, "Alpha.txt");
  PlaceRobot(2, "Alpha.txt");
  Tie(1, 2, 1);
  Bytes good = OrganismBytes({1, 2});
  Bytes badName = [] {
    PlaceRobot(3, "..\\..\\evil");
    return OrganismBytes({3});
  }();
  Bytes notLive = [] {
    PlaceRobot(3, "Alpha.txt");
    RobotTable[3].Exist = 0;
    return OrganismBytes({3});
  }();
  EmptyWorld();
  PlaceRobot(9, "Running.txt");
  struct Case {
    const char* what;
    Bytes file;
  };
  std::vector<Case> cases = {
      {"c = 60", [&] { Bytes d = good; PutI16(d, 0, 60); return d; }()},
      {"c = -1", [&] { Bytes d = good; PutI16(d, 0, -1); return d; }()},
      {"a truncated second record", Bytes(good.begin(), good.end() - 100)},
      {"a species name that is a path", badName},
      {"a cell that is not a live robot", notLive},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    WorldSnapshot before;
    EXPECT_THROW(Insert(c.file), BinaryIO::FormatError) << c.what;
    EXPECT_TRUE(WorldSnapshot() == before) << c.what;
  }
  // A full species table with a new name.
  LiveSettings.SpeciesCount = MaxSpeciesCount;
  for (int k = 0; k < MaxSpeciesCount; ++k) LiveSettings.Specie[k].Name = "S" + std::to_string(k);
  PlaceRobot(3, "New.txt");
  Bytes newSpecies = OrganismBytes({3});
  RobotTable[3] = RobotRecord{};
  WorldSnapshot before;
  std::string error;
  std::filesystem::path path = folder.Root() / "new.vxg";
  TempProgramFolder::Write(path, std::string(newSpecies.begin(), newSpecies.end()));
  // The version that takes a path does not throw here: it returns 0 and puts the reason into the
  // error text if one is given.
  EXPECT_EQ(HDRoutines::ReadOrganismFile(path.string(), -1, -1, &error), 0);
  EXPECT_NE(error.find("species"), std::string::npos);
  EXPECT_TRUE(WorldSnapshot() == before);
  EXPECT_EQ(HDRoutines::ReadOrganismFile("&#\\missing.vxg", -1, -1), 0);
}

TEST_F(OrganismFile, WritingSetsTheOwnerName) {
  std::string saved = IntOpts::InternetNickname;
  IntOpts::InternetNickname = "nick";
  PlaceRobot(4, "Alpha.txt");
  // The nickname goes into the robot itself as well as into the file, so the live robot changes
  // too.
  ASSERT_TRUE(HDRoutines::WriteOrganismFile("&#\\robots\\one.vxg", 4));
  EXPECT_EQ(RobotTable[4].OwnerName, "nick");
  Bytes file = BinaryIO::ReadWholeFile(stringops::NativePath("&#\\robots\\one.vxg"));
  EXPECT_EQ(I16At(file, 0), 1);
  EmptyWorld();
  EXPECT_EQ(Insert(file), 1);
  EXPECT_EQ(RobotTable[1].OwnerName, "nick");
  // No robot (the fittest of an empty world, a slot beyond the last robot, a freed
  // slot): refused, and no file of no cell is left to read back as nothing.
  for (int slot : {0, -1, 7}) EXPECT_FALSE(HDRoutines::WriteOrganismFile("&#\\robots\\none.vxg", slot)) << slot;
  RobotTable[1].Exist = 0;
  EXPECT_FALSE(HDRoutines::WriteOrganismFile("&#\\robots\\none.vxg", 1));
  EXPECT_FALSE(std::filesystem::exists(stringops::NativePath("&#\\robots\\none.vxg")));
  IntOpts::InternetNickname = saved;
}

TEST_F(OrganismFile, InsertAtRandomStaysInAPannedView) {
  PlaceRobot(1, "Alpha.txt");
  Bytes file = OrganismBytes({1});
  TempProgramFolder::Write(folder.Root() / "a.vxg", std::string(file.begin(), file.end()));
  // The point is random, so twenty rounds are made. The view starts at (8000, 2000) and is 4000 by
  // 3000, hence the bounds 12000 and 5000.
  for (int i = 0; i < 20; ++i) {
    EmptyWorld();
    LiveSettings.FieldWidth = 16000;
    LiveSettings.FieldHeight = 12000;
    std::int16_t slot = HDRoutines::InsertOrganismAtRandom((folder.Root() / "a.vxg").string(), 8000, 2000, 4000, 3000);
    ASSERT_EQ(slot, 1);
    EXPECT_GE(RobotTable[1].Pos.X, 8000);
    EXPECT_LE(RobotTable[1].Pos.X, 12000);
    EXPECT_GE(RobotTable[1].Pos.Y, 2000);
    EXPECT_LE(RobotTable[1].Pos.Y, 5000);
  }
}

TEST_F(OrganismFile, TruncationSweep) {
  SetSpecies(LiveSettings);
  PlaceRobot(1, "Alpha.txt");
  PlaceRobot(2, "Beta.txt");
  Tie(1, 2, 1);
  Bytes good = OrganismBytes({1, 2});
  EmptyWorld();
  SetSpecies(LiveSettings);
  PlaceRobot(5, "Running.txt");
  WorldSnapshot before;
  std::uint32_t seed = 99;
  for (int i = 0; i < 800; ++i) {
    seed = seed * 1103515245u + 12345u;
    Bytes d = good;
    // Odd rounds cut the file, even rounds flip one bit.
    if (i % 2) d.resize((seed >> 8) % d.size());
    else d[(seed >> 8) % d.size()] ^= static_cast<std::uint8_t>(1u << ((seed >> 4) % 8));
    try {
      Insert(d);
    } catch (const BinaryIO::FormatError&) {
      ASSERT_TRUE(before.SameAsWorld());
      continue;
    }
    ExpectTiesReciprocal();
    before.RestoreQuick();
  }
}

// ---------------------------------------------------------------------------
// DNA text file

class DnaFileWriter : public StorageTest {};

TEST_F(DnaFileWriter, WritesTheFileAndOffersTheName) {
  RobotRecord& r = PlaceRobot(3, "Old.txt");
  std::string path = "&#\\robots\\Mine.txt";
  // On No the file is written all the same and only the robot's name stays.
  host.answer = Host::Answer::No;
  HDRoutines::WriteDnaFile(3, path, false);
  ASSERT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(host.questions[0], "Do you want to change robot's name to Mine.txt ?");
  EXPECT_EQ(r.FName, "Old.txt");
  std::string text = TempProgramFolder::Read(stringops::NativePath(path));
  EXPECT_EQ(text, DNATokenizing::BuildDnaFileText(3));
  // The text, one line break, an empty line and the hash line.
  std::size_t hash = text.rfind("'#hash: ");
  ASSERT_NE(hash, std::string::npos);
  // The hash line follows two line breaks, the one that ends the text and an empty line; the check
  // after it makes sure there is not a third.
  EXPECT_EQ(text.substr(hash - 4, 4), "\r\n\r\n");
  EXPECT_NE(text.substr(0, hash - 4).back(), '\n');

  host.answer = Host::Answer::Yes;
  HDRoutines::WriteDnaFile(3, path, false);
  EXPECT_EQ(r.FName, "Mine.txt");
  // Passing true suppresses the question: the count stays at 2 and the robot keeps its name.
  HDRoutines::WriteDnaFile(3, "&#\\robots\\Quiet.txt", true);
  EXPECT_EQ(host.questions.size(), 2u);
  EXPECT_EQ(r.FName, "Mine.txt");
  EXPECT_THROW(HDRoutines::WriteDnaFile(3, "&#\\no\\such\\folder\\x.txt", true), BinaryIO::FileError);
}

}  // namespace
