// The skin catalogues: any text is a catalogue of each kind or a one-line
// fault; an entry read is always a real skin (a number the match draws, a
// price of 0 or more).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/json_reader.h"
#include "game/shop/skin_catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr int kSkins = 4;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  hl::Result<nlohmann::json> doc = hl::ParseJson(text);
  if (!doc) {
    if (doc.error().find('\n') != std::string::npos) __builtin_trap();
    return 0;
  }
  auto hooks = hl::ParseHookCatalogue(*doc, "assets/shop/hook_skins.json", kSkins);
  if (!hooks && hooks.error().find('\n') != std::string::npos) __builtin_trap();
  if (hooks)
    for (const auto& e : *hooks)
      if (e.GetNumber() < 0 || e.GetNumber() >= kSkins || e.GetCost() < 0) __builtin_trap();
  auto chains = hl::ParseChainCatalogue(*doc, "assets/shop/chain_skins.json", kSkins);
  if (!chains && chains.error().find('\n') != std::string::npos) __builtin_trap();
  if (chains)
    for (const auto& e : *chains)
      if (e.GetNumber() < 0 || e.GetNumber() >= kSkins || e.GetCost() < 0) __builtin_trap();
  return 0;
}
