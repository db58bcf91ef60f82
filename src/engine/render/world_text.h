#pragma once
// A text label drawn in the 3D view at its object, facing the camera.
#include <string>

#include "engine/component.h"

namespace hl {

class WorldText : public Component {
 public:
  HL_COMPONENT(WorldText)
  void DumpFields(FieldWriter& out) const override;

  std::string text;
  Color color = Color::White();
  float size = 0.5f;  // height of a line in world units
};

}  // namespace hl
