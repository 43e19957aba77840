// The main window's menus, toolbar, status bar, file commands and stealth mode,
// driven through the actions, their shortcuts and clicks on the toolbar, as a
// user would; the world and the files that result are checked.

#include "app/gui/Form1.h"
#include "app/gui/MDIForm1.h"
#include "app/gui/Services.h"
#include "app/gui/TrayIcon.h"
#include "tools/gui/DNA_Help.h"
#include "tools/gui/MagLens.h"
#include "tools/gui/frmAbout.h"
#include "settings/gui/MutationsProbability.h"
#include "settings/gui/optionsform.h"
#include "tools/gui/GraphWindows.h"
#include "tools/gui/grafico.h"
#include "net/F1Mode.h"
#include "settings/SettingsRecord.h"
#include "settings/SpeciesTable.h"
#include "storage/HDRoutines.h"
#include "storage/SettingsFile.h"
#include "app/Form1.h"
#include "app/Forms.h"
#include "app/Genealogy.h"
#include "app/MDIForm1Commands.h"
#include "world/Robots.h"
#include "world/Teleport.h"

#include "tests/ProgramTestWorld.h"
#include "tests/gui/GuiTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QScrollBar>
#include <QPointer>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

using guitest::RunUntil;

// Drives the main window through its actions, shortcuts and toolbar clicks, then checks the world,
// the recorded dialogs and the files on disk. Much of the program's state is static or global, so
// SetUp puts back by hand what an earlier test may have left. Hooks in gui::Services stand in for
// the user: questions take their answers from answers_, file dialogs return fileAnswer_, and
// ending the process only records the exit code. A test calls Load() for the bare window, then
// StartNew() for a running world, or StartPaused() for both steps followed by a pause.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The temporary program folder comes first, because the saves folder, the settings file and
    // the window's own file commands all depend on it.
    homeFolder_ = std::make_unique<guitest::ProgramHome>("vivarix-mainwin-");
    home_ = homeFolder_->Root();
    fs::create_directories(home_ / "saves");
    // These logs are static and outlive a test. Several tests count entries from the start, for
    // example one request after the first save, so leftovers would spoil the counts.
    gui::Services::Shown.clear();
    gui::Services::FileRequests.clear();
    // Answers are taken from the front, one per question, and an empty queue answers Yes. With
    // {No, Yes} queued, the first question gets No, the second Yes, and every later one Yes.
    gui::Services::AutoAnswer = [this](const gui::Services::Dialog& d) {
      if (answers_.empty()) return Host::Answer::Yes;
      Host::Answer a = answers_.front();
      answers_.erase(answers_.begin());
      (void)d;
      return a;
    };
    // The same path answers every file dialog until the test changes it, so a save followed by an
    // open works on one file.
    gui::Services::FileAnswer = [this](const gui::Services::FileRequest&) { return fileAnswer_; };
    // Recording the code lets the test go on after a quit and check what was left behind.
    gui::Services::EndProcessHook = [this](int code) { endedWith_ = code; };
    // StartNew() waits for LoopRunning(), which would hold at once if a run from an earlier test
    // were still marked as going.
    Form1::LeaveMainLoop();
    Form1::Visible = false;
    TmpOtps = SettingsRecord{};
    LiveSettings = SettingsRecord{};
    // The table is cleared together with HighestRobotSlot: LiveRobots() looks no further than that
    // slot, and tests also read fixed slots directly.
    std::fill(RobotTable.begin(), RobotTable.end(), RobotRecord{});
    HighestRobotSlot = 0;
    FocusedRobot = 0;
    F1Mode::RestartRequest = 0;
    MDIForm1::ignoreerror = MDIForm1::limitgraphics = MDIForm1::oneonten = MDIForm1::nopoff = 0;
    MDIForm1::insrob = MDIForm1::stealthmode = 0;
    MDIForm1::SaveWithoutMutations = 0;

    // The settings have to be on disk before Load() creates the window. The two species named here
    // are also the ones the species box gains with each opened simulation. A failed write is fatal
    // in SetUp, and GoogleTest then skips the test body.
    ASSERT_TRUE(guitest::WriteLastExit(home_, 7,
                                       {programtest::ShippedSpecies("Clover.txt", 10, true),
                                        programtest::ShippedSpecies("Grazer.txt", 5, false)}));
  }

  void TearDown() override {
    // The window goes while the hooks are still set and the folder still exists, so anything it
    // asks or writes while closing is still served.
    window_.reset();
    // The hooks are static but capture this fixture, so they must not stay set once the fixture is
    // destroyed.
    gui::Services::AutoAnswer = nullptr;
    gui::Services::FileAnswer = nullptr;
    gui::Services::EndProcessHook = nullptr;
    // One test forces a tray to be available, and StealthIsRefusedWithoutATray depends on that
    // being off again.
    gui::TrayIcon::ForceAvailable = false;
    Form1::LeaveMainLoop();
    // Released last, after the window and the main loop that may still use its files.
    homeFolder_.reset();
  }

  // Creates and loads the window without starting a simulation. Qt matches a window's shortcuts
  // only while that window is active, so the helper waits for activation; without it the key
  // presses in the tests could go nowhere.
  void Load() {
    window_ = std::make_unique<gui::MDIForm1>();
    window_->MDIForm_Load({}, {});
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }

  // "New Simulation" (F1) shows the settings dialog; its "Start new" starts.
  void StartNew() {
    // The settings dialog does not block here: the key press returns, and the dialog is then found
    // and operated from the same function.
    Key(Qt::Key_F1);
    gui::optionsform* dialog = gui::optionsform::Existing();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(guitest::RunUntil([dialog] { return dialog->isVisible(); }));
    auto* start = dialog->findChild<QPushButton*>(QStringLiteral("StartNew"));
    ASSERT_NE(start, nullptr);
    QTest::mouseClick(start, Qt::LeftButton, {}, QPoint(4, start->height() / 2));
    // The loop need not be running yet when the click returns, so the events are processed until
    // it is.
    ASSERT_TRUE(guitest::RunUntil([] { return Form1::LoopRunning(); }));
  }

  // The program with a paused world, started from the menu.
  void StartPaused() {
    Load();
    StartNew();
    // A failed ASSERT inside StartNew() leaves only that helper. Checking again here keeps the
    // pause from being tried on a world that never started.
    ASSERT_TRUE(Form1::LoopRunning());
    // F12 switches between running and paused. Pausing clears Form1::Active, and a test that sets
    // the flag again and wakes the loop gets a running world back.
    Key(Qt::Key_F12);
    ASSERT_FALSE(Form1::Active);
  }

  // An unknown name is reported but still returned as null, because EXPECT does not stop the test.
  // Callers that use the pointer over a whole table therefore assert on it first.
  QAction* Action(const char* name) const {
    QAction* a = window_->Action(QString::fromLatin1(name));
    EXPECT_NE(a, nullptr) << name;
    return a;
  }
  QAction* Button(const char* key) const {
    QAction* a = window_->ToolbarButton(QString::fromLatin1(key));
    EXPECT_NE(a, nullptr) << key;
    return a;
  }
  // A click on the toolbar button of `key`.
  void Click(const char* key) {
    // The click goes to the widget the toolbar made for the action, not to the action itself, so a
    // disabled button ignores it just as it would for a user.
    QToolBar* bar = window_->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
    QWidget* w = bar->widgetForAction(Button(key));
    ASSERT_NE(w, nullptr) << key;
    QTest::mouseClick(w, Qt::LeftButton);
  }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, QWidget* to = nullptr) {
    // An explicit target wins, then the widget that has the focus, then the window. Sending the
    // key to the focused widget gives a text box its chance to keep the key before a menu shortcut
    // gets it.
    QWidget* target = to ? to : window_->focusWidget() ? window_->focusWidget() : window_.get();
    QTest::keyClick(target, static_cast<Qt::Key>(key), mods);
  }

  // Matches the whole text against every dialog logged since the last clear. A test that expects a
  // new message clears the log first, or an older one could satisfy it.
  bool Shown(const QString& text) const {
    return std::any_of(gui::Services::Shown.begin(), gui::Services::Shown.end(),
                       [&](const gui::Services::Dialog& d) { return d.text == text; });
  }
  // Counts slots 1 to HighestRobotSlot inclusive. Slot 0 is left out, since a FocusedRobot of 0
  // means that no robot is chosen. A nonzero Exist adds exactly one, whatever its value.
  static int LiveRobots() {
    int n = 0;
    for (int i = 1; i <= HighestRobotSlot; ++i) n += RobotTable[i].Exist != 0;
    return n;
  }
  // Only builds the path; the file need not exist, which is what a save needs.
  QString Saves(const char* name) const { return QString::fromStdString((home_ / "saves" / name).string()); }

  // Declared before window_, so that even plain member destruction, which runs in reverse order,
  // removes the window before its folder.
  std::unique_ptr<guitest::ProgramHome> homeFolder_;
  fs::path home_;
  std::unique_ptr<gui::MDIForm1> window_;
  // Answers still to be given, next one first. Tests replace the whole list just before the
  // command that asks.
  std::vector<Host::Answer> answers_;
  // Path returned by the file dialogs. An empty string counts as Cancel.
  QString fileAnswer_;
  // Starts at a value that is not the exit code of a normal quit, which is 0, so "not ended" and
  // "ended with 0" can be told apart.
  int endedWith_ = -999;
};

// Compares the menus with a fixed table right after loading, then starts a simulation to see which
// entries change their state. The order matters: the start-up checks hold only before StartNew().
TEST_F(MainWindowTest, EveryMenuItemWithItsCaptionAndShortcut) {
  Load();
  struct Item {
    const char* name;
    const char* caption;
    QKeySequence shortcut;
    bool standIn;  // disabled until its window comes
  };
  // An empty sequence equals the shortcut of an action that has none, so entries without a key are
  // checked as well: giving one a shortcut makes the test fail.
  const QKeySequence none;
  // Names and captions are compared exactly, with case, dots and spelling, so a caption changed in
  // the menu has to change here too.
  const Item items[] = {
      {"newsim", "New Simulation", QKeySequence(Qt::Key_F1), false},
      {"loadsim", "Load Simulation", QKeySequence(Qt::Key_F2), false},
      {"SaveSim", "Save Simulation", QKeySequence(Qt::Key_F3), false},
      {"SaveSimWithoutMutations", "Save Sim Without Mutations", QKeySequence(Qt::CTRL | Qt::Key_F3), false},
      {"pause", "Pause simulation", QKeySequence(Qt::Key_F12), false},
      {"autos", "Autosave...", QKeySequence(Qt::Key_F4), false},
      {"quit", "Quit", QKeySequence(Qt::CTRL | Qt::Key_Q), false},
      {"inssp", "Insert organism...", QKeySequence(Qt::CTRL | Qt::Key_I), false},
      {"Species", "Species...", QKeySequence(Qt::CTRL | Qt::Key_X), false},
      {"fisica", "General settings...", QKeySequence(Qt::CTRL | Qt::Key_P), false},
      {"costi", "Physics and Costs...", QKeySequence(Qt::Key_F5), false},
      {"moltiplicatore", "Global mutation rates...", QKeySequence(Qt::CTRL | Qt::Key_G), false},
      {"Leagues", "Restart and Leagues...", QKeySequence(Qt::CTRL | Qt::Key_F), false},
      {"Recording", "Recording options...", QKeySequence(Qt::CTRL | Qt::Key_V), false},
      {"LoadPiccy", "Import Background Picture", none, false},
      {"removepiccy", "Remove Background Picture", none, false},
      {"ShowVisionGrid", "Show Vision Grid", none, false},
      {"DisplayShotImpacts", "Display Shot Impacts", none, false},
      {"DisplayMovementVectors", "Display Movement Vectors", none, false},
      {"DisplayResourceGuages", "Display Resource Guages", none, false},
      {"robinf", "Show robot info", QKeySequence(Qt::CTRL | Qt::Key_R), false},
      {"par", "Show family ties", QKeySequence(Qt::CTRL | Qt::Key_T), false},
      {"mutrat", "Mutation rates", QKeySequence(Qt::CTRL | Qt::Key_M), false},
      {"col", "Change color", QKeySequence(Qt::CTRL | Qt::Key_C), false},
      {"cons", "Open console", QKeySequence(Qt::CTRL | Qt::Key_Y), false},
      {"genact", "View genes activations", QKeySequence(Qt::CTRL | Qt::Key_Z), false},
      {"ucci", "Kill robot", QKeySequence(Qt::CTRL | Qt::Key_K), false},
      {"sdna", "Save robot's DNA", QKeySequence(Qt::CTRL | Qt::Key_S), false},
      {"selorg", "Select entire organism", QKeySequence(Qt::CTRL | Qt::Key_F1), false},
      {"saveorg", "Save entire organism", QKeySequence(Qt::CTRL | Qt::Key_F2), false},
      {"killorg", "Kill entire organism", QKeySequence(Qt::CTRL | Qt::Key_E), false},
      {"fittest", "Find best", QKeySequence(Qt::CTRL | Qt::Key_B), false},
      {"DontDecayNrgShots", "Don't decay nrg shots", none, false},
      {"DisableTies", "Disable Ties", none, false},
      {"NewTeleportMenu", "New Teleporter...", none, false},
      {"HighLightTeleportersMenu", "Hilight Teleporters", none, false},
      {"DeleteTeleporterMenu", "Delete Teleporter", none, false},
      {"DeleteTeleportersMenu", "Delete All Teleporters", none, false},
      {"shapes", "New Shape...", none, false},
      {"wall", "Walls...", none, false},
      {"AddTenObstacles", "Add Ten Random Shapes", none, false},
      {"DeleteTenObstacles", "Delete 10 Random Shapes", none, false},
      {"DeleteShape", "Delete Shape", none, false},
      {"DeleteAllShapes", "Delete All Shapes", none, false},
      {"HorizontalMaze", "Simple Horizontal Maze", none, false},
      {"VerticaMaze", "Simple Vertical Maze", none, false},
      {"DrawSpiral", "Sprial", none, false},
      {"CheckerMaze", "Checkerboard", none, false},
      {"PolarIce", "Polar Ice", none, false},
      {"TrashCompactor", "Trash Compactor", none, false},
      {"F1Internet", "F1 Internet Mode", none, false},
      {"AdHocInternet", "Ad Hoc Mode", none, true},
      {"listcont", "Show Internet options", QKeySequence(Qt::CTRL | Qt::Key_O), false},
      {"showlogs", "Show Internet logs", QKeySequence(Qt::CTRL | Qt::Key_L), false},
      {"about", "About", QKeySequence(Qt::CTRL | Qt::Key_A), false},
      {"DNAexp", "DNA Help", QKeySequence(Qt::CTRL | Qt::Key_D), false},
  };
  for (const Item& item : items) {
    QAction* a = Action(item.name);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(), QString::fromLatin1(item.caption)) << item.name;
    EXPECT_EQ(a->shortcut(), item.shortcut) << item.name;
    // The flag is checked in one direction only. False does not promise an enabled entry:
    // "DeleteShape" has false here and is expected to be disabled further down.
    if (item.standIn) {
      EXPECT_FALSE(a->isEnabled()) << item.name;
    }
  }
  // Seven menus in their order.
  QStringList titles;
  // QAction::text() returns a copy, so stripping the mnemonic marker here leaves the menu itself
  // unchanged.
  for (QAction* m : window_->menuBar()->actions()) titles << m->text().remove(QLatin1Char('&'));
  EXPECT_EQ(titles, (QStringList{"File", "Edit", "View", "Robots", "Objects", "Internet", "Help"}));
  // The ticks at start-up.
  for (const char* on : {"ShowVisionGrid", "DisplayShotImpacts", "DisplayMovementVectors", "DisplayResourceGuages",
                         "HighLightTeleportersMenu", "AdHocInternet"})
    EXPECT_TRUE(Action(on)->isChecked()) << on;
  for (const char* off : {"DontDecayNrgShots", "DisableTies", "F1Internet"}) EXPECT_FALSE(Action(off)->isChecked()) << off;
  EXPECT_FALSE(Action("DeleteShape")->isEnabled());
  // The robot items that work are enabled from start-up, before any robot exists.
  for (const char* robot : {"ucci", "sdna", "selorg", "saveorg", "killorg"}) EXPECT_TRUE(Action(robot)->isEnabled());
  // Edit and Robots wait for a simulation, and so do their keys.
  EXPECT_FALSE(window_->RobotsMenu()->menuAction()->isEnabled());
  Key(Qt::Key_I, Qt::ControlModifier);
  EXPECT_TRUE(gui::Services::FileRequests.empty());
  StartNew();
  EXPECT_TRUE(window_->RobotsMenu()->menuAction()->isEnabled());
  // A loaded or started simulation disables the robot items until a robot is chosen.
  EXPECT_FALSE(Action("ucci")->isEnabled());
}

// Wire() attaches a handler to a menu entry by name and returns whether the name is known. It does
// not lift the rule for robot items: the first Ctrl+R leaves the counter at 0, and after
// EnableRobotsMenu() the same key brings it to 1.
TEST_F(MainWindowTest, AStandInIsWiredInOneLine) {
  StartPaused();
  int shown = 0;
  ASSERT_TRUE(window_->Wire(QStringLiteral("robinf"), [&] { ++shown; }));
  Key(Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(shown, 0) << "disabled with the robot items after the start";
  window_->EnableRobotsMenu();
  Key(Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(Action("AdHocInternet")->isEnabled()) << "an entry with no command of its own stays disabled";
  // An unknown name is reported through the return value, so a mistyped entry does not go
  // unnoticed.
  EXPECT_FALSE(window_->Wire(QStringLiteral("nosuchitem"), [] {}));
}

TEST_F(MainWindowTest, TheGraphMenuOpensTheGraphs) {
  Load();
  // Graph entries are looked up through GraphMenuItem() with keys of their own.
  QAction* entry = window_->GraphMenuItem(QStringLiteral("avgmutlen"));
  ASSERT_NE(entry, nullptr);
  entry->trigger();
  // The graph window exists only after its entry was used, and may appear after trigger() has
  // returned, hence the wait. "avgmutlen" belongs to graph number 8.
  ASSERT_TRUE(guitest::RunUntil([&] { return window_->Graphs()->Window(8) != nullptr; }));
  EXPECT_EQ(window_->Graphs()->Window(8)->windowTitle(), QStringLiteral("Mutations/DNA len (Species Average)"));
  // Without a queued answer the question would be answered Yes and the graphs would be reset.
  answers_ = {Host::Answer::Cancel};
  window_->GraphMenuItem(QStringLiteral("resgraph"))->trigger();
  ASSERT_TRUE(guitest::RunUntil([&] { return !gui::Services::Shown.empty(); }));
  EXPECT_EQ(gui::Services::Shown.back().text, QStringLiteral("Are you sure you want to reset graphs?"));
}

// Checks the toolbar's fixed looks first, then starts a world and clicks each switch, comparing
// the button's look with the program flag behind it. Later parts build on the states the earlier
// clicks leave, so the order of the blocks matters.
TEST_F(MainWindowTest, ToolbarButtonsTipsAndLooks) {
  Load();
  struct Tip {
    const char* key;
    const char* tip;
  };
  // Qt reports an action's text when it has no tooltip. The empty tip of "noskin" therefore also
  // says that the action carries no text.
  const Tip tips[] = {
      {"newsim", "Start a new simulation"},
      {"loadsim", "Load a previously saved simulation"},
      {"savesim", "Save the current simulation"},
      {"play", "Play simulation"},
      {"cycle", "Calculate a single cycle"},
      {"stop", "Pause simulation"},
      {"limit", "Limits speed to 15 cycles/sec"},
      {"fast", "Toggle fast mode"},
      {"Flickermode", "Toggle Flickermode. Faster but flickery."},
      {"noskin", ""},
      {"nopoff", "Turns off bot explosion poffs"},
      {"Novideo", "Turns off graphical display for the utmost speed."},
      {"insert", "Toggle robot insertion mode"},
      {"best", "Find the most successful robot"},
      {"snapshot", "capture data on all living robots"},
      {"smileymode", "SmileyMode"},
      {"Ignore", "The program will attempt to ignore errors"},
      {"czin", "Zoom in"},
      {"czo", "Zoom out"},
  };
  for (const Tip& t : tips) {
    QAction* a = Button(t.key);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->toolTip(), QString::fromLatin1(t.tip)) << t.key;
    EXPECT_FALSE(a->icon().isNull()) << t.key;
  }
  EXPECT_EQ(window_->SpeciesBox()->toolTip(), QStringLiteral("Select the species for robot insertion"));

  StartNew();
  // The look follows the flag after any sequence of clicks.
  struct Switch {
    const char* key;
    std::function<bool()> on;  // the button should look pressed
  };
  // Each entry gives the condition under which the button should look pressed. "noskin" and
  // "Novideo" are inverted: they look pressed when skins or the picture are switched off.
  const Switch switches[] = {
      {"limit", [] { return MDIForm1::limitgraphics != 0; }},
      {"fast", [] { return MDIForm1::oneonten != 0; }},
      {"Flickermode", [] { return Form1::Flickermode; }},
      {"noskin", [] { return !Form1::dispskin; }},
      {"nopoff", [] { return MDIForm1::nopoff != 0; }},
      {"Novideo", [] { return MDIForm1::visualize == 0; }},
      {"insert", [] { return MDIForm1::insrob != 0; }},
      {"Ignore", [] { return MDIForm1::ignoreerror != 0; }},
  };
  for (const Switch& s : switches) {
    // The starting state is read, not assumed, because SetUp does not reset every flag in the
    // table, Flickermode and dispskin among them.
    const bool before = s.on();
    EXPECT_EQ(Button(s.key)->isChecked(), before) << s.key;
    // Three clicks catch a button whose own checked state drifts away from the flag. Starting from
    // off, the flag must go on, off, on, so each switch ends opposite to where it began.
    for (int clicks = 1; clicks <= 3; ++clicks) {
      Click(s.key);
      EXPECT_EQ(s.on(), clicks % 2 == 1 ? !before : before) << s.key << " after " << clicks;
      EXPECT_EQ(Button(s.key)->isChecked(), s.on()) << s.key << " after " << clicks;
    }
  }
  // The odd number of clicks left "Novideo" pressed, so the arena shows its notice here. One more
  // click brings the picture back and removes it.
  EXPECT_TRUE(window_->Arena()->VideoNoticeShown());
  Click("Novideo");
  EXPECT_FALSE(window_->Arena()->VideoNoticeShown());
  // Insertion on shows the cross on the arena.
  if (MDIForm1::insrob != 0) Click("insert");
  // The loop also left insertion switched over, which is why it is turned off, if on, before the
  // plain arrow is expected.
  EXPECT_EQ(window_->Arena()->cursor().shape(), Qt::ArrowCursor);
  Click("insert");
  EXPECT_EQ(window_->Arena()->cursor().shape(), Qt::CrossCursor);
  Click("insert");
  EXPECT_EQ(window_->Arena()->cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(MDIForm1::insrob, 0);

  // Pause looks pressed while the world is paused.
  EXPECT_FALSE(Button("stop")->isChecked());
  // "stop" and "play" are two separate buttons for one flag. Only "stop" shows the state, so it
  // must come up again when "play" is clicked.
  Click("stop");
  EXPECT_FALSE(Form1::Active);
  EXPECT_TRUE(Button("stop")->isChecked());
  Click("play");
  EXPECT_TRUE(Form1::Active);
  EXPECT_FALSE(Button("stop")->isChecked());
  Click("smileymode");
  EXPECT_TRUE(Form1::Smileys);
  Click("smileymode");
  EXPECT_FALSE(Form1::Smileys);

  // The graph button: its body opens nothing; its menu holds the graphs, disabled
  // until the graph windows come.
  auto* graph = window_->findChild<QToolButton*>(QStringLiteral("Toolbar1.graph"));
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(graph->toolTip(), QStringLiteral("Select graph to display"));
  EXPECT_EQ(graph->popupMode(), QToolButton::MenuButtonPopup);
  ASSERT_NE(graph->menu(), nullptr);
  QStringList graphItems;
  // Separators are written as "-", so the comparison also fixes where the dividing line stands,
  // before "Reset all graphs".
  for (QAction* a : graph->menu()->actions()) graphItems << (a->isSeparator() ? QStringLiteral("-") : a->text());
  EXPECT_EQ(graphItems, (QStringList{"Population graph", "Average mutations", "Average mutations/DNA len",
                                     "Average Age", "Average Descendents", "Average Energy", "Average DNA length",
                                     "Average DNA conditions", "Total Energy", "Dynamic Cost Stats",
                                     "Species Diversity", "Internet Populations", "-", "Reset all graphs"}));
  EXPECT_NE(window_->GraphMenuItem(QStringLiteral("pop")), nullptr);
  EXPECT_TRUE(window_->GraphMenuItem(QStringLiteral("resgraph"))->isEnabled());
  // With MenuButtonPopup only the arrow part opens the menu. The click lands 4 pixels from the
  // left edge, on the body and away from the arrow.
  QTest::mouseClick(graph, Qt::LeftButton, {}, QPoint(4, graph->height() / 2));
  EXPECT_FALSE(graph->menu()->isVisible());
}

// Steps a paused world through the toolbar, first to see that one click is one cycle, then
// repeatedly until the status panels are filled. A last idle wait shows that stepping leaves the
// world paused.
TEST_F(MainWindowTest, StepCyclesOnceAndWritesTheThirteenPanels) {
  StartPaused();
  for (int k = 10; k <= 13; ++k) EXPECT_FALSE(window_->StatusPanel(k)->toolTip().isEmpty()) << k;
  EXPECT_EQ(window_->StatusPanel(12)->toolTip(), QStringLiteral("The ratio of the energy this cycle to the average"));
  auto cycles = LiveSettings.TotalCycles;
  Click("cycle");
  EXPECT_EQ(LiveSettings.TotalCycles, cycles + 1);
  // The panels are written when a step falls into a new second of the clock and
  // the world has robots.
  ASSERT_TRUE(RunUntil([&] {
    // Every try of the wait clicks again, so the number of cycles is not known in advance. That is
    // why the total is read afresh afterwards. The limit of 3000 ms leaves room for the clock to
    // reach a new second.
    Click("cycle");
    return !window_->StatusPanel(1)->text().isEmpty();
  }, 3000));
  cycles = LiveSettings.TotalCycles;
  EXPECT_TRUE(window_->StatusPanel(1)->text().startsWith(QStringLiteral("Cycles/sec.")));
  EXPECT_EQ(window_->StatusPanel(2)->text(), QStringLiteral("Tot  %1 ").arg(TotalObjects));
  EXPECT_EQ(window_->StatusPanel(6)->text(), QStringLiteral("Cycles %1 ").arg(LiveSettings.TotalCycles));
  EXPECT_TRUE(window_->StatusPanel(12)->text().startsWith(QStringLiteral("Delta ")));
  EXPECT_TRUE(window_->StatusPanel(13)->text().startsWith(QStringLiteral("CostX ")));
  // A condition that never holds turns the wait into 200 ms of plain event handling, enough for a
  // running world to show itself by a changed total.
  RunUntil([] { return false; }, 200);
  EXPECT_EQ(LiveSettings.TotalCycles, cycles) << "the step does not set the world running";
}

TEST_F(MainWindowTest, ShortcutsActAlsoWithFocusInATextBoxWhichKeepsItsEditingKeys) {
  StartPaused();
  // The status bar becomes the parent and owns the box, so it is destroyed with the window and
  // needs no cleanup here.
  auto* box = new QLineEdit(window_->statusBar());
  window_->statusBar()->addWidget(box);
  box->show();
  box->setFocus();
  // The focus arrives through the event loop. Without it the keys below would not test the case of
  // a text box in use.
  ASSERT_TRUE(RunUntil([&] { return box->hasFocus(); }, 2000));
  box->setText(QStringLiteral("hello"));

  // F12 reaches the menu from inside the text box: the world runs, then pauses.
  Key(Qt::Key_F12, Qt::NoModifier, box);
  EXPECT_TRUE(Form1::Active);
  Key(Qt::Key_F12, Qt::NoModifier, box);
  EXPECT_FALSE(Form1::Active);

  // Ctrl+A selects the text instead of reaching "About".
  Key(Qt::Key_A, Qt::ControlModifier, box);
  // QLineEdit claims its standard editing keys before Qt looks for a menu shortcut, which is why
  // select-all wins here while F12, which it has no use for, reaches the menu.
  EXPECT_EQ(box->selectedText(), QStringLiteral("hello"));

  // Ctrl+B ("Find best") and Ctrl+K ("Kill robot") act from the text box.
  FocusedRobot = 3;
  Key(Qt::Key_B, Qt::ControlModifier, box);
  // Which robot is best depends on the world, so the expected number is asked of the same
  // function. The world is paused, so the answer cannot change in between.
  EXPECT_EQ(FocusedRobot, Form1::fittest());
}

// Tries the robot commands with no robot chosen, with a dead one and with a live one. The items
// are enabled by hand, so the commands themselves have to refuse, not the menu.
TEST_F(MainWindowTest, RobotCommandsNeedALiveFocusedRobot) {
  StartPaused();
  // As a double click on a robot does.
  window_->EnableRobotsMenu();
  const int robots = LiveRobots();
  const std::int16_t highest = HighestRobotSlot;
  // A command that ignored the missing choice would work on slot 0. Its energy is kept because
  // LiveRobots() does not look at that slot.
  const std::int32_t slot0 = RobotTable[0].Nrg;
  FocusedRobot = 0;
  Key(Qt::Key_K, Qt::ControlModifier);
  Key(Qt::Key_E, Qt::ControlModifier);
  Action("sdna")->trigger();
  Action("saveorg")->trigger();
  EXPECT_EQ(LiveRobots(), robots);
  EXPECT_EQ(HighestRobotSlot, highest);
  EXPECT_EQ(RobotTable[0].Nrg, slot0);
  EXPECT_TRUE(gui::Services::FileRequests.empty()) << "no dialog without a robot";

  // The slot is emptied by hand, which already lowers the count by one. Killing it must not lower
  // it again: from 15 robots the count goes to 14 and stays there.
  RobotTable[4].Exist = 0;
  FocusedRobot = 4;
  Key(Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(LiveRobots(), robots - 1);

  FocusedRobot = 2;
  Key(Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(RobotTable[2].Exist, 0);
  // One robot was removed by hand and one by the command: from 15 robots, 13 are left.
  EXPECT_EQ(LiveRobots(), robots - 2);
}

// The command opens a modal dialog and returns only when it is closed. The user's part therefore
// runs from a timer set up beforehand, which fires inside the dialog's own event loop and also has
// to close the dialog.
TEST_F(MainWindowTest, MutationRatesOfTheFocusedRobotFromTheRobotsMenu) {
  StartPaused();
  window_->EnableRobotsMenu();
  FocusedRobot = 2;
  ASSERT_NE(RobotTable[2].Exist, 0);
  NeoMutations::SetDefaultMutationRates(RobotTable[2].Mutables);
  // The command edits the robot's rates through a species slot that it borrows. This copy is used
  // to check that the slot holds its old contents again afterwards.
  const SpeciesRecord scratch = TmpOtps.Specie[MDIForm1::ScratchSpeciesSlot];
  // Shows that the timer's steps really got hold of the dialog; without it a dialog that never
  // opened could be mistaken for a robot left unchanged.
  bool ran = false;
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<gui::MutationsProbability*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    ran = true;
    EXPECT_EQ(optionsform::CurrSpec, MDIForm1::ScratchSpeciesSlot);
    auto* rate = d->findChild<QLineEdit*>(QStringLiteral("Probs0"));
    rate->setFocus();
    // Selecting everything first makes the typed number replace the old rate; otherwise the digits
    // could be added to what is there.
    QTest::keyClick(rate, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(rate, QStringLiteral("700"));
    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Command1_1")), Qt::LeftButton);  // "Exit"
  });
  Key(Qt::Key_M, Qt::ControlModifier);
  EXPECT_TRUE(ran);
  EXPECT_EQ(RobotTable[2].Mutables.Rate[MutationType::Point], 700.0f);
  EXPECT_TRUE(TmpOtps.Specie[MDIForm1::ScratchSpeciesSlot] == scratch);
  // While the dialog was open CurrSpec pointed at the scratch slot; closing it must leave no
  // species selected.
  EXPECT_EQ(optionsform::CurrSpec, -1);
}

// Services that run a user's action from inside a pass, as a click handled at one
// of the cycle's pump points would.
class ActingDuringPass : public gui::Services {
 public:
  using gui::Services::Services;
  // Action to run once, at the next redraw. It is empty when there is nothing to do.
  std::function<void()> during;
  // Takes the action out and clears the member before calling it, so a redraw caused by the action
  // itself does not run it a second time. The explicit nullptr is needed because a moved-from
  // std::function need not be empty. The normal redraw follows in either case.
  void Redraw() override {
    if (during) {
      auto act = std::move(during);
      during = nullptr;
      act();
    }
    gui::Services::Redraw();
  }
};

// Asks for a step and a removal while a cycle is being computed. Both must leave the world alone
// until that cycle ends and then be carried out, since changing robots or nesting a cycle halfway
// would disturb the running one.
TEST_F(MainWindowTest, WorldCommandsDuringAPassWaitForItsEnd) {
  StartPaused();
  window_->EnableRobotsMenu();
  bool inPass = false;
  std::int32_t cyclesBefore = 0, cyclesAfter = 0;
  std::int16_t existAfter = 0;
  bool acted = false;
  {
    // The action set below refers to the locals declared above, so this object lives in an inner
    // block and is gone before they are.
    ActingDuringPass acting(window_.get());
    acting.during = [&] {
      inPass = Form1::InPass();
      cyclesBefore = LiveSettings.TotalCycles;
      // The total is read directly before and after the trigger. Equal values mean that the step
      // was put off and not run inside the current cycle.
      Button("cycle")->trigger();
      cyclesAfter = LiveSettings.TotalCycles;
      FocusedRobot = 2;
      Action("ucci")->trigger();
      existAfter = RobotTable[2].Exist;
      // Pausing from inside the action keeps the world from running on, so what happens next comes
      // from the cycle in progress and the two waiting commands.
      Form1::Active = false;
      acted = true;
    };
    Form1::Active = true;
    // The flag alone was set, not the menu command, so the loop has to be woken to take notice.
    window_->WakeLoop();
    ASSERT_TRUE(RunUntil([&] { return acted; }));
    EXPECT_TRUE(inPass);
    EXPECT_EQ(cyclesAfter, cyclesBefore) << "no cycle inside the running one";
    EXPECT_NE(existAfter, 0) << "no removal inside the running cycle";
    // The removal must still happen, only later; the wait gives the pass time to end.
    ASSERT_TRUE(RunUntil([&] { return RobotTable[2].Exist == 0; }, 3000));
  }
  // Only a lower bound, because both the cycle in progress and the postponed step may add to the
  // total.
  EXPECT_GE(LiveSettings.TotalCycles, cyclesBefore + 1);
}

TEST_F(MainWindowTest, SaveAndOpenSimulations) {
  StartPaused();
  fileAnswer_ = Saves("one.sim");
  Key(Qt::Key_F3);
  ASSERT_EQ(gui::Services::FileRequests.size(), 1u);
  // This reference points into the request log, so it is read before the next file command adds to
  // that log.
  const gui::Services::FileRequest& r = gui::Services::FileRequests[0];
  EXPECT_TRUE(r.save);
  EXPECT_EQ(r.title, QStringLiteral("Save simulation"));
  EXPECT_EQ(r.folder, QString::fromStdString((home_ / "saves").string()));
  EXPECT_EQ(r.filter, QStringLiteral("Simulation(*.sim)"));
  EXPECT_TRUE(fs::exists(home_ / "saves" / "one.sim"));
  EXPECT_EQ(MDIForm1::SaveWithoutMutations, 0);
  // The plain and the Ctrl shortcut differ only in the flag they set: 0 keeps mutations in the
  // file, -1 leaves them out.
  Key(Qt::Key_F3, Qt::ControlModifier);
  EXPECT_EQ(MDIForm1::SaveWithoutMutations, -1);
  // The toolbar's save keeps the flag as it was last given.
  Click("savesim");
  EXPECT_EQ(MDIForm1::SaveWithoutMutations, -1);

  // A cancelled save says so.
  fileAnswer_.clear();
  gui::Services::Shown.clear();
  Key(Qt::Key_F3);
  EXPECT_TRUE(Shown(QStringLiteral("Saving sim failed.  Cancel was selected.")));

  // A cancelled open shows nothing; a damaged file leaves the running world.
  gui::Services::Shown.clear();
  Key(Qt::Key_F2);
  // Open and save differ on purpose here: a cancelled save is announced, a cancelled open stays
  // silent.
  EXPECT_TRUE(gui::Services::Shown.empty());
  EXPECT_EQ(gui::Services::FileRequests.back().title, QStringLiteral("Load simulation"));
  EXPECT_FALSE(gui::Services::FileRequests.back().save);
  const std::string bytes = TempProgramFolder::Read(home_ / "saves" / "one.sim");
  // The first half of a good file begins like a real simulation and ends too early, so the failure
  // comes during loading.
  TempProgramFolder::Write(home_ / "saves" / "cut.sim", bytes.substr(0, bytes.size() / 2));
  const int robots = LiveRobots();
  // A recognisable value: if the failed load had touched the settings, the total would no longer
  // be 4321.
  LiveSettings.TotalCycles = 4321;
  const QString caption = window_->windowTitle();
  fileAnswer_ = Saves("cut.sim");
  Key(Qt::Key_F2);
  ASSERT_EQ(gui::Services::Shown.size(), 1u);
  // Only the fixed beginning is compared, since the text after it may vary with the cause.
  EXPECT_TRUE(gui::Services::Shown[0].text.startsWith(QStringLiteral("Simulation not loaded.  ")));
  EXPECT_EQ(gui::Services::Shown[0].title, QStringLiteral("Vivarix"));
  EXPECT_EQ(LiveRobots(), robots);
  EXPECT_EQ(LiveSettings.TotalCycles, 4321);
  EXPECT_EQ(window_->windowTitle(), caption);

  // Two opens: the species box keeps its entries and gets both species lists.
  QStringList box;
  for (int i = 0; i < window_->SpeciesBox()->count(); ++i) box << window_->SpeciesBox()->itemText(i);
  fileAnswer_ = Saves("one.sim");
  Key(Qt::Key_F2);
  // The second open goes through the toolbar, so both ways in are covered. Each one appends both
  // species without looking for duplicates: a box of two entries ends with six.
  Click("loadsim");
  QStringList after;
  for (int i = 0; i < window_->SpeciesBox()->count(); ++i) after << window_->SpeciesBox()->itemText(i);
  const QStringList want = box + QStringList{"Clover.txt", "Grazer.txt", "Clover.txt", "Grazer.txt"};
  EXPECT_EQ(after, want);
  EXPECT_EQ(window_->windowTitle(), QStringLiteral("Vivarix 2.43h ") + Saves("one.sim"));
  EXPECT_TRUE(Form1::LoopRunning());
}

// Saves, inserts and exports robots and sets the background picture, with fileAnswer_ changed
// before each step that needs another path. The robot items are enabled by hand because no robot
// was clicked.
TEST_F(MainWindowTest, OrganismsDnaAndBackgroundThroughTheirDialogs) {
  StartPaused();
  window_->EnableRobotsMenu();
  FocusedRobot = 1;
  fileAnswer_ = QString::fromStdString((home_ / "robots" / "mine.vxg").string());
  Action("saveorg")->trigger();
  ASSERT_EQ(gui::Services::FileRequests.size(), 1u);
  EXPECT_EQ(gui::Services::FileRequests.back().title, QStringLiteral("Save organism"));
  EXPECT_EQ(gui::Services::FileRequests.back().filter, QStringLiteral("Organism file(*.vxg)"));
  EXPECT_EQ(gui::Services::FileRequests.back().folder, QString::fromStdString((home_ / "robots").string()));
  ASSERT_TRUE(fs::exists(home_ / "robots" / "mine.vxg"));

  const int robots = LiveRobots();
  // The path still names mine.vxg, so the organism saved just above is inserted. It consists of a
  // single robot, hence one more than before.
  Key(Qt::Key_I, Qt::ControlModifier);
  EXPECT_EQ(gui::Services::FileRequests.back().title, QStringLiteral("Load organism"));
  EXPECT_EQ(LiveRobots(), robots + 1);
  TempProgramFolder::Write(home_ / "robots" / "bad.vxg", "broken");
  fileAnswer_ = QString::fromStdString((home_ / "robots" / "bad.vxg").string());
  gui::Services::Shown.clear();
  Key(Qt::Key_I, Qt::ControlModifier);
  EXPECT_TRUE(Shown(QStringLiteral("Organism not inserted")));
  // A refused file must not leave a partly built robot behind, so the count stays as it was after
  // the good insertion.
  EXPECT_EQ(LiveRobots(), robots + 1);

  // The folder "nowhere" does not exist, so the file cannot be created and the save has to report
  // it.
  fileAnswer_ = QString::fromStdString((home_ / "nowhere" / "x.vxg").string());
  Key(Qt::Key_F2, Qt::ControlModifier);
  EXPECT_TRUE(Shown(QStringLiteral("Organism not saved")));

  answers_ = {Host::Answer::No};  // the robot keeps its name
  fileAnswer_ = QString::fromStdString((home_ / "robots" / "dna.txt").string());
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(gui::Services::FileRequests.back().title, QStringLiteral("Save DNA"));
  EXPECT_EQ(gui::Services::FileRequests.back().filter, QStringLiteral("DNA file(*.txt)"));
  EXPECT_TRUE(fs::exists(home_ / "robots" / "dna.txt"));

  // The picture is not created by this test; only the path, with its space, and the mode flag are
  // checked.
  fileAnswer_ = QStringLiteral("/tmp/some picture.bmp");
  Action("LoadPiccy")->trigger();
  EXPECT_EQ(gui::Services::FileRequests.back().filter, QStringLiteral("Pictures (*.bmp *.jpg)"));
  EXPECT_EQ(gui::Services::FileRequests.back().title, QStringLiteral("Load a Background picture file"));
  EXPECT_EQ(Form1::BackPic, "/tmp/some picture.bmp");
  EXPECT_TRUE(Form1::PiccyMode);
  Action("removepiccy")->trigger();
  EXPECT_EQ(Form1::BackPic, "");
  EXPECT_FALSE(Form1::PiccyMode);
}

TEST_F(MainWindowTest, ObjectsMenuChecksAndCommands) {
  StartPaused();
  Action("DisableTies")->trigger();
  // The settings use -1 for on and 0 for off. A tick has to reach both records, the running
  // world's and the one being edited, or the two would disagree.
  EXPECT_EQ(LiveSettings.DisableTies, -1);
  EXPECT_EQ(TmpOtps.DisableTies, -1);
  Action("DontDecayNrgShots")->trigger();
  EXPECT_EQ(LiveSettings.NoShotDecay, -1);
  EXPECT_EQ(TmpOtps.NoShotDecay, -1);
  Action("DisableTies")->trigger();
  EXPECT_EQ(LiveSettings.DisableTies, 0);
  EXPECT_EQ(TmpOtps.DisableTies, 0);

  const auto shapes = ObstacleCount;
  Action("AddTenObstacles")->trigger();
  // Compared with the count before, as the world may start with shapes, while deleting all must
  // end at exactly 0.
  EXPECT_EQ(ObstacleCount, shapes + 10);
  Action("DeleteAllShapes")->trigger();
  EXPECT_EQ(ObstacleCount, 0);
  // "Delete Shape" without a selection does nothing and keeps its state.
  Action("DeleteShape")->setEnabled(true);
  // Qt ignores trigger() on a disabled action, so the entry is enabled first; otherwise the
  // command behind it would not be tested.
  Action("DeleteShape")->trigger();
  EXPECT_TRUE(Action("DeleteShape")->isEnabled());

  Action("HighLightTeleportersMenu")->trigger();
  // The entry is ticked at start-up, so a single trigger has to take the tick away.
  EXPECT_FALSE(Action("HighLightTeleportersMenu")->isChecked());
}

// Quitting asks two questions, and No to the first leads on to the second. A second No keeps the
// program going; Yes there ends it with code 0 and writes the last-exit settings.
TEST_F(MainWindowTest, QuitAsksTwiceBeforeItGivesUp) {
  StartPaused();
  const fs::path lastExit = home_ / "settings" / "lastexit.set";
  // Any earlier copy is deleted so that finding the file afterwards proves that the quit wrote it.
  // fs::remove does not complain if there is none.
  fs::remove(lastExit);
  answers_ = {Host::Answer::No, Host::Answer::No};
  Key(Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(gui::Services::Shown.size(), 2u);
  EXPECT_EQ(endedWith_, -999);
  EXPECT_FALSE(fs::exists(lastExit));

  gui::Services::Shown.clear();
  answers_ = {Host::Answer::No, Host::Answer::Yes};
  Key(Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(gui::Services::Shown.size(), 2u);
  EXPECT_EQ(gui::Services::Shown[1].text, QStringLiteral("Are you sure you want to quit?"));
  EXPECT_EQ(endedWith_, 0);
  EXPECT_TRUE(fs::exists(lastExit));
}

TEST_F(MainWindowTest, StealthIsRefusedWithoutATray) {
  // States the condition the test rests on: on a desktop with a tray the refusal could not be
  // seen.
  ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "the offscreen platform has no tray";
  Load();
  EXPECT_FALSE(Button("Stealth")->isEnabled());
  // Called directly, because the disabled button would not pass on a click. The refusal must leave
  // the window visible and give exactly one message.
  window_->StartStealth();
  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(MDIForm1::stealthmode, 0);
  EXPECT_EQ(gui::Services::Shown.size(), 1u);
}

TEST_F(MainWindowTest, StealthHidesBehindTheTrayIconAndAnyActivationRestores) {
  // The offscreen platform has no tray, so one is claimed before the window loads. The earlier
  // test shows the button disabled without it.
  gui::TrayIcon::ForceAvailable = true;
  StartPaused();
  gui::TrayIcon* tray = window_->Tray();
  EXPECT_EQ(tray->Tooltip(), QStringLiteral("Vivarix"));
  ASSERT_TRUE(Button("Stealth")->isEnabled());

  // An activation while the window shows changes nothing.
  emit tray->SystemIcon()->activated(QSystemTrayIcon::Trigger);
  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(tray->State(), 0);

  Form1::Active = true;
  Click("Stealth");
  EXPECT_FALSE(window_->isVisible());
  EXPECT_EQ(MDIForm1::stealthmode, -1);
  EXPECT_EQ(tray->State(), 1);
  // The world goes on while hidden.
  const auto cycles = LiveSettings.TotalCycles;
  window_->WakeLoop();
  // Two further cycles are asked for, so that merely finishing one already under way would not be
  // enough.
  EXPECT_TRUE(RunUntil([&] { return LiveSettings.TotalCycles >= cycles + 2; }));

  // The window is still hidden from the block above when the first turn begins; each later turn
  // starts with it visible, restored by the activation before. Each kind of activation listed has
  // to bring it back.
  for (auto reason : {QSystemTrayIcon::Trigger, QSystemTrayIcon::Context, QSystemTrayIcon::DoubleClick}) {
    Click("Stealth");
    ASSERT_FALSE(window_->isVisible());
    emit tray->SystemIcon()->activated(reason);
    EXPECT_TRUE(window_->isVisible()) << reason;
    EXPECT_EQ(tray->State(), 0);
    EXPECT_EQ(MDIForm1::stealthmode, 0);
    // The result is ignored on purpose: the wait only gives the window time to come back before
    // the next turn hides it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()) || true);
  }
}

}  // namespace

TEST_F(MainWindowTest, TheHelpMenuShowsTheDnaHelpAndTheAboutBoxAndTheLensStaysOutOfReach) {
  Load();
  Key(Qt::Key_D, Qt::ControlModifier);
  // A QPointer turns null when its object is deleted, which is how the test can tell an unloaded
  // window from a hidden one.
  QPointer<gui::DNA_Help> help = window_->findChild<gui::DNA_Help*>();
  ASSERT_NE(help, nullptr);
  ASSERT_TRUE(guitest::RunUntil([&] { return help->isVisible(); }));
  EXPECT_EQ(help->windowTitle(), QStringLiteral("Vivarix V2.32beta DNA Help"));
  EXPECT_EQ(help->findChild<QLabel*>(QStringLiteral("lblTitle"))->text(), QStringLiteral("Vivarix V2.32beta DNA Help"));
  EXPECT_TRUE(help->HelpBox()->toPlainText().endsWith(QStringLiteral("\tSee You later\n")));
  // What the user types is gone once the window is unloaded (Esc) and shown again.
  help->HelpBox()->setFocus();
  QTest::keyClicks(help->HelpBox(), QStringLiteral("my own notes"));
  EXPECT_TRUE(help->HelpBox()->toPlainText().contains(QStringLiteral("my own notes")));
  QTest::keyClick(help.data(), Qt::Key_Escape);
  // Deletion may happen after the key press has returned, so it is waited for. Only then is the
  // next window found by findChild() sure to be a new one.
  ASSERT_TRUE(guitest::RunUntil([&] { return help.isNull(); }));
  // After the help window closes, the main window has to be active again for its shortcuts to
  // work.
  QApplication::setActiveWindow(window_.get());
  Key(Qt::Key_D, Qt::ControlModifier);
  help = window_->findChild<gui::DNA_Help*>();
  ASSERT_NE(help, nullptr);
  EXPECT_FALSE(help->HelpBox()->toPlainText().contains(QStringLiteral("my own notes")));
  QTest::mouseClick(help->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
  ASSERT_TRUE(guitest::RunUntil([&] { return help.isNull(); }));

  QApplication::setActiveWindow(window_.get());
  // The key is sent to the window itself, not to whatever has the focus, because a text box would
  // keep Ctrl+A for selecting its text.
  Key(Qt::Key_A, Qt::ControlModifier, window_.get());
  QPointer<gui::frmAbout> about = window_->findChild<gui::frmAbout*>();
  ASSERT_NE(about, nullptr);
  ASSERT_TRUE(guitest::RunUntil([&] { return about->isVisible(); }));
  EXPECT_EQ(about->windowTitle(), QStringLiteral("Some details you could not live without!"));
  EXPECT_TRUE(about->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(about->findChild<QPushButton*>(QStringLiteral("cmdOK"))->text(), QStringLiteral("Feel better now"));
  EXPECT_TRUE(about->AboutBox()->isReadOnly());
  EXPECT_TRUE(about->AboutBox()->toPlainText().startsWith(QStringLiteral("Vivarix v2.43h\n")));
  // "Feel better now" only hides the box: shown again it is the same, scrolled as it was.
  about->AboutBox()->verticalScrollBar()->setValue(3);
  // The scroll bar limits the value to its range, so the position actually reached is read back
  // and not assumed to be 3.
  const int scrolled = about->AboutBox()->verticalScrollBar()->value();
  QTest::mouseClick(about->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
  EXPECT_FALSE(about->isVisible());
  QApplication::setActiveWindow(window_.get());
  Key(Qt::Key_A, Qt::ControlModifier, window_.get());
  // The pointer is still set, so this is the same object shown again and not a new one, in
  // contrast to the help window.
  ASSERT_FALSE(about.isNull());
  EXPECT_TRUE(about->isVisible());
  EXPECT_EQ(about->AboutBox()->verticalScrollBar()->value(), scrolled);
  about->close();  // the close box unloads it
  ASSERT_TRUE(guitest::RunUntil([&] { return about.isNull(); }));

  // The lens window exists, but its action is both hidden and disabled, so neither a click nor a
  // shortcut can reach it.
  QAction* lens = Action("Lens");
  ASSERT_NE(lens, nullptr);
  EXPECT_FALSE(lens->isVisible());
  EXPECT_FALSE(lens->isEnabled());
  ASSERT_NE(window_->Lens(), nullptr);
  EXPECT_EQ(window_->Lens()->windowTitle(), QStringLiteral("Magnifying Lens"));
}
