/*
 * Plane arithmetic is done in double and narrowed to float at the end, and uniform draws become
 * integers and normal deviates. Every draw goes through Rnd, which asks the scripted source while
 * one is set and the generator otherwise. GaussDeviate keeps half of each pair in GaussSpare, so
 * its draw count depends on earlier calls.
 */
#include "world/Common.h"

#include "world/Numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <utility>

namespace Common {

GaussSpareState GaussSpare;

namespace {

std::mt19937 generator;                 // default-seeded until a simulation seeds it
std::function<float()> scriptedSource;  // replaces the generator while set

Vector Make(double x, double y) { return Vector{static_cast<float>(x), static_cast<float>(y), 0.0f}; }

}  // namespace

Vector VecMake(double x, double y) { return Make(x, y); }

Vector VecAdd(const Vector& a, const Vector& b) {
  return Make(double(a.X) + double(b.X), double(a.Y) + double(b.Y));
}

Vector VecSub(const Vector& a, const Vector& b) {
  return Make(double(a.X) - double(b.X), double(a.Y) - double(b.Y));
}

Vector VecScale(const Vector& v, float k) { return Make(double(v.X) * k, double(v.Y) * k); }

float VecDot(const Vector& a, const Vector& b) {
  return static_cast<float>(double(a.X) * b.X + double(a.Y) * b.Y);
}

float VecCross(const Vector& a, const Vector& b) {
  return static_cast<float>(double(a.X) * b.Y - double(a.Y) * b.X);
}

float VecLengthSq(const Vector& v) { return static_cast<float>(double(v.X) * v.X + double(v.Y) * v.Y); }

float VecLength(Vector& v) {
  v.Z = static_cast<float>(std::sqrt(double(v.X) * v.X + double(v.Y) * v.Y));
  return v.Z;
}

float VecInvLength(const Vector& v) {
  double sq = double(v.X) * v.X + double(v.Y) * v.Y;
  // The square of a nonzero float cannot underflow in double, so the sum is 0 only when both
  // components are. VecUnit tests for the negative result.
  if (sq == 0.0) return -1.0f;
  return static_cast<float>(1.0 / std::sqrt(sq));
}

Vector VecUnit(const Vector& v) {
  float inv = VecInvLength(v);
  if (inv < 0) return Make(0, 0);
  return VecScale(v, inv);
}

float MaxSingle(float a, float b) { return a > b ? a : b; }
float MinSingle(float a, float b) { return a < b ? a : b; }

Vector VecMax(const Vector& a, const Vector& b) { return Make(MaxSingle(a.X, b.X), MaxSingle(a.Y, b.Y)); }
Vector VecMin(const Vector& a, const Vector& b) { return Make(MinSingle(a.X, b.X), MinSingle(a.Y, b.Y)); }

Vector VecCapLength(const Vector& v, double cap) {
  cap = std::max(cap, 0.0);
  const double len = std::sqrt(double(v.X) * v.X + double(v.Y) * v.Y);
  // Negated so that a NaN length or cap also returns v as it is. Beyond this line len is above 0,
  // which the division needs.
  if (!(len > cap)) return v;
  const double k = cap / len;
  return Make(static_cast<float>(v.X * k), static_cast<float>(v.Y * k));
}

float Rnd() {
  if (scriptedSource) return scriptedSource();
  // 24 random bits: every value is exact as a float and the largest is 1 - 2^-24,
  // so u never rounds up to 1.
  return static_cast<float>(generator() >> 8) * (1.0f / 16777216.0f);
}

void SeedRandom(std::int32_t seed) { generator.seed(static_cast<std::uint32_t>(seed)); }

void SetUniformSource(std::function<float()> source) { scriptedSource = std::move(source); }

std::int32_t RandomInt(double low, double high) {
  if (high == 0 && low > high) return 0;
  double u = Rnd();
  double x = Numbers::Int(u * (high - low + 1) + low);
  return static_cast<std::int32_t>(Numbers::RoundClamp(x, std::numeric_limits<std::int32_t>::min(),
                                                       std::numeric_limits<std::int32_t>::max()));
}

std::int32_t RandomRound(std::int32_t a, std::int32_t b) {
  double u = Rnd();
  // The span is taken in double because b - a can overflow 32 bits. With a = 0 and b = 1, u up to
  // 0.25 gives 0, u from 0.75 gives 2, the rest 1.
  return Numbers::ToInt32(u * (double(b) - double(a) + 1) + a);
}

float GaussDeviate() {
  if (GaussSpare.HasSpare) {
    GaussSpare.HasSpare = false;
    return GaussSpare.Spare;
  }
  float s, t, r;
  // Each try takes two draws, s before t, until the point falls inside the unit circle; r = 0 is
  // refused because of the logarithm. Draws of 0.75 and 0.75 give r = 0.5, f about 1.665 and two
  // deviates of about 0.83.
  do {
    s = 2.0f * Rnd() - 1.0f;
    t = 2.0f * Rnd() - 1.0f;
    r = static_cast<float>(double(s) * s + double(t) * t);
  } while (r >= 1.0f || r == 0.0f);
  double f = std::sqrt(-2.0 * std::log(double(r)) / r);
  GaussSpare.Spare = static_cast<float>(s * f);
  GaussSpare.HasSpare = true;
  return static_cast<float>(t * f);
}

float GaussClamped(float sd, float mean) {
  auto inRange = [](float v) { return v >= 0.0f && v <= 32000.0f; };  // false for NaN
  // Tested before the deviate is taken, so a waiting spare also stays. An sd of 0 passes and still
  // uses one up.
  if (!inRange(sd) || !inRange(mean)) return 1.0f;
  double g = GaussDeviate();
  return Numbers::ClampSingle(double(mean) + double(sd) * g, -32000.0, 32000.0);
}

}  // namespace Common
