#include "dna/NeoMutations.h"

namespace NeoMutations {

std::string MutationKindName(int type) {
  static const char* const names[] = {"Point Mutation", "Minor Deletion", "Reversal",
                                      "Insertion",      "Amplification",  "Major Deletion",
                                      "Copy Error",     "Delta Mutation"};
  if (type < 0 || type > 7) return {};
  return names[type];
}

void SetDefaultMutationRates(MutablesRecord& m) {
  for (int t = 0; t < MutationTypeCount; ++t) {
    m.Rate[t] = 5000;
    m.Mean[t] = 1;
    m.StdDev[t] = 0;
  }
  m.Mean[MutationType::Reversal] = 3;
  m.StdDev[MutationType::Reversal] = 1;
  m.Mean[MutationType::MajorDeletion] = 3;
  m.StdDev[MutationType::MajorDeletion] = 1;
  m.Mean[MutationType::Delta] = 500;
  m.StdDev[MutationType::Delta] = 150;
  m.PointValuePercent = 80;
  m.CopyErrorValuePercent = 80;
}

}  // namespace NeoMutations
