#pragma once
// The arena window: shows the field, painted from the world tables. A redraw
// builds the frame's draw list (world/ArenaDrawing.h) and executes it into an
// off-screen image, which the widget shows until the next redraw; a repaint of the
// window only copies that image.

#include "app/ArenaDrawing.h"
#include "app/gui/ArenaPainter.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QPolygonF>
#include <QTimer>
#include <QWidget>

#include <condition_variable>
#include <mutex>
#include <thread>

class QLabel;

namespace gui {

class MagLens;

class Form1 : public QWidget {
  Q_OBJECT
 public:
  explicit Form1(QWidget* parent = nullptr);
  ~Form1() override;

  // The magnifying lens the arena draws into while it is visible.
  void SetLens(MagLens* lens) { lens_ = lens; }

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

  // Where an arena point lands in the widget, and the arena point under a pixel.
  QPointF ToPixels(double x, double y) const;
  QPointF ToArena(QPointF pixel) const;

  // The robots alone over a cleared arena (Form1.DrawAllRobs).
  void DrawRobotsOnly();

  // The toolbar's species box that insert mode reads, and the "Robots" menu that a
  // right click on a robot pops up.
  void SetSpeciesBox(QComboBox* box) { speciesBox_ = box; }
  void SetRobotsPopup(QMenu* menu) { popup_ = menu; }
  // Pops the "Robots" menu up at the pointer; returns when it has closed.
  void ShowRobotsPopup();

  // The last frame painted.
  const QImage& Frame() const { return frame_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void Paint();
  void MiddleZoomTick();
  // The render thread (see Form1.cpp).
  void RenderLoop();
  bool StartRenderedFrame();
  void TakeRenderedFrame();
  void FinishFrame();
  void StopRenderThread();

  QImage frame_;
  QImage background_;
  ::Form1::DrawList list_;
  ::Form1::DrawList lensList_;
  MagLens* lens_ = nullptr;
  void PaintLens();
  ArenaPainter painter_;
  struct RenderJob {
    ::Form1::DrawList list;
    QImage background;
    ArenaPainter::View view;
    QSize size;
  };
  RenderJob renderJob_;  // the main thread's while the worker is idle
  QImage renderImage_;   // the worker's while it is busy
  std::mutex renderMutex_;
  std::condition_variable renderWake_, renderIdle_;
  bool renderBusy_ = false, renderDone_ = false, renderStop_ = false;
  std::thread renderThread_;
  // The time since the last frame handed to the render thread, and what a frame
  // costs this thread: its draw list and the last copy of a frame to the screen.
  QElapsedTimer sinceFrame_;
  double listCostMs_ = 0, blitCostMs_ = 0, frameCostMs_ = 0;
  QLabel* label1_ = nullptr;
  QPointer<QComboBox> speciesBox_;
  QPointer<QMenu> popup_;
  // The middle button's zoom repeats its step while the button is held.
  QTimer middleZoom_;
  QPointF middleZoomAt_;
  // The press being released belongs to a double click: no click follows it.
  bool inDoubleClick_ = false;
  QPointF pressedAt_;
};

}  // namespace gui
