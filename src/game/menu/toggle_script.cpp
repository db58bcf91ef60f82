#include "game/menu/toggle_script.h"

#include "engine/engine.h"
#include "engine/prefs.h"
#include "game/menu/pref_keys.h"

namespace hl {

void ToggleScript::ChecGame() {
  PrefStore& prefs = engine().prefs();
  if (Time) {
    // The kill limit of an earlier choice stays as it was.
    prefs.SetInt(pref::kGameTime, 1);
    prefs.SetInt(pref::kGameKill, 0);
    prefs.SetFloat(pref::kTimerGame, Timer);
  } else if (Kill) {
    prefs.SetInt(pref::kGameTime, 0);
    prefs.SetInt(pref::kGameKill, 1);
    prefs.SetInt(pref::kMaxCount, KillCount);
    prefs.SetFloat(pref::kTimerGame, 0);
  }
}

void ToggleScript::DumpFields(FieldWriter& out) const {
  DumpFieldTable(*this, out);
}

}  // namespace hl
