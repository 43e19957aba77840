#pragma once
// The program state the fuzzed readers run in: a program folder in the temporary
// folder, start-up settings, and a robot table that is emptied before it fills up.

#include "settings/SettingsRecord.h"
#include "app/Forms.h"
#include "world/Robots.h"

#include <algorithm>
#include <filesystem>

namespace fuzzworld {

inline void Prepare() {
  static bool ready = false;
  if (!ready) {
    auto folder = std::filesystem::temp_directory_path() / "vivarix-fuzz";
    std::filesystem::create_directories(folder / "robots");
    MDIForm1::MainDir = folder.string();
    SetStartupDefaults(LiveSettings);
    TmpOtps = LiveSettings;
    ready = true;
  }
  if (HighestRobotSlot > 1000 || LiveSettings.SpeciesCount >= MaxSpeciesCount) {
    std::fill(RobotTable.begin(), RobotTable.end(), RobotRecord{});
    HighestRobotSlot = 0;
    SetStartupDefaults(LiveSettings);
  }
}

}  // namespace fuzzworld
