/*
 * Builds the main window and connects its menus, toolbar, timers and child windows to the
 * simulation core. Names with a leading "::" belong to the core, while the same names without it
 * are the window classes of namespace gui. A click reaches the core through Command, which runs
 * the work at once or, while a simulation pass is running, queues it until the pass has ended.
 * LoopTick drives the simulation from a single-shot timer: it takes one turn of the core's loop,
 * lets in held input, runs the queue, then deals with a postponed autosave or close before arming
 * itself again. Menu and toolbar actions are found by object name, and those made without a
 * command stay disabled until Wire gives them one.
 */
#include "app/gui/MDIForm1.h"

#include "app/gui/Contest_Form.h"
#include "app/gui/Form1.h"
#include "app/gui/InfoForm.h"
#include "app/gui/MuriForm.h"
#include "app/gui/ObstacleForm.h"
#include "app/gui/Services.h"
#include "app/gui/TeleportForm.h"
#include "app/gui/ToolIcons.h"
#include "app/gui/TrayIcon.h"
#include "app/gui/localizzazione.h"
#include "settings/gui/MutationsProbability.h"
#include "settings/gui/optionsform.h"
#include "dna/DNAExecution.h"
#include "net/gui/InternetWindows.h"
#include "net/gui/LeagueForm.h"
#include "net/gui/NetEvent.h"
#include "tools/gui/DNA_Help.h"
#include "tools/gui/GraphWindows.h"
#include "tools/gui/MagLens.h"
#include "tools/gui/frmAbout.h"
#include "tools/gui/ToolWindows.h"
#include "settings/SettingsRecord.h"
#include "settings/SpeciesTable.h"
#include "settings/optionsform.h"
#include "storage/Database.h"
#include "storage/stringops.h"
#include "app/Form1.h"
#include "app/Forms.h"
#include "app/Genealogy.h"
#include "app/MDIForm1.h"
#include "app/MDIForm1Commands.h"
#include "world/Obstacles.h"
#include "world/Robots.h"
#include "world/Teleport.h"
#include "world/Numbers.h"
#include "app/localizzazione.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <exception>

namespace gui {

namespace {

const QString Caption = QStringLiteral("Vivarix 2.43h");

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Marks an action that stands in for a window still to come: disabled, and left
// disabled by the group routines until it is wired.
constexpr const char* StandInProperty = "vivarixStandIn";

// An action without the property yields an invalid variant, which reads as false, so only the ones
// marked on purpose count.
bool IsStandIn(const QAction* a) { return a->property(StandInProperty).toBool(); }

// A null action is accepted, because ToolbarButton returns null for an unknown key.
void SetEnabledUnlessStandIn(QAction* a, bool on) {
  if (a && !IsStandIn(a)) a->setEnabled(on);
}

// A label showing one of the toolbar's pictures.
QLabel* Picture(QWidget* parent, const char* key, const char* tip = nullptr) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(key));
  label->setPixmap(ToolIcon(QString::fromLatin1(key)).pixmap(24, 24));
  label->setMargin(2);
  if (tip) label->setToolTip(QString::fromLatin1(tip));
  return label;
}

// The eleven items of the Robots menu that act on the focused robot.
constexpr const char* RobotItems[] = {"robinf", "par",  "mutrat", "col",     "cons",   "genact",
                                      "ucci",   "sdna", "selorg", "saveorg", "killorg"};

}  // namespace

// The order of construction matters. The graph windows must exist before BuildToolBar lists their
// actions, the menus before the toolbar borrows some of them, and both before the internet windows
// and the Wire calls look actions up by name.
MDIForm1::MDIForm1(QWidget* parent) : QMainWindow(parent) {
  services_ = std::make_unique<Services>(this);
  setWindowTitle(Caption);
  setWindowIcon(ToolIcon(QStringLiteral("Vivarix")));
  mdi_ = new QMdiArea(this);
  mdi_->setBackground(QColor(6, 18, 81));  // &H511206
  setCentralWidget(mdi_);

  arena_ = new Form1;
  // The subwindow takes over the arena widget, which was created without a parent. It stays hidden
  // until ShowArena.
  arenaWindow_ = mdi_->addSubWindow(arena_, Qt::FramelessWindowHint);
  arenaWindow_->hide();
  lens_ = new MagLens;
  lensWindow_ = mdi_->addSubWindow(lens_, Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  lensWindow_->setWindowTitle(lens_->windowTitle());
  lensWindow_->resize(2500 / 15, 2500 / 15);
  lensWindow_->hide();
  arena_->SetLens(lens_);

  info_ = new InfoForm(this);
  // The tool windows get Command as a callback, so what they do to the world also waits for the
  // end of a running pass.
  contest_ = new Contest_Form(this, [this](std::function<void()> c) { Command(std::move(c)); });
  graphs_ = new GraphWindows(this, [this](std::function<void()> c) { Command(std::move(c)); });
  // A console's DNA button selects its robot: the robot menu is enabled and the
  // arena shows the selection.
  tools_ = new ToolWindows(this, [this](std::function<void()> c) { Command(std::move(c)); }, [this] {
    SetRobotsMenuEnabled(true);
    arena_->Redraw();
  });
  // The league window's Reset runs "Start new" on the settings as they stand.
  league_ = new LeagueForm(this, [this] {
    Command([this] {
      if (::optionsform::StartNew_Click(::optionsform::BoxesFromSettings(TmpOtps))) WakeLoop();
    });
  });
  tray_ = new TrayIcon(this);
  connect(tray_, &TrayIcon::MouseDown, this, &MDIForm1::t_MouseDown);

  BuildMenus();
  BuildToolBar();
  BuildStatusBar();

  // Internet mode: the menu's switch and the toolbar's share one command; the
  // lights, the banner, the log and the notifier come with it.
  internet_ = new InternetWindows(this, arena_, toolbar_, Action(QStringLiteral("F1Internet")),
                                  ToolbarButton(QStringLiteral("F1InternetButton")),
                                  [this](std::function<void()> c) { Command(std::move(c)); });
  services_->SetInternet(internet_);
  // BuildMenus and BuildToolBar made these entries without a command; Wire connects them and
  // enables them here.
  Wire(QStringLiteral("F1Internet"), [this] { internet_->SwitchClicked(); });
  Wire(QStringLiteral("Toolbar1.F1InternetButton"), [this] { internet_->SwitchClicked(); });
  Wire(QStringLiteral("showlogs"), [this] { internet_->ShowLogWindow(); });
  Wire(QStringLiteral("listcont"), [this] {
    internet_->Notifier()->Dismiss();
    optionsform::Get()->OpenFromMenu(optionsform::Internet);
  });
  WireArena();
  WireToolWindows();
  // One zoom step per turn of the event loop while a zoom button is held; the
  // simulation goes on meanwhile.
  zoomRepeat_.setParent(this);
  // Fifteen milliseconds gives at most about 66 steps a second; a slow cycle in between makes it
  // fewer.
  zoomRepeat_.setInterval(15);
  connect(&zoomRepeat_, &QTimer::timeout, this, [this] {
    if (zoomDirection_ > 0) ZoomIn();
    else if (zoomDirection_ < 0) ZoomOut();
  });

  // The timers are members that also have a parent. Members are destroyed before the QObject base
  // deletes its children, and each takes itself off the parent's list, so none is deleted twice.
  secTimer_.setObjectName(QStringLiteral("SecTimer"));
  timer2_.setObjectName(QStringLiteral("Timer2"));
  secTimer_.setParent(this);
  timer2_.setParent(this);
  loopTimer_.setParent(this);
  // Being single-shot, the timer stops the loop unless LoopTick or WakeLoop starts it again, so
  // two ticks cannot pile up.
  loopTimer_.setSingleShot(true);
  connect(&loopTimer_, &QTimer::timeout, this, &MDIForm1::LoopTick);
  secTimer_.setInterval(1000);
  // The refresh once a second also picks up flags that the core changed without a click, such as
  // the contest indicator.
  connect(&secTimer_, &QTimer::timeout, this, [this] {
    ::Form1::SecTimer_Timer();
    RefreshToolbarLooks();
  });
  // One tick counts as a minute.
  timer2_.setInterval(60001);
  connect(&timer2_, &QTimer::timeout, this, &MDIForm1::AutosaveTick);

  // Created 15810 x 7140 twips, centred; start-up maximises it.
  resize(15810 / 15, 7140 / 15);
  optionsform::Install(this, [this](std::function<void()> c) { Command(std::move(c)); });
  WireSettingsDialog();
  // A change of the world from a tool window: after the running pass, then drawn.
  const auto redrawn = [this](std::function<void()> f) {
    // f is copied into the command, since it may run long after the tool window's call has
    // returned.
    Command([this, f] {
      f();
      arena_->Redraw();
    });
  };
  Wire(QStringLiteral("shapes"), [this, redrawn] { ObstacleForm::Open(this, redrawn); });
  Wire(QStringLiteral("NewTeleportMenu"), [this, redrawn] { TeleportForm::Open(this, 0, redrawn); });
  Wire(QStringLiteral("wall"), [this, redrawn] { MuriForm::Open(this, arena_, redrawn); });
}

// These four menu items were built without a command and come alive here. Command is called inside
// the handler, so each click decides anew whether to run now or to queue.
void MDIForm1::WireToolWindows() {
  // Each reads the world: it waits for the end of a running cycle.
  Wire(QStringLiteral("robinf"), [this] { Command([this] { tools_->ShowRobotInfo(); }); });
  Wire(QStringLiteral("par"), [this] { Command([this] { tools_->ShowFamilyTies(); }); });
  Wire(QStringLiteral("cons"), [this] { Command([this] { tools_->OpenConsole(); }); });
  Wire(QStringLiteral("genact"), [this] { Command([this] { tools_->ShowGeneActivations(); }); });
}

void MDIForm1::WireArena() {
  // Both pointers are set by BuildToolBar and BuildMenus, so this must run after them.
  arena_->SetSpeciesBox(combo1_);
  arena_->SetRobotsPopup(robotsMenu_);
  // The zoom buttons step while they are held: pressed and released, not clicked.
  const std::pair<const char*, int> zooms[] = {{"czin", 1}, {"czo", -1}};
  for (const auto& [key, direction] : zooms) {
    Wire(QStringLiteral("Toolbar1.") + QString::fromLatin1(key), [] {});
    auto* button = qobject_cast<QToolButton*>(toolbar_->widgetForAction(ToolbarButton(QString::fromLatin1(key))));
    if (!button) continue;
    // A copy, because direction is a structured binding, which a C++17 lambda may not capture.
    const int d = direction;
    connect(button, &QToolButton::pressed, this, [this, d] { d > 0 ? czin_MouseDown() : czo_MouseDown(); });
    connect(button, &QToolButton::released, this, &MDIForm1::ZoomButtonUp);
  }
  // Qt flips a checkable action before it emits triggered, so isChecked() already gives the new
  // state here.
  Wire(QStringLiteral("Toolbar1.ZoomLock"),
       [this] { ZoomLock_Click(ToolbarButton(QStringLiteral("ZoomLock"))->isChecked()); });
  Wire(QStringLiteral("col"), RobotCommand([this] {
         ::Form1::changerobcol();
         arena_->Redraw();
       }));
}

void MDIForm1::WireSettingsDialog() {
  Wire(QStringLiteral("newsim"), [] { optionsform::Get()->OpenForNewSimulation(); });
  // Unlike the menu entry, the toolbar button brings up the arena when the dialog reports true.
  Wire(QStringLiteral("Toolbar1.newsim"), [this] {
    if (optionsform::Get()->OpenFromToolbar()) ShowArena();
  });
  // Pairs a menu item's object name with the tab it opens. Two names may share a tab: "autos" and
  // "Recording" both lead to the recording page.
  struct Entry {
    const char* name;
    int tab;
  };
  static constexpr Entry entries[] = {
      {"autos", optionsform::Recording},     {"Species", optionsform::Species},
      {"fisica", optionsform::General},      {"costi", optionsform::PhysicsAndCosts},
      {"moltiplicatore", optionsform::Mutations}, {"Leagues", optionsform::RestartAndLeague},
      {"Recording", optionsform::Recording},
  };
  for (const Entry& e : entries) {
    const int tab = e.tab;
    Wire(QString::fromLatin1(e.name), [tab] { optionsform::Get()->OpenFromMenu(tab); });
  }
  // The selected robot's rates, edited in the scratch species slot.
  Wire(QStringLiteral("mutrat"), [this] {
    // The core receives the scratch slot and a callback that shows the rates dialog, so the core
    // decides when in its own steps the dialog opens.
    Command([this] { ::MDIForm1::robmutchange(::optionsform::CurrSpec, [this] { MutationsProbability::ShowFor(this); }); });
  });
}

// Undoes the Install call of the constructor, whose callback holds a pointer to this window.
MDIForm1::~MDIForm1() { optionsform::Uninstall(); }

QAction* MDIForm1::Item(QMenu* menu, const char* name, const char* caption, const QKeySequence& shortcut,
                        std::function<void()> command) {
  QAction* a = menu->addAction(QString::fromLatin1(caption));
  a->setObjectName(QString::fromLatin1(name));
  a->setShortcut(shortcut);
  // The keys act anywhere in the main window; a text box that has the focus keeps
  // its own editing keys (Ctrl+C, Ctrl+V, ...), as the toolkit lets it.
  a->setShortcutContext(Qt::WindowShortcut);
  if (command) {
    connect(a, &QAction::triggered, this, [command = std::move(command)] { command(); });
  } else {
    a->setProperty(StandInProperty, true);
    a->setEnabled(false);
  }
  return a;
}

// Wraps a command so that it runs only if there is a robot to act on. The test sits inside the
// queued part, because the robot may be gone by the time a running pass ends.
std::function<void()> MDIForm1::RobotCommand(std::function<void()> command) {
  return [this, command = std::move(command)] {
    Command([command] {
      if (::MDIForm1::CommandRobot() != 0) command();
    });
  };
}

void MDIForm1::BuildMenus() {
  QMenuBar* bar = menuBar();
  const QKeySequence none;

  QMenu* file = bar->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("FileMenu"));
  Item(file, "newsim", "New Simulation", Qt::Key_F1);
  // The empty path makes OpenSimulationFile ask for a file.
  Item(file, "loadsim", "Load Simulation", Qt::Key_F2, [this] { OpenSimulationFile({}); });
  // The two save items differ only in this flag, 0 here and -1 (true) in the next, and both set it
  // before SaveSimulationAs asks for a name.
  Item(file, "SaveSim", "Save Simulation", Qt::Key_F3, [this] {
    ::MDIForm1::SaveWithoutMutations = 0;
    SaveSimulationAs();
  });
  Item(file, "SaveSimWithoutMutations", "Save Sim Without Mutations", Qt::CTRL | Qt::Key_F3, [this] {
    ::MDIForm1::SaveWithoutMutations = -1;
    SaveSimulationAs();
  });
  Item(file, "pause", "Pause simulation", Qt::Key_F12, [this] {
    // The running state and the one-second timer are each turned over on their
    // own: if something left them out of step, they stay so.
    ::Form1::Active = !::Form1::Active;
    // The first argument picks the one-second timer; the second asks for the opposite of its
    // present state.
    EnableTimer(true, !secTimer_.isActive());
    RefreshToolbarLooks();
    WakeLoop();
  });
  file->addSeparator();
  Item(file, "autos", "Autosave...", Qt::Key_F4);
  file->addSeparator();
  Item(file, "quit", "Quit", Qt::CTRL | Qt::Key_Q, [this] {
    // Within a pass the question is queued. Outside one QueryUnload is called directly, so that
    // Command's refresh and WakeLoop do not run after an unload.
    if (::Form1::InPass()) {
      Command([this] { QueryUnload(true); });
      return;
    }
    QueryUnload(true);
  });

  editMenu_ = bar->addMenu(QStringLiteral("&Edit"));
  editMenu_->setObjectName(QStringLiteral("EditMenu"));
  Item(editMenu_, "inssp", "Insert organism...", Qt::CTRL | Qt::Key_I, [this] {
    const std::string path =
        FileDialog(false, "Load organism", ::MDIForm1::RobotsFolder(), ::MDIForm1::OrganismFilter);
    // An empty path means that no file was chosen. The dialog runs before Command, so only the
    // insertion itself waits for the pass.
    if (path.empty()) return;
    Command([this, path] {
      ShowResult(::MDIForm1::InsertOrganism(path).message);
      arena_->Redraw();
    });
  });
  editMenu_->addSeparator();
  Item(editMenu_, "Species", "Species...", Qt::CTRL | Qt::Key_X);
  Item(editMenu_, "fisica", "General settings...", Qt::CTRL | Qt::Key_P);
  Item(editMenu_, "costi", "Physics and Costs...", Qt::Key_F5);
  Item(editMenu_, "moltiplicatore", "Global mutation rates...", Qt::CTRL | Qt::Key_G);
  Item(editMenu_, "Leagues", "Restart and Leagues...", Qt::CTRL | Qt::Key_F);
  Item(editMenu_, "Recording", "Recording options...", Qt::CTRL | Qt::Key_V);

  QMenu* view = bar->addMenu(QStringLiteral("&View"));
  view->setObjectName(QStringLiteral("ViewMenu"));
  Item(view, "LoadPiccy", "Import Background Picture", none, [this] {
    const std::string path =
        FileDialog(false, "Load a Background picture file", QDir::homePath().toStdString(), ::MDIForm1::PictureFilter);
    ::MDIForm1::SetBackgroundPicture(path);
    if (!path.empty()) arena_->Redraw();
  });
  Item(view, "removepiccy", "Remove Background Picture", none, [this] {
    ::MDIForm1::RemoveBackgroundPicture();
    arena_->LoadBackground();
    arena_->Redraw();
  });
  view->addSeparator();
  // Ties a checkable entry to the core flag it switches.
  struct ViewItem {
    const char* name;
    const char* caption;
    std::int16_t* flag;
  };
  const ViewItem items[] = {
      {"ShowVisionGrid", "Show Vision Grid", &::MDIForm1::showVisionGridToggle},
      {"DisplayShotImpacts", "Display Shot Impacts", &::MDIForm1::displayShotImpactsToggle},
      {"DisplayMovementVectors", "Display Movement Vectors", &::MDIForm1::displayMovementVectorsToggle},
      {"DisplayResourceGuages", "Display Resource Guages", &::MDIForm1::displayResourceGuagesToggle},
  };
  for (const ViewItem& item : items) {
    QAction* a = Item(view, item.name, item.caption, none, [] {});
    a->setCheckable(true);
    // Ticked before the signal is connected, so building the menu neither writes the flag nor
    // redraws an arena that is not loaded yet.
    a->setChecked(true);
    // The pointer is copied because the items table is local and is gone when the lambda runs.
    std::int16_t* flag = item.flag;
    connect(a, &QAction::toggled, this, [this, flag](bool on) {
      *flag = Numbers::Flag(on);
      arena_->Redraw();
    });
  }
  // The lens is built, but its entry stays hidden and disabled: users do not reach it.
  QAction* lens = Item(view, "Lens", "Lens...", none, [this] {
    lensWindow_->show();
    lens_->show();
  });
  lens->setVisible(false);
  lens->setEnabled(false);
  lens->setProperty(StandInProperty, false);

  robotsMenu_ = bar->addMenu(QStringLiteral("&Robots"));
  robotsMenu_->setObjectName(QStringLiteral("RobotsMenu"));
  Item(robotsMenu_, "robinf", "Show robot info", Qt::CTRL | Qt::Key_R);
  Item(robotsMenu_, "par", "Show family ties", Qt::CTRL | Qt::Key_T);
  Item(robotsMenu_, "mutrat", "Mutation rates", Qt::CTRL | Qt::Key_M);
  Item(robotsMenu_, "col", "Change color", Qt::CTRL | Qt::Key_C);
  robotsMenu_->addSeparator();
  Item(robotsMenu_, "cons", "Open console", Qt::CTRL | Qt::Key_Y);
  Item(robotsMenu_, "genact", "View genes activations", Qt::CTRL | Qt::Key_Z);
  robotsMenu_->addSeparator();
  Item(robotsMenu_, "ucci", "Kill robot", Qt::CTRL | Qt::Key_K, RobotCommand([this] {
         ::MDIForm1::KillRobot();
         arena_->Redraw();
       }));
  Item(robotsMenu_, "sdna", "Save robot's DNA", Qt::CTRL | Qt::Key_S, [this] {
    // Tested before the dialog, so that nobody is asked for a file name when there is no robot to
    // save.
    if (::MDIForm1::CommandRobot() == 0) return;
    const std::string path =
        FileDialog(true, localizzazione::MessageText(20016), ::MDIForm1::RobotsFolder(), ::MDIForm1::DnaFilter);
    if (path.empty()) return;
    Command([this, path] { ShowResult(::MDIForm1::SaveRobotDna(path).message); });
  });
  robotsMenu_->addSeparator();
  Item(robotsMenu_, "selorg", "Select entire organism", Qt::CTRL | Qt::Key_F1, RobotCommand([this] {
         ::MDIForm1::SelectOrganism();
         arena_->Redraw();
       }));
  Item(robotsMenu_, "saveorg", "Save entire organism", Qt::CTRL | Qt::Key_F2, [this] {
    if (::MDIForm1::CommandRobot() == 0) return;
    const std::string path =
        FileDialog(true, "Save organism", ::MDIForm1::RobotsFolder(), ::MDIForm1::OrganismFilter);
    if (path.empty()) return;
    Command([this, path] { ShowResult(::MDIForm1::SaveOrganism(path).message); });
  });
  Item(robotsMenu_, "killorg", "Kill entire organism", Qt::CTRL | Qt::Key_E, RobotCommand([this] {
         ::MDIForm1::KillOrganism();
         arena_->Redraw();
       }));
  robotsMenu_->addSeparator();
  Item(robotsMenu_, "fittest", "Find best", Qt::CTRL | Qt::Key_B, [] { ::MDIForm1::FindBest(); });

  QMenu* objects = bar->addMenu(QStringLiteral("&Objects"));
  objects->setObjectName(QStringLiteral("ObjectsMenu"));
  // A command that changes the world's objects, then the arena drawn anew.
  auto changing = [this](std::function<void()> f) {
    // The outer lambda is what the menu triggers and the inner one is what may be queued. f is
    // copied rather than moved into the inner one, because the item can be chosen again.
    return [this, f = std::move(f)] {
      Command([this, f] {
        f();
        arena_->Redraw();
      });
    };
  };
  QMenu* shots = objects->addMenu(QStringLiteral("Shots"));
  QAction* noDecay = Item(shots, "DontDecayNrgShots", "Don't decay nrg shots", none, [] {});
  noDecay->setCheckable(true);
  // Connected to triggered, not toggled: setChecked from MDIForm_Load or RefreshMenuTicks emits
  // only toggled, so bringing the tick into line does not write the setting back. "Disable Ties"
  // and the teleporter highlight work the same way.
  connect(noDecay, &QAction::triggered, this, [](bool on) { ::MDIForm1::SetNoShotDecay(on); });
  QMenu* ties = objects->addMenu(QStringLiteral("Ties"));
  QAction* noTies = Item(ties, "DisableTies", "Disable Ties", none, [] {});
  noTies->setCheckable(true);
  connect(noTies, &QAction::triggered, this, [](bool on) { ::MDIForm1::SetDisableTies(on); });
  QMenu* teleporters = objects->addMenu(QStringLiteral("Teleporters"));
  Item(teleporters, "NewTeleportMenu", "New Teleporter...");
  QAction* highlight = Item(teleporters, "HighLightTeleportersMenu", "Hilight Teleporters", none, [] {});
  highlight->setCheckable(true);
  highlight->setChecked(true);
  connect(highlight, &QAction::triggered, this, [this](bool on) {
    if (on) Teleport::HighlightTeleporters();
    else Teleport::UnhighlightTeleporters();
    arena_->Redraw();
  });
  // Starts disabled; EnableDeleteTeleporterMenu turns it on. After a successful deletion the
  // selection is spent, so the entry goes off again, while a false result leaves it as it was.
  Item(teleporters, "DeleteTeleporterMenu", "Delete Teleporter", none, changing([this] {
         if (::MDIForm1::DeleteSelectedTeleporter()) EnableDeleteTeleporterMenu(false);
       }))
      ->setEnabled(false);
  Item(teleporters, "DeleteTeleportersMenu", "Delete All Teleporters", none,
       changing([] { Teleport::RemoveAllTeleporters(); }));
  QMenu* shapes = objects->addMenu(QStringLiteral("Shapes"));
  Item(shapes, "shapes", "New Shape...");
  Item(shapes, "wall", "Walls...");
  Item(shapes, "AddTenObstacles", "Add Ten Random Shapes", none, changing([] {
         std::int16_t n = 10;
         Obstacles::AddRandomShapes(n);
       }));
  Item(shapes, "DeleteTenObstacles", "Delete 10 Random Shapes", none, changing([] { Obstacles::RemoveTenObstacles(); }));
  // Follows the same pattern as the single teleporter: off at first, switched on through
  // SetDeleteShapeEnabled and off again once the shape is deleted.
  Item(shapes, "DeleteShape", "Delete Shape", none, changing([this] {
         if (::MDIForm1::DeleteSelectedShape()) Action(QStringLiteral("DeleteShape"))->setEnabled(false);
       }))
      ->setEnabled(false);
  Item(shapes, "DeleteAllShapes", "Delete All Shapes", none, changing([] { Obstacles::RemoveAllObstacles(); }));
  QMenu* mazes = objects->addMenu(QStringLiteral("Mazes"));
  Item(mazes, "HorizontalMaze", "Simple Horizontal Maze", none, changing([] { Obstacles::MakeHorizontalMaze(); }));
  Item(mazes, "VerticaMaze", "Simple Vertical Maze", none, changing([] { Obstacles::MakeVerticalMaze(); }));
  Item(mazes, "DrawSpiral", "Sprial", none, changing([] { Obstacles::MakeSpiral(); }));
  Item(mazes, "CheckerMaze", "Checkerboard", none, changing([] { Obstacles::MakeCheckerMaze(); }));
  Item(mazes, "PolarIce", "Polar Ice", none, changing([] { Obstacles::MakePolarIce(); }));
  Item(mazes, "TrashCompactor", "Trash Compactor", none, changing([] { Obstacles::MakeTrashCompactor(); }));

  QMenu* internet = bar->addMenu(QStringLiteral("&Internet"));
  internet->setObjectName(QStringLiteral("InternetMenu"));
  Item(internet, "F1Internet", "F1 Internet Mode")->setCheckable(true);
  QAction* adHoc = Item(internet, "AdHocInternet", "Ad Hoc Mode");
  adHoc->setCheckable(true);
  adHoc->setChecked(true);
  // Ad Hoc Mode has no command of its own: it stays disabled when the rest is wired.
  adHoc->setProperty(StandInProperty, false);
  internet->addSeparator();
  Item(internet, "listcont", "Show Internet options", Qt::CTRL | Qt::Key_O);
  Item(internet, "showlogs", "Show Internet logs", Qt::CTRL | Qt::Key_L);

  QMenu* help = bar->addMenu(QStringLiteral("&Help"));
  help->setObjectName(QStringLiteral("HelpMenu"));
  Item(help, "about", "About", Qt::CTRL | Qt::Key_A, [this] { frmAbout::ShowFor(this); });
  Item(help, "DNAexp", "DNA Help", Qt::CTRL | Qt::Key_D, [this] { DNA_Help::ShowFor(this); });


  // Edit and Robots wait for a simulation (enablesim).
  editMenu_->menuAction()->setEnabled(false);
  robotsMenu_->menuAction()->setEnabled(false);
}

// Adds a toolbar action and files it in buttons_ under its bare key, while its object name carries
// the prefix "Toolbar1.". The prefix keeps "Toolbar1.newsim" apart from the menu's "newsim" in
// Action and Wire. The refresh after each command overrides the check state that Qt flipped on the
// click with the one the core's flags call for.
QAction* MDIForm1::Button(const char* key, const char* tip, std::function<void()> command) {
  // No caption: the picture says it, and a button without a tip shows none.
  QAction* a = toolbar_->addAction(ToolIcon(QString::fromLatin1(key)), tip ? QString::fromLatin1(tip) : QString());
  a->setObjectName(QStringLiteral("Toolbar1.") + QString::fromLatin1(key));
  a->setToolTip(tip ? QString::fromLatin1(tip) : QString());
  buttons_[QString::fromLatin1(key)] = a;
  if (command) {
    connect(a, &QAction::triggered, this, [this, command = std::move(command)] {
      command();
      RefreshToolbarLooks();
    });
  } else {
    a->setProperty(StandInProperty, true);
    a->setEnabled(false);
  }
  return a;
}

// Puts the menu's own action on the toolbar, so both places share one command and one enabled
// state. The action must already exist, since the lookup is used without a test, and its object
// name stays the menu's, without the "Toolbar1." prefix.
QAction* MDIForm1::Shared(const char* key, const char* name, const char* tip) {
  QAction* a = Action(QString::fromLatin1(name));
  a->setIcon(ToolIcon(QString::fromLatin1(key)));
  a->setToolTip(QString::fromLatin1(tip));
  toolbar_->addAction(a);
  buttons_[QString::fromLatin1(key)] = a;
  return a;
}

void MDIForm1::BuildToolBar() {
  toolbar_ = addToolBar(QStringLiteral("Toolbar1"));
  toolbar_->setObjectName(QStringLiteral("Toolbar1"));
  toolbar_->setMovable(false);
  toolbar_->setIconSize(QSize(24, 24));
  // No command yet: WireSettingsDialog supplies it.
  Button("newsim", "Start a new simulation", {});
  Shared("loadsim", "loadsim", "Load a previously saved simulation");
  Button("savesim", "Save the current simulation", [this] { SaveSimulationAs(); });
  toolbar_->addSeparator();
  Button("play", "Play simulation", [this] { Play(); });
  Button("cycle", "Calculate a single cycle", [this] { SingleCycle(); });
  Button("stop", "Pause simulation", [this] { Pause(); })->setCheckable(true);
  toolbar_->addSeparator();
  // Buttons that look pressed while their mode is on are checkable; their look is
  // set from the flag after every click (RefreshToolbarLooks).
  auto flip = [](std::int16_t& flag) { flag = Numbers::Flag(flag == 0); };
  // flip turns zero into the true flag and any other value into the false one, so it works
  // whatever non-zero value the core holds.
  Button("limit", "Limits speed to 15 cycles/sec", [flip] { flip(::MDIForm1::limitgraphics); })->setCheckable(true);
  Button("fast", "Toggle fast mode", [flip] { flip(::MDIForm1::oneonten); })->setCheckable(true);
  Button("Flickermode", "Toggle Flickermode. Faster but flickery.", [this] {
    ::Form1::Flickermode = !::Form1::Flickermode;
    arena_->Redraw();
  })->setCheckable(true);
  Button("noskin", nullptr, [this] {
    ::Form1::dispskin = !::Form1::dispskin;
    arena_->Redraw();
  })->setCheckable(true);
  Button("nopoff", "Turns off bot explosion poffs", [flip] { flip(::MDIForm1::nopoff); })->setCheckable(true);
  // The button works in reverse: it looks pressed while visualize is 0. The picture is redrawn
  // only when video comes back on.
  Button("Novideo", "Turns off graphical display for the utmost speed.", [this, flip] {
    flip(::MDIForm1::visualize);
    arena_->ShowVideoNotice(::MDIForm1::visualize == 0);
    if (::MDIForm1::visualize != 0) arena_->Redraw();
  })->setCheckable(true);
  toolbar_->addSeparator();
  Button("insert", "Toggle robot insertion mode", [this, flip] {
    // The pointer changes first: the cross shows as soon as insertion turns on.
    arena_->setCursor(::MDIForm1::insrob == 0 ? Qt::CrossCursor : Qt::ArrowCursor);
    // The cursor line above tests the old value, so this has to come second: insrob 0 gives the
    // cross and then becomes true.
    flip(::MDIForm1::insrob);
  })->setCheckable(true);
  combo1_ = new QComboBox(toolbar_);
  combo1_->setObjectName(QStringLiteral("Combo1"));
  combo1_->setToolTip(QStringLiteral("Select the species for robot insertion"));
  combo1_->setMinimumWidth(1290 / 15);
  toolbar_->addWidget(combo1_);
  Shared("best", "fittest", "Find the most successful robot");

  // The graph button: its body does nothing, its arrow opens the graph menu.
  graphButton_ = new QToolButton(toolbar_);
  graphButton_->setObjectName(QStringLiteral("Toolbar1.graph"));
  graphButton_->setIcon(ToolIcon(QStringLiteral("graph")));
  graphButton_->setToolTip(QStringLiteral("Select graph to display"));
  graphButton_->setPopupMode(QToolButton::MenuButtonPopup);
  auto* graphMenu = new QMenu(graphButton_);
  graphMenu->setObjectName(QStringLiteral("GraphMenu"));
  // The graph windows' own actions: the twelve graphs, a separator and "Reset all
  // graphs", each opening or resetting as its command.
  for (QAction* a : graphs_->MenuActions()) graphMenu->addAction(a);
  // setMenu does not take ownership; the menu is freed with the button because the button is its
  // parent.
  graphButton_->setMenu(graphMenu);
  toolbar_->addWidget(graphButton_);
  toolbar_->addSeparator();

  // Queued during a pass, so the snapshot is taken between cycles and not from a half-computed
  // one.
  Button("snapshot", "capture data on all living robots", [this] { Command([] { Database::TakeSnapshot(); }); });
  // Not checkable, so unlike its neighbours it shows no pressed look while the mode is on.
  Button("smileymode", "SmileyMode", [this] {
    ::Form1::Smileys = !::Form1::Smileys;
    arena_->Redraw();
  });
  toolbar_->addSeparator();
  QAction* stealth = Button("Stealth", nullptr, [this] { StartStealth(); });
  // Without a tray icon a hidden window could not be called back, so the button is disabled and
  // its tip says why.
  if (!TrayIcon::Available()) {
    stealth->setEnabled(false);
    stealth->setToolTip(QStringLiteral("Stealth mode needs a notification area on the desktop"));
  }
  Button("Ignore", "The program will attempt to ignore errors", [flip] { flip(::MDIForm1::ignoreerror); })
      ->setCheckable(true);
  toolbar_->addSeparator();

  // The zoom controls (enabled with the simulation once zooming is wired).
  QAction* lock = Button("ZoomLock", "Locks and unlocks being able to lock at areas outside of the arena.", {});
  lock->setCheckable(true);
  Button("czin", "Zoom in", {});
  Button("czo", "Zoom out", {});
  daypic_ = Picture(toolbar_, "daypic");
  // A widget in a toolbar is shown and hidden through the action that addWidget returns, so those
  // actions are kept beside the labels.
  dayAction_ = toolbar_->addWidget(daypic_);
  nightpic_ = Picture(toolbar_, "nightpic");
  nightAction_ = toolbar_->addWidget(nightpic_);
  f1piccy_ = Picture(toolbar_, "F1Piccy");
  f1piccyAction_ = toolbar_->addWidget(f1piccy_);
  Button("F1InternetButton", nullptr, {});
  internetGreen_ = Picture(toolbar_, "InternetStatusGreen");
  internetGreenAction_ = toolbar_->addWidget(internetGreen_);
  internetRed_ = Picture(toolbar_, "InternetStatusRed");
  internetRedAction_ = toolbar_->addWidget(internetRed_);
  internetGreenAction_->setVisible(false);
  internetRedAction_->setVisible(false);
  ShowDaytime(true);
  RefreshToolbarLooks();
}

void MDIForm1::BuildStatusBar() {
  const char* tips[] = {"The number of shots in the sim this cycle", "The total energy present in the simulation",
                        "The ratio of the energy this cycle to the average",
                        "The multiple by which costs are multipled when using autocosting"};
  // Thirteen has to match panels_ and the array that ShowStatusPanels receives.
  for (int k = 0; k < 13; ++k) {
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("Panel%1").arg(k + 1));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Only the last four panels have tips: panel 10 (k = 9) takes tips[0] and panel 13 takes
    // tips[3].
    if (k >= 9) label->setToolTip(QString::fromLatin1(tips[k - 9]));
    // All equal but the thirteenth, a quarter wider.
    statusBar()->addWidget(label, k == 12 ? 5 : 4);
    panels_[k] = label;
  }
}

// Makes the toolbar show the core's flags, whoever changed them. It relies on the commands hanging
// on triggered: setChecked does not emit that signal, so correcting a button's look does not run
// its command again.
void MDIForm1::RefreshToolbarLooks() {
  auto look = [this](const char* key, bool pressed) {
    QAction* a = ToolbarButton(QString::fromLatin1(key));
    if (a && a->isChecked() != pressed) a->setChecked(pressed);
  };
  // Pause looks pressed only when a simulation loop exists and is halted; before the first start
  // the button stays up although nothing runs.
  look("stop", ::Form1::LoopRunning() && !::Form1::Active);
  look("limit", ::MDIForm1::limitgraphics != 0);
  look("fast", ::MDIForm1::oneonten != 0);
  look("Flickermode", ::Form1::Flickermode);
  look("noskin", !::Form1::dispskin);
  look("nopoff", ::MDIForm1::nopoff != 0);
  look("Novideo", ::MDIForm1::visualize == 0);
  look("insert", ::MDIForm1::insrob != 0);
  look("Ignore", ::MDIForm1::ignoreerror != 0);
  // The contest indicator shows while a contest runs.
  if (f1piccyAction_->isVisible() != ::MDIForm1::F1Piccy) f1piccyAction_->setVisible(::MDIForm1::F1Piccy);
}

// Searches all descendants and returns null when no action has the name. Many callers use the
// result without a test, so renaming an action means changing its lookups as well.
QAction* MDIForm1::Action(const QString& name) const { return findChild<QAction*>(name); }

bool MDIForm1::Wire(const QString& name, std::function<void()> command) {
  QAction* a = Action(name);
  if (!a) return false;
  a->setProperty(StandInProperty, false);
  connect(a, &QAction::triggered, this, [this, command = std::move(command)] {
    command();
    RefreshToolbarLooks();
  });
  // A robot item takes the state of its group ("Kill robot" is always wired).
  bool on = true;
  // If the robot items are switched off when "par" is wired, "par" stays off too, and
  // SetRobotsMenuEnabled later turns them on together.
  for (const char* item : RobotItems)
    if (name == QLatin1String(item)) on = Action(QStringLiteral("ucci"))->isEnabled();
  a->setEnabled(on);
  return true;
}

// Takes the bare key, such as "czin", and returns null for one that is not on the toolbar.
QAction* MDIForm1::ToolbarButton(const QString& key) const {
  const auto found = buttons_.find(key);
  return found == buttons_.end() ? nullptr : found->second;
}

QAction* MDIForm1::GraphMenuItem(const QString& key) const {
  for (QAction* a : graphButton_->menu()->actions())
    if (a->objectName() == key) return a;
  return nullptr;
}

// Panels are numbered from 1: 1 gives the first, 13 the last, and anything outside that range
// null.
QLabel* MDIForm1::StatusPanel(int k) const { return k >= 1 && k <= 13 ? panels_[k - 1] : nullptr; }

QString MDIForm1::StatusText() const {
  QStringList texts;
  for (QLabel* l : panels_) texts << l->text();
  return texts.join(QLatin1Char('|'));
}

// Runs start-up in a fixed order: texts, the main folder, the window and arena, the defaults, then
// the stored settings. The folder has to be known before settings are read. It ends either with
// the getting-started window or by opening the file named on the command line.
void MDIForm1::MDIForm_Load(const std::string& argument, const std::string& shippedDataDir) {
  localizzazione::LoadMessageTexts();
  LocalizeForm(this);
  // Set again after LocalizeForm, so that the program's own title stands whatever the localised
  // texts hold.
  setWindowTitle(Caption);
  try {
    const std::filesystem::path exeDir = QCoreApplication::applicationDirPath().toStdString();
    ::MDIForm1::MainDir =
        stringops::LocateMainDir(exeDir, shippedDataDir, stringops::ProgramFolderEnvironment::FromProcess());
  } catch (const std::exception& e) {
    Services::MessageBox(QStringLiteral("Cannot prepare the program's folder: ") + Q(e.what()));
    services_->EndProcess(1);
    // Nothing below may run without a main folder, even if EndProcess comes back.
    return;
  }
  // Maximised; without a window manager to do it, the window takes the screen.
  if (QScreen* s = screen()) setGeometry(s->availableGeometry());
  showMaximized();

  arena_->Form_Load();
  tray_->OwnerForm = arena_;
  tray_->SetIcon(windowIcon());
  tray_->SetTooltip(QStringLiteral("Vivarix"));
  setWindowTitle(Caption);
  // The internet controls wait for internet mode.
  Action(QStringLiteral("F1Internet"))->setChecked(false);
  Action(QStringLiteral("AdHocInternet"))->setEnabled(false);
  internetGreenAction_->setVisible(false);
  internetRedAction_->setVisible(false);
  ::MDIForm1::SetViewDefaults();
  Action(QStringLiteral("ShowVisionGrid"))->setChecked(true);
  Action(QStringLiteral("DeleteShape"))->setEnabled(false);
  Action(QStringLiteral("HighLightTeleportersMenu"))->setChecked(true);
  Action(QStringLiteral("DontDecayNrgShots"))->setChecked(false);
  Action(QStringLiteral("DisableTies"))->setChecked(false);
  // This enables the single items only. The Robots menu as a whole stays closed until enablesim.
  EnableRobotsMenu();
  // A false result ends the program through the ordinary unload, before any simulation is offered.
  if (!::MDIForm1::LoadStartupSettings()) {
    MDIForm_Unload();
    return;
  }
  // The box is filled from TmpOtps, so it has to come after the settings have been loaded.
  Host::Get().RefillSpeciesBox(::optionsform::SpeciesBoxEntries(::optionsform::BoxesFromSettings(TmpOtps)));
  RefreshToolbarLooks();

  auto file = ::MDIForm1::CommandLineFile(argument);
  if (!file) {
    // The user starts a simulation from the menu or the toolbar.
    info_->Form_Load();
    return;
  }
  // Goes through the same path as the menu entry, with a name that is not empty, so no dialog
  // appears.
  Command([this, path = *file] { OpenSimulationFile(path); });
}

// The gate for work that touches the world. Outside a pass the command runs before this returns;
// inside one it is stored and runs later from LoopTick, so callers must not count on its effect
// and must capture by value what it needs.
void MDIForm1::Command(std::function<void()> command) {
  if (::Form1::InPass()) {
    queued_.push_back(std::move(command));
    // The loop may be idle, and without a tick nobody would empty the queue.
    WakeLoop();
    return;
  }
  command();
  RefreshToolbarLooks();
  WakeLoop();
}

void MDIForm1::RunQueued() {
  // The pass is tested before each command, because a command may pump events or start work of its
  // own; the rest then waits for a later tick.
  while (!queued_.empty() && !::Form1::InPass()) {
    // Taken out of the queue before it runs, so a command that queues another does not disturb the
    // one in progress.
    auto command = std::move(queued_.front());
    queued_.pop_front();
    command();
  }
}

void MDIForm1::WakeLoop() {
  // A timer already waiting is left alone, so waking does not cut short the 50 or 67 milliseconds
  // of a paused or limited loop.
  if (!loopTimer_.isActive()) loopTimer_.start(0);
}

// One turn of the program's main loop. Everything that has to stay outside a cycle happens here
// after MainLoopTurn, in order: held input, queued commands, a postponed autosave, a postponed
// close. The timer is armed last, so the next turn starts only when this one is finished.
void MDIForm1::LoopTick() {
  // A pass is running below us (this is an event pumped inside its cycle), or a
  // message box waits for the user: the loop goes on afterwards.
  if (::Form1::InPass() || Services::DialogOpen() || handlingInput_) {
    // Looks again in 10 milliseconds instead of giving up, so the loop survives a long message
    // box.
    loopTimer_.start(10);
    return;
  }
  ::Form1::MainLoopTurn();
  HandleHeldInput();
  RunQueued();
  if (autosaveDue_ && !::Form1::InPass()) {
    // Cleared before the call, so an autosave that falls due meanwhile is not lost.
    autosaveDue_ = false;
    ::Form1::Timer2_Timer();
  }
  if (closeDue_) {
    closeDue_ = false;
    close();
    return;
  }
  // Commands are left only if a pass kept RunQueued from finishing; they get another tick without
  // delay, even when the simulation itself is not running.
  if (!queued_.empty()) {
    loopTimer_.start(0);
    return;
  }
  // With no simulation the timer is not armed, and the loop sleeps until WakeLoop.
  if (!::Form1::LoopRunning()) return;
  int wait = 0;
  // A paused loop turns about 20 times a second, just enough to stay responsive. With the limit
  // on, 67 milliseconds allow at most 1000 / 67, about 15 turns; the wait comes on top of the
  // cycle's own time, so slow cycles bring fewer. Otherwise 0 runs at full speed.
  if (!::Form1::Active) wait = 50;
  else if (::MDIForm1::limitgraphics != 0) wait = 67;
  loopTimer_.start(wait);
}

// The flag matters because the pumped events may include the loop timer: LoopTick then sees it and
// only re-arms, where it would otherwise start another pass inside this one.
void MDIForm1::HandleHeldInput() {
  // The pumps inside the cycle hold back clicks and keys. Once held, they reach the
  // window only when the event loop is woken and runs again; a long cycle would
  // otherwise leave them waiting until some other event came in between two passes,
  // and the window would not answer at a large population.
  handlingInput_ = true;
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->wakeUp();
  QCoreApplication::processEvents();
  handlingInput_ = false;
}

// A tick that lands inside a pass is only noted and LoopTick makes up for it. Several such ticks
// during one long pass lead to a single autosave.
void MDIForm1::AutosaveTick() {
  if (::Form1::InPass()) {
    autosaveDue_ = true;
    WakeLoop();
    return;
  }
  ::Form1::Timer2_Timer();
}

// Callers read an empty result as "nothing chosen".
std::string MDIForm1::FileDialog(bool save, const std::string& title, const std::string& folder,
                                 const std::string& filter) {
  // Folders are stored with "\" separators; the dialog shows the system's own form.
  const QString start = Q(stringops::NativePath(folder).string());
  return Services::FileDialog(save, Q(title), start, Q(filter)).toStdString();
}

void MDIForm1::ShowResult(const std::string& message) {
  // An empty message means there is nothing to tell, so callers can pass a result's message on
  // without testing it.
  if (!message.empty()) Services::MessageBox(Q(message));
}

// Opens the given file, or asks for one when the name is empty. Choosing happens at once, while
// reading replaces the world and therefore goes through Command.
void MDIForm1::OpenSimulationFile(const std::string& given) {
  std::string path = given;
  if (path.empty()) {
    path = FileDialog(false, localizzazione::MessageText(20018), ::MDIForm1::SavesFolder(),
                      ::MDIForm1::SimulationFilter);
    if (path.empty()) return;
  }
  Command([this, path] {
    const ::MDIForm1::FileResult read = ::MDIForm1::ReadSimulation(path);
    // A failed read stops here, so the title and the species box keep what they had and
    // ResumeLoaded is not called.
    if (!read.ok) {
      ShowResult(read.message);
      return;
    }
    setWindowTitle(Caption + QStringLiteral(" ") + Q(stringops::DisplayPath(path)));
    for (const std::string& name : ::MDIForm1::LiveSpeciesNames()) combo1_->addItem(Q(name));
    ::MDIForm1::ResumeLoaded();
    RefreshToolbarLooks();
  });
}

// The name is asked for while the simulation may still be in a cycle; the writing goes through
// Command, so the file holds the state between two cycles.
void MDIForm1::SaveSimulationAs() {
  const std::string path = FileDialog(true, localizzazione::MessageText(20017), ::MDIForm1::SavesFolder(),
                                      ::MDIForm1::SimulationFilter);
  Command([this, path] { ShowResult(::MDIForm1::SaveSimulation(path).message); });
}

void MDIForm1::StartNewSimulation() {
  // "New Simulation" fills the edit copy from the running settings; "Start new"
  // then starts from it.
  CopySettings(TmpOtps, LiveSettings);
  // The loop is woken only if the start succeeded; the looks are refreshed either way.
  if (::optionsform::StartNew_Click(::optionsform::BoxesFromSettings(TmpOtps))) WakeLoop();
  RefreshToolbarLooks();
}

// Applies settings to the running simulation through the dialog's OK step rather than through
// "Start new", again beginning from a fresh copy of the live settings.
void MDIForm1::ChangeSettings() {
  CopySettings(TmpOtps, LiveSettings);
  ::optionsform::OKButton_Click(::optionsform::BoxesFromSettings(TmpOtps));
  WakeLoop();
}

// Sets the running state outright, unlike the menu's pause entry, which flips it, so pressing Play
// twice does no harm. WakeLoop is needed because the loop may be idle.
void MDIForm1::Play() {
  DNAExecution::ConsoleTrace = 0;
  ::Form1::Active = true;
  EnableTimer(true, true);
  ::Form1::unfocus();
  RefreshToolbarLooks();
  WakeLoop();
}

// Only the Active flag and the one-second timer change. The loop timer keeps turning at its slower
// pace, so queued commands and input are still served while paused.
void MDIForm1::Pause() {
  DNAExecution::ConsoleTrace = 0;
  ::Form1::Active = false;
  EnableTimer(true, false);
  RefreshToolbarLooks();
}

void MDIForm1::SingleCycle() {
  Command([] { ::MDIForm1::StepCycle(::MDIForm1::SecondOfDay()); });
}

void MDIForm1::StartStealth() {
  if (!TrayIcon::Available()) {
    Services::MessageBox(
        QStringLiteral("Stealth mode needs a notification area (system tray) on the desktop, and there is none."));
    return;
  }
  // The icon goes up before the window disappears, so there is a moment with both but none with
  // neither.
  tray_->Add();
  ::MDIForm1::stealthmode = -1;
  hide();
}

void MDIForm1::t_MouseDown(int) {
  // A click on the icon means something only in stealth mode. The window is shown before the icon
  // is taken away.
  if (::MDIForm1::stealthmode == 0) return;
  showMaximized();
  tray_->Remove();
  ::MDIForm1::stealthmode = 0;
}

void MDIForm1::ShowArena() {
  if (::Form1::Visible) {
    arenaWindow_->showMaximized();
    // Lowered after being maximised, so the arena does not cover the other windows in the area.
    arenaWindow_->lower();
  }
  arena_->Redraw();
}

// Opens what makes no sense without a simulation. It may be called again at each start, since it
// only sets states to on.
void MDIForm1::enablesim() {
  editMenu_->menuAction()->setEnabled(true);
  robotsMenu_->menuAction()->setEnabled(true);
  SetEnabledUnlessStandIn(ToolbarButton(QStringLiteral("czin")), true);
  SetEnabledUnlessStandIn(ToolbarButton(QStringLiteral("czo")), true);
}

void MDIForm1::RefreshMenuTicks() {
  Action(QStringLiteral("DontDecayNrgShots"))->setChecked(LiveSettings.NoShotDecay != 0);
  Action(QStringLiteral("DisableTies"))->setChecked(LiveSettings.DisableTies != 0);
}

void MDIForm1::SetRobotsMenuEnabled(bool on) {
  for (const char* name : RobotItems) SetEnabledUnlessStandIn(Action(QString::fromLatin1(name)), on);
}

void MDIForm1::EnableRobotsMenu() { SetRobotsMenuEnabled(true); }

void MDIForm1::DisableRobotsMenu() { SetRobotsMenuEnabled(false); }

void MDIForm1::EnableDeleteTeleporterMenu(bool on) { Action(QStringLiteral("DeleteTeleporterMenu"))->setEnabled(on); }

void MDIForm1::SetDeleteShapeEnabled(bool on) {
  if (QAction* a = Action(QStringLiteral("DeleteShape"))) a->setEnabled(on);
}

// The leading "::" is essential here and in ZoomOut: without it the name would mean this very
// method and call itself without end.
void MDIForm1::ZoomIn() { ::MDIForm1::ZoomIn(); }

void MDIForm1::ZoomOut() { ::MDIForm1::ZoomOut(); }

// Steps once at once, so a short click still zooms, and then repeats while the button is down.
// Held for 150 milliseconds, it makes up to about 11 steps.
void MDIForm1::czin_MouseDown() {
  zoomDirection_ = 1;
  ZoomIn();
  zoomRepeat_.start();
}

void MDIForm1::czo_MouseDown() {
  zoomDirection_ = -1;
  ZoomOut();
  zoomRepeat_.start();
}

void MDIForm1::ZoomButtonUp() {
  // The timer's handler does nothing for direction 0, so clearing it stops the zoom even if one
  // more timeout got through.
  zoomDirection_ = 0;
  zoomRepeat_.stop();
}

void MDIForm1::ZoomLock_Click(bool checked) {
  ::MDIForm1::ZoomLock = checked;
  // Without a screen a 4 by 3 size stands in, so the core still gets a width and height that are
  // not zero.
  const QSize size = screen() ? screen()->size() : QSize(4, 3);
  ::MDIForm1::ZoomLock_Click(size.width(), size.height());
}

void MDIForm1::FindBest() { FocusedRobot = ::Form1::fittest(); }

void MDIForm1::SetInsertMode(bool on) { ::MDIForm1::insrob = Numbers::Flag(on); }

// The first argument picks the timer: true for the one-second timer, false for the autosave one. A
// timer already running is not restarted, since that would begin its interval anew and repeated
// calls could put off the autosave again and again.
void MDIForm1::EnableTimer(bool seconds, bool on) {
  QTimer& t = seconds ? secTimer_ : timer2_;
  if (!on) {
    t.stop();
  } else if (!t.isActive()) {
    t.start();
  }
}

void MDIForm1::ShowStatusPanels(const std::array<std::string, 13>& texts) {
  for (int k = 0; k < 13; ++k) {
    const QString text = Q(texts[k]);
    // Only changed texts are set, which spares the repaint and layout of labels whose text is the
    // same.
    if (panels_[k]->text() != text) panels_[k]->setText(text);
  }
}

void MDIForm1::ShowDaytime(bool day) {
  // Nothing happens while the state is unchanged, so this can be called as often as the core
  // likes. The two pictures are switched together, so exactly one of them is shown.
  if (dayShown_ == int{day}) return;
  dayShown_ = int{day};
  dayAction_->setVisible(day);
  nightAction_->setVisible(!day);
}

// Returns false when the user cancels. Otherwise the unload has already been done by the time it
// returns true. The question is passed as a function, so the core asks it only if its decision
// needs an answer.
bool MDIForm1::QueryUnload(bool fromQuit) {
  auto ask = [] {
    return Services::Question(Q(localizzazione::MessageText(20001)), Q(localizzazione::MessageText(20004)),
                              QMessageBox::Warning, false, Host::Answer::No) == Host::Answer::Yes;
  };
  if (::MDIForm1::QuitDecision(fromQuit, ask) == ::MDIForm1::QuitStep::Cancelled) return false;
  // The robot data window has no farewell of its own yet, so both answers end the
  // same way.
  MDIForm_Unload();
  return true;
}

void MDIForm1::MDIForm_Unload() {
  // Set first, so that a close event arriving during the unload is accepted without asking again.
  unloading_ = true;
  tools_->Unload();
  // The process ends at once; an icon left in the tray would stay there.
  tray_->Remove();
  // While the settings dialog shows, the copy under edit is what the next start finds.
  const optionsform* dialog = optionsform::Existing();
  ::MDIForm1::SaveExitSettings(dialog && dialog->isVisible());
  // Last, because the tools, the tray icon and the settings must be dealt with while the process
  // still runs.
  services_->EndProcess(0);
}

void MDIForm1::closeEvent(QCloseEvent* event) {
  if (unloading_) {
    event->accept();
    return;
  }
  // Refused by default: the postponed close and the cancelled question both leave the window open,
  // and only a completed unload accepts the event.
  event->ignore();
  // A close that arrives while a cycle runs is answered when the pass has ended.
  if (::Form1::InPass()) {
    // LoopTick calls close() after the pass, which leads back here with no pass running, and then
    // the question is asked.
    closeDue_ = true;
    WakeLoop();
    return;
  }
  if (QueryUnload()) event->accept();
}

}  // namespace gui
