#pragma once
// A text label in its rect.
#include <string>

#include "engine/ui/graphic.h"

namespace hl {

class Text : public Graphic {
 public:
  HL_COMPONENT(Text)
  void DumpFields(FieldWriter& out) const override;

  enum class Align { Left, Center, Right };
  std::string text;
  float fontSize = 24;
  Align align = Align::Center;
  bool bold = false;
};

}  // namespace hl
