#pragma once
// The DNA help window: the reference text of the DNA language in an editable box.
// It is built afresh each time the window is created; "Enough Already!!", Enter,
// Esc and the close box all unload it, so what the user typed is gone.

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace gui {

class DNA_Help : public QDialog {
  Q_OBJECT
 public:
  explicit DNA_Help(QWidget* parent = nullptr);

  // The Help menu's "DNA Help": the window of `parent` shown, created first when
  // there is none, or brought to the front with its text as it stands.
  static DNA_Help* ShowFor(QWidget* parent);

  QPlainTextEdit* HelpBox() const { return help_; }

 private:
  QLabel* title_ = nullptr;
  QPlainTextEdit* help_ = nullptr;
  QPushButton* ok_ = nullptr;
};

}  // namespace gui
