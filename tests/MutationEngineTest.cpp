// The mutation engine: each kind of mutation on a fixed DNA with scripted draws,
// the log lines it writes, the guards against rates that would hang or overflow,
// and the DNA editing it builds on (gaps, cut runs, gene removal).

#include "dna/DNAManipulations.h"
#include "dna/DNATokenizing.h"
#include "dna/NeoMutations.h"
#include "settings/SettingsRecord.h"
#include "world/Common.h"
#include "world/Robots.h"

#include "DnaTestSupport.h"
#include "PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr float Hit = 0.0f;   // a uniform draw inside every chance
constexpr float Miss = 0.9f;  // ... and outside every chance of 1 in 5000

// A list of scripted uniform draws, built in the order the engine takes them.
struct Draws {
  std::deque<float> values;
  Draws& operator<<(float u) {
    values.push_back(u);
    return *this;
  }
  Draws& operator<<(const std::vector<float>& us) {
    values.insert(values.end(), us.begin(), us.end());
    return *this;
  }
  Draws& Repeat(float u, int n) {
    values.insert(values.end(), static_cast<std::size_t>(n), u);
    return *this;
  }
};

// The two draws after which the polar method returns the standard deviate g and
// keeps 0 as its spare (so the next deviate takes no draw and is 0).
std::vector<float> Deviate(double g) {
  const double t = (g < 0 ? -1 : 1) * std::exp(-g * g / 4);
  return {0.5f, static_cast<float>((t + 1) / 2)};
}

// RandomInt(low, high) gives k from this draw.
float Pick(int k, int low, int high) { return (k - low + 0.5f) / float(high - low + 1); }

// The words of a DNA up to its first end element, "VOID" for a blank.
std::string Words(const std::vector<DnaElement>& dna) {
  std::string s;
  for (std::size_t p = 1; p < dna.size(); ++p) {
    std::string w = DNATokenizing::ConvertToken(dna[p], 0, false);
    if (!s.empty()) s += ' ';
    s += w.empty() ? "VOID" : w;
    if (dna[p] == EndElement) break;
  }
  return s;
}

class MutationEngineTest : public physicstest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Common::GaussSpare = {};
    LiveSettings.TotalCycles = 100;
  }
  void TearDown() override {
    Common::GaussSpare = {};
    WorldTest::TearDown();
  }

  // Robot 1 with the DNA of `code`, the default rates and mutation switched on.
  static RobotRecord& Mutant(std::string_view code) {
    RobotRecord& r = physicstest::PlaceRobot(1, 5000, 5000);
    r.Dna = dnatest::Code(code);
    r.DnaLength = static_cast<std::int16_t>(DNAManipulations::FindEndPosition(r.Dna));
    NeoMutations::SetDefaultMutationRates(r.Mutables);
    r.Mutables.Enabled = -1;
    return r;
  }

  // Robot 1 with `words` numbers 20 and the default rates.
  static RobotRecord& LongMutant(int words) {
    RobotRecord& r = Mutant("");
    r.Dna.assign(1, DnaElement{});
    r.Dna.insert(r.Dna.end(), static_cast<std::size_t>(words), DnaElement{0, 20});
    r.Dna.push_back(EndElement);
    r.DnaLength = static_cast<std::int16_t>(words + 1);
    return r;
  }

  void Script(const Draws& d) { left_ = &ScriptDraws(d.values); }
  std::size_t DrawsLeft() const { return left_ ? left_->size() : 0; }

 private:
  std::deque<float>* left_ = nullptr;
};

// ---------------------------------------------------------------------------
// Changing a run

TEST_F(MutationEngineTest, ValueChangesOfNumbersAndKeywords) {
  struct Row {
    const char* code;
    int start;
    int kind;
    Draws draws;
    const char* after;
    const char* log;
  };
  const std::vector<Row> rows = {
      // A negative number always becomes 1 (the spread is negative).
      {"-3", 1, 6, Draws{} << Hit << 0.0f, "1", "Copy Error changed number from-3 to1 at position1 during cycle100"},
      // 250: a normal value with spread 25 around it (deviate 2 gives 300).
      {"250", 1, 6, Draws{} << Hit << 0.0f << Deviate(2), "300",
       "Copy Error changed number from250 to300 at position1 during cycle100"},
      // 0 with a negative drawn sign becomes 1; with a positive one spread 10.
      {"0", 1, 6, Draws{} << Hit << 0.0f, "1", "Copy Error changed number from0 to1 at position1 during cycle100"},
      {"0", 1, 6, Draws{} << Hit << 0.99f << Deviate(2), "20",
       "Copy Error changed number from0 to20 at position1 during cycle100"},
      // A draw that gives the old value back is drawn again (twice here: 20.1,
      // then the spare deviate 0).
      {"20", 1, 0, Draws{} << Hit << 0.0f << Deviate(0.01) << 0.0f << 0.0f << Deviate(2), "40",
       "Point Mutation changed number from20 to40 at position1 during cycle100"},
      // A keyword changes to another of its family: store becomes inc or dec.
      {"store", 1, 6, Draws{} << Hit << Pick(1, 1, 3) << Pick(2, 1, 3), "inc",
       "Copy Error changed value of store command from store to inc at position1 during cycle100"},
      {"20 store", 2, 0, Draws{} << Hit << Pick(3, 1, 3), "20 dec",
       "Point Mutation changed value of store command from store to dec at position2 during cycle100"},
  };
  for (const Row& row : rows) {
    Common::GaussSpare = {};
    RobotRecord& r = Mutant(row.code);
    Script(row.draws);
    NeoMutations::AlterRun(1, row.start, 1, 100, row.kind);
    EXPECT_EQ(Words(r.Dna), std::string(row.after) + " end") << row.code;
    EXPECT_EQ(r.MutationDetails, std::string(row.log) + "\r\n") << row.code;
    EXPECT_EQ(r.NewMutations, 1) << row.code;
    EXPECT_EQ(r.OverallMutations, 1) << row.code;
    EXPECT_EQ(DrawsLeft(), 0u) << row.code;
  }
}

TEST_F(MutationEngineTest, TypeChangesNeverKeepTheTypeNorMakeUnnamedOnes) {
  struct Row {
    const char* code;
    Draws draws;
    const char* after;
    const char* log;
  };
  const std::vector<Row> rows = {
      // The same type (7), type 8 and type 10 are drawn again; inc (2) becomes the
      // second condition.
      {"inc", Draws{} << 0.5f << Pick(7, 0, 20) << Pick(8, 0, 20) << Pick(10, 0, 20) << Pick(5, 0, 20), ">",
       "Copy Error changed the store command: inc to the condition: > at position1 during cycle100"},
      // The value is taken modulo the family size with the dividend's sign; below 1
      // it becomes 1.
      {"-250", Draws{} << 0.5f << Pick(6, 0, 20), "and",
       "Copy Error changed the number: -250 to the logic operator: and at position1 during cycle100"},
      {"20", Draws{} << 0.5f << Pick(9, 0, 20), "cond",
       "Copy Error changed the number: 20 to the flow command: cond at position1 during cycle100"},
      // A number keeps the old value, and shows by the sysvar it names.
      {"inc", Draws{} << 0.5f << Pick(0, 0, 20), "2",
       "Copy Error changed the store command: inc to the number: .dn at position1 during cycle100"},
  };
  for (const Row& row : rows) {
    RobotRecord& r = Mutant(row.code);
    Script(row.draws);
    NeoMutations::AlterRun(1, 1, 1, 0, 6);
    EXPECT_EQ(Words(r.Dna), std::string(row.after) + " end") << row.code;
    EXPECT_EQ(r.MutationDetails, std::string(row.log) + "\r\n") << row.code;
    EXPECT_EQ(DrawsLeft(), 0u) << row.code;
  }

  // Whatever is drawn, the new type is named and differs from the old one.
  Common::SetUniformSource({});
  for (int i = 0; i < 2000; ++i) {
    RobotRecord& r = Mutant("20 inc");
    const std::int16_t old = r.Dna[1 + i % 2].Type;
    NeoMutations::AlterRun(1, 1 + i % 2, 1, 0, 6);
    const int t = r.Dna[1 + i % 2].Type;
    EXPECT_TRUE(t >= 0 && t <= 9 && t != 8 && t != old) << t;
    if (t >= 2) {
      EXPECT_GE(r.Dna[1 + i % 2].Value, 1);
    }
  }
}

TEST_F(MutationEngineTest, ARunStopsAtTheEndAndAtABlank) {
  // Asked for five elements, the run changes the two before the end element.
  RobotRecord& r = Mutant("20 30");
  Script(Draws{} << 0.5f << Pick(5, 0, 20) << 0.5f << Pick(5, 0, 20));
  NeoMutations::AlterRun(1, 1, 5, 0, 6);
  EXPECT_EQ(Words(r.Dna), "< < end");
  EXPECT_EQ(r.NewMutations, 2);

  // A value change that meets a blank ends the run there, unlogged.
  RobotRecord& b = Mutant("20 30 40");
  b.Dna[2] = BlankElement;
  Script(Draws{} << Hit << 0.0f << Deviate(2) << Hit);
  NeoMutations::AlterRun(1, 1, 3, 100, 6);
  EXPECT_EQ(Words(b.Dna), "40 VOID 40 end");
  EXPECT_EQ(b.NewMutations, 1);

  // A run that starts outside the DNA changes nothing and takes no draw.
  for (int start : {0, -5, 3, 99}) {
    RobotRecord& o = Mutant("20 30");
    Script(Draws{});
    NeoMutations::AlterRun(1, start, 2, 50, 6);
    EXPECT_EQ(Words(o.Dna), "20 30 end") << start;
  }
}

// ---------------------------------------------------------------------------
// Birth passes

TEST_F(MutationEngineTest, InsertionsFollowTheirElementsOfTheOldDna) {
  RobotRecord& r = Mutant("10 20 30 40 50 60");
  r.MutationDetails = "older line\r\n";
  Script(Draws{} << Miss                                   // position 1
                 << Hit << Deviate(1)                      // position 2: one element
                 << Hit                                    //   its value (spread 500 x spare 0)
                 << 0.5f << Pick(7, 0, 20)                 //   its type: a store command
                 << Miss                                   // position 3
                 << Hit << Deviate(1) << Hit               // position 4, shifted by one
                 << 0.5f << Pick(5, 0, 20)                 //   a condition
                 << Miss << Miss);                         // positions 5 and 6
  NeoMutations::DoInsertions(1);
  EXPECT_EQ(Words(r.Dna), "10 20 store 30 40 < 50 60 end");
  EXPECT_EQ(r.DnaLength, 9);
  EXPECT_EQ(r.NewMutations, 2);
  EXPECT_EQ(r.MutationDetails,
            "Insertion changed the :  to the condition: < at position6 during cycle100\r\n"
            "Insertion changed the :  to the store command: store at position3 during cycle100\r\n"
            "older line\r\n");
  EXPECT_EQ(DrawsLeft(), 0u);
}

TEST_F(MutationEngineTest, InsertedElementsAfterTheFirstKeepTheBlankValue) {
  RobotRecord& r = Mutant("10 20");
  r.Mutables.Mean[MutationType::Insertion] = 2;
  Script(Draws{} << Hit << Deviate(1) << Hit << 0.5f << Pick(7, 0, 20) << 0.5f << Pick(0, 0, 20) << Miss);
  NeoMutations::DoInsertions(1);
  ASSERT_EQ(r.DnaLength, 5);
  EXPECT_EQ(r.Dna[2], (DnaElement{7, 1}));   // value 0 from the spare: 0 mod 3 gives 1
  EXPECT_EQ(r.Dna[3], (DnaElement{0, -1}));  // a number -1
  EXPECT_EQ(r.Dna[4], (DnaElement{0, 20}));
  EXPECT_EQ(r.NewMutations, 2);
}

TEST_F(MutationEngineTest, InsertionsNeverGrowTheDnaBeyond32000) {
  // Every position inserts one element (a mean of 0 is taken as 1) until the DNA
  // ends at 32000; later gaps are refused.
  RobotRecord& r = LongMutant(31990);
  r.Mutables.Rate[MutationType::Insertion] = 1;
  r.Mutables.Mean[MutationType::Insertion] = 0;
  Common::SetUniformSource({});
  NeoMutations::DoInsertions(1);
  EXPECT_EQ(r.DnaLength, 32000);
  EXPECT_EQ(DNAManipulations::FindEndPosition(r.Dna), 32000);
  EXPECT_EQ(r.Mutables.Mean[MutationType::Insertion], 1.0f);
  EXPECT_EQ(r.NewMutations, 9);

  // A mean that (almost) never gives a positive length skips the insertion
  // instead of drawing for ever.
  RobotRecord& small = Mutant("20 30 40");
  small.Mutables.Rate[MutationType::Insertion] = 1;
  small.Mutables.Mean[MutationType::Insertion] = 0.3f;
  NeoMutations::DoInsertions(1);
  EXPECT_EQ(Words(small.Dna), "20 30 40 end");
  EXPECT_EQ(small.DnaLength, 4);
}

TEST_F(MutationEngineTest, ReversalsTurnARunAroundItsCentre) {
  RobotRecord& r = Mutant("21 22 23 24 25 26 27 28 29 30 31 32 33 34 35");
  Script((Draws{}.Repeat(Miss, 9) << Hit << Deviate(2)).Repeat(Miss, 5));
  NeoMutations::DoReversals(1);  // length 3 + 2 = 5, half-width 2
  EXPECT_EQ(Words(r.Dna), "21 22 23 24 25 26 27 32 31 30 29 28 33 34 35 end");
  EXPECT_EQ(r.MutationDetails, "Reversal of5bps centered at 10 during cycle100\r\n");
  EXPECT_EQ(r.NewMutations, 1);

  // At position 1 there is nothing to turn; a mean below 2 is raised to 2 first.
  RobotRecord& edge = Mutant("21 22 23 24");
  edge.Mutables.Mean[MutationType::Reversal] = 1;
  Script((Draws{} << Hit << Deviate(2)).Repeat(Miss, 3));
  NeoMutations::DoReversals(1);
  EXPECT_EQ(Words(edge.Dna), "21 22 23 24 end");
  EXPECT_EQ(edge.MutationDetails, "");
  EXPECT_EQ(edge.NewMutations, 0);
  EXPECT_EQ(edge.Mutables.Mean[MutationType::Reversal], 2.0f);
}

TEST_F(MutationEngineTest, DeletionsCutRunsButNeverTheLastElement) {
  struct Row {
    int type;
    int hitAt;
    const char* after;
    const char* log;
  };
  const Row rows[] = {
      {1, 8, "21 22 23 24 25 26 27 31 32 end", "Minor Deletion deleted a run of3 bps at position8 during cycle100\r\n"},
      {5, 8, "21 22 23 24 25 26 27 31 32 end", "Major Deletion deleted a run of3 bps at position8 during cycle100\r\n"},
      // Cut to end before the last element: 10 and 11 go, 12 stays.
      {1, 10, "21 22 23 24 25 26 27 28 29 32 end", "Minor Deletion deleted a run of2 bps at position10 during cycle100\r\n"},
      {1, 12, "21 22 23 24 25 26 27 28 29 30 31 32 end", ""},
  };
  for (const Row& row : rows) {
    Common::GaussSpare = {};
    RobotRecord& r = Mutant("21 22 23 24 25 26 27 28 29 30 31 32");
    r.Mutables.Mean[row.type] = 3;
    r.Mutables.StdDev[row.type] = 0;
    // The pass visits all 12 positions of the DNA it began with.
    Script((Draws{}.Repeat(Miss, row.hitAt - 1) << Hit << Deviate(1)).Repeat(Miss, 12 - row.hitAt));
    if (row.type == 1) NeoMutations::DoSmallDeletions(1);
    else NeoMutations::DoLargeDeletions(1);
    EXPECT_EQ(Words(r.Dna), row.after) << row.type << " at " << row.hitAt;
    EXPECT_EQ(r.DnaLength, DNAManipulations::FindEndPosition(r.Dna));
    EXPECT_EQ(r.Dna.size(), static_cast<std::size_t>(r.DnaLength) + 1);
    EXPECT_EQ(r.MutationDetails, row.log);
    EXPECT_EQ(DrawsLeft(), 0u);
  }

  // A mean below 1 is raised to 1 before the pass, hit or not.
  RobotRecord& r = Mutant("21 22");
  r.Mutables.Mean[MutationType::MinorDeletion] = 0.2f;
  Script(Draws{}.Repeat(Miss, 2));
  NeoMutations::DoSmallDeletions(1);
  EXPECT_EQ(r.Mutables.Mean[MutationType::MinorDeletion], 1.0f);
}

// ---------------------------------------------------------------------------
// During life

TEST_F(MutationEngineTest, DeltaMutationsMoveARate) {
  struct Row {
    const char* what;
    std::function<void(MutablesRecord&)> setUp;
    Draws draws;
    int type;          // the rate that should change
    float rateAfter;
    const char* log;   // "" for no change
  };
  const float hit = 0.999999f;   // above 1 - 1/(5000 x 100)
  const float miss = 0.999997f;
  const std::vector<Row> rows = {
      {"above 32000 drifts to 1", [](MutablesRecord& m) { m.Rate[3] = 40000; },
       Draws{} << hit << Pick(3, 0, 7), 3, 1, "Delta mutations changed Insertion from 1 in40000 to 1 in1"},
      {"switched-off types are drawn again", [](MutablesRecord& m) { m.Rate[1] = -5; },
       Draws{} << hit << Pick(1, 0, 7) << Pick(2, 0, 7) << Deviate(1), 2, 5500,
       "Delta mutations changed Reversal from 1 in5000 to 1 in5500"},
      {"no deviation sets the spread to 50", [](MutablesRecord& m) { m.StdDev[7] = 0; },
       Draws{} << hit << Pick(0, 0, 7) << Deviate(1), 0, 5050,
       "Delta mutations changed Point Mutation from 1 in5000 to 1 in5050"},
      {"rates print as Singles", [](MutablesRecord& m) { m.Mean[7] = 0.5f; },
       Draws{} << hit << Pick(2, 0, 7) << Deviate(1), 2, 5000.5f,
       "Delta mutations changed Reversal from 1 in5000 to 1 in5000.5"},
      {"a rate of 1 that can only give 1 stays", [](MutablesRecord& m) { m.Rate[0] = 1; m.Mean[7] = 40000; },
       Draws{} << hit << Pick(0, 0, 7), 0, 1, ""},
      {"a miss changes nothing", [](MutablesRecord&) {}, Draws{} << miss, 0, 5000, ""},
  };
  for (const Row& row : rows) {
    Common::GaussSpare = {};
    RobotRecord& r = Mutant("20");
    row.setUp(r.Mutables);
    Script(row.draws);
    NeoMutations::DoRateDrift(1);
    EXPECT_EQ(r.Mutables.Rate[row.type], row.rateAfter) << row.what;
    EXPECT_EQ(r.MutationDetails, *row.log ? std::string(row.log) + "\r\n" : "") << row.what;
    EXPECT_EQ(r.NewMutations, *row.log ? 1 : 0) << row.what;
    EXPECT_EQ(DrawsLeft(), 0u) << row.what;
  }
  RobotRecord& r = Mutant("20");
  r.Mutables.StdDev[7] = 0;
  Script(Draws{} << hit << Pick(0, 0, 7) << Deviate(1));
  NeoMutations::DoRateDrift(1);
  EXPECT_EQ(r.Mutables.Mean[7], 50.0f);  // the correction stays in the robot's block
}

TEST_F(MutationEngineTest, ADeltaMutationThatCannotChangeTheRateGivesUp) {
  // A spread too small to move a rate of 5000 in single precision.
  RobotRecord& r = Mutant("20");
  r.Mutables.Mean[7] = 1e-8f;
  int n = 0;
  Common::SetUniformSource([&n] { return n++ == 0 ? 0.999999f : 0.1f + 0.7f * float((n * 37) % 100) / 100; });
  NeoMutations::DoRateDrift(1);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(r.Mutables.Rate[k], 5000.0f);
  EXPECT_EQ(r.MutationDetails, "");
}

TEST_F(MutationEngineTest, PointMutationsFollowTheirRate) {
  // One chance in 1000 per position and cycle: 100 positions over 20000 cycles
  // give about 2000 mutations (standard deviation about 45).
  RobotRecord& r = LongMutant(100);
  r.Mutables.Rate[MutationType::Point] = 1;
  for (r.Age = 0; r.Age <= 20000; ++r.Age) NeoMutations::DoPointMutations(1);
  EXPECT_GT(r.NewMutations, 1800);
  EXPECT_LT(r.NewMutations, 2200);
}

TEST_F(MutationEngineTest, PointMutationRatesThatBreakSinglePrecisionStillSchedule) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Row {
    float rate;
    double wait;  // the geometric wait for u = 0.5, in position-cycles
  };
  const Row rows[] = {
      {40000, std::log(0.5) / std::log1p(-1.0 / 40000000)},  // 1 - p is 1 as a Single
      {1e30f, inf},
      {std::numeric_limits<float>::infinity(), inf},
      {0.0005f, 0},  // p = 2: at once
  };
  for (const Row& row : rows) {
    RobotRecord& r = LongMutant(100);
    r.Age = 10;
    r.Mutables.Rate[MutationType::Point] = row.rate;
    NeoMutations::ScheduleNextPointMutation(1, 0.5f);
    const double capped = std::min(row.wait, 2147483647.0);
    EXPECT_NEAR(r.NextPointCycle, 10 + capped / 100, 2) << row.rate;
    EXPECT_GE(r.NextPointPosition, 1) << row.rate;
    EXPECT_LE(r.NextPointPosition, 100) << row.rate;
  }

  // A chance of one per position-cycle or more: at most one mutation per position
  // in a cycle, and the robot's update ends.
  RobotRecord& r = Mutant("20 30 40 50");
  r.Mutables.Rate[MutationType::Point] = 0.0005f;
  r.Age = 5;
  NeoMutations::DoPointMutations(1);
  EXPECT_EQ(r.NewMutations, 4);
  r.Age = 6;
  NeoMutations::DoPointMutations(1);
  EXPECT_EQ(r.NewMutations, 8);

  // A newborn is scheduled but not mutated.
  RobotRecord& baby = Mutant("20 30 40 50");
  baby.Mutables.Rate[MutationType::Point] = 0.0005f;
  NeoMutations::DoPointMutations(1);
  EXPECT_EQ(baby.NewMutations, 0);
  EXPECT_EQ(baby.NextPointCycle, 0);
}

// ---------------------------------------------------------------------------
// The entry point, colour and sub-species

TEST_F(MutationEngineTest, AMutatedChildDriftsInColourAndGetsANewSubSpecies) {
  // A long lineage holds its counters at 32767 rather than wrapping them, and
  // still drifts and branches off when it mutates once more.
  for (const std::int16_t already : {std::int16_t{0}, std::int16_t{32767}}) {
    SCOPED_TRACE(already);
    Common::GaussSpare = {};
    LiveSettings.SpeciesCount = 1;
    LiveSettings.Specie[0].Name = "Bot.txt";
    LiveSettings.Specie[0].SubSpeciesCounter = 41;
    RobotRecord& r = Mutant("20");
    r.FName = "Bot.txt";
    r.Color = 0;
    r.OverallMutations = r.NewMutations = already;
    for (int t = 0; t < MutationTypeCount; ++t) r.Mutables.Rate[t] = -1;
    r.Mutables.Rate[MutationType::CopyError] = 1;  // every position
    Script(Draws{} << 0.5f << Deviate(1)      // a copy error of one element
                   << Hit                     //   in its value
                   << 0.0f                    //   positive (20): the spare 0 gives 20 again
                   << 0.0f << Deviate(2)      //   drawn again: 40
                   << Pick(1, 1, 3) << 0.9f); // one colour step: blue up
    NeoMutations::ApplyMutations(1, -1);
    EXPECT_EQ(Words(r.Dna), "40 end");
    EXPECT_EQ(r.MutationDetails, "Copy Error changed number from20 to40 at position1 during cycle100\r\n");
    EXPECT_EQ(r.OverallMutations, already == 0 ? 1 : 32767);
    EXPECT_EQ(r.NewMutations, already == 0 ? 1 : 32767);
    EXPECT_EQ(r.Color, 20 * 65536);
    EXPECT_EQ(r.SubSpecies, 42);
    EXPECT_EQ(LiveSettings.Specie[0].SubSpeciesCounter, 42);
    EXPECT_EQ(DrawsLeft(), 0u);
  }
}

TEST_F(MutationEngineTest, NothingHappensWhenSwitchedOffOrTheDnaIsNotWhole) {
  for (int c = 0; c < 3; ++c) {
    RobotRecord& r = Mutant("20 30 inc");
    for (int t = 0; t < MutationTypeCount; ++t) r.Mutables.Rate[t] = 0.0005f;
    if (c == 0) r.Mutables.Enabled = 0;
    if (c == 1) r.DnaLength = 2;     // not the end element
    if (c == 2) r.DnaLength = 200;   // beyond the array
    r.Age = 7;
    const RobotRecord before = r;
    Script(Draws{});
    NeoMutations::ApplyMutations(1, -1);
    NeoMutations::ApplyMutations(1, 0);
    EXPECT_TRUE(r == before) << c;
  }
}

TEST_F(MutationEngineTest, ColourDriftStaysWithinEachChannel) {
  struct Row {
    std::int32_t color;
    float channel;  // draw picking 1 blue, 2 green, 3 red
    float way;      // draw picking down (< .5) or up
    std::int32_t after;
  };
  const Row rows[] = {
      {0x0000FA, Pick(3, 1, 3), 0.9f, 0x0000FF},    // red 250 up stays 255
      {0x0A0000, Pick(1, 1, 3), 0.1f, 0x000000},    // blue 10 down stays 0
      {0x001000, Pick(2, 1, 3), 0.9f, 0x002400},
      {0x1FFFFFF, Pick(1, 1, 3), 0.9f, 0xFFFFFF},   // an impossible blue is held too
      {-1, Pick(3, 1, 3), 0.9f, 19},                 // red -1 + 20
  };
  for (const Row& row : rows) {
    RobotRecord& r = Mutant("20");
    r.Color = row.color;
    Script(Draws{} << row.channel << row.way);
    NeoMutations::DriftColor(1, 1);
    EXPECT_EQ(r.Color, row.after) << std::hex << row.color;
  }
}

TEST_F(MutationEngineTest, SubSpeciesCounterWrapsAfter32000) {
  LiveSettings.SpeciesCount = 2;
  LiveSettings.Specie[0].Name = "A.txt";
  LiveSettings.Specie[1].Name = "B.txt";
  struct Row {
    const char* fname;
    int species;
    std::int16_t counter, next;
  };
  const Row rows[] = {{"B.txt", 1, 5, 6}, {"B.txt", 1, 31999, 32000}, {"B.txt", 1, 32000, -32000},
                      {"B.txt", 1, 32767, -32000}, {"Other.txt", 2, 7, 8}};
  for (const Row& row : rows) {
    RobotRecord& r = Mutant("20");
    r.FName = row.fname;
    LiveSettings.Specie[row.species].SubSpeciesCounter = row.counter;
    EXPECT_EQ(NeoMutations::BumpSubspecies(1), row.next) << row.fname << " " << row.counter;
    EXPECT_EQ(LiveSettings.Specie[row.species].SubSpeciesCounter, row.next);
  }
}

// Every kind of mutation, at rates, means and spreads from the sensible to the
// absurd, on random DNA: the DNA always ends in its end element, where DnaLength
// says, within 32000 positions, and no other end element comes before it.
TEST_F(MutationEngineTest, RandomDnaUnderAnyRatesStaysValid) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float rates[] = {-5000, 0, 0.0005f, 0.5f, 1, 2, 3, 10, 100, 5000, 40000, 1e30f, inf, nan};
  const float means[] = {-3, 0, 0.3f, 0.5f, 1, 2, 3, 7, 500, 40000, nan};
  const float spreads[] = {-1, 0, 0.1f, 1, 3, 150, 40000, nan};
  const std::int16_t types[] = {-1, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 11, 20};
  std::mt19937 gen(20240611);
  auto pick = [&gen](const auto& table) {
    return table[std::uniform_int_distribution<std::size_t>(0, std::size(table) - 1)(gen)];
  };
  Common::SetUniformSource({});
  for (int round = 0; round < 150; ++round) {
    RobotRecord& r = Mutant("");
    const int words = std::uniform_int_distribution<int>(0, 60)(gen);
    for (int k = 0; k < words; ++k) {
      const std::int16_t value = static_cast<std::int16_t>(std::uniform_int_distribution<int>(-32768, 32767)(gen));
      r.Dna.insert(r.Dna.end() - 1, DnaElement{pick(types), value});
    }
    r.DnaLength = static_cast<std::int16_t>(words + 1);
    MutablesRecord& m = r.Mutables;
    for (int t = 0; t < MutationTypeCount; ++t) {
      m.Rate[t] = pick(rates);
      m.Mean[t] = pick(means);
      m.StdDev[t] = pick(spreads);
    }
    m.PointValuePercent = static_cast<std::int16_t>(std::uniform_int_distribution<int>(-10, 110)(gen));
    m.CopyErrorValuePercent = static_cast<std::int16_t>(std::uniform_int_distribution<int>(-10, 110)(gen));
    r.Age = std::uniform_int_distribution<int>(0, 3)(gen);
    r.Color = std::uniform_int_distribution<std::int32_t>(0, 0xFFFFFF)(gen);
    for (int step = 0; step < 12; ++step) {
      NeoMutations::ApplyMutations(1, step % 4 == 0 ? -1 : 0);
      ++r.Age;
      r.MutationDetails.clear();  // only the DNA is checked here
      ASSERT_GE(r.DnaLength, 1) << "round " << round << " step " << step;
      ASSERT_LE(r.DnaLength, 32000) << "round " << round << " step " << step;
      ASSERT_LT(static_cast<std::size_t>(r.DnaLength), r.Dna.size());
      ASSERT_EQ(r.Dna[r.DnaLength], EndElement) << "round " << round << " step " << step;
      ASSERT_EQ(DNAManipulations::FindEndPosition(r.Dna), r.DnaLength) << "round " << round << " step " << step;
      ASSERT_EQ(r.Dna[0], DnaElement{});
      ASSERT_TRUE(r.Color >= 0 && r.Color <= 0xFFFFFF);
    }
  }
}

// ---------------------------------------------------------------------------
// DNA editing

TEST_F(MutationEngineTest, OpeningGaps) {
  struct Row {
    int at, count;
    bool opened;
    const char* after;
  };
  const Row rows[] = {
      {0, 2, true, "VOID VOID 1 2 3 end"},         // at the very start
      {3, 1, true, "1 2 3 VOID end"},              // right before the end element
      {1, 5, true, "1 VOID VOID VOID VOID VOID 2 3 end"},  // longer than the tail
      {4, 1, false, "1 2 3 end"},                  // after the end element
      {-1, 1, false, "1 2 3 end"},
      {1, 0, false, "1 2 3 end"},
  };
  for (const Row& row : rows) {
    std::vector<DnaElement> dna = dnatest::Code("1 2 3");
    std::int16_t end = 4;
    EXPECT_EQ(NeoMutations::OpenGap(dna, row.at, row.count, end), row.opened) << row.at << "," << row.count;
    EXPECT_EQ(Words(dna), row.after) << row.at << "," << row.count;
    EXPECT_EQ(end, 4);  // the caller moves the end on
  }
  std::vector<DnaElement> dna = dnatest::Code("1 2 3");
  std::int16_t found = -1;
  EXPECT_TRUE(NeoMutations::OpenGap(dna, 1, 1, found));
  EXPECT_EQ(found, 4);

  // A gap ending exactly at position 32000 opens; one more element does not.
  std::vector<DnaElement> big(1);
  big.insert(big.end(), 31995, DnaElement{0, 7});
  big.push_back(EndElement);
  std::int16_t bigEnd = 31996;
  const std::vector<DnaElement> kept = big;
  EXPECT_FALSE(NeoMutations::OpenGap(big, 5, 5, bigEnd));
  EXPECT_EQ(big, kept);
  EXPECT_TRUE(NeoMutations::OpenGap(big, 5, 4, bigEnd));
  EXPECT_EQ(DNAManipulations::FindEndPosition(big), 32000);
}

TEST_F(MutationEngineTest, CuttingRuns) {
  struct Row {
    int start, length;
    const char* after;
    int end;
  };
  const Row rows[] = {
      {2, 2, "1 4 5 end", 4},
      {2, 4, "1 end", 2},              // up to the last element before the end
      {2, 5, "1 2 3 4 5 end", 6},      // would take the end element: nothing moves
      {2, 0, "1 2 3 4 5 end", 6},
      {0, 2, "1 2 3 4 5 end", 6},
      {6, 1, "1 2 3 4 5 end", 6},      // the end element itself
  };
  for (const Row& row : rows) {
    std::vector<DnaElement> dna = dnatest::Code("1 2 3 4 5");
    std::int16_t end = 6;
    NeoMutations::CutRun(dna, row.start, row.length, end);
    EXPECT_EQ(Words(dna), row.after) << row.start << "," << row.length;
    EXPECT_EQ(end, row.end) << row.start << "," << row.length;
    EXPECT_EQ(dna.size(), static_cast<std::size_t>(row.end) + 1);
  }
  // Words after the end element are dropped when the array shrinks to its end.
  std::vector<DnaElement> dna = dnatest::Code("1 2");
  dna.push_back({0, 5});
  dna.push_back({0, 6});
  std::int16_t end = -1;
  NeoMutations::CutRun(dna, 1, 9, end);
  EXPECT_EQ(end, 3);
  EXPECT_EQ(dna.size(), 4u);
}

TEST_F(MutationEngineTest, RandomGapsAndCutsKeepOneEndElement) {
  std::mt19937 gen(99);
  std::vector<DnaElement> dna = dnatest::Code("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20");
  std::int16_t end = 21;
  for (int op = 0; op < 3000; ++op) {
    const int big = std::uniform_int_distribution<int>(0, 9)(gen) == 0 ? 9000 : 12;
    const int at = std::uniform_int_distribution<int>(-2, end + 2)(gen);
    const int count = std::uniform_int_distribution<int>(-1, big)(gen);
    if (std::uniform_int_distribution<int>(0, 1)(gen)) {
      std::int16_t e = end;
      if (NeoMutations::OpenGap(dna, at, count, e)) end = static_cast<std::int16_t>(end + count);
    } else {
      NeoMutations::CutRun(dna, at, count, end);
    }
    ASSERT_LE(end, 32000);
    ASSERT_EQ(DNAManipulations::FindEndPosition(dna), end) << "op " << op;
    ASSERT_EQ(std::count(dna.begin(), dna.end(), EndElement), 1) << "op " << op;
    ASSERT_EQ(dna[0], DnaElement{});
  }
}

TEST_F(MutationEngineTest, RemovingGenes) {
  const char* two = "cond 20 30 > start 40 1 store stop cond 50 60 < start 70 2 store stop";
  struct Row {
    const char* code;
    int n;
    bool removed;
    const char* after;
  };
  const Row rows[] = {
      {two, 2, true, "cond 20 30 > start 40 1 store stop end"},
      {two, 1, true, "cond 50 60 < start 70 2 store stop end"},
      {two, 0, false, nullptr},
      {two, -1, false, nullptr},
      {two, 3, false, nullptr},
      {"cond 20 > start 1 store", 1, false, nullptr},  // no stop: the cut would reach the end
      {"start 20 1 store stop", 1, false, nullptr},     // a gene body but no cond
  };
  for (const Row& row : rows) {
    RobotRecord& r = Mutant(row.code);
    const std::string before = Words(r.Dna);
    r.DnaLength = 0;  // found anew in any case
    EXPECT_EQ(NeoMutations::RemoveGeneFromRobot(1, static_cast<std::int16_t>(row.n)), row.removed)
        << row.code << " gene " << row.n;
    EXPECT_EQ(Words(r.Dna), row.after ? std::string(row.after) : before) << row.code << " gene " << row.n;
    EXPECT_EQ(r.DnaLength, DNAManipulations::FindEndPosition(r.Dna));
  }
}

}  // namespace
