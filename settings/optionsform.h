#pragma once
// The two buttons that end an edit of the settings: "Change" applies the edit copy
// TmpOtps to the running simulation, "Start new" starts a fresh one from it. Both
// take the dialog's text boxes that have no handler of their own (autosave, graph
// interval, internet) and write the internet settings file.
//
// These are the dialog's routines without the dialog: the program hands over the
// boxes' texts and does the window's part (ending a drag, hiding the dialog).

#include "settings/SettingsRecord.h"
#include "storage/IntSett.h"

#include <cstdint>
#include <string>
#include <vector>

namespace optionsform {

// -1 after "Cancel", 0 after "Change" or "Start new".
inline std::int16_t Canc = 0;

// Whether the internet values are known: intsett.ini was read (or there was none)
// when the program started, or the settings dialog has filled its internet boxes.
// "Change" and "Start new" write the file only then, so a file that could not be
// read is never overwritten with empty values.
inline bool InternetSettingsKnown = false;

// Reads intsett.ini into the internet strings, as the settings dialog does when it
// loads; the program does it at start-up so that the values are there before the
// dialog is first shown. A file that cannot be read is reported and left alone.
void LoadInternetSettings();

// The text of the dialog's "League Name" box. No settings file holds it: it keeps
// what was typed (or set by a league button) while the program runs, and the
// league reads it when it starts.
inline std::string Leaguename;

// The texts of the dialog's boxes that the two buttons read.
struct DialogBoxes {
  std::string AutoSimTxt;
  std::string AutoRobTxt;
  std::string AutoSimPath;
  std::string AutoRobPath;
  std::string ChartInterval;
  InternetBoxes Internet;
  std::vector<std::string> SpecList;  // entries of the species list, in order
};

// The boxes as the settings in `s` and the internet options fill them.
DialogBoxes BoxesFromSettings(const SettingsRecord& s);

// The species box of the main window: "(none)", then the species list.
std::vector<std::string> SpeciesBoxEntries(const DialogBoxes& boxes);

// "Change": returns false when F1 conditions are set (after the message; the
// contest and restart counters are left alone then). Otherwise the boxes are
// taken, the live run-time counters kept, LiveSettings := TmpOtps, the view reset
// to the whole field and the simulation un-paused.
bool OKButton_Click(const DialogBoxes& boxes);

// "Start new": returns false when the user declines the confirmation (asked while
// the arena is shown); nothing has changed then. Otherwise the F1 preset, the
// boxes, LiveSettings := TmpOtps, the league, and a fresh simulation that the
// main loop then drives; each restart request starts the next one.
bool StartNew_Click(const DialogBoxes& boxes);

}  // namespace optionsform
