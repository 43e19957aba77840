#include "app/gui/Services.h"

#include "app/gui/Contest_Form.h"
#include "app/gui/Form1.h"
#include "app/gui/MDIForm1.h"
#include "net/F1Mode.h"
#include "net/gui/LeagueForm.h"
#include "settings/SettingsRecord.h"
#include "storage/Database.h"
#include "storage/stringops.h"
#include "tools/Consoleform.h"
#include "tools/datirob.h"
#include "tools/gui/GraphWindows.h"
#include "tools/gui/ToolWindows.h"
#include "world/Numbers.h"
#include "app/localizzazione.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>

#include <cstdio>
#include <cstdlib>

namespace gui {

namespace {

int dialogsOpen = 0;

struct DialogScope {
  DialogScope() { ++dialogsOpen; }
  ~DialogScope() { --dialogsOpen; }
  DialogScope(const DialogScope&) = delete;
  DialogScope& operator=(const DialogScope&) = delete;
};

QString Title(const QString& title) { return title.isEmpty() ? QStringLiteral("Vivarix") : title; }

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The time between two pumps inside a cycle: enough for paint and timer events to
// keep the window alive without slowing the cycle.
constexpr qint64 PumpIntervalMs = 40;

}  // namespace

Services::Services(MDIForm1* window) : window_(window), previous_(&Host::Get()) {
  sincePump_.start();
  Host::Install(this);
}

Services::~Services() {
  if (&Host::Get() == this) Host::Install(previous_);
}

void Services::MessageBox(const QString& text, const QString& title, QMessageBox::Icon icon) {
  Shown.push_back({text, Title(title)});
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
    default: return fallback;
  }
}

bool Services::DialogOpen() { return dialogsOpen > 0; }

Services::ModalScope::ModalScope() { ++dialogsOpen; }
Services::ModalScope::~ModalScope() { --dialogsOpen; }

void Services::PumpEvents() {
  if (sincePump_.elapsed() < PumpIntervalMs) return;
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
  bool okCancel = fallback == Host::Answer::Ok || fallback == Host::Answer::Cancel;
  return Question(Q(text), Q(title), QMessageBox::Question, okCancel, fallback);
}

std::string Services::OpenFileDialog(const std::string& title, const std::string& path) {
  if (AutoAnswer) return {};
  DialogScope scope;
  return QFileDialog::getOpenFileName(window_, Q(title), Q(stringops::DisplayPath(path))).toStdString();
}

std::string Services::SaveFileDialog(const std::string& title, const std::string& folder, const std::string& fileName,
                                     const std::string& filter) {
  if (AutoAnswer) return {};
  DialogScope scope;
  QString qtFilter;
  // "description|pattern|description|pattern" into Qt's "description (pattern);;...".
  QStringList parts = Q(filter).split(QLatin1Char('|'));
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    if (!qtFilter.isEmpty()) qtFilter += QStringLiteral(";;");
    qtFilter += parts[i] + QStringLiteral(" (") + parts[i + 1] + QStringLiteral(")");
  }
  QString start = Q(stringops::DisplayPath(folder));
  if (!fileName.empty()) start += QLatin1Char('/') + Q(fileName);
  return QFileDialog::getSaveFileName(window_, Q(title), start, qtFilter).toStdString();
}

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

void Services::DisableRobotsMenu() { window_->SetRobotsMenuEnabled(false); }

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
  QComboBox* box = window_->SpeciesBox();
  box->clear();
  for (const std::string& e : entries) box->addItem(Q(e));
}

void Services::Infos(float cyclesPerSecond, int objects, int bots, int vegs, long long born, long long totalCycles,
                     long long seconds) {
  if (objects == 0) return;
  auto n = [](long long v) { return Q(Numbers::Str(static_cast<std::int64_t>(v))); };
  const double cps = Numbers::RoundHalfEven(double{cyclesPerSecond} * 1000.0) / 1000.0;
  const long long m0 = seconds / 60;
  QStringList panels = {
      Q(localizzazione::MessageText(14001)) + Q(Numbers::StrSingle(static_cast<float>(cps))) + QStringLiteral(" "),
      QStringLiteral("Tot ") + n(objects) + QStringLiteral(" "),
      QStringLiteral("Bots ") + n(bots) + QStringLiteral(" "),
      QStringLiteral("Vegs ") + n(vegs) + QStringLiteral(" "),
      Q(localizzazione::MessageText(14005)) + n(born) + QStringLiteral(" "),
      QStringLiteral("Cycles") + n(totalCycles) + QStringLiteral(" "),
      n(m0 / 60) + QStringLiteral("h") + n(m0 % 60) + QStringLiteral("m") + n(seconds % 60) + QStringLiteral("s  "),
      QStringLiteral("Mut ") + Q(Numbers::StrSingle(LiveSettings.MutationMultiplier)) + QStringLiteral("x "),
      QStringLiteral("Restarts ") + n(F1Mode::RestartCount) + QStringLiteral(" "),
  };
  window_->ShowStatus(panels.join(QStringLiteral("| ")));
}

void Services::EnableTimer(Timer timer, bool on) { window_->EnableTimer(timer == Timer::Seconds, on); }

bool Services::GraphWindowOpen(int k) { return window_->Graphs() && window_->Graphs()->Exists(k); }

void Services::FeedGraph(int k) {
  if (window_->Graphs()) window_->Graphs()->FeedGraph(k);
}

void Services::FeedGraphs(std::span<const int> graphs) {
  if (window_->Graphs()) window_->Graphs()->FeedGraphs(graphs);
}

void Services::EndProcess(int code) {
  if (EndProcessHook) {
    EndProcessHook(code);
    return;
  }
  Database::CloseDatabase();
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace gui
