// The arena loader: any text is an arena (solids, spawns, wander ranges) or a
// one-line fault naming the place, and every number it keeps is finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/engine.h"
#include "engine/json_reader.h"
#include "engine/scene.h"
#include "scenes/arena.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static hl::Engine engine;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  hl::Result<nlohmann::json> doc = hl::ParseJson(text);
  if (!doc) {
    if (doc.error().find('\n') != std::string::npos) __builtin_trap();
    return 0;
  }
  hl::Scene scene(engine, -1);
  hl::Result<hl::Arena> arena = hl::BuildArena(scene, *doc, "assets/arena.json");
  if (!arena) {
    if (arena.error().find('\n') != std::string::npos) __builtin_trap();
    return 0;
  }
  for (const hl::ArenaSpawn& s : arena->spawns)
    if (!std::isfinite(s.position.x) || !std::isfinite(s.position.y) ||
        !std::isfinite(s.position.z) || !std::isfinite(s.yaw))
      __builtin_trap();
  return 0;
}
