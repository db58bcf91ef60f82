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

  Ref<Text> NameText;
  Ref<Text> Kill;
  Ref<Text> Dead;

  template <class V>
  void Fields(V& v) {
    v("NameText", NameText);
    v("Kill", Kill);
    v("Dead", Dead);
  }
};

}  // namespace hl
