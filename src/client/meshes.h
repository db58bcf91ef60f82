#pragma once
// Triangle meshes of the unit primitives that MeshRenderer names, in the
// object's own space (see engine/render/mesh_renderer.h for their sizes).
// Triangles wind counter-clockwise seen from outside, so that
// cross(b - a, c - a) points out of the surface.
#include <cstdint>
#include <vector>

#include "engine/render/mesh_renderer.h"

namespace hl {

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;
};

// Level 0 is the finest; higher levels have fewer segments on the round
// shapes, for shapes that cover few pixels.
constexpr int kDetailLevels = 3;
MeshData BuildPrimitive(Primitive shape, int level = 0);

}  // namespace hl
