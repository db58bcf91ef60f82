#pragma once
// One row of the results table: a fighter's name, kills and deaths. Copied
// from the row template by the match controller when the match ends.
#include <string>

#include "engine/component.h"
#include "engine/field_table.h"

namespace hl {

class Text;

class StatsFinal : public Component {
 public:
  HL_COMPONENT(StatsFinal)
  void DumpFields(FieldWriter& out) const override;

  void SetStats(const std::string& name, int32_t kills, int32_t deaths);
  // Marks the row as the player's own: its mark shows, its name in gold.
  void MarkAsPlayer();

  Ref<Text> NameText;
  Ref<Text> Kill;
  Ref<Text> Dead;
  // Shown on the player's row only; bound by the scene when the layout has it.
  Ref<GameObject> PlayerMark;

  static constexpr Color kPlayerNameColor{1, 0.85f, 0.35f, 1};

  template <class V>
  void Fields(V& v) {
    v("NameText", NameText);
    v("Kill", Kill);
    v("Dead", Dead);
  }
};

}  // namespace hl
