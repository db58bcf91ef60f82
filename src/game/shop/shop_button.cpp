#include "game/shop/shop_button.h"

#include "engine/engine.h"
#include "engine/game_store.h"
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
  Button* b = ButtonClick.get();
  if (!b) return;
  b->AddListener([this] { Buy(); });
  // An unowned skin is not pressable while the gold falls short; a press on
  // it still gets an answer.
  b->AddRefusalListener([this] {
    if (Active == 1) return;
    if (ControllerSpawnLevels* shop = ControllerSpawnLevels::Instance())
      shop->Say(std::string(ControllerSpawnLevels::kNotEnoughGold));
  });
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
  const float gold = prefs.GetFloat(pref::kGold, 0);
  if (Active == 1) {
    // Wearing a skin already owned: one preference, nothing to pay.
    prefs.SetInt(EquippedKey(), Number);
    ControllerSpawnLevels* shop = ControllerSpawnLevels::Instance();
    if (Result<void> saved = shop ? shop->ChecActiveButton() : Result<void>{}; !saved)
      shop->Report(saved.error());
    RefreshGoldLabels();
    return;
  }
  if (gold < static_cast<float>(Cost)) {
    prefs.SetFloat(pref::kGold, gold);
    RefreshGoldLabels();
    return;
  }
  Purchase(gold);
}

void ShopButton::Purchase(float goldBefore) {
  PrefStore& prefs = engine().prefs();
  ControllerSpawnLevels* shop = ControllerSpawnLevels::Instance();
  const std::string name = Name ? Name->text : std::string();
  const std::optional<size_t> place = shop ? shop->PlaceOf(*this) : std::nullopt;
  if (!place) return;
  const int wornBefore = prefs.GetInt(EquippedKey(), 0);
  const std::string key(EquippedKey());

  // 1. The gold, the worn skin and the purchase's record, together.
  const PrefStore::Writes charge{
      {{std::string(pref::kGold), goldBefore - static_cast<float>(Cost)}, {key, Number}},
      {{std::string(kPendingPurchaseKey), PurchaseText({Kind(), *place})}}};
  if (!prefs.Commit(charge)) {
    shop->Report("Not bought: " + name + ". " + prefs.writeError());
    return;
  }
  if (!PurchaseGoesOn(PurchaseStep::Charged)) return;

  // 2. The ownership file.
  Active = 1;
  if (Result<void> saved = shop->ChecActiveButton(); !saved) {
    // Nothing is taken for a skin whose ownership would be forgotten. Should
    // even this fail, the record stays and the next start finishes the
    // purchase instead: never half of it.
    Active = 0;
    prefs.Commit({{{std::string(pref::kGold), goldBefore}, {key, wornBefore}},
                  {{std::string(kPendingPurchaseKey), std::nullopt}}});
    shop->Report("Not bought: " + name + ". " + saved.error());
    shop->RefreshButtons();
    RefreshGoldLabels();
    return;
  }
  if (!PurchaseGoesOn(PurchaseStep::Owned)) return;

  // 3. Done: the record goes. Should that fail, the next start finishes the
  // purchase once more, which changes nothing.
  engine().gameStore().Erase(kPendingPurchaseKey);
  if (!PurchaseGoesOn(PurchaseStep::Cleared)) return;
  if (engine().onSaved) engine().onSaved();
  RefreshGoldLabels();
}

void ShopButton::DumpFields(FieldWriter& out) const {
  DumpFieldTable(*this, out);
}

}  // namespace hl
