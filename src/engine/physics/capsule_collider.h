#pragma once
// A capsule along the object's y axis; `height` runs end to end and is never
// less than the diameter. The radius scales with the larger of the x and z
// scales, the height with the y scale.
#include "engine/physics/collider.h"

namespace hl {

class CapsuleCollider : public Collider {
 public:
  HL_COMPONENT(CapsuleCollider)
  void DumpFields(FieldWriter& out) const override;
  ColliderShape shape() const override;
  ShapeInputs shapeInputs() const override { return {{}, radius, height}; }

  float radius = 0.5f;
  float height = 2;
};

}  // namespace hl
