/*
 * Opens and refreshes the windows about single robots and lets the core call back into them. The
 * constructor installs hooks in the core's datirob and Consoleform namespaces, and the destructor
 * takes them away again. Console steps are counted in `pendingSteps_` and run one at a time: the
 * timer fires, `command_` runs NextStep, and NextStep restarts the timer while steps remain.
 */
#include "tools/gui/ToolWindows.h"

#include "tools/Consoleform.h"
#include "tools/datirob.h"
#include "tools/gui/ActivForm.h"
#include "tools/gui/Consoleform.h"
#include "tools/gui/datirob.h"
#include "tools/gui/parentele.h"
#include "dna/DNAExecution.h"
#include "dna/DNAManipulations.h"
#include "world/Robots.h"

#include <QAction>
#include <QWidget>

#include <algorithm>

namespace gui {

ToolWindows::ToolWindows(QWidget* owner, std::function<void(std::function<void()>)> command,
                         std::function<void()> selected)
    : QObject(owner), owner_(owner), command_(std::move(command)), selected_(std::move(selected)) {
  ::datirob::Form_Load();
  data_ = new datirob(command_, [this] { OpenConsole(); }, [this] { ShowGeneActivations(); }, owner);
  ::datirob::Changed = [this] { data_->Render(); };
  ::Consoleform::ShowDnaOf = [this](int robot) { ShowDnaOf(robot); };
  ::Consoleform::StepLater = [this](int n) { StepLater(n); };
  stepTimer_.setSingleShot(true);
  connect(&stepTimer_, &QTimer::timeout, this, [this] { command_([this] { NextStep(); }); });
}

// The hooks capture `this`, so they must be cleared before the object goes. Detach comes before
// CloseAll so that a window still alive keeps no pointer to an ended console.
ToolWindows::~ToolWindows() {
  ::datirob::Changed = nullptr;
  ::Consoleform::ShowDnaOf = nullptr;
  ::Consoleform::StepLater = nullptr;
  // The windows may be gone already (they are the owner's children too).
  for (const QPointer<Consoleform>& w : consoles_)
    if (w) w->Detach();
  ::Consoleform::CloseAll();
}

void ToolWindows::OpenConsole() {
  ::Consoleform::Console* c = ::Consoleform::openconsole();
  if (!c) return;
  auto* w = new Consoleform(*c, command_, selected_, owner_);
  // Closed windows delete themselves and leave null pointers, which are dropped here so the list
  // does not grow with each console opened.
  std::erase_if(consoles_, [](const QPointer<Consoleform>& p) { return p.isNull(); });
  consoles_.emplace_back(w);
  w->show();
  w->raise();
}

void ToolWindows::ShowRobotInfo() {
  // The focus may lie outside the table; the gene count is renewed only for slots 1 to
  // RobotTableSize - 1.
  if (FocusedRobot >= 1 && FocusedRobot < RobotTableSize) {
    RobotRecord& r = RobotTable[FocusedRobot];
    r.GeneCount = DNAManipulations::CountGeneBodies(r.Dna);
  }
  ::datirob::Window.Visible = true;
  ::datirob::infoupdate(FocusedRobot);
}

void ToolWindows::RobotDoubleClicked() {
  ShowRobotInfo();
  data_->raise();
  ::datirob::RefreshDna();
}

void ToolWindows::NoRobotHit() {
  ::datirob::Window.Visible = false;
  data_->Render();
  if (activ_) activ_->NoFocus();
}

void ToolWindows::ShowGeneActivations() {
  if (!activ_) activ_ = new ActivForm(owner_);
  activ_->show();
  activ_->raise();
}

void ToolWindows::ShowFamilyTies() { parentele::mostra(owner_); }

void ToolWindows::ShowDnaOf(int robot) {
  ::datirob::Window.Visible = true;
  ::datirob::RefreshDna();
  data_->raise();
  ::datirob::infoupdate(robot);
  ::datirob::ShowDna();
}

void ToolWindows::StepLater(int n) {
  // A second "cycle" typed while steps are pending adds its own.
  pendingSteps_ = std::min(pendingSteps_ + n, 1 << 30);
  // If 3 steps are asked for and then 2 more before any has run, 5 are pending on one timer.
  if (!stepTimer_.isActive()) stepTimer_.start(0);
}

void ToolWindows::NextStep() {
  // A step held back by `command_` can arrive after Unload has set the count to 0; it must then do
  // nothing.
  if (pendingSteps_ <= 0) return;
  --pendingSteps_;
  ::Consoleform::Step();
  if (pendingSteps_ > 0) {
    // A timeout of 0 goes back to the event loop first, so input and painting get a turn between
    // steps.
    stepTimer_.start(0);
  } else {
    DNAExecution::ConsoleTrace = 0;
  }
}

void ToolWindows::ConsoleLine(int slot, const std::string& text) {
  if (::Consoleform::Console* c = ::Consoleform::ConsoleOf(slot)) ::Consoleform::textout(*c, text);
}

void ToolWindows::RefreshDataWindow(int slot) { ::datirob::infoupdate(slot); }

bool ToolWindows::GeneActivationsVisible() const { return activ_ && activ_->isVisible(); }

void ToolWindows::DrawGeneActivity(int slot) {
  if (!activ_ || slot < 1 || slot >= RobotTableSize) return;
  activ_->DrawGrid(RobotTable[slot].GeneActivations);
}

Consoleform* ToolWindows::ConsoleWindow(int slot) const {
  ::Consoleform::Console* c = ::Consoleform::ConsoleOf(slot);
  if (!c) return nullptr;
  // The list is in order of opening and not by slot, so the window is found by its console's
  // address.
  for (const QPointer<Consoleform>& w : consoles_)
    if (w && w->Console() == c) return w;
  return nullptr;
}

void ToolWindows::Unload() {
  // Pending steps are dropped before the consoles close, so that none starts during shut-down.
  pendingSteps_ = 0;
  stepTimer_.stop();
  for (const QPointer<Consoleform>& w : consoles_)
    if (w) w->close();
  ::Consoleform::CloseAll();
  data_->SetUnloading();
}

}  // namespace gui
