#include "world/Robots.h"

#include "settings/SettingsRecord.h"
#include "app/Forms.h"
#include "app/Host.h"
#include "world/WorldInvariants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Records what the core asks of the program.
struct HostSpy : Host::Services {
  std::set<int> consoles;
  std::vector<std::pair<int, std::string>> lines;
  int menuDisabled = 0;

  bool HasConsole(int slot) override { return consoles.count(slot) > 0; }
  void ConsoleLine(int slot, const std::string& text) override { lines.emplace_back(slot, text); }
  void DisableRobotsMenu() override { ++menuDisabled; }
};

class RobotTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedSettings = LiveSettings;
    LiveSettings = SettingsRecord{};
    ClearTable();
    Host::Install(&host);
  }
  void TearDown() override {
    Host::Install(nullptr);
    LiveSettings = savedSettings;
    ClearTable();
  }
  static void ClearTable() {
    std::fill(RobotTable.begin(), RobotTable.end(), RobotRecord{});
    HighestRobotSlot = 0;
    FocusedRobot = 0;
  }
  // Makes exactly `live` live, with consistent radii, and HighestRobotSlot `highest`.
  void Populate(const std::set<int>& live, int highest) {
    for (int s : live) {
      RobotRecord& r = RobotTable[s];
      r.Exist = -1;
      r.Body = 1000;
      r.Radius = Robots::BodyToRadius(r.Body);
    }
    HighestRobotSlot = static_cast<std::int16_t>(highest);
  }

  SettingsRecord savedSettings;
  HostSpy host;
};

}  // namespace

TEST_F(RobotTableTest, AllocateAndRemoveScript) {
  // (live slots, HighestRobotSlot, action) -> (slot returned, HighestRobotSlot).
  // Action 0 allocates; n > 0 removes slot n.
  struct Case { std::set<int> live; int highest; int action; int slot; int after; } cases[] = {
      {{}, 0, 0, 1, 1},
      {{1, 3}, 3, 0, 2, 3},       // a gap is reused; the highest slot stays
      {{1, 2, 3, 4}, 4, 0, 5, 5},
      {{5}, 5, 5, 0, 1},          // no live slot above 1: 1, though slot 1 is free
      {{1}, 1, 1, 0, 0},          // the only robot, in slot 1
      {{2}, 2, 2, 0, 1},
      {{1, 2, 7}, 7, 7, 0, 2},    // lowered to the highest live slot below
      {{1, 7}, 7, 1, 0, 7},       // a lower robot leaves the highest slot alone
      {{1}, 1, 4, 0, 1},          // a free slot: nothing happens
  };
  for (const auto& c : cases) {
    ClearTable();
    Populate(c.live, c.highest);
    if (c.action == 0) {
      EXPECT_EQ(Robots::FirstFreeRobotSlot(), c.slot);
    } else {
      std::int16_t slot = static_cast<std::int16_t>(c.action);
      Robots::RemoveRobot(slot);
      EXPECT_FALSE(RobotTable[c.action].Exist);
    }
    EXPECT_EQ(HighestRobotSlot, c.after) << "action " << c.action << " highest " << c.highest;
    EXPECT_TRUE(WorldInvariants::Check().empty());
  }
}

TEST_F(RobotTableTest, AllocatedSlotIsBlankWithAFreshId) {
  RobotRecord& stale = RobotTable[1];
  stale.Nrg = 50;
  stale.Corpse = -1;
  stale.FName = "old.txt";
  stale.Dna = {{0, 5}, EndElement};
  stale.Ties[1].Partner = 3;
  stale.MemoryCells[310] = 99;
  stale.UniqueId = 4;
  LiveSettings.LastUniqueId = 41;

  ASSERT_EQ(Robots::FirstFreeRobotSlot(), 1);
  RobotRecord expected;
  expected.UniqueId = 42;
  EXPECT_EQ(RobotTable[1], expected);
  EXPECT_EQ(LiveSettings.LastUniqueId, 42);
  EXPECT_FALSE(RobotTable[1].Exist);  // the caller sets it

  // Not yet live, so the same slot comes back, with the next id.
  EXPECT_EQ(Robots::FirstFreeRobotSlot(), 1);
  EXPECT_EQ(RobotTable[1].UniqueId, 43);
}

TEST_F(RobotTableTest, FullTableGivesZeroAndChangesNothing) {
  for (int s = 1; s <= MaxRobotSlot; ++s) RobotTable[s].Exist = -1;
  HighestRobotSlot = MaxRobotSlot;
  LiveSettings.LastUniqueId = 77;
  EXPECT_EQ(Robots::FirstFreeRobotSlot(), 0);
  EXPECT_EQ(LiveSettings.LastUniqueId, 77);
  EXPECT_EQ(HighestRobotSlot, MaxRobotSlot);
  EXPECT_FALSE(RobotTable[RobotTableSize - 1].Exist);  // slot 10000 is never taken
  EXPECT_EQ(RobotTable[RobotTableSize - 1].UniqueId, 0);
}

TEST_F(RobotTableTest, RemoveClearsOnlyTheListedFieldsAndTellsTheProgram) {
  Populate({3, 7}, 7);
  RobotRecord& r = RobotTable[7];
  r.Fixed = r.Veg = r.EyeWatched = r.NewMove = -1;
  r.OwnerName = "someone";
  r.OffspringCount = 12;
  r.Age = 300;
  r.Corpse = r.Dead = r.DisableDNA = -1;
  r.Nrg = 500;
  r.FName = "bot.txt";
  FocusedRobot = 7;
  host.consoles = {7};

  std::int16_t slot = -1;  // the focused robot
  Robots::RemoveRobot(slot);
  EXPECT_EQ(slot, 7);
  EXPECT_FALSE(r.Exist || r.Fixed || r.Veg || r.EyeWatched || r.NewMove);
  EXPECT_EQ(r.OwnerName, "");
  EXPECT_EQ(r.OffspringCount, 0);
  EXPECT_EQ(r.Age, 0);
  // Stale until the slot is handed out again.
  EXPECT_TRUE(r.Corpse && r.Dead && r.DisableDNA);
  EXPECT_EQ(r.Nrg, 500);
  EXPECT_EQ(r.FName, "bot.txt");

  EXPECT_EQ(FocusedRobot, 0);
  EXPECT_EQ(host.menuDisabled, 1);
  ASSERT_EQ(host.lines.size(), 1u);
  EXPECT_EQ(host.lines[0], std::make_pair(7, std::string("Robot has died.")));
  EXPECT_EQ(HighestRobotSlot, 3);

  // A robot that is not focused and has no console leaves the program alone.
  slot = 3;
  Robots::RemoveRobot(slot);
  EXPECT_EQ(host.menuDisabled, 1);
  EXPECT_EQ(host.lines.size(), 1u);
  EXPECT_EQ(HighestRobotSlot, 1);  // no slot above 1 is live
}

TEST_F(RobotTableTest, RemoveOutsideTheTableOrOfAFreeSlotDoesNothing) {
  Populate({1, 2}, 2);
  host.consoles = {0, 2, 3};
  for (std::int16_t s : {std::int16_t(-1), std::int16_t(0), std::int16_t(-5), std::int16_t(3),
                         std::int16_t(10000), std::int16_t(32767)}) {
    std::int16_t slot = s;
    Robots::RemoveRobot(slot);
  }
  EXPECT_TRUE(RobotTable[1].Exist && RobotTable[2].Exist);
  EXPECT_EQ(HighestRobotSlot, 2);
  EXPECT_TRUE(host.lines.empty());
  EXPECT_EQ(host.menuDisabled, 0);

  // The second removal of one robot (a user command and the death queue) is a no-op.
  std::int16_t slot = 2;
  Robots::RemoveRobot(slot);
  Robots::RemoveRobot(slot);
  EXPECT_EQ(host.lines.size(), 1u);
  EXPECT_EQ(HighestRobotSlot, 1);
}

TEST_F(RobotTableTest, BodyToRadius) {
  EXPECT_EQ(Robots::BodyToRadius(0.5f), Robots::BodyToRadius(1.0f));
  EXPECT_EQ(Robots::BodyToRadius(-20.0f), Robots::BodyToRadius(1.0f));
  EXPECT_EQ(Robots::BodyToRadius(std::nanf("")), Robots::BodyToRadius(1.0f));
  EXPECT_NEAR(Robots::BodyToRadius(1000.0f), 60.005, 1e-3);
  EXPECT_NEAR(Robots::BodyToRadius(1.0f), 6.0005, 1e-3);  // volume scales with the body
  EXPECT_LT(Robots::BodyToRadius(32000.0f), 200.0f);
  LiveSettings.FixBotRadii = -1;
  for (float body : {0.5f, 1.0f, 1000.0f, 32000.0f}) EXPECT_EQ(Robots::BodyToRadius(body), 60.0f);
}

// A radius is told to fit its body only when it is the body's radius. Swept over
// bodies from 1 to 32000, and closely around those whose radius is a power of two
// (where the floats below lie twice as dense as above): the body's own radius fits
// but for a rare few, its neighbours on either side never do, and nothing fits a
// body below 1 or no number, fixed radii, or a radius that is no length.
TEST_F(RobotTableTest, ARadiusFitsItsBodyOnlyWhenItIsTheBodysRadius) {
  constexpr float Infinity = std::numeric_limits<float>::infinity();
  std::vector<float> bodies;
  for (float b = 1; b <= 32000; b *= 1.0001f) bodies.push_back(b);
  for (const double radius : {8.0, 16.0, 32.0, 64.0, 128.0}) {
    float b = static_cast<float>(radius * radius * radius * 4 * 3.1415927 / 3 / 905);
    for (int k = 0; k < 2000; ++k) b = std::nextafter(b, 0.0f);
    for (int k = 0; k < 4000; ++k, b = std::nextafter(b, Infinity)) bodies.push_back(b);
  }
  std::size_t fits = 0;
  for (const float body : bodies) {
    const float radius = Robots::BodyToRadius(body);
    fits += Robots::RadiusFitsBody(body, radius);
    ASSERT_FALSE(Robots::RadiusFitsBody(body, std::nextafter(radius, 0.0f))) << body;
    ASSERT_FALSE(Robots::RadiusFitsBody(body, std::nextafter(radius, Infinity))) << body;
  }
  EXPECT_GT(fits, bodies.size() - bodies.size() / 1000);

  const float nan = std::nanf("");
  const struct {
    float body, radius;
  } never[] = {{0.5f, Robots::BodyToRadius(0.5f)}, {nan, Robots::BodyToRadius(1)}, {1000, 0}, {1000, -60},
               {1000, Infinity}, {1000, nan}};
  for (const auto& c : never) EXPECT_FALSE(Robots::RadiusFitsBody(c.body, c.radius)) << c.body << " " << c.radius;
  const float radius = Robots::BodyToRadius(1000);
  EXPECT_TRUE(Robots::RadiusFitsBody(1000, radius));
  LiveSettings.FixBotRadii = -1;
  EXPECT_FALSE(Robots::RadiusFitsBody(1000, radius));
}

TEST(Robots, RotatedOffsets) {
  const float halfPi = static_cast<float>(std::numbers::pi / 2);
  EXPECT_EQ(Robots::RotatedX(0, 100, 0, 0, 0), 100);
  EXPECT_EQ(Robots::RotatedY(0, 100, 0, 0, 0), 0);
  EXPECT_EQ(Robots::RotatedX(halfPi, 100, 0, 0, 0), 0);
  EXPECT_EQ(Robots::RotatedY(halfPi, 100, 0, 0, 0), -100);  // y points down
  EXPECT_EQ(Robots::RotatedX(halfPi, 0, 0, 70, 20), 50);
  EXPECT_EQ(Robots::RotatedY(0, 0, 0, -20, 10), -30);
  // Results beyond 16 bits give 0, as does a heading that is not a number.
  EXPECT_EQ(Robots::RotatedX(0, 32767, -32768, 0, 0), 0);
  EXPECT_EQ(Robots::RotatedY(0, 0, 0, -32768, 32767), 0);
  EXPECT_EQ(Robots::RotatedX(std::nanf(""), 100, 0, 0, 0), 0);
}

TEST_F(RobotTableTest, InvariantsReportBrokenTables) {
  Populate({1, 2}, 2);
  EXPECT_TRUE(WorldInvariants::Check().empty());
  RobotTable[5].Exist = -1;
  RobotTable[5].Radius = Robots::BodyToRadius(0);
  RobotTable[2].Radius = 1;
  RobotTable[RobotTableSize - 1].Exist = -1;
  EXPECT_EQ(WorldInvariants::Check().size(), 3u) << ::testing::PrintToString(WorldInvariants::Check());
}
