// The panel loader: any text, parsed as an asset is and built into a scene
// (with its "repeat" and "children"), is a panel or a one-line fault; no
// file overflows the stack, wraps a number or runs out of memory.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/engine.h"
#include "engine/json_reader.h"
#include "engine/scene.h"
#include "engine/ui/panel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static hl::Engine engine;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  hl::Result<nlohmann::json> doc = hl::ParseJson(text);
  if (!doc) {
    if (doc.error().find('\n') != std::string::npos) __builtin_trap();
    return 0;
  }
  hl::Result<void> checked = hl::ui::CheckPanel(engine, *doc, "assets/ui/fuzz.json");
  if (!checked && checked.error().find('\n') != std::string::npos) __builtin_trap();
  // A template copies its node once and builds it like the loader does.
  if (doc->is_object()) {
    hl::Result<hl::Template> t = hl::ui::PanelTemplate("Fuzz", *doc, "assets/ui/fuzz.json");
    if (!t) __builtin_trap();
  }
  return 0;
}
