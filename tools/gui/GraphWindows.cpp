/*
 * Connects the graph menu with the core's graph data and the windows that show it. A menu action
 * hands its work to `command_`, which reaches NewGraph or ResetAllGraphs; the core's data is
 * changed first and the windows concerned are refreshed after it. `windows_` is indexed by graph
 * number from 1, and a slot is null until NewGraph first opens that graph.
 */
#include "tools/gui/GraphWindows.h"

#include "tools/GraphStats.h"
#include "tools/gui/grafico.h"
#include "app/Host.h"

#include <QAction>
#include <QWidget>

namespace gui {

GraphWindows::GraphWindows(QWidget* owner, std::function<void(std::function<void()>)> command)
    : QObject(owner), owner_(owner), command_(std::move(command)) {
  // `a` follows the menu order: the twelve graphs take slots 0 to 11, the separator 12 and the
  // reset action 13.
  std::size_t a = 0;
  for (const ::Form1::GraphEntry& entry : ::Form1::GraphMenu) {
    auto* action = new QAction(QString::fromLatin1(entry.MenuText), owner);
    action->setObjectName(QString::fromLatin1(entry.Key));
    const int n = entry.Number;
    const QString title = QString::fromLatin1(entry.Title);
    // The number and title are captured by value because the action fires long after this loop has
    // ended.
    connect(action, &QAction::triggered, this, [this, n, title] { command_([this, n, title] { NewGraph(n, title); }); });
    actions_[a++] = action;
  }
  auto* separator = new QAction(owner);
  separator->setSeparator(true);
  actions_[a++] = separator;
  auto* reset = new QAction(QString::fromLatin1(::Form1::ResetGraphsText), owner);
  reset->setObjectName(QString::fromLatin1(::Form1::ResetGraphsKey));
  connect(reset, &QAction::triggered, this, [this] { command_([this] { ResetAllGraphs(); }); });
  actions_[a] = reset;
}

GraphWindows::~GraphWindows() = default;

void GraphWindows::NewGraph(int n, const QString& title) {
  ::grafico::GraphStore* store = ::Form1::EnsureGraph(n);
  if (!store) return;
  // A reference to the slot, so the window created below is stored for later calls.
  grafico*& window = windows_[static_cast<std::size_t>(n)];
  if (!window) {
    window = new grafico(n, *store, [this, n] { command_([this, n] { FeedGraph(n); }); }, owner_);
  }
  window->setWindowTitle(title);
  window->show();
  window->raise();
  FeedGraph(n);
}

void GraphWindows::ResetGraphs() {
  ::Form1::ResetGraphs();
  for (grafico* w : windows_)
    if (w) w->Refresh();
}

void GraphWindows::FeedGraph(int n) {
  ::Form1::FeedGraph(n);
  if (n == 0) {
    for (grafico* w : windows_)
      if (w) w->Refresh();
  } else if (n > 0 && n <= ::Form1::GraphCount && windows_[static_cast<std::size_t>(n)]) {
    windows_[static_cast<std::size_t>(n)]->Refresh();
  }
}

void GraphWindows::FeedGraphs(std::span<const int> graphs) {
  ::Form1::FeedGraphs(graphs);
  for (int k : graphs)
    if (grafico* w = Window(k)) w->Refresh();
}

void GraphWindows::ResetAllGraphs() {
  if (Host::Get().Ask(::Form1::ResetGraphsQuestion, {}, Host::Answer::Cancel) != Host::Answer::Ok) return;
  ResetGraphs();
  FeedGraph(0);
}

// Asks the core's table, while Window looks in this object's own; true here does not by itself
// promise a window.
bool GraphWindows::Exists(int k) const {
  return k >= 1 && k <= ::Form1::GraphCount && ::Form1::GraphWindows[static_cast<std::size_t>(k)] != nullptr;
}

grafico* GraphWindows::Window(int k) const {
  if (k < 1 || k > ::Form1::GraphCount) return nullptr;
  return windows_[static_cast<std::size_t>(k)];
}

}  // namespace gui
