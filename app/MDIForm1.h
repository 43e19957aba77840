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

}  // namespace MDIForm1
