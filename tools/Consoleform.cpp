/*
 * Keeps the open robot consoles and carries out the commands typed or clicked in them. A typed
 * line goes from EnterLine through splitcommand into the console's words; evnt_textentered then
 * looks the console up again by robot slot and acts on those words. ButtonClick fills the words
 * itself and joins the same path. Answers come back through textout, which extends Output and
 * tells the window. ConsoleOf matches both slot and UniqueId, so a console whose robot has been
 * replaced gets no more commands. Stepping goes through StepOnce, which its callers reach after
 * asking Form1::InPass.
 */
#include "tools/Consoleform.h"

#include "app/Form1.h"
#include "app/Forms.h"
#include "app/Host.h"
#include "dna/DNAExecution.h"
#include "dna/DNATokenizing.h"
#include "settings/SettingsRecord.h"
#include "app/Genealogy.h"
#include "world/Numbers.h"
#include "world/Robots.h"

#include <algorithm>
#include <ctime>

namespace Consoleform {

namespace {

// The list owns the consoles through pointers, so a Console* handed out stays valid while the list
// grows, until endconsole or CloseAll.
std::vector<std::unique_ptr<Console>> consoles;
// The whole second of the time of day at which the cycle rate was last shown.
float lastWholeSecond = 0;

constexpr std::string_view CrLf = "\r\n";

// Tests the range alone: slot 0 is refused, and a slot that passes need not hold a robot.
bool Live(int slot) { return slot >= 1 && slot < RobotTableSize; }

std::int16_t Integer(const std::string& s) { return Numbers::ToInt16(Numbers::Val(s)); }

// A float holds these counts exactly: the last second of a day is 23 * 3600 + 59 * 60 + 59 =
// 86399.
float WholeSecondsOfDay() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<float>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
}

// Both ends are included. Numbers::Str puts a blank before a positive number, as in "Robot  12
// console", so no separator is added.
std::string Cells(const RobotRecord& r, int from, int to) {
  std::string s;
  for (int i = from; i <= to; ++i) s += Numbers::Str(r.MemoryCells[static_cast<std::size_t>(i)]);
  return s;
}

void PrintMem(Console& c, const RobotRecord& r, std::int16_t robot, const std::string& word) {
  std::int16_t location = Integer(word);
  // A word that reads as 0 is taken for a name and looked up; "50" goes straight to cell 50.
  if (location == 0) location = DNATokenizing::TextToValue(word, robot);
  if (location < 1 || location > 999) return;
  textout(c, Numbers::Str(location) + "->" + Numbers::Str(r.MemoryCells[static_cast<std::size_t>(location)]));
}

void StoreHistory(Console& c, const std::string& line) {
  c.CommandHistory[static_cast<std::size_t>(c.HistoryWrite)] = line;
  // The ring wraps by the remainder: after entry 100 comes 101 % 101 = 0, which overwrites the
  // oldest line.
  c.HistoryWrite = static_cast<std::int16_t>((c.HistoryWrite + 1) % HistorySize);
  // The cursor waits on the slot to be written next, so the first HistoryUp steps back onto the
  // line just stored.
  c.HistoryCursor = c.HistoryWrite;
}

void StepOnce() {
  Host::Services& host = Host::Get();
  // Counts the cycles since the rate was last shown. The sum is made in 64 bits and then clamped,
  // so it cannot wrap.
  Form1::cyc = Numbers::Clamp16(std::int64_t{Form1::cyc} + 1);
  Form1::SingleCycle();
  // The console's step shows the arena also with the video off.
  if (MDIForm1::visualize == 0) host.Redraw();
  const float s = WholeSecondsOfDay();
  // With 86399 remembered and 0 read, the mark drops to 0 and the rate shows again at second 1;
  // otherwise it would stay unchanged for nearly a day.
  if (s < lastWholeSecond) lastWholeSecond = s;  // midnight has passed
  if (WholeSecondsOfDay() > lastWholeSecond) {
    Form1::cyccaption(Form1::cyc);
    lastWholeSecond = WholeSecondsOfDay();
    Form1::cyc = 0;
  }
  // The population control ran with the cycle (Form1::SingleCycle), as on every
  // path that steps the world.
}

}  // namespace

std::string Title(int slot) { return "Robot " + Numbers::Str(RobotTable[slot].UniqueId) + " console"; }

std::string Welcome(int slot) {
  const RobotRecord& r = RobotTable[slot];
  return "Robot " + Numbers::Str(r.UniqueId) + " - " + r.FName + " console";
}

const std::array<const char*, 18>& HelpLines() {
  static const std::array<const char*, 18> lines = {
      "",
      "This console works as an input/output interface for a single robot.",
      "It could be used for robot debugging and manipulation.",
      "One of the most useful features of the r.c. is that it shows",
      "which parts of the dna are executed in each cycle. Just press the single",
      "cycle button to try. To watch the entire dna, just click the button at",
      "the extreme right in the console.",
      "",
      "Other commands are:",
      "printeye : prints the eye cells status",
      "printtouch : prints the touch cells status",
      "printtaste : prints the taste (hit) cells status",
      "printmem (or ?) (.var|n): prints value of .var or location n",
      "set (.var|n) value : stores value in variable .var or location n",
      "energy e : sets the robot's energy at e",
      "cycle n : executes n cycles",
      "execrob : executes all robots without doing a cycle",
      "showdna : brings up the robot details window showing the robot's dna",
  };
  return lines;
}

// Words count from 1: "set .up 5" gives "set", ".up", "5" and wcount 3. Each blank ends a word, so
// two in a row leave an empty one between them.
void splitcommand(Console& c, std::string_view line) {
  int i = 1;
  std::string_view rest = line;
  // Words past the last place are kept together in it.
  for (std::size_t blank; i < MaxWords && (blank = rest.find(' ')) != std::string_view::npos; ++i) {
    c.CommandWords[static_cast<std::size_t>(i)] = std::string(rest.substr(0, blank));
    rest = rest.substr(blank + 1);
  }
  c.CommandWords[static_cast<std::size_t>(i)] = std::string(rest);
  c.wcount = static_cast<std::int16_t>(i);
}

// Words of an earlier, longer command stay in the array; the test against wcount keeps them from
// being read as arguments.
std::string text(const Console& c, int k) {
  if (k < 0 || k > c.wcount) return {};
  return c.CommandWords[static_cast<std::size_t>(k)];
}

void textout(Console& c, std::string_view line) {
  c.Output += CrLf;
  c.Output += line;
  // One call drops at most one line, the oldest, together with its CR LF.
  if (c.Output.size() > OutputLimit) {
    const std::size_t end = c.Output.find(CrLf);
    if (end != std::string::npos) c.Output.erase(0, end + CrLf.size());
  }
  if (c.OutputChanged) c.OutputChanged();
}

void EnterLine(Console& c, const std::string& line) {
  if (line.empty()) return;
  // Echoed before the dispatch, so that the command's answer appears below it.
  textout(c, line);
  splitcommand(c, line);
  evnt_textentered(c.ConsoleRobot);
  StoreHistory(c, line);
}

const std::string& HistoryUp(Console& c) {
  c.HistoryCursor = static_cast<std::int16_t>(c.HistoryCursor == 0 ? HistorySize - 1 : c.HistoryCursor - 1);
  return c.CommandHistory[static_cast<std::size_t>(c.HistoryCursor)];
}

const std::string& HistoryDown(Console& c) {
  c.HistoryCursor = static_cast<std::int16_t>((c.HistoryCursor + 1) % HistorySize);
  return c.CommandHistory[static_cast<std::size_t>(c.HistoryCursor)];
}

void ButtonClick(Console& c, Button b) {
  auto words = [&c](std::initializer_list<const char*> w) {
    int i = 0;
    // The index is raised before use, which leaves place 0 free and makes i the word count at the
    // end.
    for (const char* s : w) c.CommandWords[static_cast<std::size_t>(++i)] = s;
    c.wcount = static_cast<std::int16_t>(i);
  };
  switch (b) {
    case Button::Play: words({"play"}); break;
    case Button::Pause: words({"pause"}); break;
    case Button::Cycle: words({"cycle", "1"}); break;
    case Button::Eye: words({"printeye"}); break;
    case Button::Taste: words({"printtaste"}); break;
    case Button::Touch: words({"printtouch"}); break;
    case Button::ShowDna:
      FocusedRobot = c.ConsoleRobot;
      textout(c, "showdna");
      splitcommand(c, "showdna");
      evnt_textentered(c.ConsoleRobot);
      StoreHistory(c, "showdna");
      // The command has already been dispatched here; going on to the call below the switch would
      // run it twice.
      return;
  }
  evnt_textentered(c.ConsoleRobot);
}

Console* openconsole() {
  const std::int16_t robot = FocusedRobot;
  // FocusedRobot may be outside the table, and a robot gets one console at a time; both cases end
  // here.
  if (!Live(robot) || ConsoleOf(robot) != nullptr) return nullptr;
  auto c = std::make_unique<Console>();
  c->ConsoleRobot = robot;
  c->RobotId = RobotTable[robot].UniqueId;
  c->Caption = Title(robot);
  c->Output = Welcome(robot);
  consoles.push_back(std::move(c));
  Console* opened = consoles.back().get();
  textout(*opened, "Type 'help' for commands");
  return opened;
}

Console* ConsoleOf(int slot) {
  if (!Live(slot)) return nullptr;
  for (const auto& c : consoles)
    if (c->ConsoleRobot == slot && c->RobotId == RobotTable[slot].UniqueId) return c.get();
  return nullptr;
}

void endconsole(Console* c) {
  // Compares addresses without reading through c, so a null or unknown pointer removes nothing.
  std::erase_if(consoles, [c](const std::unique_ptr<Console>& p) { return p.get() == c; });
}

bool IsOpen(const Console* c) {
  return std::any_of(consoles.begin(), consoles.end(), [c](const std::unique_ptr<Console>& p) { return p.get() == c; });
}

void CloseAll() { consoles.clear(); }

std::vector<Console*> AllConsoles() {
  std::vector<Console*> all;
  for (const auto& c : consoles) all.push_back(c.get());
  return all;
}

void evnt_textentered(int robot) {
  Console* console = ConsoleOf(robot);
  if (console == nullptr) return;
  Console& c = *console;
  const auto r16 = static_cast<std::int16_t>(robot);
  const std::string w = text(c, 1);
  // The words are copied: a command may close windows or write into this console.
  const std::string w2 = text(c, 2), w3 = text(c, 3);
  if (w == "printeye") {
    const RobotRecord& r = RobotTable[robot];
    textout(c, "EyeN: " + Cells(r, 501, 509) + " .eyef:" + Numbers::Str(r.MemoryCells[510]) +
                   " .focuseye:" + Numbers::Str(r.MemoryCells[511]) + std::string(CrLf) + "EyeNDir: " +
                   Cells(r, 521, 529) + std::string(CrLf) + "EyeNWidth: " + Cells(r, 531, 539));
  } else if (w == "printtouch" || w == "printtaste") {
    const RobotRecord& r = RobotTable[robot];
    // The four cells lie in the order up, dn, dx, sx: for printtouch 205, 206, 207 and 208. Sx is
    // therefore read at b + 3 and Dx at b + 2.
    const std::size_t b = w == "printtouch" ? 205 : 210;
    textout(c, "Up:" + Numbers::Str(r.MemoryCells[b]) + " Dn:" + Numbers::Str(r.MemoryCells[b + 1]) +
                   " Sx:" + Numbers::Str(r.MemoryCells[b + 3]) + " Dx:" + Numbers::Str(r.MemoryCells[b + 2]));
  } else if (w == "cycle") {
    const std::int16_t n = Integer(w2);
    DNAExecution::ConsoleTrace = -1;
    // Once the steps are handed over, the trace must stay on, hence the return before it is
    // cleared. A count of 0 or less falls through to cycle, which does nothing.
    if (StepLater && n > 0) {
      StepLater(n);
      return;
    }
    cycle(n);
    DNAExecution::ConsoleTrace = 0;
  } else if (w == "energy") {
    RobotTable[robot].Nrg = static_cast<float>(Numbers::Val(w2));
  } else if (w == "play") {
    DNAExecution::ConsoleTrace = -1;
    Form1::Active = true;
    Host::Get().EnableTimer(Host::Services::Timer::Seconds, true);
  } else if (w == "pause") {
    DNAExecution::ConsoleTrace = 0;
    Form1::Active = false;
    Host::Get().EnableTimer(Host::Services::Timer::Seconds, false);
  } else if (w == "set") {
    const std::int16_t location = DNATokenizing::TextToValue(w2, r16);
    if (location >= 1 && location <= 999)
      RobotTable[robot].MemoryCells[static_cast<std::size_t>(location)] =
          static_cast<std::int16_t>(Numbers::RoundClamp(Numbers::Val(w3), -32000, 32000));
    // Reads the cell back after the store, so the user sees the clamped value: 40000 shows as
    // 32000.
    PrintMem(c, RobotTable[robot], r16, w2);
  } else if (w == "printmem" || w == "?") {
    PrintMem(c, RobotTable[robot], r16, w2);
  } else if (w == "execrob") {
    Form1::RunAsPass([] { DNAExecution::RunAllGenomes(); });
  } else if (w == "showdna") {
    if (ShowDnaOf) ShowDnaOf(robot);
  } else if (w == "help") {
    for (const char* line : HelpLines()) textout(c, line);
  }
}

void Step() {
  if (!Form1::InPass()) StepOnce();
}

void cycle(int n) {
  for (int i = 0; i < n; ++i) {
    // Asked before each step, not just once, because the events pumped after the previous step may
    // have changed the answer.
    if (Form1::InPass()) return;
    StepOnce();
    Host::Get().PumpEvents();
  }
}

}  // namespace Consoleform
