#pragma once
// Executes a draw list of the arena (app/ArenaDrawing.h) into an image: the
// arena view paints its frames with it, on its render thread or at once, and any
// other window that shows a part of the arena (the magnifier lens) can paint the
// list it builds for its own rectangle the same way. A painter keeps scratch
// storage between frames; one painter serves one thread.

#include "app/ArenaDrawing.h"

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QPolygonF>

namespace gui {

class ArenaPainter {
 public:
  // The arena rectangle the image shows, in arena units.
  struct View {
    double left = 0, top = 0, width = 16000, height = 12000;
  };

  // `target` (made `size` large when it is not) cleared to the arena's colour,
  // the background picture drawn at its own size at the top-left corner, then the
  // items of `list`.
  void Paint(QImage& target, QSize size, const ::Form1::DrawList& list, const QImage& background, const View& view);

  // A colour &HBBGGRR of the world as Qt's.
  static QColor Color(std::int32_t bgr);

 private:
  QPolygonF poly_;       // the points of one circle or arc
  QList<QLineF> lines_;  // a run of lines in one pen
};

}  // namespace gui
