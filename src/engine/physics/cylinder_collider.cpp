#include "engine/physics/cylinder_collider.h"

#include <algorithm>
#include <cmath>

namespace hl {

ColliderShape CylinderCollider::shape() const {
  Vec3 s = transform().lossyScale();
  ColliderShape out;
  out.kind = ShapeKind::Cylinder;
  out.radius = SafeSize(radius * std::max(std::fabs(s.x), std::fabs(s.z)));
  out.height = SafeSize(height * std::fabs(s.y));
  out.size = {2 * out.radius, out.height, 2 * out.radius};
  return out;
}

void CylinderCollider::DumpFields(FieldWriter& out) const {
  Collider::DumpFields(out);
  out.Field("radius", radius);
  out.Field("height", height);
}

}  // namespace hl
