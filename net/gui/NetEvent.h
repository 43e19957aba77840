#pragma once
// The internet event notifier: a small borderless pop-up above all windows that
// shows one line of news in the main window's top-right corner for five seconds.
// It can be dragged by its body or its text and closed by its "close" label.

#include <QPointF>
#include <QTimer>
#include <QWidget>

class QLabel;

namespace gui {

class NetEvent : public QWidget {
  Q_OBJECT
 public:
  explicit NetEvent(QWidget* mainWindow);

  // Puts `text` in and shows the pop-up, unless the settings dialog is open.
  void Appear(const QString& text);
  // The timer stopped and the window hidden (the settings commands do this).
  void Dismiss();
  void stayontop();

  QLabel* Text() const { return netLab_; }
  QLabel* CloseLabel() const { return label1_; }
  const QTimer& Timer1() const { return timer1_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // A press stores the grab point; (0, 0) means no drag is under way.
  void Press(QPointF at) { grab_ = at; }
  void Move(QPointF at, bool byText);
  void Release() { grab_ = {}; }

  QWidget* mainWindow_;
  QLabel* netLab2_;
  QLabel* netLab_;
  QLabel* label1_;
  QTimer timer1_;
  QPointF grab_;
};

}  // namespace gui
