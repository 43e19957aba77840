/*
 * Checks that the default mutation rates replace whatever a record held while its Enabled value
 * survives, and that a mutation type number gives its display name, or an empty string outside 0
 * to 7.
 */
#include "dna/NeoMutations.h"

#include <gtest/gtest.h>

TEST(NeoMutations, DefaultRatesOverwriteJunkAndKeepEnabled) {
  for (std::int16_t enabled : {std::int16_t(0), std::int16_t(-1), std::int16_t(123)}) {
    MutablesRecord m;
    m.Enabled = enabled;
    // Every field set here starts at a value that differs from its default, so one that the call
    // skipped would fail the checks below.
    m.Rate.fill(-77);
    m.Mean.fill(123.5f);
    m.StdDev.fill(-9);
    m.PointValuePercent = -3;
    m.CopyErrorValuePercent = 999;
    NeoMutations::SetDefaultMutationRates(m);

    EXPECT_EQ(m.Enabled, enabled);
    for (int t = 0; t < MutationTypeCount; ++t) {
      float mean = 1, sd = 0;
      if (t == 2 || t == 5) mean = 3, sd = 1;
      if (t == 7) mean = 500, sd = 150;
      EXPECT_EQ(m.Rate[t], 5000.0f) << "type " << t;
      EXPECT_EQ(m.Mean[t], mean) << "type " << t;
      EXPECT_EQ(m.StdDev[t], sd) << "type " << t;
    }
    EXPECT_EQ(m.PointValuePercent, 80);
    EXPECT_EQ(m.CopyErrorValuePercent, 80);
  }
}

TEST(NeoMutations, KindNames) {
  struct Case { int type; const char* name; } cases[] = {
      {0, "Point Mutation"}, {1, "Minor Deletion"}, {2, "Reversal"},      {3, "Insertion"},
      {4, "Amplification"},  {5, "Major Deletion"}, {6, "Copy Error"},    {7, "Delta Mutation"},
      {8, ""},               {20, ""},              {-1, ""},             {32767, ""}};
  for (const auto& c : cases) EXPECT_EQ(NeoMutations::MutationKindName(c.type), c.name) << c.type;
}
