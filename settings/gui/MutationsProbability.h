#pragma once
// "Mutation Probabilities": the mutation rates of one MutablesRecord, type by type
// (settings/MutationsProbability.h). A modal dialog built for each use; every edit
// goes into the record at once.

#include "dna/NeoMutations.h"

#include <QDialog>

#include <array>

class QAbstractButton;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTextEdit;

namespace gui {

class MutationsProbability : public QDialog {
  Q_OBJECT
 public:
  MutationsProbability(MutablesRecord& record, QWidget* parent = nullptr);

  // The record of the species optionsform::CurrSpec of the edit copy, shown
  // modally (nothing happens when no species slot is selected).
  static void ShowFor(QWidget* parent);

  int SelectedType() const { return selectedType_; }

 public slots:
  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void SelectType(int type);
  void MeanChanged();
  void StdDevChanged();
  void BoundLeft();
  void RefreshSummation();
  void CommitSlider();

  MutablesRecord& m_;
  int selectedType_ = 0;
  std::array<QPushButton*, 9> typeOption_{};
  QTextEdit* text2_ = nullptr;
  QPushButton* mutTypeEnabled_ = nullptr;
  QLabel* label3_ = nullptr;
  QLabel* rateUnit_ = nullptr;
  QLineEdit* probs_ = nullptr;
  QGroupBox* custGauss_ = nullptr;
  QLineEdit* lower_ = nullptr;
  QLineEdit* mean_ = nullptr;
  QLineEdit* upper_ = nullptr;
  QLineEdit* stdDev_ = nullptr;
  QSlider* slider1_ = nullptr;
  QLabel* sliderLeft_ = nullptr;
  QLabel* sliderRight_ = nullptr;
  QLineEdit* summation_ = nullptr;
  QPushButton* enableAll_ = nullptr;
};

}  // namespace gui
