#include "game/menu/toggle_setting_controller.h"

#include "engine/ui/toggle.h"
#include "game/menu/toggle_script.h"

namespace hl {

bool ToggleSettingController::StartSettinGame() {
  for (auto& ref : AllToggles) {
    Toggle* t = ref.get();
    if (!t || !t->isOn()) continue;
    if (auto* option = t->GetComponent<ToggleScript>()) option->ChecGame();
    return true;
  }
  return false;
}

void ToggleSettingController::DumpFields(FieldWriter& out) const {
  DumpFieldTable(*this, out);
}

}  // namespace hl
