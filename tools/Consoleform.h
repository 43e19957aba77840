#pragma once
// The robot consoles without their windows: the open consoles and the robot each
// belongs to, a console's command words, history ring and output, the dispatcher
// of the typed commands and the stepping that "cycle" and the toolbar's single
// step run. A window (tools/gui/Consoleform) shows one console and feeds it keys.
//
// A console belongs to the robot that was in its slot when it was opened (slot and
// UniqueId): once that slot holds another robot the console is left without one,
// so commands typed into it do nothing and a new console can be opened there.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Consoleform {

constexpr int HistorySize = 101;       // entries 0..100
constexpr int MaxWords = 100;          // CommandWords 1..100
constexpr std::size_t OutputLimit = 2500;

struct Console {
  std::int16_t ConsoleRobot = 0;
  std::int32_t RobotId = 0;  // UniqueId of the robot the console was opened for
  std::array<std::string, MaxWords + 1> CommandWords;
  std::int16_t wcount = 0;
  std::array<std::string, HistorySize> CommandHistory;
  std::int16_t HistoryCursor = 0;
  std::int16_t HistoryWrite = 0;
  std::string Caption;
  std::string Output;
  // The window shows Output anew.
  std::function<void()> OutputChanged;
};

// Console texts.
std::string Title(int slot);    // "Robot  12 console"
std::string Welcome(int slot);  // "Robot  12 - Name.txt console"
const std::array<const char*, 18>& HelpLines();

// A console's parts.
void splitcommand(Console& c, std::string_view line);
std::string text(const Console& c, int k);
// Appends CR LF and `line`; past OutputLimit characters the first line goes.
void textout(Console& c, std::string_view line);
// Enter on the input line: nothing for an empty line; else the line is echoed,
// split, dispatched for the console's robot and stored in the history.
void EnterLine(Console& c, const std::string& line);
// Up and Down: the history entry the input line shows next.
const std::string& HistoryUp(Console& c);
const std::string& HistoryDown(Console& c);

// The buttons: words set and dispatched without echo or history; "showdna" (Command1)
// also makes the console's robot the selected one, echoes and stores "showdna".
enum class Button { Play, Pause, Cycle, Eye, Taste, Touch, ShowDna };
void ButtonClick(Console& c, Button b);

// The open consoles.
// openconsole: a console for FocusedRobot when it has none; nullptr otherwise.
Console* openconsole();
// The console of the robot now in `slot`, or nullptr.
Console* ConsoleOf(int slot);
// The console closes: it leaves the open consoles (and is destroyed).
void endconsole(Console* c);
// Every console closes (shut-down, tests).
void CloseAll();
// Whether `c` is still open (a queued command's console may have closed).
bool IsOpen(const Console* c);
// Every console open, attached to its robot or not.
std::vector<Console*> AllConsoles();

// The dispatcher: the command in robot r's console's words.
void evnt_textentered(int robot);

// Stepping: n cycles, each a pass of its own, with the redraw (also with the video
// off), the data-window refresh, the rate display, population control and an event
// pump after each. n <= 0 does nothing, and so does a call made while a pass runs.
void cycle(int n);
// One step of cycle, without its event pump.
void Step();
// When the program installs it, "cycle n" hands its n steps to it with the gene
// trace on, and the program runs them one per turn of its event loop, so that the
// user can type and click between them; it clears the trace after the last.
inline std::function<void(int)> StepLater;

// The data window's "showdna" for robot r, installed by the program (the core has
// no window to show).
inline std::function<void(int)> ShowDnaOf;

}  // namespace Consoleform
