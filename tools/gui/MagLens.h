#pragma once
// The magnifying lens: a small child window of the main window into which the
// arena view draws, one arena unit to one lens unit, the part of the arena under
// it (robot bodies, aim points, shots). Its menu entry is hidden, so users do not
// reach it; the arena view draws into it only while it is visible.

#include <QColor>
#include <QWidget>

#include <vector>

namespace gui {

class MagLens : public QWidget {
  Q_OBJECT
 public:
  // The lens's drawing scale: 500 by 500 units over its interior.
  static constexpr int ScaleWidth = 500;
  static constexpr int ScaleHeight = 500;

  explicit MagLens(QWidget* parent = nullptr);

  // What the arena view uses while the lens is visible: clearing, and circles and
  // points in the lens's own units.
  void Clear();
  void Circle(double x, double y, double radius, QColor color);
  void Point(double x, double y, QColor color);

  // Reads the lens's position and discards it; nothing calls it.
  void UpdateLens();

  std::size_t ShapeCount() const { return shapes_.size(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Shape {
    double x, y, radius;  // radius < 0: a point
    QColor color;
  };
  std::vector<Shape> shapes_;
};

}  // namespace gui
