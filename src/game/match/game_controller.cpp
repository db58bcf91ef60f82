#include "game/match/game_controller.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/fighters/ai_controller.h"
#include "game/fighters/player_controller.h"
#include "game/menu/audio_manager.h"
#include "game/menu/pref_keys.h"
#include "game/services/format.h"

namespace hl {

namespace {

void Show(const Ref<Text>& label, const std::string& s) {
  if (Text* t = label.get()) t->text = s;
}

void RemoveFirst(std::vector<Ref<GameObject>>& roster, GameObject* obj) {
  auto it = std::find_if(roster.begin(), roster.end(),
                         [obj](const Ref<GameObject>& r) { return r.get() == obj; });
  if (it != roster.end()) roster.erase(it);
}

// Fades a graphic's alpha.
Tween& Fade(Engine& engine, Graphic& g, float to, float duration) {
  Graphic* p = &g;
  return engine.tweens.To(
      g, [p] { return p->alpha(); }, [p](float a) { p->SetAlpha(a); }, to, duration);
}

}  // namespace

void GameController::OnStart() {
  if (GameObject* skill = ContainerSkill.get())
    StartPosSkillContainer = skill->transform().localPosition().x;
  PrefStore& prefs = engine().prefs();
  GameKill = static_cast<float>(prefs.GetInt(pref::kGameKill, 0));
  GameTime = static_cast<float>(prefs.GetInt(pref::kGameTime, 0));
  MaxCount = prefs.GetInt(pref::kMaxCount, 0);
  TimerGame = prefs.GetFloat(pref::kTimerGame, 0);
  Show(BlueCountText, FloatText(BlueCount));
  Show(RedCounText, FloatText(RedCount));
  StartRoutine("SetImageTeam", SetImageTeam());
}

void GameController::SetRedCommand(GameObject* obj) {
  RedCommand.emplace_back(obj);
}

void GameController::SetBlueCommand(GameObject* obj) {
  BlueCommand.emplace_back(obj);
}

void GameController::DeletRedCommand(GameObject* obj) {
  BlueCount += 1;
  RemoveFirst(RedCommand, obj);
  Show(BlueCountText, FloatText(BlueCount));
  StartRoutine("ChecGameWin", ChecGameWin());
}

void GameController::DeletBlueCommand(GameObject* obj) {
  RedCount += 1;
  RemoveFirst(BlueCommand, obj);
  Show(RedCounText, FloatText(RedCount));
  StartRoutine("ChecGameWin", ChecGameWin());
}

Transform* GameController::GetTargetBlue(Transform* asker) const {
  return Nearest(BlueCommand, asker);
}

Transform* GameController::GetTargetRed(Transform* asker) const {
  return Nearest(RedCommand, asker);
}

Transform* GameController::Nearest(const std::vector<Ref<GameObject>>& roster, Transform* asker) {
  if (!asker) return nullptr;
  float best = INFINITY;
  Transform* found = nullptr;
  Vec3 from = asker->position();
  for (const Ref<GameObject>& entry : roster) {
    GameObject* obj = entry.get();
    if (!obj) continue;
    Transform* t = &obj->transform();
    if (t == asker) continue;
    // Strictly nearer only, so equal distances keep the earlier entry.
    float d = Distance(t->position(), from);
    if (d < best) {
      best = d;
      found = t;
    }
  }
  return found;
}

Routine GameController::ChecGameWin() {
  co_await Wait(0.1f);
  if (GameKill != 1 || FinishGameActive) co_return;
  if (BlueCount >= static_cast<float>(MaxCount) || RedCount >= static_cast<float>(MaxCount))
    FinishGame();
}

void GameController::FinishGame() {
  Stay = StayGame::Default;
  // Blue first: with both counts at the limit the blue team wins.
  if (BlueCount >= static_cast<float>(MaxCount)) {
    Show(WinRedText, "LOSE");
    Show(WinBlueText, "WIN");
  } else if (RedCount >= static_cast<float>(MaxCount)) {
    Show(WinRedText, "WiN");
    Show(WinBlueText, "LOSE");
  }
  FinishGameActive = true;
  if (GameObject* results = FinalContainer.get()) results->SetActive(true);
  engine().SetFinished();
}

Routine GameController::SetImageTeam() {
  co_await Wait(0.5f);
  // Icons go by roster place at this moment and stay bound for the match.
  for (size_t i = 0; i < RedCommand.size(); ++i) {
    GameObject* obj = RedCommand[i].get();
    if (!obj) continue;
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

void GameController::ActiveAminTextGold(float count) {
  Text* label = AnimGoldText.get();
  if (!label) return;
  label->text = "+" + FloatText(count);
  Engine& e = engine();
  Ref<Text> ref(label);
  Fade(e, *label, 1, 0.5f).OnComplete([&e, ref] {
    if (Text* t = ref.get()) Fade(e, *t, 0, 0.5f);
  });
  Ref<Transform> tr(&label->transform());
  e.tweens.ScaleUniform(label->transform(), 2, 1.0f).OnComplete([&e, tr] {
    if (Transform* t = tr.get()) e.tweens.ScaleUniform(*t, 0, 0.5f);
  });
}

void GameController::ActiveAminTextLevelUP() {
  Image* picture = LevelUpAnimText.get();
  if (!picture) return;
  picture->transform().SetLocalScale({0, 0, 0});
  Engine& e = engine();
  // A zero-length fade, so it lands in the tween order before the fade in.
  Fade(e, *picture, 0, 0);
  Ref<Image> ref(picture);
  Fade(e, *picture, 1, 1.0f).OnComplete([&e, ref] {
    if (Image* p = ref.get()) Fade(e, *p, 0, 1.0f);
  });
  e.tweens.ScaleUniform(picture->transform(), 5, 2.0f);
}

void GameController::OpenSkillContainer(bool _open) {
  if (GameObject* grid = GridSkill.get()) grid->SetActive(true);
  GameObject* container = ContainerSkill.get();
  if (!container) return;
  float to = _open ? StartPosSkillContainer - 83.5f : StartPosSkillContainer;
  Ref<GameObject> grid = GridSkill;
  engine().tweens.LocalMoveX(container->transform(), to, 1.0f).OnComplete([grid, _open] {
    if (GameObject* g = grid.get()) g->SetActive(_open);
  });
}

void GameController::DumpFields(FieldWriter& out) const { DumpFieldTable(*this, out); }

}  // namespace hl
