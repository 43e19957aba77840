#pragma once
// "Advanced Physics Options": the fluid, friction and misc physics fields of the
// edit copy one by one, with an explanation box (settings/PhysicsOptions.h). A
// modal dialog built for each use; it fills its controls whenever it is shown.

#include <QDialog>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;
class QTextEdit;

namespace gui {

class PhysicsOptions : public QDialog {
  Q_OBJECT
 public:
  explicit PhysicsOptions(QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void Activate();
  void FluidChanged(int index);
  void FluidLeft(int index);

  std::array<QLineEdit*, 3> fluidText_{};
  std::array<QRadioButton*, 3> flowType_{};
  std::array<QSlider*, 3> friction_{};
  std::array<QLabel*, 3> frictionText_{};
  std::array<QSlider*, 3> miscSlider_{};
  std::array<QLabel*, 3> miscText_{};
  std::array<QCheckBox*, 2> toggles_{};
  QLineEdit* planetEatersText_ = nullptr;
  QTextEdit* text1_ = nullptr;
};

}  // namespace gui
