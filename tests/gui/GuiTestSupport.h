#pragma once
// What the window tests share: running the event loop until something happens,
// and a program folder of a test's own that the program finds at start-up.

#include <QByteArray>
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

// A fresh folder under the temporary folder with the shipped robots and an empty
// settings folder, made the program's folder (VIVARIX_HOME) until Remove.
inline std::filesystem::path MakeProgramHome(const std::string& prefix) {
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

inline void RemoveProgramHome(const std::filesystem::path& home) {
  qunsetenv("VIVARIX_HOME");
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
}

}  // namespace guitest
