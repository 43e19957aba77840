#pragma once
// "Energy Management": the day and night cycle and the sun thresholds of the edit
// copy TmpOtps (settings/GeneralOptions.h). A fixed modal dialog, built and filled
// for each use.

#include <QDialog>

#include <array>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace gui {

class UpDown;

class EnergyForm : public QDialog {
  Q_OBJECT
 public:
  explicit EnergyForm(QWidget* parent = nullptr);

 private:
  void Load();

  QCheckBox* dnCheck_;
  QLineEdit* dnLength_;
  UpDown* dnCycleUpDn_;
  QCheckBox* sunDown_;
  QLineEdit* sunDownThreshold_;
  UpDown* sunDownUpDn_;
  QCheckBox* sunUp_;
  QLineEdit* sunUpThreshold_;
  UpDown* sunUpUpDn_;
  std::array<QRadioButton*, 3> thresholdMode_{};
};

}  // namespace gui
