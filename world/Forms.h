#pragma once
// The public state of the main window (MDIForm1) and the arena window (Form1)
// that the world reads and writes. It lives in the core so that the simulation
// runs without any window; the Qt windows (namespace gui) read and set it.

#include <cstdint>
#include <string>

namespace MDIForm1 {

// The program's folder: it holds settings/, saves/, robots/ and the rest.
inline std::string MainDir;

// Toolbar switch: no death particles when a robot is removed.
inline std::int16_t nopoff = 0;

// The contest indicator picture is shown (while a contest runs).
inline bool F1Piccy = false;

}  // namespace MDIForm1

namespace Form1 {

// True while a simulation is running (not paused).
inline bool Active = false;

// Cycles since the last switch of the mutation-rate oscillation; the cycle driver
// adds 1 per cycle (saturating).
inline std::int32_t MutCyc = 0;

// The arena's logical size in twips: the field size, set when a simulation starts.
inline float ScaleWidth = 16000;
inline float ScaleHeight = 12000;

}  // namespace Form1
