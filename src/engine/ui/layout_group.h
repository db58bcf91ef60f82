#pragma once
// Arranges the active children of its object in a row, a column or a grid,
// starting at the top left of its rect.
#include "engine/component.h"

namespace hl {

class LayoutGroup : public Component {
 public:
  HL_COMPONENT(LayoutGroup)
  void OnFrame() override { Arrange(); }
  void DumpFields(FieldWriter& out) const override;

  enum class Kind { Horizontal, Vertical, Grid };
  Kind kind = Kind::Vertical;
  float spacing = 8;
  float padding = 8;
  Vec2 cellSize{100, 100};  // grid cells
  int columns = 3;          // grid columns

  void Arrange();
};

}  // namespace hl
