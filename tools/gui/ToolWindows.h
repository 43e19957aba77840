#pragma once
// The windows that show one robot: the consoles, the robot data window, the gene
// activations window and the family ties window. One opener per window for the
// main window's Robots menu (each also an action), and what the services ask of
// them for the core.

#include <QObject>
#include <QPointer>
#include <QTimer>

#include "tools/gui/ActivForm.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class QAction;
class QWidget;

namespace gui {

class Consoleform;
class datirob;

class ToolWindows : public QObject {
  Q_OBJECT
 public:
  // `command` runs a command when the running cycle allows it; `selected` runs
  // after a console made its robot the selected one (the robot menu enabled and
  // the arena redrawn).
  ToolWindows(QWidget* owner, std::function<void(std::function<void()>)> command, std::function<void()> selected);
  ~ToolWindows() override;

  // The openers: "Open console" (Consoleform.openconsole), "Show robot info" (the
  // data window shown and refreshed), "View genes activations" and "Show family
  // ties" (parentele.mostra, modal).
  void OpenConsole();
  void ShowRobotInfo();
  void ShowGeneActivations();
  void ShowFamilyTies();
  // A double click on a robot: the data window shown, brought to the front, its
  // DNA pane and values refreshed. A click that hits no robot: the data window
  // hidden and the gene activations blacked out.
  void RobotDoubleClicked();
  void NoRobotHit();


  // For the services.
  void ConsoleLine(int slot, const std::string& text);
  void RefreshDataWindow(int slot);
  bool GeneActivationsVisible() const;
  void DrawGeneActivity(int slot);

  datirob* DataWindow() const { return data_; }
  ActivForm* Activations() const { return activ_; }
  Consoleform* ConsoleWindow(int slot) const;
  // Console steps not yet run.
  int PendingSteps() const { return pendingSteps_; }
  // Shut-down: the data window closes for good, the consoles end.
  void Unload();

 private:
  void ShowDnaOf(int robot);
  // The console's steps still to run, one per turn of the event loop.
  void StepLater(int n);
  void NextStep();

  QWidget* owner_;
  std::function<void(std::function<void()>)> command_;
  std::function<void()> selected_;
  datirob* data_ = nullptr;
  QPointer<ActivForm> activ_;
  std::vector<QPointer<Consoleform>> consoles_;
  int pendingSteps_ = 0;
  QTimer stepTimer_;
};

}  // namespace gui
