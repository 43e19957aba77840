#pragma once
// What the program's window tests share: the event loop run until a condition
// holds, and a throw-away program folder with the shipped robots that the
// program finds through VIVARIX_HOME.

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

// A fresh program folder holding the shipped robots and an empty settings
// folder, set as VIVARIX_HOME.
inline std::filesystem::path MakeHome(const std::string& prefix) {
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
