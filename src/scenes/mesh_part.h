#pragma once
// One drawn piece of an authored look (a skin, a fighter's figure), in its
// object's own space.
#include "engine/object.h"
#include "engine/render/mesh_renderer.h"

namespace hl {

inline MeshRenderer& AddPart(GameObject& o, Primitive shape, Color color, Vec3 size,
                             Vec3 offset = {}, Quat rotation = {}, bool unlit = false) {
  auto& mr = o.AddComponent<MeshRenderer>();
  mr.shape = shape;
  mr.color = color;
  mr.size = size;
  mr.offset = offset;
  mr.rotation = rotation;
  mr.unlit = unlit;
  return mr;
}

}  // namespace hl
