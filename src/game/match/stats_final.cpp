/*
 * Writes one results row through its text handles. Each handle is tested first, so a layout that
 * lacks one label still shows the others.
 */
#include "game/match/stats_final.h"

#include "engine/ui/text.h"
#include "game/services/format.h"

namespace hl {

void StatsFinal::SetStats(const std::string& name, int32_t kills, int32_t deaths) {
  if (Text* t = NameText.get()) t->text = name;
  if (Text* t = Kill.get()) t->text = IntText(kills);
  if (Text* t = Dead.get()) t->text = IntText(deaths);
}

void StatsFinal::MarkAsPlayer() {
  // The mark is optional, and the name is coloured with or without it.
  if (GameObject* mark = PlayerMark.get()) mark->SetActive(true);
  if (Text* t = NameText.get()) t->color = kPlayerNameColor;
}

void StatsFinal::DumpFields(FieldWriter& out) const {
  DumpFieldTable(*this, out);
}

}  // namespace hl
