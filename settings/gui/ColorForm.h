#pragma once
// The colour dialog "Define colour...": three sliders compose a colour, shown in a
// patch beside them; "Use This Color" confirms it, the close box keeps the colour
// the dialog opened with. The dialog is made for each use; its values live in the
// core's ColorForm variables, which outlive it.

#include <QDialog>

#include <cstdint>

class QLabel;
class QSlider;

namespace gui {

class ColorForm : public QDialog {
  Q_OBJECT
 public:
  explicit ColorForm(QWidget* parent = nullptr);

  // Shows the dialog modally, starting from `col`, and returns the colour the caller
  // takes: the composed one when the user pressed "Use This Color", else `col`.
  static std::int32_t PickColor(QWidget* parent, std::int32_t col);

 private:
  void ShowChannels();
  void Scrolled(int channel, int value);

  QWidget* shape1_;
  QLabel* label_[3];
  QSlider* slider_[3];
};

}  // namespace gui
