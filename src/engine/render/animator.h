#pragma once
// Animation controller model: integer parameters and triggers, which the
// client turns into simple poses of the object and its children, from the
// parameters and the game time alone:
//   "Stay" 1    walking: a bob on every step and a sway from side to side
//   "Stay" 10   dead: tipped over 90 degrees onto the ground, easing in over
//               0.3 s after the "Dead" trigger
//   "Hook"      trigger: a lunge forward with a squash for 0.25 s after it
//   "Stay" 0    still
#include <map>
#include <string>
#include <string_view>

#include "engine/component.h"

namespace hl {

class Animator : public Component {
 public:
  HL_COMPONENT(Animator)
  void DumpFields(FieldWriter& out) const override;

  void SetInteger(std::string_view name, int v) {
    // Bots set "Stay" every frame: look it up before making a key.
    if (auto it = ints_.find(name); it != ints_.end())
      it->second = v;
    else
      ints_.emplace(name, v);
  }
  int GetInteger(std::string_view name) const;
  void SetTrigger(std::string_view name);
  // How many times a trigger was set, and the game time of the last one.
  int TriggerCount(std::string_view name) const;
  float LastTrigger(std::string_view name) const;

 private:
  std::map<std::string, int, std::less<>> ints_;
  struct Fired {
    int count = 0;
    float at = -1;
  };
  std::map<std::string, Fired, std::less<>> triggers_;
};

}  // namespace hl
