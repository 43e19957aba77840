#include "app/gui/ArenaPainter.h"

#include <QPainter>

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

// The unit circles of 0..256 pieces, points 0..n counter-clockwise from angle 0
// (screen y downwards); made once, before any painter runs, so that painters on
// other threads only read them.
const std::vector<QPointF>& UnitCircle(int n) {
  static const std::vector<std::vector<QPointF>> circles = [] {
    std::vector<std::vector<QPointF>> all(257);
    for (int pieces = 2; pieces <= 256; ++pieces) {
      all[pieces].reserve(pieces + 1);
      for (int k = 0; k <= pieces; ++k) {
        const double a = 2 * std::numbers::pi * k / pieces;
        all[pieces].emplace_back(std::cos(a), -std::sin(a));
      }
    }
    return all;
  }();
  return circles[n];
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

QColor ArenaPainter::Color(std::int32_t bgr) { return FromBgr(bgr); }

void ArenaPainter::Paint(QImage& target, QSize size, const ::Form1::DrawList& list, const QImage& background,
                         const View& view) {
  size = size.expandedTo(QSize(1, 1));
  if (target.size() != size) target = QImage(size, QImage::Format_RGB32);
  target.fill(FromBgr(::Form1::BackColor));
  QPainter p(&target);
  // The picture at its own size from the top-left corner, over the colour.
  if (!background.isNull()) p.drawImage(QPointF(0, 0), background);

  const double sx = view.width > 0 ? size.width() / view.width : 0;
  const double sy = view.height > 0 ? size.height() / view.height : 0;
  const double left = view.left;
  const double top = view.top;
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
  for (const ::Form1::DrawItem& it : list.items) {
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

}  // namespace gui
