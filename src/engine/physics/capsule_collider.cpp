/*
 * Builds a capsule's world shape from its radius and height.
 */
#include "engine/physics/capsule_collider.h"

#include <algorithm>

namespace hl {

ColliderShape CapsuleCollider::shape() const {
  ColliderShape out = UprightShape(ShapeKind::Capsule, radius, height);
  // Scaled radius 0.5 with height 0.6 would make the round ends overlap, so both heights become 1.
  out.height = out.size.y = std::max(out.height, 2 * out.radius);
  return out;
}

void CapsuleCollider::DumpFields(FieldWriter& out) const {
  Collider::DumpFields(out);
  out.Field("radius", radius);
  out.Field("height", height);
}

}  // namespace hl
