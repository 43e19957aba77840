#include "app/gui/ArenaPainter.h"

#include <QPainter>

#include <algorithm>
#include <cstdint>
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

// One-pixel pens straight into the image's pixels: at the whole field nearly every
// item is a circle, an arc or a line one pixel wide, a few pixels long, and Qt's
// cost per call would be most of the frame.
class Pixels {
 public:
  explicit Pixels(QImage& img)
      : base_(reinterpret_cast<std::uint32_t*>(img.bits())),
        stride_(img.bytesPerLine() / 4),
        w_(img.width()),
        h_(img.height()) {}

  static std::uint32_t Rgb(std::int32_t bgr) {
    return 0xFF000000u | (static_cast<std::uint32_t>(bgr & 0xFF) << 16) | (static_cast<std::uint32_t>(bgr) & 0xFF00) |
           ((static_cast<std::uint32_t>(bgr) >> 16) & 0xFF);
  }

  void Plot(int x, int y, std::uint32_t c) {
    if (static_cast<unsigned>(x) < static_cast<unsigned>(w_) && static_cast<unsigned>(y) < static_cast<unsigned>(h_))
      base_[static_cast<std::size_t>(y) * stride_ + x] = c;
  }

  // A line clipped to the image first (Liang-Barsky), so a long one costs its
  // visible pixels only.
  void Line(double x0, double y0, double x1, double y1, std::uint32_t c) {
    double t0 = 0, t1 = 1;
    const double dx = x1 - x0, dy = y1 - y0;
    auto clip = [&](double p, double q) {
      if (p == 0) return q >= 0;
      const double r = q / p;
      if (p < 0) {
        if (r > t1) return false;
        if (r > t0) t0 = r;
      } else {
        if (r < t0) return false;
        if (r < t1) t1 = r;
      }
      return true;
    };
    const bool inside = x0 >= 0 && x1 >= 0 && y0 >= 0 && y1 >= 0 && x0 < w_ && x1 < w_ && y0 < h_ && y1 < h_;
    if (!inside) {
      if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1))) return;
      if (!clip(-dx, x0 + 1) || !clip(dx, w_ - x0) || !clip(-dy, y0 + 1) || !clip(dy, h_ - y0)) return;
    }
    // Every end lies at -1 or more here: adding a half and dropping the fraction
    // rounds it.
    auto round = [](double v) { return static_cast<int>(v + 0.5); };
    int ax = round(x0 + t0 * dx), ay = round(y0 + t0 * dy);
    const int bx = round(x0 + t1 * dx), by = round(y0 + t1 * dy);
    const int sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
    const int ex = std::abs(bx - ax), ey = -std::abs(by - ay);
    int err = ex + ey;
    for (;;) {
      Plot(ax, ay, c);
      if (ax == bx && ay == by) return;
      const int e2 = 2 * err;
      if (e2 >= ey) {
        err += ey;
        ax += sx;
      }
      if (e2 <= ex) {
        err += ex;
        ay += sy;
      }
    }
  }

  // A line `w` pixels wide: w one-pixel lines side by side across its main
  // direction.
  void WideLine(double x0, double y0, double x1, double y1, int w, std::uint32_t c) {
    const bool flat = std::abs(x1 - x0) >= std::abs(y1 - y0);
    for (int k = 0; k < w; ++k) {
      const double o = k - (w - 1) / 2.0;
      if (flat) Line(x0, y0 + o, x1, y1 + o, c);
      else Line(x0 + o, y0, x1 + o, y1, c);
    }
  }

  void Polyline(const QPolygonF& poly, std::uint32_t c) {
    for (qsizetype k = 1; k < poly.size(); ++k) Line(poly[k - 1].x(), poly[k - 1].y(), poly[k].x(), poly[k].y(), c);
  }

  // A circle's outline one pixel wide (the midpoint circle).
  void Ring(double cx, double cy, double r, std::uint32_t c) {
    const int x0 = static_cast<int>(std::floor(cx + 0.5)), y0 = static_cast<int>(std::floor(cy + 0.5));
    int x = static_cast<int>(std::floor(r + 0.5)), y = 0, err = 1 - x;
    const bool inside = x0 - x >= 0 && y0 - x >= 0 && x0 + x < w_ && y0 + x < h_;
    auto plot = [&](int px, int py) {
      if (inside) base_[static_cast<std::size_t>(py) * stride_ + px] = c;
      else Plot(px, py, c);
    };
    while (x >= y) {
      plot(x0 + x, y0 + y), plot(x0 - x, y0 + y), plot(x0 + x, y0 - y), plot(x0 - x, y0 - y);
      plot(x0 + y, y0 + x), plot(x0 - y, y0 + x), plot(x0 + y, y0 - x), plot(x0 - y, y0 - x);
      ++y;
      if (err < 0) {
        err += 2 * y + 1;
      } else {
        --x;
        err += 2 * (y - x) + 1;
      }
    }
  }

  // The pixels whose centres lie inside the circle.
  void Disc(double cx, double cy, double r, std::uint32_t c) {
    const int y0 = std::max(0, static_cast<int>(std::ceil(cy - r - 0.5)));
    const int y1 = std::min(h_ - 1, static_cast<int>(std::floor(cy + r - 0.5)));
    for (int y = y0; y <= y1; ++y) {
      const double dy = y + 0.5 - cy;
      const double half = std::sqrt(std::max(0.0, r * r - dy * dy));
      const int x0 = std::max(0, static_cast<int>(std::ceil(cx - half - 0.5)));
      const int x1 = std::min(w_ - 1, static_cast<int>(std::floor(cx + half - 0.5)));
      std::uint32_t* row = base_ + static_cast<std::size_t>(y) * stride_;
      for (int x = x0; x <= x1; ++x) row[x] = c;
    }
  }

  // A point `w` pixels across.
  void Square(double x, double y, int w, std::uint32_t c) {
    const int x0 = static_cast<int>(std::floor(x - w / 2.0 + 0.5)), y0 = static_cast<int>(std::floor(y - w / 2.0 + 0.5));
    for (int j = 0; j < w; ++j)
      for (int i = 0; i < w; ++i) Plot(x0 + i, y0 + j, c);
  }

 private:
  std::uint32_t* base_;
  std::size_t stride_;
  int w_, h_;
};

// Coordinates beyond this many pixels go to Qt, which clips in floating point.
constexpr double FastRange = 1 << 20;

}  // namespace

QColor ArenaPainter::Color(std::int32_t bgr) { return FromBgr(bgr); }

void ArenaPainter::Paint(QImage& target, QSize size, const ::Form1::DrawList& list, const QImage& background,
                         const View& view) {
  size = size.expandedTo(QSize(1, 1));
  if (target.size() != size) target = QImage(size, QImage::Format_RGB32);
  target.fill(FromBgr(::Form1::BackColor));
  Pixels pixels(target);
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
  // An arc's points into poly_, and for a pie its centre at both ends.
  auto arcPolygon = [&](const ::Form1::DrawItem& it) {
    double span = double{it.a1} - it.a0;
    if (span < 0) span += 2 * std::numbers::pi;
    const double cx = px(it.x), cy = py(it.y);
    poly_.clear();
    const bool pie = it.kind == ::Form1::DrawItem::Kind::Pie;
    if (pie) poly_.append(QPointF(cx, cy));
    ArcPoints(poly_, cx, cy, it.r * sx, it.a0, span);
    if (pie) poly_.append(QPointF(cx, cy));
  };
  for (const ::Form1::DrawItem& it : list.items) {
    if (!it.invert && it.kind != ::Form1::DrawItem::Kind::Rect && it.kind != ::Form1::DrawItem::Kind::Disc &&
        std::abs(px(it.x)) < FastRange && std::abs(py(it.y)) < FastRange && it.r * sx < FastRange) {
      const bool thin = it.width <= 1;
      const bool point = it.kind == ::Form1::DrawItem::Kind::Point && it.width <= 4;
      const bool narrowLine = it.kind == ::Form1::DrawItem::Kind::Line && it.width <= 3;
      if (thin || point || narrowLine) {
        // Qt's own items drawn so far must lie under this one.
        flushLines();
        const std::uint32_t c = Pixels::Rgb(it.color);
        switch (it.kind) {
          case ::Form1::DrawItem::Kind::Line:
            pixels.WideLine(px(it.x), py(it.y), px(it.x2), py(it.y2), std::max(1, static_cast<int>(it.width)), c);
            break;
          case ::Form1::DrawItem::Kind::Point:
            pixels.Square(px(it.x), py(it.y), std::max(1, static_cast<int>(it.width)), c);
            break;
          case ::Form1::DrawItem::Kind::Circle:
            if (it.filled) pixels.Disc(px(it.x), py(it.y), it.r * sx, Pixels::Rgb(it.fill));
            pixels.Ring(px(it.x), py(it.y), it.r * sx, c);
            break;
          default:
            arcPolygon(it);
            pixels.Polyline(poly_, c);
            break;
        }
        continue;
      }
    }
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
        arcPolygon(it);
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
