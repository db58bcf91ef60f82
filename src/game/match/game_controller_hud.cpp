// The match controller's HUD: team icons, the gold and level-up animations,
// and the sliding skill and shop containers.
#include <cassert>

// The audio source header first: the music component's field table needs it.
#include "engine/audio.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/fighters/ai_controller.h"
#include "game/fighters/player_controller.h"
#include "game/match/game_controller.h"
#include "game/match/match_rules.h"
#include "game/menu/audio_manager.h"
#include "game/services/format.h"

namespace hl {

namespace {

namespace rules = match_rules;

// Fades a graphic's alpha.
Tween& Fade(Engine& engine, Graphic& g, float to, float duration) {
  // Both accessors below hold this bare pointer, so the tween must not outlive the graphic; g is
  // handed over as the tween's target too.
  Graphic* p = &g;
  return engine.tweens.To(
      g, [p] { return p->alpha(); }, [p](float a) { p->SetAlpha(a); }, to, duration);
}

}  // namespace

// Roster entry i gets icon i, and an empty entry still uses up its icon: with a fighter, a gap and
// a fighter, the second fighter takes icon 2.
Routine GameController::SetImageTeam() {
  co_await Wait(rules::kTeamIconDelay);
  // Icons go by roster place at this moment and stay bound for the match.
  for (size_t i = 0; i < RedCommand.size(); ++i) {
    GameObject* obj = RedCommand[i].get();
    if (!obj) continue;
    // Tested after the null check, so empty entries beyond the last icon do not trip it. Where
    // asserts are compiled out, the break leaves surplus fighters without an icon.
    assert(i < RedTeamImageIcon.size() && "fewer red team icons than red fighters");
    if (i >= RedTeamImageIcon.size()) break;
    Image* icon = RedTeamImageIcon[i].get();
    if (AiController* bot = obj->GetComponent<AiController>()) bot->SetBarImage(icon);
    if (PlayerController* player = obj->GetComponent<PlayerController>()) player->SetBarImage(icon);
  }
  for (size_t i = 0; i < BlueCommand.size(); ++i) {
    GameObject* obj = BlueCommand[i].get();
    if (!obj) continue;
    assert(i < BlueTeamImageIcon.size() && "fewer blue team icons than blue fighters");
    if (i >= BlueTeamImageIcon.size()) break;
    if (AiController* bot = obj->GetComponent<AiController>())
      bot->SetBarImage(BlueTeamImageIcon[i].get());
  }
}

// Two independent chains run here: alpha takes 0.5 s up and 0.5 s down, scale takes 1 s up to 2
// and 0.5 s down to 0. The label has thus faded out by 1 s and shrinks unseen until 1.5 s.
void GameController::ActiveAminTextGold(float count) {
  Text* label = AnimGoldText.get();
  if (!label) return;
  label->text = "+" + FloatText(count);
  Engine& e = engine();
  Ref<Text> ref(label);
  // The callback runs half a second later, when the label may be gone, so it holds a Ref and tests
  // it again.
  Fade(e, *label, 1, rules::kGoldFadeSeconds).OnComplete([&e, ref] {
    if (Text* t = ref.get()) Fade(e, *t, 0, rules::kGoldFadeSeconds);
  });
  Ref<Transform> tr(&label->transform());
  e.tweens.ScaleUniform(label->transform(), rules::kGoldScale, rules::kGoldGrowSeconds)
      .OnComplete([&e, tr] {
        if (Transform* t = tr.get()) e.tweens.ScaleUniform(*t, 0, rules::kGoldShrinkSeconds);
      });
}

void GameController::ActiveAminTextLevelUP() {
  Image* picture = LevelUpAnimText.get();
  if (!picture) return;
  // Without this reset a second level-up would start from the scale of 5 the last one ended at.
  picture->transform().SetLocalScale({0, 0, 0});
  Engine& e = engine();
  // A zero-length fade, so it lands in the tween order before the fade in.
  Fade(e, *picture, 0, 0);
  Ref<Image> ref(picture);
  Fade(e, *picture, 1, rules::kLevelUpFadeSeconds).OnComplete([&e, ref] {
    if (Image* p = ref.get()) Fade(e, *p, 0, rules::kLevelUpFadeSeconds);
  });
  e.tweens.ScaleUniform(picture->transform(), rules::kLevelUpScale, rules::kLevelUpGrowSeconds);
}

void GameController::OpenSkillContainer(bool _open) {
  if (GameObject* grid = GridSkill.get()) grid->SetActive(true);
  GameObject* container = ContainerSkill.get();
  if (!container) return;
  // Both targets are measured from the stored closed position, not the current one, so repeated
  // calls never drift: closed at 100, it opens to 16.5.
  float to = _open ? StartPosSkillContainer + rules::kSkillContainerShift : StartPosSkillContainer;
  Ref<GameObject> grid = GridSkill;
  // On closing, the grid stays visible until the slide is over and is hidden only then.
  engine()
      .tweens.LocalMoveX(container->transform(), to, rules::kSkillSlideSeconds)
      .OnComplete([grid, _open] {
        if (GameObject* g = grid.get()) g->SetActive(_open);
      });
}

void GameController::ActiveShop() {
  GameObject* open = ContainerOpenShop.get();
  GameObject* close = ContainerCloseShop.get();
  if (!open || !close) return;
  open->SetActive(true);
  // Where both stand now, mid-slide or not: each call swaps those.
  const float a = close->transform().position().x;
  const float b = open->transform().position().x;
  Ref<GameController> self(this);
  // With open at x 300 and close at 0, open moves to 0 and close to 300. OpenContainer flips only
  // when the slide completes, so during it the flag still tells the old state.
  engine().tweens.MoveX(open->transform(), a, rules::kShopSlideSeconds).OnComplete([self] {
    GameController* gc = self.get();
    if (!gc) return;
    gc->OpenContainer = !gc->OpenContainer;
    if (GameObject* o = gc->ContainerOpenShop.get()) o->SetActive(gc->OpenContainer);
  });
  engine().tweens.MoveX(close->transform(), b, rules::kShopSlideSeconds);
}

void GameController::DumpFields(FieldWriter& out) const {
  DumpFieldTable(*this, out);
}

}  // namespace hl
