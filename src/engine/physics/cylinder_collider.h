#pragma once
// An upright cylinder along the object's y axis (poles are these). The radius
// scales with the larger of the x and z scales, the height with the y scale.
#include "engine/physics/collider.h"

namespace hl {

class CylinderCollider : public Collider {
 public:
  HL_COMPONENT(CylinderCollider)
  void DumpFields(FieldWriter& out) const override;
  ColliderShape shape() const override;
  ShapeInputs shapeInputs() const override { return {{}, radius, height}; }

  float radius = 0.5f;
  float height = 2;
};

}  // namespace hl
