#pragma once
// The placement preview IPB of the species tab: the field in small with the blue
// box Initial_Position, moved by dragging it and resized by its corner handles
// (picHandle0, 2, 4, 6) and edge bars (RobPlacLine0..3), which appear after a
// drag. While a drag runs a rubber band follows the mouse, drawn over the window
// that holds the preview (it may leave the preview but never the window); the box
// jumps to it when the left button is released. The editor's state and arithmetic
// are optionsform::PlacementDrag; this widget paints it and feeds it the mouse.

#include "settings/PlacementDrag.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

namespace gui {

class PlacementEditor : public QWidget {
  Q_OBJECT
 public:
  // `selected` gives the species a drop is stored in (none: nothing is stored).
  PlacementEditor(std::function<SpeciesRecord*()> selected, QWidget* parent = nullptr);
  ~PlacementEditor() override;

  // The box for the species' stored fractions, repaired first.
  void ShowSpecies(SpeciesRecord& sp);
  // Ends any drag and hides the handles and bars.
  void DragEnd();
  // "Reset": the box fills the preview; the selected species gets the whole field.
  void Reset();

  const optionsform::PlacementDrag& Model() const { return drag_; }

 signals:
  // A drop stored the box in the selected species.
  void PlacementStored();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPoint WindowPoint(const QPointF& local) const;
  // Where the preview lies in its window, in twips; the window is the "screen" of
  // the rubber band.
  void TakeGeometry();
  void ShowModel();
  void ShowBand(bool shown);
  void PointerFor(const QPointF& local);

  std::function<SpeciesRecord*()> selected_;
  optionsform::PlacementDrag drag_;
  QWidget* box_;
  std::array<QWidget*, 8> handles_{};
  std::array<QWidget*, 4> bars_{};
  QPointer<QWidget> band_;  // on the window, made at the first drag
};

}  // namespace gui
