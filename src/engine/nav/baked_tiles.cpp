#include "engine/nav/baked_tiles.h"

#include <deque>
#include <mutex>
#include <utility>

namespace hl::baked_tiles {

namespace {

// A few arenas at most: a process loads one or two, a test run some more.
constexpr size_t kKept = 4;

struct Entry {
  std::string key;
  BakedTile tile;
};

std::mutex gMutex;
std::deque<Entry> gEntries;

}  // namespace

std::optional<BakedTile> Find(std::string_view key) {
  std::lock_guard<std::mutex> lock(gMutex);
  for (const Entry& e : gEntries)
    if (e.key == key) return e.tile;
  return std::nullopt;
}

void Keep(std::string key, BakedTile tile) {
  std::lock_guard<std::mutex> lock(gMutex);
  for (const Entry& e : gEntries)
    if (e.key == key) return;
  if (gEntries.size() >= kKept) gEntries.pop_front();
  gEntries.push_back({std::move(key), std::move(tile)});
}

}  // namespace hl::baked_tiles
