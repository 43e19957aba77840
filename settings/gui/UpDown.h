#pragma once
// An up-down spinner beside a number box: two arrow buttons with a position, a
// range and a step. A spinner tied to a box steps from the box's number and writes
// its new position into the box (whose own change handling then stores it); one
// that is not tied keeps its own position. Unlike QSpinBox it never rewrites a
// box whose number lies outside its range: only a click moves a number into it.

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace gui {

class UpDown : public QWidget {
  Q_OBJECT
 public:
  UpDown(int minimum, int maximum, int step, QWidget* parent = nullptr);

  // The box the spinner is tied to (nullptr: not tied).
  void SetBuddy(QLineEdit* box) { buddy_ = box; }
  QLineEdit* Buddy() const { return buddy_; }

  int Position() const { return position_; }
  // The position as the program sets it, without a signal; it may lie outside the
  // range (a stored value the spinner cannot show), and the next click steps from
  // it into the range.
  void SetPosition(int position) { position_ = position; }

  QToolButton* UpButton() const { return up_; }
  QToolButton* DownButton() const { return down_; }

 signals:
  // A click moved the spinner (after a tied box got the new position).
  void Changed(int position);

 private:
  void Step(int direction);

  int minimum_, maximum_, step_;
  int position_;
  QLineEdit* buddy_ = nullptr;
  QToolButton* up_;
  QToolButton* down_;
};

}  // namespace gui
