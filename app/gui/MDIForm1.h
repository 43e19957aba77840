#pragma once
// The main window: the arena and the tool windows live in its MDI area; it owns
// the menus, the toolbar, the status bar, the timers and the flat main loop.
//
// The main loop is one timer that runs a turn of Form1::MainLoopTurn each time the
// event loop comes round. Commands that start, load, step or change the world go
// through Command(): while a pass runs (the cycle pumps events at its pump points)
// they wait in a queue and run when the pass has ended, so nothing changes the
// world under a running cycle and no start ever nests inside another.

#include <QMainWindow>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <string>

class QAction;
class QComboBox;
class QLabel;
class QMdiArea;
class QMdiSubWindow;

namespace gui {

class Contest_Form;
class Form1;
class GraphWindows;
class InfoForm;
class LeagueForm;
class Services;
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

  // Load and resume the simulation file at `path` (the command line).
  void OpenSimulationFile(const std::string& path);

  // "Start new" and "Change" without the settings dialog: the settings as they
  // stand.
  void StartNewSimulation();
  void ChangeSettings();

  // The toolbar's simulation controls.
  void Play();
  void Pause();
  void SingleCycle();

  // The closing question; true when the user chose to quit (the shut-down step has
  // run then).
  bool QueryUnload();
  // The shut-down step: the settings written to lastexit.set, then the end.
  void MDIForm_Unload();

  Form1* Arena() const { return arena_; }
  InfoForm* GettingStarted() const { return info_; }
  Contest_Form* Contest() const { return contest_; }
  LeagueForm* League() const { return league_; }
  GraphWindows* Graphs() const { return graphs_; }
  ToolWindows* Tools() const { return tools_; }
  QComboBox* SpeciesBox() const { return combo1_; }
  QString StatusText() const;

  // Used by the services.
  void ShowArena();
  void EnableSimMenus();
  void RefreshMenuTicks();
  void SetRobotsMenuEnabled(bool on);
  void EnableTimer(bool seconds, bool on);
  void ShowStatus(const QString& text);
  // The toolbar's day or night indicator.
  void ShowDaytime(bool day);
  void WakeLoop();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void BuildToolBar();
  void LoopTick();
  // Delivers the input events that the cycle's pumps held back.
  void HandleHeldInput();
  void RunQueued();
  void AutosaveTick();

  std::unique_ptr<Services> services_;
  QMdiArea* mdi_ = nullptr;
  QMdiSubWindow* arenaWindow_ = nullptr;
  Form1* arena_ = nullptr;
  InfoForm* info_ = nullptr;
  Contest_Form* contest_ = nullptr;
  LeagueForm* league_ = nullptr;
  GraphWindows* graphs_ = nullptr;
  ToolWindows* tools_ = nullptr;
  QComboBox* combo1_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* daypic_ = nullptr;
  QAction* noShotDecay_ = nullptr;
  QAction* disableTies_ = nullptr;
  QAction* noVideo_ = nullptr;
  QTimer loopTimer_;
  QTimer secTimer_;
  QTimer timer2_;
  std::deque<std::function<void()>> queued_;
  bool autosaveDue_ = false;
  bool closeDue_ = false;
  bool unloading_ = false;
  bool handlingInput_ = false;
};

}  // namespace gui
