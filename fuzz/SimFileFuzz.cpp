// The simulation file reader on any bytes: it loads or refuses, never more.
#include "FuzzWorld.h"
#include "storage/HDRoutines.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzworld::Prepare();
  BinaryIO::Reader file({data, size});
  try {
    HDRoutines::ReadSimFile(file);
  } catch (const BinaryIO::FormatError&) {
  }
  return 0;
}
