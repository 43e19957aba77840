/*
 * Shows the wall tool's window and turns its two buttons and the presses on the arena into calls
 * on the core's ::MuriForm functions, which hold the path being traced. Open finds or makes the
 * window of an owner and starts a session with Form_Load; closing the window ends it with
 * Form_Unload. The white lines are drawn from the core's path, one for each new point while
 * tracing and all of them again after a wall is made.
 */
#include "app/gui/MuriForm.h"

#include "app/Forms.h"
#include "app/Genealogy.h"
#include "app/MuriForm.h"
#include "app/gui/Form1.h"
#include "app/gui/localizzazione.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace gui {

namespace {

// Red, green and blue are all 255, so the value is white whichever end of the number holds red.
constexpr std::int32_t White = 0xFFFFFF;

}  // namespace

MuriForm::MuriForm(QWidget* owner, Form1* arena, Runner run)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint), arena_(arena), run_(std::move(run)) {
  setObjectName(QStringLiteral("MuriForm"));
  setProperty(TagProperty, QStringLiteral("8001"));
  setWindowTitle(QStringLiteral("Walls"));
  auto* label = new QLabel(this);
  label->setObjectName(QStringLiteral("Label1"));
  label->setProperty(TagProperty, QStringLiteral("8004"));
  label->setWordWrap(true);
  command1_ = new QPushButton(QStringLiteral("Draw path for wall"), this);
  command1_->setObjectName(QStringLiteral("Command1"));
  command1_->setProperty(TagProperty, QStringLiteral("8002"));
  auto* command2 = new QPushButton(QStringLiteral("Make wall"), this);
  command2->setObjectName(QStringLiteral("Command2"));
  command2->setProperty(TagProperty, QStringLiteral("8003"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(command1_);
  layout->addWidget(command2);
  LocalizeForm(this);
  // Wide enough for the buttons, and as tall as the wrapped hint needs.
  constexpr int Width = 300;
  setMinimumWidth(Width);
  // The label wraps, so its height depends on the width and has to be asked for at 300.
  // LocalizeForm runs before this, so that a text it sets is measured too.
  resize(Width, std::max(heightForWidth(Width), sizeHint().height()));
  connect(command1_, &QPushButton::clicked, this, &MuriForm::Command1_Click);
  connect(command2, &QPushButton::clicked, this, &MuriForm::Command2_Click);
}

MuriForm::~MuriForm() {
  // closeEvent clears loaded_, so a window that was closed before it is destroyed is not unloaded
  // a second time.
  if (loaded_) ::MuriForm::Form_Unload();
}

MuriForm* MuriForm::Existing(QWidget* owner) {
  return owner->findChild<MuriForm*>(QStringLiteral("MuriForm"), Qt::FindDirectChildrenOnly);
}

MuriForm* MuriForm::Open(QWidget* owner, Form1* arena, Runner run) {
  auto* form = Existing(owner);
  if (!form) {
    // arena and run are taken over only here; a later Open of the same window keeps the first
    // ones.
    form = new MuriForm(owner, arena, std::move(run));
    // Near the top right of the main window, off the middle of the arena.
    form->move(owner->mapToGlobal(QPoint(std::max(0, owner->width() - form->width() - 40), 90)));
  }
  // A visible window already has its session, so a second Open just raises it and does not load
  // again.
  if (!form->isVisible()) form->Form_Load();
  form->show();
  form->raise();
  return form;
}

void MuriForm::Form_Load() {
  LocalizeForm(this);
  ::MuriForm::Form_Load();
  loaded_ = true;
}

void MuriForm::closeEvent(QCloseEvent* event) {
  if (loaded_) ::MuriForm::Form_Unload();
  loaded_ = false;
  command1_->setText(QStringLiteral("Draw path for wall"));
  LocalizeForm(this);
  QWidget::closeEvent(event);
}

void MuriForm::Command1_Click() {
  // The core's answer picks the caption: true means that tracing is now on and the next press ends
  // it.
  if (::MuriForm::Command1_Click()) {
    command1_->setText(QStringLiteral("Fine traccia"));
    if (arena_) arena_->Redraw();
  } else {
    command1_->setText(QStringLiteral("Traccia un muro"));
  }
}

void MuriForm::Command2_Click() {
  auto build = [] { ::MuriForm::Command2_Click(::Form1::CreaMuro); };
  if (run_) run_(build);
  else build();
  // The path stays, and so do its lines over the new blocks.
  const auto& path = ::MuriForm::Path();
  // Line k joins points k - 1 and k: four points give three lines, and a path of no points or one
  // gives none.
  for (std::size_t k = 1; arena_ && k < path.size(); ++k)
    arena_->ArenaLine(path[k - 1].x, path[k - 1].y, path[k].x, path[k].y, White);
}

void MuriForm::storepoints(double x, double y) {
  if (::MuriForm::stat != 1) return;
  // Taken before the point is stored but read after it, so Path() has to refer to the live list.
  const auto& path = ::MuriForm::Path();
  if (!::MuriForm::storepoints(static_cast<float>(x), static_cast<float>(y)) || !arena_) return;
  // A true return must mean that the path holds at least two points, since size() - 2 would wrap
  // round on a shorter one.
  const ::MuriForm::Point a = path[path.size() - 2], b = path.back();
  arena_->ArenaLine(a.x, a.y, b.x, b.y, White);
}

}  // namespace gui
