#pragma once
// The scripts of the settings dialog: up to nine rules of a condition, a sysvar
// and an action. They are stored, shown, edited and saved with the settings; the
// simulation never evaluates them.

#include <array>
#include <cstdint>
#include <string>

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

// Slots 1..9 into the settings file being written, each as action, condition,
// number and item; free slots too.
void WriteScripts(optionsform::SettingsTextWriter& file,
                  const std::array<ScriptRecord, ScriptTableSize>& table = ScriptTable);

// Slots 1..9 from the settings file being read: each slot is emptied, then its four
// values are read, each only while the file has not ended.
void ReadScripts(optionsform::SettingsTextReader& file, std::array<ScriptRecord, ScriptTableSize>& table = ScriptTable);

}  // namespace Scripts
