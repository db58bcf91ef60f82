#pragma once
// Baked nav tiles kept for the life of the process, keyed by every byte a
// bake reads (the floor's triangles, the obstacles, the settings). Baking the
// arena takes far longer than a match's start-up has: a scene loaded again,
// and every match a batch forks after loading it once, reuse the tile
// instead. The same key always bakes the same bytes, so a reused tile
// answers every query as a fresh bake would.
//
// With a cache folder set, tiles also outlive the process there, one file
// per key (see tile_file.h), so the next run does not bake either. The
// folder is only a cache: one that is missing, read-only or full, or a file
// in it that is damaged, costs a bake and nothing else.
#include <cstdint>
#include <filesystem>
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

// The tile kept for `key`: from memory, else from the cache folder.
std::optional<BakedTile> Find(std::string_view key);
// Keeps a tile just baked, and writes it into the cache folder.
void Keep(std::string key, BakedTile tile);

// The cache folder; empty (the default) keeps tiles in memory only.
void SetCacheFolder(std::filesystem::path folder);
std::filesystem::path CacheFolder();
// Where the tile for `key` is or would be kept on disk; empty without a folder.
std::filesystem::path CacheFile(std::string_view key);

// Which Recast and Detour bake here: part of every file's key, so a tile
// baked by another build of them is baked again.
std::string Build();

// For tests: forgets the tiles kept in memory, and counts where tiles came from.
void ForgetForTest();
struct Counts {
  int fromMemory = 0, fromDisk = 0, refused = 0, kept = 0;
};
Counts CountsForTest();

}  // namespace baked_tiles
}  // namespace hl
