/*
 * Builds a sphere whose height and size both follow from its scaled radius.
 */
#include "engine/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

namespace hl {

ColliderShape SphereCollider::shape() const {
  Vec3 s = transform().lossyScale();
  // Absolute values keep mirrored scales positive: (-3, 1, 2) gives 3, so radius 0.5 enters
  // SafeSize as 1.5.
  float k = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
  ColliderShape out;
  out.kind = ShapeKind::Sphere;
  out.radius = SafeSize(radius * k);
  out.height = 2 * out.radius;
  out.size = Vec3::One() * out.height;
  return out;
}

void SphereCollider::DumpFields(FieldWriter& out) const {
  Collider::DumpFields(out);
  out.Field("radius", radius);
}

}  // namespace hl
