/*
 * Turns the keyring library's asynchronous jobs into blocking calls: Store and Load each build a
 * job on the stack, name its entry and hand it to Run, which spins a local event loop until the
 * job finishes or the time limit passes.
 */
#include "net/gui/Keyring.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace gui::Keyring {

namespace {

constexpr int AnswerWithinMs = 5000;
const QString Service = QStringLiteral("Vivarix");

// Runs `job` to its end; false when it did not finish in time or failed.
bool Run(QKeychain::Job& job) {
  // The job lives on the caller's stack, so it must not delete itself on finishing.
  job.setAutoDelete(false);
  QEventLoop wait;
  bool finished = false;
  QObject::connect(&job, &QKeychain::Job::finished, &wait, [&] {
    finished = true;
    wait.quit();
  });
  QTimer::singleShot(AnswerWithinMs, &wait, &QEventLoop::quit);
  job.start();
  // A job that finished inside start() has already sent its quit, and a loop entered now would
  // wait out the whole limit.
  if (!finished) wait.exec(QEventLoop::ExcludeUserInputEvents);
  return finished && job.error() == QKeychain::NoError;
}

}  // namespace

bool Store(const std::string& name, const std::string& value) {
  if (value.empty()) {
    QKeychain::DeletePasswordJob job(Service);
    job.setKey(QString::fromStdString(name));
    if (Run(job)) return true;
    // Removing an entry that was not there counts as success.
    return job.error() == QKeychain::EntryNotFound;
  }
  QKeychain::WritePasswordJob job(Service);
  job.setKey(QString::fromStdString(name));
  job.setTextData(QString::fromStdString(value));
  return Run(job);
}

std::optional<std::string> Load(const std::string& name) {
  QKeychain::ReadPasswordJob job(Service);
  job.setKey(QString::fromStdString(name));
  if (!Run(job)) return std::nullopt;
  return job.textData().toStdString();
}

}  // namespace gui::Keyring
