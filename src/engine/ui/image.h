#pragma once
// A picture, by sprite name, with colour, alpha and fill amount. The client
// resolves sprite names; an empty name draws a plain rectangle.
#include <string>

#include "engine/ui/graphic.h"

namespace hl {

class Image : public Graphic {
 public:
  HL_COMPONENT(Image)
  void DumpFields(FieldWriter& out) const override;

  enum class Fill { None, Horizontal, Vertical, Radial };
  std::string sprite;
  Fill fill = Fill::None;
  bool rounded = false;  // drawn with rounded corners

  float fillAmount() const { return fillAmount_; }
  // Values outside 0..1 are clamped, as a health bar relies on.
  void SetFillAmount(float f);

 private:
  float fillAmount_ = 1;
};

}  // namespace hl
