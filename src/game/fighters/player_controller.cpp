#include "game/fighters/player_controller.h"

#include <algorithm>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs.h"
#include "engine/render/animator.h"
#include "engine/render/particle_effect.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/text.h"
#include "game/match/game_controller.h"
#include "game/menu/pref_keys.h"
#include "game/services/format.h"
#include "game/services/object_ref.h"
#include "game/services/vibration_controller.h"

namespace hl {

namespace {

void Show(const Ref<Text>& label, const std::string& s) {
  if (Text* t = label.get()) t->text = s;
}

void SetInteractable(const Ref<Button>& button, bool on) {
  if (Button* b = button.get()) b->interactable = on;
}

}  // namespace

void PlayerController::OnStart() {
  MinHeal = MaxHeals;
  Name = engine().prefs().GetString(pref::kName, "Name");
  Show(LevelsText, IntText(levelCount));
  ButtonActive();
  PosSpawn = transform().position();
  if (GameController* gc = GameController::Instance()) gc->SetRedCommand(&gameObject());
  RefillBar();
  ChecGold();
  // Both controls are inactive in the authored scene; the mode shows one.
  JoystickActive = engine().prefs().GetInt(pref::kJoystickActive, 1);
  if (JoystickActive == 1) {
    if (Joystick* aim = Joystick_2.get()) aim->gameObject().SetActive(true);
  } else {
    if (Button* hook = ButtonHook.get()) hook->gameObject().SetActive(true);
  }
}

void PlayerController::OnFrame() {
  GameController* gc = GameController::Instance();
  if (!gc || gc->Stay != GameController::StayGame::Game) return;
  TurnBarToCamera();
}

void PlayerController::Hithook(int i) {
  if (VibrationController* v = VibrationController::Instance()) v->VibrateWithTypeSelection();
  Gold += 10;
  if (GameController* gc = GameController::Instance()) gc->ActiveAminTextGold(10);
  ChecGold();
}

void PlayerController::SetKill(int dead) {
  if (dead == 1) {
    KillCount += 1;
    Gold += 50;
    if (GameController* gc = GameController::Instance()) gc->ActiveAminTextGold(50);
    PlayKillSound();
  }
  ChecGold();
}

void PlayerController::ChecGold() {
  Show(GoldText, IntText(Gold));
  bool canBuy = Gold >= 100;
  for (const Ref<Button>* b : {&SpeedMoveButton, &HealeSetButton, &WampirizmButton, &DamageButton,
                               &RegenerationButton, &BleedingButton})
    SetInteractable(*b, canBuy);
}

void PlayerController::HookClickButton() {}

void PlayerController::LeaveRoster() {
  if (GameController* gc = GameController::Instance()) gc->DeletRedCommand(&gameObject());
}

void PlayerController::AfterDeath() {
  CountKillSound = 0;
}

void PlayerController::Revive() {
  Dead = false;
  transform().SetPosition(PosSpawn);
  MinHeal = MaxHeals;
  if (GameController* gc = GameController::Instance()) gc->SetRedCommand(&gameObject());
  Rigidbody* body = Body();
  if (body) body->SetKinematic(false);
  if (CapsuleCollider* capsule = Capsule()) capsule->SetEnabled(true);
  if (body) body->SetUseGravity(true);
  if (Canvas* canvas = CanvasRotate.get()) canvas->SetEnabled(true);
  RefillBar();
  ShowIcon(IconLife);
  HideCountdown();
  StopRoutines("BleedingActive");
}

ParticleEffect* PlayerController::HealEffect() {
  return HealthEffect.get();
}

void PlayerController::OnExperience() {
  TweenExperienceBar();
}

void PlayerController::OnLevelReached() {
  GameController* gc = GameController::Instance();
  if (gc) gc->OpenSkillContainer(true);
  if (VibrationController* v = VibrationController::Instance()) v->VibrateWithTypeHAIDIMPACT();
  if (gc) gc->ActiveAminTextLevelUP();
  levelCount += 1;
  Show(LevelsText, IntText(levelCount));
  if (ParticleEffect* fx = LevelUpEffect.get()) fx->Play();
}

void PlayerController::OnLevelSet() {
  TweenExperienceBar();
  SkillCount += 1;
  DeactiveateButtonSkill();
}

void PlayerController::ButtonActive() {
  auto on = [](const Ref<Button>& button, std::function<void()> fn) {
    if (Button* b = button.get()) b->AddListener(std::move(fn));
  };
  on(ScaleButton, [this] { SetScaleHook(); });
  on(DistansButton, [this] { SetDistansHook(); });
  on(SpeedButton, [this] { SetSpeedHook(); });
  on(SpeedMoveButton, [this] { SetSpeedMove(); });
  on(HealeSetButton, [this] { SetHealeBar(); });
  on(WampirizmButton, [this] { SetWampirizm(); });
  on(DamageButton, [this] { SetDamageSkill(); });
  on(RegenerationButton, [this] { SetRegeneration(); });
  on(BleedingButton, [this] { SetBleeding(); });
  on(ButtonHook, [this] { HookClickButton(); });
}

void PlayerController::HookActive() {}

void PlayerController::PlayKillSound() {
  if (engine().prefs().GetInt(pref::kSoundActive, 1) != 1) return;
  AudioSource* audio = Audio.get();
  if (!audio || Clips.empty()) return;
  size_t index = std::min(static_cast<size_t>(std::max(CountKillSound, 0)), Clips.size() - 1);
  audio->clip = Clips[index];
  audio->Play();
  CountKillSound += 1;
}

void PlayerController::TweenExperienceBar() {
  Image* bar = BarLevels.get();
  if (!bar) return;
  // Later tweens on the bar write last, so the newest target wins.
  engine().tweens.To(
      *bar, [bar] { return bar->fillAmount(); }, [bar](float f) { bar->SetFillAmount(f); },
      MinCostLevel / MaxCostLevel, 1.0f);
}

void PlayerController::SetSpeedHook() {
  SpeedLevel += 1;
  SpeedHook += 0.02f;
  Show(SpeedLevelText, IntText(SpeedLevel));
  SkillCount -= 1;
  DeactiveateButtonSkill();
}

void PlayerController::SetDistansHook() {
  DistansLevel += 1;
  DistansHook += 10;
  Show(DistansLevelText, IntText(DistansLevel));
  SkillCount -= 1;
  DeactiveateButtonSkill();
}

void PlayerController::SetScaleHook() {
  ScaleLevel += 1;
  ScaleHook += 0.15f;
  Show(ScaleLevelText, IntText(ScaleLevel));
  SkillCount -= 1;
  DeactiveateButtonSkill();
}

void PlayerController::SetSpeedMove() {
  Gold -= 100;
  Speed += 0.5f;
  SpeedMoveLevel += 1;
  Show(SpeedMoveLevelText, FloatText(SpeedMoveLevel));
  ChecGold();
}

void PlayerController::SetHealeBar() {
  MaxHeals += 50;
  MinHeal += 50;
  RefillBar();
  HealseSetLevel += 1;
  Show(HealeSetLevelText, IntText(HealseSetLevel));
  Gold -= 100;
  ChecGold();
}

void PlayerController::SetWampirizm() {
  WampirizmLevel += 1;
  Gold -= 100;
  Show(WampirizmLevelText, IntText(WampirizmLevel));
  ChecGold();
}

void PlayerController::SetDamageSkill() {
  DamageLevel += 1;
  Gold -= 100;
  Show(DamageLevelText, IntText(DamageLevel));
  ChecGold();
}

void PlayerController::SetRegeneration() {
  RegenerationLevel += 1;
  Gold -= 100;
  Show(RegenerationLevelText, IntText(RegenerationLevel));
  ChecGold();
  // One routine for the whole life; later levels only raise its amount.
  if (RegenerationLevel == 1) StartRoutine("RegenHp", RegenHp());
}

void PlayerController::SetBleeding() {
  BleedingLevel += 1;
  Gold -= 100;
  Show(BleedingLevelText, IntText(BleedingLevel));
  ChecGold();
}

void PlayerController::DeactiveateButtonSkill() {
  bool points = SkillCount > 0;
  if (!points)
    if (GameController* gc = GameController::Instance()) gc->OpenSkillContainer(false);
  SetInteractable(ScaleButton, points);
  SetInteractable(DistansButton, points);
  SetInteractable(SpeedButton, points);
  if (GameObject* sun = Sun.get()) sun->SetActive(points);
}

void PlayerController::DumpFields(FieldWriter& out) const {
  out.Object("Sun", ObjectOf(Sun));
  out.Field("Speed", Speed);
  out.Object("Anim", ObjectOf(Anim));
  out.Object("Joystick_1", ObjectOf(Joystick_1));
  out.Object("Joystick_2", ObjectOf(Joystick_2));
  out.Object("ArroyHook", ObjectOf(ArroyHook));
  out.Object("JoystickIcon", ObjectOf(JoystickIcon));
  out.Object("CanvasRotate", ObjectOf(CanvasRotate));
  out.Object("Bar", ObjectOf(Bar));
  out.Object("ButtonHook", ObjectOf(ButtonHook));
  out.Object("KDHOOkTExt", ObjectOf(KDHOOkTExt));
  out.Object("KdhookText_2", ObjectOf(KdhookText_2));
  out.Object("BakkGroundHookTimer", ObjectOf(BakkGroundHookTimer));
  out.Object("BarLevels", ObjectOf(BarLevels));
  out.Object("LevelsText", ObjectOf(LevelsText));
  out.Object("ScaleButton", ObjectOf(ScaleButton));
  out.Object("SpeedButton", ObjectOf(SpeedButton));
  out.Object("DistansButton", ObjectOf(DistansButton));
  out.Object("LevelUpEffect", ObjectOf(LevelUpEffect));
  out.Object("HealthEffect", ObjectOf(HealthEffect));
  out.Field("DistansHook", DistansHook);
  out.Field("SpeedHook", SpeedHook);
  out.Field("ScaleHook", ScaleHook);
  out.Field("ScaleLevel", ScaleLevel);
  out.Field("SpeedLevel", SpeedLevel);
  out.Field("DistansLevel", DistansLevel);
  out.Object("ScaleLevelText", ObjectOf(ScaleLevelText));
  out.Object("SpeedLevelText", ObjectOf(SpeedLevelText));
  out.Object("DistansLevelText", ObjectOf(DistansLevelText));
  out.Field("levelCount", levelCount);
  out.Field("MaxCostLevel", MaxCostLevel);
  out.Field("MinCostLevel", MinCostLevel);
  out.Field("KillCount", KillCount);
  out.Field("DeadCount", DeadCount);
  out.Field("CKhook", CKhook);
  out.Field("MaxHeals", MaxHeals);
  out.Field("MinHeal", MinHeal);
  out.Field("Dead", Dead);
  out.Field("PosSpawn", PosSpawn);
  out.Field("Name", Name);
  out.Field("HookAttackActive", HookAttackActive);
  out.Field("SkillCount", SkillCount);
  out.Object("BarIcon", ObjectOf(BarIcon));
  out.Field("IconLife", IconLife);
  out.Field("IconDead", IconDead);
  out.Object("TextDead", ObjectOf(TextDead));
  out.Field("Damage", Damage);
  out.Object("SpeedMoveButton", ObjectOf(SpeedMoveButton));
  out.Object("HealeSetButton", ObjectOf(HealeSetButton));
  out.Object("WampirizmButton", ObjectOf(WampirizmButton));
  out.Object("DamageButton", ObjectOf(DamageButton));
  out.Object("RegenerationButton", ObjectOf(RegenerationButton));
  out.Object("BleedingButton", ObjectOf(BleedingButton));
  out.Object("SpeedMoveLevelText", ObjectOf(SpeedMoveLevelText));
  out.Object("HealeSetLevelText", ObjectOf(HealeSetLevelText));
  out.Object("WampirizmLevelText", ObjectOf(WampirizmLevelText));
  out.Object("DamageLevelText", ObjectOf(DamageLevelText));
  out.Object("RegenerationLevelText", ObjectOf(RegenerationLevelText));
  out.Object("BleedingLevelText", ObjectOf(BleedingLevelText));
  out.Object("GoldText", ObjectOf(GoldText));
  out.Field("Gold", Gold);
  out.Field("SpeedMoveLevel", SpeedMoveLevel);
  out.Field("HealseSetLevel", HealseSetLevel);
  out.Field("WampirizmLevel", WampirizmLevel);
  out.Field("DamageLevel", DamageLevel);
  out.Field("RegenerationLevel", RegenerationLevel);
  out.Field("BleedingLevel", BleedingLevel);
  out.Field("CountSetBleeding", CountSetBleeding);
  out.Object("Blood", ObjectOf(Blood));
  out.Field("JoystickActive", JoystickActive);
  out.Object("Audio", ObjectOf(Audio));
  std::vector<std::string> clips;
  for (const auto& c : Clips) clips.push_back(c ? c->name : std::string());
  out.Field("Clips", clips);
  out.Field("CountKillSound", CountKillSound);
}

}  // namespace hl
