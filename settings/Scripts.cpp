/*
 * Keeps the script table: adds, deletes and lists its rules, and moves them to and from the
 * settings file. Slot 0 is never used, and a slot counts as free when its Number is 0, which is
 * what listing and adding test. The list line ties display to table, because DeleteSelectedScript
 * reads the slot back out of the text that ListLine built. Adding takes the first free slot and
 * deleting closes the gap, so scripts stay packed from slot 1.
 */
#include "settings/Scripts.h"

#include "dna/DNATokenizing.h"
#include "settings/RunOptions.h"
#include "storage/SettingsFile.h"
#include "world/Numbers.h"

std::array<ScriptRecord, ScriptTableSize> ScriptTable{};

namespace Scripts {

std::string ListLine(int k, const std::array<ScriptRecord, ScriptTableSize>& table) {
  const ScriptRecord& s = table[k];
  // Shows the slot k, not the stored Number, which can differ once a deletion has moved the
  // script. The line's start must keep its form, a blank and then the digit, for
  // DeleteSelectedScript to find the slot.
  return Numbers::Str(k) + ":  If " + s.Condition + " Sysvar -- " + s.Item + " -- then " + s.Action;
}

std::vector<std::string> RefreshScriptList(const std::array<ScriptRecord, ScriptTableSize>& table) {
  std::vector<std::string> lines;
  for (int k = 1; k < ScriptTableSize; ++k)
    if (table[k].Number != 0) lines.push_back(ListLine(k, table));
  return lines;
}

ScriptCombos FillScriptCombos() {
  ScriptCombos c;
  c.Condition = {"None", "Robot gains", "Robot loses", "Robot DNA contains", "Robot DNA doesn't contain"};
  c.Action = {"None", "Pause and highlight robot", "Kill robot", "Take Snapshot"};
  c.Item.push_back("None");
  // The sysvars end at the first entry without a name, or at the table's end if it is full.
  for (int i = 1; i < DNATokenizing::SysvarTableSize && !DNATokenizing::SysvarTable[i].Name.empty(); ++i)
    c.Item.push_back(" " + DNATokenizing::SysvarTable[i].Name);
  return c;
}

std::string AddScriptFromForm(const std::string& condition, const std::string& item, const std::string& action,
                              std::array<ScriptRecord, ScriptTableSize>& table) {
  if (item == "None" || action == "Action" || condition == "Condition") return "Invalid entry";
  for (const std::string* text : {&condition, &item, &action})
    if (!optionsform::FitsSettingsFile(*text)) return "Invalid entry";
  for (int k = 1; k < ScriptTableSize; ++k) {
    if (table[k].Number != 0) continue;
    // Storing k, which is at least 1, is also what marks the slot as used.
    table[k] = ScriptRecord{static_cast<std::int16_t>(k), condition, item, action};
    return {};
  }
  return "Maximum number of Scripts exceeded";
}

std::string DeleteSelectedScript(const std::string& line, std::array<ScriptRecord, ScriptTableSize>& table) {
  if (line.empty() || line == "Scripts") return "No Script selected";
  // The slot is the digit after the line's leading blank.
  int k = line.size() > 1 ? static_cast<int>(Numbers::RoundClamp(Numbers::Val(line.substr(1, 1)), 0, 9)) : 0;
  // Slot 0 is refused here, and with it a line too short to hold a digit. One digit is enough
  // because the slots end at 9.
  if (k < 1) return "No Script selected";
  table[k] = ScriptRecord{};
  // One pass closes the gap, since each move empties the next slot for the following step.
  // Deleting slot 3 of five moves 4 to 3 and 5 to 4, leaving 5 free. The whole record moves, so
  // the script now in slot 3 still has Number 4. The loop stops at slot 8 because it reads i + 1.
  for (int i = 1; i < ScriptTableSize - 1; ++i) {
    if (table[i].Number != 0) continue;
    table[i] = table[i + 1];
    table[i + 1] = ScriptRecord{};
  }
  return {};
}

void WriteScripts(optionsform::SettingsTextWriter& file, const std::array<ScriptRecord, ScriptTableSize>& table) {
  for (int k = 1; k < ScriptTableSize; ++k) {
    // This order differs from the record's field order and must stay the same as in ReadScripts,
    // because the values are read back by position alone.
    file.String(table[k].Action);
    file.String(table[k].Condition);
    file.Int(table[k].Number);
    file.String(table[k].Item);
  }
}

void ReadScripts(optionsform::SettingsTextReader& file, std::array<ScriptRecord, ScriptTableSize>& table) {
  for (int k = 1; k < ScriptTableSize; ++k) {
    ScriptRecord& script = table[k];
    script = ScriptRecord{};
    // The end is tested before every value, so a file that stops early leaves the rest empty; if
    // it stops before the number, the slot stays free.
    if (!file.AtEnd()) script.Action = file.String();
    if (!file.AtEnd()) script.Condition = file.String();
    if (!file.AtEnd()) script.Number = file.Int();
    if (!file.AtEnd()) script.Item = file.String();
  }
}

}  // namespace Scripts
