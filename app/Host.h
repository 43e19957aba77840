#pragma once
// The services through which the core reaches the program around it: the event
// pump, robot consoles, the tool windows and message boxes. The GUI installs its
// own implementation at start-up; without one (tests, the headless runner) every
// service does nothing and every question gets its default answer.

#include <span>
#include <optional>
#include <string>
#include <vector>

namespace Host {

enum class Answer { Ok, Cancel, Yes, No };

class Services {
 public:
  virtual ~Services() = default;

  // Lets the window system handle pending events (paint, timers) in the middle of
  // a cycle. World-changing commands are queued by the GUI until the cycle ends.
  virtual void PumpEvents() {}

  // A message box; the title "Vivarix" is used when `title` is empty.
  virtual void Message(const std::string& text, const std::string& title = {}) { (void)text; (void)title; }
  // A warning message box (exclamation icon, OK button).
  virtual void Warning(const std::string& text, const std::string& title = {}) { (void)text; (void)title; }
  // A file-open dialog with the given title, starting at `path`; the chosen file's
  // path, or the empty text when cancelled (headless: always cancelled).
  virtual std::string OpenFileDialog(const std::string& title, const std::string& path) {
    (void)title; (void)path;
    return {};
  }
  // A Yes/No question; headless the answer is `fallback`.
  virtual Answer Ask(const std::string& text, const std::string& title, Answer fallback) {
    (void)text; (void)title;
    return fallback;
  }

  // Robot consoles: whether robot `slot` has one open, and a line written into it.
  virtual bool HasConsole(int slot) { (void)slot; return false; }
  virtual void ConsoleLine(int slot, const std::string& text) { (void)slot; (void)text; }

  // The robot data window (datirob).
  virtual bool DataWindowVisible() { return false; }
  virtual bool DataWindowShowsMemoryEarly() { return false; }
  virtual void RefreshDataWindow(int slot) { (void)slot; }

  // The gene-activations window (ActivForm).
  virtual bool GeneActivationsVisible() { return false; }
  virtual void DrawGeneActivity(int slot) { (void)slot; }

  // The main window's robot menu items are disabled (no robot selected).
  virtual void DisableRobotsMenu() {}
  // The main menu's "Delete Teleporter" item is enabled or disabled.
  virtual void EnableDeleteTeleporterMenu(bool enabled) { (void)enabled; }
  // A line from (x1, y1) to (x2, y2) in arena units and colour &HBBGGRR, drawn over
  // the arena picture at once; it stays until the next redraw.
  virtual void ArenaLine(double x1, double y1, double x2, double y2, int color) {
    (void)x1; (void)y1; (void)x2; (void)y2; (void)color;
  }

  // --- The arena's mouse handling and the robot population (Form1).
  // The robot menu items enabled (a robot is focused).
  virtual void EnableRobotsMenu() {}
  // The "Robots" menu shown as a popup at the pointer; returns when it has closed.
  virtual void ShowRobotsPopup() {}
  // The menu item "Delete Shape" enabled or disabled.
  virtual void EnableDeleteShapeMenu(bool enabled) { (void)enabled; }
  // The robot data window hidden, or shown for robot `slot`: its DNA text
  // refreshed, brought to the front and filled as the main loop fills it.
  virtual void HideDataWindow() {}
  virtual void ShowDataWindow(int slot) { (void)slot; }
  // The gene-activations window, when visible, lets go of its robot (NoFocus).
  virtual void GeneActivationsNoFocus() {}
  // The teleporter dialog opened to edit the selected teleporter.
  virtual void EditTeleporter() {}
  // The wall tool: whether it is tracing a path, and a point added to that path.
  virtual bool WallToolTracing() { return false; }
  virtual void WallToolPoint(float x, float y) { (void)x; (void)y; }
  // The arena cleared and only the robots drawn on it (Form1.DrawAllRobs).
  virtual void DrawAllRobs() {}
  // The arena's mouse pointer back to the default shape.
  virtual void DefaultPointer() {}
  // A colour dialog, shown modally with `color` (&HBBGGRR) chosen; true and the
  // colour in `color` when the user accepted one (headless: false).
  virtual bool ChooseColor(int& color) { (void)color; return false; }
  // Stealth mode ends: the main window shown and the tray icon removed.
  virtual void EndStealthMode() {}

  // A file-save dialog: title, initial folder, initial file name and a filter of
  // "description|pattern" pairs; the chosen file's path, or the empty text when
  // cancelled (headless: always cancelled).
  virtual std::string SaveFileDialog(const std::string& title, const std::string& folder,
                                     const std::string& fileName, const std::string& filter) {
    (void)title; (void)folder; (void)fileName; (void)filter;
    return {};
  }
  // The settings dialog's database options are enabled (true) or locked while the
  // database of dying robots is open (false); "Stop Database Recording" gets the
  // opposite state.
  virtual void DBOptsEnable(bool enable) { (void)enable; }
  // The arena window shows the hourglass pointer (true) or the normal one (false)
  // while a file is written or read.
  virtual void BusyPointer(bool busy) { (void)busy; }

  // The contest window and the main window's contest indicator show the contest
  // state (F1Mode::ContestWindow, MDIForm1::F1Piccy) anew.
  virtual void RefreshContestWindow() {}
  // The league window shows its model (LeagueForm::View) anew: after its
  // highlights were cleared, and after a list was filled.
  virtual void ClearLeagueHighlights() {}
  virtual void RefreshLeagueList() {}

  // The arena window (Form1): shown with its logical size (Form1::ScaleWidth ...),
  // painted anew, its background loaded from Form1::BackPic (none when empty), and
  // the notice that video is off shown or hidden.
  virtual void ShowArena() {}
  virtual void Redraw() {}
  virtual void LoadBackground() {}
  virtual void ShowVideoNotice(bool shown) { (void)shown; }
  // The main window's toolbar shows the day picture (true) or the night picture
  // (false). The sun tells it every cycle; showing what is already shown is cheap.
  virtual void ShowDaytime(bool day) { (void)day; }
  // The main window: the simulation menus enabled (enablesim), the ticks of "Don't
  // decay nrg shots" and "Disable Ties" set from LiveSettings, the script combo
  // boxes refilled, the status bar rewritten (MDIForm1.infos).
  virtual void EnableSimMenus() {}
  virtual void RefreshMenuTicks() {}
  virtual void FillScriptCombos() {}
  // The species box of the toolbar (MDIForm1.Combo1) cleared and filled with
  // `entries`, in order.
  virtual void RefillSpeciesBox(const std::vector<std::string>& entries) { (void)entries; }
  virtual void Infos(float cyclesPerSecond, int objects, int bots, int vegs, long long born,
                     long long totalCycles, long long seconds) {
    (void)cyclesPerSecond; (void)objects; (void)bots; (void)vegs; (void)born; (void)totalCycles;
    (void)seconds;
  }
  // The arena's timers: the one-second timer and the one-minute autosave timer.
  enum class Timer { Seconds, Autosave };
  virtual void EnableTimer(Timer timer, bool on) { (void)timer; (void)on; }
  // The graph windows 1..12: whether entry k holds an open window, and feeding it.
  virtual bool GraphWindowOpen(int k) { (void)k; return false; }
  virtual void FeedGraph(int k) { (void)k; }
  // Feeds the graphs `graphs` (increasing) as FeedGraph on each in turn would; the
  // program computes their figures in one look at the world.
  virtual void FeedGraphs(std::span<const int> graphs) {
    for (int k : graphs) FeedGraph(k);
  }
  // The league window is made visible, or hidden when its league has finished.
  virtual void ShowLeagueWindow() {}
  virtual void HideLeagueWindow() {}
  // The internet mode. The two status lights on the toolbar: green when the last
  // organism fetch reached the server, red when it failed.
  virtual void ShowInternetStatus(bool reached) { (void)reached; }
  // The internet log window: `entry` was appended to LogForm::InternetLogText;
  // whether the window is shown; its caption.
  virtual void InternetLogAdded(const std::string& entry) { (void)entry; }
  virtual bool InternetLogVisible() { return false; }
  virtual void SetInternetLogCaption(const std::string& caption) { (void)caption; }
  // The current date and time as the log stamps them ("date time"), in the user's
  // short formats. Headless: the C library's.
  virtual std::string LogTimestamp();
  // A graph window `k` opened with `title` (Form1.NewGraph).
  virtual void NewGraph(int k, const std::string& title) { (void)k; (void)title; }
  // The settings dialog, shown modally on tab `tab`; whether it is visible.
  virtual void ShowSettingsDialog(int tab) { (void)tab; }
  virtual bool SettingsDialogVisible() { return false; }
  // The internet event notifier: its timer stopped and the window hidden.
  virtual void HideNetEvent() {}
  // The desktop's keyring: a secret kept under `name` (an empty value removes it),
  // and the secret kept under `name`. False / nothing when no keyring answers.
  virtual bool StoreSecret(const std::string& name, const std::string& value) {
    (void)name; (void)value;
    return false;
  }
  virtual std::optional<std::string> LoadSecret(const std::string& name) {
    (void)name;
    return std::nullopt;
  }
  // Ends the process at once (the program closes the database first). Headless it
  // does nothing, so the caller goes on.
  virtual void EndProcess(int code) { (void)code; }
};

// The installed services; never null (the empty services when none is installed).
Services& Get();
// Installs `s` (not owned); nullptr restores the empty services.
void Install(Services* s);

}  // namespace Host
