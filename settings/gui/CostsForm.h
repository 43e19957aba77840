#pragma once
// "Costs": the costs table of the edit copy, box by box, with the age cost, the
// cost multiplier and the dynamic cost regulation (settings/CostsForm.h). A modal
// dialog built and filled for each use.

#include "settings/CostsForm.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QSlider;

namespace gui {

class UpDown;

class CostsForm : public QDialog {
  Q_OBJECT
 public:
  explicit CostsForm(QWidget* parent = nullptr);

 private:
  void Load();
  void EnableDynamic(bool on);
  void F1Default();

  std::array<QLineEdit*, ::CostsForm::CostBoxes> costs_{};
  QLabel* slopeUnit_ = nullptr;
  QCheckBox* ageCostLog_ = nullptr;
  QCheckBox* linearAgeCostCheck_ = nullptr;
  QLineEdit* costX_ = nullptr;
  QLineEdit* botNoCostThreshold_ = nullptr;
  QLineEdit* costReinstate_ = nullptr;
  QCheckBox* dynamicCosts_ = nullptr;
  QLineEdit* target_ = nullptr;
  UpDown* targetUpDn_ = nullptr;
  QSlider* sensitivity_ = nullptr;
  QLineEdit* rangeU_ = nullptr;
  QLineEdit* rangeL_ = nullptr;
  UpDown* rangeUUpDn_ = nullptr;
  UpDown* rangeLUpDn_ = nullptr;
  QCheckBox* includePlants_ = nullptr;
  bool loading_ = false;
};

}  // namespace gui
