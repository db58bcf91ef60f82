#pragma once
// The scene's navigation mesh (Recast/Detour underneath, kept out of this
// header). It is baked from the static colliders whose `nav` role is set:
// Walkable ones form the floor, Obstacle ones (walls, poles, water) are cut
// out of it together with a margin of the agent radius. The bake runs once
// the scene is ready, or at the first query when the mesh is made later (a
// scene whose agents start inactive). Bake() bakes again on request.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/math.h"
#include "engine/scene.h"

namespace hl {

struct NavMeshSettings {
  float agentRadius = 0.5f;
  float agentHeight = 2;
  float maxClimb = 0.4f;
  float maxSlope = 45;    // degrees
  float cellSize = 0.1f;  // horizontal resolution
  float cellHeight = 0.1f;
};

// A point on the mesh with the polygon it lies on, as a search found it: a
// caller that moves from there hands it back instead of searching again.
struct NavPlace {
  uint64_t polygon = 0;  // 0: none
  Vec3 point;
};

class NavMesh : public SceneSystem {
 public:
  explicit NavMesh(Scene& scene);
  ~NavMesh() override;
  void OnSceneReady() override;

  // Bakes from the scene as it stands; false when there is no walkable floor
  // (every query then fails).
  bool Bake();
  // Baked and holding at least one polygon; bakes first if it never has.
  bool ready() const;
  int polygonCount() const;

  // The nearest point on the mesh within `maxDistance` horizontally and the
  // agent height vertically.
  bool SamplePosition(Vec3 p, Vec3& onMesh, float maxDistance) const;
  // The same search, keeping the polygon found. `hint` is a polygon the
  // point is likely over (where the caller last was): when the point lies
  // well inside it, the search is skipped. The answer is the same either way.
  bool Locate(Vec3 p, NavPlace& place, float maxDistance, uint64_t hint = 0) const;
  // Corners of the shortest path, `from` first. When `to` cannot be reached
  // the path ends at the reachable point nearest to it and `partial` is set.
  // Both ends must lie within `maxDistance` of the mesh.
  bool FindPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners, float maxDistance,
                bool* partial = nullptr) const;
  // The same between places Locate found (with that `maxDistance`).
  bool FindPath(const NavPlace& from, const NavPlace& to, std::vector<Vec3>& corners,
                bool* partial = nullptr) const;
  // Slides from `from` towards `to` along the mesh, stopping at its edges;
  // `from` must be on the mesh (within `maxDistance`). Returns false, and
  // leaves `out` alone, otherwise. The height is the mesh's.
  bool MoveAlongSurface(Vec3 from, Vec3 to, Vec3& out, float maxDistance) const;
  // The same from a place Locate found, with no search of its own; `ends`
  // gets the polygon the slide ends on.
  bool MoveAlongSurface(const NavPlace& from, Vec3 to, Vec3& out, uint64_t* ends = nullptr) const;

  // The latest bake's number, which no other bake of any mesh in the process
  // shares: places found under another number name polygons of another mesh.
  uint64_t bake() const {
    EnsureBaked();
    return bake_;
  }

  NavMeshSettings settings;

  // Where baked tiles are kept between runs, for every mesh of the process;
  // empty (the default) bakes afresh in each process. See baked_tiles.h.
  static void UseCacheFolder(std::filesystem::path folder);

 private:
  struct Impl;
  void EnsureBaked() const;

  Scene* scene_;
  std::unique_ptr<Impl> impl_;
  uint64_t bake_ = 0;
};

}  // namespace hl
