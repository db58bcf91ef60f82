#pragma once
// How the 1280x720 reference canvas fits a window: one scale for both axes,
// so a wider window gets a wider canvas and a taller one a taller canvas.
#include "engine/math.h"

namespace hl {

struct CanvasLayout {
  float scale = 1;  // window points per canvas unit
  Vec2 size{1280, 720};
  Vec2 windowPoints{1280, 720};

  // Window point (y down, from the top left) to canvas units (y up).
  Vec2 ToCanvas(Vec2 point) const { return {point.x / scale, (windowPoints.y - point.y) / scale}; }
};

CanvasLayout LayoutCanvas(Vec2 windowPoints);

}  // namespace hl
