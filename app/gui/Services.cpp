/*
 * Carries the core's calls to the Qt windows: the arena, tools, graphs, contest and league are
 * reached through window_, the internet windows through internet_. Where such a window may be
 * absent, the pointer is tested and the call is dropped or answered with false. Message boxes,
 * questions and file requests take their answer from the test hooks when AutoAnswer is set;
 * otherwise they are shown and counted in dialogsOpen, which DialogOpen reports. The object puts
 * itself in place as the current services when it is made and hands back to the former ones when
 * it goes.
 */
#include "app/gui/Services.h"

#include "app/gui/Contest_Form.h"
#include "app/gui/Form1.h"
#include "app/gui/MDIForm1.h"
#include "app/MDIForm1Commands.h"
#include "app/gui/MuriForm.h"
#include "app/gui/TeleportForm.h"
#include "app/gui/TrayIcon.h"
#include "app/MuriForm.h"
#include "app/localizzazione.h"
#include "net/F1Mode.h"
#include "net/gui/LeagueForm.h"
#include "net/gui/InternetWindows.h"
#include "net/gui/Keyring.h"
#include "net/gui/NetEvent.h"
#include "settings/RunOptions.h"
#include "settings/gui/optionsform.h"
#include "settings/SettingsRecord.h"
#include "storage/Database.h"
#include "storage/stringops.h"
#include "tools/Consoleform.h"
#include "tools/datirob.h"
#include "tools/gui/GraphWindows.h"
#include "tools/gui/ToolWindows.h"
#include "world/Numbers.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDateTime>
#include <QFileDialog>
#include <QLocale>

#include <cstdio>
#include <cstdlib>

namespace gui {

namespace {

// A count and not a flag, because dialogs nest: a question asked inside a ModalScope makes it 2,
// and closing the question leaves 1, so DialogOpen stays true. It is a plain int without a lock
// and must be changed from one thread.
int dialogsOpen = 0;

// Lowers the count on each way out of a function, the returns inside a switch included. Copying is
// ruled out because a copy would lower the count without having raised it.
struct DialogScope {
  DialogScope() { ++dialogsOpen; }
  ~DialogScope() { --dialogsOpen; }
  DialogScope(const DialogScope&) = delete;
  DialogScope& operator=(const DialogScope&) = delete;
};

QString Title(const QString& title) { return title.isEmpty() ? QStringLiteral("Vivarix") : title; }

// Qt reads the std::string as UTF-8, and toStdString gives UTF-8 back, so that is the encoding the
// core's texts must have.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// "description|pattern|description|pattern" into Qt's "description (pattern);;...".
// Qt separates the patterns of one entry by blanks.
QString QtFilter(const QString& filter) {
  // For example, "Simulation(*.sim)|*.sim|Text|*.txt;*.log" becomes "Simulation(*.sim);;Text
  // (*.txt *.log)".
  QString qtFilter;
  const QStringList parts = filter.split(QLatin1Char('|'));
  // The parts are taken in pairs, and a last description without a pattern is dropped. An empty
  // filter splits into one empty part, so it gives an empty result.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    if (!qtFilter.isEmpty()) qtFilter += QStringLiteral(";;");
    // A description that shows its pattern ("Simulation(*.sim)") is what the dialog
    // reads the pattern from; one that does not gets it appended.
    QString description = parts[i];
    if (description.endsWith(QLatin1Char(')')))
      description.replace(QLatin1Char(';'), QLatin1Char(' '));
    else
      description += QStringLiteral(" (") + QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) +
                     QStringLiteral(")");
    qtFilter += description;
  }
  return qtFilter;
}

// The time between two pumps inside a cycle: enough for paint and timer events to
// keep the window alive without slowing the cycle.
constexpr qint64 PumpIntervalMs = 40;

}  // namespace

// previous_ is read in the initialiser list, before Install puts this object in its place; in the
// other order the object would become its own predecessor. The window is not owned and has to
// outlive these services.
Services::Services(MDIForm1* window) : window_(window), previous_(&Host::Get()) {
  // The timer must run before the first PumpEvents, as the elapsed time of a timer that was not
  // started is undefined.
  sincePump_.start();
  Host::Install(this);
}

Services::~Services() {
  // If other services have been installed since, they stay in place.
  if (&Host::Get() == this) Host::Install(previous_);
}

void Services::MessageBox(const QString& text, const QString& title, QMessageBox::Icon icon) {
  Shown.push_back({text, Title(title)});
  // A message offers no choice, so what the hook returns is ignored.
  if (AutoAnswer) {
    AutoAnswer(Shown.back());
    return;
  }
  DialogScope scope;
  QMessageBox box(icon, Title(title), text, QMessageBox::Ok, QApplication::activeWindow());
  box.exec();
}

Host::Answer Services::Question(const QString& text, const QString& title, QMessageBox::Icon icon, bool okCancel,
                                Host::Answer fallback) {
  Shown.push_back({text, Title(title)});
  if (AutoAnswer) return AutoAnswer(Shown.back());
  DialogScope scope;
  QMessageBox::StandardButtons buttons =
      okCancel ? (QMessageBox::Ok | QMessageBox::Cancel) : (QMessageBox::Yes | QMessageBox::No);
  QMessageBox box(icon, Title(title), text, buttons, QApplication::activeWindow());
  switch (box.exec()) {
    case QMessageBox::Ok: return Host::Answer::Ok;
    case QMessageBox::Cancel: return Host::Answer::Cancel;
    case QMessageBox::Yes: return Host::Answer::Yes;
    case QMessageBox::No: return Host::Answer::No;
    // Covers a result that is none of the four buttons.
    default: return fallback;
  }
}

bool Services::DialogOpen() { return dialogsOpen > 0; }

Services::ModalScope::ModalScope() { ++dialogsOpen; }
Services::ModalScope::~ModalScope() { --dialogsOpen; }

void Services::PumpEvents() {
  // The core can call this as often as it likes: a call less than 40 ms after the last pump
  // returns here at once.
  if (sincePump_.elapsed() < PumpIntervalMs) return;
  // Restarted before the events are processed, so a handler that comes back here within 40 ms
  // stops at the check above and does not pump again.
  sincePump_.restart();
  // Paint and timer events only: a command of the user waits for the end of the
  // cycle.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Services::Message(const std::string& text, const std::string& title) { MessageBox(Q(text), Q(title)); }

void Services::Warning(const std::string& text, const std::string& title) {
  MessageBox(Q(text), Q(title), QMessageBox::Warning);
}

Host::Answer Services::Ask(const std::string& text, const std::string& title, Host::Answer fallback) {
  // The fallback also decides which buttons appear: Ok or Cancel gives OK/Cancel, another value
  // gives Yes/No. A caller picks the pair by the fallback it passes.
  bool okCancel = fallback == Host::Answer::Ok || fallback == Host::Answer::Cancel;
  return Question(Q(text), Q(title), QMessageBox::Question, okCancel, fallback);
}

QString Services::FileDialog(bool save, const QString& title, const QString& folder, const QString& filter) {
  const QString qtFilter = QtFilter(filter);
  if (AutoAnswer) {
    FileRequests.push_back({save, title, folder, qtFilter});
    return FileAnswer ? FileAnswer(FileRequests.back()) : QString();
  }
  // The dialog runs its own event loop until it returns. The raised count tells the main loop,
  // through DialogOpen, to wait that long.
  DialogScope scope;
  QWidget* parent = QApplication::activeWindow();
  return save ? QFileDialog::getSaveFileName(parent, title, folder, qtFilter)
              : QFileDialog::getOpenFileName(parent, title, folder, qtFilter);
}

std::string Services::OpenFileDialog(const std::string& title, const std::string& path) {
  return FileDialog(false, Q(title), Q(stringops::DisplayPath(path)), {}).toStdString();
}

std::string Services::SaveFileDialog(const std::string& title, const std::string& folder, const std::string& fileName,
                                     const std::string& filter) {
  QString start = Q(stringops::DisplayPath(folder));
  // A folder "saves" and a name "a.sim" give "saves/a.sim", which the save dialog takes as the
  // folder to open and the name to propose. Without a name just the folder is passed.
  if (!fileName.empty()) start += QLatin1Char('/') + Q(fileName);
  return FileDialog(true, Q(title), start, Q(filter)).toStdString();
}

void Services::DisableRobotsMenu() { window_->DisableRobotsMenu(); }

void Services::EnableDeleteTeleporterMenu(bool enabled) { window_->EnableDeleteTeleporterMenu(enabled); }

void Services::EnableRobotsMenu() { window_->SetRobotsMenuEnabled(true); }

void Services::ShowRobotsPopup() {
  if (window_->Arena()) window_->Arena()->ShowRobotsPopup();
}

void Services::EnableDeleteShapeMenu(bool enabled) { window_->SetDeleteShapeEnabled(enabled); }

void Services::DrawAllRobs() {
  if (window_->Arena()) window_->Arena()->DrawRobotsOnly();
}

void Services::DefaultPointer() {
  if (window_->Arena()) window_->Arena()->unsetCursor();
}

bool Services::ChooseColor(int& color) {
  // The core keeps red in the lowest byte, then green, then blue: 0x0000FF is pure red and
  // 0xFF0000 pure blue. Passing the number straight to QColor would swap red and blue, so the
  // bytes are taken apart here and put together in the same order below.
  const QColor start(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
  const QColor chosen = QColorDialog::getColor(start, window_);
  // A cancelled dialog returns an invalid colour; color then keeps the caller's value.
  if (!chosen.isValid()) return false;
  color = chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16);
  return true;
}

void Services::EndStealthMode() { window_->show(); }

void Services::EditTeleporter() {
  // The runner can be called after this function has returned, so it captures the window pointer
  // by value. The change and the redraw share one command, which keeps the redraw after the
  // change.
  MDIForm1* w = window_;
  TeleportForm::Open(w, 1, [w](std::function<void()> f) {
    w->Command([w, f] {
      f();
      if (w->Arena()) w->Arena()->Redraw();
    });
  });
}

bool Services::WallToolTracing() { return ::MuriForm::stat == 1; }

void Services::WallToolPoint(float x, float y) {
  // Existing and not Open: a press on the arena must not bring up the tool. storepoints tests the
  // tracing state again for itself.
  if (MuriForm* tool = MuriForm::Existing(window_)) tool->storepoints(x, y);
}

void Services::HideDataWindow() {
  if (window_->Tools()) window_->Tools()->NoRobotHit();
}

void Services::ShowDataWindow(int) {
  if (window_->Tools()) window_->Tools()->RobotDoubleClicked();
}

// Hiding the data window above also blacks out the gene activations.
void Services::GeneActivationsNoFocus() {}

// Asks the core's own record of consoles, so the answer does not depend on the tool windows being
// there.
bool Services::HasConsole(int slot) { return ::Consoleform::ConsoleOf(slot) != nullptr; }

void Services::ConsoleLine(int slot, const std::string& text) {
  if (window_->Tools()) window_->Tools()->ConsoleLine(slot, text);
}

bool Services::DataWindowVisible() { return ::datirob::Window.Visible; }

bool Services::DataWindowShowsMemoryEarly() { return ::datirob::Window.ShowMemoryEarlyCycle != 0; }

void Services::RefreshDataWindow(int slot) {
  if (window_->Tools()) window_->Tools()->RefreshDataWindow(slot);
}

bool Services::GeneActivationsVisible() { return window_->Tools() && window_->Tools()->GeneActivationsVisible(); }

void Services::DrawGeneActivity(int slot) {
  if (window_->Tools()) window_->Tools()->DrawGeneActivity(slot);
}


void Services::ArenaLine(double x1, double y1, double x2, double y2, int color) {
  if (window_->Arena()) window_->Arena()->ArenaLine(x1, y1, x2, y2, color);
}

void Services::ShowDaytime(bool day) { window_->ShowDaytime(day); }

void Services::RefreshContestWindow() {
  if (window_->Contest()) window_->Contest()->Refresh();
}

void Services::ShowLeagueWindow() {
  if (window_->League()) window_->League()->ShowWindow();
}

void Services::HideLeagueWindow() {
  if (window_->League()) window_->League()->hide();
}

void Services::RefreshLeagueList() {
  if (window_->League()) window_->League()->Render();
}

void Services::ClearLeagueHighlights() {
  if (window_->League()) window_->League()->Render();
}

void Services::ShowArena() { window_->ShowArena(); }

void Services::Redraw() {
  if (window_->Arena()) window_->Arena()->Redraw();
}

void Services::LoadBackground() {
  if (window_->Arena()) window_->Arena()->LoadBackground();
}

void Services::ShowVideoNotice(bool shown) {
  if (window_->Arena()) window_->Arena()->ShowVideoNotice(shown);
}

void Services::EnableSimMenus() { window_->EnableSimMenus(); }

void Services::RefreshMenuTicks() { window_->RefreshMenuTicks(); }

void Services::RefillSpeciesBox(const std::vector<std::string>& entries) {
  // Used without a null test, so the box must exist before the core calls this.
  QComboBox* box = window_->SpeciesBox();
  // Emptied first, so that an entry's place in the box is its place in entries.
  box->clear();
  for (const std::string& e : entries) box->addItem(Q(e));
}

void Services::Infos(float cyclesPerSecond, int objects, int bots, int vegs, long long born, long long totalCycles,
                     long long seconds) {
  // The core makes the texts and can return none; the panels are then left as they are.
  if (auto texts = ::MDIForm1::infos(cyclesPerSecond, objects, bots, vegs, born, totalCycles, seconds))
    window_->ShowStatusPanels(*texts);
}

// The window tells its timers apart by a bool: true stands for Seconds, false for a timer of
// another kind.
void Services::EnableTimer(Timer timer, bool on) { window_->EnableTimer(timer == Timer::Seconds, on); }

bool Services::GraphWindowOpen(int k) { return window_->Graphs() && window_->Graphs()->Exists(k); }

void Services::FeedGraph(int k) {
  if (window_->Graphs()) window_->Graphs()->FeedGraph(k);
}

void Services::FeedGraphs(std::span<const int> graphs) {
  if (window_->Graphs()) window_->Graphs()->FeedGraphs(graphs);
}

void Services::NewGraph(int k, const std::string& title) {
  if (window_->Graphs()) window_->Graphs()->NewGraph(k, Q(title));
}

void Services::ShowSettingsDialog(int tab) {
  if (AutoAnswer) {
    SettingsTabsShown.push_back(tab);
    return;
  }
  optionsform::Get()->OpenFromMenu(tab);
}

bool Services::SettingsDialogVisible() {
  const optionsform* dialog = optionsform::Existing();
  return dialog && dialog->isVisible();
}

void Services::DBOptsEnable(bool enable) {
  ::optionsform::DBOptsEnable(enable);
  // The core is told in either case; a dialog has the lock applied only if there is one.
  if (optionsform* dialog = optionsform::Existing()) dialog->ApplyDatabaseLock();
}

void Services::FillScriptCombos() {
  if (optionsform* dialog = optionsform::Existing()) dialog->FillScriptCombos();
}

void Services::EndProcess(int code) {
  // The process ends at once: an icon left in the tray would stay there.
  if (window_->Tray()) window_->Tray()->Remove();
  // Tested after the tray icon is gone, so a hook sees that step done but has to do without the
  // closing and flushing below.
  if (EndProcessHook) {
    EndProcessHook(code);
    return;
  }
  // std::_Exit runs no destructors and no exit handlers and need not write out buffers. The
  // database is therefore closed and the C streams are flushed first, and other work that must be
  // finished before the end belongs above that call.
  Database::CloseDatabase();
  std::fflush(nullptr);
  std::_Exit(code);
}

// ---------------------------------------------------------------------------
// Internet mode.

void Services::ShowInternetStatus(bool reached) {
  // internet_ is null until SetInternet is called; until then the calls of this group that need
  // the windows do nothing, and InternetLogVisible answers false.
  if (internet_) internet_->ShowStatus(reached);
}

void Services::InternetLogAdded(const std::string& entry) {
  if (internet_) internet_->LogAdded(entry);
}

bool Services::InternetLogVisible() { return internet_ && internet_->LogVisible(); }

void Services::SetInternetLogCaption(const std::string& caption) {
  if (internet_) internet_->SetLogCaption(caption);
}

std::string Services::LogTimestamp() {
  const QLocale locale = QLocale::system();
  // Read once, so that the date and the time belong to the same moment even at midnight. Both use
  // the system's short formats, so the text differs between machines and is meant for display, not
  // for sorting or reading back.
  const QDateTime now = QDateTime::currentDateTime();
  return (locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
          locale.toString(now.time(), QLocale::ShortFormat))
      .toStdString();
}

void Services::HideNetEvent() {
  if (internet_) internet_->Notifier()->Dismiss();
}

bool Services::StoreSecret(const std::string& name, const std::string& value) { return Keyring::Store(name, value); }

std::optional<std::string> Services::LoadSecret(const std::string& name) { return Keyring::Load(name); }

}  // namespace gui
