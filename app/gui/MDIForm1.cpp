#include "app/gui/MDIForm1.h"

#include "app/gui/Contest_Form.h"
#include "app/gui/Form1.h"
#include "app/gui/InfoForm.h"
#include "app/gui/Services.h"
#include "app/gui/localizzazione.h"
#include "dna/DNAExecution.h"
#include "net/gui/LeagueForm.h"
#include "tools/gui/GraphWindows.h"
#include "tools/gui/ToolWindows.h"
#include "settings/SettingsRecord.h"
#include "settings/optionsform.h"
#include "storage/Database.h"
#include "storage/HDRoutines.h"
#include "storage/stringops.h"
#include "app/Form1.h"
#include "app/Forms.h"
#include "app/MDIForm1.h"
#include "world/Robots.h"
#include "world/Numbers.h"
#include "app/localizzazione.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

#include <exception>

namespace gui {

namespace {

const QString Caption = QStringLiteral("Vivarix 2.43h");

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A toolbar switch whose pressed look follows the flag it toggles.
QAction* Toggle(QToolBar* bar, const QString& text, const QString& tip, std::int16_t& flag) {
  QAction* a = bar->addAction(text);
  a->setToolTip(tip);
  a->setCheckable(true);
  a->setChecked(flag != 0);
  QObject::connect(a, &QAction::toggled, [&flag](bool on) { flag = Numbers::Flag(on); });
  return a;
}

}  // namespace

MDIForm1::MDIForm1(QWidget* parent) : QMainWindow(parent) {
  services_ = std::make_unique<Services>(this);
  setWindowTitle(Caption);
  mdi_ = new QMdiArea(this);
  mdi_->setBackground(QColor(6, 18, 81));  // &H511206
  setCentralWidget(mdi_);

  arena_ = new Form1;
  arenaWindow_ = mdi_->addSubWindow(arena_, Qt::FramelessWindowHint);
  arenaWindow_->hide();

  info_ = new InfoForm(this);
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
      if (optionsform::StartNew_Click(optionsform::BoxesFromSettings(TmpOtps))) WakeLoop();
    });
  });

  status_ = new QLabel(this);
  statusBar()->addWidget(status_, 1);
  BuildMenus();
  BuildToolBar();

  secTimer_.setObjectName(QStringLiteral("SecTimer"));
  timer2_.setObjectName(QStringLiteral("Timer2"));
  secTimer_.setParent(this);
  timer2_.setParent(this);
  loopTimer_.setParent(this);
  loopTimer_.setSingleShot(true);
  connect(&loopTimer_, &QTimer::timeout, this, &MDIForm1::LoopTick);
  secTimer_.setInterval(1000);
  connect(&secTimer_, &QTimer::timeout, this, [] { ::Form1::SecTimer_Timer(); });
  // One tick counts as a minute.
  timer2_.setInterval(60001);
  connect(&timer2_, &QTimer::timeout, this, &MDIForm1::AutosaveTick);

  // Created 15810 x 7140 twips, centred; start-up maximises it.
  resize(15810 / 15, 7140 / 15);
}

MDIForm1::~MDIForm1() = default;

void MDIForm1::BuildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  QAction* load = file->addAction(QStringLiteral("Load Simulation"));
  connect(load, &QAction::triggered, this, [this] {
    std::string path = Host::Get().OpenFileDialog(localizzazione::MessageText(20018), ::MDIForm1::MainDir + "/saves");
    if (!path.empty()) Command([this, path] { OpenSimulationFile(path); });
  });
  file->addSeparator();
  QAction* quit = file->addAction(QStringLiteral("Quit"));
  quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  connect(quit, &QAction::triggered, this, &QWidget::close);

  // The settings dialog will hold "Start new" and "Change"; until it exists they
  // are reached from here and act on the settings as they stand.
  QMenu* sim = menuBar()->addMenu(QStringLiteral("&Simulation"));
  QAction* startNew = sim->addAction(QStringLiteral("Start new"));
  startNew->setShortcut(QKeySequence(Qt::Key_F1));
  connect(startNew, &QAction::triggered, this, [this] { Command([this] { StartNewSimulation(); }); });
  QAction* change = sim->addAction(QStringLiteral("Change"));
  connect(change, &QAction::triggered, this, [this] { Command([this] { ChangeSettings(); }); });
  sim->addSeparator();
  connect(sim->addAction(QStringLiteral("Play")), &QAction::triggered, this, &MDIForm1::Play);
  connect(sim->addAction(QStringLiteral("Pause")), &QAction::triggered, this, &MDIForm1::Pause);
  connect(sim->addAction(QStringLiteral("Single cycle")), &QAction::triggered, this, &MDIForm1::SingleCycle);
  sim->addSeparator();
  noShotDecay_ = sim->addAction(QStringLiteral("Don't decay nrg shots"));
  noShotDecay_->setCheckable(true);
  connect(noShotDecay_, &QAction::triggered, this, [](bool on) {
    LiveSettings.NoShotDecay = TmpOtps.NoShotDecay = Numbers::Flag(on);
  });
  disableTies_ = sim->addAction(QStringLiteral("Disable Ties"));
  disableTies_->setCheckable(true);
  connect(disableTies_, &QAction::triggered, this, [](bool on) {
    LiveSettings.DisableTies = TmpOtps.DisableTies = Numbers::Flag(on);
  });

  QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
  struct ViewItem {
    const char* caption;
    std::int16_t* flag;
  };
  const ViewItem items[] = {
      {"Show Vision Grid", &::MDIForm1::showVisionGridToggle},
      {"Display Shot Impacts", &::MDIForm1::displayShotImpactsToggle},
      {"Display Movement Vectors", &::MDIForm1::displayMovementVectorsToggle},
      {"Display Resource Guages", &::MDIForm1::displayResourceGuagesToggle},
  };
  for (const ViewItem& item : items) {
    QAction* a = view->addAction(QString::fromLatin1(item.caption));
    a->setCheckable(true);
    a->setChecked(true);
    std::int16_t* flag = item.flag;
    connect(a, &QAction::toggled, this, [this, flag](bool on) {
      *flag = Numbers::Flag(on);
      arena_->Redraw();
    });
  }

  // --- Graphs (until the final main menu and the toolbar's graph drop-down take
  // these actions over): the twelve graphs, a separator, "Reset all graphs".
  QMenu* graphs = view->addMenu(QStringLiteral("Graphs"));
  for (QAction* a : graphs_->MenuActions()) graphs->addAction(a);
  // --- end of Graphs

  // --- Robots (until the final main menu takes these actions over): the windows
  // that show the selected robot.
  QMenu* robots = menuBar()->addMenu(QStringLiteral("&Robots"));
  robots->addAction(tools_->InfoAction());
  robots->addAction(tools_->ConsoleAction());
  robots->addAction(tools_->ActivationsAction());
  robots->addAction(tools_->FamilyAction());
  // --- end of Robots
}

void MDIForm1::BuildToolBar() {
  QToolBar* bar = addToolBar(QStringLiteral("Toolbar1"));
  bar->setMovable(false);
  QAction* newsim = bar->addAction(QStringLiteral("New"));
  newsim->setToolTip(QStringLiteral("Start a new simulation"));
  connect(newsim, &QAction::triggered, this, [this] { Command([this] { StartNewSimulation(); }); });
  bar->addSeparator();
  QAction* play = bar->addAction(QStringLiteral("Play"));
  play->setToolTip(QStringLiteral("Play simulation"));
  connect(play, &QAction::triggered, this, &MDIForm1::Play);
  QAction* cycle = bar->addAction(QStringLiteral("Step"));
  cycle->setToolTip(QStringLiteral("Calculate a single cycle"));
  connect(cycle, &QAction::triggered, this, &MDIForm1::SingleCycle);
  QAction* stop = bar->addAction(QStringLiteral("Pause"));
  stop->setToolTip(QStringLiteral("Pause simulation"));
  connect(stop, &QAction::triggered, this, &MDIForm1::Pause);
  bar->addSeparator();
  Toggle(bar, QStringLiteral("Limit"), QStringLiteral("Limits speed to 15 cycles/sec"), ::MDIForm1::limitgraphics);
  Toggle(bar, QStringLiteral("Fast"), QStringLiteral("Toggle fast mode"), ::MDIForm1::oneonten);
  noVideo_ = bar->addAction(QStringLiteral("No video"));
  noVideo_->setToolTip(QStringLiteral("Turns off graphical display for the utmost speed."));
  noVideo_->setCheckable(true);
  connect(noVideo_, &QAction::toggled, this, [this](bool off) {
    ::MDIForm1::visualize = Numbers::Flag(!off);
    arena_->ShowVideoNotice(off);
  });
  QAction* skins = bar->addAction(QStringLiteral("Skins"));
  skins->setCheckable(true);
  skins->setChecked(true);
  connect(skins, &QAction::toggled, this, [this](bool on) {
    ::Form1::dispskin = on;
    arena_->Redraw();
  });
  QAction* smiley = bar->addAction(QStringLiteral("Polygons"));
  smiley->setToolTip(QStringLiteral("SmileyMode"));
  smiley->setCheckable(true);
  connect(smiley, &QAction::toggled, this, [this](bool on) {
    ::Form1::Smileys = on;
    arena_->Redraw();
  });
  bar->addSeparator();
  combo1_ = new QComboBox(bar);
  combo1_->setToolTip(QStringLiteral("Select the species for robot insertion"));
  combo1_->setMinimumWidth(1290 / 15);
  bar->addWidget(combo1_);
  daypic_ = new QLabel(bar);
  daypic_->setMargin(4);
  bar->addWidget(daypic_);
  ShowDaytime(true);
  bar->addSeparator();
  Toggle(bar, QStringLiteral("Ignore"), QStringLiteral("The program will attempt to ignore errors"),
         ::MDIForm1::ignoreerror);
}

void MDIForm1::MDIForm_Load(const std::string& argument, const std::string& shippedDataDir) {
  localizzazione::LoadMessageTexts();
  LocalizeForm(this);
  setWindowTitle(Caption);
  try {
    const std::filesystem::path exeDir = QCoreApplication::applicationDirPath().toStdString();
    ::MDIForm1::MainDir =
        stringops::LocateMainDir(exeDir, shippedDataDir, stringops::ProgramFolderEnvironment::FromProcess());
  } catch (const std::exception& e) {
    Services::MessageBox(QStringLiteral("Cannot prepare the program's folder: ") + Q(e.what()));
    services_->EndProcess(1);
    return;
  }
  // Maximised; without a window manager to do it, the window takes the screen.
  if (QScreen* s = screen()) setGeometry(s->availableGeometry());
  showMaximized();

  arena_->Form_Load();
  setWindowTitle(Caption);
  ::MDIForm1::SetViewDefaults();
  SetRobotsMenuEnabled(true);
  if (!::MDIForm1::LoadStartupSettings()) {
    MDIForm_Unload();
    return;
  }
  Host::Get().RefillSpeciesBox(optionsform::SpeciesBoxEntries(optionsform::BoxesFromSettings(TmpOtps)));

  auto file = ::MDIForm1::CommandLineFile(argument);
  if (!file) {
    // The user starts a simulation from the menu or the toolbar.
    info_->Form_Load();
    return;
  }
  Command([this, path = *file] { OpenSimulationFile(path); });
}

void MDIForm1::Command(std::function<void()> command) {
  if (::Form1::InPass()) {
    queued_.push_back(std::move(command));
    return;
  }
  command();
  WakeLoop();
}

void MDIForm1::RunQueued() {
  while (!queued_.empty() && !::Form1::InPass()) {
    auto command = std::move(queued_.front());
    queued_.pop_front();
    command();
  }
}

void MDIForm1::WakeLoop() {
  if (!loopTimer_.isActive()) loopTimer_.start(0);
}

void MDIForm1::LoopTick() {
  // A pass is running below us (this is an event pumped inside its cycle), or a
  // message box waits for the user: the loop goes on afterwards.
  if (::Form1::InPass() || Services::DialogOpen() || handlingInput_) {
    loopTimer_.start(10);
    return;
  }
  ::Form1::MainLoopTurn();
  HandleHeldInput();
  RunQueued();
  if (autosaveDue_ && !::Form1::InPass()) {
    autosaveDue_ = false;
    ::Form1::Timer2_Timer();
  }
  if (closeDue_) {
    closeDue_ = false;
    close();
    return;
  }
  if (!queued_.empty()) {
    loopTimer_.start(0);
    return;
  }
  if (!::Form1::LoopRunning()) return;
  int wait = 0;
  if (!::Form1::Active) wait = 50;
  else if (::MDIForm1::limitgraphics != 0) wait = 67;
  loopTimer_.start(wait);
}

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

void MDIForm1::AutosaveTick() {
  if (::Form1::InPass()) {
    autosaveDue_ = true;
    WakeLoop();
    return;
  }
  ::Form1::Timer2_Timer();
}

void MDIForm1::OpenSimulationFile(const std::string& path) {
  try {
    HDRoutines::ReadSimFile(path);
  } catch (const std::exception& e) {
    Services::MessageBox(QStringLiteral("An Error Occurred.  Vivarix cannot continue.  Sorry.  ") + Q(e.what()));
    return;
  }
  setWindowTitle(Caption + QStringLiteral(" ") + Q(stringops::DisplayPath(path)));
  for (int k = 0; k < SpeciesInUse(LiveSettings); ++k) combo1_->addItem(Q(LiveSettings.Specie[k].Name));
  DNAExecution::ConsoleTrace = 0;
  ::Form1::startloaded();
  ::Form1::EnterMainLoop(::Form1::Starter::Loaded);
  WakeLoop();
}

void MDIForm1::StartNewSimulation() {
  // "New Simulation" fills the edit copy from the running settings; "Start new"
  // then starts from it.
  CopySettings(TmpOtps, LiveSettings);
  if (optionsform::StartNew_Click(optionsform::BoxesFromSettings(TmpOtps))) WakeLoop();
}

void MDIForm1::ChangeSettings() {
  CopySettings(TmpOtps, LiveSettings);
  optionsform::OKButton_Click(optionsform::BoxesFromSettings(TmpOtps));
  WakeLoop();
}

void MDIForm1::Play() {
  DNAExecution::ConsoleTrace = 0;
  ::Form1::Active = true;
  EnableTimer(true, true);
  for (int i = 1; i <= HighestRobotSlot && i < RobotTableSize; ++i) RobotTable[i].Highlight = 0;
  WakeLoop();
}

void MDIForm1::Pause() {
  DNAExecution::ConsoleTrace = 0;
  ::Form1::Active = false;
  EnableTimer(true, false);
}

void MDIForm1::SingleCycle() {
  Command([] {
    DNAExecution::ConsoleTrace = 0;
    ::Form1::SingleCycle();
  });
}

void MDIForm1::ShowArena() {
  if (::Form1::Visible) {
    arenaWindow_->showMaximized();
    arenaWindow_->lower();
  }
  arena_->Redraw();
}

void MDIForm1::EnableSimMenus() {}

void MDIForm1::RefreshMenuTicks() {
  noShotDecay_->setChecked(LiveSettings.NoShotDecay != 0);
  disableTies_->setChecked(LiveSettings.DisableTies != 0);
}

void MDIForm1::SetRobotsMenuEnabled(bool) {}

void MDIForm1::EnableTimer(bool seconds, bool on) {
  QTimer& t = seconds ? secTimer_ : timer2_;
  if (!on) {
    t.stop();
  } else if (!t.isActive()) {
    t.start();
  }
}

void MDIForm1::ShowStatus(const QString& text) { status_->setText(text); }

void MDIForm1::ShowDaytime(bool day) {
  const QString text = day ? QStringLiteral("Day") : QStringLiteral("Night");
  if (daypic_->text() != text) daypic_->setText(text);
}

QString MDIForm1::StatusText() const { return status_->text(); }

bool MDIForm1::QueryUnload() {
  Host::Answer a = Services::Question(Q(localizzazione::MessageText(20001)), Q(localizzazione::MessageText(20004)),
                                      QMessageBox::Warning, false, Host::Answer::No);
  if (a != Host::Answer::Yes) return false;
  MDIForm_Unload();
  return true;
}

void MDIForm1::MDIForm_Unload() {
  unloading_ = true;
  tools_->Unload();
  // No settings dialog is open while it does not exist: the live settings are
  // what the next start finds.
  ::MDIForm1::SaveExitSettings(false);
  services_->EndProcess(0);
}

void MDIForm1::closeEvent(QCloseEvent* event) {
  if (unloading_) {
    event->accept();
    return;
  }
  event->ignore();
  // A close that arrives while a cycle runs is answered when the pass has ended.
  if (::Form1::InPass()) {
    closeDue_ = true;
    WakeLoop();
    return;
  }
  if (QueryUnload()) event->accept();
}

}  // namespace gui
