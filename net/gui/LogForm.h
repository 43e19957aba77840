#pragma once
// The internet log window: the text of LogForm::InternetLogText, newest line in
// view. Closing it neither clears the log nor stops the collecting; each entry is
// appended as it comes, so a long log costs nothing per line.

#include <QWidget>

#include <string>

class QPlainTextEdit;

namespace gui {

class LogForm : public QWidget {
  Q_OBJECT
 public:
  explicit LogForm(QWidget* parent);

  // An entry that was appended to the log (with its leading CR LF).
  void AddEntry(const std::string& entry);
  QPlainTextEdit* TextBox() const { return textBox_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowWholeLog();
  QPlainTextEdit* textBox_;
};

}  // namespace gui
