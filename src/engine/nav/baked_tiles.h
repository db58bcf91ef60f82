#pragma once
// Baked nav tiles kept for the life of the process, keyed by every byte a
// bake reads (the floor's triangles, the obstacles, the settings). Baking the
// arena takes far longer than a match's start-up has: a scene loaded again,
// and every match a batch forks after loading it once, reuse the tile
// instead. The same key always bakes the same bytes, so a reused tile
// answers every query as a fresh bake would.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hl {

struct BakedTile {
  std::vector<unsigned char> data;  // Detour's tile data, as dtCreateNavMeshData made it
  int polygons = 0;
};

namespace baked_tiles {

// Appends the bytes of `values` to a key.
template <class T>
void Append(std::string& key, const T* values, size_t count) {
  key.append(reinterpret_cast<const char*>(values), count * sizeof(T));
}

std::optional<BakedTile> Find(std::string_view key);
void Keep(std::string key, BakedTile tile);

}  // namespace baked_tiles
}  // namespace hl
