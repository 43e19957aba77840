#pragma once
// "Mutation Probabilities" without its window: the texts of each mutation type's
// page, what the rate box and the enabled toggle store into a MutablesRecord, and
// the combined chance of the five mutations applied when DNA is copied.

#include "dna/NeoMutations.h"

#include <string>

namespace MutationsProbability {

// The types the dialog shows, in the order its load selects them.
inline constexpr int LoadOrder[] = {1, 2, 3, 4, 5, 6, 7, 8, 0};
inline constexpr int ShownTypes = 9;

struct Page {
  const char* button;
  const char* frameCaption;
  const char* rateCaption;
  bool rateWrittenAgain;  // the rate box shows the full magnitude after the page
  bool hidden;            // the type's button is never shown
  bool slider;            // Point and Copy Error: the value-change slider
  std::string description;
};
const Page& PageOf(int type);

// The rate box as the page first writes it (the magnitude rounded) and again
// (the magnitude with seven significant digits).
std::string RoundedRateText(float rate);
std::string FullRateText(float rate);
// The rate box changed: a rate of 0 becomes 1 first, so that it has a sign; then
// the box's number times that sign.
void Probs_Change(MutablesRecord& m, int type, const std::string& text);
// The toggle shows `pressed`: a state that disagrees with the rate's sign flips
// it. Returns whether the type is now enabled (the caption "Enabled").
bool MutTypeEnabled_Click(MutablesRecord& m, int type, bool pressed);
inline const char* EnabledCaption(bool on) { return on ? "Enabled" : "Disabled"; }

// One chance in N that a copy suffers one of the five per-copy mutations;
// "Inf" when none can happen (unless `infTest` is off).
std::string Summation(const MutablesRecord& m, bool infTest = true);
float NoMutationChance(float rate);

// Numbers the bounds handlers write (15 significant digits) and the page's display
// fills (7).
std::string BoundText(double v);
std::string FillText(float v);

void Slider1_LostFocus(MutablesRecord& m, int type, int value);
void EnableAllCheck_Click(MutablesRecord& m, bool pressed);
inline const char* EnableAllCaption(bool pressed) { return pressed ? "All Enabled" : "All Disabled"; }
// "Default Rates": the record's default rates and the summation it then shows.
std::string DefaultRates_Click(MutablesRecord& m);

}  // namespace MutationsProbability
