#pragma once
// The plane vector of the world and the shared sources of chance.
//
// All chance of the program comes from one seedable uniform generator. The number
// and order of the draws is part of the behaviour: a seed and an input give one
// world, so no caller may add, drop or reorder draws.

#include <cstdint>
#include <functional>
#include <vector>

// X to the right and Y downward (screen order), in twips. Z is no coordinate: every
// constructor sets it to 0 and VecLength leaves the length it computed there.
struct Vector {
  float X = 0;
  float Y = 0;
  float Z = 0;

  friend bool operator==(const Vector&, const Vector&) = default;
};

namespace Common {

// Vector operations; each result has Z = 0.
Vector VecMake(double x, double y);
Vector VecAdd(const Vector& a, const Vector& b);
Vector VecSub(const Vector& a, const Vector& b);
Vector VecScale(const Vector& v, float k);
float VecDot(const Vector& a, const Vector& b);
float VecCross(const Vector& a, const Vector& b);
float VecLengthSq(const Vector& v);
// The length; it is also stored into v.Z.
float VecLength(Vector& v);
inline float VecLength(Vector&& v) { return VecLength(v); }
// 1 / length, or -1 for the zero vector.
float VecInvLength(const Vector& v);
// The unit vector along v; the zero vector stays zero.
Vector VecUnit(const Vector& v);
Vector VecMax(const Vector& a, const Vector& b);
Vector VecMin(const Vector& a, const Vector& b);
// v scaled down (in double precision) to length `cap` when its X, Y length exceeds
// it; a negative cap counts as 0.
Vector VecCapLength(const Vector& v, double cap);
// a if a > b, else b (so a NaN in `a` gives b); MinSingle likewise with <.
float MaxSingle(float a, float b);
float MinSingle(float a, float b);

// The uniform generator: one draw, 0 <= u < 1.
float Rnd();
// Restarts the generator's sequence from `seed`.
void SeedRandom(std::int32_t seed);
// Replaces the generator by `source` (each call one draw); an empty function puts
// the generator back. Tests use it to script the draws.
void SetUniformSource(std::function<float()> source);

// floor(u * (high - low + 1) + low): a uniform integer in low..high for integer
// arguments. RandomInt(low, 0) with low above 0 is 0 and takes no draw.
std::int32_t RandomInt(double low, double high);
// u * (b - a + 1) + a taken to the nearest integer, halves to even: a..b + 1 with
// the two ends half as likely as the inner values.
std::int32_t RandomRound(std::int32_t a, std::int32_t b);
// A standard normal deviate (polar method; every second call returns the spare).
float GaussDeviate();
// mean + sd * GaussDeviate(), clamped to -32000..32000; 1 (and no draw) when sd or
// mean lies outside 0..32000 or is not a number.
float GaussClamped(float sd, float mean);

// The spare deviate of GaussDeviate. It survives between calls and between
// simulations; nothing in the program clears it.
struct GaussSpareState {
  bool HasSpare = false;
  float Spare = 0;
};
extern GaussSpareState GaussSpare;

// atan(t) for 0 <= t <= 1, to within 1.7e-6: a polynomial, for the places that
// decide on a rough direction and take the exact one only where that is too close
// to call.
[[gnu::always_inline]] inline double RoughAtanOfRatio(double t) {
  const double t2 = t * t;
  return t * (0.99997726 +
              t2 * (-0.33262347 + t2 * (0.19354346 + t2 * (-0.11643287 + t2 * (0.05265332 + t2 * -0.01172120)))));
}

// Asking for cache lines ahead of their reads, so that misses on records far
// apart overlap instead of following one another; no result depends on it.
// Always inlined: the compiler counts a prefetch as having no effect and drops
// the call of a function that does nothing else.
template <class... T>
[[gnu::always_inline]] inline void Prefetch(const T&... objects) {
  (__builtin_prefetch(&objects), ...);
}
// The same for lines about to be written.
template <class... T>
[[gnu::always_inline]] inline void PrefetchForWrite(const T&... objects) {
  (__builtin_prefetch(&objects, 1), ...);
}
// The first `lines` cache lines of a vector's elements, fewer when it is shorter.
template <class T>
[[gnu::always_inline]] inline void PrefetchFront(const std::vector<T>& v, std::size_t lines) {
  const auto* start = reinterpret_cast<const char*>(v.data());
  for (std::size_t k = 0; k < lines && k * 64 < v.size() * sizeof(T); ++k) __builtin_prefetch(start + 64 * k);
}

}  // namespace Common
