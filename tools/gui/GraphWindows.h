#pragma once
// The program's twelve graph windows (Form1.GraphWindows): opening a graph, the
// feed that the main loop, "Update Now" and "Reset all graphs" ask for, and one
// action per entry of the graph menu, for the main menu and the toolbar's graph
// drop-down alike. The statistics and the windows' data are the core's
// (tools/GraphStats.h); a window here only shows its graph's data.

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <span>

class QAction;
class QWidget;

namespace gui {

class grafico;

class GraphWindows : public QObject {
  Q_OBJECT
 public:
  // `command` runs a command that reads or changes the world when the running
  // cycle allows it. The windows stay above `owner`.
  GraphWindows(QWidget* owner, std::function<void(std::function<void()>)> command);
  ~GraphWindows() override;

  // Form1.NewGraph: graph n's window created (its data emptied) when the graph has
  // none yet, titled, shown, and fed a first point.
  void NewGraph(int n, const QString& title);
  // Form1.ResetGraphs: every graph that exists is emptied.
  void ResetGraphs();
  // Form1.FeedGraph: a point for graph n (0: every graph), then the windows fed are
  // painted anew.
  void FeedGraph(int n);
  // The main loop's feed of the graphs that exist, from one computation.
  void FeedGraphs(std::span<const int> graphs);
  // "Reset all graphs": asks first; on OK every graph is emptied and fed a point.
  void ResetAllGraphs();

  // Whether graph k exists (open or closed), and its window.
  bool Exists(int k) const;
  grafico* Window(int k) const;

  // The graph menu in its order: the twelve graphs, a separator, "Reset all graphs".
  // Each action's object name is its menu key.
  const std::array<QAction*, 14>& MenuActions() const { return actions_; }

 private:
  QWidget* owner_;
  std::function<void(std::function<void()>)> command_;
  std::array<grafico*, 13> windows_{};
  std::array<QAction*, 14> actions_{};
};

}  // namespace gui
