// settings.json: any text is a set of settings or a one-line fault, and each
// setting read can be overridden by a flag with its own text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/assets.h"
#include "engine/json_reader.h"
#include "engine/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  hl::Result<nlohmann::json> doc = hl::ParseJson(text);
  if (!doc) {
    if (doc.error().find('\n') != std::string::npos) __builtin_trap();
    return 0;
  }
  hl::Settings settings;
  hl::Result<void> r = hl::assets::ReadSettings(*doc, "assets/settings.json", settings);
  if (!r) {
    if (r.error().find('\n') != std::string::npos) __builtin_trap();
    return 0;
  }
  const hl::Settings read = settings;
  for (const auto& [key, value] : read.values()) {
    if (!settings.Override(key, value)) __builtin_trap();
    settings.GetNumber(key, 0);
    settings.GetBool(key);
  }
  return 0;
}
