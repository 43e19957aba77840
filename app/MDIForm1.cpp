#include "app/MDIForm1.h"

#include "net/IntOpts.h"
#include "settings/SettingsRecord.h"
#include "settings/optionsform.h"
#include "storage/SettingsFile.h"
#include "app/Forms.h"
#include "app/Host.h"
#include "world/Numbers.h"
#include "world/Robots.h"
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

namespace {

// The view's centre to whole units: the centre of a zoom step without a robot.
void CentreOfView() {
  xc = Numbers::ToInt32(double{Form1::ScaleLeft} + double{Form1::visiblew} / 2);
  yc = Numbers::ToInt32(double{Form1::ScaleTop} + static_cast<double>(Form1::visibleh) / 2);
}

}  // namespace

void ZoomIn() {
  if (!(Form1::visiblew > 480)) return;
  if (FocusedRobot >= 1 && FocusedRobot < RobotTableSize) {
    xc = Numbers::ToInt32(RobotTable[FocusedRobot].Pos.X);
    yc = Numbers::ToInt32(RobotTable[FocusedRobot].Pos.Y);
  } else {
    CentreOfView();
  }
  Form1::visiblew = static_cast<float>(double{Form1::visiblew} / 1.02);
  Form1::visibleh = Numbers::ToInt32(Form1::visibleh / 1.02);
  Form1::ScaleHeight = static_cast<float>(Form1::visibleh);
  Form1::ScaleWidth = Form1::visiblew;
  Form1::ScaleTop = static_cast<float>(yc - double{Form1::ScaleHeight} / 2);
  Form1::ScaleLeft = static_cast<float>(xc - double{Form1::ScaleWidth} / 2);
  Host::Get().Redraw();
}

void ZoomOut() {
  if (Form1::visiblew >= 10000000.0f || Form1::visibleh >= 10000000) return;
  CentreOfView();
  Form1::visiblew = static_cast<float>(double{Form1::visiblew} / 0.98039);
  Form1::visibleh = Numbers::ToInt32(Form1::visibleh / 0.98039);
  const std::int32_t w = LiveSettings.FieldWidth;
  const std::int32_t h = LiveSettings.FieldHeight;
  if (!ZoomLock && Form1::visiblew > static_cast<float>(w)) {
    Form1::visiblew = static_cast<float>(w);
    Form1::visibleh = h;
  }
  if (!ZoomLock && Form1::visibleh > h) {
    Form1::visiblew = static_cast<float>(w);
    Form1::visibleh = h;
  }
  double top = yc - static_cast<double>(Form1::visibleh) / 2;
  double left = xc - double{Form1::visiblew} / 2;
  if (!ZoomLock && left + Form1::visiblew > w) {
    left = w - double{Form1::visiblew};
    top = h - static_cast<double>(Form1::visibleh);
  }
  if (!ZoomLock && left < 0) left = 0;
  if (!ZoomLock && top < 0) top = 0;
  Form1::ScaleTop = static_cast<float>(top);
  Form1::ScaleLeft = static_cast<float>(left);
  Form1::ScaleHeight = static_cast<float>(Form1::visibleh);
  Form1::ScaleWidth = Form1::visiblew;
  Host::Get().Redraw();
}

void ZoomLock_Click(double screenWidth, double screenHeight) {
  if (!ZoomLock) {
    if (screenHeight > 0)
      Form1::visiblew = static_cast<float>(screenWidth / screenHeight * 4 / 3 * Form1::visibleh);
  } else {
    Form1::visiblew = static_cast<float>(Form1::visibleh * 0.75);
  }
}

void SaveExitSettings(bool settingsDialogVisible) {
  if (!settingsDialogVisible) CopySettings(TmpOtps, LiveSettings);
  // Start-up ended because the settings folder is missing: there is nowhere to
  // write to.
  if (exitVX != 0) return;
  optionsform::savesett(LastExitPath());
}

}  // namespace MDIForm1
