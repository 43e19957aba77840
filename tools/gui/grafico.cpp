/*
 * Shows one graph in a tool window, converting the twips of its GraphStore to pixels at 15 to 1.
 * The constructor restores the remembered rectangle; from then on a move or resize writes the
 * geometry back to the store, and a resize first has the store lay itself out anew. Painting
 * compares the plan's version and the window's pixel size with those of the cached image, calls
 * RenderPlot when either differs, and then draws the rest around the image. The store is held by
 * reference, so it must outlive the window.
 */
#include "tools/gui/grafico.h"

#include "tools/grafico.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>

#include <cmath>

namespace gui {

namespace {

// The border and caption of a sizable window, which the layout's margins count in
// the window's size.
constexpr double NonClientWidth = 120;
constexpr double NonClientHeight = 420;

// Red is the lowest byte and blue the third, so 0x0000FF gives pure red.
QColor Color(std::int32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

QString Q(const std::string& s) { return QString::fromStdString(s); }

QRectF TwipsRect(float left, float top, float width, float height) {
  // Within gui this name finds the widget class; the global namespace of the same name needs a
  // leading ::.
  const double k = grafico::TwipsPerPixel;
  return QRectF(left / k, top / k, width / k, height / k);
}

}  // namespace

grafico::grafico(int number, ::grafico::GraphStore& store, std::function<void()> updateNow, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), number_(number), store_(store) {
  setObjectName(QStringLiteral("grafico%1").arg(number));
  // Qt no longer clears the background before a paint, so paintEvent has to fill the whole window
  // itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  small_ = QFont(QStringLiteral("Small Fonts"));
  small_.setPointSizeF(6.75);

  updateNow_ = new QPushButton(QStringLiteral("Update Now"), this);
  updateNow_->setObjectName(QStringLiteral("UpdateNow"));
  updateNow_->setToolTip(QStringLiteral("Updates graph now without waiting for next update interval"));
  updateNow_->setFixedSize(static_cast<int>(::grafico::UpdateNowWidth / TwipsPerPixel),
                           static_cast<int>(::grafico::UpdateNowHeight / TwipsPerPixel));
  // The button's connection owns the callback, and an empty one makes a click do nothing.
  connect(updateNow_, &QPushButton::clicked, this, [callback = std::move(updateNow)] {
    if (callback) callback();
  });

  // The Load: the remembered rectangle, or the default one at the screen's corner.
  const ::grafico::WindowRect r = store_.Load();
  setMinimumSize(1, 1);
  // The inverse of OuterTwips: a remembered width of 3120 gives (3120 - 120) / 15 = 200 pixels. A
  // rectangle smaller than the border and caption still gives 1 pixel.
  resize(std::max(1, static_cast<int>(std::lround((r.Width - NonClientWidth) / TwipsPerPixel))),
         std::max(1, static_cast<int>(std::lround((r.Height - NonClientHeight) / TwipsPerPixel))));
  QPoint corner;
  if (QScreen* s = parent ? parent->screen() : QGuiApplication::primaryScreen()) corner = s->availableGeometry().topLeft();
  // The stored position counts from the corner of the screen's available area, as Remember writes
  // it.
  move(corner + QPoint(static_cast<int>(r.Left / TwipsPerPixel), static_cast<int>(r.Top / TwipsPerPixel)));
  const QPointF at = ToPixels(store_.UpdateNowAt.X, store_.UpdateNowAt.Y);
  updateNow_->move(at.toPoint());
}

QPointF grafico::ToPixels(float x, float y) { return QPointF(x / TwipsPerPixel, y / TwipsPerPixel); }

QSizeF grafico::OuterTwips() const {
  return QSizeF(width() * TwipsPerPixel + NonClientWidth, height() * TwipsPerPixel + NonClientHeight);
}

// The row is used as an index unchecked, so it must be a valid row of Legend.
QRectF grafico::NameRect(int row) const {
  const ::grafico::LegendRow& l = store_.Legend[static_cast<std::size_t>(row)];
  return TwipsRect(l.NameLeft, l.Top, ::grafico::NameWidth, ::grafico::ValueHeight);
}

QRectF grafico::ValueRect(int row) const {
  const ::grafico::LegendRow& l = store_.Legend[static_cast<std::size_t>(row)];
  return TwipsRect(l.ValueLeft, l.Top, ::grafico::ValueWidth, ::grafico::ValueHeight);
}

// This only queues a paint, so several feeds in a row can share one; paintEvent decides by the
// version whether the plot is rendered again.
void grafico::Refresh() { update(); }

void grafico::RenderPlot() {
  const qreal ratio = devicePixelRatioF();
  // The image is sized in device pixels: at a ratio of 1.5 a window of 200 by 100 needs 300 by
  // 150.
  const QSize pixels = (QSizeF(size()) * ratio).toSize();
  if (plot_.size() != pixels) {
    plot_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    plot_.setDevicePixelRatio(ratio);
  }
  // The image is laid over the white frame, which must show through wherever no line runs.
  plot_.fill(Qt::transparent);
  // Noted before the early return below, so that a graph without a plan is not rendered again at
  // each paint.
  renderedVersion_ = store_.Plan.Version;
  rendered_ = true;
  if (store_.Plan.Version == 0) return;  // nothing was drawn yet

  QPainter p(&plot_);
  p.setRenderHint(QPainter::Antialiasing);
  const ::grafico::RedrawPlan& plan = store_.Plan;
  p.setPen(QPen(Qt::black, 0));
  p.drawLine(ToPixels(plan.MidFrom.X, plan.MidFrom.Y), ToPixels(plan.MidTo.X, plan.MidTo.Y));

  QPolygonF line;
  line.reserve(::grafico::DrawnPoints);
  for (int i = 0; i < plan.SeriesCount; ++i) {
    const ::grafico::SeriesPlot& s = plan.Series[static_cast<std::size_t>(i)];
    line.clear();
    for (const ::grafico::Point& pt : s.Line) line.append(ToPixels(pt.X, pt.Y));
    // The series' colours are light (no component below 100); a faint dark edge
    // keeps them apart from the white frame.
    QPen edge(QColor(0, 0, 0, 70), 3.0);
    edge.setJoinStyle(Qt::RoundJoin);
    p.setPen(edge);
    p.drawPolyline(line);
    // Drawn over the 3 pixel edge, a line of 1.5 leaves 0.75 pixel of it on either side.
    QPen pen(Color(s.Color), 1.5);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.drawPoint(ToPixels(s.Dot.X, s.Dot.Y));
    p.drawPolyline(line);
  }
}

void grafico::paintEvent(QPaintEvent*) {
  if (!rendered_ || renderedVersion_ != store_.Plan.Version ||
      plot_.size() != (QSizeF(size()) * devicePixelRatioF()).toSize())
    RenderPlot();

  QPainter p(this);
  p.fillRect(rect(), palette().window());
  const ::grafico::Rect& f = store_.Frame;
  const QRectF frame = TwipsRect(f.Left, f.Top, f.Width, f.Height);
  p.fillRect(frame, Qt::white);
  p.drawImage(QPointF(0, 0), plot_);
  // The border comes after the image, so that lines reaching the frame's rim do not cover it.
  p.setPen(QPen(Qt::black, 0));
  p.drawRect(frame);

  p.setFont(small_);
  const ::grafico::RedrawPlan& plan = store_.Plan;
  if (plan.Version != 0) {
    const QPointF at = ToPixels(plan.MidLabelAt.X, plan.MidLabelAt.Y);
    p.drawText(QRectF(at, QSizeF(frame.width(), ::grafico::XLabelHeight / TwipsPerPixel)),
               Qt::AlignLeft | Qt::AlignTop, Q(plan.MidLabel));
  }
  p.drawText(QRectF(ToPixels(::grafico::FrameLeft, store_.XLabelTop),
                    QSizeF(width(), ::grafico::XLabelHeight / TwipsPerPixel)),
             Qt::AlignLeft | Qt::AlignTop, Q(store_.XLabel));

  p.setRenderHint(QPainter::Antialiasing);
  for (int i = 0; i < ::grafico::MaxSeries; ++i) {
    const ::grafico::LegendRow& row = store_.Legend[static_cast<std::size_t>(i)];
    if (!row.Visible) continue;
    const QRectF marker = TwipsRect(row.MarkerLeft, row.Top, ::grafico::MarkerSize, ::grafico::MarkerSize);
    // Relies on the rows running downwards: once one starts below the window, the later ones are
    // not looked at.
    if (marker.top() > height()) break;
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Color(row.Color));
    p.drawEllipse(marker);
    p.drawText(ValueRect(i), Qt::AlignLeft | Qt::AlignTop, Q(row.Value));
    p.drawText(NameRect(i), Qt::AlignLeft | Qt::AlignTop, Q(row.Name));
  }
}

void grafico::resizeEvent(QResizeEvent*) {
  const QSizeF outer = OuterTwips();
  // The store lays out by the outer size, not the client size, and the button follows only when
  // Layout returns true.
  if (store_.Layout(static_cast<float>(outer.width()), static_cast<float>(outer.height())))
    updateNow_->move(ToPixels(store_.UpdateNowAt.X, store_.UpdateNowAt.Y).toPoint());
  Remember();
  update();
}

void grafico::moveEvent(QMoveEvent*) { Remember(); }

void grafico::Remember() {
  const QSizeF outer = OuterTwips();
  QPoint corner;
  if (QScreen* s = screen()) corner = s->availableGeometry().topLeft();
  const QPoint at = pos() - corner;
  // The values go in by position, the vertical one first: a window 10 pixels below the corner
  // stores 150 here.
  store_.Remembered = {static_cast<std::int32_t>(at.y() * TwipsPerPixel),
                       static_cast<std::int32_t>(at.x() * TwipsPerPixel),
                       static_cast<std::int32_t>(std::lround(outer.width())),
                       static_cast<std::int32_t>(std::lround(outer.height()))};
}

void grafico::changeEvent(QEvent* event) {
  // This event comes when the window loses activation too, so the second test lets only the gain
  // through.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    store_.Activate();
    update();
  }
  QWidget::changeEvent(event);
}

bool grafico::event(QEvent* event) {
  // There is no return here: the event must still reach QWidget::event for its usual handling.
  if (event->type() == QEvent::Show) store_.Activate();
  if (event->type() == QEvent::ToolTip) {
    // The name of a legend row tells its series' latest value.
    auto* help = static_cast<QHelpEvent*>(event);
    for (int i = 0; i < ::grafico::MaxSeries; ++i) {
      const ::grafico::LegendRow& row = store_.Legend[static_cast<std::size_t>(i)];
      if (row.Visible && NameRect(i).contains(help->pos())) {
        QToolTip::showText(help->globalPos(), Q(row.Value), this);
        return true;
      }
    }
    QToolTip::hideText();
    event->ignore();
    return true;
  }
  return QWidget::event(event);
}

}  // namespace gui
