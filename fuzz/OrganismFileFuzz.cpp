// The organism file reader on any bytes, as files arrive from other users.
#include "FuzzWorld.h"
#include "storage/HDRoutines.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzworld::Prepare();
  BinaryIO::Reader file({data, size});
  try {
    HDRoutines::ReadOrganismFile(file, 2000, 3000);
  } catch (const BinaryIO::FormatError&) {
  }
  return 0;
}
