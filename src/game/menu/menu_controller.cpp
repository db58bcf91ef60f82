/*
 * Runs the main menu and turns its choices into stored preferences that the match reads after the
 * scene change. Bot steps, the typed name and the chosen match option are all written to the
 * store, so nothing is handed to the match scene directly. Play first inspects the option, then
 * either stores it and loads the match or shows a refusal line, which OnFrame takes down again
 * when its time is up.
 */
#include "game/menu/menu_controller.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/haptics.h"
#include "engine/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "game/match/match_rules.h"
#include "game/menu/pref_keys.h"
#include "game/menu/toggle_script.h"
#include "game/menu/toggle_setting_controller.h"
#include "game/services/format.h"

namespace hl {

namespace {

constexpr std::string_view kDefaultName = "Name";
constexpr std::string_view kCommunityUrlSetting = "communityUrl";

// Moves `count` by `step` within 0..slots and shows the first `count` slots.
void StepBots(int step, int& count, std::vector<Ref<GameObject>>& slots) {
  const int most = static_cast<int>(slots.size());
  // With six slots, a step of +1 at 6 or -1 at 0 does nothing. A step of +4 at 5 passes this test
  // and gives 9, which the clamp below brings back to 6.
  if ((step > 0 && count < most) || (step < 0 && count != 0)) count += step;
  // Steps other than +1 and -1 still keep the count between 0 and the slots.
  count = std::clamp(count, 0, most);
  // Goes over all slots, not just the changed one, so the shown bots match the count after a step
  // of any size.
  for (int i = 0; i < most; ++i)
    if (GameObject* slot = slots[static_cast<size_t>(i)].get()) slot->SetActive(i < count);
}

}  // namespace

void MenuController::OnStart() {
  UpdateGold();
  PrefStore& prefs = engine().prefs();
  if (InputField* name = Name.get()) name->SetText(prefs.GetString(pref::kName, kDefaultName));
  if (Button* play = PlayGameBots.get()) play->AddListener([this] { PlayGame(); });
  // Clears the teams of an earlier match, so the stored counts stay 0 until a bot step here writes
  // them.
  prefs.SetInt(pref::kBlueTeamCount, 0);
  prefs.SetInt(pref::kRedTeamCount, 0);
  if (Image* image = MyltiplayerImage.get()) {
    Ref<Image> target(image);
    engine()
        .tweens
        .To(
            *image, [target] { return target ? target->alpha() : 0.0f; },
            [target](float a) {
              if (target) target->SetAlpha(a);
            },
            kPulseAlpha, kPulseSeconds)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Yoyo);
  }
}

void MenuController::OnFrame() {
  PrefStore& prefs = engine().prefs();
  // Stored before the label below reads it back, so the label follows the typing in the same frame
  // and Play has no name left to save.
  if (InputField* name = Name.get()) prefs.SetString(pref::kName, name->text());
  if (Text* label = NameTeam.get()) label->text = prefs.GetString(pref::kName, kDefaultName);
  // The time is subtracted only while it is positive, so the line is hidden once, on the frame
  // that brings it to zero or below.
  if (refusalLeft_ > 0 && (refusalLeft_ -= engine().time.deltaTime) <= 0)
    if (Text* line = PlayRefusal.get()) line->gameObject().SetActive(false);
  // While a text field has the focus, an M is part of the typed text and must not change the
  // balance.
  if (engine().input.GetKeyDown(Key::M) && !ui::TextInputFocused(engine().scene())) {
    prefs.SetFloat(pref::kGold, kCheatGold);
    UpdateGold();
  }
}

void MenuController::UpdateGold() {
  Gold = engine().prefs().GetFloat(pref::kGold, 0);
  const std::string shown = FloatText(Gold);
  for (auto& label : GoldText)
    if (Text* t = label.get()) t->text = shown;
}

void MenuController::AddAndDeletRedBots(int step) {
  StepBots(step, RedBotsCount, RedBots);
  engine().prefs().SetInt(pref::kRedTeamCount, RedBotsCount);
}

void MenuController::AddAndDeletBlueBots(int step) {
  StepBots(step, BlueBotsCount, BlueBots);
  engine().prefs().SetInt(pref::kBlueTeamCount, BlueBotsCount);
}

void MenuController::PlayGame() {
  ToggleSettingController* options = SettingControllerToggle.get();
  // Only looks at the option: a refused kill limit leaves the stored match rules untouched.
  const ToggleScript* chosen = options ? options->ChosenOption() : nullptr;
  // A kill limit with nobody to kill is a match that never ends.
  if (chosen && !chosen->Time && chosen->Kill && BlueBotsCount == 0)
    return RefusePlay(kNoEnemyLine, false);
  // Stores the option as it answers, so it has to run before the scene is loaded.
  if (options && options->StartSettinGame()) {
    engine().LoadScene(match_rules::kMatchScene);
    return;
  }
  RefusePlay(kNoOptionLine, true);
}

void MenuController::RefusePlay(std::string_view why, bool pulseSettings) {
  if (Text* line = PlayRefusal.get()) {
    line->text = std::string(why);
    line->gameObject().SetActive(true);
    // Each refusal starts the full time again, so a repeated press keeps the line up.
    refusalLeft_ = kRefusalShownSeconds;
  }
  if (!pulseSettings) return;
  GameObject* container = ContainerSetting.get();
  if (!container) return;
  Ref<GameObject> target(container);
  Engine& e = engine();
  // The second tween starts from the first one's end: up to 1.7 in 0.1 seconds, then to 1.5 in
  // another 0.1. The container is looked up again in between because it may be gone.
  e.tweens.ScaleUniform(container->transform(), kRefuseScale, kRefuseSeconds)
      .OnComplete([&e, target] {
        if (GameObject* c = target.get())
          e.tweens.ScaleUniform(c->transform(), kRestScale, kRefuseSeconds);
      });
}

void MenuController::VkGroup() {
  const std::string url = engine().settings.Get(kCommunityUrlSetting);
  if (url.empty()) {
    engine().Log("no community page is set; give one with --setting communityUrl=https://...");
    return;
  }
  if (!engine().urls().Open(url))
    engine().Log("cannot open the community page '" + url + "' (only http and https addresses)");
}

void MenuController::DumpFields(FieldWriter& out) const {
  DumpFieldTable(*this, out);
}

}  // namespace hl
