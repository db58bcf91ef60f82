// Typed preference values, "KEY=VALUE" as --set-pref takes them: parsed,
// stored into an in-memory store, and refused through the command line.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"
#include "engine/prefs.h"
#include "game/menu/pref_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  hl::Result<hl::PrefAssignment> a = hl::ParsePrefAssignment(text);
  if (a) {
    hl::PrefStore store;
    hl::StorePref(store, *a);
    for (const auto& [key, value] : store.values())
      if (const float* f = std::get_if<float>(&value); f && !std::isfinite(*f)) __builtin_trap();
  }
  // The message a player sees is one line with no control characters.
  std::vector<std::string_view> args = {"--headless", "--seconds", "1", "--set-pref", text};
  hl::Result<hl::AppOptions> o = hl::ParseArgs(args);
  if (!o)
    for (unsigned char c : o.error())
      if (c < 0x20 || c == 0x7f) __builtin_trap();
  return 0;
}
