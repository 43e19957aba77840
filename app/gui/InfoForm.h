#pragma once
// The getting-started window: an illustration of robots in an arena with short
// explanations placed over it. Any click on it, and its loss of focus, hide it and
// bring the main window forward; it starts nothing.

#include <QDialog>

class QLabel;

namespace gui {

class InfoForm : public QDialog {
  Q_OBJECT
 public:
  explicit InfoForm(QWidget* owner);

  // Localises the texts, keeps the window on top and shows it centred on its owner.
  void Form_Load();

  // The click handlers: each hides the window and shows the main window.
  void Form_Click();

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  QLabel* label9_ = nullptr;
  QLabel* image1_ = nullptr;
  bool wasActive_ = false;
};

}  // namespace gui
