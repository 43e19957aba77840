#pragma once
// The wall tool "Walls": a small window kept above the others. "Draw path for
// wall" starts and ends tracing; while it traces, every press on the arena adds a
// point and a white line to it; "Make wall" lays the wall along the path. The
// simulation is paused while the window is open (app/MuriForm.h).

#include <QWidget>

#include <functional>

class QPushButton;

namespace gui {

class Form1;

class MuriForm : public QWidget {
  Q_OBJECT
 public:
  using Runner = std::function<void(std::function<void()>)>;

  MuriForm(QWidget* owner, Form1* arena, Runner run);
  ~MuriForm() override;

  // Opens the tool of `owner` (made on first use) over `arena`.
  static MuriForm* Open(QWidget* owner, Form1* arena, Runner run);
  // The tool of `owner`, nullptr when it was never opened.
  static MuriForm* Existing(QWidget* owner);

  // A press on the arena at (x, y), in twips, while the tool traces: the point
  // joins the path and the line to it is drawn.
  void storepoints(double x, double y);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Form_Load();
  void Command1_Click();
  void Command2_Click();

  Form1* arena_;
  Runner run_;
  QPushButton* command1_;
  bool loaded_ = false;
};

}  // namespace gui
