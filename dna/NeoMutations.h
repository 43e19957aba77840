#pragma once
// Mutation settings carried by every species and every robot, and the mutation
// engine that applies them.

#include <array>
#include <cstdint>
#include <string>

constexpr int MutationTypeCount = 21;  // indexes 0..20

namespace MutationType {
constexpr int Point = 0;
constexpr int MinorDeletion = 1;
constexpr int Reversal = 2;
constexpr int Insertion = 3;
constexpr int Amplification = 4;
constexpr int MajorDeletion = 5;
constexpr int CopyError = 6;
constexpr int Delta = 7;
constexpr int Translocation = 8;
}  // namespace MutationType

struct MutablesRecord {
  std::int16_t Enabled = 0;  // -1: mutates
  // One chance in Rate; a type applies only while its Rate is above 0 (a negative
  // Rate is a switched-off type that keeps its magnitude).
  std::array<float, MutationTypeCount> Rate{};
  std::array<float, MutationTypeCount> Mean{};
  std::array<float, MutationTypeCount> StdDev{};
  std::int16_t PointValuePercent = 0;
  std::int16_t CopyErrorValuePercent = 0;

  friend bool operator==(const MutablesRecord&, const MutablesRecord&) = default;
};

namespace NeoMutations {

// "Point Mutation" .. "Delta Mutation" for 0..7, the empty text for any other type.
std::string MutationKindName(int type);

// Fills the block with the default rates; Enabled is left as it was.
void SetDefaultMutationRates(MutablesRecord& m);

}  // namespace NeoMutations
