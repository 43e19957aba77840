#pragma once
// The main window's start-up and shut-down steps that need no window: the view
// switches, the settings of the last exit, the simulation file named on the command
// line and the settings written at exit. The window's public state is in
// app/Forms.h; the Qt main window (gui::MDIForm1) runs these in order.

#include <optional>
#include <string>
#include <string_view>

namespace MDIForm1 {

// The last-exit settings file: MainDir followed by "\settings\lastexit.set".
std::string LastExitPath();

// The view switches of the View menu, all on; teleporters highlighted.
void SetViewDefaults();

// The settings part of start-up: the start-up values of the edit copy, then the
// last-exit file read over them. False when start-up must end (exitVX was set by
// the reader); otherwise the live settings are filled from the edit copy.
bool LoadStartupSettings();

// The simulation file named by the program's argument string: nothing when it is
// empty (the getting-started window is shown instead). Every double quote is
// removed; a name that holds no separator is looked up in the saves folder.
std::optional<std::string> CommandLineFile(std::string_view argument);

// The shut-down step's settings: the live settings copied into the edit copy
// unless the settings dialog is showing (then the copy under edit is saved), then
// the edit copy written to lastexit.set (not when start-up ended for a missing
// settings folder).
void SaveExitSettings(bool settingsDialogVisible);

// ---------------------------------------------------------------------------
// Zoom of the arena view (Form1::visiblew, visibleh and the scale rectangle).

// One step in (by 1.02), centred on the focused robot or on the view's centre;
// nothing once the visible width is 480 or less. Redraws.
void ZoomIn();
// One step out (by 1 / 0.98039) around the view's centre; nothing once either
// visible size reaches 10,000,000. Unless ZoomLock is set the view is kept inside
// the field. Redraws.
void ZoomOut();
// The zoom-lock box was clicked (ZoomLock holds its new state): only visiblew is
// rescaled from the screen's aspect; the view follows at the next zoom step.
void ZoomLock_Click(double screenWidth, double screenHeight);

}  // namespace MDIForm1
