#pragma once
// The main window: the arena and the tool windows live in its MDI area; it owns
// the menus, the toolbar, the status bar, the tray icon of stealth mode, the timers
// and the flat main loop.
//
// The main loop is one timer that runs a turn of Form1::MainLoopTurn each time the
// event loop comes round. Commands that start, load, step or change the world go
// through Command(): while a pass runs (the cycle pumps events at its pump points)
// they wait in a queue and run when the pass has ended, so nothing changes the
// world under a running cycle and no start ever nests inside another.
//
// Every menu item is a QAction named after its control (Action("robinf")), every
// toolbar button one named by its key (ToolbarButton("play")), every item of the
// graph button's menu one named by its key (GraphMenuItem("pop")); a button that
// does what a menu item does ("loadsim", "best") is that item's action. Items whose
// windows are not there yet stand in their place, disabled; wiring one is
// connecting its action's triggered signal and enabling it.

#include <map>
#include <QMainWindow>
#include <QTimer>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>

class QAction;
class QComboBox;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class QToolButton;

namespace gui {

class Contest_Form;
class Form1;
class GraphWindows;
class MagLens;
class InternetWindows;
class InfoForm;
class LeagueForm;
class Services;
class TrayIcon;
class ToolWindows;

class MDIForm1 : public QMainWindow {
  Q_OBJECT
 public:
  explicit MDIForm1(QWidget* parent = nullptr);
  ~MDIForm1() override;

  // The program's start-up (MDIForm_Load). `argument` is the argument string;
  // `shippedDataDir` holds the robots and settings that fill a new program folder.
  void MDIForm_Load(const std::string& argument, const std::string& shippedDataDir);

  // Runs `command` now, or when the running pass has ended.
  void Command(std::function<void()> command);

  // Load and resume the simulation file at `path`; the empty path asks for one.
  // A file that cannot be read leaves the running simulation as it was.
  void OpenSimulationFile(const std::string& path);
  // The save dialog, then the simulation written (honouring SaveWithoutMutations).
  void SaveSimulationAs();

  // "Start new" and "Change" without the settings dialog: the settings as they
  // stand.
  void StartNewSimulation();
  void ChangeSettings();

  // The toolbar's simulation controls.
  void Play();
  void Pause();
  void SingleCycle();

  // The closing question; true when the user chose to quit (the shut-down step has
  // run then). `fromQuit`: the File menu's "Quit", which asks a second time.
  bool QueryUnload(bool fromQuit = false);
  // The shut-down step: the settings written to lastexit.set, then the end.
  void MDIForm_Unload();

  // Stealth mode: the main window hidden behind the tray icon; refused with a
  // message where the desktop has no tray.
  void StartStealth();
  // Any activity on the tray icon: the window back, the icon gone.
  void t_MouseDown(int button);

  Form1* Arena() const { return arena_; }
  InfoForm* GettingStarted() const { return info_; }
  Contest_Form* Contest() const { return contest_; }
  LeagueForm* League() const { return league_; }
  GraphWindows* Graphs() const { return graphs_; }
  // The magnifying lens (shown only while its window is).
  MagLens* Lens() const { return lens_; }
  InternetWindows* Internet() const { return internet_; }
  ToolWindows* Tools() const { return tools_; }
  QComboBox* SpeciesBox() const { return combo1_; }
  TrayIcon* Tray() const { return tray_; }
  // The Robots menu, also the arena's right-click menu.
  QMenu* RobotsMenu() const { return robotsMenu_; }

  // The actions by the names of their controls (nullptr for an unknown name).
  QAction* Action(const QString& name) const;
  QAction* ToolbarButton(const QString& key) const;
  QAction* GraphMenuItem(const QString& key) const;
  // Wires a stand-in (a menu item's control name or "Toolbar1.<key>") to its command and enables it; from then on the group routines
  // enable and disable it with the others. False for an unknown name.
  bool Wire(const QString& name, std::function<void()> command);
  // The status bar's panels 1..13.
  QLabel* StatusPanel(int k) const;
  // The panels' texts joined by "|".
  QString StatusText() const;

  // The arena's zoom, for the toolbar: one step in or out (ZoomIn, ZoomOut), and the
  // steps repeated while a zoom button is held (czin_MouseDown ... czo_MouseUp).
  // The zoom-lock box calls ZoomLock_Click with its new state.
  void ZoomIn();
  void ZoomOut();
  void czin_MouseDown();
  void czo_MouseDown();
  void ZoomButtonUp();
  void ZoomLock_Click(bool checked);
  // "Find best": the fittest robot focused.
  void FindBest();
  // Insert mode ("insert"): a left press on empty space inserts a robot of the
  // species box's species.
  void SetInsertMode(bool on);

  // Used by the services.
  void ShowArena();
  void enablesim();
  void EnableSimMenus() { enablesim(); }
  void RefreshMenuTicks();
  void EnableRobotsMenu();
  void DisableRobotsMenu();
  void SetRobotsMenuEnabled(bool on);
  void EnableDeleteTeleporterMenu(bool on);
  void SetDeleteShapeEnabled(bool on);
  void EnableTimer(bool seconds, bool on);
  void ShowStatusPanels(const std::array<std::string, 13>& texts);
  // The toolbar's day or night indicator.
  void ShowDaytime(bool day);
  void WakeLoop();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void WireToolWindows();
  void WireArena();
  void WireSettingsDialog();
  void BuildMenus();
  void BuildToolBar();
  void BuildStatusBar();
  // A menu item: its control name, caption and shortcut; a command or nothing (a
  // stand-in, disabled until its window comes).
  QAction* Item(QMenu* menu, const char* name, const char* caption, const QKeySequence& shortcut = {},
                std::function<void()> command = {});
  QAction* Button(const char* key, const char* tip, std::function<void()> command);
  // A toolbar button that is the menu item `name`'s own action.
  QAction* Shared(const char* key, const char* name, const char* tip);
  // A robot command: nothing without a live focused robot.
  std::function<void()> RobotCommand(std::function<void()> command);
  void RefreshToolbarLooks();
  void LoopTick();
  // Delivers the input events that the cycle's pumps held back.
  void HandleHeldInput();
  void RunQueued();
  void AutosaveTick();
  // The common file dialog with the command's title, folder and filter; the empty
  // text when cancelled.
  std::string FileDialog(bool save, const std::string& title, const std::string& folder, const std::string& filter);
  void ShowResult(const std::string& message);

  std::unique_ptr<Services> services_;
  QMdiArea* mdi_ = nullptr;
  QMdiSubWindow* arenaWindow_ = nullptr;
  Form1* arena_ = nullptr;
  InfoForm* info_ = nullptr;
  Contest_Form* contest_ = nullptr;
  LeagueForm* league_ = nullptr;
  GraphWindows* graphs_ = nullptr;
  MagLens* lens_ = nullptr;
  QMdiSubWindow* lensWindow_ = nullptr;
  InternetWindows* internet_ = nullptr;
  TrayIcon* tray_ = nullptr;
  ToolWindows* tools_ = nullptr;
  QComboBox* combo1_ = nullptr;
  QToolBar* toolbar_ = nullptr;
  std::map<QString, QAction*> buttons_;  // the toolbar's actions by key
  QToolButton* graphButton_ = nullptr;
  QMenu* robotsMenu_ = nullptr;
  QMenu* editMenu_ = nullptr;
  std::array<QLabel*, 13> panels_{};
  QLabel* daypic_ = nullptr;
  QLabel* nightpic_ = nullptr;
  QAction* dayAction_ = nullptr;
  QAction* nightAction_ = nullptr;
  int dayShown_ = -1;  // 1 day, 0 night, -1 not yet shown
  QLabel* f1piccy_ = nullptr;
  QAction* f1piccyAction_ = nullptr;
  QLabel* internetGreen_ = nullptr;
  QLabel* internetRed_ = nullptr;
  QAction* internetGreenAction_ = nullptr;
  QAction* internetRedAction_ = nullptr;
  QTimer loopTimer_;
  QTimer secTimer_;
  QTimer timer2_;
  // Repeats a zoom step while a zoom button is held; +1 in, -1 out.
  QTimer zoomRepeat_;
  int zoomDirection_ = 0;
  std::deque<std::function<void()>> queued_;
  bool autosaveDue_ = false;
  bool closeDue_ = false;
  bool unloading_ = false;
  bool handlingInput_ = false;
};

}  // namespace gui
