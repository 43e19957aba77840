#pragma once
// A graph window: paints what its graph's data (tools/grafico.h) holds. The plot
// of the last redraw is kept in an image and only painted anew when the data was
// redrawn or the window resized; the legend, the mid line's label and the caption
// below the frame are painted from the data each time. Closing the window only
// hides it: the data lives on and goes on receiving points.

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>

class QPushButton;

namespace grafico {
class GraphStore;
}

namespace gui {

class grafico : public QWidget {
  Q_OBJECT
 public:
  // The window of graph `number` over `store`; "Update Now" calls `updateNow`.
  grafico(int number, ::grafico::GraphStore& store, std::function<void()> updateNow, QWidget* parent);

  int GraphNumber() const { return number_; }
  ::grafico::GraphStore& Store() const { return store_; }
  QPushButton* UpdateNow() const { return updateNow_; }

  // After the data changed (a feed, a reset): painted anew when shown.
  void Refresh();

  // Twips of the window's client area, as the data measures it, and back.
  static constexpr double TwipsPerPixel = 15;
  static QPointF ToPixels(float x, float y);
  // The window's outer size in twips, counting a border and a caption as the
  // layout's margins expect them.
  QSizeF OuterTwips() const;
  // The rectangle of legend row `row`'s name and value in pixels.
  QRectF NameRect(int row) const;
  QRectF ValueRect(int row) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void RenderPlot();
  void Remember();

  int number_;
  ::grafico::GraphStore& store_;
  QPushButton* updateNow_ = nullptr;
  QImage plot_;
  std::uint32_t renderedVersion_ = 0;
  bool rendered_ = false;
  QFont small_;
};

}  // namespace gui
