#pragma once
// The league window "League Table": the league's 30 ranks or the challenger
// queue in three columns of ten, the current challenger, and highlights on the
// defender and the challenger; its File menu saves the league file or resets the
// league. It renders LeagueForm::View and hands the buttons and the menu to the
// core's LeagueForm operations.

#include <QWidget>

#include <array>
#include <functional>

class QAction;
class QButtonGroup;
class QLabel;
class QPushButton;

namespace gui {

class LeagueForm : public QWidget {
  Q_OBJECT
 public:
  // `startNew` runs "Start new" once the user has agreed to reset the league.
  LeagueForm(QWidget* owner, std::function<void()> startNew);

  // Shows the model anew.
  void Render();
  // Makes the window visible; the first time centred on its owner.
  void ShowWindow();

  QPushButton* F1ChallengeOption() const { return f1Challenge_; }
  QPushButton* ChallengersOption() const { return challengers_; }
  QLabel* Robname(int index) const { return robname_[static_cast<std::size_t>(index)]; }
  QLabel* RankLabel(int index) const { return label2_[static_cast<std::size_t>(index)]; }
  QAction* SaveAction() const { return save_; }
  QAction* ResetAction() const { return reset_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::function<void()> startNew_;
  QPushButton* f1Challenge_ = nullptr;
  QPushButton* challengers_ = nullptr;
  QButtonGroup* group_ = nullptr;
  std::array<QLabel*, 31> robname_{};
  std::array<QLabel*, 30> label2_{};
  QAction* save_ = nullptr;
  QAction* reset_ = nullptr;
  bool placed_ = false;
};

}  // namespace gui
