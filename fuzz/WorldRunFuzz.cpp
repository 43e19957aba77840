// A simulation file that loads is run for a few cycles, and the world checks must
// hold after each: what the reader lets in must not break the world later.
#include "FuzzWorld.h"
#include "bench/Runner.h"
#include "world/WorldInvariants.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzworld::Prepare();
  std::string error;
  if (!Scenes::ResumeSimulation({data, size}, 1, error)) return 0;
  for (int cycle = 1; cycle <= 3; ++cycle) {
    if (Scenes::RunCycles(1).RestartRequested) break;
    const std::vector<std::string> broken = WorldInvariants::Check();
    if (!broken.empty()) {
      std::fprintf(stderr, "after cycle %d of the loaded world: %s\n", cycle, broken.front().c_str());
      std::abort();
    }
  }
  return 0;
}
