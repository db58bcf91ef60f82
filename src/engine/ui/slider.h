#pragma once
// A horizontal value slider.
#include <functional>
#include <vector>

#include "engine/component.h"

namespace hl {

class Slider : public Component {
 public:
  HL_COMPONENT(Slider)
  void DumpFields(FieldWriter& out) const override;

  bool interactable = true;
  float minValue = 0, maxValue = 1;
  float value() const { return value_; }
  void SetValue(float v);  // clamped to the range; actions run on a change
  void AddListener(std::function<void(float)> fn) { onValueChanged_.push_back(std::move(fn)); }
  // Fraction 0..1 of the track, as the pointer sets it.
  void SetNormalized(float t) { SetValue(minValue + (maxValue - minValue) * Clamp01(t)); }
  float normalized() const;

 private:
  float value_ = 0;
  std::vector<std::function<void(float)>> onValueChanged_;
};

}  // namespace hl
