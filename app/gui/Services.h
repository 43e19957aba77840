#pragma once
// The program's side of Host::Services: the core's calls into the windows land
// here and go on to the main window. Every message box and question of the
// program goes through MessageBox and Question, so that tests can answer them
// (AutoAnswer) instead of a person. Constructing one installs it; destroying it puts
// back the services that were installed before.

#include "app/Host.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QString>

#include <functional>
#include <vector>

namespace gui {

class MDIForm1;

class Services : public Host::Services {
 public:
  explicit Services(MDIForm1* window);
  ~Services() override;

  // A dialog the program showed (or, under AutoAnswer, would have shown).
  struct Dialog {
    QString text;
    QString title;
  };
  // When set, no box is shown: each is recorded in `Shown` and a question takes
  // the hook's answer.
  static inline std::function<Host::Answer(const Dialog&)> AutoAnswer;
  static inline std::vector<Dialog> Shown;
  // Ends the process; tests replace it. The default closes the database and ends
  // at once.
  static inline std::function<void(int)> EndProcessHook;

  // A box with an OK button and `icon`; the title "Vivarix" when none is given.
  static void MessageBox(const QString& text, const QString& title = {},
                         QMessageBox::Icon icon = QMessageBox::NoIcon);
  // A question with Yes/No (or OK/Cancel when `okCancel`).
  static Host::Answer Question(const QString& text, const QString& title, QMessageBox::Icon icon,
                               bool okCancel, Host::Answer fallback);
  // True while a message box or question is open: the main loop waits meanwhile.
  static bool DialogOpen();
  // Held while a modal window of the program is open: the main loop waits as for
  // a message box.
  struct ModalScope {
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
  };

  void PumpEvents() override;
  void Message(const std::string& text, const std::string& title) override;
  void Warning(const std::string& text, const std::string& title) override;
  Host::Answer Ask(const std::string& text, const std::string& title, Host::Answer fallback) override;
  std::string OpenFileDialog(const std::string& title, const std::string& path) override;
  std::string SaveFileDialog(const std::string& title, const std::string& folder, const std::string& fileName,
                             const std::string& filter) override;

  bool HasConsole(int slot) override;
  void ConsoleLine(int slot, const std::string& text) override;
  bool DataWindowVisible() override;
  bool DataWindowShowsMemoryEarly() override;
  void RefreshDataWindow(int slot) override;
  bool GeneActivationsVisible() override;
  void DrawGeneActivity(int slot) override;

  void DisableRobotsMenu() override;
  void ArenaLine(double x1, double y1, double x2, double y2, int color);
  void ShowDaytime(bool day);
  void RefreshContestWindow() override;
  void ShowLeagueWindow() override;
  void HideLeagueWindow() override;
  void RefreshLeagueList() override;
  void ClearLeagueHighlights() override;
  void ShowArena() override;
  void Redraw() override;
  void LoadBackground() override;
  void ShowVideoNotice(bool shown) override;
  void EnableSimMenus() override;
  void RefreshMenuTicks() override;
  void RefillSpeciesBox(const std::vector<std::string>& entries) override;
  void Infos(float cyclesPerSecond, int objects, int bots, int vegs, long long born, long long totalCycles,
             long long seconds) override;
  void EnableTimer(Timer timer, bool on) override;
  bool GraphWindowOpen(int k) override;
  void FeedGraph(int k) override;
  void FeedGraphs(std::span<const int> graphs) override;
  void EndProcess(int code) override;

 private:
  MDIForm1* window_;
  Host::Services* previous_;  // installed again when these services go
  QElapsedTimer sincePump_;
};

}  // namespace gui
