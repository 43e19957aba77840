#pragma once
// The internet mode in the program: what the main window's "Internet" menu entries
// ("F1 Internet Mode", "Show Internet logs", "Show Internet options") and its
// toolbar switch do, the two status lights, the banner on the arena, the caption
// mark, the internet log window and the event notifier. The switch's world side
// is InternetMode (net/InternetMode.h); the exchange reaches these windows through
// the services.

#include <QObject>

#include <functional>

class QAction;
class QLabel;
class QMainWindow;
class QToolBar;
class QWidget;

namespace gui {

class LogForm;
class NetEvent;

class InternetWindows : public QObject {
  Q_OBJECT
 public:
  // `command` runs a world-changing command now or when the running cycle ends.
  // `f1Internet` and `f1InternetButton` are the switch's menu entry and toolbar
  // button, whose check marks follow the mode; the lights go on `toolbar`.
  InternetWindows(QMainWindow* main, QWidget* arena, QToolBar* toolbar, QAction* f1Internet, QAction* f1InternetButton,
                  std::function<void(std::function<void()>)> command);

  // The switch (MDIForm1.F1Internet_Click): on when off, off when on.
  void F1Internet_Click();
  // A click on the switch: the command waits for the end of a running cycle.
  void SwitchClicked();
  // "Show Internet logs" and "Show Internet options".
  void ShowLogWindow();
  void ShowOptions();

  // Services of the exchange.
  void ShowStatus(bool reached);
  void LogAdded(const std::string& entry);
  bool LogVisible() const;
  void SetLogCaption(const std::string& caption);

  QAction* F1Internet() const { return f1Internet_; }
  QAction* F1InternetButton() const { return f1InternetButton_; }
  LogForm* Log() const { return log_; }
  NetEvent* Notifier() const { return netEvent_; }
  QLabel* StatusGreen() const { return green_; }
  QLabel* StatusRed() const { return red_; }
  QLabel* Banner() const { return banner_; }

 private:
  void SwitchOn();
  void SwitchOff();
  void ShowSwitchState();

  QMainWindow* main_;
  std::function<void(std::function<void()>)> command_;
  QAction* f1Internet_ = nullptr;
  QAction* f1InternetButton_ = nullptr;
  QAction* greenAction_ = nullptr;
  QAction* redAction_ = nullptr;
  QLabel* green_ = nullptr;
  QLabel* red_ = nullptr;
  QLabel* banner_ = nullptr;
  LogForm* log_ = nullptr;
  NetEvent* netEvent_ = nullptr;
};

}  // namespace gui
