/*
 * Places a small pop-up at the main window's top-right corner, writes the same text into two
 * overlapping labels, and hides it after a timeout or a click on its close label. Mouse events on
 * the body arrive through the overrides and those on the labels through eventFilter. Both routes
 * share one grab point, which Press sets, Move reads and Release clears.
 */
#include "net/gui/NetEvent.h"

#include "app/Host.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace gui {

namespace {

QLabel* TextLabel(QWidget* parent, QRect twips, QPalette::ColorRole role) {
  auto* l = new QLabel(QStringLiteral("Something happened!"), parent);
  // Twips become pixels with the fraction dropped: {90, 105, 2010, 500} gives 6, 7, 134 and 33.
  l->setGeometry(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15);
  l->setAlignment(Qt::AlignCenter);
  l->setWordWrap(true);
  l->setAttribute(Qt::WA_TranslucentBackground);
  QFont f = l->font();
  f.setPointSizeF(6.75);
  f.setBold(true);
  l->setFont(f);
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, parent->palette().color(role));
  l->setPalette(p);
  return l;
}

}  // namespace

NetEvent::NetEvent(QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), mainWindow_(mainWindow) {
  setObjectName(QStringLiteral("NetEvent"));
  setWindowTitle(QStringLiteral("Network event"));
  setFixedSize(2205 / 15, 1095 / 15);
  setStyleSheet(QStringLiteral("gui--NetEvent { border: 2px solid palette(button-text); }"));
  // The shadow first, the text over it.
  netLab2_ = TextLabel(this, {90, 105, 2010, 500}, QPalette::HighlightedText);
  netLab_ = TextLabel(this, {105, 135, 2010, 500}, QPalette::Text);
  label1_ = new QLabel(QStringLiteral("close"), this);
  label1_->setObjectName(QStringLiteral("Label1"));
  label1_->setGeometry(780 / 15, 840 / 15, 555 / 15, 195 / 15 + 2);
  label1_->setAlignment(Qt::AlignCenter);
  QFont f = label1_->font();
  f.setPointSize(9);
  f.setBold(true);
  label1_->setFont(f);
  label1_->setCursor(Qt::PointingHandCursor);
  for (QLabel* l : {netLab2_, netLab_, label1_}) l->installEventFilter(this);
  timer1_.setSingleShot(true);
  connect(&timer1_, &QTimer::timeout, this, &NetEvent::Dismiss);
}

void NetEvent::stayontop() {
  // Asked again whenever the text changes; a window system may refuse.
  if (isVisible()) raise();
}

void NetEvent::Appear(const QString& text) {
  const QRect main = mainWindow_ ? mainWindow_->frameGeometry() : QRect();
  // Right-aligned to the frame: a main window at x 100 and 800 wide puts the 147 pixel pop-up at x
  // 753.
  move(main.left() + main.width() - width(), main.top());
  netLab_->setText(text);
  netLab2_->setText(text);
  stayontop();
  // By now the text and position are updated, but a hidden pop-up stays hidden and a running timer
  // keeps its old end.
  if (Host::Get().SettingsDialogVisible()) return;
  // Starting a running timer restarts it, so a newer text gets its full five seconds.
  timer1_.start(5000);
  show();
  raise();
}

void NetEvent::Dismiss() {
  timer1_.stop();
  hide();
}

void NetEvent::Move(QPointF at, bool byText) {
  if (grab_.x() <= 0 && grab_.y() <= 0) return;
  // Both points are relative to the widget, which moves along with the window, so their difference
  // is the step still to make: grabbed at (20, 10) and now at (25, 8), the window moves by (5,
  // -2).
  QPoint to = pos() + (at - grab_).toPoint();
  // By its text the pop-up cannot be dragged above the top of the screen.
  if (byText && to.y() < 0) to.setY(0);
  move(to);
}

void NetEvent::mousePressEvent(QMouseEvent* event) { Press(event->position()); }
void NetEvent::mouseMoveEvent(QMouseEvent* event) { Move(event->position(), false); }
void NetEvent::mouseReleaseEvent(QMouseEvent*) { Release(); }

bool NetEvent::eventFilter(QObject* watched, QEvent* event) {
  if (watched == label1_) {
    if (event->type() == QEvent::MouseButtonRelease) Dismiss();
    return false;
  }
  auto* mouse = dynamic_cast<QMouseEvent*>(event);
  if (!mouse) return false;
  // Returning true keeps the event from travelling on to the body, whose handlers would take it a
  // second time in the body's own coordinates.
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      Press(mouse->position());
      return true;
    case QEvent::MouseMove:
      Move(mouse->position(), true);
      return true;
    case QEvent::MouseButtonRelease:
      Release();
      return true;
    default:
      return false;
  }
}

}  // namespace gui
