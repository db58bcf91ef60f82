// The skin catalogues: any text is a catalogue of each kind or a one-line
// fault; an entry read is always a real skin (a number the match draws, a
// price of 0 or more).
#include <cstddef>
#include <cstdint>
#include <optional>

#include "asset_fuzz.h"
#include "game/shop/skin_catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr int kSkins = 4;
  std::optional<nlohmann::json> doc = hl::fuzz::AssetDocument(data, size);
  if (!doc) return 0;
  auto hooks = hl::ParseHookCatalogue(*doc, "assets/shop/hook_skins.json", kSkins);
  if (!hl::fuzz::Fails(hooks))
    for (const auto& e : *hooks)
      if (e.GetNumber() < 0 || e.GetNumber() >= kSkins || e.GetCost() < 0) __builtin_trap();
  auto chains = hl::ParseChainCatalogue(*doc, "assets/shop/chain_skins.json", kSkins);
  if (!hl::fuzz::Fails(chains))
    for (const auto& e : *chains)
      if (e.GetNumber() < 0 || e.GetNumber() >= kSkins || e.GetCost() < 0) __builtin_trap();
  return 0;
}
