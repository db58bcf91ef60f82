/*
 * Looks a tile up under one mutex, first in a short list in memory and then in a file, and copies
 * what the file held into the list. When Find returns nothing the caller bakes and hands the
 * result to Keep, which stores it in both places. Files are read and written with the mutex held,
 * so callers wait for one another.
 */
#include "engine/nav/baked_tiles.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <deque>
#include <mutex>
#include <system_error>
#include <utility>

#include "engine/atomic_file.h"
#include "engine/nav/tile_file.h"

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
std::filesystem::path gFolder;
Counts gCounts;

// The caller holds gMutex. A key already present keeps its first tile and pushes nothing out;
// otherwise a fifth key drops the one added earliest, however recently that was used.
void KeepLocked(std::string key, BakedTile tile) {
  for (const Entry& e : gEntries)
    if (e.key == key) return;
  if (gEntries.size() >= kKept) gEntries.pop_front();
  gEntries.push_back({std::move(key), std::move(tile)});
}

// The file a function of the library was loaded from, by its size and last
// change: a library upgraded in place bakes again.
std::string Identity(void* function) {
  Dl_info info{};
  if (!dladdr(function, &info) || !info.dli_fname) return "?";
  struct stat st {};
  if (stat(info.dli_fname, &st) != 0) return info.dli_fname;
  return std::string(info.dli_fname) + ' ' + std::to_string(st.st_size) + ' ' +
         std::to_string(st.st_mtim.tv_sec) + '.' + std::to_string(st.st_mtim.tv_nsec);
}

// The caller holds gMutex, which guards gFolder and cannot be locked twice by one thread.
std::filesystem::path FileFor(std::string_view key) {
  return gFolder.empty() ? std::filesystem::path{} : gFolder / tile_file::FileName(key, Build());
}

}  // namespace

std::string Build() {
  // Worked out once, on the first call, so a library file replaced during the run does not change
  // this process's file names.
  static const std::string build = "recast " + Identity(reinterpret_cast<void*>(&rcBuildPolyMesh)) +
                                   "; detour " +
                                   Identity(reinterpret_cast<void*>(&dtCreateNavMeshData)) +
                                   " tile " + std::to_string(DT_NAVMESH_VERSION);
  return build;
}

std::optional<BakedTile> Find(std::string_view key) {
  std::lock_guard<std::mutex> lock(gMutex);
  for (const Entry& e : gEntries)
    if (e.key == key) {
      ++gCounts.fromMemory;
      return e.tile;
    }
  const std::filesystem::path file = FileFor(key);
  if (file.empty()) return std::nullopt;
  FileRead read = ReadWholeFile(file, tile_file::kMaxBytes);
  // A file that cannot be read is a plain miss; only one that fails to decode counts as refused.
  if (read.status != ReadStatus::Ok) return std::nullopt;
  std::optional<BakedTile> tile = tile_file::Decode(read.text, key, Build());
  if (!tile) {
    // Baked again and written over by Keep.
    ++gCounts.refused;
    return std::nullopt;
  }
  ++gCounts.fromDisk;
  KeepLocked(std::string(key), *tile);
  return tile;
}

void Keep(std::string key, BakedTile tile) {
  std::lock_guard<std::mutex> lock(gMutex);
  ++gCounts.kept;
  const std::filesystem::path file = FileFor(key);
  if (!file.empty()) {
    // Any failure here only means the next run bakes again.
    std::error_code ec;
    std::filesystem::create_directories(gFolder, ec);
    if (!ec) (void)WriteFileAtomic(file, tile_file::Encode(key, Build(), tile));
  }
  // The moves come last because the path and the encoding above still read key and tile.
  KeepLocked(std::move(key), std::move(tile));
}

void SetCacheFolder(std::filesystem::path folder) {
  std::lock_guard<std::mutex> lock(gMutex);
  // Tiles already in memory are not written to the new folder.
  gFolder = std::move(folder);
}

std::filesystem::path CacheFolder() {
  std::lock_guard<std::mutex> lock(gMutex);
  return gFolder;
}

std::filesystem::path CacheFile(std::string_view key) {
  std::lock_guard<std::mutex> lock(gMutex);
  return FileFor(key);
}

void ForgetForTest() {
  std::lock_guard<std::mutex> lock(gMutex);
  // Files and counts stay, so the next Find goes to the disk.
  gEntries.clear();
}

Counts CountsForTest() {
  std::lock_guard<std::mutex> lock(gMutex);
  return gCounts;
}

}  // namespace hl::baked_tiles
