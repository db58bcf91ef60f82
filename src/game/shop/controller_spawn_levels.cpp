/*
 * The record arrives through SetData, which spawns the buttons of both kinds. From then on the
 * buttons hold the current ownership, and Save copies it back into the shared record before the
 * ownership file component writes it. Buttons, catalogue and record are matched by index alone, so
 * the button lists must keep their spawn order. Messages share one text and one timer, which
 * OnFrame runs down.
 */
#include "game/shop/controller_spawn_levels.h"

#include <algorithm>
#include <cstdio>

#include "engine/log.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "game/menu/menu_controller.h"
#include "game/shop/data_containers.h"
#include "game/shop/json_builder.h"
#include "game/shop/shop_button.h"

namespace hl {

namespace {

// Builds one kind's buttons: one per catalogue entry that has an ownership
// entry, so a longer record never reads past the catalogue.
template <class Script, class Entry, class Element>
void SpawnButtons(Engine& engine, const Template& button, RectTransform* container,
                  const std::vector<Entry>& catalogue, const std::vector<Element>& owned,
                  std::vector<Ref<Script>>& out) {
  if (!button || !container) return;
  // A catalogue of 5 and a record of 7 give 5 buttons, and so do 7 and 5: a skin without an
  // ownership entry gets none.
  const size_t count = std::min(catalogue.size(), owned.size());
  for (size_t i = 0; i < count; ++i) {
    GameObject& copy = engine.Instantiate(button, &container->transform());
    // Each copy gets a name of its own, so a script or a test can press it.
    copy.name = button.name + std::to_string(i);
    Script* script = copy.GetComponent<Script>();
    if (!script) continue;
    const Entry& e = catalogue[i];
    script->InfoButton(e.GetIcon(), e.GetCost(), owned[i].Active, e.GetName(), e.GetNumber());
    out.emplace_back(script);
  }
}

}  // namespace

void ControllerSpawnLevels::OnStart() {
  if (DataContainers* data = DataContainers::Instance()) {
    ScribleHook = data->GetDataShopHook();
    ScribleChein = data->GetDataShopChein();
  }
}

void ControllerSpawnLevels::OnFrame() {
  // The timer runs only while positive, so a line is hidden once, on the frame that brings it to
  // zero or below; a line shown with the timer at 0 stays.
  if (sayLeft_ > 0 && (sayLeft_ -= engine().time.deltaTime) <= 0)
    if (Text* t = ShopMessage.get()) t->gameObject().SetActive(false);
  // An E typed into a text field must not set off a save.
  if (engine().input.GetKeyDown(Key::E) && !ui::TextInputFocused(engine().scene())) {
    if (Result<void> r = Save(); !r) Report(r.error());
  }
}

void ControllerSpawnLevels::SetData(std::shared_ptr<ListModelButton> record) {
  Data = std::move(record);
  SpawnAllButtonHook();
  SpawnAllButtonChein();
  AllButtonSpawn = true;
}

void ControllerSpawnLevels::SpawnAllButtonHook() {
  // Fetched again here because the ownership file component may hand over the record before this
  // component's OnStart has run.
  if (DataContainers* data = DataContainers::Instance()) ScribleHook = data->GetDataShopHook();
  if (!Data) return;
  SpawnButtons(engine(), ButtonSpawnHook, ContainerSpawnHook.get(), ScribleHook,
               Data->ButtonModelsHook, AllButtonHook);
}

void ControllerSpawnLevels::SpawnAllButtonChein() {
  if (DataContainers* data = DataContainers::Instance()) ScribleChein = data->GetDataShopChein();
  if (!Data) return;
  SpawnButtons(engine(), ButtonSpawnChein, ContainerSpawnChein.get(), ScribleChein,
               Data->ButtonModelsChein, AllButtonChein);
  AllButtonSpawn = true;
}

Result<void> ControllerSpawnLevels::Save() {
  // Until the buttons are built there is no state to collect, so this counts as success and writes
  // nothing.
  if (!AllButtonSpawn || !Data) return {};
  // Stops at the shorter list, so record entries without a button keep their value; so does an
  // entry whose button reference reads empty.
  for (size_t i = 0; i < AllButtonHook.size() && i < Data->ButtonModelsHook.size(); ++i)
    if (ButtonHookScript* b = AllButtonHook[i].get())
      Data->ButtonModelsHook[i].Active = b->GetActive();
  for (size_t i = 0; i < AllButtonChein.size() && i < Data->ButtonModelsChein.size(); ++i)
    if (ButtonCheinScript* b = AllButtonChein[i].get())
      Data->ButtonModelsChein[i].Active = b->GetActive();
  // The record in memory is already up to date here, even if the write is refused or fails.
  JsonBuilder* json = Json.get();
  if (!json) return Error{"owned skins cannot be saved: the shop has no ownership file"};
  return json->SetSaveButton(*Data);
}

Result<void> ControllerSpawnLevels::ChecActiveButton() {
  // The result is held back so that the buttons are refreshed after a failed save too.
  Result<void> saved = Save();
  RefreshButtons();
  return saved;
}

// Compares addresses, not contents. The third hook and the third chain both give 2, so the caller
// must know the button's kind.
std::optional<size_t> ControllerSpawnLevels::PlaceOf(const ShopButton& button) const {
  for (size_t i = 0; i < AllButtonHook.size(); ++i)
    if (AllButtonHook[i].get() == &button) return i;
  for (size_t i = 0; i < AllButtonChein.size(); ++i)
    if (AllButtonChein[i].get() == &button) return i;
  return std::nullopt;
}

void ControllerSpawnLevels::RefreshButtons() {
  for (auto& b : AllButtonHook)
    if (b) b->ActiveButton();
  for (auto& b : AllButtonChein)
    if (b) b->ActiveButton();
}

void ControllerSpawnLevels::Say(const std::string& line) {
  if (Text* t = ShopMessage.get()) {
    t->text = line;
    t->gameObject().SetActive(true);
    sayLeft_ = kSaySeconds;
  }
}

void ControllerSpawnLevels::Report(const std::string& line) {
  LogWarning(line);
  Say(line);
  // Must come after Say, which starts the timer.
  sayLeft_ = 0;  // a failure stays said
}

void ControllerSpawnLevels::DumpFields(FieldWriter& out) const {
  DumpFieldTable(*this, out);
}

}  // namespace hl
