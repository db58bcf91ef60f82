// The nav mesh of a build without Recast/Detour: nothing is baked, every
// query fails, as for a scene with no walkable floor. Said once per run.
#include <cstdio>

#include "engine/nav/nav_mesh.h"

namespace hl {

struct NavMesh::Impl {};

NavMesh::NavMesh(Scene& scene) : scene_(&scene) {}
NavMesh::~NavMesh() = default;

void NavMesh::OnSceneReady() {
  EnsureBaked();
}

void NavMesh::EnsureBaked() const {
  static bool said = false;
  if (said) return;
  said = true;
  std::fprintf(stderr, "hookline: this build has no navigation; bots stand where they are\n");
}

void NavMesh::UseCacheFolder(std::filesystem::path) {}

bool NavMesh::ready() const {
  EnsureBaked();
  return false;
}
int NavMesh::polygonCount() const {
  return 0;
}
bool NavMesh::Bake() {
  EnsureBaked();
  return false;
}
bool NavMesh::SamplePosition(Vec3, Vec3&, float) const {
  return false;
}
bool NavMesh::FindPath(const NavPlace&, const NavPlace&, std::vector<Vec3>&, bool*) const {
  return false;
}
bool NavMesh::FindPath(Vec3, Vec3, std::vector<Vec3>&, float, bool*) const {
  return false;
}
bool NavMesh::Locate(Vec3, NavPlace&, float, uint64_t) const {
  return false;
}
bool NavMesh::MoveAlongSurface(Vec3, Vec3, Vec3&, float) const {
  return false;
}
bool NavMesh::MoveAlongSurface(const NavPlace&, Vec3, Vec3&, uint64_t*) const {
  return false;
}

}  // namespace hl
