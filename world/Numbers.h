#pragma once
// The few numeric helpers every module uses: rounding, clamping into fixed-width
// fields, and the conversions between numbers and text. Real numbers are taken to
// integers half to even; fractions are dropped only where a caller says so.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace Numbers {

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4); NaN gives 0.
inline double RoundHalfEven(double x);

// Drops the fraction (towards zero) and floors (towards minus infinity).
double Fix(double x);
double Int(double x);

// x taken to the nearest integer (half to even) and clamped to lo..hi; NaN gives 0.
// This is the only way a real enters an integer field or a memory cell.
inline std::int64_t RoundClamp(double x, std::int64_t lo, std::int64_t hi);
inline std::int16_t ToInt16(double x);   // -32768..32767
inline std::int32_t ToInt32(double x);   // -2147483648..2147483647

// Integers clamped into narrower fields (counters saturate instead of wrapping).
inline std::int16_t Clamp16(std::int64_t v);
inline std::int32_t Clamp32(std::int64_t v);
inline std::int16_t ClampRange16(std::int64_t v, std::int16_t lo, std::int16_t hi);

// A real clamped to lo..hi with NaN mapped to 0 (for Single fields).
inline float ClampSingle(double x, double lo, double hi);

// Remainder with the sign of the dividend (-8 mod 7 = -1); b == 0 gives 0.
inline std::int64_t Mod(std::int64_t a, std::int64_t b);

// Flags are 16-bit -1 (true) and 0 (false).
constexpr std::int16_t Flag(bool b) { return b ? std::int16_t(-1) : std::int16_t(0); }

// The number at the start of a text: leading blanks skipped, reading stops at the
// first character that cannot continue a number, "." is the decimal point, an
// exponent ("1E3") is read, "&H" and "&O" prefixes are read; no number gives 0.
double Val(std::string_view text);

// The signed form: a blank before a non-negative number, "-" before a negative one,
// no zero before the point of a number between -1 and 1 (" 5", "-3", " .5").
// Singles keep at most 7 significant digits, Doubles 15; beyond, the exponent
// form "1E+07" is used.
std::string Str(double v);        // a Double
std::string StrSingle(float v);   // a Single
std::string Str(std::int64_t v);  // an integer
inline std::string Str(int v) { return Str(static_cast<std::int64_t>(v)); }
inline std::string Str(std::int16_t v) { return Str(static_cast<std::int64_t>(v)); }

// The plain form: the same digits without the leading blank ("5", "-3", ".5").
std::string Plain(double v);
std::string PlainSingle(float v);
std::string Plain(std::int64_t v);
inline std::string Plain(int v) { return Plain(static_cast<std::int64_t>(v)); }
inline std::string Plain(std::int16_t v) { return Plain(static_cast<std::int64_t>(v)); }

// ---------------------------------------------------------------------------
// The rounding and clamping helpers are defined here: every number written into a
// memory cell or a field goes through them, and the cycle's loops keep them inline.

inline double RoundHalfEven(double x) {
  if (std::isnan(x)) return 0.0;
  // From 2^52 on every double is a whole number. Below, adding 2^52 leaves no
  // fraction, so the sum is rounded to the nearest whole number with halves to
  // even (the rounding of every double sum; 2^52 is even), and taking 2^52 off
  // again is exact. A negative number that rounds to zero gives +0; -0 stays -0.
  static_assert(FLT_EVAL_METHOD == 0, "double sums must be rounded to double");
  constexpr double Whole = 4503599627370496.0;  // 2^52
  const double a = std::fabs(x);
  if (!(a < Whole)) return x;
  const double r = (a + Whole) - Whole;
  if (!std::signbit(x)) return r;
  return r == 0 && x != 0 ? 0.0 : -r;
}

inline std::int64_t RoundClamp(double x, std::int64_t lo, std::int64_t hi) {
  if (std::isnan(x)) return lo <= 0 && 0 <= hi ? 0 : lo;
  // Limits within +-2^51 (those of every field and cell) are taken without a
  // branch on the sign, which follows no pattern in the cycle's numbers. The
  // limits are whole numbers, so limiting first rounds the same; a number within
  // them plus 1.5 x 2^52 lies where the doubles are the whole numbers, so the sum
  // rounds it, halves to even (the shift is even), and taking the shift off again
  // is exact.
  constexpr std::int64_t Reach = std::int64_t{1} << 51;
  if (-Reach <= lo && lo <= hi && hi <= Reach) {
    constexpr double Shift = 6755399441055744.0;  // 1.5 x 2^52
    const double limited = std::min(std::max(x, double(lo)), double(hi));
    return static_cast<std::int64_t>((limited + Shift) - Shift);
  }
  const double r = RoundHalfEven(x);
  if (r <= static_cast<double>(lo)) return lo;
  if (r >= static_cast<double>(hi)) return hi;
  return static_cast<std::int64_t>(r);
}

inline std::int16_t ToInt16(double x) { return static_cast<std::int16_t>(RoundClamp(x, -32768, 32767)); }

inline std::int32_t ToInt32(double x) {
  return static_cast<std::int32_t>(RoundClamp(x, std::numeric_limits<std::int32_t>::min(),
                                              std::numeric_limits<std::int32_t>::max()));
}

inline std::int16_t Clamp16(std::int64_t v) {
  if (v < -32768) return -32768;
  if (v > 32767) return 32767;
  return static_cast<std::int16_t>(v);
}

inline std::int32_t Clamp32(std::int64_t v) {
  if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(v);
}

inline std::int16_t ClampRange16(std::int64_t v, std::int16_t lo, std::int16_t hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return static_cast<std::int16_t>(v);
}

inline float ClampSingle(double x, double lo, double hi) {
  if (std::isnan(x)) return 0.0f;
  if (x < lo) x = lo;
  if (x > hi) x = hi;
  return static_cast<float>(x);
}

inline std::int64_t Mod(std::int64_t a, std::int64_t b) {
  if (b == 0) return 0;
  return a % b;
}

}  // namespace Numbers
