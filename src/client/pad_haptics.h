#pragma once
// HapticsBackend that rumbles every connected game controller for a named
// pulse; without a pad (or one that cannot rumble) nothing is felt.
//   selection  short and light      light / medium / heavy  impacts
//   default    and any other name   a plain medium buzz
#include <string_view>

#include "engine/haptics.h"

namespace hl {

class Gamepads;

struct Rumble {
  float low = 0, high = 0;  // motor strengths 0..1
  int milliseconds = 0;
};

// The rumble that stands for a pulse name.
Rumble RumbleFor(std::string_view type);

class PadHaptics : public HapticsBackend {
 public:
  explicit PadHaptics(Gamepads& pads) : pads_(pads) {}
  void Pulse(std::string_view type) override;

 private:
  Gamepads& pads_;
};

}  // namespace hl
