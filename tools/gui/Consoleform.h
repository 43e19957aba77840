#pragma once
// A robot console window: the button strip, the output and the input line of one
// console of the core (tools/Consoleform.h). Enter, Up and Down on the input line
// and the buttons go to the core through `command`, which runs them once no cycle
// is running. Closing the window ends its console and deletes the window later.

#include <QWidget>

#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace Consoleform {
struct Console;
}

namespace gui {

class Consoleform : public QWidget {
  Q_OBJECT
 public:
  // `selected` runs after the DNA button made the console's robot the selected one
  // (the robot menu enabled, the arena redrawn).
  Consoleform(::Consoleform::Console& console, std::function<void(std::function<void()>)> command,
              std::function<void()> selected, QWidget* parent);
  ~Consoleform() override;

  ::Consoleform::Console* Console() const { return console_; }
  QLineEdit* Input() const { return input_; }
  QPlainTextEdit* Output() const { return output_; }
  // The button of `name`: "playbut", "pausebut", "cyclebut", "eyebut", "Command3",
  // "Command2", "ClearButton", "Command1".
  QToolButton* Button(const char* name) const;
  // The console goes without the window (shut-down): the window forgets it.
  void Detach();
  // The output shown anew from the console.
  void ShowOutput();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // `action` on the console when the running cycle allows, if it is still open.
  void Run(std::function<void(::Consoleform::Console&)> action);

  ::Consoleform::Console* console_;
  std::function<void(std::function<void()>)> command_;
  std::function<void()> selected_;
  QPlainTextEdit* output_ = nullptr;
  QLineEdit* input_ = nullptr;
};

}  // namespace gui
