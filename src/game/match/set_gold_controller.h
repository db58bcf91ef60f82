#pragma once
// The reward panel of the results screen: the player's kills become gold for
// the shop, once, or twice over after a finished rewarded advertisement.
// Relies on the AdvertisingController singleton, which survives scene loads.
#include "engine/component.h"
#include "engine/field_table.h"
#include "game/services/singleton.h"

namespace hl {

class Button;
class Text;

class SetGoldController : public Singleton<SetGoldController> {
 public:
  HL_COMPONENT(SetGoldController)
  void OnStart() override;
  void DumpFields(FieldWriter& out) const override;

  // Shows the reward for the player's kills and offers doubling if a
  // rewarded advertisement is ready.
  void SetInfo(float kills);
  // Collects the single reward and closes the panel.
  void SetCurrenGold();
  // Asks for the rewarded advertisement; the doubled reward comes later.
  void ShopRewardX2();
  // The rewarded advertisement was watched: twice the reward, panel closed.
  void SetX2Gold();

  Ref<Text> KillText;
  Ref<Text> GoldText;
  Ref<Button> SetGoldButton;
  Ref<Button> SetX2GoldButton;
  float Gold = 0;
  // The panel pays once: a late or repeated notification finds it closed.
  bool paid = false;
  // "+N gold" rising from the panel once paid; the panel closes when it has
  // risen. Bound by the scene when the layout has it; without it the panel
  // closes at once.
  Ref<Text> GainText;

  static constexpr float kGainRise = 70;  // canvas units
  static constexpr float kGainSeconds = 0.9f;

  template <class V>
  void Fields(V& v) {
    v("KillText", KillText);
    v("GoldText", GoldText);
    v("SetGoldButton", SetGoldButton);
    v("SetX2GoldButton", SetX2GoldButton);
    v("Gold", Gold);
    v("paid", paid);
  }

 private:
  void Pay(float amount);
};

}  // namespace hl
