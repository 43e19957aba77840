#pragma once
// The logic of the teleporter dialog: what it shows for a new teleporter or for the
// selected one, which controls each kind enables, and what OK writes. The Qt dialog
// (app/gui/TeleportForm) fills itself from FillDialog once each time it is opened
// (not every time it becomes the active window, so entries survive a look at the
// arena) and hands its controls back to OKButton_Click.
//
// The properties mode edits the teleporter that was selected when the dialog
// opened, followed by its identity: selecting another one meanwhile does not move
// the edit there, and one deleted meanwhile is not edited at all.

#include <cstdint>
#include <string>
#include <string_view>

namespace TeleportForm {

// 0: a new teleporter ("New Teleporter..."); 1: the selected one's properties (a
// double click on it in the arena).
inline std::int16_t teleporterFormMode = 0;

inline constexpr int SizeMin = 100, SizeMax = 1000;
// The number boxes take 0..32767: a negative interval or budget means nothing
// sensible, and larger numbers do not fit the fields.
inline constexpr int NumberMax = 32767;

// The kinds in the order of the option buttons.
enum Kind : int { Inbound = 0, Outbound = 1, Intrasim = 2, Internet = 3 };

// What the dialog's controls show (and, handed back, what the user entered).
struct TeleportDialogShown {
  std::string caption;
  bool statistics = false;  // the "Statistics" frame shows (properties mode)
  std::string path;
  int kind = Intrasim;
  bool heterotrophs = false;
  bool veggies = false;
  bool corpses = false;
  std::string pollEvery;    // "Check every" ... "cycles"
  std::string botsPerPoll;  // "Teleport max of " ... "bots in at a time"
  bool fixed = false;
  bool respectShapes = false;
  int size = 300;
  std::string numTeleported;
};

// The controls a kind enables.
struct KindControls {
  bool path = false;        // the path box: Inbound, Outbound
  bool passChecks = false;  // the three pass checks: Outbound, Intrasim, Internet
  bool pollBoxes = false;   // the two number boxes and their labels: Inbound, Internet

  friend bool operator==(const KindControls&, const KindControls&) = default;
};

// The dialog's contents for the current mode. New: TeleporterSize := 300 and the
// defaults, the path box keeping `shownPath`. Properties: the selected teleporter,
// which becomes the one OK edits.
TeleportDialogShown FillDialog(const std::string& shownPath);

KindControls TeleportOption_Click(int kind);

// TeleporterSize := the slider's value.
void TeleporterSizeSlider_Change(int value);

// The number at the start of a box's text, to the nearest integer within
// 0..NumberMax; a box that does not start with a number gives 0.
std::int16_t NumberBox(std::string_view text);

enum class OkResult { Applied, CouldNotCreate, NoTeleporter };

// OK: a new teleporter made and set, or the edited one set; PollCountdown :=
// PollInterval. CouldNotCreate (the table is full) and NoTeleporter (the edited
// one is gone) change nothing. `slot` receives the teleporter's slot when applied.
OkResult OKButton_Click(const TeleportDialogShown& shown, std::int16_t* slot = nullptr);

}  // namespace TeleportForm
