/*
 * Passes the raw radius and height to UprightShape, and dumps both after the base collider's
 * fields.
 */
#include "engine/physics/cylinder_collider.h"

namespace hl {

ColliderShape CylinderCollider::shape() const {
  return UprightShape(ShapeKind::Cylinder, radius, height);
}

void CylinderCollider::DumpFields(FieldWriter& out) const {
  Collider::DumpFields(out);
  out.Field("radius", radius);
  out.Field("height", height);
}

}  // namespace hl
