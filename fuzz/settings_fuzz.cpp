// settings.json: any text is a set of settings or a one-line fault, and each
// setting read can be overridden by a flag with its own text.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "asset_fuzz.h"
#include "engine/assets.h"
#include "engine/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::optional<nlohmann::json> doc = hl::fuzz::AssetDocument(data, size);
  if (!doc) return 0;
  hl::Settings settings;
  if (hl::fuzz::Fails(hl::assets::ReadSettings(*doc, "assets/settings.json", settings))) return 0;
  const hl::Settings read = settings;
  for (const auto& [key, value] : read.values()) {
    if (!settings.Override(key, value)) __builtin_trap();
    settings.GetNumber(key, 0);
    settings.GetBool(key);
  }
  return 0;
}
