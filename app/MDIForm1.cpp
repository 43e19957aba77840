#include "app/MDIForm1.h"

#include "net/IntOpts.h"
#include "settings/SettingsRecord.h"
#include "settings/optionsform.h"
#include "storage/SettingsFile.h"
#include "app/Forms.h"
#include "world/Obstacles.h"
#include "world/Teleport.h"

namespace MDIForm1 {

std::string LastExitPath() { return MainDir + "\\settings\\lastexit.set"; }

void SetViewDefaults() {
  // Teleporters start highlighted.
  Teleport::HighlightTeleporters();
  showVisionGridToggle = -1;
  displayShotImpactsToggle = -1;
  displayResourceGuagesToggle = -1;
  displayMovementVectorsToggle = -1;
}

bool LoadStartupSettings() {
  // The maze tools' defaults; the obstacle options of the edit copy come with the
  // start-up values below.
  MazeGap = 500;
  MazeWallWidth = 50;
  SetStartupDefaults(TmpOtps);
  optionsform::ReadSett(LastExitPath());
  if (exitVX != 0) return false;
  CopySettings(LiveSettings, TmpOtps);
  optionsform::LoadInternetSettings();
  // After the internet settings file: the password comes from the keyring.
  IntOpts::RecallPassword();
  return true;
}

std::optional<std::string> CommandLineFile(std::string_view argument) {
  if (argument.empty()) return std::nullopt;
  std::string name;
  name.reserve(argument.size());
  for (char c : argument)
    if (c != '"') name += c;
  // A path from this system's shell separates with "/", one stored or typed in the
  // other form with "\": either makes it a full path.
  bool hasSeparator = argument.find('\\') != std::string_view::npos || argument.find('/') != std::string_view::npos;
  if (hasSeparator) return name;
  return MainDir + "\\saves\\" + name;
}

void SaveExitSettings(bool settingsDialogVisible) {
  if (!settingsDialogVisible) CopySettings(TmpOtps, LiveSettings);
  // Start-up ended because the settings folder is missing: there is nowhere to
  // write to.
  if (exitVX != 0) return;
  optionsform::savesett(LastExitPath());
}

}  // namespace MDIForm1
