// One robot record on any bytes.
#include "FuzzWorld.h"
#include "storage/HDRoutines.h"

#include <cstddef>
#include <cstdint>

// The fields are read into a local robot rather than a RobotTable slot, and a FormatError simply
// ends the input as refused.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzworld::Prepare();
  BinaryIO::Reader file({data, size});
  RobotRecord robot;
  try {
    HDRoutines::ReadRobotFields(file, robot);
  } catch (const BinaryIO::FormatError&) {
  }
  return 0;
}
