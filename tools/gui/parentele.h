#pragma once
// The family ties window: a modal window with the depth and the three actions of
// the core (tools/parentele.h) on the selected robot. Each opening starts again
// with depth 1.

#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;

namespace gui {

class parentele : public QDialog {
  Q_OBJECT
 public:
  explicit parentele(QWidget* parent);

  // parentele.mostra: counts, then shows the window modally.
  static void mostra(QWidget* parent);
  // The window open in mostra, or nullptr.
  static parentele* Open();

  QSpinBox* Depth() const { return depth_; }
  QLabel* Count() const { return label3_; }
  QPushButton* ButtonNamed(const char* name) const;
  void CountDescendants();

 private:
  QSpinBox* depth_ = nullptr;
  QLabel* label3_ = nullptr;
  QWidget* legend_ = nullptr;
};

}  // namespace gui
