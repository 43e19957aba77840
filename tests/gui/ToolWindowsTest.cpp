// The windows that show one robot, in the running program: a console typed into
// with real keys (commands, Enter, the history with Up and Down, its buttons), the
// robot data window and its panes, the gene activations window fed by the cycle,
// and the family ties window over a family made in the robot table.

#include "app/gui/MDIForm1.h"
#include "app/gui/Services.h"
#include "dna/DNAExecution.h"
#include "settings/SettingsRecord.h"
#include "storage/SettingsFile.h"
#include "tools/Consoleform.h"
#include "tools/datirob.h"
#include "tools/gui/ActivForm.h"
#include "tools/gui/Consoleform.h"
#include "tools/gui/ToolWindows.h"
#include "tools/gui/datirob.h"
#include "tools/gui/parentele.h"
#include "app/Form1.h"
#include "app/Host.h"
#include "app/Forms.h"
#include "world/Robots.h"

#include "tests/ProgramTestWorld.h"
#include "tests/gui/GuiTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

using guitest::RunUntil;

// Every test starts from the same world: a loaded main window whose simulation has run at least
// one cycle and is paused, with grazer_ the slot of the first living Grazer.txt robot and that
// robot focused. Tests then step the world themselves. tools_ is taken from window_ and not
// deleted here.
class ToolWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = guitest::MakeProgramHome("vivarix-tools-");
    // The hooks, settings and robot table are static and outlive a test, so all are put in a known
    // state before the window is built. Any dialog that asks AutoAnswer gets Ok at once instead of
    // waiting for a user.
    gui::Services::Shown.clear();
    gui::Services::AutoAnswer = [](const gui::Services::Dialog&) { return Host::Answer::Ok; };
    gui::Services::EndProcessHook = [](int) {};
    Form1::LeaveMainLoop();
    Form1::Visible = false;
    TmpOtps = LiveSettings = SettingsRecord{};
    std::fill(RobotTable.begin(), RobotTable.end(), RobotRecord{});
    HighestRobotSlot = 0;
    MDIForm1::ignoreerror = MDIForm1::limitgraphics = MDIForm1::oneonten = 0;
    // Ten Clover and four Grazer robots, which leaves the family test the three it needs besides
    // the focused one.
    ASSERT_TRUE(guitest::WriteLastExit(home_, 5,
                                       {programtest::ShippedSpecies("Clover.txt", 10, true),
                                        programtest::ShippedSpecies("Grazer.txt", 4, false)}));

    window_ = std::make_unique<gui::MDIForm1>();
    window_->MDIForm_Load({}, {});
    window_->StartNewSimulation();
    // Cycles run from the event loop, so one has to be awaited; pausing only after it gives the
    // tests a populated world that no longer moves by itself.
    ASSERT_TRUE(RunUntil([] { return LiveSettings.TotalCycles >= 1; }));
    window_->Pause();
    tools_ = window_->Tools();
    // Slots count from 1, so 0 can stand for "not found yet" and ends the search at the first
    // match.
    for (int i = 1; i <= HighestRobotSlot && grazer_ == 0; ++i)
      if (RobotTable[i].Exist && RobotTable[i].FName == "Grazer.txt") grazer_ = static_cast<std::int16_t>(i);
    ASSERT_NE(grazer_, 0);
    // The grazer chosen as a click on it in the arena chooses it.
    FocusedRobot = grazer_;
    // Has to follow the assignment of FocusedRobot, since the menu is brought up to date for the
    // robot chosen by then.
    Host::Get().EnableRobotsMenu();
  }

  // The window is destroyed while the hooks are still set, so anything it asks on the way out is
  // answered; the home directory is removed last.
  void TearDown() override {
    window_.reset();
    gui::Services::AutoAnswer = nullptr;
    gui::Services::EndProcessHook = nullptr;
    Form1::LeaveMainLoop();
    guitest::RemoveProgramHome(home_);
  }

  // Looks only at direct entries of the Robots menu and compares whole texts, mnemonic ampersand
  // included. Gives null when nothing matches, and callers trigger the result directly, so the
  // texts used here must equal the program's letter for letter.
  QAction* RobotsEntry(const QString& text) const {
    for (QAction* top : window_->menuBar()->actions())
      if (top->menu() && top->text() == QStringLiteral("&Robots"))
        for (QAction* a : top->menu()->actions())
          if (a->text() == text) return a;
    return nullptr;
  }

  // The menu entry acts on the focused robot, while the lookup goes by slot; the two agree only
  // while FocusedRobot equals grazer_.
  gui::Consoleform* OpenConsole() {
    RobotsEntry(QStringLiteral("Open console"))->trigger();
    return tools_->ConsoleWindow(grazer_);
  }

  // The key events are delivered before this returns, so a command's direct effects can be checked
  // on the next line. The steps of a "cycle" command come later, from the event loop, and need
  // RunUntil.
  static void Type(QLineEdit* input, const QString& line) {
    QTest::keyClicks(input, line);
    QTest::keyClick(input, Qt::Key_Return);
  }

  static QString Output(gui::Consoleform* c) { return c->Output()->toPlainText(); }

  std::filesystem::path home_;
  std::unique_ptr<gui::MDIForm1> window_;
  gui::ToolWindows* tools_ = nullptr;
  std::int16_t grazer_ = 0;
};

TEST_F(ToolWindowsTest, TypedCommandsChangeTheRobotAndStepTheWorld) {
  gui::Consoleform* console = OpenConsole();
  ASSERT_NE(console, nullptr);
  EXPECT_TRUE(console->isVisible());
  EXPECT_EQ(console->windowTitle().toStdString(), "Robot " + Numbers::Str(RobotTable[grazer_].UniqueId) + " console");
  EXPECT_TRUE(Output(console).endsWith(QStringLiteral("console\nType 'help' for commands")));
  RobotsEntry(QStringLiteral("Open console"))->trigger();
  EXPECT_EQ(tools_->ConsoleWindow(grazer_), console) << "one console per robot";

  QLineEdit* input = console->Input();
  Type(input, QStringLiteral("set 900 7"));
  EXPECT_EQ(RobotTable[grazer_].MemoryCells[900], 7);
  // The console echoes the typed line first and prints the cell's new value under it.
  EXPECT_TRUE(Output(console).endsWith(QStringLiteral("set 900 7\n 900-> 7")));
  EXPECT_TRUE(input->text().isEmpty());
  Type(input, QStringLiteral("energy 4321"));
  EXPECT_FLOAT_EQ(RobotTable[grazer_].Nrg, 4321);

  // The world is paused, so from this count on only steps asked of the console can raise the
  // total.
  const auto cycles = LiveSettings.TotalCycles;
  Type(input, QStringLiteral("cycle 2"));
  EXPECT_TRUE(RunUntil([&] { return tools_->PendingSteps() == 0; }));
  EXPECT_EQ(LiveSettings.TotalCycles, cycles + 2);
  // The trace prints this heading once per traced step, hence twice for "cycle 2".
  EXPECT_EQ(Output(console).count(QStringLiteral("robot genes execution: - =not executed")), 2);
  EXPECT_EQ(DNAExecution::ConsoleTrace, 0);
  EXPECT_FALSE(Form1::Active) << "stepping leaves the simulation paused";

  // The history: Up, Up, Down, Down.
  QTest::keyClick(input, Qt::Key_Up);
  // The history now holds set, energy and cycle. Up walks from the newest line to older ones, Down
  // walks back, and Down past the newest leaves an empty input.
  EXPECT_EQ(input->text(), QStringLiteral("cycle 2"));
  QTest::keyClick(input, Qt::Key_Up);
  EXPECT_EQ(input->text(), QStringLiteral("energy 4321"));
  QTest::keyClick(input, Qt::Key_Down);
  EXPECT_EQ(input->text(), QStringLiteral("cycle 2"));
  QTest::keyClick(input, Qt::Key_Down);
  EXPECT_EQ(input->text(), QString());

  // The step button, and the touch button that prints without an echo.
  QTest::mouseClick(console->Button("cyclebut"), Qt::LeftButton);
  // Two cycles came from the typed command, and the button adds the third.
  EXPECT_TRUE(RunUntil([&] { return LiveSettings.TotalCycles == cycles + 3; }));
  QTest::mouseClick(console->Button("Command2"), Qt::LeftButton);
  EXPECT_TRUE(Output(console).split(QLatin1Char('\n')).last().startsWith(QStringLiteral("Up:")));

  // The dead robot's console stays open and is told.
  std::int16_t slot = grazer_;
  // A copy of the slot is handed over, so grazer_ still names it for the lookup after the console
  // is closed.
  Robots::RemoveRobot(slot);
  EXPECT_TRUE(Output(console).endsWith(QStringLiteral("Robot has died.")));
  console->close();
  // Closing must also make the tool windows forget the console, and the list kept by the
  // window-less Consoleform must end up empty.
  EXPECT_TRUE(RunUntil([&] { return tools_->ConsoleWindow(grazer_) == nullptr; }));
  EXPECT_TRUE(::Consoleform::AllConsoles().empty());
}

// A long cycle command must give control back to the event loop between steps, otherwise keys
// could not be handled before all 100 were done.
TEST_F(ToolWindowsTest, TheUserTypesBetweenTheStepsOfALongCycleCommand) {
  gui::Consoleform* console = OpenConsole();
  ASSERT_NE(console, nullptr);
  const auto cycles = LiveSettings.TotalCycles;
  Type(console->Input(), QStringLiteral("cycle 100"));
  // Waits until the run is clearly under way; most of the 100 steps are then still pending when
  // the question is typed.
  ASSERT_TRUE(RunUntil([&] { return LiveSettings.TotalCycles >= cycles + 3; }));
  Type(console->Input(), QStringLiteral("? .nrg"));
  EXPECT_GT(tools_->PendingSteps(), 0) << "answered while the steps go on";
  // No wait stands between the answer and this read, so cell 310 still holds the value that was
  // printed.
  EXPECT_TRUE(Output(console).endsWith(QStringLiteral("? .nrg\n 310->") +
                                       QString::fromStdString(Numbers::Str(RobotTable[grazer_].MemoryCells[310]))));
  EXPECT_NE(DNAExecution::ConsoleTrace, 0);
  // This wait covers nearly the whole run, so it gets a limit of its own.
  ASSERT_TRUE(RunUntil([&] { return tools_->PendingSteps() == 0; }, 60000));
  EXPECT_EQ(LiveSettings.TotalCycles, cycles + 100);
  EXPECT_EQ(DNAExecution::ConsoleTrace, 0) << "the trace ends with the last step";
  EXPECT_FALSE(Form1::Active);
}

TEST_F(ToolWindowsTest, ALineEnteredDuringACycleRunsWhenTheCycleHasEnded) {
  gui::Consoleform* console = OpenConsole();
  ASSERT_NE(console, nullptr);
  const auto cycles = LiveSettings.TotalCycles;
  // RunAsPass runs the lambda as if the main loop were in the middle of a pass. The command
  // entered there may not step the world, as that would nest one cycle in another; it is kept and
  // runs once the event loop gets its turn.
  ASSERT_TRUE(Form1::RunAsPass([&] {
    Type(console->Input(), QStringLiteral("cycle 1"));
    EXPECT_EQ(LiveSettings.TotalCycles, cycles) << "no step inside a running pass";
  }));
  EXPECT_TRUE(RunUntil([&] { return LiveSettings.TotalCycles == cycles + 1; }));
}

TEST_F(ToolWindowsTest, TheDataWindowFollowsTheSelectedRobot) {
  RobotsEntry(QStringLiteral("Show robot info"))->trigger();
  gui::datirob* data = tools_->DataWindow();
  EXPECT_TRUE(data->isVisible());
  EXPECT_EQ(data->windowTitle(), QStringLiteral("Robot data"));
  EXPECT_EQ(data->Value(::datirob::Species)->text(), QStringLiteral("Grazer.txt"));
  EXPECT_EQ(data->Value(::datirob::ArrayId)->text().toStdString(), Numbers::Str(grazer_));
  EXPECT_EQ(data->Value(::datirob::ComingFrom)->text(), QStringLiteral("Self"));
  EXPECT_FALSE(data->Pane()->isVisible()) << "narrow at first";

  QTest::mouseClick(data->ButtonNamed("MemoryCommand"), Qt::LeftButton);
  EXPECT_TRUE(data->Pane()->isVisible());
  EXPECT_TRUE(data->Pane()->toPlainText().startsWith(QStringLiteral(" 1:\t")));
  RobotTable[grazer_].MemoryCells[1] = 1234;
  RobotTable[grazer_].MemoryCells[2] = 0;
  // The label is compared with the record after the cycle, so the cycle itself has to refresh the
  // open window.
  window_->SingleCycle();
  EXPECT_EQ(data->Value(::datirob::Age)->text().toStdString(), Numbers::Str(RobotTable[grazer_].Age));

  QTest::mouseClick(data->ButtonNamed("dnashow"), Qt::LeftButton);
  EXPECT_TRUE(data->Pane()->toPlainText().contains(QStringLiteral("cond")));
  // The memory check box belongs to the memory pane and goes away when the DNA takes its place.
  EXPECT_FALSE(data->MemoryCheck()->isVisible());
  // Shrinking hides the pane and leaves the button captions with the arrow that offers to widen
  // the window again.
  QTest::mouseClick(data->findChild<QPushButton*>(QStringLiteral("ShrinkWin")), Qt::LeftButton);
  EXPECT_FALSE(data->Pane()->isVisible());
  EXPECT_EQ(data->ButtonNamed("MutDetails")->text(), QStringLiteral("Mutation details->"));

  // "Open console" of the window, and the console's DNA button back to it.
  QTest::mouseClick(data->ButtonNamed("Command3"), Qt::LeftButton);
  gui::Consoleform* console = tools_->ConsoleWindow(grazer_);
  ASSERT_NE(console, nullptr);
  // Clearing the focus first makes the check below meaningful: only the console's button can have
  // chosen the robot again.
  FocusedRobot = 0;
  QTest::mouseClick(console->Button("Command1"), Qt::LeftButton);
  EXPECT_EQ(FocusedRobot, grazer_);
  // Unlike a typed command, which empties the input, the button leaves its command standing there.
  EXPECT_EQ(console->Input()->text(), QStringLiteral("showdna"));
  EXPECT_EQ(::datirob::Window.Width, ::datirob::ShowDnaWidth);
  EXPECT_TRUE(data->Pane()->toPlainText().contains(QStringLiteral("cond")));

  data->close();
  // Closing only hides the window, so data may still be used here.
  EXPECT_FALSE(data->isVisible());
  EXPECT_FALSE(::datirob::Window.Visible);
  EXPECT_EQ(::datirob::Window.enlarged, -1) << "hiding keeps the mode";
}

TEST_F(ToolWindowsTest, GeneActivationsAreDrawnEachCycle) {
  RobotsEntry(QStringLiteral("View genes activations"))->trigger();
  gui::ActivForm* activ = tools_->Activations();
  ASSERT_NE(activ, nullptr);
  EXPECT_TRUE(activ->isVisible());
  window_->SingleCycle();
  window_->SingleCycle();
  const std::size_t genes = static_cast<std::size_t>(RobotTable[grazer_].GeneCount);
  ASSERT_GT(genes, 0u);
  // Levels are indexed by gene number from 1, so there is an unused element 0 in front.
  EXPECT_EQ(activ->Levels().ActivityLevels().size(), genes + 1);
  // The instant row of gene 1: green or red, as its flag says.
  const QPoint p = gui::ActivForm::Pixel(5715.0f / static_cast<float>(genes) / 2, 555 + 120);
  // The point is the middle of gene 1's box: half a box across, and 120 down in a row that starts
  // at 555 and is 240 high. With 3 genes a box is 1905 twips wide and x is 952.5. At 675 the point
  // also lies below the levels row, which ends at 570.
  const QColor c = activ->Picture().pixelColor(p);
  const bool acted = RobotTable[grazer_].GeneActivations[1] != 0;
  EXPECT_EQ(c, acted ? QColor(0, 255, 0) : QColor(255, 0, 0));
  tools_->NoRobotHit();
  // Without a robot the picture is blanked, so the box painted before must not linger.
  EXPECT_EQ(activ->Picture().pixelColor(p), QColor(Qt::black));
}

TEST_F(ToolWindowsTest, FamilyTiesCountsAndMarksTheSelectedRobotsOffspring) {
  // Two children of the grazer and a grandchild.
  std::vector<std::int16_t> family;
  // Any living robot but the grazer will do, whatever its species, because the ties are written by
  // hand below.
  for (int i = 1; i <= HighestRobotSlot && family.size() < 3; ++i)
    if (RobotTable[i].Exist && i != grazer_) family.push_back(static_cast<std::int16_t>(i));
  ASSERT_EQ(family.size(), 3u);
  // Parents are recorded by unique id, not by table slot.
  RobotTable[family[0]].ParentId = RobotTable[grazer_].UniqueId;
  RobotTable[family[1]].ParentId = RobotTable[grazer_].UniqueId;
  RobotTable[family[2]].ParentId = RobotTable[family[0]].UniqueId;

  QString opened, recounted, marked;
  bool modalWaits = false;
  // The family window is modal, so trigger() below does not return until it is closed. These steps
  // are therefore queued beforehand and run inside the window's own event loop; the final close()
  // lets the test go on. The locals captured by reference are still alive then.
  QTimer::singleShot(0, [&] {
    gui::parentele* w = gui::parentele::Open();
    ASSERT_NE(w, nullptr);
    opened = w->Count()->text();
    modalWaits = gui::Services::DialogOpen();
    w->Depth()->setFocus();
    QTest::keyClick(w->Depth(), Qt::Key_Up);
    EXPECT_EQ(w->Depth()->value(), 2);
    EXPECT_EQ(w->Count()->text(), opened) << "a new depth is not counted by itself";
    // At depth 1 only the two children count. This button recounts at depth 2, which adds the
    // grandchild and makes 3.
    QTest::mouseClick(w->ButtonNamed("Command4"), Qt::LeftButton);
    recounted = w->Count()->text();
    QTest::mouseClick(w->ButtonNamed("Command1"), Qt::LeftButton);
    marked = w->Count()->text();
    w->close();
  });
  RobotsEntry(QStringLiteral("Show family ties"))->trigger();
  EXPECT_EQ(opened, QStringLiteral(" 2"));
  EXPECT_EQ(recounted, QStringLiteral(" 3"));
  EXPECT_EQ(marked, QStringLiteral(" 3"));
  EXPECT_TRUE(modalWaits) << "the main loop waits while the window is open";
  for (std::int16_t f : family) EXPECT_NE(RobotTable[f].Highlight, 0);
  // The robot whose offspring is marked is not marked itself.
  EXPECT_EQ(RobotTable[grazer_].Highlight, 0);
}

}  // namespace
