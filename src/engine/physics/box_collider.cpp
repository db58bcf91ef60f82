/*
 * Sizes a box from its own extents and the transform's scale, axis by axis.
 */
#include "engine/physics/box_collider.h"

#include <cmath>

namespace hl {

ColliderShape BoxCollider::shape() const {
  Vec3 s = transform().lossyScale();
  ColliderShape out;
  out.kind = ShapeKind::Box;
  // Size 2 at scale -3 gives 6: mirroring keeps the extent positive.
  out.size = {SafeSize(size.x * std::fabs(s.x)), SafeSize(size.y * std::fabs(s.y)),
              SafeSize(size.z * std::fabs(s.z))};
  return out;
}

void BoxCollider::DumpFields(FieldWriter& out) const {
  Collider::DumpFields(out);
  out.Field("size", size);
}

}  // namespace hl
