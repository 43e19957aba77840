// The simulation file reader and its checks on any bytes: it accepts or refuses,
// never more. Putting an accepted file into the world (the whole robot table) is
// left to the WorldRun target, which runs it as well.
#include "FuzzWorld.h"
#include "storage/HDRoutines.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzworld::Prepare();
  BinaryIO::Reader file({data, size});
  try {
    HDRoutines::CheckSimFile(file);
  } catch (const BinaryIO::FormatError&) {
  }
  return 0;
}
