/*
 * Checks the random helpers against draws fed by hand and the vector helpers against small worked
 * values. The fixture puts a queue in place of the uniform source, so a test scripts its draws,
 * calls a helper and compares the result and often the number of draws used. GaussSpare outlives a
 * call, so it is emptied around each fixture test and before a new pair of draws is to count. The
 * seeding and vector tests run without the fixture.
 */
#include "world/Common.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <stdexcept>
#include <vector>

using namespace Common;

namespace {

// Scripts the uniform draws and counts them; the generator comes back afterwards.
class ScriptedDraws : public ::testing::Test {
 protected:
  void SetUp() override {
    GaussSpare = {};
    SetUniformSource([this] {
      // Throwing makes an unexpected extra draw fail the test; front() on an empty deque would be
      // undefined.
      if (script.empty()) throw std::logic_error("more draws than scripted");
      ++draws;
      float u = script.front();
      script.pop_front();
      return u;
    });
  }
  void TearDown() override {
    // The scripted source captures this, so it must go before the fixture object is destroyed.
    SetUniformSource({});
    GaussSpare = {};
  }
  void Script(std::initializer_list<float> us) { script.assign(us.begin(), us.end()); draws = 0; }

  std::deque<float> script;
  int draws = 0;
};

}  // namespace

// The result is floor(u * (high - low + 1) + low). For -5..5 and u = 0.4 that is floor(4.4 - 5) =
// floor(-0.6) = -1, where truncation would give 0.
TEST_F(ScriptedDraws, RandomIntFloorsAndTakesOneDraw) {
  struct Case { double low, high; float u; std::int32_t out; int draws; } cases[] = {
      {-5, 5, 0.4f, -1, 1},          // floor, not truncation towards 0
      {-5, 5, 0.999999f, 5, 1},
      {-5, 5, 0.0f, -5, 1},
      {1, 0, 0.5f, 0, 0},            // the empty range: 0 without a draw
      {5, 5, 0.7f, 5, 1},
      {-32000, 32000, 0.0f, -32000, 1},
      {-32000, 32000, 1.0f - 1.0f / 16777216, 32000, 1},
      {0.5, 2.5, 0.5f, 2, 1},        // fractions: floor(0.5 * 3 + 0.5)
      {3, -3, 0.7f, -1, 1},          // other inverted ranges follow the formula: floor(-3.5 + 3)
  };
  for (const auto& c : cases) {
    Script({c.u});
    EXPECT_EQ(RandomInt(c.low, c.high), c.out) << c.low << ".." << c.high << " u=" << c.u;
    EXPECT_EQ(draws, c.draws) << c.low << ".." << c.high;
  }
}

TEST_F(ScriptedDraws, RandomRoundIsHalfEvenAndReachesOnePastTheEnd) {
  // 0..3 spans 4 values: u * 4 lands exactly on the halves.
  struct Case { float u; std::int32_t out; } cases[] = {
      {0.125f, 0}, {0.375f, 2}, {0.625f, 2}, {0.875f, 4}, {0.0f, 0}, {0.99f, 4}};
  for (const auto& c : cases) {
    Script({c.u});
    EXPECT_EQ(RandomRound(0, 3), c.out) << c.u;
  }
  // 0.5 * 11 + 10 is 15.5, and the even neighbour is 16.
  Script({0.5f});
  EXPECT_EQ(RandomRound(10, 20), 16);  // 15.5 -> 16
}

TEST_F(ScriptedDraws, GaussDeviateRejectsThenKeepsTheSpare) {
  // (0.9, 0.9): r = 1.28, rejected; (0.5, 0.5): r = 0, rejected; (0.75, 0.25):
  // s = 0.5, t = -0.5, r = 0.5, accepted.
  Script({0.9f, 0.9f, 0.5f, 0.5f, 0.75f, 0.25f});
  // The accepted pair is scaled by f, about 1.665. The t half, about -0.83, is returned first and
  // the s half, about +0.83, is kept for the next call.
  const double f = std::sqrt(-2.0 * std::log(0.5) / 0.5);
  EXPECT_FLOAT_EQ(GaussDeviate(), static_cast<float>(-0.5 * f));
  EXPECT_EQ(draws, 6);
  EXPECT_TRUE(GaussSpare.HasSpare);
  EXPECT_FLOAT_EQ(GaussDeviate(), static_cast<float>(0.5 * f));  // the spare, no draw
  EXPECT_EQ(draws, 6);
  EXPECT_FALSE(GaussSpare.HasSpare);
}

TEST_F(ScriptedDraws, GaussClampedGuardsAndClamps) {
  const float nan = std::nanf("");
  struct Guard { float sd, mean; } guards[] = {{-1, 5}, {5, 40000}, {nan, 1}, {1, nan}, {32001, 0}};
  for (const auto& g : guards) {
    // With an empty script a draw would throw, so the guards have to answer 1 before they touch
    // the source.
    Script({});
    EXPECT_EQ(GaussClamped(g.sd, g.mean), 1.0f) << g.sd << " " << g.mean;
    EXPECT_EQ(draws, 0);
  }

  Script({0.75f, 0.25f});
  EXPECT_EQ(GaussClamped(0, 7), 7.0f);  // a deviate is still drawn
  EXPECT_EQ(draws, 2);

  // The call above left a spare, which would otherwise be used up in place of the scripted pair.
  GaussSpare = {};
  Script({0.75f, 0.75f});  // t = +0.5: deviate about +1.18
  EXPECT_EQ(GaussClamped(32000, 32000), 32000.0f);

  GaussSpare = {};
  Script({0.53125f, 0.25f});  // s = 0.0625, t = -0.5: deviate about -1.64
  EXPECT_EQ(GaussClamped(32000, 0), -32000.0f);
}

TEST(Common, GeneratorStaysBelowOneAndRepeatsItsSeed) {
  SeedRandom(12345);
  std::vector<float> first;
  float lowest = 1, highest = 0;
  for (int i = 0; i < 200000; ++i) {
    float u = Rnd();
    if (i < 50) first.push_back(u);
    lowest = std::min(lowest, u);
    highest = std::max(highest, u);
  }
  EXPECT_GE(lowest, 0.0f);
  // The strict bound matters to RandomInt: u = 1 on -5..5 would give floor(11 - 5) = 6, one past
  // the end.
  EXPECT_LT(highest, 1.0f);

  SeedRandom(12345);
  for (float u : first) EXPECT_EQ(Rnd(), u);
  SeedRandom(54321);
  // Two seeds may agree on a draw by chance, so a few matches among the 50 are allowed.
  int same = 0;
  for (float u : first) same += Rnd() == u;
  EXPECT_LT(same, 5);
}

TEST(Common, VectorOperations) {
  Vector v = VecMake(3, 4);
  EXPECT_EQ(VecLength(v), 5.0f);
  EXPECT_EQ(v.Z, 5.0f);  // the length is left in Z
  EXPECT_EQ(VecLengthSq(v), 25.0f);
  EXPECT_EQ(VecAdd(v, v), (Vector{6, 8, 0}));  // results carry Z = 0
  EXPECT_EQ(VecSub(v, VecMake(1, 1)), (Vector{2, 3, 0}));
  EXPECT_EQ(VecScale(v, 0.5f), (Vector{1.5f, 2, 0}));
  EXPECT_EQ(VecDot(v, VecMake(2, -1)), 2.0f);
  EXPECT_EQ(VecCross(v, VecMake(2, -1)), -11.0f);

  Vector u = VecUnit(VecMake(3, 4));
  EXPECT_FLOAT_EQ(u.X, 0.6f);
  EXPECT_FLOAT_EQ(u.Y, 0.8f);
  Vector zero = VecUnit(VecMake(0, 0));
  EXPECT_EQ(zero, (Vector{0, 0, 0}));
  // Comparing with == takes -0 for 0, so the sign needs a check of its own.
  EXPECT_FALSE(std::signbit(zero.X));
  // A zero vector has no inverse length; -1 marks that case, which no real length can give.
  EXPECT_EQ(VecInvLength(VecMake(0, 0)), -1.0f);
  EXPECT_FLOAT_EQ(VecInvLength(VecMake(3, 4)), 0.2f);

  EXPECT_EQ(VecMax(VecMake(1, 5), VecMake(2, 3)), (Vector{2, 5, 0}));
  EXPECT_EQ(VecMin(VecMake(1, 5), VecMake(2, 3)), (Vector{1, 3, 0}));
  // "a if a > b, else b": a NaN on the left gives b, on the right NaN.
  const float nan = std::nanf("");
  EXPECT_EQ(MaxSingle(nan, 1), 1.0f);
  EXPECT_TRUE(std::isnan(MaxSingle(1, nan)));
  EXPECT_EQ(MinSingle(nan, 1), 1.0f);
  EXPECT_TRUE(std::isnan(MinSingle(1, nan)));
}
