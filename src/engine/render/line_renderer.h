/*
 * Holds points that callers size first and then fill by index; SetPosition ignores an index
 * outside the current count, and a negative count empties the list.
 */
#pragma once
// A polyline through world points.
#include <vector>

#include "engine/component.h"

namespace hl {

class LineRenderer : public Component {
 public:
  HL_COMPONENT(LineRenderer)
  void DumpFields(FieldWriter& out) const override;

  std::vector<Vec3> positions;
  float width = 0.08f;
  Color color = Color::White();

  void SetPositionCount(int n) { positions.resize(static_cast<size_t>(n < 0 ? 0 : n)); }
  int positionCount() const { return static_cast<int>(positions.size()); }
  void SetPosition(int i, Vec3 p) {
    if (i >= 0 && i < positionCount()) positions[static_cast<size_t>(i)] = p;
  }
};

}  // namespace hl
