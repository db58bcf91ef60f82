#pragma once
// Animation controller model: integer parameters and triggers, which the
// client turns into simple poses (walking bob, throw lunge, fallen when dead).
#include <map>
#include <string>
#include <string_view>

#include "engine/component.h"

namespace hl {

class Animator : public Component {
 public:
  HL_COMPONENT(Animator)
  void DumpFields(FieldWriter& out) const override;

  void SetInteger(std::string_view name, int v) { ints_[std::string(name)] = v; }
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
