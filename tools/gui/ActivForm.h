#pragma once
// The gene activations window: paints the plans of the core's levels
// (tools/ActivForm.h) onto a picture that keeps its drawing between calls, as the
// rows and the ruler keep theirs while the window is covered. Closing it unloads
// it: the next showing starts with fresh levels.

#include "tools/ActivForm.h"

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <span>

namespace gui {

class ActivForm : public QWidget {
  Q_OBJECT
 public:
  explicit ActivForm(QWidget* parent);

  // ActivForm.DrawGrid and ActivForm.NoFocus.
  void DrawGrid(std::span<const std::int16_t> flags);
  void NoFocus();

  const ::ActivForm::Levels& Levels() const { return levels_; }
  const QImage& Picture() const { return picture_; }
  // The pixel of a point given in twips.
  static QPoint Pixel(float x, float y);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  ::ActivForm::Levels levels_;
  QImage picture_;
  QFont small_;
};

}  // namespace gui
