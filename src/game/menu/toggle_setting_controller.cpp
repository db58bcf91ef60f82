/*
 * Finds the match option whose toggle is on, either to store it for the next match or to let the
 * caller inspect it first.
 */
#include "game/menu/toggle_setting_controller.h"

#include "engine/ui/toggle.h"
#include "game/menu/toggle_script.h"

namespace hl {

namespace {

// Order decides: with the second and third toggles on, the second wins. Both methods below use
// this, so they agree on the option.
Toggle* FirstOn(const std::vector<Ref<Toggle>>& toggles) {
  for (const Ref<Toggle>& ref : toggles)
    if (Toggle* t = ref.get(); t && t->isOn()) return t;
  return nullptr;
}

}  // namespace

bool ToggleSettingController::StartSettinGame() {
  Toggle* t = FirstOn(AllToggles);
  if (!t) return false;
  if (auto* option = t->GetComponent<ToggleScript>()) option->ChecGame();
  return true;
}

ToggleScript* ToggleSettingController::ChosenOption() const {
  Toggle* t = FirstOn(AllToggles);
  return t ? t->GetComponent<ToggleScript>() : nullptr;
}

void ToggleSettingController::DumpFields(FieldWriter& out) const {
  DumpFieldTable(*this, out);
}

}  // namespace hl
