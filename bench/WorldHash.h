#pragma once
// A fingerprint of the world: every field of every live robot and of every live
// shot, bit for bit (reals by their bit patterns), with the slot each lives in, the
// obstacles, and the counters that drive the next cycle (cycle count, census,
// highest slot, shot table bookkeeping, energy ring, cost regulation). Two worlds
// that will run alike hash alike; any difference a cycle could make shows.
//
// Free slots are left out: they keep stale values that no rule reads.

#include <cstdint>

namespace Scenes {

std::uint64_t WorldHash();
// The parts on their own, for telling where two worlds part.
std::uint64_t RobotsHash();
std::uint64_t ShotsHash();

}  // namespace Scenes
