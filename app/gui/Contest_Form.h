#pragma once
// The contest window "Contest Results": the round, up to five contestants with
// their wins and populations, the outcome, and a "W" button per contestant that
// hands the current round to it. It only shows F1Mode::ContestWindow; the contest
// itself is the core's.

#include <QWidget>

#include <array>
#include <functional>

class QButtonGroup;
class QLabel;
class QPushButton;

namespace gui {

class Contest_Form : public QWidget {
  Q_OBJECT
 public:
  // `command` runs a world-changing command when the cycle allows it.
  Contest_Form(QWidget* parent, std::function<void(std::function<void()>)> command);

  // Shows the contest state anew (and the window when the contest asks for it).
  void Refresh();

  // The Click of Option1(index): row 1..5 gets the round.
  void Option1_Click(int index);

  QString RowName(int row) const;
  QString RoundText() const;
  QString OutcomeText() const;
  QPushButton* WButton(int row) const { return option1_[row]; }

 private:
  std::function<void(std::function<void()>)> command_;
  QLabel* contests_ = nullptr;
  QLabel* maxrounds_ = nullptr;
  QLabel* winner1_ = nullptr;
  QLabel* winner_ = nullptr;
  std::array<QLabel*, 6> robname_{};
  std::array<QLabel*, 6> wins_{};
  std::array<QLabel*, 6> pop_{};
  std::array<QPushButton*, 6> option1_{};
  QButtonGroup* group_ = nullptr;
  bool placed_ = false;
};

}  // namespace gui
