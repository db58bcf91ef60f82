#pragma once
// Placement of a widget in canvas units (x right, y up). The object's local
// position is the offset of its pivot from its anchor point in the parent's
// rect; its local scale scales it about the pivot and is inherited.
#include "engine/component.h"

namespace hl {

struct Rect {
  Vec2 min, max;
  Vec2 size() const { return max - min; }
  Vec2 center() const { return (min + max) * 0.5f; }
  bool Contains(Vec2 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
  // Whether the two share more than an edge.
  bool Overlaps(const Rect& o) const {
    return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
  }
};

class RectTransform : public Component {
 public:
  HL_COMPONENT(RectTransform)
  void DumpFields(FieldWriter& out) const override;

  Vec2 size{100, 100};
  Vec2 anchor{0.5f, 0.5f};  // point of the parent rect the position is measured from
  Vec2 pivot{0.5f, 0.5f};   // point of this rect that sits at the position
  bool stretch = false;     // fill the parent rect instead

  // Rect in the coordinates of the canvas this widget lives under.
  Rect rect() const;
  // Accumulated scale down from the canvas.
  Vec2 canvasScale() const;
};

}  // namespace hl
