// The settings file reader on any text.
#include "FuzzWorld.h"
#include "settings/Scripts.h"
#include "storage/SettingsFile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// No exception is caught here, so one leaving the reader ends the run; Prepare fills TmpOtps on
// its first call only, not per input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzworld::Prepare();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  optionsform::ReadSettFromText(text, "fuzz.set", TmpOtps, ScriptTable);
  return 0;
}
