#pragma once
// The robot data window: shows the core's model (tools/datirob.h) and passes its
// buttons on. Closing it only hides it (the model keeps its mode), except at
// shut-down.

#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTextEdit;

namespace gui {

class datirob : public QWidget {
  Q_OBJECT
 public:
  // `command` runs a click that reads or changes the world when the running cycle
  // allows it; `openConsole` and `showActivations` open those windows.
  datirob(std::function<void(std::function<void()>)> command, std::function<void()> openConsole,
          std::function<void()> showActivations, QWidget* parent);

  // The model shown anew: labels, pane, widths and visibility.
  void Render();
  // At shut-down a close really closes.
  void SetUnloading() { unloading_ = true; }

  QLabel* Value(int field) const { return values_[static_cast<std::size_t>(field)]; }
  QTextEdit* Pane() const { return pane_; }
  QPushButton* ButtonNamed(const char* name) const;
  QCheckBox* MemoryCheck() const { return check_; }
  QLabel* DescendantsLabel() const { return label2_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  std::function<void(std::function<void()>)> command_;
  std::array<QLabel*, 23> values_{};
  QLabel* label2_ = nullptr;
  QTextEdit* pane_ = nullptr;
  QWidget* left_ = nullptr;
  QWidget* paneFrame_ = nullptr;
  QCheckBox* check_ = nullptr;
  QPushButton* mutDetails_ = nullptr;
  QPushButton* shrink_ = nullptr;
  bool unloading_ = false;
};

}  // namespace gui
