#pragma once
// Root of a widget tree. A screen canvas covers the window's reference canvas
// (1280x720 scaled to the window's aspect); a world canvas is drawn in the 3D
// view at its object's transform, one canvas unit per world unit times its scale.
#include "engine/component.h"

namespace hl {

class Canvas : public Component {
 public:
  HL_COMPONENT(Canvas)
  enum class Mode { Screen, World };
  void DumpFields(FieldWriter& out) const override;

  Mode mode = Mode::Screen;
  int sortOrder = 0;
  Vec2 worldSize{100, 20};  // canvas units covered by a world canvas
};

}  // namespace hl
