// The teleporter dialog's logic: the new and properties fills, the controls each
// kind enables, the number boxes, and what OK writes, including that an edit
// without changes leaves the teleporter as it was and that OK edits the teleporter
// the dialog was opened for.

#include "world/TeleportForm.h"

#include "PhysicsTestSupport.h"
#include "settings/SettingsRecord.h"
#include "world/Teleport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using TeleportForm::KindControls;
using TeleportForm::OkResult;

// The teleporter table and the form mode are globals, so both are reset before and after each
// test. In mode 0 the dialog makes a new teleporter, in mode 1 it edits the selected one.
class TeleportFormTest : public physicstest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Teleport::RemoveAllTeleporters();
    TeleportForm::teleporterFormMode = 0;
  }
  void TearDown() override {
    Teleport::RemoveAllTeleporters();
    TeleportForm::teleporterFormMode = 0;
    WorldTest::TearDown();
  }

  // A new teleporter made through the dialog with its defaults and `kind`.
  static std::int16_t MakeNew(int kind, const std::string& path = "") {
    // The mode is set here because a test may have left it at 1, and OK would then edit a
    // teleporter instead of making one.
    TeleportForm::teleporterFormMode = 0;
    TeleportForm::TeleportDialogShown d = TeleportForm::FillDialog(path);
    d.kind = kind;
    std::int16_t slot = 0;
    // EXPECT and not ASSERT, because a failing ASSERT returns without a value and does not compile
    // in a function that returns one.
    EXPECT_EQ(TeleportForm::OKButton_Click(d, &slot), OkResult::Applied);
    return slot;
  }
};

TEST_F(TeleportFormTest, NewModeShowsTheDefaultsAndKeepsThePath) {
  // A value other than the default shows that the fill resets the global itself and not just the
  // dialog's copy.
  TeleporterSize = 777;
  const auto d = TeleportForm::FillDialog("/srv/exchange");
  EXPECT_EQ(d.caption, "New Teleporter");
  EXPECT_FALSE(d.statistics);
  EXPECT_EQ(TeleporterSize, 300);
  EXPECT_EQ(d.size, 300);
  EXPECT_EQ(d.kind, TeleportForm::Intrasim);
  EXPECT_TRUE(d.heterotrophs && d.veggies && d.corpses);
  EXPECT_FALSE(d.fixed || d.respectShapes);
  EXPECT_EQ(d.pollEvery, "10");
  EXPECT_EQ(d.botsPerPoll, "10");
  EXPECT_EQ(d.path, "/srv/exchange");
}

TEST_F(TeleportFormTest, EachKindEnablesItsControls) {
  // The parentheses around KindControls are needed: the preprocessor does not treat braces as
  // grouping and would split the macro's arguments at the commas inside.
  EXPECT_EQ(TeleportForm::TeleportOption_Click(TeleportForm::Inbound), (KindControls{true, false, true}));
  EXPECT_EQ(TeleportForm::TeleportOption_Click(TeleportForm::Outbound), (KindControls{true, true, false}));
  EXPECT_EQ(TeleportForm::TeleportOption_Click(TeleportForm::Intrasim), (KindControls{false, true, false}));
  EXPECT_EQ(TeleportForm::TeleportOption_Click(TeleportForm::Internet), (KindControls{false, true, true}));
}

// Text after the number is ignored, an exponent is read, and text without a number gives 0. The
// result is held between 0 and 32767, so "-5" gives 0 and "99999" gives 32767. Halves go to the
// even neighbour: 7.5 becomes 8 and 6.5 becomes 6.
TEST_F(TeleportFormTest, NumberBoxesTakeTheLeadingNumberWithinRange) {
  const std::pair<const char*, int> cases[] = {
      {"10", 10}, {"10abc", 10}, {"", 0},      {"abc", 0},        {"1e2", 100},
      {"-5", 0},  {"99999", 32767}, {" 7.5", 8}, {"6.5", 6},      {"32767", 32767},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(TeleportForm::NumberBox(text), value) << '"' << text << '"';
}

// Each kind sets its own flag to -1 and leaves the other three at 0. The poll countdown of a new
// teleporter starts at its full interval.
TEST_F(TeleportFormTest, OkSetsTheKindFlagsAndTheFixedState) {
  struct Case {
    int kind;
    std::int16_t in, out, local, internet;
  };
  const Case cases[] = {{TeleportForm::Inbound, -1, 0, 0, 0},
                        {TeleportForm::Outbound, 0, -1, 0, 0},
                        {TeleportForm::Intrasim, 0, 0, -1, 0},
                        {TeleportForm::Internet, 0, 0, 0, -1}};
  for (const Case& c : cases) {
    const std::int16_t slot = MakeNew(c.kind, "folder");
    const TeleporterRecord& t = TeleporterTable[slot];
    EXPECT_EQ(t.In, c.in) << c.kind;
    EXPECT_EQ(t.Out, c.out) << c.kind;
    EXPECT_EQ(t.Local, c.local) << c.kind;
    EXPECT_EQ(t.Internet, c.internet) << c.kind;
    EXPECT_EQ(t.Path, "folder");
    EXPECT_EQ(t.DriftH, -1);
    EXPECT_EQ(t.PollInterval, 10);
    EXPECT_EQ(t.PollCountdown, 10);
    EXPECT_EQ(t.BotsPerPoll, 10);
    EXPECT_EQ(t.TeleportVeggies, -1);
  }

  // "Fixed" on a drifting teleporter stops it at once; unchecking it again keeps
  // the (zero) velocity and lets it drift.
  TeleporterTable[1].Vel = Common::VecMake(2, -1);
  // The selection and mode 1 must be set before the fill, which takes from them the teleporter to
  // show.
  SelectedTeleporter = 1;
  TeleportForm::teleporterFormMode = 1;
  auto d = TeleportForm::FillDialog("");
  d.fixed = true;
  ASSERT_EQ(TeleportForm::OKButton_Click(d), OkResult::Applied);
  EXPECT_EQ(TeleporterTable[1].DriftH, 0);
  EXPECT_EQ(TeleporterTable[1].DriftV, 0);
  EXPECT_EQ(TeleporterTable[1].Vel, Vector{});
  // A second fill checks the way back: cleared drift flags must show as a ticked Fixed box.
  d = TeleportForm::FillDialog("");
  EXPECT_TRUE(d.fixed);
}

TEST_F(TeleportFormTest, PropertiesOkWithoutEditsLeavesTheTeleporterAsItWas) {
  // On a 12000 x 4000 field the width of a size-300 teleporter is 100, and the
  // size recomputed from it comes out a hair below 300.
  LiveSettings.FieldWidth = 12000;
  // The field is set before the teleporter is made because its width is derived from the field:
  // 300 * 4000 / 12000 = 100.
  LiveSettings.FieldHeight = 4000;
  const std::int16_t slot = MakeNew(TeleportForm::Outbound, "out");
  // The count and the countdown get values a new teleporter does not have, so a reset of either
  // would show.
  TeleporterTable[slot].NumTeleported = 42;
  TeleporterTable[slot].PollCountdown = 3;
  const TeleporterRecord before = TeleporterTable[slot];
  SelectedTeleporter = slot;
  TeleportForm::teleporterFormMode = 1;
  // Several rounds, because a small loss could add up: if the fill cut the size to 299, each OK
  // would write a smaller teleporter for the next fill to read.
  for (int round = 0; round < 3; ++round) {
    const auto d = TeleportForm::FillDialog("");
    EXPECT_EQ(d.caption, "Teleporter Properties");
    EXPECT_TRUE(d.statistics);
    EXPECT_EQ(d.size, 300);
    EXPECT_EQ(d.numTeleported, "42");
    EXPECT_EQ(d.kind, TeleportForm::Outbound);
    ASSERT_EQ(TeleportForm::OKButton_Click(d), OkResult::Applied);
  }
  // OK restarts the poll countdown, here from 3 to 10. Every other field must match exactly.
  TeleporterRecord expected = before;
  expected.PollCountdown = expected.PollInterval;
  EXPECT_EQ(TeleporterTable[slot], expected);
}

TEST_F(TeleportFormTest, ResizingKeepsTheCornerAndFollowsTheFieldRatio) {
  const std::int16_t slot = MakeNew(TeleportForm::Intrasim);
  const Vector corner = TeleporterTable[slot].Pos;
  SelectedTeleporter = slot;
  TeleportForm::teleporterFormMode = 1;
  auto d = TeleportForm::FillDialog("");
  d.size = 1000;
  ASSERT_EQ(TeleportForm::OKButton_Click(d), OkResult::Applied);
  // The height takes the size as it is, and the width is the size times the field's height over
  // its width, 1000 * 3/4 = 750 here.
  EXPECT_EQ(TeleporterTable[slot].Height, 1000);
  EXPECT_EQ(TeleporterTable[slot].Width, 750);
  EXPECT_EQ(TeleporterTable[slot].Pos, corner);
}

// Removing teleporter 1 moves the later ones down, so the one opened as number 3 is number 2 when
// OK is pressed. The dialog has to follow that move: number 2 gets the new kind, and its
// neighbour, now number 1, stays as it was.
TEST_F(TeleportFormTest, OkEditsTheTeleporterTheDialogWasOpenedFor) {
  MakeNew(TeleportForm::Intrasim);
  MakeNew(TeleportForm::Intrasim);
  MakeNew(TeleportForm::Intrasim);
  SelectedTeleporter = 3;
  TeleportForm::teleporterFormMode = 1;
  auto d = TeleportForm::FillDialog("");
  d.kind = TeleportForm::Outbound;
  // Another one selected, and an earlier one removed, while the dialog is open.
  SelectedTeleporter = 2;
  Teleport::RemoveTeleporter(1);
  std::int16_t slot = 0;
  ASSERT_EQ(TeleportForm::OKButton_Click(d, &slot), OkResult::Applied);
  EXPECT_EQ(slot, 2);
  EXPECT_EQ(TeleporterTable[2].Out, -1);
  EXPECT_EQ(TeleporterTable[1].Out, 0);

  // Deleted while the dialog is open: nothing is edited.
  d = TeleportForm::FillDialog("");
  const auto table = TeleporterTable;
  Teleport::RemoveTeleporter(SelectedTeleporter);
  // Taken after the removal, so the comparison below sees only what OK does.
  const auto afterRemoval = TeleporterTable;
  EXPECT_EQ(TeleportForm::OKButton_Click(d), OkResult::NoTeleporter);
  EXPECT_EQ(TeleporterTable, afterRemoval);
}

// The dialog still fills when the table is full; the refusal comes at OK. Comparing the whole
// table and the count shows that no half-made teleporter is left behind.
TEST_F(TeleportFormTest, AnEleventhTeleporterIsRefusedAndChangesNothing) {
  for (int k = 0; k < MaxTeleporters; ++k) MakeNew(TeleportForm::Intrasim);
  const auto table = TeleporterTable;
  TeleportForm::teleporterFormMode = 0;
  const auto d = TeleportForm::FillDialog("");
  EXPECT_EQ(TeleportForm::OKButton_Click(d), OkResult::CouldNotCreate);
  EXPECT_EQ(TeleporterTable, table);
  EXPECT_EQ(TeleporterCount, MaxTeleporters);
}

}  // namespace
