// The league window in the running program: shown when a league starts, its two
// list buttons clicked, its File menu's Save and Reset.

#include "app/gui/MDIForm1.h"
#include "app/gui/Services.h"
#include "net/F1Mode.h"
#include "net/LeagueForm.h"
#include "net/gui/LeagueForm.h"
#include "settings/SettingsRecord.h"
#include "settings/optionsform.h"
#include "storage/SettingsFile.h"
#include "app/Form1.h"
#include "app/Forms.h"
#include "world/Robots.h"

#include "tests/ProgramTestWorld.h"
#include "tests/gui/GuiTestSupport.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

using guitest::RunUntil;

// Starts a league from a saved settings file and checks its window, its dialogs and the files it
// writes. SetUp saves the settings with LeagueOnStart set, loads the window and starts the
// simulation, so the first match is already set up when a test body begins. The tests then work
// the window's own buttons and actions, and read the outcome from its labels, from the recorded
// dialogs and from the league folder. The league tables are static, so they must be cleared before
// the window is made.
class LeagueFormGuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = guitest::MakeProgramHome("vivarix-league-");
    gui::Services::Shown.clear();
    // Yes also accepts the offer to make a new league file, which comes up during SetUp because
    // the fresh folder has none.
    gui::Services::AutoAnswer = [](const gui::Services::Dialog&) { return Host::Answer::Yes; };
    gui::Services::EndProcessHook = [](int) {};
    Form1::LeaveMainLoop();
    Form1::Visible = false;
    std::fill(RobotTable.begin(), RobotTable.end(), RobotRecord{});
    HighestRobotSlot = 0;
    F1Mode::RestartRequest = 0;
    F1Mode::LeagueOn = 0;
    F1Mode::RerunLeague = 0;
    F1Mode::LeagueTable = {};
    F1Mode::ChallengerTable = {};
    LeagueForm::View = {};
    // The name is the prefix of the files on disk: F1 gives F1leaguetable.txt and the folder
    // F1league.
    optionsform::Leaguename = "F1";

    // A league of the grazers and the hunters, run on start.
    MDIForm1::MainDir = home_.string();
    TmpOtps = SettingsRecord{};
    SetStartupDefaults(TmpOtps);
    TmpOtps.UserSeedOn = -1;
    TmpOtps.UserSeed = 7;
    TmpOtps.F1Conditions = -1;
    // -1 is the on value of these flags, as the check of LeagueOn shows.
    TmpOtps.LeagueOnStart = -1;
    TmpOtps.Specie[0] = programtest::ShippedSpecies("Clover.txt", 10, true);
    TmpOtps.Specie[1] = programtest::ShippedSpecies("Grazer.txt", 5, false);
    TmpOtps.Specie[2] = programtest::ShippedSpecies("Hunter.txt", 5, false);
    TmpOtps.SpeciesCount = 3;
    ASSERT_TRUE(optionsform::savesett(home_.string() + "\\settings\\lastexit.set"));
    window_ = std::make_unique<gui::MDIForm1>();
    window_->MDIForm_Load({}, {});
    window_->StartNewSimulation();
    league_ = window_->League();
  }

  void TearDown() override {
    // Destroys the league window too, so league_ must not be used from here on.
    window_.reset();
    gui::Services::AutoAnswer = nullptr;
    gui::Services::EndProcessHook = nullptr;
    Form1::LeaveMainLoop();
    F1Mode::LeagueOn = 0;
    F1Mode::F1ContestOn = 0;
    optionsform::Leaguename.clear();
    qunsetenv("VIVARIX_HOME");
    std::error_code ignored;
    fs::remove_all(home_, ignored);
  }

  // Counts exact matches since SetUp cleared the list. The counts add up over a test, so a count
  // that stays at 1 means the dialog did not come again.
  int TimesShown(const QString& text) const {
    return static_cast<int>(std::count_if(gui::Services::Shown.begin(), gui::Services::Shown.end(),
                                          [&](const gui::Services::Dialog& d) { return d.text == text; }));
  }

  // A label that fills its own background is a highlighted one; in the league list these are the
  // two robots now fighting.
  bool Lit(int index) const { return league_->Robname(index)->autoFillBackground(); }

  fs::path home_;
  std::unique_ptr<gui::MDIForm1> window_;
  gui::LeagueForm* league_ = nullptr;
};

TEST_F(LeagueFormGuiTest, ShowsTheFirstMatchAndSwitchesBetweenItsLists) {
  ASSERT_EQ(F1Mode::LeagueOn, -1);
  ASSERT_TRUE(league_->isVisible());
  EXPECT_EQ(league_->windowTitle(), QStringLiteral("League Table"));
  EXPECT_EQ(league_->F1ChallengeOption()->text(), QStringLiteral("F1 Challenge League"));
  EXPECT_EQ(league_->ChallengersOption()->text(), QStringLiteral("Challengers"));
  // Neither button is down until the user presses one.
  EXPECT_FALSE(league_->F1ChallengeOption()->isChecked());
  EXPECT_FALSE(league_->ChallengersOption()->isChecked());

  // Grazer took rank 1 unfought; Hunter took rank 2 and challenges it.
  EXPECT_EQ(league_->Robname(0)->text(), QStringLiteral("Grazer"));
  EXPECT_EQ(league_->Robname(1)->text(), QStringLiteral("Hunter"));
  EXPECT_TRUE(Lit(0));
  EXPECT_TRUE(Lit(1));
  // Labels 0 to 29 are the rows of the list. With two robots ranked, the rows from 2 on must be
  // hidden along with their rank numbers.
  for (int a = 2; a < 30; ++a) {
    EXPECT_FALSE(league_->Robname(a)->isVisible()) << a;
    EXPECT_FALSE(league_->RankLabel(a)->isVisible()) << a;
  }
  EXPECT_TRUE(league_->RankLabel(1)->isVisible());
  EXPECT_EQ(league_->Robname(30)->text(), QStringLiteral("Hunter"));
  // The size is given in twips at 15 to the pixel; integer division makes it 616 by 433.
  EXPECT_EQ(league_->size(), QSize(9240 / 15, 6500 / 15));

  // The queue: Hunter's entry went with it into the league, so nothing waits.
  QTest::mouseClick(league_->ChallengersOption(), Qt::LeftButton);
  EXPECT_TRUE(league_->ChallengersOption()->isChecked());
  EXPECT_FALSE(league_->F1ChallengeOption()->isChecked());
  // An empty queue hides all thirty rows, but label 30 stands apart from the list and goes on
  // naming the challenger.
  for (int a = 0; a < 30; ++a) EXPECT_FALSE(league_->Robname(a)->isVisible()) << a;
  EXPECT_EQ(league_->Robname(30)->text(), QStringLiteral("Hunter"));

  QTest::mouseClick(league_->F1ChallengeOption(), Qt::LeftButton);
  EXPECT_TRUE(league_->F1ChallengeOption()->isChecked());
  EXPECT_TRUE(league_->Robname(1)->isVisible());
  EXPECT_TRUE(Lit(1));
  // The simulation runs the match meanwhile.
  const auto cycles = LiveSettings.TotalCycles;
  EXPECT_TRUE(RunUntil([&] { return LiveSettings.TotalCycles >= cycles + 3; }));
}

TEST_F(LeagueFormGuiTest, SaveWritesTheLeagueAndResetReloadsIt) {
  // This one comes from SetUp; it is the base for the check after the reset.
  ASSERT_EQ(TimesShown(QStringLiteral("League file does not exist.  Make a new one?")), 1);
  league_->SaveAction()->trigger();
  EXPECT_EQ(TimesShown(QStringLiteral("League file saved successfully.")), 1);
  const fs::path table = home_ / "Leagues" / "F1leaguetable.txt";
  ASSERT_TRUE(fs::exists(table));
  EXPECT_TRUE(fs::exists(home_ / "Leagues" / "F1league" / "Grazer.txt"));

  // No keeps the league as it runs.
  gui::Services::AutoAnswer = [](const gui::Services::Dialog& d) {
    // Only the dialog with this title is refused, so that any other question would still be
    // answered with Yes and show up in the counts.
    return d.title == QStringLiteral("Reset League") ? Host::Answer::No : Host::Answer::Yes;
  };
  league_->ResetAction()->trigger();
  EXPECT_EQ(TimesShown(QStringLiteral("This will reload all league settings, losing current results.  Are you sure?")),
            1);
  // The second question follows only a Yes to the first, so it must not have been asked yet.
  EXPECT_EQ(TimesShown(QStringLiteral("Are you sure?")), 0);

  // Yes starts anew and reads the saved league: no new league is offered.
  gui::Services::AutoAnswer = [](const gui::Services::Dialog&) { return Host::Answer::Yes; };
  league_->ResetAction()->trigger();
  // The second question may come only when the event loop runs again, so it is waited for instead
  // of being checked at once.
  ASSERT_TRUE(RunUntil([&] { return TimesShown(QStringLiteral("Are you sure?")) == 1; }));
  // Still the one from SetUp: the reset found the saved table and had no need to offer a new one.
  EXPECT_EQ(TimesShown(QStringLiteral("League file does not exist.  Make a new one?")), 1);
  EXPECT_EQ(F1Mode::LeagueOn, -1);
  EXPECT_TRUE(league_->isVisible());
  EXPECT_EQ(league_->Robname(0)->text(), QStringLiteral("Grazer"));
  EXPECT_EQ(league_->Robname(1)->text(), QStringLiteral("Hunter"));
  // The defender read from the file fights with the DNA of the entrants' folder.
  EXPECT_EQ(LiveSettings.Specie[2].Path, "&#\\Leagues\\F1league");
  int hunters = 0;
  // The condition adds 0 or 1 for each slot. The expected 5 is the number of hunters given in
  // SetUp.
  for (int i = 1; i <= HighestRobotSlot; ++i) hunters += RobotTable[i].Exist && RobotTable[i].FName == "Hunter.txt";
  EXPECT_EQ(hunters, 5);
}

}  // namespace
