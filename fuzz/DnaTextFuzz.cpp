// The DNA text reader on any text, as species files arrive from other users.
#include "FuzzWorld.h"
#include "dna/DNAManipulations.h"
#include "dna/DNATokenizing.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzworld::Prepare();
  static const bool names = (DNATokenizing::FillSysvarNames(), true);
  (void)names;
  // The robot as ScatterNewRobot leaves it before its file is read.
  RobotRecord& robot = RobotTable[1];
  robot = RobotRecord{};
  robot.Exist = -1;
  robot.DefCount = 1;
  robot.FName = "fuzz.txt";
  robot.Dna.assign(1, DnaElement{});
  DNATokenizing::DnaHeaderHold = {};
  std::istringstream text(std::string(reinterpret_cast<const char*>(data), size));
  try {
    DNAManipulations::ReadDnaLines(text, 1);
    // What was read can be listed and written.
    (void)DNATokenizing::BuildDnaFileText(1);
  } catch (const DNATokenizing::DnaWordError&) {
  }
  return 0;
}
