#pragma once
// The scripts of the settings dialog: up to nine rules of a condition, a sysvar
// and an action. They are stored, shown, edited and saved with the settings; the
// simulation never evaluates them.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace optionsform {
class SettingsTextReader;
class SettingsTextWriter;
}  // namespace optionsform

struct ScriptRecord {
  std::int16_t Number = 0;  // 0: a free slot; else the slot's number when the script was added
  std::string Condition;
  std::string Item;  // a blank and a sysvar name, "None", or typed text
  std::string Action;

  friend bool operator==(const ScriptRecord&, const ScriptRecord&) = default;
};

constexpr int ScriptTableSize = 10;  // slots 0..9; 1..9 hold scripts

extern std::array<ScriptRecord, ScriptTableSize> ScriptTable;

namespace Scripts {

// The list line of slot k: " 1:  If Robot gains Sysvar --  nrg -- then Kill robot".
std::string ListLine(int k, const std::array<ScriptRecord, ScriptTableSize>& table = ScriptTable);

// The lines of the dialog's script list: one per used slot, in slot order.
std::vector<std::string> RefreshScriptList(const std::array<ScriptRecord, ScriptTableSize>& table = ScriptTable);

// The entries of the three choice boxes: "None" first in each, then the sysvars
// (each after a blank) for the item, the conditions and the actions.
struct ScriptCombos {
  std::vector<std::string> Condition, Item, Action;
};
ScriptCombos FillScriptCombos();

// "Add Script" with the three boxes' texts: the first free slot takes them. The
// message to show when refused ("Invalid entry", "Maximum number of Scripts
// exceeded"), or the empty text when added; the table is unchanged when refused.
// A text with a double quote or a line break is refused too: the settings file
// could not hold it.
std::string AddScriptFromForm(const std::string& condition, const std::string& item, const std::string& action,
                              std::array<ScriptRecord, ScriptTableSize>& table = ScriptTable);

// "Delete Selected Script" with the selected list line (empty when none): that
// line's slot is emptied and the later scripts move down one slot. The message to
// show when refused ("No Script selected"), else the empty text.
std::string DeleteSelectedScript(const std::string& line,
                                 std::array<ScriptRecord, ScriptTableSize>& table = ScriptTable);

// Slots 1..9 into the settings file being written, each as action, condition,
// number and item; free slots too.
void WriteScripts(optionsform::SettingsTextWriter& file,
                  const std::array<ScriptRecord, ScriptTableSize>& table = ScriptTable);

// Slots 1..9 from the settings file being read: each slot is emptied, then its four
// values are read, each only while the file has not ended.
void ReadScripts(optionsform::SettingsTextReader& file, std::array<ScriptRecord, ScriptTableSize>& table = ScriptTable);

}  // namespace Scripts
