// The arena loader: any text is an arena (solids, spawns, wander ranges) or a
// one-line fault naming the place, and every number it keeps is finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "asset_fuzz.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "scenes/arena.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static hl::Engine engine;
  std::optional<nlohmann::json> doc = hl::fuzz::AssetDocument(data, size);
  if (!doc) return 0;
  hl::Scene scene(engine, -1);
  hl::Result<hl::Arena> arena = hl::BuildArena(scene, *doc, "assets/arena.json");
  if (hl::fuzz::Fails(arena)) return 0;
  for (const hl::ArenaSpawn& s : arena->spawns)
    if (!std::isfinite(s.position.x) || !std::isfinite(s.position.y) ||
        !std::isfinite(s.position.z) || !std::isfinite(s.yaw))
      __builtin_trap();
  return 0;
}
