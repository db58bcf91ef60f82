#pragma once
// The match arena as data (assets/arena.json): its solids (ground, river,
// walls, poles, decoration), each with a shape, a look, and optionally a
// collider with a tag, a layer and a role in the nav mesh bake; and the
// spawn points of the fighters by name.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/result.h"

namespace hl {

class Scene;

struct ArenaSpawn {
  std::string name;  // "Player", "RedBot0", ...
  Vec3 position;
  float yaw = 0;  // degrees, 0 faces +z
};

struct Arena {
  std::vector<ArenaSpawn> spawns;
  // Where each team's bots wander, for the scenes test to check on the nav mesh.
  struct Range {
    float xMin, xMax, zMin, zMax;
  } redRange{}, blueRange{};
  const ArenaSpawn* Spawn(std::string_view name) const;
};

// Builds the solids of `doc` into the scene; `source` names the file in errors.
Result<Arena> BuildArena(Scene& scene, const nlohmann::json& doc, std::string_view source);
// Reads assets/<relative> and builds it.
Result<Arena> LoadArena(Scene& scene, std::string_view relative = "arena.json");

}  // namespace hl
