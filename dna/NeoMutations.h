#pragma once
// Mutation settings carried by every species and every robot, and the mutation
// engine that applies them.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "dna/DnaElement.h"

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

// ---------------------------------------------------------------------------
// The mutation engine. Every chance and length comes from the robot's own
// Mutables. Each mutation raises OverallMutations and NewMutations (both saturate
// at 32767) and puts one line in front of the robot's MutationDetails.

// The mutations of the robot in `robot`: at birth (`reproducing` not 0) copy
// errors, insertions, reversals, major and minor deletions; during life (0) point
// mutations and the delta mutation of a rate. A robot that mutated drifts in
// colour, one step per mutation, and gets a new sub-species number. Nothing
// happens with Enabled 0, or to a DNA whose DnaLength does not name its end
// element.
void ApplyMutations(std::int16_t robot, std::int16_t reproducing);

// The next sub-species number of the robot's species (after 32000 comes -32000).
std::int16_t BumpSubspecies(std::int16_t robot);

// The steps of ApplyMutations, each for one kind of mutation; the birth passes
// visit the positions 1 .. DnaLength - 1 that the DNA had when the pass began.
void DoPointMutations(std::int16_t robot);
// Draws the robot's next point mutation from the uniform draw `u`: a geometric
// wait in position-cycles gives the DNA position and the age it falls due at.
void ScheduleNextPointMutation(std::int16_t robot, float u);
void DoRateDrift(std::int16_t robot);
void DoCopyErrors(std::int16_t robot);
void DoInsertions(std::int16_t robot);
void DoReversals(std::int16_t robot);
void DoSmallDeletions(std::int16_t robot);
void DoLargeDeletions(std::int16_t robot);
// `n` steps of 20 up or down in one random colour channel, each held in 0..255.
void DriftColor(std::int16_t robot, std::int32_t n);
// Changes the elements start .. start + length - 1, stopping before the end
// element: each changes its value (with `percent` % chance) or its type. `kind`
// is the mutation type named in the log lines.
void AlterRun(std::int16_t robot, std::int32_t start, std::int32_t length, std::int32_t percent, int kind);

// ---------------------------------------------------------------------------
// DNA editing. A DNA never holds more than 32000 positions; `endPos` is the
// position of its end element, or -1 to have it found (and stored there).

constexpr int MaxDnaPositions = 32000;

// Makes the element the blank (-1, -1) that an opened gap holds.
void ClearElement(DnaElement& element);

// Opens `count` blank elements right after position `at` (0 .. endPos - 1); the
// tail, end element included, moves up. false, and no change, when the DNA would
// end beyond position 32000. endPos is not moved on: the caller adds count.
bool OpenGap(std::vector<DnaElement>& dna, std::int32_t at, std::int32_t count, std::int16_t& endPos);

// Removes the run start .. start + length - 1 (start 1 .. endPos - 1); a run that
// would take the end element with it removes nothing. On return endPos holds the
// new end position, and the array ends there.
void CutRun(std::vector<DnaElement>& dna, std::int32_t start, std::int32_t length, std::int16_t& endPos);

// Removes gene n, from its n-th cond through its stop; true when it did. A gene
// whose cond has no stop before the end element stays.
bool RemoveGene(std::vector<DnaElement>& dna, std::int32_t n);

// The DNA command delgene: for 0 < n <= the robot's count of start and else
// elements, removes gene n (counted by conds) and recounts the DNA usage; the
// DnaLength is found anew in any case. true only when a gene was removed.
bool RemoveGeneFromRobot(std::int16_t robot, std::int16_t n);

}  // namespace NeoMutations
