#pragma once
// A baked nav tile as a file in the cache folder. The file names what it was
// baked from (the bake's whole key and the build of Recast/Detour that baked
// it) and ends with a checksum of everything before it. A cache file is
// outside input: reading checks the length of every part, the checksum, that
// it answers this key and this build, and that the tile itself is laid out as
// Detour reads it (every count against the bytes, every index in range), so a
// damaged, cut-short or foreign file is refused, never handed to Detour.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/nav/baked_tiles.h"

namespace hl::tile_file {

// Raised whenever the layout below changes.
constexpr uint32_t kFormatVersion = 1;
// Far above any arena's tile; a longer file is refused unread.
constexpr uint64_t kMaxBytes = 64u << 20;

std::string Encode(std::string_view key, std::string_view build, const BakedTile& tile);
// The tile, or nothing when the file is not a whole, valid file for `key`
// and `build`.
std::optional<BakedTile> Decode(std::string_view bytes, std::string_view key,
                                std::string_view build);

// The file name for a key: a hash of the build and the key (the file itself
// holds the key, so two keys sharing a name only take turns).
std::string FileName(std::string_view key, std::string_view build);

// Whether `data` is a single-tile Detour mesh whose every part lies inside
// it, with no off-mesh connections (the bake makes none), and whose numbers
// are finite.
bool ValidTile(const unsigned char* data, size_t size);

uint64_t Checksum(std::string_view bytes);

}  // namespace hl::tile_file
