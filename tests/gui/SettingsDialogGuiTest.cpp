// The settings dialog in the program: opened from its menu entries and the
// toolbar, filled from the edit copy, edited with the mouse and the keyboard, and
// ended with "Change", "Start new" and "Cancel"; "Load settings" and "Save
// settings" with files.

#include "app/Form1.h"
#include "app/Forms.h"
#include "app/gui/MDIForm1.h"
#include "app/gui/Services.h"
#include "net/F1Mode.h"
#include "net/IntOpts.h"
#include "settings/optionsform.h"
#include "settings/RunOptions.h"
#include "settings/Scripts.h"
#include "settings/SettingsRecord.h"
#include "settings/gui/UpDown.h"
#include "settings/gui/CostsForm.h"
#include "settings/gui/EnergyForm.h"
#include "settings/gui/MutationsProbability.h"
#include "settings/gui/PhysicsOptions.h"
#include "settings/gui/optionsform.h"
#include "storage/SettingsFile.h"
#include "world/Robots.h"

#include "tests/ProgramTestWorld.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/TempProgramFolder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// Drives the settings dialog with clicks and keys and compares three layers: the controls, the
// edit copy TmpOtps and the running LiveSettings. Many edits land in TmpOtps at once; "Change" and
// "Start new" carry them into LiveSettings, while Cancel leaves them in the copy. WithDialog
// triggers an action that blocks in a modal dialog and runs the test's body from inside it, and
// WithSubDialog nests the same scheme for the energy, physics, costs and mutation dialogs. File
// choices and questions are answered through hooks, which TearDown clears along with the shared
// league and loop state.
std::string FileText(const fs::path& p) { return TempProgramFolder::Read(p); }

// The first showing of a new window is activated by the platform a moment later.
void WaitActive(QWidget* w) {
  // Waits at most 200 x 10 ms, about two seconds. Handlers that run when a box gains or loses the
  // focus need an active window, so the tests must not type before this returns.
  for (int k = 0; k < 200 && !w->isActiveWindow(); ++k) {
    w->activateWindow();
    QTest::qWait(10);
  }
  EXPECT_TRUE(w->isActiveWindow());
}

class SettingsDialogGuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = folder_.Root();
    fs::create_directories(home_ / "robots");
    for (const auto& e : fs::directory_iterator(fs::path(VIVARIX_SOURCE_DIR) / "robots"))
      fs::copy_file(e.path(), home_ / "robots" / e.path().filename());
    qputenv("VIVARIX_HOME", QByteArray::fromStdString(home_.string()));
    gui::Services::Shown.clear();
    // As the lambda reads answer_ at the time of the question, a test can change the reply at any
    // point; an empty answer_ means Yes. The end of the process is swallowed, so closing cannot
    // take the test run down.
    gui::Services::AutoAnswer = [this](const gui::Services::Dialog& d) {
      return answer_ ? answer_(d) : Host::Answer::Yes;
    };
    gui::Services::EndProcessHook = [](int) {};
    // The loop, the robots, the league switches and the scripts are process-wide and may still
    // hold what an earlier test left. They are reset, and the last-exit file is written, before
    // the window is created, because MDIForm_Load picks the file up.
    Form1::LeaveMainLoop();
    Form1::Visible = false;
    std::fill(RobotTable.begin(), RobotTable.end(), RobotRecord{});
    HighestRobotSlot = 0;
    F1Mode::F1ContestOn = 0;
    F1Mode::LeagueOn = 0;
    F1Mode::MaxRounds = 5;
    IntOpts::InternetNickname.clear();
    IntOpts::FtpPassword.clear();
    ScriptTable = {};
    // A last-exit file with two of the shipped species.
    ASSERT_TRUE(guitest::WriteLastExit(home_, 7,
                                       {programtest::ShippedSpecies("Clover.txt", 10, true),
                                        programtest::ShippedSpecies("Grazer.txt", 4, false)}));
    window_ = std::make_unique<gui::MDIForm1>();
    window_->MDIForm_Load({}, {});
  }

  void TearDown() override {
    window_.reset();
    // Tests set this to a lambda that refers to their local variables, which are gone by now, so
    // it may not survive the test.
    gui::optionsform::ChooseFile = nullptr;
    gui::Services::AutoAnswer = nullptr;
    gui::Services::EndProcessHook = nullptr;
    Form1::LeaveMainLoop();
    F1Mode::F1ContestOn = 0;
    F1Mode::LeagueOn = 0;
    F1Mode::RestartSimOption = 0;
    ::optionsform::Leaguename.clear();
    // Undoes the lock that the database test puts on the recording options; it is set without a
    // window and could reach the next test.
    optionsform::DBOptsEnable(true);
    qunsetenv("VIVARIX_HOME");
  }

  QAction* Action(const char* name) const {
    auto* a = window_->findChild<QAction*>(QString::fromLatin1(name));
    EXPECT_NE(a, nullptr) << name;
    return a;
  }

  // Triggers `action`, which opens the dialog modally, and runs `body` on the open
  // dialog. A body that leaves the dialog open has it cancelled.
  void WithDialog(QAction* action, const std::function<void(gui::optionsform&)>& body) {
    // ran shows whether the callback got as far as the dialog; without it, a dialog that did not
    // open could pass with none of the body's checks made.
    bool ran = false;
    // The action does not return while the modal dialog is open, so the body is queued beforehand.
    // The zero timer then fires in the dialog's own event loop.
    QTimer::singleShot(0, [&] {
      gui::optionsform* d = gui::optionsform::Existing();
      ASSERT_NE(d, nullptr);
      EXPECT_TRUE(d->isVisible());
      WaitActive(d);
      ran = true;
      body(*d);
      // Without a close here the dialog's event loop would go on and trigger would not return.
      if (d->isVisible()) Click(*d, "Cancel");
    });
    action->trigger();
    EXPECT_TRUE(ran);
  }

  template <class W = QWidget>
  static W* Control(gui::optionsform& d, const char* name) {
    W* w = d.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  static void Click(gui::optionsform& d, const char* name) { Press(Control<QAbstractButton>(d, name)); }
  // A click where a check box or an option takes it: on its mark at the left.
  static void Press(QAbstractButton* b) {
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(std::min(8, b->width() / 2), b->height() / 2));
  }
  // Replaces a box's text as a user does: select all, then type.
  static void Type(gui::optionsform& d, const char* name, const QString& text) {
    QLineEdit* box = Control<QLineEdit>(d, name);
    box->setFocus();
    // The box goes through empty text before the new characters arrive one by one, so a handler on
    // text changes sees the empty string and then the partial entries. With an empty text argument
    // the box is just cleared.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
  }
  static void ShowTab(gui::optionsform& d, int tab) { d.Tabs()->setCurrentIndex(tab); }

  bool Shown(const QString& text) const {
    for (const auto& dlg : gui::Services::Shown)
      if (dlg.text == text) return true;
    return false;
  }

  TempProgramFolder folder_;
  fs::path home_;
  std::unique_ptr<gui::MDIForm1> window_;
  std::function<Host::Answer(const gui::Services::Dialog&)> answer_;
};

TEST_F(SettingsDialogGuiTest, EachMenuEntryOpensItsTabAndNothingIsCopied) {
  struct Entry {
    const char* action;
    int tab;
  };
  const Entry entries[] = {
      {"Species", 0},           {"fisica", 1},   {"costi", 2},
      {"moltiplicatore", 3}, {"Leagues", 4}, {"listcont", 5},
      {"autos", 6},          {"Recording", 6},
  };
  TmpOtps.MutOscHighCycles = 4242;  // an edit of earlier that the menus keep
  for (const Entry& e : entries) {
    WithDialog(Action(e.action), [&](gui::optionsform& d) {
      EXPECT_EQ(d.Tabs()->currentIndex(), e.tab) << e.action;
      EXPECT_EQ(d.windowTitle(), QStringLiteral("Simulation Settings"));
      EXPECT_EQ(Control<QLineEdit>(d, "CyclesHi")->text(), QStringLiteral("4242"));
      EXPECT_LE(d.width(), 1366);
      EXPECT_LE(d.frameGeometry().height(), 768);
    });
  }
  EXPECT_EQ(TmpOtps.MutOscHighCycles, 4242);
}

TEST_F(SettingsDialogGuiTest, TheFillShowsTheRecordWithoutChangingIt) {
  // Wrapping in both directions with Toroidal off is a state that ticking the toroid box does not
  // produce, since that sets all three. If filling the boxes ran their click handlers, the record
  // might not come back unchanged.
  TmpOtps.Toroidal = 0;
  TmpOtps.TopDownWrap = -1;
  TmpOtps.RightLeftWrap = -1;
  TmpOtps.FluidSolid = 0;
  TmpOtps.FluidViscosity = 2.5e-5;
  TmpOtps.MaxVelocity = 250;
  // The slider works in powers of two, so 0.7 is shown at position -1 as 1/ 2 X; the record must
  // still hold 0.7 afterwards and not 0.5.
  TmpOtps.MutationMultiplier = 0.7f;
  TmpOtps.ShotExchangeProp = 0.5f;
  TmpOtps.ShotExchangeFix = 30000;
  TmpOtps.AutosaveSimMinutes = 500;
  TmpOtps.AutosaveRobName = "bestbot";
  TmpOtps.MutOscillation = -1;
  TmpOtps.MutOscLowCycles = 123456;
  // Made equal to the running multiplier, so that a fill which takes the live value over does not
  // count as a change.
  TmpOtps.Costs[CostIndex::CostMultiplier] = LiveSettings.Costs[CostIndex::CostMultiplier];
  IntOpts::FtpPassword = "hidden";
  IntOpts::InternetNickname = "me";
  // The number of rounds is not part of the record. A 0 is replaced by 5 during the opening, both
  // in the box and in F1Mode.
  F1Mode::MaxRounds = 0;
  // The dialog's load reads the species' comments from their DNA files; the fill
  // that every opening runs changes nothing.
  gui::optionsform::Get();
  const SettingsRecord before = TmpOtps;
  WithDialog(Action("moltiplicatore"), [&](gui::optionsform& d) {
    EXPECT_EQ(Control<QLabel>(d, "MutLab")->text(), QStringLiteral("1/ 2 X"));
    EXPECT_EQ(Control<QSlider>(d, "MutSlide")->value(), -1);
    EXPECT_TRUE(Control<QCheckBox>(d, "MutOscill")->isChecked());
    EXPECT_EQ(Control<QLineEdit>(d, "CyclesLo")->text(), QStringLiteral("123456"));
    EXPECT_EQ(Control<QLineEdit>(d, "Prop")->text(), QStringLiteral(" 50"));
    EXPECT_EQ(Control<QLineEdit>(d, "Fixed")->text(), QStringLiteral("30000"));
    EXPECT_TRUE(Control<QRadioButton>(d, "ExchangeProp")->isChecked());
    EXPECT_EQ(Control<QLineEdit>(d, "AutoSimTxt")->text(), QStringLiteral("500"));
    EXPECT_EQ(Control<QLineEdit>(d, "AutoRobPath")->text(), QStringLiteral("bestbot"));
    EXPECT_EQ(Control<QLineEdit>(d, "IntName")->text(), QStringLiteral("me"));
    QLineEdit* password = Control<QLineEdit>(d, "password");
    EXPECT_EQ(password->text(), QStringLiteral("hidden"));
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Control<QLineEdit>(d, "ContestsText")->text(), QStringLiteral("5"));
    EXPECT_EQ(Control<QPushButton>(d, "PauseButton")->text(), QStringLiteral("Unpaused"));
  });
  EXPECT_TRUE(TmpOtps == before);
  EXPECT_EQ(F1Mode::MaxRounds, 5);
  EXPECT_TRUE(optionsform::InternetSettingsKnown);
}

TEST_F(SettingsDialogGuiTest, ChangeTakesTheEditedControlsIntoTheRunningSimulation) {
  window_->StartNewSimulation();
  ASSERT_TRUE(Form1::LoopRunning());
  // Paused on purpose: Change has to set it back to running.
  Form1::Active = false;
  WithDialog(Action("autos"), [&](gui::optionsform& d) {
    Type(d, "AutoSimTxt", QStringLiteral("7"));
    Type(d, "AutoSimPath", QStringLiteral("my\"run"));  // the quote cannot be typed
    Press(Control<QCheckBox>(d, "DeleteOldFiles"));
    QTest::mouseClick(Control<gui::UpDown>(d, "AutoRobUpDn")->UpButton(), Qt::LeftButton);
    QTest::mouseClick(Control<gui::UpDown>(d, "AutoRobUpDn")->UpButton(), Qt::LeftButton);
    EXPECT_EQ(Control<QLineEdit>(d, "AutoRobTxt")->text(), QStringLiteral("2"));
    ShowTab(d, gui::optionsform::PhysicsAndCosts);
    Press(Control<QRadioButton>(d, "ExchangeFix"));
    // Both amounts are typed although only the fixed one is in use. 20000 arrives as 10000 and the
    // 50 percent as 0.5, and both are stored.
    Type(d, "Fixed", QStringLiteral("20000"));
    Type(d, "Prop", QStringLiteral("50"));
    ShowTab(d, gui::optionsform::Internet);
    // Of these 17 characters the first ten are kept, nickname-t, in memory as well as in
    // intsett.ini.
    Type(d, "IntName", QStringLiteral("nickname-too-long"));
    ShowTab(d, gui::optionsform::Mutations);
    Control<QSlider>(d, "MutSlide")->setFocus();
    // One step right takes the slider from 0 to 1, and 2 to the power 1 gives the multiplier 2.
    QTest::keyClick(Control<QSlider>(d, "MutSlide"), Qt::Key_Right);
    EXPECT_EQ(Control<QLabel>(d, "MutLab")->text(), QStringLiteral(" 2 X"));
    // The focus is still in the slider: nothing else is lost when the button is
    // pressed from the keyboard.
    QPushButton* change = Control<QPushButton>(d, "OKButton");
    change->setFocus();
    QTest::keyClick(change, Qt::Key_Space);
    EXPECT_FALSE(d.isVisible());
  });
  EXPECT_EQ(LiveSettings.AutosaveSimMinutes, 7);
  EXPECT_EQ(LiveSettings.AutosaveSimName, "myrun");
  EXPECT_EQ(LiveSettings.AutosaveDeleteOldSims, -1);
  EXPECT_EQ(LiveSettings.AutosaveRobMinutes, 2);
  EXPECT_EQ(LiveSettings.ShotExchangeIsProp, 0);
  EXPECT_EQ(LiveSettings.ShotExchangeFix, 10000);
  EXPECT_EQ(LiveSettings.ShotExchangeProp, 0.5f);
  EXPECT_EQ(LiveSettings.MutationMultiplier, 2.0f);
  EXPECT_TRUE(Form1::Active);  // "Change" runs the simulation on
  EXPECT_EQ(IntOpts::InternetNickname, "nickname-t");
  EXPECT_NE(FileText(home_ / "intsett.ini").find("nickname-t"), std::string::npos);
  EXPECT_EQ(optionsform::Canc, 0);
}

TEST_F(SettingsDialogGuiTest, ACommonLeagueButtonNamesTheLeagueAndSwitchesItOn) {
  TmpOtps.F1Conditions = 0;
  WithDialog(Action("Leagues"), [&](gui::optionsform& d) {
    EXPECT_FALSE(Control<QCheckBox>(d, "F1Check")->isChecked());
    // A single click fills in the league's name and switches on both the league and F1 mode.
    Click(d, "LeageSBOption");
    EXPECT_EQ(Control<QLineEdit>(d, "Leaguename")->text(), QStringLiteral("Shortbot"));
    EXPECT_TRUE(Control<QCheckBox>(d, "LeagueCheck")->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(d, "F1Check")->isChecked());
    // The four options share one object name, so they are fetched as a list; findChild would
    // return only one of them.
    auto types = d.findChildren<QRadioButton*>(QStringLiteral("Leaguetype"));
    ASSERT_EQ(types.size(), 4);
    EXPECT_TRUE(types[0]->isChecked());
    Press(Control<QCheckBox>(d, "LeagueCheck"));
    EXPECT_EQ(F1Mode::LeagueOn, 0);
    Press(Control<QCheckBox>(d, "LeagueCheck"));
    // The rounds spinner is not tied to its box: it steps from its own position.
    Type(d, "ContestsText", QStringLiteral("0"));
    EXPECT_EQ(F1Mode::MaxRounds, 0);
    QTest::mouseClick(Control<gui::UpDown>(d, "ContestsUpDn")->UpButton(), Qt::LeftButton);
    EXPECT_EQ(Control<QLineEdit>(d, "ContestsText")->text(), QStringLiteral("6"));
    EXPECT_EQ(F1Mode::MaxRounds, 6);
    Press(Control<QCheckBox>(d, "RestartSimCheck"));
    EXPECT_EQ(F1Mode::RestartSimOption, -1);
    // "Change" is refused in a contest and the dialog stays.
    Click(d, "OKButton");
    // The refused OK leaves the dialog open, and WithDialog then presses Cancel. That is why Canc
    // ends at -1, while the league edits stay in the edit copy.
    EXPECT_TRUE(d.isVisible());
  });
  EXPECT_EQ(::optionsform::Leaguename, "Shortbot");  // the box the league reads when it starts
  EXPECT_EQ(F1Mode::LeagueOn, -1);
  EXPECT_EQ(TmpOtps.LeagueOnStart, -1);
  EXPECT_EQ(TmpOtps.F1Conditions, -1);
  EXPECT_TRUE(Shown(QStringLiteral("You cannot change settings in the middle of a contest. Please restart the SIM or "
                                   "disable F1 mode if you wish to continue.")));
  EXPECT_EQ(optionsform::Canc, -1);
}

TEST_F(SettingsDialogGuiTest, CancelKeepsTheEditsInTheEditCopyAndLeavesTheLiveSettings) {
  TmpOtps.MutOscHighCycles = 10000;
  const SettingsRecord live = LiveSettings;
  WithDialog(Action("moltiplicatore"), [&](gui::optionsform& d) {
    Press(Control<QCheckBox>(d, "MutOscill"));
    // One click adds 5000 to the 10000 in the box.
    QTest::mouseClick(Control<gui::UpDown>(d, "CyclesHiUpDn")->UpButton(), Qt::LeftButton);
    // The spinner steps from the box's number, not from where it stood.
    EXPECT_EQ(Control<QLineEdit>(d, "CyclesHi")->text(), QStringLiteral("15000"));
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
  });
  EXPECT_EQ(TmpOtps.MutOscillation, -1);
  EXPECT_EQ(TmpOtps.MutOscHighCycles, 15000);
  EXPECT_TRUE(LiveSettings == live);
  EXPECT_EQ(optionsform::Canc, -1);
  // The next opening shows the kept edits.
  WithDialog(Action("moltiplicatore"), [&](gui::optionsform& d) {
    EXPECT_TRUE(Control<QCheckBox>(d, "MutOscill")->isChecked());
    EXPECT_EQ(Control<QLineEdit>(d, "CyclesHi")->text(), QStringLiteral("15000"));
    const QString before = Control<QPushButton>(d, "PauseButton")->text();
    Click(d, "PauseButton");
    EXPECT_NE(Control<QPushButton>(d, "PauseButton")->text(), before);
    Click(d, "PauseButton");
    EXPECT_EQ(Control<QPushButton>(d, "PauseButton")->text(), before);
  });
}

TEST_F(SettingsDialogGuiTest, NewSimulationStartsFromTheRunningSettings) {
  TmpOtps.MutOscHighCycles = 999;  // an edit that "New Simulation" replaces
  Action("newsim")->trigger();
  // This entry opens the dialog without blocking, so the steps run straight after trigger, with no
  // queued body.
  gui::optionsform* d = gui::optionsform::Existing();
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->isVisible());
  EXPECT_FALSE(d->isModal());
  EXPECT_EQ(d->Tabs()->currentIndex(), 0);
  // 999 is gone, as this entry fills the edit copy from the running settings, whereas the tab
  // entries of the menus keep earlier edits.
  EXPECT_EQ(TmpOtps.MutOscHighCycles, LiveSettings.MutOscHighCycles);
  Type(*d, "CyclesHi", QStringLiteral("25000"));
  Click(*d, "StartNew");
  EXPECT_FALSE(d->isVisible());
  EXPECT_TRUE(Form1::LoopRunning());
  EXPECT_EQ(LiveSettings.MutOscHighCycles, 25000);
  EXPECT_EQ(LiveSettings.SpeciesCount, 2);
  int robots = 0;
  for (int i = 1; i <= HighestRobotSlot; ++i) robots += RobotTable[i].Exist != 0;
  // 10 of Clover.txt and 4 of Grazer.txt, from the last-exit file of SetUp.
  EXPECT_EQ(robots, 14);

  // From the toolbar, with the arena shown: "Start new" asks first, and a No keeps
  // the dialog and the world.
  answer_ = [](const gui::Services::Dialog&) { return Host::Answer::No; };
  WithDialog(Action("Toolbar1.newsim"), [&](gui::optionsform& dlg) {
    EXPECT_EQ(dlg.Tabs()->currentIndex(), 0);
    Click(dlg, "StartNew");
    EXPECT_TRUE(dlg.isVisible());
  });
  EXPECT_TRUE(Shown(QStringLiteral("Are you sure?")));
}

TEST_F(SettingsDialogGuiTest, SettingsLoadedAndSavedAgainAreTheSameFile) {
  // A file written by "Save settings" with values the controls cannot show.
  TmpOtps.MaxVelocity = 250;
  TmpOtps.MutationMultiplier = 100;
  TmpOtps.Costs[CostIndex::CostMultiplier] = 6;
  TmpOtps.Toroidal = 0;
  TmpOtps.TopDownWrap = -1;
  TmpOtps.RightLeftWrap = -1;
  ScriptTable[1] = ScriptRecord{1, "Robot gains", " nrg", "Kill robot"};
  const fs::path first = home_ / "settings" / "first.set";
  const fs::path second = home_ / "settings" / "second.set";
  ASSERT_TRUE(optionsform::savesett(first.string()));
  // The edit copy and the scripts are set back before loading, so the script and the multiplier
  // shown below must come from the file.
  TmpOtps = LiveSettings;
  ScriptTable = {};
  QString next;
  // Stands in for the file dialog. It captures next by reference, so setting next before a click
  // picks the file, and an empty string means the choice was cancelled.
  gui::optionsform::ChooseFile = [&](gui::optionsform::FileChoice, const QString&) { return next; };
  WithDialog(Action("Species"), [&](gui::optionsform& d) {
    next = QString::fromStdString(first.string());
    Click(d, "LoadSettings");
    ShowTab(d, gui::optionsform::Mutations);
    EXPECT_EQ(Control<QListWidget>(d, "Scripts")->count(), 1);
    EXPECT_EQ(Control<QLabel>(d, "MutLab")->text(), QStringLiteral("100 X"));
    next = QString::fromStdString(second.string());
    Click(d, "SaveSettings");
    next.clear();  // a cancelled choice does nothing
    Click(d, "LoadSettings");
  });
  ASSERT_TRUE(fs::exists(first));
  // Equal text shows that the values go from file to file past the limits of the controls: 250,
  // 100 and 6 must be written again as they were and not as the nearest value a slider or list
  // offers.
  EXPECT_TRUE(FileText(first) == FileText(second));
  EXPECT_EQ(TmpOtps.MaxVelocity, 250);
  EXPECT_EQ(TmpOtps.Costs[CostIndex::CostMultiplier], 6);
}

TEST_F(SettingsDialogGuiTest, AnExistingDatabaseIsQuestionedAndARefusalClearsTheName) {
  // The unnamed stream closes at the end of the statement, so the file is complete before the
  // dialog looks for it. It creates the file but not the folder, which must already be there.
  std::ofstream(home_ / "database" / "old.txt") << "rows";
  const QString existing = QString::fromStdString((home_ / "database" / "old.txt").string());
  // Only the question about the existing database is refused; other questions still get Yes.
  answer_ = [](const gui::Services::Dialog& dlg) {
    return dlg.text == QStringLiteral("Existing database: append new records?") ? Host::Answer::Cancel
                                                                                 : Host::Answer::Yes;
  };
  QString chosen;
  gui::optionsform::ChooseFile = [&](gui::optionsform::FileChoice c, const QString&) {
    EXPECT_EQ(c, gui::optionsform::FileChoice::Database);
    return chosen;
  };
  WithDialog(Action("Recording"), [&](gui::optionsform& d) {
    Click(d, "DBBrowse");  // cancelled: the empty name stays empty
    EXPECT_EQ(Control<QLineEdit>(d, "DBName")->text(), QString());
    Press(Control<QCheckBox>(d, "DBEnable"));
    EXPECT_EQ(TmpOtps.DatabaseOn, -1);
    chosen = existing;
    // The refusal empties the name and also unticks the box enabled just before, so DatabaseOn is
    // back at 0 when it is checked after the dialog.
    Click(d, "DBBrowse");
    EXPECT_TRUE(Shown(QStringLiteral("Existing database: append new records?")));
    EXPECT_EQ(Control<QLineEdit>(d, "DBName")->text(), QString());
    EXPECT_FALSE(Control<QCheckBox>(d, "DBEnable")->isChecked());
    // The typed name reaches the edit copy and survives the Cancel from WithDialog, although
    // recording is off.
    Type(d, "DBName", QStringLiteral("new.txt"));
  });
  EXPECT_EQ(TmpOtps.DatabaseFile, "new.txt");
  EXPECT_EQ(TmpOtps.DatabaseOn, 0);

  // While the database file is open its options are locked.
  optionsform::DBOptsEnable(false);
  WithDialog(Action("Recording"), [&](gui::optionsform& d) {
    EXPECT_FALSE(Control<QCheckBox>(d, "DBEnable")->isEnabled());
    EXPECT_TRUE(Control<QPushButton>(d, "StopDBRec")->isEnabled());
  });
}

TEST_F(SettingsDialogGuiTest, ScriptsAreComposedInTheBoxesAndDeletedFromTheList) {
  WithDialog(Action("moltiplicatore"), [&](gui::optionsform& d) {
    auto* condition = Control<QComboBox>(d, "Condition");
    auto* item = Control<QComboBox>(d, "Item");
    auto* action = Control<QComboBox>(d, "Action");
    EXPECT_EQ(condition->currentText(), QString());
    condition->setCurrentIndex(condition->findText(QStringLiteral("Robot gains")));
    item->setCurrentIndex(item->findText(QStringLiteral(" nrg")));
    // The quote is typed but dropped, so the list shows Kill robot.
    QTest::keyClicks(action->lineEdit(), QStringLiteral("Kill \"robot"));
    Click(d, "AddScript");
    auto* list = Control<QListWidget>(d, "Scripts");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral(" 1:  If Robot gains Sysvar --  nrg -- then Kill robot"));
    // Deleting without a selection shows a message and leaves the row. The row is then selected by
    // a click at the middle of its rectangle, sent to the viewport because that is the widget
    // which receives a list's mouse events.
    Click(d, "DelScript");
    EXPECT_TRUE(Shown(QStringLiteral("No Script selected")));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    Click(d, "DelScript");
    EXPECT_EQ(list->count(), 0);
  });
  // Number 0 marks a free entry; the script deleted here had been stored at index 1.
  EXPECT_EQ(ScriptTable[1].Number, 0);
}

// A modal sub-dialog that a click opens: `body` runs on it, then it is closed
// with its "Okay" / "OK" / "Exit" unless the body did.
template <class Dialog>
void WithSubDialog(QAbstractButton* opener, const char* okButton, const std::function<void(Dialog&)>& body) {
  bool ran = false;
  // Works as in WithDialog, one level deeper: the call is made from a body that already runs
  // inside the settings dialog, and the click does not return until the sub-dialog closes.
  QTimer::singleShot(0, [&] {
    // activeModalWidget gives the innermost modal window, and the cast is null if that is still
    // the settings dialog or another type.
    auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    WaitActive(d);
    ran = true;
    body(*d);
    if (d->isVisible()) QTest::mouseClick(d->template findChild<QPushButton*>(QString::fromLatin1(okButton)), Qt::LeftButton);
  });
  QTest::mouseClick(opener, Qt::LeftButton);
  EXPECT_TRUE(ran);
}

template <class W = QWidget>
W* In(QWidget& d, const char* name) {
  W* w = d.findChild<W*>(QString::fromLatin1(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

// Selects the box's text and types over it (the first key replaces it).
void TypeInto(QLineEdit* box, const QString& text) {
  box->setFocus();
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(box, text);
}

TEST_F(SettingsDialogGuiTest, GeneralTabAndEnergyDialogEditTheCopyAndChangeAppliesIt) {
  TmpOtps.FieldSize = 2;
  TmpOtps.DayNight = -1;
  TmpOtps.Daytime = 0;
  TmpOtps.DayNightLength = 1000;
  TmpOtps.PondMode = -1;
  TmpOtps.Toroidal = TmpOtps.TopDownWrap = TmpOtps.RightLeftWrap = 0;
  WithDialog(Action("fisica"), [&](gui::optionsform& d) {
    EXPECT_EQ(d.Tabs()->currentIndex(), 1);
    EXPECT_EQ(Control<QSlider>(d, "FieldSizeSlide")->value(), 2);
    QSlider* size = Control<QSlider>(d, "FieldSizeSlide");
    size->setFocus();
    // One position down, from 2 to 1, sets the field to 9327 by 6928; the width is read from the
    // edit copy, the height from its label.
    QTest::keyClick(size, Qt::Key_Left);
    EXPECT_EQ(TmpOtps.FieldWidth, 9327);
    EXPECT_EQ(Control<QLabel>(d, "FHeightLab")->text(), QStringLiteral("6928"));
    Type(d, "CustomWaste", QStringLiteral("12.5"));
    EXPECT_EQ(TmpOtps.WasteThreshold, 12);
    // One click turns on wrapping in both directions too, and the right-left box follows.
    Click(d, "ToroidCheck");
    EXPECT_EQ(TmpOtps.Toroidal, -1);
    EXPECT_EQ(TmpOtps.TopDownWrap, -1);
    EXPECT_EQ(TmpOtps.RightLeftWrap, -1);
    EXPECT_TRUE(Control<QCheckBox>(d, "RightLeftCheck")->isChecked());
    Type(d, "Gradient", QStringLiteral("25"));
    // 25 is brought down to 20 when the focus leaves the box, so the test has to move it elsewhere
    // first.
    Control<QLineEdit>(d, "LightText")->setFocus();  // leaves the gradient box
    EXPECT_EQ(Control<QLineEdit>(d, "Gradient")->text(), QStringLiteral("20"));
    EXPECT_EQ(TmpOtps.Gradient, 20.0f);
    Type(d, "EnergyScalingFactor", QString());
    EXPECT_EQ(Control<QLineEdit>(d, "EnergyScalingFactor")->text(), QStringLiteral("1"));
    Click(d, "VEGNrgType1");
    EXPECT_EQ(TmpOtps.VegEnergyMode, 1);
    EXPECT_EQ(Control<QTextEdit>(d, "VegNRGTypeText")->toPlainText(),
              QStringLiteral("Veggy nrg is independant of reproduction methods."));

    // The sub-dialog writes to the same edit copy, so its values reach LiveSettings only with
    // Change on the settings dialog.
    WithSubDialog<gui::EnergyForm>(Control<QPushButton>(d, "Energy"), "OKButton", [](gui::EnergyForm& e) {
      EXPECT_EQ(e.windowTitle(), QStringLiteral("Energy Management"));
      EXPECT_EQ(In<QLineEdit>(e, "DNLength")->text(), QStringLiteral("1000"));
      EXPECT_EQ(TmpOtps.Daytime, 0);  // the load ran no untick
      TypeInto(In<QLineEdit>(e, "DNLength"), QStringLiteral("40000"));
      // Limited to 32000 while typing: the box itself is corrected, not just the stored value.
      EXPECT_EQ(In<QLineEdit>(e, "DNLength")->text(), QStringLiteral("32000"));
      EXPECT_EQ(TmpOtps.DayNightLength, 32000);
      // Unticking the day and night cycle also sets Daytime to -1. The test therefore starts with
      // Daytime at 0, where an unwanted run of this handler would show.
      QTest::mouseClick(In<QCheckBox>(e, "DNCheck"), Qt::LeftButton, {}, QPoint(8, 8));
      EXPECT_EQ(TmpOtps.DayNight, 0);
      EXPECT_EQ(TmpOtps.Daytime, -1);
      EXPECT_FALSE(In<QLineEdit>(e, "DNLength")->isEnabled());
      QTest::mouseClick(In<QRadioButton>(e, "ThresholdMode2"), Qt::LeftButton, {}, QPoint(8, 8));
      EXPECT_EQ(TmpOtps.SunThresholdMode, 2);
      QTest::mouseClick(In<QCheckBox>(e, "SunDown"), Qt::LeftButton, {}, QPoint(8, 8));
      EXPECT_EQ(TmpOtps.SunDownOn, -1);
      TypeInto(In<QLineEdit>(e, "SunDownThreshold"), QStringLiteral("750000"));
      EXPECT_EQ(TmpOtps.SunDownThreshold, 750000);
    });
    // The interval box has no handler: "Change" takes its text.
    Type(d, "ChartInterval", QStringLiteral("250"));
    Click(d, "OKButton");
  });
  EXPECT_EQ(LiveSettings.FieldWidth, 9327);
  EXPECT_EQ(LiveSettings.WasteThreshold, 12);
  EXPECT_EQ(LiveSettings.Toroidal, -1);
  EXPECT_EQ(LiveSettings.Gradient, 20.0f);
  EXPECT_EQ(LiveSettings.VegEnergyMode, 1);
  EXPECT_EQ(LiveSettings.DayNightLength, 32000);
  EXPECT_EQ(LiveSettings.SunThresholdMode, 2);
  EXPECT_EQ(LiveSettings.SunDownThreshold, 750000);
  EXPECT_EQ(LiveSettings.GraphInterval, 250);
}

TEST_F(SettingsDialogGuiTest, PhysicsPresetsAndThePhysicsOptionsDialog) {
  TmpOtps.FluidSolid = 0;
  TmpOtps.VerticalGravity = 0;
  TmpOtps.MoveEfficiency = 0.66f;
  TmpOtps.StaticFriction = 0.9f;
  WithDialog(Action("costi"), [&](gui::optionsform& d) {
    EXPECT_EQ(d.Tabs()->currentIndex(), 2);
    QComboBox* gravity = Control<QComboBox>(d, "GravityCombo");
    EXPECT_EQ(gravity->currentText(), QStringLiteral("None"));
    gravity->setFocus();
    QTest::keyClick(gravity, Qt::Key_Down);  // "None" -> "Moon"
    EXPECT_EQ(gravity->currentText(), QStringLiteral("Moon"));
    EXPECT_EQ(TmpOtps.VerticalGravity, 0.05f);
    // The advanced dialog is open only to the custom choice; it is unlocked by FluidSolidRadio2
    // further down, which stores 2.
    EXPECT_FALSE(Control<QPushButton>(d, "ToPhysics")->isEnabled());
    Click(d, "FluidSolidRadio1");  // "Solid": no fluid, the friction combo's preset
    EXPECT_EQ(TmpOtps.FluidViscosity, 0.0);
    EXPECT_EQ(Control<QComboBox>(d, "DragCombo")->currentText(), QStringLiteral("No Fluid Resistance"));
    EXPECT_TRUE(Control<QComboBox>(d, "FrictionCombo")->isEnabled());
    QSlider* elasticity = Control<QSlider>(d, "Elasticity");
    elasticity->setFocus();
    QTest::keyClick(elasticity, Qt::Key_Home);
    EXPECT_EQ(TmpOtps.Elasticity, -1.0f);
    Click(d, "FluidSolidRadio2");
    EXPECT_EQ(TmpOtps.FluidSolid, 2);
    EXPECT_TRUE(Control<QPushButton>(d, "ToPhysics")->isEnabled());

    WithSubDialog<gui::PhysicsOptions>(Control<QPushButton>(d, "ToPhysics"), "Command2", [](gui::PhysicsOptions& p) {
      EXPECT_EQ(p.windowTitle(), QStringLiteral("Advanced Physics Options"));
      // The Moon's 0.05 goes to position 1 and comes back at the slider's resolution.
      EXPECT_EQ(In<QSlider>(p, "MiscSlider1")->value(), 1);
      // Merely opening the dialog has replaced 0.05 by 0.1: the slider counts in tenths, 0.5 goes
      // up to 1, and 1 / 10 is written back. Change later carries 0.1 into LiveSettings.
      EXPECT_EQ(TmpOtps.VerticalGravity, 0.1f);
      EXPECT_EQ(In<QSlider>(p, "MiscSlider0")->value(), 66);
      EXPECT_EQ(In<QLabel>(p, "MiscText0")->text(), QStringLiteral("66%"));
      EXPECT_EQ(TmpOtps.MoveEfficiency, 0.66f);
      EXPECT_EQ(TmpOtps.StaticFriction, 0.9f);
      // The viscosity is stored divided by 100000: 100 becomes 0.001. Once FluidText1 holds 10,
      // FluidText2 shows a figure that was not typed, 0.12.
      TypeInto(In<QLineEdit>(p, "FluidText0"), QStringLiteral("100"));
      EXPECT_EQ(In<QTextEdit>(p, "Text1")->toPlainText().left(20), QStringLiteral("Viscosity currently "));
      TypeInto(In<QLineEdit>(p, "FluidText1"), QStringLiteral("10"));
      EXPECT_EQ(In<QLineEdit>(p, "FluidText2")->text(), QStringLiteral("0.12"));
      EXPECT_DOUBLE_EQ(TmpOtps.FluidViscosity, 0.001);
      QTest::mouseClick(In<QCheckBox>(p, "Toggles1"), Qt::LeftButton, {}, QPoint(8, 8));
      EXPECT_EQ(TmpOtps.PlanetEaters, -1);
      TypeInto(In<QLineEdit>(p, "PlanetEatersText"), QStringLiteral("14.4"));
      // Typed in thousands: 14.4 x 1000 = 14400.
      EXPECT_EQ(TmpOtps.PlanetEatersG, 14400.0f);
      QTest::mouseClick(In<QPushButton>(p, "Command0"), Qt::LeftButton);
      EXPECT_TRUE(In<QTextEdit>(p, "Text1")->toPlainText().startsWith(QStringLiteral("Vivarix uses the following units:")));
    });
    // Opened again, the G box shows the stored value in thousands.
    WithSubDialog<gui::PhysicsOptions>(Control<QPushButton>(d, "ToPhysics"), "Command2", [](gui::PhysicsOptions& p) {
      EXPECT_EQ(In<QLineEdit>(p, "PlanetEatersText")->text(), QStringLiteral("14.4"));
      EXPECT_TRUE(In<QLineEdit>(p, "PlanetEatersText")->isEnabled());
    });
    Click(d, "OKButton");
  });
  EXPECT_EQ(LiveSettings.VerticalGravity, 0.1f);
  EXPECT_EQ(LiveSettings.Elasticity, -1.0f);
  EXPECT_EQ(LiveSettings.FluidSolid, 2);
  EXPECT_EQ(LiveSettings.PlanetEatersG, 14400.0f);
}

TEST_F(SettingsDialogGuiTest, CostPresetsAndTheCostsDialog) {
  LiveSettings.Costs[CostIndex::CostMultiplier] = 1;
  TmpOtps.Costs[CostIndex::DynamicCosts] = -1;
  TmpOtps.Costs[CostIndex::DynamicCostTargetPopulation] = 70;
  TmpOtps.Costs[12] = 5;
  WithDialog(Action("costi"), [&](gui::optionsform& d) {
    Click(d, "CostRadio1");
    EXPECT_EQ(TmpOtps.Costs[CostIndex::CondCost], 0.004f);
    // The preset overwrites the 5 set above with 0 and locks the detailed dialog, which CostRadio2
    // unlocks.
    EXPECT_EQ(TmpOtps.Costs[12], 0.0f);
    EXPECT_FALSE(Control<QPushButton>(d, "ToCosts")->isEnabled());
    Click(d, "CostRadio2");
    EXPECT_TRUE(Control<QPushButton>(d, "ToCosts")->isEnabled());
    // Set again after the presets have been at work on Costs, because the Default button is to be
    // tested on these three values.
    TmpOtps.Costs[CostIndex::DynamicCosts] = -1;
    TmpOtps.Costs[CostIndex::DynamicCostTargetPopulation] = 70;
    TmpOtps.Costs[12] = 5;
    WithSubDialog<gui::CostsForm>(Control<QPushButton>(d, "ToCosts"), "ExitButton", [](gui::CostsForm& c) {
      EXPECT_EQ(c.windowTitle(), QStringLiteral("Costs"));
      EXPECT_EQ(In<QLineEdit>(c, "Costs5")->text(), QStringLiteral(".004"));
      EXPECT_TRUE(In<QCheckBox>(c, "DynamicCosts")->isChecked());
      TypeInto(In<QLineEdit>(c, "CostX"), QStringLiteral("2"));
      EXPECT_EQ(LiveSettings.Costs[CostIndex::CostMultiplier], 2.0f);  // at once, before "Change"
      TypeInto(In<QLineEdit>(c, "Costs20"), QStringLiteral("0.5"));
      EXPECT_EQ(TmpOtps.Costs[20], 0.5f);
      // Unlike the preset, Default leaves the dynamic-cost switch, the target of 70 and Costs[12]
      // alone. It takes Costs[20] from 0.5 to 0.05 and puts the multiplier back to 1 in both the
      // edit copy and the running settings.
      QTest::mouseClick(In<QPushButton>(c, "Default"), Qt::LeftButton);
      EXPECT_EQ(In<QLineEdit>(c, "Costs20")->text(), QStringLiteral(".05"));
      EXPECT_EQ(TmpOtps.Costs[20], 0.05f);
      EXPECT_EQ(TmpOtps.Costs[CostIndex::CostMultiplier], 1.0f);
      EXPECT_EQ(LiveSettings.Costs[CostIndex::CostMultiplier], 1.0f);
      EXPECT_EQ(TmpOtps.Costs[CostIndex::DynamicCosts], -1.0f);
      EXPECT_TRUE(In<QCheckBox>(c, "DynamicCosts")->isChecked());
      EXPECT_FALSE(In<QCheckBox>(c, "DynamicCosts")->isEnabled());
      EXPECT_EQ(TmpOtps.Costs[12], 5.0f);
      EXPECT_EQ(TmpOtps.Costs[CostIndex::DynamicCostTargetPopulation], 70.0f);
    });
    Click(d, "OKButton");
  });
  EXPECT_EQ(LiveSettings.Costs[20], 0.05f);
  EXPECT_EQ(LiveSettings.CostPreset, 2);
}

TEST_F(SettingsDialogGuiTest, OpeningTheCostsDialogKeepsAParkedMultiplier) {
  // Costs suspended by the population threshold: the running multiplier is 0 and
  // the real one parked.
  LiveSettings.Costs[CostIndex::CostMultiplier] = 0;
  // While the costs are suspended the box shows 0. If filling it counted as typing, the 0 could be
  // taken as a new multiplier and the parked 3 would be lost.
  LiveSettings.SavedCostMultiplier = 3;
  TmpOtps.CostPreset = 2;
  WithDialog(Action("costi"), [&](gui::optionsform& d) {
    WithSubDialog<gui::CostsForm>(Control<QPushButton>(d, "ToCosts"), "ExitButton", [](gui::CostsForm& c) {
      EXPECT_EQ(In<QLineEdit>(c, "CostX")->text(), QStringLiteral("0"));
    });
    Click(d, "OKButton");
  });
  // Both values were set in LiveSettings only, so Change, which takes the edit copy over, must
  // leave these two as they are in the running settings.
  EXPECT_EQ(LiveSettings.SavedCostMultiplier, 3.0f);
  EXPECT_EQ(LiveSettings.Costs[CostIndex::CostMultiplier], 0.0f);
}

TEST_F(SettingsDialogGuiTest, MutationRatesOfASpeciesFromItsButton) {
  NeoMutations::SetDefaultMutationRates(TmpOtps.Specie[1].Mutables);
  // A negative rate marks a type as disabled while its size, here 400, is kept.
  TmpOtps.Specie[1].Mutables.Rate[MutationType::Reversal] = -400;
  TmpOtps.Specie[1].Mutables.Mean[MutationType::Reversal] = 3;
  TmpOtps.Specie[1].Mutables.StdDev[MutationType::Reversal] = 1;
  WithDialog(Action("Species"), [&](gui::optionsform& d) {
    QListWidget* list = Control<QListWidget>(d, "SpecList");
    ASSERT_GE(list->count(), 2);
    // The click makes species 1 current in CurrSpec, and the rates button then edits that species.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    ASSERT_EQ(optionsform::CurrSpec, 1);
    WithSubDialog<gui::MutationsProbability>(Control<QPushButton>(d, "MutRatesBut"), "Command1_1",
                                             [](gui::MutationsProbability& m) {
      MutablesRecord& r = TmpOtps.Specie[1].Mutables;
      EXPECT_EQ(m.windowTitle(), QStringLiteral("Mutation Probabilities"));
      EXPECT_EQ(m.SelectedType(), MutationType::Point);
      EXPECT_FALSE(In<QPushButton>(m, "TypeOption8")->isVisibleTo(&m));
      QTest::mouseClick(In<QPushButton>(m, "TypeOption2"), Qt::LeftButton);
      EXPECT_EQ(In<QPushButton>(m, "MutTypeEnabled")->text(), QStringLiteral("Disabled"));
      // The bounds are the mean plus and minus two standard deviations: 3 - 2 x 1 = 1 and 3 + 2 x
      // 1 = 5. A new mean of 4 with the same deviation moves them to 2 and 6.
      EXPECT_EQ(In<QLineEdit>(m, "Lower0")->text(), QStringLiteral("1"));
      EXPECT_EQ(In<QLineEdit>(m, "Upper0")->text(), QStringLiteral("5"));
      TypeInto(In<QLineEdit>(m, "Mean0"), QStringLiteral("4"));
      EXPECT_EQ(In<QLineEdit>(m, "Lower0")->text(), QStringLiteral("2"));
      EXPECT_EQ(In<QLineEdit>(m, "Upper0")->text(), QStringLiteral("6"));
      EXPECT_EQ(r.Mean[MutationType::Reversal], 4.0f);
      EXPECT_EQ(r.StdDev[MutationType::Reversal], 1.0f);
      TypeInto(In<QLineEdit>(m, "Lower0"), QStringLiteral("0"));
      In<QLineEdit>(m, "Upper0")->setFocus();  // leaves the lower bound
      // The reverse way: bounds 0 and 6 give a mean of (0 + 6) / 2 = 3 and a deviation of (6 - 0)
      // / 4 = 1.5. The test moves the focus out of the lower box before it reads them.
      EXPECT_EQ(r.Mean[MutationType::Reversal], 3.0f);
      EXPECT_EQ(r.StdDev[MutationType::Reversal], 1.5f);
      // A typed rate of a disabled type stays disabled; the toggle enables it.
      TypeInto(In<QLineEdit>(m, "Probs0"), QStringLiteral("1000"));
      EXPECT_EQ(r.Rate[MutationType::Reversal], -1000.0f);
      // The toggle flips the sign: -1000 becomes 1000.
      QTest::mouseClick(In<QPushButton>(m, "MutTypeEnabled"), Qt::LeftButton);
      EXPECT_EQ(r.Rate[MutationType::Reversal], 1000.0f);
      EXPECT_EQ(In<QPushButton>(m, "MutTypeEnabled")->text(), QStringLiteral("Enabled"));
      // With Reversal that makes five enabled rates of one in 1000. Together they come to 5 in
      // 1000, or one in 200, the figure Probs1 shows after the next type is chosen.
      for (int t : {1, 3, 5, 6}) r.Rate[t] = 1000;
      QTest::mouseClick(In<QPushButton>(m, "TypeOption1"), Qt::LeftButton);
      EXPECT_EQ(In<QLineEdit>(m, "Probs1")->text(), QStringLiteral("200"));
      // The defaults replace the rates set here, Reversal going from 1000 to 5000, and the total
      // in Probs1 is worked out anew.
      QTest::mouseClick(In<QPushButton>(m, "Command1_0"), Qt::LeftButton);  // "Default Rates"
      EXPECT_EQ(In<QLineEdit>(m, "Probs1")->text(), QStringLiteral("1001"));
      EXPECT_EQ(r.Rate[MutationType::Reversal], 5000.0f);
    });
    Click(d, "OKButton");
  });
  EXPECT_EQ(LiveSettings.Specie[1].Mutables.Rate[MutationType::Reversal], 5000.0f);
}

}  // namespace
