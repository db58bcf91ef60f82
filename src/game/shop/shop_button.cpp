#include "game/shop/shop_button.h"

#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/menu/menu_controller.h"
#include "game/menu/pref_keys.h"
#include "game/services/format.h"
#include "game/shop/controller_spawn_levels.h"

namespace hl {

namespace {

constexpr const char* kFreeText = "Free";

void RefreshGoldLabels() {
  if (MenuController* menu = MenuController::Instance()) menu->UpdateGold();
}

}  // namespace

std::string_view ButtonHookScript::EquippedKey() const {
  return pref::kNumberHook;
}
std::string_view ButtonCheinScript::EquippedKey() const {
  return pref::kNumberChein;
}

void ShopButton::OnStart() {
  if (Button* b = ButtonClick.get()) b->AddListener([this] { Buy(); });
}

void ShopButton::InfoButton(const std::string& icon, int cost, int ownership,
                            const std::string& name, int number) {
  if (Image* i = Icon.get()) i->sprite = icon;
  Cost = cost;
  Active = ownership;
  if (Text* t = Name.get()) t->text = name;
  Number = number;
  if (Text* t = CostText.get()) t->text = IntText(Cost);
  ActiveButton();
}

bool ShopButton::Equipped() const {
  return Active == 1 && engine().prefs().GetInt(EquippedKey(), 0) == Number;
}

void ShopButton::ActiveButton() {
  Button* click = ButtonClick.get();
  if (Active == 1) {
    if (click) click->interactable = true;
    const bool equipped = Equipped();
    Image* look = SkinButtonActive.get();
    const size_t entry = equipped ? 1 : 0;
    if (look && entry < SkinButton.size()) look->sprite = SkinButton[entry];
    if (GameObject* mark = ActiveButtonObject.get()) mark->SetActive(equipped);
    if (Text* t = CostText.get()) {
      t->gameObject().SetActive(!equipped);
      if (!equipped) t->text = kFreeText;
    }
    return;
  }
  const float gold = engine().prefs().GetFloat(pref::kGold, 0);
  if (click) click->interactable = gold >= static_cast<float>(Cost);
}

void ShopButton::Buy() {
  PrefStore& prefs = engine().prefs();
  float gold = prefs.GetFloat(pref::kGold, 0);
  const bool buying = Active != 1;
  if (buying) {
    if (gold < static_cast<float>(Cost)) {
      prefs.SetFloat(pref::kGold, gold);
      RefreshGoldLabels();
      return;
    }
    Active = 1;
    gold -= static_cast<float>(Cost);
  }
  const int equippedBefore = prefs.GetInt(EquippedKey(), 0);
  prefs.SetInt(EquippedKey(), Number);

  ControllerSpawnLevels* shop = ControllerSpawnLevels::Instance();
  Result<void> saved = shop ? shop->ChecActiveButton() : Result<void>{};
  if (!saved && buying) {
    // Nothing is taken for a skin whose ownership would be forgotten.
    Active = 0;
    prefs.SetInt(EquippedKey(), equippedBefore);
    const std::string name = Name ? Name->text : std::string();
    shop->Report("Not bought: " + name + ". " + saved.error());
    shop->RefreshButtons();
    return;
  }
  if (!saved) shop->Report(saved.error());
  prefs.SetFloat(pref::kGold, gold);
  RefreshGoldLabels();
}

void ShopButton::DumpFields(FieldWriter& out) const {
  DumpFieldTable(*this, out);
}

}  // namespace hl
