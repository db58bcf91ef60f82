#include "engine/nav/nav_mesh.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

#include "engine/nav/baked_tiles.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace hl {

namespace {

constexpr int kMaxPolys = 512;
constexpr int kRoundSides = 16;
constexpr unsigned short kWalkFlag = 1;
// Half the side of the box a nearest search tries first (see OverPolygon).
constexpr float kTightReach = 0.01f;
// How far inside a polygon a point must lie for no rounding to put it on
// another (see OverHint); the arena's coordinates are tens of metres.
constexpr float kInside = 1e-3f;
// Polygons that cross by less than this count as touching (see Separate):
// shared corners, rounded. Well below kInside, so a point kInside inside one
// polygon is never inside another that touches it.
constexpr float kTouch = 1e-4f;

struct Geometry {
  std::vector<float> verts;
  std::vector<int> tris;
  int Vertex(Vec3 v) {
    verts.insert(verts.end(), {v.x, v.y, v.z});
    return int(verts.size() / 3) - 1;
  }
  // Recast reads a triangle's facing from its winding; `outward` fixes it.
  void Triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 outward) {
    if (Dot(Cross(b - a, c - a), outward) < 0) std::swap(b, c);
    tris.insert(tris.end(), {Vertex(a), Vertex(b), Vertex(c)});
  }
  void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward) {
    Triangle(a, b, c, outward);
    Triangle(a, c, d, outward);
  }
};

// A collider's shape as a convex solid: a box, or an upright prism for the
// round ones (spheres and capsules included, by their bounding prism).
struct Solid {
  bool box = true;
  Vec3 center;
  Quat rotation;
  Vec3 half;  // box half size, or (radius, half height, radius)
};

Solid SolidOf(const Collider& c) {
  ColliderShape s = c.shape();
  Solid out;
  out.center = c.worldCenter();
  out.rotation = c.transform().rotation();
  if (s.kind == ShapeKind::Box) {
    out.half = s.size * 0.5f;
  } else {
    out.box = false;
    out.half = {s.radius, s.height * 0.5f, s.radius};
  }
  return out;
}

std::vector<Vec3> BoxCorners(const Solid& s) {
  std::vector<Vec3> out;
  for (int i = 0; i < 8; ++i) {
    Vec3 l{i & 1 ? s.half.x : -s.half.x, i & 2 ? s.half.y : -s.half.y,
           i & 4 ? s.half.z : -s.half.z};
    out.push_back(s.center + s.rotation * l);
  }
  return out;
}

// The ring of a round solid, drawn round its circumscribed polygon so that
// the polygon covers the whole circle.
std::vector<Vec3> Ring(const Solid& s, float y) {
  std::vector<Vec3> out;
  float r = s.half.x / std::cos(kPi / kRoundSides);
  for (int i = 0; i < kRoundSides; ++i) {
    float a = 2 * kPi * float(i) / kRoundSides;
    out.push_back({s.center.x + r * std::cos(a), y, s.center.z + r * std::sin(a)});
  }
  return out;
}

void AddSolid(Geometry& g, const Solid& s) {
  if (s.box) {
    std::vector<Vec3> p = BoxCorners(s);
    Vec3 ax = s.rotation * Vec3::Right(), ay = s.rotation * Vec3::Up(),
         az = s.rotation * Vec3::Forward();
    g.Quad(p[0], p[2], p[6], p[4], -ax);
    g.Quad(p[1], p[3], p[7], p[5], ax);
    g.Quad(p[0], p[1], p[5], p[4], -ay);
    g.Quad(p[2], p[3], p[7], p[6], ay);
    g.Quad(p[0], p[1], p[3], p[2], -az);
    g.Quad(p[4], p[5], p[7], p[6], az);
    return;
  }
  std::vector<Vec3> bottom = Ring(s, s.center.y - s.half.y);
  std::vector<Vec3> top = Ring(s, s.center.y + s.half.y);
  Vec3 c0{s.center.x, bottom[0].y, s.center.z}, c1{s.center.x, top[0].y, s.center.z};
  for (int i = 0; i < kRoundSides; ++i) {
    int j = (i + 1) % kRoundSides;
    Vec3 side = (bottom[i] + bottom[j]) * 0.5f - c0;
    g.Quad(bottom[i], bottom[j], top[j], top[i], side);
    g.Triangle(c1, top[i], top[j], Vec3::Up());
    g.Triangle(c0, bottom[i], bottom[j], Vec3::Down());
  }
}

// Convex hull of points in the x-z plane (monotone chain).
std::vector<Vec3> Hull(std::vector<Vec3> p) {
  std::sort(p.begin(), p.end(),
            [](Vec3 a, Vec3 b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
  auto cross = [](Vec3 o, Vec3 a, Vec3 b) {
    return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
  };
  std::vector<Vec3> h(2 * p.size());
  size_t k = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  for (size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  h.resize(k > 0 ? k - 1 : 0);
  return h;
}

template <class T, void (*Free)(T*)>
struct Freer {
  void operator()(T* p) const { Free(p); }
};
template <class T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, Freer<T, Free>>;

bool Finite(const Solid& s) {
  return s.center.IsFinite() && s.half.IsFinite() && s.rotation.IsFinite();
}

// Whether no two polygons of the tile overlap seen from above (a floor of one
// level: touching along an edge or at a corner is not overlapping). Each
// polygon is convex, so two overlap unless an edge of one separates them.
bool Separate(const dtMeshTile& tile) {
  const int count = tile.header->polyCount;
  auto vertex = [&](const dtPoly& p, int i) { return &tile.verts[p.verts[i] * 3]; };
  // Whether an edge of `a` has all of `b` on its outer side (or on it).
  auto splits = [&](const dtPoly& a, const dtPoly& b) {
    float turn = 0;  // the winding of `a`, so that "outer" is known
    for (int i = 0; i < a.vertCount; ++i) {
      const float* u = vertex(a, i);
      const float* v = vertex(a, (i + 1) % a.vertCount);
      turn += u[0] * v[2] - v[0] * u[2];
    }
    for (int i = 0; i < a.vertCount; ++i) {
      const float* u = vertex(a, i);
      const float* v = vertex(a, (i + 1) % a.vertCount);
      const float ex = v[0] - u[0], ez = v[2] - u[2];
      const float len = std::sqrt(ex * ex + ez * ez);
      if (!(len > 0)) continue;
      bool apart = true;
      for (int j = 0; j < b.vertCount && apart; ++j) {
        const float* w = vertex(b, j);
        const float side = (ex * (w[2] - u[2]) - ez * (w[0] - u[0])) / len;
        apart = turn > 0 ? side <= kTouch : side >= -kTouch;
      }
      if (apart) return true;
    }
    return false;
  };
  for (int i = 0; i < count; ++i)
    for (int j = i + 1; j < count; ++j) {
      const dtPoly& a = tile.polys[i];
      const dtPoly& b = tile.polys[j];
      if (!splits(a, b) && !splits(b, a)) return false;
    }
  return true;
}

}  // namespace

struct NavMesh::Impl {
  Owned<dtNavMesh, dtFreeNavMesh> mesh;
  Owned<dtNavMeshQuery, dtFreeNavMeshQuery> query;
  dtQueryFilter filter;
  bool tried = false;
  int polygons = 0;
  float agentHeight = 2;
  float climb = 0;        // the tile's walkable climb, as Detour's nearest search reads it
  bool separate = false;  // no two polygons overlap seen from above (see Separate)

  // Takes the tile (Detour's data, which the mesh then frees).
  bool Adopt(unsigned char* data, int size, int polygonCount) {
    Owned<dtNavMesh, dtFreeNavMesh> navMesh(dtAllocNavMesh());
    if (!navMesh || dtStatusFailed(navMesh->init(data, size, DT_TILE_FREE_DATA))) {
      dtFree(data);  // only a tile that was added owns its data
      return false;
    }
    Owned<dtNavMeshQuery, dtFreeNavMeshQuery> navQuery(dtAllocNavMeshQuery());
    if (!navQuery || dtStatusFailed(navQuery->init(navMesh.get(), 2048))) return false;
    const dtMeshTile* tile = static_cast<const dtNavMesh&>(*navMesh).getTile(0);
    climb = tile && tile->header ? tile->header->walkableClimb : 0;
    separate = tile && Separate(*tile);
    mesh = std::move(navMesh);
    query = std::move(navQuery);
    polygons = polygonCount;
    return true;
  }

  // Detour's nearest search ranks a polygon the point stands over, within
  // climbing height, at distance 0, and keeps the first polygon it meets at
  // the least distance. Every polygon that can be at distance 0 contains the
  // point (or has it on its edge), so a box around the point alone holds all
  // of them, met in the same order as in the wider box: when that small
  // search finds one at 0, the wide search would have found the same. Most
  // searches are of such points, and the wide box costs a polygon test for
  // every polygon in it.
  dtPolyRef OverPolygon(const float* center, float* nearest) const {
    const float tight[3] = {kTightReach, agentHeight, kTightReach};
    dtPolyRef ref = 0;
    bool over = false;
    if (dtStatusFailed(query->findNearestPoly(center, tight, &filter, &ref, nearest, &over)) ||
        !ref || !over)
      return 0;
    const float d = std::fabs(center[1] - nearest[1]) - climb;
    return d > 0 ? 0 : ref;
  }

  // What OverPolygon would find, from a polygon the caller expects the point
  // over, without the search: when the point is over `hint` within climbing
  // height and further than kInside from each of its edges, and no two
  // polygons of the mesh overlap, every other polygon is at a distance above
  // 0, so the search would find `hint`, and its point from the same call.
  dtPolyRef OverHint(dtPolyRef hint, const float* center, float* nearest) const {
    if (!hint || !separate) return 0;
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(mesh->getTileAndPolyByRef(hint, &tile, &poly)) ||
        !(poly->flags & filter.getIncludeFlags()) || (poly->flags & filter.getExcludeFlags()))
      return 0;
    float verts[DT_VERTS_PER_POLYGON * 3], edgeDistance[DT_VERTS_PER_POLYGON],
        edgeAt[DT_VERTS_PER_POLYGON];
    const int n = poly->vertCount;
    for (int i = 0; i < n; ++i) dtVcopy(&verts[i * 3], &tile->verts[poly->verts[i] * 3]);
    if (!dtDistancePtPolyEdgesSqr(center, verts, n, edgeDistance, edgeAt)) return 0;
    for (int i = 0; i < n; ++i)
      if (edgeDistance[i] <= kInside * kInside) return 0;
    bool over = false;
    if (dtStatusFailed(query->closestPointOnPoly(hint, center, nearest, &over)) || !over) return 0;
    return std::fabs(center[1] - nearest[1]) - climb > 0 ? 0 : hint;
  }

  dtPolyRef Nearest(Vec3 p, float reach, float* onMesh, dtPolyRef hint = 0) const {
    if (!query || !p.IsFinite() || !(reach >= 0)) return 0;
    float center[3] = {p.x, p.y, p.z};
    float extents[3] = {reach, agentHeight, reach};
    float nearest[3];
    dtPolyRef ref = 0;
    if (reach > kTightReach) {
      ref = OverHint(hint, center, nearest);
      if (!ref) ref = OverPolygon(center, nearest);
    }
    if (!ref &&
        (dtStatusFailed(query->findNearestPoly(center, extents, &filter, &ref, nearest)) || !ref))
      return 0;
    // The search box is square; keep to the circle of the asked distance.
    float dx = nearest[0] - p.x, dz = nearest[2] - p.z;
    if (dx * dx + dz * dz > reach * reach + 1e-6f) return 0;
    std::copy(nearest, nearest + 3, onMesh);
    return ref;
  }
};

NavMesh::NavMesh(Scene& scene) : scene_(&scene), impl_(std::make_unique<Impl>()) {
  impl_->filter.setIncludeFlags(kWalkFlag);
  impl_->filter.setExcludeFlags(0);
}

NavMesh::~NavMesh() = default;

void NavMesh::OnSceneReady() {
  Bake();
}

void NavMesh::EnsureBaked() const {
  if (!impl_->tried) const_cast<NavMesh*>(this)->Bake();
}

bool NavMesh::ready() const {
  EnsureBaked();
  return impl_->polygons > 0;
}

int NavMesh::polygonCount() const {
  EnsureBaked();
  return impl_->polygons;
}

bool NavMesh::Bake() {
  Impl& m = *impl_;
  m.tried = true;
  static std::atomic<uint64_t> bakes{0};
  bake_ = ++bakes;
  m.query.reset();
  m.mesh.reset();
  m.polygons = 0;
  const NavMeshSettings& cfgIn = settings;
  float cs = std::max(cfgIn.cellSize, 0.01f), ch = std::max(cfgIn.cellHeight, 0.01f);
  float radius = std::max(cfgIn.agentRadius, 0.0f);
  float height = std::max(cfgIn.agentHeight, ch);
  m.agentHeight = height;

  Geometry floor;
  std::vector<Solid> obstacles;
  for (Component* comp : scene_->components()) {
    auto* c = dynamic_cast<Collider*>(comp);
    if (!c || c->nav == NavRole::None || c->destroyed() || !c->isActiveAndEnabled()) continue;
    if (c->attachedRigidbody()) continue;  // only what never moves
    Solid s = SolidOf(*c);
    if (!Finite(s)) continue;
    if (c->nav == NavRole::Walkable)
      AddSolid(floor, s);
    else
      obstacles.push_back(s);
  }
  if (floor.tris.empty()) return false;

  // Everything below reads only these.
  std::string key;
  const float knobs[] = {cs, ch, radius, height, cfgIn.maxClimb, cfgIn.maxSlope};
  baked_tiles::Append(key, knobs, std::size(knobs));
  const size_t counts[] = {floor.verts.size(), floor.tris.size(), obstacles.size()};
  baked_tiles::Append(key, counts, std::size(counts));
  baked_tiles::Append(key, floor.verts.data(), floor.verts.size());
  baked_tiles::Append(key, floor.tris.data(), floor.tris.size());
  for (const Solid& s : obstacles) {
    const float f[] = {
        s.box ? 1.0f : 0.0f, s.center.x,   s.center.y, s.center.z, s.rotation.x, s.rotation.y,
        s.rotation.z,        s.rotation.w, s.half.x,   s.half.y,   s.half.z};
    baked_tiles::Append(key, f, std::size(f));
  }
  if (std::optional<BakedTile> kept = baked_tiles::Find(key)) {
    const int size = static_cast<int>(kept->data.size());
    auto* data = static_cast<unsigned char*>(dtAlloc(kept->data.size(), DT_ALLOC_PERM));
    if (!data) return false;
    std::memcpy(data, kept->data.data(), kept->data.size());
    return m.Adopt(data, size, kept->polygons);
  }

  rcConfig cfg{};
  cfg.cs = cs;
  cfg.ch = ch;
  cfg.walkableSlopeAngle = std::clamp(cfgIn.maxSlope, 0.0f, 89.0f);
  cfg.walkableHeight = int(std::ceil(height / ch));
  cfg.walkableClimb = int(std::floor(std::max(cfgIn.maxClimb, 0.0f) / ch));
  cfg.walkableRadius = int(std::ceil(radius / cs));
  cfg.maxEdgeLen = int(12 / cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = cs * 6;
  cfg.detailSampleMaxError = ch;
  int nverts = int(floor.verts.size() / 3), ntris = int(floor.tris.size() / 3);
  rcCalcBounds(floor.verts.data(), nverts, cfg.bmin, cfg.bmax);
  cfg.bmax[1] += height;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cs, &cfg.width, &cfg.height);
  // Past a few thousand cells a side the bake would take too long and too
  // much memory: the floor is far larger than an arena.
  if (cfg.width <= 0 || cfg.height <= 0 || cfg.width > 4096 || cfg.height > 4096) return false;

  rcContext ctx(false);
  Owned<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
  if (!solid ||
      !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cs, ch))
    return false;
  std::vector<unsigned char> areas(size_t(ntris), 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, floor.verts.data(), nverts,
                          floor.tris.data(), ntris, areas.data());
  if (!rcRasterizeTriangles(&ctx, floor.verts.data(), nverts, floor.tris.data(), areas.data(),
                            ntris, *solid, cfg.walkableClimb))
    return false;
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return false;
  solid.reset();
  // Cut the obstacles out first so that the erosion below keeps agents a
  // radius away from them as well as from the floor's edges. An agent's
  // body spans its height above the floor, so floors up to that far below an
  // obstacle are cut too.
  for (const Solid& s : obstacles) {
    std::vector<Vec3> outline;
    float lo, hi;
    if (s.box) {
      std::vector<Vec3> corners = BoxCorners(s);
      outline = Hull(corners);
      lo = hi = corners[0].y;
      for (Vec3 p : corners) {
        lo = std::min(lo, p.y);
        hi = std::max(hi, p.y);
      }
    } else {
      outline = Ring(s, s.center.y);
      lo = s.center.y - s.half.y;
      hi = s.center.y + s.half.y;
    }
    if (outline.size() < 3) continue;
    std::vector<float> poly;
    for (Vec3 p : outline) poly.insert(poly.end(), {p.x, p.y, p.z});
    // Rasterising rounds floor heights up by up to a cell; a flat strip of
    // water lying on the floor must still catch the floor under it.
    rcMarkConvexPolyArea(&ctx, poly.data(), int(outline.size()), lo - height, hi + 2 * ch,
                         RC_NULL_AREA, *chf);
  }
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return false;
  if (!rcBuildDistanceField(&ctx, *chf)) return false;
  if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return false;
  Owned<rcContourSet, rcFreeContourSet> contours(rcAllocContourSet());
  if (!contours ||
      !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
    return false;
  Owned<rcPolyMesh, rcFreePolyMesh> poly(rcAllocPolyMesh());
  if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly)) return false;
  Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> detail(rcAllocPolyMeshDetail());
  if (!detail || !rcBuildPolyMeshDetail(&ctx, *poly, *chf, cfg.detailSampleDist,
                                        cfg.detailSampleMaxError, *detail))
    return false;
  if (poly->npolys == 0) return false;
  for (int i = 0; i < poly->npolys; ++i)
    poly->flags[i] = poly->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

  dtNavMeshCreateParams params{};
  params.verts = poly->verts;
  params.vertCount = poly->nverts;
  params.polys = poly->polys;
  params.polyAreas = poly->areas;
  params.polyFlags = poly->flags;
  params.polyCount = poly->npolys;
  params.nvp = poly->nvp;
  params.detailMeshes = detail->meshes;
  params.detailVerts = detail->verts;
  params.detailVertsCount = detail->nverts;
  params.detailTris = detail->tris;
  params.detailTriCount = detail->ntris;
  params.walkableHeight = height;
  params.walkableRadius = radius;
  params.walkableClimb = cfgIn.maxClimb;
  rcVcopy(params.bmin, poly->bmin);
  rcVcopy(params.bmax, poly->bmax);
  params.cs = cs;
  params.ch = ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) return false;
  baked_tiles::Keep(std::move(key), {std::vector<unsigned char>(data, data + size), poly->npolys});
  return m.Adopt(data, size, poly->npolys);
}

void NavMesh::UseCacheFolder(std::filesystem::path folder) {
  baked_tiles::SetCacheFolder(std::move(folder));
}

bool NavMesh::SamplePosition(Vec3 p, Vec3& onMesh, float maxDistance) const {
  EnsureBaked();
  float out[3];
  if (!impl_->Nearest(p, maxDistance, out)) return false;
  onMesh = {out[0], out[1], out[2]};
  return true;
}

bool NavMesh::FindPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners, float maxDistance,
                       bool* partial) const {
  EnsureBaked();
  corners.clear();
  if (partial) *partial = false;
  NavPlace start, end;
  if (!Locate(from, start, maxDistance) || !Locate(to, end, maxDistance)) return false;
  return FindPath(start, end, corners, partial);
}

bool NavMesh::FindPath(const NavPlace& from, const NavPlace& to, std::vector<Vec3>& corners,
                       bool* partial) const {
  EnsureBaked();
  corners.clear();
  if (partial) *partial = false;
  const Impl& m = *impl_;
  if (!m.query || !from.polygon || !to.polygon) return false;
  const dtPolyRef startRef = static_cast<dtPolyRef>(from.polygon);
  const dtPolyRef endRef = static_cast<dtPolyRef>(to.polygon);
  const float start[3] = {from.point.x, from.point.y, from.point.z};
  const float end[3] = {to.point.x, to.point.y, to.point.z};
  dtPolyRef polys[kMaxPolys];
  int count = 0;
  dtStatus st =
      m.query->findPath(startRef, endRef, start, end, &m.filter, polys, &count, kMaxPolys);
  if (dtStatusFailed(st) || count == 0) return false;
  float target[3] = {end[0], end[1], end[2]};
  bool cut = polys[count - 1] != endRef;
  if (cut) {
    // The end is out of reach: head for the nearest point of the last polygon.
    m.query->closestPointOnPoly(polys[count - 1], end, target, nullptr);
  }
  if (partial) *partial = cut || dtStatusDetail(st, DT_PARTIAL_RESULT);
  float points[kMaxPolys * 3];
  int n = 0;
  if (dtStatusFailed(m.query->findStraightPath(start, target, polys, count, points, nullptr,
                                               nullptr, &n, kMaxPolys)) ||
      n == 0)
    return false;
  for (int i = 0; i < n; ++i)
    corners.push_back({points[3 * i], points[3 * i + 1], points[3 * i + 2]});
  return true;
}

bool NavMesh::Locate(Vec3 p, NavPlace& place, float maxDistance, uint64_t hint) const {
  EnsureBaked();
  float out[3];
  dtPolyRef ref = impl_->Nearest(p, maxDistance, out, static_cast<dtPolyRef>(hint));
  if (!ref) return false;
  place = {static_cast<uint64_t>(ref), {out[0], out[1], out[2]}};
  return true;
}

bool NavMesh::MoveAlongSurface(Vec3 from, Vec3 to, Vec3& out, float maxDistance) const {
  NavPlace place;
  return Locate(from, place, maxDistance) && MoveAlongSurface(place, to, out);
}

bool NavMesh::MoveAlongSurface(const NavPlace& from, Vec3 to, Vec3& out, uint64_t* ends) const {
  EnsureBaked();
  const Impl& m = *impl_;
  if (!from.polygon || !m.query || !to.IsFinite()) return false;
  const dtPolyRef ref = static_cast<dtPolyRef>(from.polygon);
  float start[3] = {from.point.x, from.point.y, from.point.z};
  float end[3] = {to.x, to.y, to.z};
  float result[3];
  dtPolyRef visited[16];
  int nvisited = 0;
  if (dtStatusFailed(
          m.query->moveAlongSurface(ref, start, end, &m.filter, result, visited, &nvisited, 16)))
    return false;
  if (nvisited > 0) {
    float h;
    if (dtStatusSucceed(m.query->getPolyHeight(visited[nvisited - 1], result, &h))) result[1] = h;
  }
  if (ends) *ends = nvisited > 0 ? visited[nvisited - 1] : 0;
  out = {result[0], result[1], result[2]};
  return true;
}

}  // namespace hl
