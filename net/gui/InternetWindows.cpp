/*
 * Carries the internet mode switch into the main window: two status lights, a banner over the
 * arena, the log window, the caption mark and two checkable actions. A click is passed to the
 * command runner given at construction, which runs the toggle; InternetMode changes the world, and
 * the widgets follow its outcome. InternetMode::On is the one state that decides the direction of
 * the toggle and the check marks.
 */
#include "net/gui/InternetWindows.h"

#include "net/InternetMode.h"
#include "net/gui/LogForm.h"
#include "net/gui/NetEvent.h"
#include "app/Host.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace gui {

namespace {

// A radius of 7 on a 14 pixel square draws a round light. The colour enters the style sheet as hex
// text, so QColor(0, 200, 0) becomes #00c800.
QLabel* Light(QToolBar* bar, const QString& name, const QColor& color, const QString& tip) {
  auto* l = new QLabel(bar);
  l->setObjectName(name);
  l->setFixedSize(14, 14);
  l->setToolTip(tip);
  l->setStyleSheet(QStringLiteral("background: %1; border: 1px solid black; border-radius: 7px;").arg(color.name()));
  return l;
}

}  // namespace

InternetWindows::InternetWindows(QMainWindow* main, QWidget* arena, QToolBar* toolbar, QAction* f1Internet,
                                 QAction* f1InternetButton, std::function<void(std::function<void()>)> command)
    : QObject(main), main_(main), command_(std::move(command)), f1Internet_(f1Internet), f1InternetButton_(f1InternetButton) {
  log_ = new LogForm(main);
  netEvent_ = new NetEvent(main);
  // Either action may be null and is then skipped, here and in ShowSwitchState.
  for (QAction* a : {f1Internet_, f1InternetButton_}) {
    if (!a) continue;
    a->setCheckable(true);
    a->setToolTip(QStringLiteral("Switch F1 Internet Mode on or off"));
  }

  green_ = Light(toolbar, QStringLiteral("InternetStatusGreen"), QColor(0, 200, 0),
                 QStringLiteral("The last exchange reached the server"));
  red_ = Light(toolbar, QStringLiteral("InternetStatusRed"), QColor(220, 0, 0),
               QStringLiteral("The last exchange could not reach the server"));
  // Both hidden until the first switch-on or fetch.
  greenAction_ = toolbar->addWidget(green_);
  // A widget in a toolbar is shown and hidden through the action that addWidget returns, not
  // through the widget, so these actions are kept for ShowStatus.
  redAction_ = toolbar->addWidget(red_);
  greenAction_->setVisible(false);
  redAction_->setVisible(false);

  banner_ = new QLabel(QStringLiteral("F1 Internet Mode"), arena);
  banner_->setObjectName(QStringLiteral("InternetMode"));
  QFont f(QStringLiteral("Sans Serif"), 24, QFont::Bold);
  f.setStyleHint(QFont::SansSerif);
  banner_->setFont(f);
  banner_->setStyleSheet(QStringLiteral("color: #FF0000; background: transparent;"));
  // Clicks on the banner go through to the arena below it.
  banner_->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Relative to the arena: x 48, y 192, 343 wide and 57 high.
  banner_->setGeometry(720 / 15, 2880 / 15, 5145 / 15, 855 / 15);
  banner_->hide();
}

void InternetWindows::SwitchClicked() {
  // The check mark follows the mode, not the click; the switch changes the
  // teleporters, so it waits for the end of a running cycle.
  ShowSwitchState();
  command_([this] { F1Internet_Click(); });
}

void InternetWindows::ShowLogWindow() {
  log_->show();
  log_->raise();
}

void InternetWindows::ShowOptions() {
  netEvent_->Dismiss();
  Host::Get().ShowSettingsDialog(5);
}

// setChecked does not emit triggered, so setting the marks does not count as another click.
void InternetWindows::ShowSwitchState() {
  for (QAction* a : {f1Internet_, f1InternetButton_})
    if (a) a->setChecked(InternetMode::On);
}

// The mode is read when the command runs, not at the click, so two waiting clicks switch on and
// then off again. The marks are set afterwards in every case, also when switching on was refused.
void InternetWindows::F1Internet_Click() {
  if (InternetMode::On)
    SwitchOff();
  else
    SwitchOn();
  ShowSwitchState();
}

// Each refusal returns before any widget changes, so lights, log, graph, banner and caption show
// the mode only once the teleporter is in.
void InternetWindows::SwitchOn() {
  const InternetMode::SwitchOutcome out = InternetMode::SwitchOn();
  switch (out.result) {
    case InternetMode::SwitchResult::NeedsNickname:
      Host::Get().Message("You must specify an Internet nickname before switching to F1 Internet mode.");
      netEvent_->Dismiss();
      Host::Get().ShowSettingsDialog(5);
      return;
    case InternetMode::SwitchResult::FolderError:
      Host::Get().Message(out.error + "  Internet mode stays off.");
      return;
    case InternetMode::SwitchResult::TableFull:
      Host::Get().Message("There are ten teleporters already: delete one to switch to F1 Internet mode.");
      return;
    case InternetMode::SwitchResult::On:
      break;
  }
  ShowStatus(true);
  log_->show();
  Host::Get().NewGraph(12, "Internet Populations");
  banner_->show();
  // Lifts the banner above the arena's other child widgets, which could otherwise cover it.
  banner_->raise();
  main_->setWindowTitle(
      QString::fromStdString(InternetMode::WithCaptionMark(main_->windowTitle().toStdString())));
}

// Only the banner and the caption mark are taken back; the log window, the graph and the lights
// stay as they are.
void InternetWindows::SwitchOff() {
  InternetMode::SwitchOff();
  banner_->hide();
  main_->setWindowTitle(
      QString::fromStdString(InternetMode::WithoutCaptionMark(main_->windowTitle().toStdString())));
}

// One light replaces the other, so after the first call exactly one is switched on.
void InternetWindows::ShowStatus(bool reached) {
  greenAction_->setVisible(reached);
  redAction_->setVisible(!reached);
}

void InternetWindows::LogAdded(const std::string& entry) { log_->AddEntry(entry); }

bool InternetWindows::LogVisible() const { return log_->isVisible(); }

void InternetWindows::SetLogCaption(const std::string& caption) {
  const QString text = QString::fromStdString(caption);
  // An unchanged caption is not set again, which spares the window needless title updates.
  if (log_->windowTitle() != text) log_->setWindowTitle(text);
}

}  // namespace gui
