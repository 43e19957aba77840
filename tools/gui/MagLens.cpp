/*
 * Keeps a list of circles and points and draws them all at each paint. Clear, Circle and Point
 * only change the list and ask for a repaint; paintEvent scales the lens units to whatever size
 * the widget has.
 */
#include "tools/gui/MagLens.h"

#include <QPaintEvent>
#include <QPainter>

namespace gui {

namespace {

// The main window's background, &H00511206.
const QColor LensBackground(0x06, 0x12, 0x51);

}  // namespace

MagLens::MagLens(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("MagLens"));
  setWindowTitle(QStringLiteral("Magnifying Lens"));
  // 2500 x 2500 twips outside.
  resize(2500 / 15, 2500 / 15);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, LensBackground);
  setPalette(p);
}

void MagLens::Clear() {
  shapes_.clear();
  update();
}

void MagLens::Circle(double x, double y, double radius, QColor color) {
  shapes_.push_back({x, y, radius, color});
  update();
}

void MagLens::Point(double x, double y, QColor color) {
  // The radius of -1 is what tells paintEvent to draw a point, so a real circle needs a radius of
  // 0 or more.
  shapes_.push_back({x, y, -1, color});
  update();
}

void MagLens::UpdateLens() {
  const int left = x();
  const int top = y();
  (void)left;
  (void)top;
}

void MagLens::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setWindow(0, 0, ScaleWidth, ScaleHeight);
  for (const Shape& s : shapes_) {
    // Width 0 gives a cosmetic pen: lines stay one pixel thick under the scaling.
    painter.setPen(QPen(s.color, 0));
    if (s.radius < 0)
      painter.drawPoint(QPointF(s.x, s.y));
    else
      painter.drawEllipse(QPointF(s.x, s.y), s.radius, s.radius);
  }
}

}  // namespace gui
