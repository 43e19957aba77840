#pragma once
// The internet mode switch, the part of it that needs no window: the nickname
// check, the exchange folders and the internet teleporter on the way in, the
// removal of every internet teleporter on the way out. The program's side
// (net/gui/InternetWindows) adds the lights, the log window, the graph, the banner,
// the caption mark and the check mark of "F1 Internet Mode".

#include <array>
#include <string>
#include <string_view>

namespace InternetMode {

// Internet mode is on: the check mark of "F1 Internet Mode".
inline bool On = false;

// The names of the internet populations graph's series (entries 0..50); only that
// graph uses them, and nothing else clears them.
inline std::array<std::string, 51> InternetGraphNames;

// Appended to the main window's caption while internet mode is on.
constexpr std::string_view CaptionMark = "    Internet Mode";

enum class SwitchResult {
  On,             // the teleporter is in the arena, in `teleporter`
  NeedsNickname,  // InternetNickname is empty: nothing changed
  FolderError,    // the exchange folders cannot be made or written: `error` says why
  TableFull,      // ten teleporters exist already: nothing changed
};

struct SwitchOutcome {
  SwitchResult result = SwitchResult::NeedsNickname;
  int teleporter = 0;
  std::string error;
};

// Steps of switching on that change the world: the folders Transfers/F1, its in
// and out below the program's folder, then the internet teleporter with its fixed
// values. Sets On only when the teleporter is in.
SwitchOutcome SwitchOn();

// Removes every internet teleporter (also those made in the teleporter dialog) and
// clears On.
void SwitchOff();

// The caption with the mark appended, and without it when it ends in it.
std::string WithCaptionMark(const std::string& caption);
std::string WithoutCaptionMark(const std::string& caption);

}  // namespace InternetMode
