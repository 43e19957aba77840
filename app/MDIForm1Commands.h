#pragma once
// The main window's commands that need no window: the status bar's texts, the
// guards of the robot commands, the mutation-rates edit of one robot, and the file
// commands (open, save, insert and save organisms, save DNA, background picture)
// with the texts they report. The Qt main window (gui::MDIForm1) shows the dialogs
// and the messages; everything it decides on comes from here.

#include "settings/SettingsRecord.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace MDIForm1 {

// ---------------------------------------------------------------------------
// Status bar

constexpr int StatusPanels = 13;
using StatusTexts = std::array<std::string, StatusPanels>;

// A value rounded to `decimals` places, halves to the even neighbour.
double RoundToDecimals(double x, int decimals);

// The ten energy-history slots before the current one averaged into an integer,
// the running sum rounded after each step; 0 when they average 0.
std::int32_t EnergyAverage(const std::int32_t* history, int historySize, int index);

// The energy delta of panel 12: TotalEnergy minus that average, or 0 when the
// average is 0.
std::int32_t EnergyDelta(const std::int32_t* history, int historySize, int index, std::int32_t totalEnergy);

// The thirteen panel texts (MDIForm1.infos); nothing while there is no robot, so
// that the panels keep their last texts. Reads LiveSettings, the restart count,
// the shot count and the energy history for panels 8 to 13.
std::optional<StatusTexts> infos(float cyclesPerSecond, int robots, int bots, int vegs, long long born,
                                 long long totalCycles, long long seconds);

// ---------------------------------------------------------------------------
// Robot commands

// The focused robot when a robot command may act on it: 1 <= FocusedRobot <=
// HighestRobotSlot and that slot holds a live robot; 0 otherwise, and the command
// does nothing.
std::int16_t CommandRobot();

// "Kill robot", "Select entire organism", "Kill entire organism" on the focused
// robot; false (and nothing changed) when there is no robot to act on.
bool KillRobot();
bool SelectOrganism();
bool KillOrganism();

// The toolbar's single step ("cycle"): ConsoleTrace := 0, then the console's step
// of one cycle: Form1.cyc + 1, the cycle with its redraw and the data window, and,
// once the whole second of the time of day has moved on since the status bar was
// last written, the status bar with the cycles counted meanwhile (Form1.cyc := 0).
void StepCycle(std::int64_t secondOfDay);
// The whole seconds of the local time of day.
std::int64_t SecondOfDay();

// "Show robot info": what the robot data window is filled with, in the order of
// its fill routine (datirob.infoupdate); the genes are counted anew first.
struct RobotInfo {
  int Index = 0;
  float Nrg = 0;
  std::int32_t ParentId = 0;
  std::int16_t OverallMutations = 0;
  std::int32_t Age = 0;
  std::int16_t OffspringCount = 0;
  double Fixed = 1.0;  // always 1
  std::string FName;
  std::int16_t GeneCount = 0;
  std::int16_t NewMutations = 0;
  std::int16_t Generation = 0;
  std::int16_t DnaLength = 0;
  std::string OwnerName;
  float Waste = 0;
  float Body = 0;
  float Mass = 0;
  float Venom = 0;
  float Shell = 0;
  float Slime = 0;
};
// Nothing without a live focused robot.
std::optional<RobotInfo> robinf_Click();

// "Find best": FocusedRobot := the fittest robot, nothing else.
void FindBest();

// "Mutation rates": the focused robot's mutation settings edited through species
// slot 50 of the edit copy. `currSpec` is the settings dialog's current species
// index; `showDialog` shows the mutation-rates dialog on slot currSpec and returns
// when it closes. Slot 50 and `currSpec` hold afterwards what they held before.
// False (no dialog) when there is no robot to act on.
constexpr int ScratchSpeciesSlot = 50;
bool robmutchange(std::int16_t& currSpec, const std::function<void()>& showDialog);

// "Don't decay nrg shots" and "Disable Ties": the tick goes into both copies of
// the settings.
void SetNoShotDecay(bool on);
void SetDisableTies(bool on);

// "Delete Shape" and "Delete Teleporter": the selected one removed and the
// selection cleared; false when nothing was selected (the item keeps its state).
bool DeleteSelectedShape();
bool DeleteSelectedTeleporter();

// ---------------------------------------------------------------------------
// File commands. Each takes the path the dialog returned in the form it gave it;
// an empty path means the dialog was cancelled.

// The folders and filters of the dialogs ("description|pattern").
std::string SavesFolder();
std::string RobotsFolder();
inline constexpr const char* SimulationFilter = "Simulation(*.sim)|*.sim";
inline constexpr const char* OrganismFilter = "Organism file(*.vxg)|*.vxg";
inline constexpr const char* DnaFilter = "DNA file(*.txt)|*.txt";
// One entry that offers both picture kinds.
inline constexpr const char* PictureFilter = "Pictures|*.bmp *.jpg";

// The result of a file command: the message to show, empty when there is none.
struct FileResult {
  bool ok = false;
  std::string message;
};

// Reads the simulation file over the running world. The reader checks the whole
// file before it replaces anything, so a failure leaves the running world as it
// was; the message then says so with the failure's details.
FileResult ReadSimulation(const std::string& path);
// The species names of the live settings, for the species box.
std::vector<std::string> LiveSpeciesNames();
// Resumes the simulation just read: ConsoleTrace := 0, the arena's resumption, and
// the main loop drives it.
void ResumeLoaded();

// Writes the running simulation; a cancelled dialog is reported too.
FileResult SaveSimulation(const std::string& path);
// Inserts the organism file at a random place of the view.
FileResult InsertOrganism(const std::string& path);
// Writes the focused robot's organism.
FileResult SaveOrganism(const std::string& path);
// Writes the focused robot's DNA (asking whether the robot takes the file's name).
FileResult SaveRobotDna(const std::string& path);
// The background picture: a chosen picture is set and shown from the next redraw;
// a cancel changes nothing.
void SetBackgroundPicture(const std::string& path);
void RemoveBackgroundPicture();

// ---------------------------------------------------------------------------
// The closing question

// What a "No" to the closing question leads to: closing the window ends there,
// "Quit" asks once more.
enum class QuitStep { Cancelled, Unload, UnloadDirectly };
// `ask` poses the question and returns true for Yes. `fromQuit` for the File menu's
// "Quit": a first No asks again, and a Yes then unloads without the data window's
// farewell.
QuitStep QuitDecision(bool fromQuit, const std::function<bool()>& ask);

}  // namespace MDIForm1
