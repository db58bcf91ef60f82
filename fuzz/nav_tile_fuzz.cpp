// The nav tile cache reader: any bytes are refused, or give a tile that
// Detour takes and answers queries on without reading outside it. The first
// byte picks what the rest is: even, a whole cache file; odd, a tile alone,
// wrapped here in a file with a good checksum so that the tile's own checks
// are what is tried.
#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "engine/nav/tile_file.h"

namespace {

void Query(const hl::BakedTile& tile) {
  auto* data = static_cast<unsigned char*>(dtAlloc(tile.data.size(), DT_ALLOC_PERM));
  if (!data) return;
  std::memcpy(data, tile.data.data(), tile.data.size());
  dtNavMesh* mesh = dtAllocNavMesh();
  if (!mesh || dtStatusFailed(mesh->init(data, int(tile.data.size()), DT_TILE_FREE_DATA))) {
    dtFree(data);
    dtFreeNavMesh(mesh);
    return;
  }
  dtNavMeshQuery* query = dtAllocNavMeshQuery();
  if (query && dtStatusSucceed(query->init(mesh, 256))) {
    const dtMeshTile* t = static_cast<const dtNavMesh*>(mesh)->getTile(0);
    const float* lo = t->header->bmin;
    const float* hi = t->header->bmax;
    const float a[3] = {lo[0], lo[1], lo[2]};
    const float b[3] = {hi[0], hi[1], hi[2]};
    const float mid[3] = {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
    const float reach[3] = {hi[0] - lo[0] + 1, hi[1] - lo[1] + 1, hi[2] - lo[2] + 1};
    dtQueryFilter filter;
    dtPolyRef from = 0, to = 0;
    float onA[3], onB[3];
    query->findNearestPoly(a, reach, &filter, &from, onA);
    query->findNearestPoly(b, reach, &filter, &to, onB);
    if (from && to) {
      dtPolyRef path[64];
      int count = 0;
      if (dtStatusSucceed(query->findPath(from, to, onA, onB, &filter, path, &count, 64)) &&
          count > 0) {
        float corners[64 * 3];
        int n = 0;
        query->findStraightPath(onA, onB, path, count, corners, nullptr, nullptr, &n, 64);
      }
      float end[3];
      dtPolyRef visited[16];
      int nvisited = 0;
      query->moveAlongSurface(from, onA, mid, &filter, end, visited, &nvisited, 16);
      float h = 0;
      query->getPolyHeight(from, onA, &h);
      bool over = false;
      query->closestPointOnPoly(to, mid, end, &over);
    }
  }
  dtFreeNavMeshQuery(query);
  dtFreeNavMesh(mesh);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string key = "fuzz key", build = "fuzz build";
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string file;
  if (data[0] & 1) {
    hl::BakedTile raw;
    raw.data.assign(rest.begin(), rest.end());
    file = hl::tile_file::Encode(key, build, raw);
  } else {
    file = rest;
  }
  std::optional<hl::BakedTile> tile = hl::tile_file::Decode(file, key, build);
  if (!tile) return 0;
  if (tile->polygons <= 0) __builtin_trap();
  Query(*tile);
  return 0;
}
