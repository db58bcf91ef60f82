/*
 * Turns the player's kills into gold, ten for each, and adds it to the stored balance. SetInfo has
 * to come first because it fills Gold; the single and the doubled reward then both go through Pay,
 * whose flag lets just one of them through. When the store succeeds and there is a gain text, the
 * panel stays up while that text rises, and the end of the tween switches the panel off.
 */
#include "game/match/set_gold_controller.h"

#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/menu/pref_keys.h"
#include "game/services/advertising_controller.h"
#include "game/services/format.h"

namespace hl {

namespace {

constexpr const char* kNotSavedFull = "Not saved: disk full";
constexpr const char* kNotSaved = "Not saved yet";

}  // namespace

void SetGoldController::OnStart() {
  if (Button* b = SetGoldButton.get()) b->AddListener([this] { SetCurrenGold(); });
}

// Seven kills make Gold 70, which SetCurrenGold pays as 70 and SetX2Gold as 140. The doubling
// button appears only if an advertisement is loaded at this moment; this method does not look
// again later.
void SetGoldController::SetInfo(float kills) {
  Gold = kills * 10;
  if (Text* t = KillText.get()) t->text = FloatText(kills);
  if (Text* t = GoldText.get()) t->text = FloatText(Gold);
  AdvertisingController* ads = AdvertisingController::Instance();
  RewardedAd* reward = ads ? ads->GetReward() : nullptr;
  if (reward && reward->IsLoaded())
    if (Button* b = SetX2GoldButton.get()) {
      b->gameObject().SetActive(true);
      b->AddListener([this] { ShopRewardX2(); });
    }
}

void SetGoldController::SetCurrenGold() {
  Pay(Gold);
}

void SetGoldController::ShopRewardX2() {
  if (AdvertisingController* ads = AdvertisingController::Instance()) ads->ShowX2GoldClick();
}

void SetGoldController::SetX2Gold() {
  Pay(Gold * 2);
}

void SetGoldController::Pay(float amount) {
  if (paid) return;
  // Set before anything is stored, so a second press or a late doubled reward stops at the test
  // above, even while the gain text is still rising.
  paid = true;
  PrefStore& prefs = engine().prefs();
  prefs.SetFloat(pref::kGold, prefs.GetFloat(pref::kGold, 0) + amount);
  if (!prefs.writeError().empty()) {
    // The gold is kept and the write tried again, but the player is told
    // now rather than finding it gone: the panel stays up and says so.
    if (Text* t = GoldText.get()) t->text = prefs.diskFull() ? kNotSavedFull : kNotSaved;
    return;
  }
  // Stored for good: a page copies it to its storage at once.
  if (engine().onSaved) engine().onSaved();
  Text* gain = GainText.get();
  if (!gain) {
    gameObject().SetActive(false);
    return;
  }
  for (const Ref<Button>* b : {&SetGoldButton, &SetX2GoldButton})
    if (Button* button = b->get()) button->interactable = false;
  gain->text = "+" + FloatText(amount) + " gold";
  gain->gameObject().SetActive(true);
  gain->SetAlpha(1);
  Transform& t = gain->transform();
  const Vec3 start = t.localPosition();
  Ref<Text> ref(gain);
  // The tween outlives this call, so its callbacks hold handles and test them: the label or the
  // panel may be gone by then.
  Ref<SetGoldController> self(this);
  Engine& e = engine();
  e.tweens
      .To(
          *gain, [ref, start] { return ref ? ref->transform().localPosition().y - start.y : 0; },
          [ref, start](float up) {
            if (!ref) return;
            ref->transform().SetLocalPosition({start.x, start.y + up, start.z});
            // Fades with the height: at 35 of 70 units the alpha is 0.6, at the top 0.2.
            ref->SetAlpha(1 - 0.8f * up / kGainRise);
          },
          kGainRise, kGainSeconds)
      .SetEase(Ease::OutQuad)
      .OnComplete([self] {
        if (SetGoldController* panel = self.get()) panel->gameObject().SetActive(false);
      });
}

void SetGoldController::DumpFields(FieldWriter& out) const {
  DumpFieldTable(*this, out);
}

}  // namespace hl
