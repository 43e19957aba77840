#pragma once
// One entry of a robot's tie list. Every tie is stored twice, once at each of its
// two robots, and the two entries point at each other through Partner and
// PartnerSlot. A robot's list has entries 0..10: entry 0 is never used, ties sit
// in 1, 2, ... without gaps, and the list ends at the first entry whose Partner is
// 0 (entry 10 always has Partner 0, so a robot holds at most 9 ties).

#include <cstdint>

constexpr int TieListSize = 11;  // entries 0..10
constexpr int MaxTies = 9;       // entries 1..9 can hold a tie

// Values of TieRecord::TieType.
constexpr std::uint8_t SoftTie = 0;
constexpr std::uint8_t BoneTie = 3;  // hardened: stiff and holds its angle

struct TieRecord {
  std::int16_t Port = 0;         // the tie's number (value of `tie`; 0 for the birth tie)
  std::int16_t Partner = 0;      // slot of the robot at the other end; 0: free entry
  std::int16_t PartnerSlot = 0;  // index of this tie's entry in the partner's list
  float Angle = 0;               // direction the partner is held at, relative to the aim
  float Bend = 0;                // offset added to Angle for one step, then cleared
  std::int16_t AngleFixed = 0;   // flag: Angle is enforced
  std::int32_t QuickLength = 0;  // last tielen1..tielen4 value; only carried in files
  std::int32_t Length = 0;       // last tielen value; only carried in files
  std::int16_t SpareA = 0;
  std::int16_t Last = 0;         // lifetime counter
  std::int16_t SpareB = 0;
  std::int16_t Back = 0;           // flag: 0 at the robot that made the tie, -1 at the partner
  std::int16_t FlashTransfer = 0;  // flag: a transfer used the tie (cleared by the drawing)
  std::int16_t FlashMemory = 0;    // flag: a memory write went through the tie
  std::int16_t FlashShare = 0;     // flag: a share command used the tie
  float NaturalLength = 0;         // rest length, centre to centre, twips
  float Spring = 0;
  float Damping = 0;
  std::uint8_t TieType = SoftTie;

  friend bool operator==(const TieRecord&, const TieRecord&) = default;
};
