#pragma once
// The arena window: shows the field, painted from the world tables. A redraw
// builds the frame's draw list (world/ArenaDrawing.h) and executes it into an
// off-screen image, which the widget shows until the next redraw; a repaint of the
// window only copies that image.

#include "app/ArenaDrawing.h"

#include <QImage>
#include <QLineF>
#include <QList>
#include <QPolygonF>
#include <QWidget>

class QLabel;

namespace gui {

class Form1 : public QWidget {
  Q_OBJECT
 public:
  explicit Form1(QWidget* parent = nullptr);

  // The load of the window: localised texts, the core's table defaults, the view
  // size from the window.
  void Form_Load();

  // Paints the whole arena anew (Form1.Redraw).
  void Redraw();

  // A line in arena units and colour &HBBGGRR over the current picture, until the
  // next redraw.
  void ArenaLine(double x1, double y1, double x2, double y2, std::int32_t color);

  // The notice shown while video is off.
  void ShowVideoNotice(bool shown);
  bool VideoNoticeShown() const;

  // The background picture of Form1::BackPic (none when it is empty or cannot be
  // loaded).
  void LoadBackground();

  // Pixels per arena unit across (GetTwipWidth).
  float GetTwipWidth() const;

  // Where an arena point lands in the widget.
  QPointF ToPixels(double x, double y) const;

  // The last frame painted.
  const QImage& Frame() const { return frame_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Paint();

  QImage frame_;
  QImage background_;
  ::Form1::DrawList list_;
  QPolygonF poly_;       // the points of one circle or arc, reused
  QList<QLineF> lines_;  // a run of lines in one pen, reused
  QLabel* label1_ = nullptr;
};

}  // namespace gui
