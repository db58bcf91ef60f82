#pragma once
// The match options of the menu: toggles examined in order, each carrying a
// ToggleScript on its object; the first that is on is stored when Play is
// pressed.
#include <vector>

#include "engine/component.h"
#include "engine/field_table.h"
#include "engine/handle.h"

namespace hl {

class Toggle;
class ToggleScript;

class ToggleSettingController : public Component {
 public:
  HL_COMPONENT(ToggleSettingController)
  void DumpFields(FieldWriter& out) const override;

  // True when an option was on; its values are then stored.
  bool StartSettinGame();
  // The option StartSettinGame would store, without storing it; null if none is on.
  ToggleScript* ChosenOption() const;

  std::vector<Ref<Toggle>> AllToggles;

  template <class V>
  void Fields(V& v) {
    v("AllToggles", AllToggles);
  }
};

}  // namespace hl
