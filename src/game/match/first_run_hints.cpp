/*
 * Shows control hints until the player's first throw, then fades them out. OnStart either hides
 * the panel, if the store already holds the key, or fills in the lines for the control mode.
 * OnFrame then watches the player's cooldown and the end of the match, and Fade hides the panel
 * when its tween completes.
 */
#include "game/match/first_run_hints.h"

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/game_store.h"
#include "engine/prefs.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "game/fighters/player_controller.h"
#include "game/match/game_controller.h"
#include "game/menu/pref_keys.h"

namespace hl {

FirstRunHints::Lines FirstRunHints::LinesFor(int joystickActive) {
  if (joystickActive == 1)
    return {"Move: W A S D, the left stick, or drag on the left",
            "Aim: hold the right mouse button, the right stick, or drag the aim stick",
            "Throw: Space or pad A, or let go of the aim stick"};
  return {"Move: W A S D, the left stick, or drag on the left",
          "Aim: the hook flies the way you face", "Throw: Space, pad A or the HOOK button"};
}

void FirstRunHints::OnStart() {
  GameObject* overlay = Overlay.get();
  if (!overlay) return;
  if (engine().gameStore().Get(kPlayedKey)) {
    overlay->SetActive(false);
    return;
  }
  const Lines lines = LinesFor(engine().prefs().GetInt(pref::kJoystickActive, 1));
  if (Text* t = MoveHint.get()) t->text = std::string(lines.move);
  if (Text* t = AimHint.get()) t->text = std::string(lines.aim);
  if (Text* t = ThrowHint.get()) t->text = std::string(lines.hook);
  overlay->SetActive(true);
}

void FirstRunHints::OnFrame() {
  GameObject* overlay = Overlay.get();
  // Once fading_ is set this returns early, so the key is written and the tweens are started only
  // once.
  if (fading_ || !overlay || !overlay->activeSelf()) return;
  const PlayerController* player = PlayerController::Instance();
  const GameController* gc = GameController::Instance();
  // The cooldown starts with a throw.
  if (player && player->CKhook > 0) {
    engine().gameStore().Set(kPlayedKey, "1");
    Fade();
  } else if (gc && gc->FinishGameActive) {
    // The key is not stored here, so a match that ends without a throw leaves the hints due again
    // next time.
    overlay->SetActive(false);  // never over the results
  }
}

void FirstRunHints::Fade() {
  fading_ = true;
  GameObject* overlay = Overlay.get();
  std::vector<Graphic*> parts;
  overlay->GetComponentsInChildren(parts);
  Ref<GameObject> keep(overlay);
  for (size_t i = 0; i < parts.size(); ++i) {
    // The tween callbacks outlive this call, so they hold handles and test them in case a graphic
    // is destroyed during the fade.
    Ref<Graphic> g(parts[i]);
    Tween& t = engine().tweens.To(
        *parts[i], [g] { return g ? g->alpha() : 0.0f; },
        [g](float a) {
          if (g) g->SetAlpha(a);
        },
        0, kFadeSeconds);
    // All parts fade over the same time, so the first one's completion is enough to switch the
    // panel off.
    if (i == 0)
      t.OnComplete([keep] {
        if (GameObject* o = keep.get()) o->SetActive(false);
      });
  }
  // Without graphics there is no tween to complete, so the panel is hidden at once.
  if (parts.empty()) overlay->SetActive(false);
}

}  // namespace hl
