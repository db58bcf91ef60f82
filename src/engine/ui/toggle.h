#pragma once
// An on/off switch. Switching it on, by a press or from code, runs its
// actions; toggles in one group exclude each other.
#include <functional>
#include <vector>

#include "engine/component.h"

namespace hl {

class ToggleGroup;

class Toggle : public Component {
 public:
  HL_COMPONENT(Toggle)
  void DumpFields(FieldWriter& out) const override;

  bool interactable = true;
  ToggleGroup* group = nullptr;
  void AddListener(std::function<void(bool)> fn) { onValueChanged_.push_back(std::move(fn)); }

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);
  // A press: switches it over (a grouped toggle that is on stays on unless
  // its group allows switching off).
  bool Press();

 private:
  bool isOn_ = false;
  std::vector<std::function<void(bool)>> onValueChanged_;
};

class ToggleGroup : public Component {
 public:
  HL_COMPONENT(ToggleGroup)
  std::vector<Toggle*> toggles;
  // Off: one toggle always stays on. On: at most one is on, and pressing the
  // one that is on switches it off.
  bool allowSwitchOff = false;
};

}  // namespace hl
