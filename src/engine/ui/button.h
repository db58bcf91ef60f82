#pragma once
// A pressable widget. Pointer presses and tests share Press(), so a test
// presses a button exactly as a player does.
#include <functional>
#include <vector>

#include "engine/component.h"

namespace hl {

class Button : public Component {
 public:
  HL_COMPONENT(Button)
  void DumpFields(FieldWriter& out) const override;

  bool interactable = true;
  void AddListener(std::function<void()> fn) { onClick_.push_back(std::move(fn)); }
  // Runs the click actions, in the order added, if the button can be pressed;
  // otherwise the refusal actions (a shop skin you cannot afford says so).
  bool Press();
  void AddRefusalListener(std::function<void()> fn) { onRefused_.push_back(std::move(fn)); }
  // A press on it means something even while it cannot be pressed.
  bool answersRefusal() const { return !onRefused_.empty(); }
  int presses() const { return presses_; }

  // Drawing state, kept by the UI model while the pointer holds the button.
  bool held = false;

 private:
  std::vector<std::function<void()>> onClick_;
  std::vector<std::function<void()>> onRefused_;
  int presses_ = 0;
};

}  // namespace hl
