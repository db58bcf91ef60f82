#pragma once
// Numbers as people type them in flags and scripts: all of the text is the
// number, and the decimal mark is a point whatever the locale.
#include <charconv>
#include <cmath>
#include <string_view>
#include <type_traits>

namespace hl {

// True when all of `s` is one number that fits `T`; a floating one must also
// be finite.
template <class T>
bool ParseNumber(std::string_view s, T& out) {
  if (s.empty()) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  if (ec != std::errc() || end != s.data() + s.size()) return false;
  if constexpr (std::is_floating_point_v<T>) return std::isfinite(out);
  return true;
}

}  // namespace hl
