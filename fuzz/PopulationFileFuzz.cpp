// The population file reader on any bytes, as files arrive from other participants.
#include "FuzzWorld.h"
#include "storage/PopulationFile.h"
#include "world/Teleport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzworld::Prepare();
  InternetSpeciesCount = 0;
  BinaryIO::Reader file({data, size});
  try {
    HDRoutines::ReadPopulationFile(file);
  } catch (const BinaryIO::FormatError&) {
  }
  return 0;
}
