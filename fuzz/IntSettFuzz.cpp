// The internet settings reader (intsett.ini) on any text.
#include "FuzzWorld.h"
#include "storage/BinaryIO.h"
#include "storage/IntSett.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Each input gets fresh boxes, so nothing read from one text carries over in them; a FileError
// counts as a normal refusal, any other exception escapes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzworld::Prepare();
  optionsform::InternetBoxes boxes;
  try {
    optionsform::IntSettFromText({reinterpret_cast<const char*>(data), size}, "intsett.ini", boxes);
  } catch (const BinaryIO::FileError&) {
  }
  return 0;
}
