#pragma once
// A sphere; its radius scales with the largest axis of the lossy scale.
#include "engine/physics/collider.h"

namespace hl {

class SphereCollider : public Collider {
 public:
  HL_COMPONENT(SphereCollider)
  void DumpFields(FieldWriter& out) const override;
  ColliderShape shape() const override;
  ShapeInputs shapeInputs() const override { return {{}, radius, 0}; }

  float radius = 0.5f;
};

}  // namespace hl
