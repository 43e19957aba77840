// The robot console's commands, output, history and stepping, on a console opened
// for a robot of a tiny world; a host double routes the world's console lines into
// the open consoles as the program does.

#include "tools/Consoleform.h"

#include "app/Form1.h"
#include "app/Forms.h"
#include "app/Host.h"
#include "dna/DNAExecution.h"
#include "settings/SettingsRecord.h"
#include "world/Robots.h"

#include "tests/DnaTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Stands in for the program's window side: it counts redraws and notes the refreshed slots, so a
// test can see what a step asked for. A line for a slot without a console is dropped.
class ConsoleHost : public Host::Services {
 public:
  bool HasConsole(int slot) override { return Consoleform::ConsoleOf(slot) != nullptr; }
  void ConsoleLine(int slot, const std::string& text) override {
    if (Consoleform::Console* c = Consoleform::ConsoleOf(slot)) Consoleform::textout(*c, text);
  }
  void Redraw() override { ++redraws; }
  bool DataWindowVisible() override { return dataWindowVisible; }
  void RefreshDataWindow(int slot) override { refreshed.push_back(slot); }
  int redraws = 0;
  bool dataWindowVisible = false;
  std::vector<int> refreshed;
};

// Lines of a console's output, split at CR LF.
std::vector<std::string> Lines(const Consoleform::Console& c) {
  std::vector<std::string> lines;
  std::size_t p = 0;
  for (;;) {
    const std::size_t e = c.Output.find("\r\n", p);
    // The text after the last CR LF counts as a line too, so an empty output gives one empty line,
    // not none.
    lines.push_back(c.Output.substr(p, e == std::string::npos ? std::string::npos : e - p));
    if (e == std::string::npos) return lines;
    p = e + 2;
  }
}

// Gives each test one robot in slot 3 with its console open. Commands go in through Run, which
// hands back just the answer, while the robot's cells and the host double show the side effects.
class ConsoleTest : public dnatest::DnaWorldTest {
 protected:
  void SetUp() override {
    DnaWorldTest::SetUp();
    Host::Install(&host_);
    MDIForm1::visualize = -1;
    // Two genes: the first stores every cycle, the second never.
    RobotRecord& r = dnatest::PlaceRobot(3, dnatest::Code("start 5 .up store stop cond 1 2 = start 7 .dn store stop"));
    r.UniqueId = 12;
    r.FName = "Tester.txt";
    r.Nrg = 1000;
    r.Body = 1000;
    // openconsole takes no slot: it opens for the focused robot, so the selection has to be made
    // first.
    FocusedRobot = 3;
    console_ = Consoleform::openconsole();
    ASSERT_NE(console_, nullptr);
  }
  void TearDown() override {
    // Consoles, trace and running flag are globals that outlive the fixture; left set, they would
    // leak into the next test.
    Consoleform::CloseAll();
    DNAExecution::ConsoleTrace = 0;
    Form1::Active = false;
    DnaWorldTest::TearDown();
  }
  // The lines a command adds after its echo.
  std::vector<std::string> Run(const std::string& line) {
    // The echo is appended as a new line, so the old line count is its index and the answer starts
    // one further on. This holds while the output stays below its limit: a line dropped at the
    // front would shift the index.
    const std::size_t before = Lines(*console_).size();
    Consoleform::EnterLine(*console_, line);
    std::vector<std::string> all = Lines(*console_);
    EXPECT_EQ(all.at(before), line) << "the line is echoed";
    return {all.begin() + static_cast<long>(before) + 1, all.end()};
  }
  RobotRecord& Robot() { return RobotTable[3]; }

  ConsoleHost host_;
  Consoleform::Console* console_ = nullptr;
};

using Out = std::vector<std::string>;

TEST_F(ConsoleTest, OpensOncePerRobotWithItsTitleAndWelcome) {
  EXPECT_EQ(console_->Caption, "Robot  12 console");
  EXPECT_EQ(Lines(*console_), (Out{"Robot  12 - Tester.txt console", "Type 'help' for commands"}));
  // A second request gives null, not the console that is already open.
  EXPECT_EQ(Consoleform::openconsole(), nullptr) << "the robot has its console already";
  FocusedRobot = 0;
  EXPECT_EQ(Consoleform::openconsole(), nullptr) << "no robot selected";
}

TEST_F(ConsoleTest, CommandTable) {
  Robot().MemoryCells[5] = 0;
  Robot().MemoryCells[310] = 1000;
  struct Case {
    std::string line;
    Out output;
  };
  // The cases run in order on the same robot: "set 5 7" supplies the 7 that the next two read.
  // Numbers keep a blank where a minus sign would stand, hence " 5-> 7" but " 505->-3". Locations
  // 0 and 1000 are refused without a word, and 99999 is capped at 32000.
  const Case cases[] = {
      {"set 5 7", {" 5-> 7"}},
      {"? 5", {" 5-> 7"}},
      {"printmem 5", {" 5-> 7"}},
      {"set 1000 7", {}},
      {"set 0 7", {}},
      {"? 1000", {}},
      {"set  5 9", {}},  // two blanks: an empty location
      {"? .nrg", {" 310-> 1000"}},
      {"? .nosuchname", {}},
      {"set .eye5 -3", {" 505->-3"}},
      {"set 6 99999", {" 6-> 32000"}},
      {"Help", {}},
      {"nonsense 1 2", {}},
      {"printtouch", {"Up: 0 Dn: 0 Sx: 0 Dx: 0"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.line), c.output) << c.line;
  EXPECT_EQ(Robot().MemoryCells[5], 7) << "'set  5 9' wrote nothing";
  EXPECT_EQ(Robot().MemoryCells[505], -3);

  Robot().MemoryCells[205] = 1;
  Robot().MemoryCells[206] = 2;
  Robot().MemoryCells[207] = 3;
  Robot().MemoryCells[208] = 4;
  EXPECT_EQ(Run("printtouch"), (Out{"Up: 1 Dn: 2 Sx: 4 Dx: 3"})) << "Sx (208) before Dx (207)";
  Robot().MemoryCells[213] = -8;
  EXPECT_EQ(Run("printtaste"), (Out{"Up: 0 Dn: 0 Sx:-8 Dx: 0"}));
  // Cells 501 to 539 get 1 to 39, so a printed number names its cell: the eyes come from 501 to
  // 509, .eyef from 510, .focuseye from 511, the directions from 521 to 529 and the widths from
  // 531 to 539.
  for (int i = 501; i <= 539; ++i) Robot().MemoryCells[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i - 500);
  EXPECT_EQ(Run("printeye"), (Out{"EyeN:  1 2 3 4 5 6 7 8 9 .eyef: 10 .focuseye: 11",
                                  "EyeNDir:  21 22 23 24 25 26 27 28 29", "EyeNWidth:  31 32 33 34 35 36 37 38 39"}));

  EXPECT_TRUE(Run("energy 2.5e3").empty());
  EXPECT_FLOAT_EQ(Robot().Nrg, 2500);
  Run("energy -40");
  EXPECT_FLOAT_EQ(Robot().Nrg, -40) << "the debug tool writes the energy as given";

  // Further words after "help" are ignored, but the case counts: "Help" in the table above answers
  // nothing.
  const Out help = Run("help me");
  ASSERT_EQ(help.size(), 18u);
  EXPECT_EQ(help[0], "");
  EXPECT_EQ(help[1], "This console works as an input/output interface for a single robot.");
  EXPECT_EQ(help[17], "showdna : brings up the robot details window showing the robot's dna");
}

TEST_F(ConsoleTest, SplittingTakesEverySingleBlank) {
  // The two blanks enclose an empty second word and the trailing one opens an empty fourth. Asking
  // for a fifth, past wcount, gives an empty text as well.
  Consoleform::splitcommand(*console_, "a  b ");
  EXPECT_EQ(console_->wcount, 4);
  EXPECT_EQ(Consoleform::text(*console_, 1), "a");
  EXPECT_EQ(Consoleform::text(*console_, 2), "");
  EXPECT_EQ(Consoleform::text(*console_, 3), "b");
  EXPECT_EQ(Consoleform::text(*console_, 4), "");
  EXPECT_EQ(Consoleform::text(*console_, 5), "");
  Consoleform::splitcommand(*console_, "x\ty");
  EXPECT_EQ(console_->wcount, 1) << "only blanks separate";

  // A line of 150 words keeps the words past the 99th together in the last place.
  std::string line = "w";
  for (int i = 2; i <= 150; ++i) line += " w" + std::to_string(i);
  Consoleform::splitcommand(*console_, line);
  EXPECT_EQ(console_->wcount, Consoleform::MaxWords);
  EXPECT_EQ(Consoleform::text(*console_, 99), "w99");
  EXPECT_EQ(Consoleform::text(*console_, 100).substr(0, 9), "w100 w101");
}

TEST_F(ConsoleTest, OutputDropsTheOldestLineOncePastTheLimit) {
  console_->Output.clear();
  const std::string line(49, 'x');  // 51 characters with its CR LF
  int calls = 0;
  while (console_->Output.size() <= Consoleform::OutputLimit) {
    // The changing last digit makes neighbouring lines differ, so the loop below can tell that the
    // front line really went.
    Consoleform::textout(*console_, line + std::to_string(calls++ % 10));
  }
  // The call that crossed the limit dropped the empty first line.
  const std::size_t lines = Lines(*console_).size();
  for (int i = 0; i < 5; ++i) {
    const std::string first = Lines(*console_).front();
    Consoleform::textout(*console_, line + "n");
    EXPECT_EQ(Lines(*console_).size(), lines) << "one line in, one line out";
    EXPECT_NE(Lines(*console_).front(), first);
    // One line goes for one that comes, so the output may stay above the limit by up to the line
    // that crossed it: 49 + 1 characters and CR LF, 52 in all, within the 60 allowed.
    EXPECT_LE(console_->Output.size(), Consoleform::OutputLimit + 60);
  }
}

TEST_F(ConsoleTest, HistoryRingWithUpAndDown) {
  Run("? 1");
  Run("? 2");
  Run("? 3");
  EXPECT_EQ(Consoleform::HistoryUp(*console_), "? 3");
  EXPECT_EQ(Consoleform::HistoryUp(*console_), "? 2");
  EXPECT_EQ(Consoleform::HistoryDown(*console_), "? 3");
  EXPECT_EQ(Consoleform::HistoryDown(*console_), "") << "past the stored lines";
  Consoleform::EnterLine(*console_, "");
  // HistoryWrite is the next free place: three stored lines fill 0 to 2.
  EXPECT_EQ(console_->HistoryWrite, 3) << "an empty line is not stored";

  for (int i = 4; i <= 102; ++i) Run("? " + std::to_string(i));
  EXPECT_EQ(console_->CommandHistory[0], "? 102") << "the 102nd line overwrites the first";
  EXPECT_EQ(console_->HistoryWrite, 1);
  EXPECT_EQ(Consoleform::HistoryUp(*console_), "? 102");
  EXPECT_EQ(Consoleform::HistoryUp(*console_), "? 101") << "Up wraps from 0 to 100";
}

TEST_F(ConsoleTest, CycleRunsHalfEvenCountsWithTheGeneTrace) {
  // Halves round to the even neighbour, so 2.5 runs 2 cycles and 3.5 runs 4. A missing, unreadable
  // or negative count runs none.
  const struct {
    const char* line;
    int cycles;
  } cases[] = {{"cycle 2.5", 2}, {"cycle 3.5", 4}, {"cycle 0", 0}, {"cycle x", 0}, {"cycle", 0}, {"cycle -2", 0}};
  for (const auto& c : cases) {
    const auto before = LiveSettings.TotalCycles;
    Run(c.line);
    EXPECT_EQ(LiveSettings.TotalCycles - before, c.cycles) << c.line;
    EXPECT_EQ(DNAExecution::ConsoleTrace, 0) << "the trace ends with the command";
  }

  host_.redraws = 0;
  MDIForm1::visualize = 0;
  const Out trace = Run("cycle 1");
  // Gene 2 shows "-" because its condition, 1 = 2, never holds.
  EXPECT_EQ(trace, (Out{"", "robot genes execution: - =not executed", "1 executed", "2 -"}));
  EXPECT_EQ(host_.redraws, 1) << "a console step redraws also with the video off";
  EXPECT_TRUE(host_.refreshed.empty()) << "no data window is visible";
  host_.dataWindowVisible = true;
  Run("cycle 2");
  // Two cycles refresh the data window twice, both times for slot 3.
  EXPECT_EQ(host_.refreshed, (std::vector<int>{3, 3}));

  // execrob runs the DNA without a cycle; it traces only while the trace is on.
  const auto cycles = LiveSettings.TotalCycles;
  // The trace ended with the last "cycle", so nothing is printed here. After "play" it is on and
  // the same command prints its four lines; "pause" turns it off again.
  EXPECT_TRUE(Run("execrob").empty());
  Run("play");
  EXPECT_TRUE(Form1::Active);
  EXPECT_EQ(Run("execrob").size(), 4u);
  Run("pause");
  EXPECT_FALSE(Form1::Active);
  EXPECT_EQ(DNAExecution::ConsoleTrace, 0);
  EXPECT_EQ(LiveSettings.TotalCycles, cycles);
}

TEST_F(ConsoleTest, NoStepRunsInsideARunningPass) {
  const auto before = LiveSettings.TotalCycles;
  // Lines typed during a pass are still echoed, as Run checks, but must not start a cycle within
  // the one under way.
  ASSERT_TRUE(Form1::RunAsPass([this] {
    Run("cycle 3");
    Run("execrob");
  }));
  EXPECT_EQ(LiveSettings.TotalCycles, before);
}

TEST_F(ConsoleTest, ButtonsFireWithoutEchoExceptShowDna) {
  int shown = 0;
  // The callback holds a reference to a local variable, so it has to be cleared before the test
  // returns.
  Consoleform::ShowDnaOf = [&shown](int r) { shown = r; };
  const std::string before = console_->Output;
  Robot().MemoryCells[205] = 6;
  Consoleform::ButtonClick(*console_, Consoleform::Button::Touch);
  // The answer follows the old output directly, with no command line between them.
  EXPECT_EQ(console_->Output, before + "\r\nUp: 6 Dn: 0 Sx: 0 Dx: 0");
  const auto cycles = LiveSettings.TotalCycles;
  Consoleform::ButtonClick(*console_, Consoleform::Button::Cycle);
  EXPECT_EQ(LiveSettings.TotalCycles, cycles + 1);
  EXPECT_EQ(console_->HistoryWrite, 0) << "buttons are not stored";

  // With the selection emptied, the 3 found below can only have come from the button.
  FocusedRobot = 0;
  Consoleform::ButtonClick(*console_, Consoleform::Button::ShowDna);
  EXPECT_EQ(FocusedRobot, 3) << "the console's robot is selected";
  EXPECT_EQ(shown, 3);
  // ShowDna acts like a typed command, echoed and stored. It lands in place 0 because the two
  // buttons before it stored nothing.
  EXPECT_EQ(console_->CommandHistory[0], "showdna");
  EXPECT_EQ(Lines(*console_).back(), "showdna");
  Consoleform::ShowDnaOf = nullptr;
}

TEST_F(ConsoleTest, ADeadRobotsSlotTakenByAnotherLeavesTheOldConsoleWithoutARobot) {
  std::int16_t slot = 3;
  Robots::RemoveRobot(slot);
  EXPECT_EQ(Lines(*console_).back(), "Robot has died.");
  // The slot goes to a new robot: the old console no longer speaks for it.
  RobotRecord& heir = dnatest::PlaceRobot(3, dnatest::Code("5 .up store"));
  // The new id sets the heir apart from the dead robot 12. ConsoleOf(3) must then find nothing,
  // although the old console is still open.
  heir.UniqueId = 40;
  EXPECT_EQ(Consoleform::ConsoleOf(3), nullptr);
  const std::size_t lines = Lines(*console_).size();
  Consoleform::EnterLine(*console_, "? 5");
  EXPECT_EQ(Lines(*console_).size(), lines + 1) << "echoed, nothing answered";

  FocusedRobot = 3;
  Consoleform::Console* second = Consoleform::openconsole();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Caption, "Robot  40 console");
  // Closing the old console leaves the new robot's console in place.
  Consoleform::endconsole(console_);
  // The old console is closed, so the fixture's pointer moves on to the one that is left.
  console_ = second;
  EXPECT_EQ(Consoleform::ConsoleOf(3), second);
  EXPECT_EQ(Consoleform::AllConsoles().size(), 1u);
}

}  // namespace
