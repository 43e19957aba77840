#pragma once
// One entry of a robot's tie list. Every tie is stored twice, once at each of its
// two robots, and the two entries point at each other through Partner and
// PartnerSlot. A robot's list has entries 0..10: entry 0 is never used, ties sit
// in 1, 2, ... without gaps, and the list ends at the first entry whose Partner is
// 0 (entry 10 always has Partner 0, so a robot holds at most 9 ties).

#include <cstdint>

#include "dna/DNATokenizing.h"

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

// Memory cells through which the DNA makes, steers and reads ties.
namespace TieCell {
constexpr int tie = DNATokenizing::SysvarLocation("tie");  // make a tie with this number to the robot seen
constexpr int stifftie = DNATokenizing::SysvarLocation("stifftie");  // stiffness 1..40 of the selected bone ties
constexpr int tieang = DNATokenizing::SysvarLocation("tieang");  // bend the selected ties for one step (1/100 rad)
constexpr int tielen = DNATokenizing::SysvarLocation("tielen");  // length request for the selected ties
constexpr int tieloc = DNATokenizing::SysvarLocation("tieloc");  // memory write (1..1000) or transfer (-1, -3, -4, -6)
constexpr int tieval = DNATokenizing::SysvarLocation("tieval");  // value or amount of tieloc
constexpr int tiepres = DNATokenizing::SysvarLocation("tiepres");  // number of the last tie in the list
constexpr int tienum = DNATokenizing::SysvarLocation("tienum");  // selects ties by number for the commands
constexpr int numties = DNATokenizing::SysvarLocation("numties");
constexpr int deltie = DNATokenizing::SysvarLocation("deltie");  // cut every tie with this number
constexpr int fixang = DNATokenizing::SysvarLocation("fixang");  // held angle of the selected bone ties (1/200 rad)
constexpr int fixlen = DNATokenizing::SysvarLocation("fixlen");  // rest length of the selected bone ties
constexpr int multi = DNATokenizing::SysvarLocation("multi");  // 1 while the robot has hardened a tie
constexpr int readtie = DNATokenizing::SysvarLocation("readtie");  // the tie whose partner the senses read
constexpr int tieang1 = DNATokenizing::SysvarLocation("tieang1");  // tieang1..tieang4: angle of entries 1..4
constexpr int tielen1 = DNATokenizing::SysvarLocation("tielen1");  // tielen1..tielen4: quick length of entries 1..4
constexpr int sharenrg = DNATokenizing::SysvarLocation("sharenrg");
constexpr int sharewaste = DNATokenizing::SysvarLocation("sharewaste");
constexpr int shareshell = DNATokenizing::SysvarLocation("shareshell");
constexpr int shareslime = DNATokenizing::SysvarLocation("shareslime");
constexpr int NoAngle = 32000;  // fixang and tieang1..4: no command
}  // namespace TieCell

namespace Ties {

// Robot a ties itself to robot b, replacing a tie the two already have. Refused
// when the bodies' centres are more than 1.5 x length apart, when b's slime stops
// it, or when either list is full; made or refused, b loses 20 slime and a pays
// the tie cost. One draw from the generator whenever a exists.
void CreateTie(std::int16_t a, std::int16_t b, std::int32_t length, std::int16_t last, std::int16_t port);

// Removes the first tie between a and b from both lists; the later entries move
// down one place and their partners are told the new index. No tie: no change.
void CutTie(std::int16_t a, std::int16_t b);

// Removes every tie of the robot in `slot`, at both ends.
void CutAllTies(std::int16_t slot);

// The first entry of a's list to b that is not a temporary tie (Last below 1); 0
// when there is none.
std::int16_t FindTieTo(std::int16_t a, std::int16_t b);

// Turns a's end of tie k into a bone tie (and marks a as a multi-robot cell); the
// initiator's end also starts holding the partner at its present angle.
void HardenTie(std::int16_t a, std::int16_t k);

// MultibotBody of the robot in `r`: its own Body plus, while Multibot is set, the
// Body of the partner of every tie, soft or hardened.
void WeighOrganism(std::int16_t r);

// Each channel of the colour &HBBGGRR moved halfway toward 255.
std::int32_t LighterColor(std::int32_t color);

// The index of the partner's entry for the tie in a's entry k; 0 when the entry
// is free or its partner holds no matching entry.
std::int16_t PartnerEntry(std::int16_t a, std::int16_t k);

// The end of the robot's tie k that belongs to the robot that made the tie (the
// end from which the tie is drawn): the robot's own entry, or its partner's;
// null when that cannot be reached.
TieRecord* InitiatorEnd(std::int16_t robot, std::int16_t k);

// The robot's tie commands of this cycle (pass C): sharing, the tie count,
// deleting, angles, lengths, stiffness, bends and transfers through ties.
void TieCommands(std::int16_t robot);

// Fills the tie senses from the partner of the tie selected by readtie (or
// tiepres), or clears them when the robot has no tie.
void ReadTiePartner(std::int16_t robot);

// Fills the tie senses of `robot` from the partner of its tie k.
void FillTieSenses(std::int16_t robot, std::int16_t k);

// Bends the held angle of tie k by v/100 radian (v within -100..100) for one
// step, the partner's end the other way; clears v.
void SetTieAngle(std::int16_t robot, std::int16_t k, std::int16_t& v);

// Records the length v (beyond +-100: +-1000) on both ends of tie k; clears v.
void SetTieLength(std::int16_t robot, std::int16_t k, std::int16_t& v);

}  // namespace Ties
