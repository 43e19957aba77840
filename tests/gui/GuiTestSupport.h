#pragma once
// What the window tests share: running the event loop until something holds, and
// a throw-away program folder holding the shipped robots, named by VIVARIX_HOME
// while it lives.

#include <QByteArray>
#include "app/Forms.h"
#include "settings/SettingsRecord.h"
#include "storage/SettingsFile.h"
#include <QCoreApplication>
#include <QElapsedTimer>

#include <filesystem>
#include <initializer_list>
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

// The same folder for the lifetime of an object.
class ProgramHome {
 public:
  explicit ProgramHome(const std::string& prefix) : root_(MakeProgramHome(prefix)) {}
  ~ProgramHome() { RemoveProgramHome(root_); }
  ProgramHome(const ProgramHome&) = delete;
  ProgramHome& operator=(const ProgramHome&) = delete;

  const std::filesystem::path& Root() const { return root_; }

 private:
  std::filesystem::path root_;
};


// A last-exit settings file in the program folder `home` (made MDIForm1::MainDir)
// holding the start-up defaults, a fixed seed and `species`: the world the window
// tests start their program with.
inline bool WriteLastExit(const std::filesystem::path& home, std::int32_t seed,
                          std::initializer_list<SpeciesRecord> species) {
  MDIForm1::MainDir = home.string();
  TmpOtps = SettingsRecord{};
  SetStartupDefaults(TmpOtps);
  TmpOtps.UserSeedOn = -1;
  TmpOtps.UserSeed = seed;
  int k = 0;
  for (const SpeciesRecord& sp : species) TmpOtps.Specie[static_cast<std::size_t>(k++)] = sp;
  TmpOtps.SpeciesCount = static_cast<std::int16_t>(k);
  return optionsform::savesett(home.string() + "\\settings\\lastexit.set");
}

}  // namespace guitest
