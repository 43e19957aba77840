/*
 * Keeps a mutation type's odds and its on/off state in one signed number: the magnitude is N in "1
 * chance in N", and only a positive rate counts as enabled. The rate box changes the magnitude and
 * the toggle flips the sign, so a disabled type remembers its odds. Summation then combines the
 * positive rates of the copy mutations into one figure. The changes go to the MutablesRecord the
 * caller passes in; the page texts are a constant table.
 */
#include "settings/MutationsProbability.h"

#include "world/Numbers.h"

#include <cmath>

namespace MutationsProbability {

namespace {

constexpr const char* PerCopy = "1 chance in  XXXXXXX per bp per copy";

// Only changes the type for indexing; there is no range check, so callers must pass a valid index
// into Rate.
std::size_t At(int type) { return static_cast<std::size_t>(type); }

}  // namespace

// Rows are found by type number, so their order must match the types. A number outside the table
// gets row 0, the Point page. The table is built on the first call and lives on, so the returned
// reference stays valid.
const Page& PageOf(int type) {
  static const Page pages[ShownTypes] = {
      {"Point", "Length", "1 chance in  XXXXXXX 000 per bp per cycle", true, false, true,
       "A small scale mutation that causes a small series of commands to change.  It may occur at any time in a "
       "bots life.  Represents environmental mutations such as UV light or an error in DNA maintenance.  Length "
       "should be kept relatively small to mirror real life (~1 bp).  Unlike other mutations, point mutation "
       "chances are given as 1 in X per bp per kilocycles, so they occur quite independantly of reproduction "
       "rate.  To find the liklihood of at least one mutation over any length of time: 1/(1 - (1-1/X)^(how many "
       "cycles)) = Y, as in 1 chance in Y per that many cycles.  Finding the probable number of mutations in that "
       "range is more difficult.  (Lookup Negative Binomial Distribution)."},
      {"Minor Deletion", "Length", PerCopy, true, false, false, "A small series of bp are deleted from the genome."},
      {"Reversal", "Length of Reversal", PerCopy, false, false, false,
       "A series of bp are reversed in the genome.  For example, '2 3 > or' becomes 'or > 3 2'.  Length of "
       "reversal should be >= 2."},
      {"Insertion", "Length", PerCopy, true, false, false,
       "A run of random bp are inserted into the genome.  The size of this run should be fairly small."},
      {"Amplification", "Length", PerCopy, true, true, false,
       "A series of bp are replicated and inserted in another place in the genome."},
      {"Major Deletion", "Length", PerCopy, true, false, false,
       "A relatively long series of bp are deleted from the genome.  This can be quite disasterous, so set "
       "probabilities wisely."},
      {"Copy Error", "Length", PerCopy, true, false, true,
       "Similar to point mutations, but these occur during DNA replication for reproduction or viruses.  A small "
       "series (usually 1 bp) is changed in either parent or child."},
      {"Delta Mutation", "Standard Deviation", "1 chance in  XXXXXXX 00 per cycle", false, false, false,
       "The mutation rates of a bot are allowed to change slowly over time.  This change in mutation rates can "
       "include Delta Mutations as well.  Theoretically, it may be possible for a bot to figure out its own "
       "optimal mutation rate."},
      {"Translocation", "Length", PerCopy, false, true, false,
       "Tranlocation moves a segment of DNA from one location to another in the genome."},
  };
  return pages[type >= 0 && type < ShownTypes ? type : 0];
}

// The sign is dropped in both texts because it only marks a disabled type.
std::string RoundedRateText(float rate) { return Numbers::Plain(Numbers::RoundHalfEven(std::fabs(double{rate}))); }
std::string FullRateText(float rate) { return FillText(std::fabs(rate)); }

// With a rate of -5000, typing "200" stores -200 and the type stays disabled. A stored 0 has no
// sign left to keep, so the next number is multiplied by 1.
void Probs_Change(MutablesRecord& m, int type, const std::string& text) {
  float& rate = m.Rate[At(type)];
  if (rate == 0) rate = 1;
  const double sign = rate < 0 ? -1 : 1;
  rate = static_cast<float>(Numbers::Val(text) * sign);
}

bool MutTypeEnabled_Click(MutablesRecord& m, int type, bool pressed) {
  float& rate = m.Rate[At(type)];
  const int s = rate > 0 ? 1 : rate < 0 ? -1 : 0;
  // Maps the sign -1, 0 or 1 to 0, 0.5 or 1 to compare it with the toggle. A rate of -5000 with
  // the toggle pressed compares 1 with 0, so the rate becomes 5000 and the result is true.
  int now = s;
  // A rate of 0 stands half way: it always disagrees, and stays 0.
  if ((pressed ? 1.0 : 0.0) != (s + 1) / 2.0) {
    now = -s;
    rate = std::fabs(rate) * static_cast<float>(now);
  }
  return now == 1;
}

// A disabled or zero rate gives 1, which leaves Summation's product unchanged; a rate of 1000
// gives 0.999.
float NoMutationChance(float rate) { return rate > 0 ? 1.0f - 1.0f / rate : 1.0f; }

std::string Summation(const MutablesRecord& m, bool infTest) {
  // Multiplies the chances of escaping each type. Two types at 1000 with the rest disabled give
  // 0.998001, so d is 0.001999 and the text is "500".
  float product = 1;
  for (int t : {MutationType::MinorDeletion, MutationType::Reversal, MutationType::Insertion,
                MutationType::MajorDeletion, MutationType::CopyError})
    product *= NoMutationChance(m.Rate[At(t)]);
  const float d = 1.0f - product;
  // The test sees single precision: a rate of 1000000000 makes NoMutationChance round to exactly
  // 1, so such rare mutations also count as none.
  if (infTest && d == 0) return "Inf";
  return Numbers::Plain(Numbers::RoundHalfEven(double{1.0f / d}));
}

std::string BoundText(double v) { return Numbers::Plain(v); }
std::string FillText(float v) { return Numbers::PlainSingle(v); }

// A type other than these two has no value-change field here and leaves the record untouched.
void Slider1_LostFocus(MutablesRecord& m, int type, int value) {
  if (type == MutationType::Point) m.PointValuePercent = static_cast<std::int16_t>(value);
  if (type == MutationType::CopyError) m.CopyErrorValuePercent = static_cast<std::int16_t>(value);
}

void EnableAllCheck_Click(MutablesRecord& m, bool pressed) { m.Enabled = Numbers::Flag(pressed); }

std::string DefaultRates_Click(MutablesRecord& m) {
  // The defaults must be in the record first, since Summation reads the rates back from it.
  NeoMutations::SetDefaultMutationRates(m);
  return Summation(m, false);
}

}  // namespace MutationsProbability
