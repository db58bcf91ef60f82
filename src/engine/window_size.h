#pragma once
// A window size as the --size flag takes it and the game's store keeps it:
// "WIDTHxHEIGHT", two whole numbers of pixels. Each reader adds its own
// bounds (the flag its largest side, a kept size the smallest it restores).
#include <optional>
#include <string_view>

namespace hl {

struct WindowSize {
  int width = 0, height = 0;
};

// The size `text` names, both sides at least 1; nothing when it is not one.
std::optional<WindowSize> ParseWindowSize(std::string_view text);

}  // namespace hl
