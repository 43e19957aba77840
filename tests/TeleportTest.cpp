// Teleporters: the table, drift and edges, robots passing within the arena, and
// organisms travelling between simulations through an exchange folder, with
// damaged, foreign, half-written and unsafe files.

#include "world/Teleport.h"

#include "StorageTestWorld.h"
#include "net/IntOpts.h"
#include "storage/BinaryIO.h"
#include "storage/HDRoutines.h"
#include "storage/PopulationFile.h"
#include "world/Common.h"
#include "app/Forms.h"
#include "world/Robots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class LineHost : public storagetest::RecordingHost {
 public:
  // Each call becomes one row of x1, y1, x2, y2 and colour, so tests find the far end's x at index
  // 2 and the colour at index 4.
  void ArenaLine(double x1, double y1, double x2, double y2, int color) override {
    lines.push_back({x1, y1, x2, y2, double(color)});
  }
  void EnableDeleteTeleporterMenu(bool enabled) override { menu.push_back(enabled); }
  std::vector<std::vector<double>> lines;
  // Holds one entry for each menu call, so an empty list means that the menu was not touched,
  // which is not the same as a last value of false.
  std::vector<bool> menu;
};

// Gives teleporters and robots a known geometry and replaces the random source and the clock, so
// that expected positions and file names can be written as constants. The selection, the visualize
// flag and the nickname are globals, so SetUp saves them and TearDown puts them back.
class TeleportTest : public storagetest::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    // Installed after the base SetUp, so that lineHost is the host in force during the test
    // whatever the base has installed.
    Host::Install(&lineHost);
    savedSelected_ = SelectedTeleporter;
    savedVisualize_ = MDIForm1::visualize;
    savedNickname_ = IntOpts::InternetNickname;
    SelectedTeleporter = 0;
    MDIForm1::visualize = -1;
    // Expected values below derive from these numbers: a teleporter 225 wide can start at x = 0 to
    // 16000 - 225 = 15775, and the drift limit of 15 is a quarter of 60.
    LiveSettings.FieldWidth = 16000;
    LiveSettings.FieldHeight = 12000;
    LiveSettings.MaxVelocity = 60;
    LiveSettings.TotalCycles = 100;
    Common::SeedRandom(1);
    // The tm structure counts years from 1900 and months from 0. File names show this moment as
    // 240305070809, two digits for each part.
    Teleport::SetLocalClock([] {
      std::tm t{};
      t.tm_year = 124;  // 2024-03-05 07:08:09
      t.tm_mon = 2;
      t.tm_mday = 5;
      t.tm_hour = 7;
      t.tm_min = 8;
      t.tm_sec = 9;
      return t;
    });
    exchange = folder.Root() / "exchange";
    fs::create_directories(exchange);
  }
  void TearDown() override {
    // The scripted source holds a pointer to this fixture, so it must not stay installed once the
    // fixture is destroyed.
    Common::SetUniformSource({});
    Teleport::SetLocalClock({});
    SelectedTeleporter = savedSelected_;
    MDIForm1::visualize = savedVisualize_;
    IntOpts::InternetNickname = savedNickname_;
    StorageTest::TearDown();
  }

  // A teleporter of one kind in the next slot, fixed at (x, y), 225 x 300, all
  // robots allowed through, polling every cycle.
  static TeleporterRecord& Place(float x, float y, std::int16_t in, std::int16_t out, std::int16_t local,
                                 const std::string& path = {}) {
    // AddTeleporter takes random draws for the position, so a test calls Place before ScriptDraws,
    // or the scripted values would be spent here. The random position and the drift flags are
    // overwritten below.
    const std::int16_t k = Teleport::AddTeleporter(in, out, 300, 0);
    EXPECT_GT(k, 0);
    TeleporterRecord& t = TeleporterTable[k];
    t.Pos = Common::VecMake(x, y);
    // The mouth is stored apart from Pos and has to be set along with it: half the width of 225 to
    // the right and 90 below the top.
    t.TeleportPoint = Common::VecMake(x + 112.5, y + 90);
    t.DriftH = t.DriftV = 0;
    t.Local = local;
    t.Path = path;
    t.TeleportVeggies = t.TeleportCorpses = t.TeleportHeterotrophs = -1;
    t.PollInterval = 0;
    t.BotsPerPoll = 10;
    // Zero lets the next PollTeleporters call look for files at once; with PollInterval also zero,
    // so does the call after it.
    t.PollCountdown = 0;
    return t;
  }

  // A non-vegetable robot standing in the mouth of teleporter `t`.
  static RobotRecord& RobotAtMouth(int slot, int t, const std::string& name = "Alpha.txt") {
    RobotRecord& r = PlaceRobot(slot, name);
    r.Veg = 0;
    // With this radius the robot is in reach while it is less than 225 / 2 + 40 = 152.5 from the
    // mouth along x.
    r.Radius = 40;
    r.Pos = TeleporterTable[t].TeleportPoint;
    return r;
  }

  // An organism file of one robot of `name`, written as a sender would.
  void WriteOneRobotOrganism(const fs::path& path, const std::string& name = "Alpha.txt") {
    // Slot 30 is borrowed: a robot already there is overwritten. Its Exist flag is cleared at the
    // end so that the sender's copy does not count as a live robot, but the rest of the record
    // stays in the table.
    PlaceRobot(30, name);
    BinaryIO::Writer w;
    HDRoutines::WriteOrganismFile(w, 30);
    BinaryIO::WriteFileAtomically(path, w.Data());
    RobotTable[30].Exist = 0;
  }

  void ScriptDraws(std::vector<float> values) {
    draws_ = std::move(values);
    next_ = 0;
    // Once the script is used up, further draws give 0 instead of reading past the end of the
    // list.
    Common::SetUniformSource([this] { return next_ < draws_.size() ? draws_[next_++] : 0.0f; });
  }

  LineHost lineHost;
  fs::path exchange;

 private:
  std::int16_t savedSelected_ = 0;
  std::int16_t savedVisualize_ = 0;
  std::string savedNickname_;
  std::vector<float> draws_;
  std::size_t next_ = 0;
};

// ---------------------------------------------------------------------------
// The table and its motion.

TEST_F(TeleportTest, ANewTeleporterLiesInsideTheFieldWithItsMouthBelowTheTop) {
  TeleporterTable[2].Highlight = -1;  // the highlight setting a slot keeps
  ScriptDraws({0.5f, 0.25f});
  ASSERT_EQ(Teleport::AddTeleporter(-1, 0, 300, 0), 1);
  const TeleporterRecord& t = TeleporterTable[1];
  EXPECT_EQ(t.Width, 225);
  EXPECT_EQ(t.Height, 300);
  // A draw u gives the whole part of u x (upper limit + 1): 0.5 x 15776 = 7888, and 0.25 x 11701 =
  // 2925.25, cut to 2925.
  EXPECT_EQ(t.Pos, Common::VecMake(7888, 2925));  // RandomInt(0, 15775), then (0, 11700)
  EXPECT_EQ(t.TeleportPoint, Common::VecMake(7888 + 112.5, 2925 + 90));
  EXPECT_EQ(t.In, -1);
  EXPECT_EQ(t.Color, 0xFFFFFF);
  EXPECT_EQ(t.DriftH, -1);
  EXPECT_EQ(t.DriftV, -1);
  EXPECT_EQ(t.Highlight, 0);

  Common::SetUniformSource({});
  ASSERT_EQ(Teleport::AddTeleporter(0, -1, 300, 0), 2);
  EXPECT_EQ(TeleporterTable[2].Highlight, -1);
  // Larger teleporters at unscripted positions fill the remaining slots; wherever they land, the
  // right and bottom edges must stay inside the field.
  for (int k = 3; k <= 10; ++k) ASSERT_EQ(Teleport::AddTeleporter(0, 0, 1000, -1), k);
  for (int k = 1; k <= 10; ++k) {
    const TeleporterRecord& r = TeleporterTable[k];
    EXPECT_GE(r.Pos.X, 0);
    EXPECT_LE(r.Pos.X + r.Width, 16000);
    EXPECT_LE(r.Pos.Y + r.Height, 12000);
  }
  EXPECT_EQ(Teleport::AddTeleporter(0, 0, 300, 0), -1);
  EXPECT_EQ(TeleporterCount, 10);
}

TEST_F(TeleportTest, MotionBouncesOrWrapsAtTheEdgesAndOnlyMovesWithBothDriftFlags) {
  struct Case {
    const char* what;
    Vector pos, vel;
    std::int16_t driftH, driftV, wrap;
    Vector wantPos, wantVel;
  };
  // The move comes first and the edge check second: -10 - 3 = -13 is kept and only the velocity
  // turns. The speed after a bounce is 6 and not twice the old one, as the last case goes from 0
  // to -6; there 15900 + 225 = 16125 is past the edge, so the check runs even without drift. In
  // the wrap case -303 lies wholly outside, and the teleporter reappears at 16000 - 225 = 15775.
  const Case cases[] = {
      {"bounce off the left edge", {-10, 500, 0}, {-3, 0, 0}, -1, -1, 0, {-13, 500, 0}, {6, 0, 0}},
      {"bounce off the bottom edge", {500, 11700, 0}, {0, 3, 0}, -1, -1, 0, {500, 11703, 0}, {0, -6, 0}},
      {"wrap from the left to the right", {-300, 500, 0}, {-3, 0, 0}, -1, -1, -1, {15775, 500, 0}, {-3, 0, 0}},
      {"a wrap flag other than -1 bounces", {-10, 500, 0}, {-3, 0, 0}, -1, -1, 1, {-13, 500, 0}, {6, 0, 0}},
      {"one drift flag: no motion", {500, 500, 0}, {5, 0, 0}, -1, 0, 0, {500, 500, 0}, {5, 0, 0}},
      {"fixed across the right edge", {15900, 500, 0}, {0, 0, 0}, 0, 0, 0, {15900, 500, 0}, {-6, 0, 0}},
  };
  LiveSettings.TopDownWrap = 0;
  for (const Case& c : cases) {
    // Emptying the table puts the next teleporter in slot 1, the one MoveTeleporter is given.
    Teleport::RemoveAllTeleporters();
    TeleporterRecord& t = Place(0, 0, 0, 0, -1);
    t.Pos = c.pos;
    t.Vel = c.vel;
    t.DriftH = c.driftH;
    t.DriftV = c.driftV;
    LiveSettings.RightLeftWrap = c.wrap;
    Teleport::MoveTeleporter(1);
    EXPECT_EQ(t.Pos, c.wantPos) << c.what;
    EXPECT_EQ(t.Vel, c.wantVel) << c.what;
  }
  // The mouth is taken before the edge corrections: it lags one cycle after a wrap.
  EXPECT_EQ(TeleporterTable[1].TeleportPoint, Common::VecMake(15900 + 112.5, 590));
  Teleport::RemoveAllTeleporters();
  TeleporterRecord& w = Place(0, 0, 0, 0, -1);
  w.Pos = Common::VecMake(-300, 500);
  w.Vel = Common::VecMake(-3, 0);
  w.DriftH = w.DriftV = -1;
  LiveSettings.RightLeftWrap = -1;
  Teleport::MoveTeleporter(1);
  // Pos has already jumped to 15775 at this point, while the mouth is still at -303 + 112.5 =
  // -190.5.
  EXPECT_EQ(w.TeleportPoint, Common::VecMake(-303 + 112.5, 590));
}

TEST_F(TeleportTest, DriftNeverExceedsAQuarterOfTheSpeedLimit) {
  TeleporterRecord& t = Place(8000, 6000, 0, 0, -1);
  t.DriftH = t.DriftV = -1;
  float fastest = 0;
  for (int i = 0; i < 3000; ++i) {
    Teleport::DriftTeleporter(1);
    const float speed = std::hypot(t.Vel.X, t.Vel.Y);
    ASSERT_LE(speed, 15.0001f);
    fastest = std::max(fastest, speed);
  }
  // Without this lower bound a teleporter that never gathers speed would pass; it must also come
  // close to the limit of 60 / 4 = 15.
  EXPECT_GT(fastest, 14);
}

TEST_F(TeleportTest, RemovingATeleporterMovesTheLaterOnesDownWithTheSelection) {
  // The letter's code serves as a distinct NumReceived, so the checks can tell that more than the
  // path moved down.
  for (const char* path : {"a", "b", "c"}) Place(1000, 1000, -1, 0, 0, path).NumReceived = path[0];
  SelectedTeleporter = 3;
  Teleport::RemoveTeleporter(2);
  EXPECT_EQ(TeleporterCount, 2);
  EXPECT_EQ(TeleporterTable[2].Path, "c");
  EXPECT_EQ(TeleporterTable[2].NumReceived, 'c');
  EXPECT_EQ(TeleporterTable[3].Exist, 0);
  EXPECT_EQ(SelectedTeleporter, 2);
  EXPECT_TRUE(lineHost.menu.empty());

  // Slot 2 now holds the selected teleporter. Removing it clears the selection and turns the menu
  // off, whereas the first removal only renumbered the selection.
  Teleport::RemoveTeleporter(2);
  EXPECT_EQ(SelectedTeleporter, 0);
  EXPECT_EQ(lineHost.menu, std::vector<bool>{false});
  // One teleporter is left, so these indexes lie below, just past and far past the used slots, and
  // each must be ignored.
  for (std::int16_t outside : {std::int16_t(0), std::int16_t(2), std::int16_t(11)}) Teleport::RemoveTeleporter(outside);
  EXPECT_EQ(TeleporterCount, 1);
  EXPECT_EQ(TeleporterTable[1].Path, "a");
}

TEST_F(TeleportTest, TheLowestTeleporterWinsAndTheMouthIsStrict) {
  Place(1000, 1000, -1, 0, 0);
  Place(1100, 1100, -1, 0, 0);
  // The rectangles span 1000 to 1225 by 1000 to 1300 and 1100 to 1325 by 1100 to 1400. The first
  // two points lie in both, the third only in the second.
  EXPECT_EQ(Teleport::TeleporterAt(1150, 1150), 1);
  EXPECT_EQ(Teleport::TeleporterAt(1225, 1300), 1);  // the corner counts
  EXPECT_EQ(Teleport::TeleporterAt(1300, 1350), 2);
  EXPECT_EQ(Teleport::TeleporterAt(999, 1000), 0);

  RobotRecord& r = RobotAtMouth(2, 1);
  r.Pos.X += 112.5f + 40;  // exactly Width / 2 + Radius from the mouth
  EXPECT_FALSE(Teleport::RobotInTeleporter(2, 1));
  r.Pos.X -= 0.5f;
  EXPECT_TRUE(Teleport::RobotInTeleporter(2, 1));
}

// ---------------------------------------------------------------------------
// Within the arena.

TEST_F(TeleportTest, AnIntrasimTeleporterMovesTheRobotToARandomPoint) {
  Place(1000, 1000, 0, 0, -1);
  RobotAtMouth(2, 1);
  ScriptDraws({0.25f, 0.5f});
  Teleport::CheckTeleporters(2);
  const Vector& p = RobotTable[2].Pos;
  // The draws give 0.25 x 16000 = 4000 and 0.5 x 12000 = 6000. The line must end at x = 4000
  // exactly, while the robot only has to be near the point.
  EXPECT_NEAR(p.X, 4000, 1.5);
  EXPECT_NEAR(p.Y, 6000, 1.5);
  EXPECT_EQ(TeleporterTable[1].NumTeleported, 1);
  ASSERT_EQ(lineHost.lines.size(), 1u);
  EXPECT_EQ(lineHost.lines[0][2], 4000);
  EXPECT_EQ(lineHost.lines[0][4], 0xFFFFFF);

  // A corpse with corpses shut out stays; an unconnected internet teleporter
  // sends within the arena too.
  RobotRecord& corpse = RobotAtMouth(4, 1);
  corpse.Corpse = -1;
  TeleporterTable[1].TeleportCorpses = 0;
  Teleport::CheckTeleporters(4);
  EXPECT_EQ(RobotTable[4].Pos, TeleporterTable[1].TeleportPoint);
  // In, Out and Local are now all off, so only the Internet flag can make this teleporter act.
  // Both scripted draws are spent, so the new point comes from zeros.
  TeleporterTable[1].Local = 0;
  TeleporterTable[1].Internet = -1;
  TeleporterTable[1].TeleportCorpses = -1;
  Teleport::CheckTeleporters(4);
  EXPECT_NE(RobotTable[4].Pos, TeleporterTable[1].TeleportPoint);
  EXPECT_EQ(TeleporterTable[1].NumTeleported, 2);
}

TEST_F(TeleportTest, AnInboundTeleporterSendsNothing) {
  Place(1000, 1000, -1, 0, 0, exchange.string());
  RobotAtMouth(2, 1);
  // The robot stands in the mouth and its kind is let through, so only the teleporter's direction
  // holds it back.
  Teleport::CheckTeleporters(2);
  EXPECT_EQ(RobotTable[2].Pos, TeleporterTable[1].TeleportPoint);
  EXPECT_TRUE(Files(exchange).empty());
}

// ---------------------------------------------------------------------------
// Between simulations, through a folder.

TEST_F(TeleportTest, AnOrganismTravelsToAnotherSimulationThroughAFolder) {
  SetSpecies(LiveSettings);
  Place(1000, 1000, 0, -1, 0, exchange.string());
  RobotAtMouth(3, 1, "Alpha.txt");
  PlaceRobot(7, "Beta.txt").Pos = Common::VecMake(1200, 1100);
  PlaceRobot(12, "Gamma.txt").Pos = Common::VecMake(1000, 1200);
  Tie(3, 7, 1);
  Tie(7, 12, 2);
  const std::vector<RobotRecord> sent = {RobotTable[3], RobotTable[7], RobotTable[12]};

  // Only robot 3 is checked, yet the whole chain 3-7-12 must leave with it, as one file and one
  // count.
  Teleport::CheckTeleporters(3);
  EXPECT_EQ(LiveRobots(), 0);
  EXPECT_EQ(TeleporterTable[1].NumTeleported, 1);
  // After the robot's name come two numbers, both 1 here, and then the time as 24 03 05 07 08 09.
  ASSERT_EQ(Files(exchange), std::vector<std::string>{"Alpha.txt11240305070809.vxg"});

  // The other simulation: an empty arena with an inbound teleporter on the folder.
  EmptyWorld();
  Teleport::RemoveAllTeleporters();
  TeleporterRecord& in = Place(5000, 6000, -1, 0, 0, exchange.string());
  in.PollInterval = 4;
  Teleport::PollTeleporters();
  EXPECT_TRUE(Files(exchange).empty());
  EXPECT_EQ(TeleporterTable[1].NumReceived, 1);
  EXPECT_EQ(TeleporterTable[1].PollCountdown, 4);
  ASSERT_EQ(LiveRobots(), 3);
  const RobotRecord& first = RobotTable[1];
  EXPECT_EQ(first.FName, "Alpha.txt");
  // Arrival is 100 below the top of the teleporter, not at the mouth's 90.
  EXPECT_EQ(first.Pos, Common::VecMake(5000 + 112.5, 6000 + 100));
  EXPECT_EQ(first.Dna, sent[0].Dna);
  EXPECT_EQ(RobotTable[2].FName, "Beta.txt");
  EXPECT_EQ(RobotTable[3].FName, "Gamma.txt");
  // The organism keeps its shape and its ties.
  EXPECT_NEAR(RobotTable[2].Pos.X - first.Pos.X, 1200 - 1112.5, 0.01);
  // The chain 3-7-12 has become 1-2-3, so the partners stored in the ties must be renumbered to
  // the new slots.
  EXPECT_EQ(first.Ties[1].Partner, 2);
  EXPECT_EQ(RobotTable[2].Ties[1].Partner, 1);
  EXPECT_EQ(RobotTable[2].Ties[2].Partner, 3);
}

TEST_F(TeleportTest, ADamagedFileIsMovedAsideAndChangesNoRobot) {
  TeleporterRecord& in = Place(5000, 6000, -1, 0, 0, exchange.string());
  (void)in;
  // A whole file is written first to get valid bytes to cut in half, then removed so that the poll
  // meets only damaged ones.
  WriteOneRobotOrganism(exchange / "whole.vxg");
  const std::string whole = TempProgramFolder::Read(exchange / "whole.vxg");
  fs::remove(exchange / "whole.vxg");
  const std::string cut = whole.substr(0, whole.size() / 2);
  TempProgramFolder::Write(exchange / "cut.vxg", cut);
  // The length is given because the text holds a zero byte, at which a plain C string would end.
  TempProgramFolder::Write(exchange / "noise.vxg", std::string("\x07\x00garbage", 9));
  // Taken after WriteOneRobotOrganism, which itself changes slot 30; an earlier copy would differ
  // for that reason alone.
  const std::vector<RobotRecord> robots = RobotTable;

  Teleport::PollTeleporters();
  EXPECT_TRUE(RobotTable == robots);
  EXPECT_TRUE(Files(exchange).empty());
  EXPECT_EQ(Files(exchange / Teleport::DamagedFolder), (std::vector<std::string>{"cut.vxg", "noise.vxg"}));
  EXPECT_EQ(TempProgramFolder::Read(exchange / Teleport::DamagedFolder / "cut.vxg"), cut);
  EXPECT_EQ(TeleporterCount, 1);
  EXPECT_TRUE(host.messages.empty() && lineHost.messages.empty());

  // A second damaged file of the same name does not overwrite the first.
  TempProgramFolder::Write(exchange / "cut.vxg", "xx");
  Teleport::PollTeleporters();
  EXPECT_EQ(Files(exchange / Teleport::DamagedFolder).size(), 3u);
}

TEST_F(TeleportTest, AForeignFileDeletesTheTeleporterButFilesInTransitAreLeftAlone) {
  Place(5000, 6000, -1, 0, 0, exchange.string());
  // Neither of these names ends in vxg, so both would count as foreign if their suffixes were not
  // recognised.
  TempProgramFolder::Write(exchange / "a.vxg.saving", "being written");
  TempProgramFolder::Write(exchange / "b.vxg.loading", "being read elsewhere");
  fs::create_directories(exchange / "sub");
  Teleport::PollTeleporters();
  EXPECT_EQ(TeleporterCount, 1);
  EXPECT_TRUE(lineHost.messages.empty());

  TempProgramFolder::Write(exchange / "notes.txt", "hello");
  Teleport::PollTeleporters();
  ASSERT_EQ(lineHost.messages.size(), 1u);
  EXPECT_EQ(lineHost.messages[0],
            "Non vxg file notes.txtfound in " + exchange.string() + ".  Inbound Teleporter Deleted.");
  EXPECT_EQ(TeleporterCount, 0);
  EXPECT_TRUE(fs::exists(exchange / "notes.txt"));

  // An upper-case extension is still an organism file.
  EXPECT_TRUE(Teleport::IsOrganismFileName("X.VXG"));
  EXPECT_TRUE(Teleport::IsOrganismFileName("endsinvxg"));
  EXPECT_FALSE(Teleport::IsOrganismFileName("x.vx"));
}

TEST_F(TeleportTest, APollTakesAtMostItsBudgetAndWaitsItsInterval) {
  TeleporterRecord& in = Place(5000, 6000, -1, 0, 0, exchange.string());
  in.PollInterval = 2;
  WriteOneRobotOrganism(exchange / "f00.vxg");
  // Together with f00 this makes 15 files, more than the budget of 10 that Place sets.
  for (int k = 1; k < 15; ++k) fs::copy_file(exchange / "f00.vxg", exchange / ("f" + std::to_string(100 + k) + ".vxg"));
  std::vector<int> loaded;
  for (int cycle = 0; cycle < 4; ++cycle) {
    Teleport::PollTeleporters();
    loaded.push_back(LiveRobots());
  }
  // The first call takes 10 files and sets the countdown to 2, the next two only count it down to
  // 0, and the fourth takes the remaining 5.
  EXPECT_EQ(loaded, (std::vector<int>{10, 10, 10, 15}));
  EXPECT_EQ(TeleporterTable[1].NumReceived, 15);
}

TEST_F(TeleportTest, AFullRobotTableLeavesTheFileForLater) {
  Place(5000, 6000, -1, 0, 0, exchange.string());
  WriteOneRobotOrganism(exchange / "wait.vxg");
  // Only the flags are set here, so HighestRobotSlot has to be raised by hand to match.
  for (int k = 1; k <= MaxRobotSlot; ++k) RobotTable[k].Exist = -1;
  HighestRobotSlot = MaxRobotSlot;
  Teleport::PollTeleporters();
  EXPECT_EQ(Files(exchange), std::vector<std::string>{"wait.vxg"});
  EXPECT_EQ(TeleporterTable[1].NumReceived, 0);
  // One free slot is enough for an organism of one robot, and the interval of zero lets the next
  // call try the file again.
  RobotTable[500].Exist = 0;
  Teleport::PollTeleporters();
  EXPECT_TRUE(Files(exchange).empty());
  EXPECT_EQ(RobotTable[500].FName, "Alpha.txt");
}

TEST_F(TeleportTest, ASpeciesNameNeverLeadsOutOfTheFolder) {
  struct Case {
    const char* fname;
    const char* want;
  };
  std::tm when{};
  when.tm_year = 99;
  when.tm_mon = 11;
  when.tm_mday = 31;
  when.tm_hour = 23;
  when.tm_min = 59;
  when.tm_sec = 58;
  // Each separator, wildcard, colon or line feed becomes one underscore, while dots stay. The tail
  // is 3, then 12, then the time as 99 12 31 23 59 58.
  for (const Case& c : {Case{"../x", ".._x"}, Case{"..\\..\\x", ".._.._x"}, Case{"a:b*c?.txt", "a_b_c_.txt"},
                        Case{"line\nfeed", "line_feed"}})
    EXPECT_EQ(Teleport::OutboundFileName(c.fname, 3, 12, when), std::string(c.want) + "312991231235958.vxg")
        << c.fname;

  SetSpecies(LiveSettings);
  Place(1000, 1000, 0, -1, 0, exchange.string());
  RobotAtMouth(2, 1, "../../escape");
  Teleport::CheckTeleporters(2);
  EXPECT_EQ(RobotTable[2].Exist, 0);
  EXPECT_EQ(Files(exchange), std::vector<std::string>{".._.._escape11240305070809.vxg"});
  EXPECT_FALSE(fs::exists(folder.Root() / "escape11240305070809.vxg"));

  // A second passenger of the same second gets a name of its own.
  TeleporterTable[1].NumTeleported = 0;
  RobotAtMouth(2, 1, "../../escape");
  Teleport::CheckTeleporters(2);
  EXPECT_EQ(Files(exchange).size(), 2u);
}

TEST_F(TeleportTest, AnOrganismThatCannotBeWrittenStaysInTheArena) {
  Place(1000, 1000, 0, -1, 0, (folder.Root() / "no-such-folder").string());
  RobotAtMouth(2, 1);
  // The folder does not exist, so the write fails. A robot may leave the arena only once its file
  // is written, or the organism would be lost.
  Teleport::CheckTeleporters(2);
  EXPECT_EQ(RobotTable[2].Exist, -1);
  EXPECT_EQ(TeleporterTable[1].NumTeleported, 0);
}

// ---------------------------------------------------------------------------
// Internet mode: what works without the server.

TEST_F(TeleportTest, TheInternetCountdownFollowsTheSpeedAndStopsAtTheFieldsLimit) {
  struct Case {
    float cyclesPerSecond;
    std::int16_t want;
  };
  // The countdown is the interval of 100 times the speed: 50 x 100 = 5000. A speed of 0.5 counts
  // as 1 and gives 100, and 1000 x 100 = 100000 is held at 32767, the largest 16-bit value.
  for (const Case& c : {Case{50, 5000}, Case{0.5f, 100}, Case{1000, 32767}}) {
    Teleport::RemoveAllTeleporters();
    TeleporterRecord& t = Place(1000, 1000, 0, 0, 0);
    t.Internet = -1;
    t.PollInterval = 100;
    LiveSettings.CyclesPerSecond = c.cyclesPerSecond;
    Teleport::PollTeleporters();
    EXPECT_EQ(TeleporterTable[1].PollCountdown, c.want) << c.cyclesPerSecond;
    Teleport::PollTeleporters();
    EXPECT_EQ(TeleporterTable[1].PollCountdown, c.want - 1) << c.cyclesPerSecond;
  }
}

TEST_F(TeleportTest, FetchedOrganismsArePlacedAtRandomAndTheirFilesRemoved) {
  TeleporterRecord& t = Place(1000, 1000, 0, 0, 0);
  t.Internet = -1;
  const fs::path in = folder.Root() / "Transfers" / "F1" / "in";
  WriteOneRobotOrganism(in / "fetched.vxg");
  // Scripted last, so that the arrival gets both draws: 0.5 x 16000 = 8000 and 0.25 x 12000 =
  // 3000, away from the teleporter at (1000, 1000).
  ScriptDraws({0.5f, 0.25f});
  Teleport::PollTeleporters();
  EXPECT_TRUE(Files(in).empty());
  ASSERT_EQ(LiveRobots(), 1);
  EXPECT_EQ(RobotTable[1].Pos, Common::VecMake(8000, 3000));
  EXPECT_EQ(TeleporterTable[1].NumReceived, 1);
  ASSERT_FALSE(lineHost.lines.empty());
  EXPECT_EQ(lineHost.lines.back()[4], 0xFF0000);
}

TEST_F(TeleportTest, EveryPopulationFileIsReadAndEveryFileCountsAsASim) {
  SetSpecies(LiveSettings);
  const fs::path pop = folder.Root() / "Transfers" / "F1";
  for (const char* nick : {"ann", "bob", "cy"}) {
    IntOpts::InternetNickname = nick;
    HDRoutines::WritePopulationFile(std::string("&#\\Transfers\\F1\\") + nick + ".pop");
  }
  TempProgramFolder::Write(pop / "readme.txt", "not a population");
  Teleport::ReadInternetPopulations();
  // The text file counts too, so 3 + 1 = 4, while only the three population files add species: 3 x
  // 3 = 9, with equal names from different files kept apart.
  EXPECT_EQ(SimsSeen, 4);
  EXPECT_EQ(InternetSpeciesCount, 9);
  EXPECT_EQ(InternetSpeciesTable[0].Name, "Alpha.txt");
  // Read again, the table starts afresh.
  Teleport::ReadInternetPopulations();
  EXPECT_EQ(InternetSpeciesCount, 9);
}

}  // namespace
