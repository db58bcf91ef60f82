#include "engine/physics/capsule_collider.h"

#include <algorithm>
#include <cmath>

namespace hl {

ColliderShape CapsuleCollider::shape() const {
  Vec3 s = transform().lossyScale();
  ColliderShape out;
  out.kind = ShapeKind::Capsule;
  out.radius = SafeSize(radius * std::max(std::fabs(s.x), std::fabs(s.z)));
  out.height = std::max(SafeSize(height * std::fabs(s.y)), 2 * out.radius);
  out.size = {2 * out.radius, out.height, 2 * out.radius};
  return out;
}

void CapsuleCollider::DumpFields(FieldWriter& out) const {
  Collider::DumpFields(out);
  out.Field("radius", radius);
  out.Field("height", height);
}

}  // namespace hl
