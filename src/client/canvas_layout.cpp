/*
 * Scales by the tighter axis and gives the slack to the other.
 */
#include "client/canvas_layout.h"

#include <algorithm>

#include "engine/ui/ui.h"

namespace hl {

CanvasLayout LayoutCanvas(Vec2 windowPoints) {
  CanvasLayout l;
  // Negated so that NaN is refused too.
  if (!(windowPoints.x >= 1) || !(windowPoints.y >= 1)) return l;  // minimised: keep the default
  l.windowPoints = windowPoints;
  // A 2560x720 window gives min(2, 1) = 1 and a 2560x720 canvas.
  l.scale = std::min(windowPoints.x / ui::kReferenceSize.x, windowPoints.y / ui::kReferenceSize.y);
  l.size = {windowPoints.x / l.scale, windowPoints.y / l.scale};
  return l;
}

}  // namespace hl
