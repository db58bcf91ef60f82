// The panel loader: any text, parsed as an asset is and built into a scene
// (with its "repeat" and "children"), is a panel or a one-line fault; no
// file overflows the stack, wraps a number or runs out of memory.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "asset_fuzz.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/ui/panel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static hl::Engine engine;
  std::optional<nlohmann::json> doc = hl::fuzz::AssetDocument(data, size);
  if (!doc) return 0;
  const bool fails = hl::fuzz::Fails(hl::ui::CheckPanel(engine, *doc, "assets/ui/fuzz.json"));
  // A template of one widget is refused exactly when its node is.
  if (doc->is_object()) {
    hl::Result<hl::Template> t = hl::ui::PanelTemplate(engine, "Fuzz", *doc, "assets/ui/fuzz.json");
    if (hl::fuzz::Fails(t) != fails) __builtin_trap();
  }
  return 0;
}
