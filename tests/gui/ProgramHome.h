#pragma once
// What the program's window tests share: a fresh program folder holding the
// shipped robots (VIVARIX_HOME points at it), and running the event loop until a
// condition holds.

#include <QCoreApplication>
#include <QElapsedTimer>

#include <filesystem>
#include <functional>
#include <random>
#include <string>

namespace guitest {

// Runs the event loop until `done` holds or `ms` have passed.
inline bool RunUntil(const std::function<bool()>& done, int ms = 10000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// A new folder under the temporary folder with robots/ (the shipped ones) and
// settings/; VIVARIX_HOME names it.
inline std::filesystem::path FreshProgramHome(const std::string& prefix) {
  namespace fs = std::filesystem;
  std::random_device seed;
  const fs::path home = fs::temp_directory_path() / (prefix + std::to_string(seed()));
  fs::create_directories(home / "robots");
  fs::create_directories(home / "settings");
  for (const auto& e : fs::directory_iterator(fs::path(VIVARIX_SOURCE_DIR) / "robots"))
    fs::copy_file(e.path(), home / "robots" / e.path().filename());
  qputenv("VIVARIX_HOME", QByteArray::fromStdString(home.string()));
  return home;
}

}  // namespace guitest
