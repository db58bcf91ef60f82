/*
 * Splits the text at its first x and accepts it only when both halves parse as numbers of at least
 * 1.
 */
#include "engine/window_size.h"

#include "engine/parse_number.h"

namespace hl {

std::optional<WindowSize> ParseWindowSize(std::string_view text) {
  const size_t x = text.find('x');
  WindowSize s;
  if (x == std::string_view::npos || !ParseNumber(text.substr(0, x), s.width) ||
      !ParseNumber(text.substr(x + 1), s.height) || s.width < 1 || s.height < 1)
    return std::nullopt;
  return s;
}

}  // namespace hl
