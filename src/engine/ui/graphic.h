#pragma once
// Common part of drawn widgets: a colour (its alpha included) and whether the
// pointer can hit it.
#include "engine/component.h"

namespace hl {

class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;
  float alpha() const { return color.a; }
  void SetAlpha(float a) { color.a = Clamp01(a); }
};

}  // namespace hl
