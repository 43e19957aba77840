#include "world/Robots.h"

#include "settings/SettingsRecord.h"
#include "storage/Database.h"
#include "world/Forms.h"
#include "world/Host.h"
#include "world/Numbers.h"
#include "world/Pending.h"

#include <cmath>

std::vector<RobotRecord> RobotTable(RobotTableSize);
std::int16_t HighestRobotSlot = 0;
std::int16_t FocusedRobot = 0;
std::int16_t MemoryTop = 1000;

std::int16_t PopulationCount = 0;
std::int16_t NotVegsCount = 0;
std::int16_t VegsCount = 0;
std::int16_t TotalObjects = 0;
std::int16_t TotalBots = 0;
std::int16_t TotalVegs = 0;

namespace Robots {

namespace {

// HighestRobotSlot after the robot in `slot` (which is HighestRobotSlot) leaves:
// the highest live slot below it, 1 when no slot above 1 is live, 0 when the robot
// sat in slot 1.
std::int16_t HighestSlotBelow(std::int16_t slot) {
  if (slot <= 1) return 0;
  for (int i = slot - 1; i > 1; --i)
    if (RobotTable[i].Exist) return static_cast<std::int16_t>(i);
  return 1;
}

std::int16_t RotatedResult(double v) {
  double r = Numbers::RoundHalfEven(v);
  if (!(r >= -32768.0 && r <= 32767.0)) return 0;  // NaN too
  return static_cast<std::int16_t>(r);
}

}  // namespace

std::int16_t FirstFreeRobotSlot() {
  int slot = 1;
  while (slot <= MaxRobotSlot && RobotTable[slot].Exist) ++slot;
  if (slot > MaxRobotSlot) return 0;
  if (slot > HighestRobotSlot) HighestRobotSlot = static_cast<std::int16_t>(slot);
  RobotTable[slot] = RobotRecord{};
  HDRoutines::AssignUniqueId(slot);
  return static_cast<std::int16_t>(slot);
}

void RemoveRobot(std::int16_t& slot) {
  if (slot == -1) slot = FocusedRobot;
  // A slot outside the table or already free (a user command that removes a robot
  // that the death queue removes as well) is left alone: recording it again or
  // throwing particles from a stale position would be wrong.
  if (slot < 1 || slot > MaxRobotSlot || !RobotTable[slot].Exist) return;
  const int n = slot;
  RobotRecord& rob = RobotTable[n];

  // Recorded while the record is still whole.
  if (LiveSettings.DatabaseOn && !(rob.Veg && LiveSettings.DatabaseExcludeVegs)) Database::RecordRobot(n);

  if (n == HighestRobotSlot) HighestRobotSlot = HighestSlotBelow(slot);

  rob.Exist = 0;
  rob.Fixed = 0;
  rob.Veg = 0;
  rob.EyeWatched = 0;
  rob.NewMove = 0;
  rob.OwnerName.clear();
  rob.OffspringCount = 0;
  rob.Age = 0;

  Ties::CutAllTies(n);
  if (!MDIForm1::nopoff) Shots_Module::DeathParticles(n);
  if (Host::Get().HasConsole(n)) Host::Get().ConsoleLine(n, "Robot has died.");
  if (n == FocusedRobot) {
    FocusedRobot = 0;
    Host::Get().DisableRobotsMenu();
  }
  if (Shots_Module::FreeShot(RobotTable[n].VirusShotIndex)) RobotTable[n].VirusShotIndex = 0;
}

float BodyToRadius(float body) {
  if (!(body >= 1.0f)) body = 1.0f;  // a NaN body counts as 1 as well
  if (LiveSettings.FixBotRadii) return 60.0f;
  return static_cast<float>(std::pow(double(body) * 905 * 3 / 4 / 3.1415927, 1.0 / 3.0));
}

std::int16_t RotatedX(float a, std::int16_t x1, std::int16_t x2, std::int16_t y1, std::int16_t y2) {
  double da = a;
  return RotatedResult(std::cos(da) * (x1 - x2) + std::sin(da) * (y1 - y2));
}

std::int16_t RotatedY(float a, std::int16_t x1, std::int16_t x2, std::int16_t y1, std::int16_t y2) {
  double da = a;
  return RotatedResult(-std::sin(da) * (x1 - x2) + std::cos(da) * (y1 - y2));
}

}  // namespace Robots
