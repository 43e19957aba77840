#pragma once
// Multi-robot organisms: the robots reachable from one robot through ties, handled
// as one body when they are moved, killed or selected together.

#include <array>
#include <cstdint>

namespace Multibots {

constexpr int MaxOrganismCells = 50;

// The robots of an organism, from entry 0 on, followed by a 0; entry 50 is always
// 0, so at most 50 robots are listed.
using OrganismList = std::array<std::int16_t, MaxOrganismCells + 1>;

// Fills the list, whose entry 0 holds the starting robot and whose other entries
// are 0, breadth first: the partners of each listed robot in tie order. Robots
// beyond the fiftieth are left out.
void CollectOrganism(OrganismList& list);

// Moves the robot's organism by one offset so that its member nearest (x, y)
// comes one twip short of that point, on the side it came from.
void ShiftOrganismTo(std::int16_t robot, std::int32_t x, std::int32_t y);

// Removes every cell of the robot's organism without death particles.
void DestroyOrganism(std::int16_t robot);

// Highlights every cell of the robot's organism.
void MarkOrganism(std::int16_t robot);

}  // namespace Multibots
