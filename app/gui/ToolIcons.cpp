/*
 * Draws each picture with QPainter on a transparent square pixmap and wraps it in an icon. A table
 * maps the key to a drawing function, and ToolIcon looks the key up and runs the function on a
 * fresh painter, so pen and brush never leak from one picture to the next. Within a picture they
 * do carry over: the helpers leave their own pen and brush set, and whatever is drawn after them
 * must choose its own. Later shapes cover earlier ones, so the order of the calls matters.
 */
#include "app/gui/ToolIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include <cmath>
#include <functional>
#include <map>

namespace gui {

namespace {

// The coordinates in the drawings are written for this size; changing it alone would clip them or
// leave them in the top left corner, not scale them.
constexpr int Size = 24;

const QColor Ink(40, 40, 48);
const QColor Blue(40, 110, 200);
const QColor Green(40, 160, 60);
const QColor Red(200, 50, 40);
const QColor Yellow(240, 190, 30);
const QColor Paper(250, 250, 245);

// Round caps reach half the pen width past the ends of a line, and they make a single point a
// round dot, as in the "Ignore" picture.
QPen PenOf(const QColor& c, double w = 1.6) { return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// Points to the right; x, y, w and h give the surrounding box. "play" with 7, 4, 12, 16 has its
// corners at (7, 4), (19, 12) and (7, 20).
void Triangle(QPainter& p, double x, double y, double w, double h, const QColor& fill) {
  p.setPen(PenOf(fill.darker(140), 1.2));
  p.setBrush(fill);
  p.drawPolygon(QPolygonF({QPointF(x, y), QPointF(x + w, y + h / 2), QPointF(x, y + h)}));
}

// Has to be drawn last, so that the stroke lies over the picture it crosses out.
void Slash(QPainter& p) {
  p.setPen(PenOf(Red, 2.4));
  p.drawLine(QPointF(4, 20), QPointF(20, 4));
}

// The horizontal stroke is always drawn, and plus adds the vertical one, turning the minus into a
// plus. The handle starts about 7.1 from the centre of the lens, just outside its radius of 6.5.
void Magnifier(QPainter& p, bool plus) {
  p.setPen(PenOf(Ink, 2));
  p.setBrush(Paper);
  p.drawEllipse(QPointF(10, 10), 6.5, 6.5);
  p.drawLine(QPointF(15, 15), QPointF(21, 21));
  p.setPen(PenOf(Blue, 2));
  p.drawLine(QPointF(7, 10), QPointF(13, 10));
  if (plus) p.drawLine(QPointF(10, 7), QPointF(10, 13));
}

// The line from the centre to (20, 8) is about 8.9 long, so it sticks out a little past the body's
// radius of 8.
void Robot(QPainter& p, const QColor& c) {
  p.setPen(PenOf(c.darker(150), 1.6));
  p.setBrush(c);
  p.drawEllipse(QPointF(12, 12), 8, 8);
  p.setPen(PenOf(Ink, 2.2));
  p.drawLine(QPointF(12, 12), QPointF(20, 8));
}

// Ten corners, 36 degrees apart, lie in turn on the outer and the inner radius, which gives five
// points. The start at -90 degrees is straight up because y grows downwards: for "best", centre
// (12, 12.5) and outer radius 10, the first corner is (12, 2.5).
void Star(QPainter& p, QPointF c, double outer, double inner, const QColor& fill) {
  QPolygonF star;
  for (int k = 0; k < 10; ++k) {
    const double r = k % 2 == 0 ? outer : inner;
    const double a = -M_PI / 2 + k * M_PI / 5;
    star << QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
  }
  p.setPen(PenOf(fill.darker(150), 1.2));
  p.setBrush(fill);
  p.drawPolygon(star);
}

using Painter = std::function<void(QPainter&)>;

// The table is built on the first call and kept until the program ends, so the returned reference
// and iterators into it stay valid. Keys are compared with their case.
const std::map<QString, Painter>& Painters() {
  static const std::map<QString, Painter> painters = {
      {"Vivarix", [](QPainter& p) { Robot(p, Green); }},
      {"newsim",
       [](QPainter& p) {
         p.setPen(PenOf(Ink, 1.4));
         p.setBrush(Paper);
         p.drawRect(QRectF(5, 3, 12, 17));
         // The star comes after the page and covers its lower right corner.
         Star(p, QPointF(17, 17), 6, 2.5, Yellow);
       }},
      {"loadsim",
       [](QPainter& p) {
         p.setPen(PenOf(QColor(150, 110, 20), 1.4));
         p.setBrush(QColor(235, 190, 80));
         p.drawPolygon(QPolygonF({QPointF(3, 7), QPointF(9, 7), QPointF(11, 9), QPointF(21, 9), QPointF(21, 19),
                                  QPointF(3, 19)}));
         p.setPen(PenOf(Blue, 2));
         p.drawLine(QPointF(12, 12), QPointF(12, 17));
         p.drawLine(QPointF(9.5, 14.5), QPointF(12, 12));
         p.drawLine(QPointF(14.5, 14.5), QPointF(12, 12));
       }},
      {"savesim",
       [](QPainter& p) {
         p.setPen(PenOf(Ink, 1.4));
         p.setBrush(Blue);
         p.drawRect(QRectF(4, 4, 16, 16));
         p.setBrush(Paper);
         p.drawRect(QRectF(7, 4, 10, 6));
         p.drawRect(QRectF(8, 14, 8, 6));
       }},
      {"play", [](QPainter& p) { Triangle(p, 7, 4, 12, 16, Green); }},
      {"cycle",
       [](QPainter& p) {
         Triangle(p, 5, 5, 10, 14, Green);
         p.setPen(Qt::NoPen);
         p.setBrush(Ink);
         p.drawRect(QRectF(16, 5, 3, 14));
       }},
      {"stop",
       [](QPainter& p) {
         p.setPen(Qt::NoPen);
         p.setBrush(Red);
         p.drawRect(QRectF(6, 5, 4, 14));
         p.drawRect(QRectF(14, 5, 4, 14));
       }},
      {"limit",
       [](QPainter& p) {
         p.setPen(PenOf(Ink, 1.6));
         p.setBrush(Paper);
         // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so
         // 180 * 16 is the upper half. The box has its centre at (12, 14), where the needle below
         // starts.
         p.drawPie(QRectF(3, 5, 18, 18), 0, 180 * 16);
         p.setPen(PenOf(Red, 2));
         p.drawLine(QPointF(12, 14), QPointF(8, 9));
       }},
      {"fast",
       [](QPainter& p) {
         Triangle(p, 3, 5, 9, 14, Blue);
         Triangle(p, 12, 5, 9, 14, Blue);
       }},
      {"Flickermode",
       [](QPainter& p) {
         p.setPen(PenOf(QColor(170, 120, 0), 1.2));
         p.setBrush(Yellow);
         p.drawPolygon(QPolygonF({QPointF(13, 2), QPointF(6, 13), QPointF(11, 13), QPointF(9, 22), QPointF(18, 9),
                                  QPointF(13, 9)}));
       }},
      {"noskin",
       [](QPainter& p) {
         Robot(p, QColor(120, 180, 230));
         p.setPen(PenOf(Ink, 1.4));
         p.drawLine(QPointF(8, 14), QPointF(11, 17));
         p.drawLine(QPointF(11, 17), QPointF(15, 13));
       }},
      {"nopoff",
       [](QPainter& p) {
         Star(p, QPointF(12, 12), 9, 4, QColor(250, 140, 40));
         Slash(p);
       }},
      {"Novideo",
       [](QPainter& p) {
         p.setPen(PenOf(Ink, 1.6));
         p.setBrush(QColor(20, 40, 90));
         p.drawRect(QRectF(3, 5, 18, 12));
         p.drawLine(QPointF(9, 20), QPointF(15, 20));
         Slash(p);
       }},
      {"insert",
       [](QPainter& p) {
         p.setPen(PenOf(Ink, 1.6));
         // Without a fill the circle stays a ring with a transparent inside.
         p.setBrush(Qt::NoBrush);
         p.drawEllipse(QPointF(12, 12), 7, 7);
         p.setPen(PenOf(Green, 2.2));
         p.drawLine(QPointF(12, 3), QPointF(12, 21));
         p.drawLine(QPointF(3, 12), QPointF(21, 12));
       }},
      {"best", [](QPainter& p) { Star(p, QPointF(12, 12.5), 10, 4.2, Yellow); }},
      {"graph",
       [](QPainter& p) {
         p.setPen(PenOf(Ink, 1.4));
         p.drawLine(QPointF(3, 21), QPointF(21, 21));
         p.drawLine(QPointF(3, 21), QPointF(3, 3));
         p.setPen(Qt::NoPen);
         p.setBrush(Blue);
         // All three bars end at y = 20, just above the axis at 21: 13 + 7, 8 + 12 and 11 + 9.
         p.drawRect(QRectF(6, 13, 3, 7));
         p.setBrush(Green);
         p.drawRect(QRectF(11, 8, 3, 12));
         p.setBrush(Red);
         p.drawRect(QRectF(16, 11, 3, 9));
       }},
      {"snapshot",
       [](QPainter& p) {
         p.setPen(PenOf(Ink, 1.4));
         p.setBrush(QColor(90, 90, 100));
         p.drawRoundedRect(QRectF(3, 7, 18, 12), 2, 2);
         p.drawRect(QRectF(8, 4, 6, 3));
         p.setBrush(QColor(150, 200, 240));
         p.drawEllipse(QPointF(12, 13), 4, 4);
       }},
      {"smileymode",
       [](QPainter& p) {
         p.setPen(PenOf(QColor(160, 120, 0), 1.4));
         p.setBrush(Yellow);
         p.drawEllipse(QPointF(12, 12), 9, 9);
         p.setPen(Qt::NoPen);
         p.setBrush(Ink);
         p.drawEllipse(QPointF(9, 10), 1.4, 1.4);
         p.drawEllipse(QPointF(15, 10), 1.4, 1.4);
         p.setPen(PenOf(Ink, 1.4));
         p.setBrush(Qt::NoBrush);
         // Starts at 200 degrees and runs anticlockwise for 140 to 340, through the bottom of the
         // box at 270, which makes the mouth smile.
         p.drawArc(QRectF(7, 8, 10, 9), 200 * 16, 140 * 16);
       }},
      {"Stealth",
       [](QPainter& p) {
         p.setPen(PenOf(Ink, 1.6));
         p.setBrush(Paper);
         QPainterPath eye;
         eye.moveTo(3, 12);
         // A quadratic curve goes only half the way to its control point: from y = 12 towards 4 it
         // peaks at 8, and the lower lid mirrors it at 16. The pupil's radius of 2.5 fits between
         // them.
         eye.quadTo(12, 4, 21, 12);
         eye.quadTo(12, 20, 3, 12);
         p.drawPath(eye);
         p.setBrush(Ink);
         p.drawEllipse(QPointF(12, 12), 2.5, 2.5);
         Slash(p);
       }},
      {"Ignore",
       [](QPainter& p) {
         p.setPen(PenOf(QColor(160, 110, 0), 1.4));
         p.setBrush(Yellow);
         p.drawPolygon(QPolygonF({QPointF(12, 3), QPointF(22, 20), QPointF(2, 20)}));
         p.setPen(PenOf(Ink, 2.2));
         p.drawLine(QPointF(12, 9), QPointF(12, 14));
         p.drawPoint(QPointF(12, 17.5));
       }},
      {"ZoomLock",
       [](QPainter& p) {
         p.setPen(PenOf(Ink, 2));
         p.setBrush(Qt::NoBrush);
         // The half arc ends at y = 9, the middle of its box, where the two legs take over down to
         // the body's top edge at 11. The body is drawn afterwards and covers their ends.
         p.drawArc(QRectF(7, 3, 10, 12), 0, 180 * 16);
         p.drawLine(QPointF(7, 9), QPointF(7, 11));
         p.drawLine(QPointF(17, 9), QPointF(17, 11));
         p.setPen(PenOf(QColor(150, 110, 20), 1.2));
         p.setBrush(QColor(235, 190, 80));
         p.drawRect(QRectF(5, 11, 14, 10));
       }},
      {"czin", [](QPainter& p) { Magnifier(p, true); }},
      {"czo", [](QPainter& p) { Magnifier(p, false); }},
      {"daypic",
       [](QPainter& p) {
         p.setPen(PenOf(QColor(230, 150, 0), 1.6));
         // Eight rays, 45 degrees apart, run from radius 7 to 10 and leave a gap around the disc
         // of radius 5. The first goes from (19, 12) to (22, 12).
         for (int k = 0; k < 8; ++k) {
           const double a = k * M_PI / 4;
           p.drawLine(QPointF(12 + 7 * std::cos(a), 12 + 7 * std::sin(a)),
                      QPointF(12 + 10 * std::cos(a), 12 + 10 * std::sin(a)));
         }
         p.setBrush(Yellow);
         p.drawEllipse(QPointF(12, 12), 5, 5);
       }},
      {"nightpic",
       [](QPainter& p) {
         QPainterPath moon;
         moon.addEllipse(QPointF(12, 12), 9, 9);
         QPainterPath bite;
         bite.addEllipse(QPointF(16, 9), 8, 8);
         p.setPen(PenOf(QColor(120, 120, 160), 1.2));
         p.setBrush(QColor(220, 220, 250));
         // Cutting a circle shifted right and up out of the disc leaves a crescent; the cut part
         // stays transparent, which painting over it would not achieve.
         p.drawPath(moon.subtracted(bite));
       }},
      {"F1Piccy",
       [](QPainter& p) {
         p.setPen(PenOf(Ink, 1.6));
         p.drawLine(QPointF(6, 3), QPointF(6, 21));
         // Three rows of four squares, each 3.5 wide, fill x from 7 to 21 and y from 4 to 14.5
         // beside the pole. A square is dark when row plus column is even.
         for (int r = 0; r < 3; ++r)
           for (int c = 0; c < 4; ++c) {
             p.setPen(Qt::NoPen);
             p.setBrush((r + c) % 2 == 0 ? Ink : Paper);
             p.drawRect(QRectF(7 + c * 3.5, 4 + r * 3.5, 3.5, 3.5));
           }
       }},
      {"F1InternetButton",
       [](QPainter& p) {
         p.setPen(PenOf(Blue.darker(130), 1.4));
         p.setBrush(QColor(160, 210, 250));
         p.drawEllipse(QPointF(12, 12), 9, 9);
         p.setBrush(Qt::NoBrush);
         // The narrow ellipse has the same height as the disc, so it touches the rim at the top
         // and bottom like a meridian.
         p.drawEllipse(QRectF(8, 3, 8, 18));
         p.drawLine(QPointF(3, 12), QPointF(21, 12));
       }},
      {"InternetStatusGreen",
       [](QPainter& p) {
         p.setPen(PenOf(Green.darker(150), 1.2));
         p.setBrush(Green);
         p.drawEllipse(QPointF(12, 12), 6, 6);
       }},
      {"InternetStatusRed",
       [](QPainter& p) {
         p.setPen(PenOf(Red.darker(150), 1.2));
         p.setBrush(Red);
         p.drawEllipse(QPointF(12, 12), 6, 6);
       }},
  };
  return painters;
}

}  // namespace

QIcon ToolIcon(const QString& key) {
  QPixmap pixmap(Size, Size);
  // A new pixmap has undefined contents, so it must be cleared before anything is drawn.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  auto it = Painters().find(key);
  if (it != Painters().end()) {
    it->second(p);
  } else {
    p.setPen(PenOf(Ink, 1));
    // A new painter has no brush, so the frame for an unknown key is not filled.
    p.drawRect(QRectF(3, 3, 18, 18));
  }
  // Painting has to be finished before the icon takes the pixmap.
  p.end();
  return QIcon(pixmap);
}

}  // namespace gui
