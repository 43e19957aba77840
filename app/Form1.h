#pragma once
// The arena window's routines that need no window: the set-up of its tables, the
// start of a new simulation and the resumption of a loaded one, the pass of the
// main loop with its error policy, and the two timers (cycles per second with the
// mutation-rate oscillation, and the autosaves). The public state they share with
// the rest of the program is in app/Forms.h; what they need of the window
// (drawing, timers, menus, questions) goes through Host::Get().
//
// The main loop is flat: the program calls MainLoopTurn once per turn of its event
// loop, and a start only prepares the world and marks it as driven. Nothing here
// ever runs a loop inside another one.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace Form1 {

// ---------------------------------------------------------------------------
// Timer state

// TotalCycles sampled once a second into slot RunSeconds mod 10.
inline std::array<std::int32_t, 10> CycleHistory{};
// Phase of the mutation-rate oscillation: 0 (high rates next) or 1.
inline std::int16_t OscillationPhase = 0;
// Autosave minute and number counters; they keep counting across simulations.
inline std::int32_t SimAutosaveMinutes = 0;
inline std::int32_t SimAutosaveNumber = 0;
inline std::int32_t RobAutosaveMinutes = 0;
inline std::int32_t RobAutosaveNumber = 0;

// ---------------------------------------------------------------------------
// Set-up and starts

// The load of the arena window: video on, the robot and shot tables emptied, the
// drawing defaults, the shot impact colours, no obstacles, no contest.
void Form_Load();

// The distance a shot can reach in one cycle at the given maximum velocity.
float ShotReachFor(float maxVelocity);

// A new simulation from LiveSettings: seeds the generator, empties the robot, shot
// and obstacle tables (teleporters stay), places the starting robots, starts the
// timers, the database, the contest and the league as the settings say, and asks
// about an energy allotment above 5000. The caller then drives it (EnterMainLoop).
void StartSimul();

// Creates the starting robots of every species in use.
void PlaceStartingRobots();

// Resumes the simulation a file has just filled into the tables: re-seeds, keeps
// every table and the zoom, starts the timers and the first replanting wait.
void startloaded();

// ---------------------------------------------------------------------------
// The main loop

// What started the simulation being driven, and so what follows its restart
// request: after "Start new" a fresh simulation starts; after an open the loop
// hands back to a "Start new" run beneath it, or stops when there is none.
enum class Starter : std::uint8_t { StartNew, Loaded };

// Starts driving the simulation just set up by StartSimul or startloaded.
void EnterMainLoop(Starter starter);
// Stops driving (nothing runs until the next start).
void LeaveMainLoop();
// True while a simulation is driven by MainLoopTurn.
bool LoopRunning();
// True while a pass (or a start) runs: the program queues world-changing commands
// and defers its autosave until it ends.
bool InPass();

// One turn of the flat main loop: one pass when the simulation runs (a cycle and
// its population control, the drawing, the data window, the graphs), nothing while paused. A restart request
// raised by the cycle is answered here: a fresh StartSimul after "Start new", or
// the end of driving. Failures follow MDIForm1::ignoreerror (see ErrorHandler).
// A call made while a pass runs returns at once.
void MainLoopTurn();

// One cycle of the world run as a pass (without Active), then the population
// control, the drawing and the data window: the toolbar's single step. Nothing
// when a pass is running.
void SingleCycle();

// --- Tool windows' steps (console): `step` run as a pass, so that the main loop
// and the program's commands wait while it runs; false (and nothing run) when a
// pass is running already.
bool RunAsPass(const std::function<void()>& step);
// --- end of tool windows' steps

// The stop-mode handler of a failure inside a pass: the message, "error.sim" in the
// saves folder (offering to create a missing folder once), then the robot and shot
// tables are cleared and the process ends (Host::EndProcess).
void ErrorHandler(const std::string& description);

// ---------------------------------------------------------------------------
// Timers

// The one-second tick: run seconds, the ring of cycle counts, the cycles per
// second, the status bar and the mutation-rate oscillation.
void SecTimer_Timer();

// Hands the status-bar figures to the main window.
void cyccaption(float cyc);

// The one-minute tick: the simulation autosave, then the organism autosave of the
// fittest robot, each every so many minutes, with the deletion of save n - 10.
void Timer2_Timer();

// The autosave file of stem `stem` and number n with extension `ext` (".sim" or
// ".vxg") in the autosave folder. Only the file-name part of the stem is used, so
// a stem from a shared settings file cannot reach outside that folder.
std::string AutosavePath(const std::string& stem, std::int32_t n, const std::string& ext);

}  // namespace Form1
