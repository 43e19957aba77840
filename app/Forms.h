#pragma once
// The public state of the main window (MDIForm1) and the arena window (Form1)
// that the world reads and writes. It lives in the core so that the simulation
// runs without any window; the Qt windows (namespace gui) read and set it.

#include <array>
#include <cstdint>
#include <string>

namespace MDIForm1 {

// The program's folder: it holds settings/, saves/, robots/ and the rest.
inline std::string MainDir;

// Toolbar switch: no death particles when a robot is removed.
inline std::int16_t nopoff = 0;

// The contest indicator picture is shown (while a contest runs).
inline bool F1Piccy = false;

// Start-up must end at once: the user declined to create the settings folder.
inline std::int16_t exitVX = 0;
// Display and speed switches of the toolbar (flags -1/0).
inline std::int16_t visualize = 0;      // video on: the arena is drawn
inline std::int16_t oneonten = 0;       // fast mode: drawn every tenth cycle only
inline std::int16_t limitgraphics = 0;  // about 15 cycles per second at most
inline std::int16_t ignoreerror = 0;    // a failing step of the main loop is skipped
inline std::int16_t insrob = 0;         // a click in the arena inserts a robot
inline std::int16_t stealthmode = 0;    // the main window is hidden behind a tray icon
// View menu switches; all on from start-up.
inline std::int16_t showVisionGridToggle = 0;
inline std::int16_t displayShotImpactsToggle = 0;
inline std::int16_t displayResourceGuagesToggle = 0;
inline std::int16_t displayMovementVectorsToggle = 0;
// The next simulation save leaves out the robots' mutation histories.
inline std::int16_t SaveWithoutMutations = 0;
// Centre of the last zoom step, in arena units.
inline std::int32_t xc = 0;
inline std::int32_t yc = 0;
// The zoom-lock box is ticked: the field outline is drawn.
inline bool ZoomLock = false;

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
// The arena coordinate at the view's top-left corner (the pan); a new simulation
// keeps it.
inline float ScaleLeft = 0;
inline float ScaleTop = 0;

// The arena window is shown (true once a simulation has been started or loaded).
inline bool Visible = false;

// The visible part of the field, in twips; zoom changes it.
inline float visiblew = 16000;
inline std::int32_t visibleh = 12000;

// Background picture: its path (empty for none), picture mode, reload pending.
inline std::string BackPic;
inline bool PiccyMode = false;
inline bool Newpic = false;

// Drawing switches of the toolbar.
inline bool dispskin = false;     // robots' skins are drawn
inline bool Smileys = false;      // robots are drawn as polygons
inline bool Flickermode = false;  // frames are drawn straight onto the window

// Arena position of the magnifier lens's top-left corner.
inline std::int32_t MagX = 0;
inline std::int32_t MagY = 0;

// The console's step counter.
inline std::int16_t cyc = 0;

// Impact colours of shots (&HBBGGRR) by shot type + 10; filled at the arena's load.
inline std::array<std::int32_t, 11> ShotColor{};

}  // namespace Form1
