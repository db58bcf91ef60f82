#pragma once
// One match option, on the object of its toggle: a time-limit match of
// `Timer` seconds or a kill-limit match to `KillCount` kills. ChecGame
// stores it for the next match.
#include "engine/component.h"
#include "engine/field_table.h"

namespace hl {

class ToggleScript : public Component {
 public:
  HL_COMPONENT(ToggleScript)
  void DumpFields(FieldWriter& out) const override;

  void ChecGame();

  bool Time = false;  // a time-limit match
  bool Kill = false;  // a kill-limit match (read only when Time is false)
  float Timer = 0;    // match length in seconds, for a time limit
  int KillCount = 0;  // the kill limit

  template <class V>
  void Fields(V& v) {
    v("Time", Time);
    v("Kill", Kill);
    v("Timer", Timer);
    v("KillCount", KillCount);
  }
};

}  // namespace hl
