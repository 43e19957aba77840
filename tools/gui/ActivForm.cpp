/*
 * Draws the gene activation rows and their ruler onto a kept QImage, which paintEvent only copies
 * to the window. DrawGrid passes the flags to the core's levels and paints the plan it gets back;
 * NoFocus blackens the two rows and leaves the levels alone. Both end with update(), so the copy
 * follows when Qt next handles paint events. The core's namespace shares the class's name and is
 * therefore written with a leading ::.
 */
#include "tools/gui/ActivForm.h"

#include <QCloseEvent>
#include <QPainter>

namespace gui {

namespace {

constexpr float TwipsPerPixel = 15;

// The colour has red in its low byte: &H0080FF gives red 255, green 128 and blue 0.
QColor Rgb(int bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

QRectF Pixels(const ::ActivForm::Rect& r) {
  return {r.Left / TwipsPerPixel, r.Top / TwipsPerPixel, r.Width / TwipsPerPixel, r.Height / TwipsPerPixel};
}

}  // namespace

ActivForm::ActivForm(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setWindowTitle(QStringLiteral("Genes Activations"));
  setAttribute(Qt::WA_DeleteOnClose);
  const QSize size(static_cast<int>(5715 / TwipsPerPixel), static_cast<int>((810 + 240) / TwipsPerPixel));
  setFixedSize(size);
  picture_ = QImage(size, QImage::Format_RGB32);
  // A new QImage holds undefined pixels, so it is filled before anything is drawn.
  picture_.fill(palette().color(QPalette::Window));
  small_ = font();
  small_.setStyleHint(QFont::SansSerif);
  small_.setPointSizeF(6.75);
  // The rows' outlines stand from the load.
  QPainter p(&picture_);
  p.setPen(palette().color(QPalette::WindowText));
  p.drawRect(Pixels(::ActivForm::LevelsRow));
  p.drawRect(Pixels(::ActivForm::InstantRow));
}

QPoint ActivForm::Pixel(float x, float y) {
  return {static_cast<int>(x / TwipsPerPixel), static_cast<int>(y / TwipsPerPixel)};
}

void ActivForm::DrawGrid(std::span<const std::int16_t> flags) {
  const ::ActivForm::Plan plan = levels_.DrawGrid(flags);
  QPainter p(&picture_);
  p.setPen(palette().color(QPalette::WindowText));
  for (const ::ActivForm::Box& b : plan.Boxes) {
    p.setBrush(Rgb(b.Color));
    p.drawRect(QRectF(QPointF(b.X1 / TwipsPerPixel, b.Y1 / TwipsPerPixel),
                      QPointF(b.X2 / TwipsPerPixel, b.Y2 / TwipsPerPixel)));
  }
  if (plan.RulerRedrawn) {
    const QRectF ruler = Pixels(::ActivForm::Ruler);
    // The picture still holds the old marks, so they are wiped first or the new ones would lie
    // over them.
    p.fillRect(ruler, palette().color(QPalette::Window));
    p.setFont(small_);
    p.setPen(Qt::black);
    for (const ::ActivForm::Mark& m : plan.Ruler) {
      // drawText places the baseline, so the font's ascent is added to keep the text below the
      // ruler's top.
      p.drawText(QPointF(m.Left / TwipsPerPixel, ruler.top() + QFontMetricsF(small_).ascent()),
                 QString::fromStdString(m.Text));
      if (m.Tick)
        p.drawLine(QPointF(m.TickX / TwipsPerPixel, ruler.top()),
                   QPointF(m.TickX / TwipsPerPixel, ruler.top() + ruler.height() / 2));
    }
  }
  update();
}

void ActivForm::NoFocus() {
  QPainter p(&picture_);
  p.fillRect(Pixels(::ActivForm::LevelsRow), Qt::black);
  p.fillRect(Pixels(::ActivForm::InstantRow), Qt::black);
  update();
}

void ActivForm::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, picture_);
}

void ActivForm::closeEvent(QCloseEvent* event) { event->accept(); }

}  // namespace gui
