#include "engine/nav/tile_file.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace hl::tile_file {

namespace {

constexpr char kMagic[8] = {'H', 'L', 'N', 'A', 'V', 'T', 'I', 'L'};

void Put(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

void PutBytes(std::string& out, std::string_view bytes) {
  Put(out, bytes.size());
  out.append(bytes);
}

// Reads the file front to back; any read past its end fails the reader.
struct Reader {
  std::string_view rest;
  bool ok = true;

  bool Take(size_t n, std::string_view& out) {
    if (!ok || rest.size() < n) return ok = false;
    out = rest.substr(0, n);
    rest.remove_prefix(n);
    return true;
  }
  uint64_t Number() {
    std::string_view b;
    if (!Take(8, b)) return 0;
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= uint64_t(static_cast<unsigned char>(b[i])) << (8 * i);
    return v;
  }
  std::string_view Bytes() {
    const uint64_t n = Number();
    std::string_view b;
    if (!ok || n > rest.size() || !Take(static_cast<size_t>(n), b)) {
      ok = false;
      return {};
    }
    return b;
  }
};

// The `count` values of type T at `at`, copied out (the tile's bytes need not
// be aligned for T).
template <class T>
std::vector<T> Copy(const unsigned char* at, size_t count) {
  std::vector<T> out(count);
  if (count > 0) std::memcpy(out.data(), at, count * sizeof(T));
  return out;
}

// Coordinates no arena comes near, small enough that no distance Detour
// works out from them overflows.
constexpr float kFar = 1e6f;

bool Finite(const float* v, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (!(std::fabs(v[i]) <= kFar)) return false;
  return true;
}

}  // namespace

uint64_t Checksum(std::string_view bytes) {
  // FNV-1a: it is there to catch damage, not to stand up to anyone.
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

std::string FileName(std::string_view key, std::string_view build) {
  std::string both(build);
  both.push_back('\0');
  both.append(key);
  char name[40];
  std::snprintf(name, sizeof name, "nav-%016llx.tile",
                static_cast<unsigned long long>(Checksum(both)));
  return name;
}

std::string Encode(std::string_view key, std::string_view build, const BakedTile& tile) {
  std::string out(kMagic, sizeof kMagic);
  Put(out, kFormatVersion);
  PutBytes(out, build);
  PutBytes(out, key);
  PutBytes(out, {reinterpret_cast<const char*>(tile.data.data()), tile.data.size()});
  Put(out, Checksum(out));
  return out;
}

std::optional<BakedTile> Decode(std::string_view bytes, std::string_view key,
                                std::string_view build) {
  if (bytes.size() > kMaxBytes || bytes.size() < 8) return std::nullopt;
  // The checksum first: the rest is read only from a file that is whole.
  std::string_view body = bytes.substr(0, bytes.size() - 8);
  Reader tail{bytes.substr(bytes.size() - 8)};
  if (tail.Number() != Checksum(body)) return std::nullopt;
  Reader r{body};
  std::string_view magic;
  if (!r.Take(sizeof kMagic, magic) || std::memcmp(magic.data(), kMagic, sizeof kMagic) != 0)
    return std::nullopt;
  if (r.Number() != kFormatVersion) return std::nullopt;
  std::string_view fileBuild = r.Bytes();
  std::string_view fileKey = r.Bytes();
  std::string_view data = r.Bytes();
  if (!r.ok || !r.rest.empty() || fileBuild != build || fileKey != key) return std::nullopt;
  BakedTile tile;
  tile.data.assign(data.begin(), data.end());
  if (!ValidTile(tile.data.data(), tile.data.size())) return std::nullopt;
  dtMeshHeader header;
  std::memcpy(&header, tile.data.data(), sizeof header);
  tile.polygons = header.polyCount;
  return tile;
}

bool ValidTile(const unsigned char* data, size_t size) {
  if (!data || size < sizeof(dtMeshHeader)) return false;
  dtMeshHeader h;
  std::memcpy(&h, data, sizeof h);
  if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return false;
  // Counts small enough that no size below overflows, and a mesh of polygons
  // only: the bake makes no off-mesh connections.
  constexpr int kMaxCount = 1 << 20;
  const int counts[] = {h.polyCount,       h.vertCount,      h.maxLinkCount, h.detailMeshCount,
                        h.detailVertCount, h.detailTriCount, h.bvNodeCount};
  for (int c : counts)
    if (c < 0 || c > kMaxCount) return false;
  if (h.polyCount == 0 || h.offMeshConCount != 0 || h.offMeshBase != h.polyCount ||
      h.detailMeshCount != h.polyCount)
    return false;
  if (!Finite(h.bmin, 3) || !Finite(h.bmax, 3) || !std::isfinite(h.walkableHeight) ||
      !std::isfinite(h.walkableRadius) || !std::isfinite(h.walkableClimb) ||
      !std::isfinite(h.bvQuantFactor) || !(h.bvQuantFactor > 0))
    return false;
  // A one-tile mesh takes the tile's bounds as its grid: an empty or huge
  // tile would divide by zero or overflow the tile coordinates.
  for (int i = 0; i < 3; ++i)
    if (!(h.bmax[i] >= h.bmin[i])) return false;
  if (!(h.bmax[0] > h.bmin[0]) || !(h.bmax[2] > h.bmin[2])) return false;

  // The parts in the order and with the padding Detour lays them out.
  const size_t header = dtAlign4(sizeof(dtMeshHeader));
  const size_t verts = dtAlign4(sizeof(float) * 3 * size_t(h.vertCount));
  const size_t polys = dtAlign4(sizeof(dtPoly) * size_t(h.polyCount));
  const size_t links = dtAlign4(sizeof(dtLink) * size_t(h.maxLinkCount));
  const size_t detailMeshes = dtAlign4(sizeof(dtPolyDetail) * size_t(h.detailMeshCount));
  const size_t detailVerts = dtAlign4(sizeof(float) * 3 * size_t(h.detailVertCount));
  const size_t detailTris = dtAlign4(sizeof(unsigned char) * 4 * size_t(h.detailTriCount));
  const size_t bvTree = dtAlign4(sizeof(dtBVNode) * size_t(h.bvNodeCount));
  if (size != header + verts + polys + links + detailMeshes + detailVerts + detailTris + bvTree)
    return false;

  const unsigned char* at = data + header;
  const std::vector<float> vertex = Copy<float>(at, size_t(h.vertCount) * 3);
  if (!Finite(vertex.data(), vertex.size())) return false;
  at += verts;
  const std::vector<dtPoly> poly = Copy<dtPoly>(at, size_t(h.polyCount));
  at += polys + links;
  const std::vector<dtPolyDetail> detail = Copy<dtPolyDetail>(at, size_t(h.detailMeshCount));
  at += detailMeshes;
  const std::vector<float> detailVertex = Copy<float>(at, size_t(h.detailVertCount) * 3);
  if (!Finite(detailVertex.data(), detailVertex.size())) return false;
  at += detailVerts;
  const unsigned char* tris = at;
  at += detailTris;
  const std::vector<dtBVNode> nodes = Copy<dtBVNode>(at, size_t(h.bvNodeCount));

  for (size_t i = 0; i < poly.size(); ++i) {
    const dtPoly& p = poly[i];
    if (p.getType() != DT_POLYTYPE_GROUND || p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON)
      return false;
    for (int j = 0; j < p.vertCount; ++j) {
      if (p.verts[j] >= h.vertCount) return false;
      // A neighbour inside the tile is its index plus one; an edge to
      // another tile has none here, there being one tile.
      const unsigned short n = p.neis[j];
      if (!(n & DT_EXT_LINK) && n > h.polyCount) return false;
    }
    const dtPolyDetail& d = detail[i];
    if (uint64_t(d.vertBase) + d.vertCount > uint64_t(h.detailVertCount) ||
        uint64_t(d.triBase) + d.triCount > uint64_t(h.detailTriCount))
      return false;
    // Detour's search for the nearest edge takes the first boundary edge of
    // the polygon's triangles and reads through a null pointer without one.
    bool boundary = false;
    for (unsigned t = 0; t < d.triCount; ++t) {
      const unsigned char* tri = &tris[(size_t(d.triBase) + t) * 4];
      for (int k = 0; k < 3; ++k) {
        if (tri[k] >= p.vertCount + d.vertCount) return false;
        boundary = boundary || (((tri[3] >> (2 * k)) & 0x3) & DT_DETAIL_EDGE_BOUNDARY);
      }
    }
    if (!boundary) return false;
  }
  // A leaf names a polygon; any other node says how far its subtree
  // reaches, which must stay inside the tree.
  for (size_t k = 0; k < nodes.size(); ++k) {
    const int i = nodes[k].i;
    if (i >= h.polyCount || (i < 0 && uint64_t(-int64_t(i)) > nodes.size() - k)) return false;
  }
  return true;
}

}  // namespace hl::tile_file
