#include "settings/Scripts.h"

#include "storage/SettingsFile.h"

std::array<ScriptRecord, ScriptTableSize> ScriptTable{};

namespace Scripts {

void WriteScripts(optionsform::SettingsTextWriter& file, const std::array<ScriptRecord, ScriptTableSize>& table) {
  for (int k = 1; k < ScriptTableSize; ++k) {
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
    if (!file.AtEnd()) script.Action = file.String();
    if (!file.AtEnd()) script.Condition = file.String();
    if (!file.AtEnd()) script.Number = file.Int();
    if (!file.AtEnd()) script.Item = file.String();
  }
}

}  // namespace Scripts
