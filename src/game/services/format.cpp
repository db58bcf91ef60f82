#include "game/services/format.h"

#include <charconv>
#include <cmath>

namespace hl {

std::string FloatText(float v) {
  if (v == 0) return "0";  // also folds -0
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  // Fixed notation for the range labels meet (the plain shortest form would
  // write 100000 as 1e+05); scientific only far outside it.
  float mag = std::fabs(v);
  auto fmt =
      (mag >= 1e-5f && mag < 1e15f) ? std::chars_format::fixed : std::chars_format::scientific;
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, fmt);
  return std::string(buf, res.ptr);
}

std::string IntText(int v) {
  return std::to_string(v);
}

}  // namespace hl
