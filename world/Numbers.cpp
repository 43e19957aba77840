#include "world/Numbers.h"

#include <charconv>
#include <cfloat>
#include <cmath>
#include <limits>

namespace Numbers {

double Fix(double x) { return std::isnan(x) ? 0.0 : std::trunc(x); }
double Int(double x) { return std::isnan(x) ? 0.0 : std::floor(x); }

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

double ReadRadix(std::string_view s, std::size_t i, int radix) {
  double v = 0;
  for (; i < s.size(); ++i) {
    char c = s[i];
    int d;
    if (IsDigit(c)) d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else break;
    if (d >= radix) break;
    v = v * radix + d;
  }
  return v;
}

}  // namespace

double Val(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) ++i;
  if (i + 1 < s.size() && s[i] == '&') {
    char p = s[i + 1];
    if (p == 'H' || p == 'h') return ReadRadix(s, i + 2, 16);
    if (p == 'O' || p == 'o') return ReadRadix(s, i + 2, 8);
    return 0.0;
  }
  std::string num;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) num += s[i++];
  bool digits = false;
  while (i < s.size() && IsDigit(s[i])) { num += s[i++]; digits = true; }
  if (i < s.size() && s[i] == '.') {
    num += s[i++];
    while (i < s.size() && IsDigit(s[i])) { num += s[i++]; digits = true; }
  }
  if (!digits) return 0.0;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    std::size_t j = i + 1;
    std::string exp = "e";
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp += s[j++];
    bool expDigits = false;
    while (j < s.size() && IsDigit(s[j])) { exp += s[j++]; expDigits = true; }
    if (expDigits) num += exp;
  }
  // from_chars ignores the C locale, so "." is the decimal point everywhere.
  const char* first = num.c_str();
  if (*first == '+') ++first;
  double v = 0.0;
  auto [end, ec] = std::from_chars(first, num.c_str() + num.size(), v);
  (void)end;
  if (ec != std::errc() || !std::isfinite(v)) return 0.0;
  return v;
}

namespace {

// Shortest text of v with at most `digits` significant digits, "%G" style:
// fixed notation unless the exponent is below -4 or at least `digits`.
std::string Format(double v, int digits) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Inf" : "Inf";
  if (v == 0.0) return "0";
  // to_chars ignores the C locale; "general" is printf's %G without the case.
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, digits);
  (void)ec;
  std::string s(buf, end);
  for (char& c : s)
    if (c == 'e') c = 'E';
  // Drop the zero before the point of a number between -1 and 1.
  if (s.rfind("0.", 0) == 0) s.erase(0, 1);
  else if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
  return s;
}

std::string Signed(std::string s) { return s[0] == '-' ? s : " " + s; }

}  // namespace

std::string Plain(double v) { return Format(v, 15); }
std::string PlainSingle(float v) { return Format(static_cast<double>(v), 7); }
std::string Plain(std::int64_t v) { return std::to_string(v); }

std::string Str(double v) { return Signed(Plain(v)); }
std::string StrSingle(float v) { return Signed(PlainSingle(v)); }
std::string Str(std::int64_t v) { return Signed(Plain(v)); }

}  // namespace Numbers
