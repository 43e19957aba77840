/*
 * Carries out the main window's commands on the global world and settings, and hands back texts,
 * flags or records instead of showing anything itself. The robot commands first ask CommandRobot
 * for a live focused slot and stop when it gives 0. The file commands catch exceptions around the
 * storage routines and turn them into a FileResult, so a failed read or write reaches the caller
 * as a result. ReadSimulation only loads the world; ResumeLoaded must follow a successful read to
 * set it running.
 */
#include "app/MDIForm1Commands.h"

#include "app/Form1.h"
#include "app/Forms.h"
#include "app/Genealogy.h"
#include "app/localizzazione.h"
#include "dna/DNAExecution.h"
#include "dna/DNAManipulations.h"
#include "net/F1Mode.h"
#include "storage/HDRoutines.h"
#include "storage/stringops.h"
#include "world/Master.h"
#include "world/Multibots.h"
#include "world/Numbers.h"
#include "world/Obstacles.h"
#include "world/Robots.h"
#include "world/Shots_Module.h"
#include "world/Teleport.h"

#include <cerrno>
#include <cmath>
#include <ctime>
#include <exception>
#include <filesystem>
#include <system_error>

namespace MDIForm1 {

// ---------------------------------------------------------------------------
// Status bar

double RoundToDecimals(double x, int decimals) {
  // With 2 decimals 0.125 becomes 12.5, then 12, and returns as 0.12, while 0.375 becomes 37.5,
  // then 38, and returns as 0.38.
  const double scale = std::pow(10.0, decimals);
  return Numbers::RoundHalfEven(x * scale) / scale;
}

std::int32_t EnergyAverage(const std::int32_t* history, int historySize, int index) {
  std::int32_t a = 0;
  for (int k = 99; k >= 90; --k) {
    // With a history of 100 slots and index 3, k = 99 reads slot 2 and k = 90 wraps back to slot
    // 93. The second remainder keeps the subscript from going negative; historySize must not be 0.
    const std::int32_t slot = history[((index + k) % historySize + historySize) % historySize];
    // Rounding at each step makes this differ from a plain mean: ten slots of 4 stay at 0, since
    // 0.4 rounds away each time, while ten slots of 6 climb by 1 a step to 10.
    a = Numbers::Clamp32(static_cast<std::int64_t>(Numbers::RoundHalfEven(static_cast<double>(a) + static_cast<double>(slot) * 0.1)));
  }
  return a;
}

std::int32_t EnergyDelta(const std::int32_t* history, int historySize, int index, std::int32_t totalEnergy) {
  const std::int32_t a = EnergyAverage(history, historySize, index);
  if (a == 0) return 0;
  // The difference is taken in 64 bits and then clamped, because two 32-bit values of opposite
  // sign can differ by more than 32 bits hold.
  return Numbers::Clamp32(std::int64_t{totalEnergy} - a);
}

std::optional<StatusTexts> infos(float cyclesPerSecond, int robots, int bots, int vegs, long long born,
                                 long long totalCycles, long long seconds) {
  if (robots == 0) return std::nullopt;
  auto n = [](long long v) { return Numbers::Str(static_cast<std::int64_t>(v)); };
  // Whole minutes, split again below: 3725 seconds give m0 = 62, shown as 1 hour, 2 minutes and 5
  // seconds.
  const long long m0 = seconds / 60;
  const std::int32_t delta =
      EnergyDelta(EnergyHistory.data(), EnergyHistorySize, EnergyHistoryIndex, TotalEnergy);
  const float costX = LiveSettings.Costs[CostIndex::CostMultiplier];
  // The order of the initialisers is the panel order, so a text inserted or moved here shifts the
  // panels after it.
  return StatusTexts{
      localizzazione::MessageText(14001) + Numbers::Str(RoundToDecimals(cyclesPerSecond, 3)) + " ",
      "Tot " + n(robots) + " ",
      "Bots " + n(bots) + " ",
      "Vegs " + n(vegs) + " ",
      localizzazione::MessageText(14005) + n(born) + " ",
      "Cycles" + n(totalCycles) + " ",
      n(m0 / 60) + "h" + n(m0 % 60) + "m" + n(seconds % 60) + "s  ",
      "Mut " + Numbers::StrSingle(LiveSettings.MutationMultiplier) + "x ",
      "Restarts " + n(F1Mode::RestartCount) + " ",
      "Shots " + n(ShotCount) + " ",
      "Nrg " + n(TotalEnergy) + " ",
      "Delta " + Numbers::Str(RoundToDecimals(delta, 5)) + " ",
      "CostX " + Numbers::Str(RoundToDecimals(costX, 5)) + " ",
  };
}

// ---------------------------------------------------------------------------
// Robot commands

std::int16_t CommandRobot() {
  const std::int16_t f = FocusedRobot;
  // The range is tested before the slot is read, against the table's real size as well, so a stale
  // focus never indexes outside RobotTable.
  if (f < 1 || f > HighestRobotSlot || f >= static_cast<int>(RobotTable.size())) return 0;
  return RobotTable[f].Exist != 0 ? f : 0;
}

bool KillRobot() {
  std::int16_t slot = CommandRobot();
  if (slot == 0) return false;
  Robots::RemoveRobot(slot);
  return true;
}

bool SelectOrganism() {
  const std::int16_t slot = CommandRobot();
  if (slot == 0) return false;
  Multibots::MarkOrganism(slot);
  return true;
}

bool KillOrganism() {
  const std::int16_t slot = CommandRobot();
  if (slot == 0) return false;
  Multibots::DestroyOrganism(slot);
  return true;
}

namespace {

// Starts at -1, which no time of day equals, so the first step writes the status bar at once.
std::int64_t lastStepSecond = -1;

}  // namespace

void StepCycle(std::int64_t secondOfDay) {
  DNAExecution::ConsoleTrace = 0;
  // A step requested while a cycle is still in progress is dropped and not counted, so cycles
  // never nest.
  if (Form1::InPass()) return;
  Form1::cyc = Numbers::ToInt16(std::int32_t{Form1::cyc} + 1);
  Form1::SingleCycle();
  // Tested for inequality, not for greater, so the status bar still updates when the second falls
  // back to 0 at midnight. If cyc is 0 and three steps share the last written second, the next
  // step in a new second reports 4.
  if (secondOfDay != lastStepSecond) {
    lastStepSecond = secondOfDay;
    Form1::cyccaption(Form1::cyc);
    Form1::cyc = 0;
  }
}

std::int64_t SecondOfDay() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return std::int64_t{local.tm_hour} * 3600 + local.tm_min * 60 + local.tm_sec;
}

std::optional<RobotInfo> robinf_Click() {
  const std::int16_t slot = CommandRobot();
  if (slot == 0) return std::nullopt;
  RobotRecord& r = RobotTable[slot];
  // The new count is stored in the robot itself, and must be there before the record below copies
  // it.
  r.GeneCount = DNAManipulations::CountGeneBodies(r.Dna);
  // Positional initialisation: the values must keep the field order of RobotInfo, and the 1.0
  // fills Fixed.
  return RobotInfo{slot,         r.Nrg,        r.ParentId,   r.OverallMutations, r.Age,       r.OffspringCount, 1.0,
                   r.FName,      r.GeneCount,  r.NewMutations, r.Generation,   r.DnaLength, r.OwnerName,      r.Waste,
                   r.Body,       r.Mass,       r.Venom,      r.Shell,            r.Slime};
}

// With no candidate, fittest gives 0, which clears the focus and makes the robot commands do
// nothing.
void FindBest() { FocusedRobot = Form1::fittest(); }

bool robmutchange(std::int16_t& currSpec, const std::function<void()>& showDialog) {
  const std::int16_t slot = CommandRobot();
  if (slot == 0) return false;
  SpeciesRecord& scratch = TmpOtps.Specie[ScratchSpeciesSlot];
  // A full copy, because the dialog may change more of the scratch slot than its mutation rates.
  const SpeciesRecord kept = scratch;
  const std::int16_t keptSpec = currSpec;
  scratch.Mutables = RobotTable[slot].Mutables;
  currSpec = ScratchSpeciesSlot;
  // Restoring in a destructor covers an exception from showDialog too. It also runs after the
  // rates are copied back to the robot, which must read the scratch slot before its old contents
  // return.
  struct Restore {
    SpeciesRecord& scratch;
    const SpeciesRecord& kept;
    std::int16_t& currSpec;
    std::int16_t keptSpec;
    ~Restore() {
      scratch = kept;
      currSpec = keptSpec;
    }
  } restore{scratch, kept, currSpec, keptSpec};
  showDialog();
  // The dialog may have ended the robot (a command of its own); its rates go
  // only to a robot still there.
  if (RobotTable[slot].Exist != 0) RobotTable[slot].Mutables = scratch.Mutables;
  return true;
}

// Both copies are set because SaveExitSettings writes TmpOtps, and does not refresh it from
// LiveSettings while the settings dialog is open.
void SetNoShotDecay(bool on) { LiveSettings.NoShotDecay = TmpOtps.NoShotDecay = Numbers::Flag(on); }

void SetDisableTies(bool on) { LiveSettings.DisableTies = TmpOtps.DisableTies = Numbers::Flag(on); }

bool DeleteSelectedShape() {
  if (SelectedShape == 0) return false;
  Obstacles::RemoveObstacle(SelectedShape);
  // Clearing the selection keeps a second call from removing whatever that number means next.
  SelectedShape = 0;
  return true;
}

bool DeleteSelectedTeleporter() {
  if (SelectedTeleporter == 0) return false;
  Teleport::RemoveTeleporter(SelectedTeleporter);
  SelectedTeleporter = 0;
  return true;
}

// ---------------------------------------------------------------------------
// File commands

std::string SavesFolder() { return MainDir + "\\saves"; }

std::string RobotsFolder() { return MainDir + "\\robots"; }

namespace {

// Error numbers of the file commands' messages, in the convention the messages
// have always used: a file that is not there, one that cannot be read, and one
// whose contents end early or do not fit.
constexpr int FileNotFound = 53;
constexpr int PathFileAccessError = 75;
constexpr int BadFileContents = 62;

}  // namespace

FileResult ReadSimulation(const std::string& path) {
  // Cleared first, so that an error left by an earlier call is not blamed on this read.
  errno = 0;
  try {
    HDRoutines::ReadSimFile(path);
    return {true, {}};
  } catch (const std::exception& e) {
    // Taken before the path and message calls below, which may change errno.
    const int systemError = errno;
    std::error_code ec;
    const std::filesystem::path native = stringops::NativePath(path);
    int number = BadFileContents;
    // A missing file gives 53 whatever errno holds; an existing one gives 75 when errno was set
    // and 62 otherwise. The error_code overload keeps this check from throwing inside the handler.
    if (!std::filesystem::exists(native, ec)) number = FileNotFound;
    else if (systemError != 0) number = PathFileAccessError;
    // The running world is untouched, so the program goes on with it.
    return {false, localizzazione::MessageText(20002) + ".  " + e.what() + " HDRoutines.ReadSimFile " +
                       Numbers::Str(number) + " " + Numbers::Str(systemError) + "."};
  }
}

std::vector<std::string> LiveSpeciesNames() {
  std::vector<std::string> names;
  for (int k = 0; k < SpeciesInUse(LiveSettings); ++k) names.push_back(LiveSettings.Specie[k].Name);
  return names;
}

void ResumeLoaded() {
  DNAExecution::ConsoleTrace = 0;
  Form1::startloaded();
  Form1::EnterMainLoop(Form1::Starter::Loaded);
}

FileResult SaveSimulation(const std::string& path) {
  const std::string failed = "Saving sim failed.  ";
  if (path.empty()) return {false, failed + "Cancel was selected."};
  try {
    HDRoutines::WriteSimFile(path);
    return {true, {}};
  } catch (const std::exception& e) {
    return {false, failed + e.what()};
  }
}

FileResult InsertOrganism(const std::string& path) {
  // A cancel returns an empty message, so it can be told apart from a failed insertion, where an
  // exception and a result of 0 share one text.
  if (path.empty()) return {false, {}};
  std::int16_t last = 0;
  try {
    last = HDRoutines::InsertOrganismAtRandom(path, Form1::ScaleLeft, Form1::ScaleTop, Form1::ScaleWidth,
                                              Form1::ScaleHeight);
  } catch (const std::exception&) {
    last = 0;
  }
  if (last == 0) return {false, "Organism not inserted"};
  return {true, {}};
}

FileResult SaveOrganism(const std::string& path) {
  if (path.empty()) return {false, {}};
  const std::int16_t slot = CommandRobot();
  bool written = false;
  try {
    // The writer is called only for a live focused robot; no robot, a refusal and an exception all
    // end in the same message.
    written = slot != 0 && HDRoutines::WriteOrganismFile(path, slot);
  } catch (const std::exception&) {
    written = false;
  }
  if (!written) return {false, "Organism not saved"};
  return {true, {}};
}

FileResult SaveRobotDna(const std::string& path) {
  if (path.empty()) return {false, {}};
  const std::int16_t slot = CommandRobot();
  try {
    if (slot == 0) return {false, localizzazione::MessageText(20015)};
    HDRoutines::WriteDnaFile(slot, path, false);
    return {true, {}};
  } catch (const std::exception&) {
    return {false, localizzazione::MessageText(20015)};
  }
}

void SetBackgroundPicture(const std::string& path) {
  if (path.empty()) return;
  Form1::BackPic = path;
  Form1::PiccyMode = true;
  // Marks the picture as changed; a cancelled dialog returns earlier and leaves the current
  // picture and flags alone.
  Form1::Newpic = true;
}

void RemoveBackgroundPicture() {
  Form1::BackPic.clear();
  Form1::PiccyMode = false;
}

// ---------------------------------------------------------------------------
// The closing question

QuitStep QuitDecision(bool fromQuit, const std::function<bool()>& ask) {
  if (ask()) return QuitStep::Unload;
  if (!fromQuit) return QuitStep::Cancelled;
  // Reached only after a first No from "Quit"; ask runs at most twice, and No followed by Yes
  // gives UnloadDirectly.
  return ask() ? QuitStep::UnloadDirectly : QuitStep::Cancelled;
}

}  // namespace MDIForm1
