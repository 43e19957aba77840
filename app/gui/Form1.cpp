#include "app/gui/Form1.h"

#include "tools/gui/MagLens.h"

#include "app/gui/localizzazione.h"
#include "app/gui/ArenaPainter.h"
#include "app/ArenaMouse.h"
#include "app/Form1.h"
#include "app/Forms.h"
#include "world/Numbers.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace gui {

namespace {

QColor FromBgr(std::int32_t c) { return ArenaPainter::Color(c); }

::gui::ArenaPainter::View CurrentView() {
  return {::Form1::ScaleLeft, ::Form1::ScaleTop, ::Form1::ScaleWidth, ::Form1::ScaleHeight};
}

}  // namespace

Form1::~Form1() { StopRenderThread(); }

Form1::Form1(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAutoFillBackground(false);
  label1_ = new QLabel(this);
  label1_->setProperty(TagProperty, QStringLiteral("30000"));
  label1_->setText(QStringLiteral("Video output disabled"));
  label1_->setStyleSheet(QStringLiteral("color: white; background: transparent; font-size: 16pt;"));
  label1_->setWordWrap(true);
  label1_->setAlignment(Qt::AlignCenter);
  label1_->hide();
  list_.items.reserve(4096);
  setMouseTracking(true);
  middleZoom_.setInterval(15);
  connect(&middleZoom_, &QTimer::timeout, this, &Form1::MiddleZoomTick);
}

void Form1::Form_Load() {
  LocalizeForm(this);
  ::Form1::Form_Load();
  ::Form1::visiblew = static_cast<float>(Numbers::RoundHalfEven(::Form1::ScaleWidth));
  ::Form1::visibleh = Numbers::ToInt32(::Form1::ScaleHeight);
  LoadBackground();
  Redraw();
}

float Form1::GetTwipWidth() const {
  if (!(::Form1::ScaleWidth > 0)) return 0;
  return static_cast<float>(width()) / ::Form1::ScaleWidth;
}

QPointF Form1::ToPixels(double x, double y) const {
  const double sx = ::Form1::ScaleWidth > 0 ? width() / double{::Form1::ScaleWidth} : 0;
  const double sy = ::Form1::ScaleHeight > 0 ? height() / double{::Form1::ScaleHeight} : 0;
  return QPointF((x - ::Form1::ScaleLeft) * sx, (y - ::Form1::ScaleTop) * sy);
}

QPointF Form1::ToArena(QPointF pixel) const {
  const double sx = width() > 0 ? double{::Form1::ScaleWidth} / width() : 0;
  const double sy = height() > 0 ? double{::Form1::ScaleHeight} / height() : 0;
  return QPointF(::Form1::ScaleLeft + pixel.x() * sx, ::Form1::ScaleTop + pixel.y() * sy);
}

void Form1::LoadBackground() {
  background_ = QImage();
  if (!::Form1::BackPic.empty()) background_.load(QString::fromStdString(::Form1::BackPic));
}

void Form1::ShowVideoNotice(bool shown) {
  label1_->setGeometry(rect().adjusted(20, 20, -20, -20));
  label1_->setVisible(shown);
}

bool Form1::VideoNoticeShown() const { return label1_->isVisible(); }

void Form1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  label1_->setGeometry(rect().adjusted(20, 20, -20, -20));
  // In the middle of a cycle the world is half updated: the next redraw of the
  // main loop paints the new size.
  if (!::Form1::InPass()) Redraw();
}

void Form1::Redraw() {
  PaintLens();
  if (::Form1::PiccyMode && ::Form1::Newpic) {
    LoadBackground();
    ::Form1::Newpic = false;
  }
  if (::Form1::InPass() && StartRenderedFrame()) return;
  FinishFrame();
  ::Form1::DrawContext ctx;
  ctx.pixelsPerUnit = GetTwipWidth();
  ::Form1::Redraw(list_, ctx);
  Paint();
  update();
}

// The lens shows, one arena unit to one lens unit, what lies under its corner.
void Form1::PaintLens() {
  if (!lens_ || !lens_->isVisible()) return;
  const QPoint corner = mapFromGlobal(lens_->mapToGlobal(QPoint(0, 0)));
  ::Form1::PlaceLens(corner.x(), corner.y(), std::max(1, width()), std::max(1, height()));
  lensList_.Clear();
  ::Form1::PaintLens(lensList_, {::Form1::MagX, ::Form1::MagY, MagLens::ScaleWidth, MagLens::ScaleHeight});
  lens_->Clear();
  for (const ::Form1::DrawItem& item : lensList_.items) {
    const QColor color(item.color & 0xFF, (item.color >> 8) & 0xFF, (item.color >> 16) & 0xFF);
    if (item.kind == ::Form1::DrawItem::Kind::Circle) lens_->Circle(item.x, item.y, item.r, color);
    else if (item.kind == ::Form1::DrawItem::Kind::Point) lens_->Point(item.x, item.y, color);
  }
}

void Form1::ArenaLine(double x1, double y1, double x2, double y2, std::int32_t color) {
  FinishFrame();
  if (frame_.isNull()) return;
  QPainter p(&frame_);
  p.setPen(QPen(FromBgr(color), 0));
  p.drawLine(ToPixels(x1, y1), ToPixels(x2, y2));
  update();
}

void Form1::Paint() {
  FinishFrame();
  painter_.Paint(frame_, size(), list_, background_, CurrentView());
}

// ---------------------------------------------------------------------------
// The render thread: a frame asked for inside a pass of the main loop is built
// into its draw list here and painted there, so the world goes on meanwhile. A
// frame asked for while the last one is still being painted is left out.

void Form1::RenderLoop() {
  ArenaPainter painter;
  std::unique_lock lock(renderMutex_);
  for (;;) {
    renderWake_.wait(lock, [this] { return renderBusy_ || renderStop_; });
    if (renderStop_) return;
    lock.unlock();
    painter.Paint(renderImage_, renderJob_.size, renderJob_.list, renderJob_.background, renderJob_.view);
    lock.lock();
    renderBusy_ = false;
    renderDone_ = true;
    renderIdle_.notify_all();
    QMetaObject::invokeMethod(this, [this] { TakeRenderedFrame(); }, Qt::QueuedConnection);
  }
}

bool Form1::StartRenderedFrame() {
  {
    std::lock_guard lock(renderMutex_);
    if (renderBusy_) return true;  // this frame is left out
  }
  // What a frame costs this thread (its list and the copy to the screen) stays
  // within an eighth of the time between frames.
  const double sinceMs = sinceFrame_.isValid() ? sinceFrame_.nsecsElapsed() / 1e6 : 1e9;
  if (sinceMs < 8 * frameCostMs_) return true;
  sinceFrame_.start();
  QElapsedTimer cost;
  cost.start();
  TakeRenderedFrame();
  // The worker is idle: its job is ours to fill.
  ::Form1::DrawContext ctx;
  ctx.pixelsPerUnit = GetTwipWidth();
  ::Form1::Redraw(renderJob_.list, ctx);
  renderJob_.size = size();
  renderJob_.background = background_;
  renderJob_.view = CurrentView();
  listCostMs_ = cost.nsecsElapsed() / 1e6;
  frameCostMs_ = listCostMs_ + blitCostMs_;
  if (!renderThread_.joinable()) renderThread_ = std::thread([this] { RenderLoop(); });
  std::lock_guard lock(renderMutex_);
  renderBusy_ = true;
  renderWake_.notify_one();
  return true;
}

void Form1::TakeRenderedFrame() {
  std::lock_guard lock(renderMutex_);
  if (!renderDone_) return;
  renderDone_ = false;
  std::swap(frame_, renderImage_);
  update();
}

void Form1::FinishFrame() {
  {
    std::unique_lock lock(renderMutex_);
    renderIdle_.wait(lock, [this] { return !renderBusy_; });
  }
  TakeRenderedFrame();
}

void Form1::StopRenderThread() {
  {
    std::lock_guard lock(renderMutex_);
    renderStop_ = true;
  }
  renderWake_.notify_all();
  if (renderThread_.joinable()) renderThread_.join();
}

void Form1::paintEvent(QPaintEvent* event) {
  QElapsedTimer cost;
  cost.start();
  struct Measure {
    QElapsedTimer& t;
    double& ms;
    ~Measure() { ms = t.nsecsElapsed() / 1e6; }
  } measure{cost, blitCostMs_};
  QPainter p(this);
  if (frame_.isNull()) {
    p.fillRect(event->rect(), FromBgr(::Form1::BackColor));
    return;
  }
  p.drawImage(event->rect(), frame_, event->rect());
}

}  // namespace gui

namespace gui {

namespace {

int ButtonOf(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return ::Form1::LeftButton;
    case Qt::RightButton: return ::Form1::RightButton;
    case Qt::MiddleButton: return ::Form1::MiddleButton;
    default: return 0;
  }
}

int ButtonsOf(Qt::MouseButtons bs) {
  int held = 0;
  if (bs & Qt::LeftButton) held |= ::Form1::LeftButton;
  if (bs & Qt::RightButton) held |= ::Form1::RightButton;
  if (bs & Qt::MiddleButton) held |= ::Form1::MiddleButton;
  return held;
}

}  // namespace

void Form1::DrawRobotsOnly() {
  list_.Clear();
  ::Form1::DrawAllRobs(list_);
  Paint();
  update();
}

void Form1::ShowRobotsPopup() {
  if (popup_) popup_->exec(QCursor::pos());
}

void Form1::mousePressEvent(QMouseEvent* event) {
  const int button = ButtonOf(event->button());
  if (button == 0) return;
  inDoubleClick_ = false;
  pressedAt_ = event->position();
  const QPointF at = ToArena(event->position());
  if (speciesBox_) ::Form1::SpeciesBoxText = speciesBox_->currentText().toStdString();
  ::Form1::Form_MouseDown(button, static_cast<float>(at.x()), static_cast<float>(at.y()));
  if (button == ::Form1::MiddleButton && ::Form1::ZoomingHeld) {
    middleZoomAt_ = at;
    MiddleZoomTick();
    middleZoom_.start();
  }
}

void Form1::MiddleZoomTick() {
  if (!::Form1::ZoomingHeld) {
    middleZoom_.stop();
    return;
  }
  ::Form1::MiddleZoomStep(static_cast<float>(middleZoomAt_.x()), static_cast<float>(middleZoomAt_.y()));
}

void Form1::mouseMoveEvent(QMouseEvent* event) {
  const QPointF at = ToArena(event->position());
  ::Form1::Form_MouseMove(ButtonsOf(event->buttons()), static_cast<float>(at.x()), static_cast<float>(at.y()));
}

void Form1::mouseReleaseEvent(QMouseEvent* event) {
  ::Form1::Form_MouseUp();
  unsetCursor();
  middleZoom_.stop();
  // The window system reports no click of its own: a left press and release in
  // one place that are not the end of a double click make one. A drag makes none,
  // so a robot dragged away keeps its focus (the click would test the point it
  // left).
  const bool inPlace = (event->position() - pressedAt_).manhattanLength() < QApplication::startDragDistance();
  if (event->button() == Qt::LeftButton && !inDoubleClick_ && inPlace) ::Form1::Form_Click();
  inDoubleClick_ = false;
}

void Form1::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second left press of a double click is no press of its own.
  if (event->button() != Qt::LeftButton) {
    mousePressEvent(event);
    return;
  }
  inDoubleClick_ = true;
  ::Form1::Form_DblClick();
}

}  // namespace gui
