#include "app/gui/Form1.h"

#include "app/gui/localizzazione.h"
#include "app/ArenaMouse.h"
#include "app/Form1.h"
#include "app/Forms.h"
#include "world/Numbers.h"

#include <QComboBox>
#include <QCursor>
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

// Pens wider than this are drawn this wide: a zoom far into one robot would
// otherwise ask for pens thousands of pixels across.
constexpr float MaxPenWidth = 256;

QColor FromBgr(std::int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Circles and arcs are drawn as polygons of straight pieces: far quicker than
// Qt's curves for thousands of small robots, and as round at their size.
// Pieces of about two pixels along the curve.
int Pieces(double radiusPx, double span) {
  const double n = std::ceil(radiusPx * span / 2);
  return static_cast<int>(std::clamp(n, 2.0, 256.0));
}

// The unit circle in n pieces, points 0..n counter-clockwise from angle 0 (screen
// y downwards); made once for each n.
const std::vector<QPointF>& UnitCircle(int n) {
  static std::vector<std::vector<QPointF>> circles(257);
  std::vector<QPointF>& c = circles[n];
  if (c.empty()) {
    c.reserve(n + 1);
    for (int k = 0; k <= n; ++k) {
      const double a = 2 * std::numbers::pi * k / n;
      c.emplace_back(std::cos(a), -std::sin(a));
    }
  }
  return c;
}

// Appends the points of the arc around (cx, cy) from angle `from` counter-clockwise
// through `span`.
void ArcPoints(QPolygonF& poly, double cx, double cy, double r, double from, double span) {
  if (from == 0) {
    // Circles and gauges start at angle 0: whole pieces of the unit circle, then the
    // exact end.
    const int n = Pieces(r, 2 * std::numbers::pi);
    const std::vector<QPointF>& unit = UnitCircle(n);
    const int whole = std::min(n, static_cast<int>(span / (2 * std::numbers::pi) * n));
    for (int k = 0; k <= whole; ++k) poly.append(QPointF(cx + r * unit[k].x(), cy + r * unit[k].y()));
    if (whole < n) poly.append(QPointF(cx + r * std::cos(span), cy - r * std::sin(span)));
    return;
  }
  const int n = Pieces(r, span);
  const double step = span / n;
  for (int k = 0; k <= n; ++k) {
    const double a = from + k * step;
    poly.append(QPointF(cx + r * std::cos(a), cy - r * std::sin(a)));
  }
}

}  // namespace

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
  if (::Form1::PiccyMode && ::Form1::Newpic) {
    LoadBackground();
    ::Form1::Newpic = false;
  }
  ::Form1::DrawContext ctx;
  ctx.pixelsPerUnit = GetTwipWidth();
  ::Form1::Redraw(list_, ctx);
  Paint();
  update();
}

void Form1::ArenaLine(double x1, double y1, double x2, double y2, std::int32_t color) {
  if (frame_.isNull()) return;
  QPainter p(&frame_);
  p.setPen(QPen(FromBgr(color), 0));
  p.drawLine(ToPixels(x1, y1), ToPixels(x2, y2));
  update();
}

void Form1::Paint() {
  const QSize size = this->size().expandedTo(QSize(1, 1));
  if (frame_.size() != size) frame_ = QImage(size, QImage::Format_RGB32);
  frame_.fill(FromBgr(::Form1::BackColor));
  QPainter p(&frame_);
  if (!background_.isNull()) p.drawImage(frame_.rect(), background_);

  const double sx = ::Form1::ScaleWidth > 0 ? size.width() / double{::Form1::ScaleWidth} : 0;
  const double sy = ::Form1::ScaleHeight > 0 ? size.height() / double{::Form1::ScaleHeight} : 0;
  const double left = ::Form1::ScaleLeft;
  const double top = ::Form1::ScaleTop;
  auto px = [&](double x) { return (x - left) * sx; };
  auto py = [&](double y) { return (y - top) * sy; };

  QPen pen(Qt::SolidLine);
  pen.setCapStyle(Qt::SquareCap);
  std::int32_t penColor = -1;
  float penWidth = -1;
  auto usePen = [&](std::int32_t color, float width) {
    width = std::clamp(width, 1.0f, MaxPenWidth);
    if (color == penColor && width == penWidth) return;
    penColor = color;
    penWidth = width;
    pen.setColor(FromBgr(color));
    // One pixel wide: the quick cosmetic pen.
    pen.setWidthF(width <= 1 ? 0 : width);
    p.setPen(pen);
  };
  bool inverted = false;
  auto useMode = [&](bool invert) {
    if (invert == inverted) return;
    inverted = invert;
    p.setCompositionMode(invert ? QPainter::RasterOp_NotSourceAndNotDestination
                                : QPainter::CompositionMode_SourceOver);
  };
  bool brushSet = false;
  std::int32_t brushColor = -1;
  auto useBrush = [&](bool filled, std::int32_t color) {
    if (!filled) {
      if (brushSet) p.setBrush(Qt::NoBrush);
      brushSet = false;
      return;
    }
    if (brushSet && brushColor == color) return;
    brushSet = true;
    brushColor = color;
    p.setBrush(FromBgr(color));
  };

  // Lines that follow one another in one pen are drawn in one call.
  lines_.clear();
  auto flushLines = [&] {
    if (lines_.isEmpty()) return;
    p.drawLines(lines_);
    lines_.clear();
  };
  for (const ::Form1::DrawItem& it : list_.items) {
    const bool line = it.kind == ::Form1::DrawItem::Kind::Line;
    if (!line || it.invert != inverted || it.color != penColor || std::clamp(it.width, 1.0f, MaxPenWidth) != penWidth)
      flushLines();
    useMode(it.invert);
    switch (it.kind) {
      case ::Form1::DrawItem::Kind::Line:
        usePen(it.color, it.width);
        lines_.append(QLineF(px(it.x), py(it.y), px(it.x2), py(it.y2)));
        break;
      case ::Form1::DrawItem::Kind::Point:
        usePen(it.color, it.width);
        p.drawPoint(QPointF(px(it.x), py(it.y)));
        break;
      case ::Form1::DrawItem::Kind::Circle:
      case ::Form1::DrawItem::Kind::Disc: {
        usePen(it.color, it.width);
        bool disc = it.kind == ::Form1::DrawItem::Kind::Disc;
        useBrush(disc || it.filled, disc ? it.color : it.fill);
        poly_.clear();
        ArcPoints(poly_, px(it.x), py(it.y), it.r * sx, 0, 2 * std::numbers::pi);
        if (disc || it.filled) p.drawPolygon(poly_);
        else p.drawPolyline(poly_);
        break;
      }
      case ::Form1::DrawItem::Kind::Arc:
      case ::Form1::DrawItem::Kind::Pie: {
        usePen(it.color, it.width);
        useBrush(false, 0);
        double span = double{it.a1} - it.a0;
        if (span < 0) span += 2 * std::numbers::pi;
        const double cx = px(it.x), cy = py(it.y);
        poly_.clear();
        const bool pie = it.kind == ::Form1::DrawItem::Kind::Pie;
        if (pie) poly_.append(QPointF(cx, cy));
        ArcPoints(poly_, cx, cy, it.r * sx, it.a0, span);
        if (pie) poly_.append(QPointF(cx, cy));
        p.drawPolyline(poly_);
        break;
      }
      case ::Form1::DrawItem::Kind::Rect:
        usePen(it.color, 1);
        useBrush(it.filled, it.color);
        p.drawRect(QRectF(px(it.x), py(it.y), it.x2 * sx, it.y2 * sy));
        break;
    }
  }
  flushLines();
}

void Form1::paintEvent(QPaintEvent* event) {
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
  // The window system reports no click of its own: a left press and release that
  // are not the end of a double click make one.
  if (event->button() == Qt::LeftButton && !inDoubleClick_) ::Form1::Form_Click();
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
