#pragma once
// A box of full size `size` in the object's space.
#include "engine/physics/collider.h"

namespace hl {

class BoxCollider : public Collider {
 public:
  HL_COMPONENT(BoxCollider)
  void DumpFields(FieldWriter& out) const override;
  ColliderShape shape() const override;
  ShapeInputs shapeInputs() const override { return {size, 0, 0}; }

  Vec3 size{1, 1, 1};
};

}  // namespace hl
