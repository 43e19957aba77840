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

class QWidget;

#include <functional>
#include <vector>

namespace gui {

class InternetWindows;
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
  // With AutoAnswer set, the settings dialog is not opened from the core either:
  // the tab it would have opened on is recorded here.
  static inline std::vector<int> SettingsTabsShown;
  // Ends the process; tests replace it. The default closes the database and ends
  // at once.
  static inline std::function<void(int)> EndProcessHook;

  // A box with an OK button and `icon`; the title "Vivarix" when none is given.
  static void MessageBox(const QString& text, const QString& title = {},
                         QMessageBox::Icon icon = QMessageBox::NoIcon);
  // A question with Yes/No (or OK/Cancel when `okCancel`).
  static Host::Answer Question(const QString& text, const QString& title, QMessageBox::Icon icon,
                               bool okCancel, Host::Answer fallback);
  // The common file dialog (open or save) with its title, initial folder (native)
  // and filter of "description|pattern" pairs; the chosen path, or the empty text
  // when cancelled. Under AutoAnswer no dialog shows: each request is recorded in
  // FileRequests and FileAnswer gives the path (cancelled when it is not set).
  struct FileRequest {
    bool save = false;
    QString title;
    QString folder;
    QString filter;  // as the dialog shows it: "description (pattern)"
  };
  static inline std::function<QString(const FileRequest&)> FileAnswer;
  static inline std::vector<FileRequest> FileRequests;
  static QString FileDialog(bool save, const QString& title, const QString& folder, const QString& filter);
  // True while a message box or question is open: the main loop waits meanwhile.
  static bool DialogOpen();
  // Held while another modal window of the program is open (a settings dialog, a
  // file dialog): the main loop waits then too.
  class ModalScope {
   public:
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
  void HideDataWindow() override;
  void EditTeleporter() override;
  bool WallToolTracing() override;
  void WallToolPoint(float x, float y) override;
  void ShowDataWindow(int slot) override;
  void GeneActivationsNoFocus() override;
  void ConsoleLine(int slot, const std::string& text) override;
  bool DataWindowVisible() override;
  bool DataWindowShowsMemoryEarly() override;
  void RefreshDataWindow(int slot) override;
  bool GeneActivationsVisible() override;
  void DrawGeneActivity(int slot) override;

  void DisableRobotsMenu() override;
  void EnableDeleteTeleporterMenu(bool enabled) override;
  void EnableRobotsMenu() override;
  void ShowRobotsPopup() override;
  void EnableDeleteShapeMenu(bool enabled) override;
  void DrawAllRobs() override;
  void DefaultPointer() override;
  bool ChooseColor(int& color) override;
  void EndStealthMode() override;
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
  void NewGraph(int k, const std::string& title) override;
  void ShowSettingsDialog(int tab) override;
  bool SettingsDialogVisible() override;
  void EndProcess(int code) override;
  void DBOptsEnable(bool enable) override;
  void FillScriptCombos() override;

  // The internet mode's windows (net/gui).
  void SetInternet(InternetWindows* internet) { internet_ = internet; }
  void ShowInternetStatus(bool reached) override;
  void InternetLogAdded(const std::string& entry) override;
  bool InternetLogVisible() override;
  void SetInternetLogCaption(const std::string& caption) override;
  std::string LogTimestamp() override;
  void HideNetEvent() override;
  bool StoreSecret(const std::string& name, const std::string& value) override;
  std::optional<std::string> LoadSecret(const std::string& name) override;

 private:
  MDIForm1* window_;
  InternetWindows* internet_ = nullptr;
  Host::Services* previous_;  // installed again when these services go
  QElapsedTimer sincePump_;
};

}  // namespace gui
