#pragma once
// A lit primitive drawn at its object's transform. Unit shapes: box 1x1x1,
// sphere of diameter 1, capsule and cylinder of diameter 1 and height 2 along
// y, plane 1x1 in x-z, chain link a flat ring of diameter 1 in y-z.
#include "engine/component.h"

namespace hl {

enum class Primitive { Box, Sphere, Capsule, Cylinder, Plane, ChainLink };

class MeshRenderer : public Component {
 public:
  HL_COMPONENT(MeshRenderer)
  void DumpFields(FieldWriter& out) const override;

  Primitive shape = Primitive::Box;
  Color color = Color::White();
  Vec3 size = Vec3::One();     // extra scale on top of the transform's
  Vec3 offset = Vec3::Zero();  // in the object's space
  Quat rotation;               // extra turn in the object's space
  bool unlit = false;
};

}  // namespace hl
