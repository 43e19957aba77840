/*
 * Pins down number handling in which ties round to the even neighbour, narrow integers saturate
 * instead of wrapping, text is read as far as it forms a number, and a printed number may carry a
 * space where a minus sign would stand. The tests share no state.
 */
#include "world/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Numbers;

TEST(Numbers, RoundHalfEvenAndClamps) {
  struct Case { double in; double out; } cases[] = {
      {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2}, {2.4999, 2},
      {2.5001, 3}, {-0.4, 0}, {12.5, 12}, {1e300, 1e300}};
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
  EXPECT_EQ(RoundHalfEven(std::nan("")), 0.0);

  EXPECT_EQ(ToInt16(40000.0), 32767);
  EXPECT_EQ(ToInt16(-40000.0), -32768);
  EXPECT_EQ(ToInt16(std::nan("")), 0);
  EXPECT_EQ(ToInt16(std::numeric_limits<double>::infinity()), 32767);
  // The tie goes to the even 32000, which is also the upper bound.
  EXPECT_EQ(RoundClamp(32000.5, -32000, 32000), 32000);
  EXPECT_EQ(ToInt32(1e20), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(Clamp16(70000), 32767);
  // The remainder takes the sign of the dividend, as C++ % does, and a zero divisor gives 0 where
  // the bare operator would be undefined.
  EXPECT_EQ(Mod(-8, 7), -1);
  EXPECT_EQ(Mod(8, -7), 1);
  EXPECT_EQ(Mod(5, 0), 0);
  // Fix cuts towards zero and Int goes down, so they part on negative fractions.
  EXPECT_EQ(Fix(-2.7), -2);
  EXPECT_EQ(Int(-2.7), -3);
}

TEST(Numbers, ValReadsTheNumberAtTheStart) {
  struct Case { const char* in; double out; } cases[] = {
      {"12", 12},       {"  -3.5xyz", -3.5}, {".5", 0.5},     {"1E3", 1000},
      {"2.5e-1", 0.25}, {"1E", 1},           {"&H1F", 31},    {"&o17", 15},
      {"abc", 0},       {"", 0},             {"-", 0},        {"+7", 7},
      {"12 34", 12},    {"3.", 3},           {"1e999", 0},    {"\t42", 42}};
  // An exponent without digits is dropped, and a number beyond the range of a double reads as 0,
  // not as infinity.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Val(c.in), c.out) << '"' << c.in << '"';
}

TEST(Numbers, StrAndPlainForms) {
  struct Case { double in; bool single; const char* str; const char* plain; } cases[] = {
      {5, false, " 5", "5"},
      {-3, false, "-3", "-3"},
      {0.5, false, " .5", ".5"},
      {-0.25, false, "-.25", "-.25"},
      {0, false, " 0", "0"},
      {1.5, true, " 1.5", "1.5"},
      {0.1f, true, " .1", ".1"},
      {1234567, true, " 1234567", "1234567"},
      {1e7, true, " 1E+07", "1E+07"},
      {123456789, false, " 123456789", "123456789"},
      {1e15, false, " 1E+15", "1E+15"},
      {0.0001, false, " .0001", ".0001"},
      {0.00001, false, " 1E-05", "1E-05"},
      {3.14159265f, true, " 3.141593", "3.141593"},
  };
  for (const auto& c : cases) {
    if (c.single) {
      EXPECT_EQ(StrSingle(static_cast<float>(c.in)), c.str) << c.in;
      EXPECT_EQ(PlainSingle(static_cast<float>(c.in)), c.plain) << c.in;
    } else {
      EXPECT_EQ(Str(c.in), c.str) << c.in;
      EXPECT_EQ(Plain(c.in), c.plain) << c.in;
    }
  }
  EXPECT_EQ(Str(std::int64_t{42}), " 42");
  EXPECT_EQ(Str(-7), "-7");
  EXPECT_EQ(Plain(std::int16_t{-32768}), "-32768");
}
