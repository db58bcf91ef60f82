#pragma once
// Floating-point to_chars/from_chars through the C library, for a standard
// library that has them for integers only (emscripten 3.1.6's libc++ 13).
// The "charconv" header beside this one puts them into std there; natively
// the tests check them against the standard library's own.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace hl::float_chars {

inline std::to_chars_result Put(char* first, char* last, const char* text, size_t n) {
  if (n > static_cast<size_t>(last - first)) return {last, std::errc::value_too_large};
  std::memcpy(first, text, n);
  return {first + n, std::errc()};
}

inline const char* Spec(std::chars_format fmt) {
  switch (fmt) {
    case std::chars_format::fixed:
      return "%.*f";
    case std::chars_format::scientific:
      return "%.*e";
    default:
      return "%.*g";
  }
}

template <class T>
T ReadBack(const char* text) {
  if constexpr (sizeof(T) == sizeof(float))
    return std::strtof(text, nullptr);
  else
    return std::strtod(text, nullptr);
}

// Non-finite values as the standard library writes them: inf, -inf, nan, -nan.
inline bool NonFinite(double v, char* buf) {
  if (std::isfinite(v)) return false;
  std::strcpy(buf, std::isnan(v) ? (std::signbit(v) ? "-nan" : "nan") : (v < 0 ? "-inf" : "inf"));
  return true;
}

// With a precision: exactly printf's %.*f, %.*e or %.*g.
inline std::to_chars_result WithPrecision(char* first, char* last, double v, std::chars_format fmt,
                                          int precision) {
  // Fixed notation of a large value can need hundreds of digits.
  char buf[1100];
  if (NonFinite(v, buf)) return Put(first, last, buf, std::strlen(buf));
  int n = std::snprintf(buf, sizeof buf, Spec(fmt), precision < 0 ? 6 : precision, v);
  if (n < 0 || static_cast<size_t>(n) >= sizeof buf) return {last, std::errc::value_too_large};
  return Put(first, last, buf, static_cast<size_t>(n));
}

// Without one: the fewest digits that read back as exactly v. The plain
// overload (no format) takes the shorter of fixed and scientific, fixed on a
// tie; general takes fixed for decimal exponents -4 to 5, as %g does.
template <class T>
std::to_chars_result Shortest(char* first, char* last, T v, std::chars_format fmt, bool plain) {
  char buf[1100], best[1100];
  if (NonFinite(v, buf)) return Put(first, last, buf, std::strlen(buf));
  size_t bestLength = 0;
  auto consider = [&](const char* spec, int p) {
    int n = std::snprintf(buf, sizeof buf, spec, p, static_cast<double>(v));
    if (n < 0 || static_cast<size_t>(n) >= sizeof buf || ReadBack<T>(buf) != v) return false;
    if (bestLength == 0 || static_cast<size_t>(n) < bestLength) {
      std::memcpy(best, buf, static_cast<size_t>(n) + 1);
      bestLength = static_cast<size_t>(n);
    }
    return true;
  };
  constexpr int kDigits = sizeof(T) == sizeof(float) ? 9 : 17;
  auto shortestOf = [&](const char* spec) {
    bestLength = 0;
    for (int p = 0; p <= 1074 && !consider(spec, p); ++p) {
    }
  };
  if (plain) {
    // Fixed first: a scientific form replaces it only when strictly shorter.
    shortestOf("%.*f");
    for (int p = 0; p <= kDigits && !consider("%.*e", p); ++p) {
    }
  } else if (fmt == std::chars_format::general) {
    // %g's choice at its default precision: fixed for exponents -4 to 5.
    shortestOf("%.*e");
    int exponent = std::atoi(std::strchr(best, 'e') + 1);
    if (exponent >= -4 && exponent < 6) shortestOf("%.*f");
  } else {
    shortestOf(Spec(fmt));
  }
  return Put(first, last, best, bestLength);
}

template <class T>
std::from_chars_result Read(const char* first, const char* last, T& value) {
  // No leading space or plus and no hexadecimal form, as the standard's.
  const char* p = first;
  if (p != last && *p == '-') ++p;
  if (p == last) return {first, std::errc::invalid_argument};
  const char c = *p;
  if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'i' || c == 'I' ||
        c == 'n' || c == 'N'))
    return {first, std::errc::invalid_argument};
  std::string text(first, last);
  if (p + 1 < last && p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
    text.resize(static_cast<size_t>(p + 1 - first));
  errno = 0;
  char* end = nullptr;
  T v;
  if constexpr (sizeof(T) == sizeof(float))
    v = std::strtof(text.c_str(), &end);
  else
    v = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  // Underflow to a subnormal is still a value; only overflow and a total
  // loss to zero are out of range.
  if (errno == ERANGE && (std::isinf(v) || v == 0)) return {stop, std::errc::result_out_of_range};
  value = v;
  return {stop, std::errc()};
}

}  // namespace hl::float_chars
