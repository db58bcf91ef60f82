/*
 * Runs the human fighter from input to upgrades. OnFrame pins the height, runs the timers and,
 * while the match is in its Game state, refreshes the hook cooldown before it reads the hook key
 * and the move stick. The button, the release of the aim stick and the key all end in
 * HookClickButton, which starts the cooldown and a short standstill. Upgrades come in two kinds:
 * hook upgrades spend SkillCount and end in DeactiveateButtonSkill, the others spend Gold and end
 * in ChecGold. Those two refreshes switch the buttons, and the setters rely on them because they
 * subtract the price without looking at the balance.
 */
#include "game/fighters/player_controller.h"

#include <algorithm>
#include <cmath>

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
#include "game/hook/shoot_hook.h"
#include "game/match/game_controller.h"
#include "game/menu/pref_keys.h"
#include "game/services/format.h"
#include "game/services/vibration_controller.h"

namespace hl {

namespace {

// A handle that resolves to nothing is skipped, so a scene may leave a label unbound.
void Show(const Ref<Text>& label, const std::string& s) {
  if (Text* t = label.get()) t->text = s;
}

void SetInteractable(const Ref<Button>& button, bool on) {
  if (Button* b = button.get()) b->interactable = on;
}

// Whole seconds, halves away from zero; nothing once it rounds to 0.
std::string CooldownText(float seconds) {
  // 3.6 gives "4" and 0.4 gives an empty string. The finite test has to come before the cast,
  // since turning an infinity or NaN into an int is undefined.
  float r = std::round(seconds);
  if (r == 0 || !std::isfinite(r)) return "";
  return IntText(static_cast<int>(r));
}

// The player stands at this height whatever pushed it.
constexpr float kPlayerHeight = 0.2154756f;

}  // namespace

// Restores name and control mode from the preferences and joins the red team. MinHeal is set
// before RefillBar and levelCount is shown as authored.
void PlayerController::OnStart() {
  MinHeal = MaxHeals;
  Name = engine().prefs().GetString(pref::kName, "Name");
  Show(LevelsText, IntText(levelCount));
  ButtonActive();
  // Revive puts the player back at this point, so it is taken before the first frame can move it.
  PosSpawn = transform().position();
  if (GameController* gc = GameController::Instance()) gc->SetRedCommand(&gameObject());
  RefillBar();
  ChecGold();
  // Both controls are inactive in the authored scene; the mode shows one.
  JoystickActive = engine().prefs().GetInt(pref::kJoystickActive, 1);
  // A saved value other than 1 means button mode; with nothing saved, the default of 1 gives the
  // aim stick.
  if (JoystickActive == 1) {
    if (Joystick* aim = Joystick_2.get()) aim->gameObject().SetActive(true);
  } else {
    if (Button* hook = ButtonHook.get()) hook->gameObject().SetActive(true);
  }
}

// The height, the aim origin and the standstill timer are handled in every match state. The
// cooldown and the key come before the Dead test, so the cooldown also runs out while the player
// is dead; HookClickButton turns a dead player away itself.
void PlayerController::OnFrame() {
  const float dt = engine().time.deltaTime;
  Vec3 p = transform().position();
  transform().SetPosition({p.x, kPlayerHeight, p.z});
  // Published after the height is pinned, so readers get the corrected position.
  engine().input.aimFrom = transform().position();
  // Runs until it drops below zero, because exactly zero still blocks walking further down. From
  // 0.2 with frames of 0.06 s it goes 0.14, 0.08, 0.02, -0.04, and the fourth frame walks again.
  if (HookAttackActive >= 0) HookAttackActive -= dt;
  GameController* gc = GameController::Instance();
  if (!gc || gc->Stay != GameController::StayGame::Game) return;
  if (GameObject* sun = Sun.get()) sun->transform().RotateLocal({0, 0, 1}, 50 * dt);
  TurnBarToCamera();
  // Must run before the key is read: PressHook goes by the state HookActive has just set, so a
  // press on the very frame the cooldown ends still counts.
  HookActive();
  if (engine().input.hookPressed) PressHook();
  // A throw made by the key just above has already set HookAttackActive, so the player stops on
  // that same frame.
  if (Dead || gc->FinishGameActive || HookAttackActive >= 0) return;

  // Any deflection on either axis walks (W alone, a stick held straight up);
  // the deflection never changes the speed, the player walks along its
  // facing and steers.
  bool moved = false;
  if (Joystick* move = Joystick_1.get()) {
    float v = move->Vertical(), h = move->Horizontal();
    if (v != 0 || h != 0) {
      // The step follows the facing left by the previous frame, and the turn comes after it. With
      // Speed at 0 the player still creeps at 0.1.
      transform().Translate(transform().forward() * ((Speed + 0.1f) * dt));
      // Covers a share of the remaining angle each frame: at 60 frames a second the share is 15 /
      // 60 = 0.25, so a 90 degree turn has 67.5 degrees left after one frame.
      transform().SetRotation(Slerp(transform().rotation(), LookRotation({h, 0, v}), 15 * dt));
      moved = true;
    }
  }
  if (Animator* anim = Anim.get()) anim->SetInteger("Stay", moved ? 1 : 0);
  if (JoystickActive != 1) return;

  GameObject* arrow = ArroyHook.get();
  if (!arrow) return;
  Joystick* aim = Joystick_2.get();
  float q = aim ? aim->Vertical() : 0, pAxis = aim ? aim->Horizontal() : 0;
  ShootHook* launcher = ShootHooks.get();
  bool chainOut = launcher && launcher->GetHook();
  if ((q != 0 || pAxis != 0) && !chainOut) {
    arrow->SetActive(true);
    arrow->transform().SetRotation(LookRotation({pAxis, 0, q}));
    aimedFrame_ = engine().time.frameCount;
  } else {
    // Hiding the arrow also ends the aim, since AimIsFresh asks for an active arrow.
    arrow->SetActive(false);
  }
}

// Pays for the catch alone. A kill is paid through SetKill when the hook credits it, so a catch
// that kills brings 10 + 50 = 60 gold.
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

// 100 is the price each gold setter subtracts, so the buttons are on at 100 and off at 99. Code
// that changes Gold has to call this afterwards, or label and buttons go stale.
void PlayerController::ChecGold() {
  Show(GoldText, IntText(Gold));
  bool canBuy = Gold >= 100;
  for (const Ref<Button>* b : {&SpeedMoveButton, &HealeSetButton, &WampirizmButton, &DamageButton,
                               &RegenerationButton, &BleedingButton})
    SetInteractable(*b, canBuy);
}

// The shared end of all throw paths. It refuses outside the Game state, when dead or while a chain
// is out, but does not test CKhook: the state of the button or stick that leads here does that.
void PlayerController::HookClickButton() {
  GameController* gc = GameController::Instance();
  if (!gc || gc->Stay != GameController::StayGame::Game || Dead) return;
  ShootHook* launcher = ShootHooks.get();
  if (!launcher || launcher->GetHook()) return;
  if (JoystickActive == 1)
    if (GameObject* arrow = ArroyHook.get()) {
      // A throw without aiming goes where the player faces, never along an
      // arrow left over from an earlier aim.
      if (AimIsFresh()) transform().SetRotation(arrow->transform().rotation());
      // Hidden after the freshness test, which would fail on an inactive arrow and lose the aim.
      arrow->SetActive(false);
    }
  // Four seconds, counted down by HookActive.
  CKhook = 4;
  if (Animator* anim = Anim.get()) anim->SetTrigger("Hook");
  // The launcher may still refuse within its own interval; the cooldown stands.
  launcher->Hooook();
  // Holds the player still for 0.2 s, so steering cannot turn it away from the throw at once.
  HookAttackActive = 0.2f;
}

// The listener holds a handle, so a release after the player is gone does nothing. A second call
// would add a second listener and run the throw twice for one release.
void PlayerController::BindAimStickRelease() {
  Joystick* aim = Joystick_2.get();
  if (!aim) return;
  Ref<PlayerController> self(this);
  aim->AddReleaseListener([self] {
    if (PlayerController* p = self.get()) p->HookClickButton();
  });
}

void PlayerController::PressHook() {
  if (JoystickActive != 1) {
    // Through the button, so its interactable state (the cooldown) decides.
    if (Button* hook = ButtonHook.get()) hook->Press();
    return;
  }
  // A cooling aim stick is switched off; the key throws only when it is ready.
  Joystick* aim = Joystick_2.get();
  if (aim && aim->isActiveAndEnabled()) HookClickButton();
}

// An aim stamped on frame 100 is fresh on 100 and 101 and stale on 102; -1 means no aim has been
// taken yet.
bool PlayerController::AimIsFresh() const {
  GameObject* arrow = ArroyHook.get();
  // Aimed on this frame tick or the one before (a release arrives at the
  // start of the frame after the last aimed tick).
  return arrow && arrow->activeSelf() && aimedFrame_ >= 0 &&
         engine().time.frameCount - aimedFrame_ <= 1;
}

void PlayerController::LeaveRoster() {
  if (GameController* gc = GameController::Instance()) gc->DeletRedCommand(&gameObject());
}

// The next kill after a death starts again from the first clip.
void PlayerController::AfterDeath() {
  CountKillSound = 0;
}

// Undoes the death without touching gold, levels or kills. The position is set before the body
// stops being kinematic, so physics resumes at the spawn point and not where the player fell.
void PlayerController::Revive() {
  Dead = false;
  transform().SetPosition(PosSpawn);
  MinHeal = MaxHeals;
  if (GameController* gc = GameController::Instance()) gc->SetRedCommand(&gameObject());
  Rigidbody* body = Body();
  if (body) body->SetKinematic(false);
  // The capsule returns before gravity, so the body can collide again by the time it may fall.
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

// Opens the skill container and raises the shown level; the skill point itself is added in
// OnLevelSet.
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
  // Added before the refresh, which would otherwise see 0 points and close the container.
  SkillCount += 1;
  DeactiveateButtonSkill();
}

// Called once, from OnStart: a second round of listeners would make one click buy twice.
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

// Counts the cooldown down and shows it on the control of the current mode. CKhook is not clamped
// and sinks below zero, hence the test for zero or less. With 0.3 s left the label is already
// empty, yet the control stays off until zero.
void PlayerController::HookActive() {
  CKhook -= engine().time.deltaTime;
  std::string label = CooldownText(CKhook);
  Show(KDHOOkTExt, label);
  Show(KdhookText_2, label);
  bool ready = CKhook <= 0;
  if (JoystickActive != 1) {
    SetInteractable(ButtonHook, ready);
    if (Text* t = KDHOOkTExt.get()) t->SetEnabled(!ready);
    if (Image* backdrop = BakkGroundHookTimer.get()) backdrop->SetEnabled(!ready);
  } else {
    if (GameObject* icon = JoystickIcon.get()) icon->SetActive(ready);
    if (Text* t = KdhookText_2.get()) t->SetEnabled(!ready);
    if (Joystick* aim = Joystick_2.get()) {
      // A cooling stick takes no input.
      if (Image* look = aim->GetComponent<Image>()) look->color = Color(1, 1, 1, ready ? 1 : 0.5f);
      aim->SetEnabled(ready);
    }
  }
}

void PlayerController::PlayKillSound() {
  if (engine().prefs().GetInt(pref::kSoundActive, 1) != 1) return;
  AudioSource* audio = Audio.get();
  if (!audio || Clips.empty()) return;
  // With three clips, successive kills play 0, 1, 2, 2. The lower clamp keeps a negative count
  // from becoming a huge index, and the empty test above keeps size() - 1 from wrapping.
  size_t index = std::min(static_cast<size_t>(std::max(CountKillSound, 0)), Clips.size() - 1);
  audio->clip = Clips[index];
  audio->Play();
  CountKillSound += 1;
}

// Eases the bar over one second from its present fill to the share MinCostLevel has of
// MaxCostLevel.
void PlayerController::TweenExperienceBar() {
  Image* bar = BarLevels.get();
  if (!bar) return;
  // Later tweens on the bar write last, so the newest target wins.
  engine().tweens.To(
      *bar, [bar] { return bar->fillAmount(); }, [bar](float f) { bar->SetFillAmount(f); },
      MinCostLevel / MaxCostLevel, 1.0f);
}

// HookLeader copies the thrower's hook values when a throw starts, so the three skill setters
// affect the next throw and not a chain already out. The point is taken before the refresh, so
// spending the last one closes the container.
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

// Gold is lowered before ChecGold looks at it: from 150 it falls to 50 and the buttons go off at
// once.
void PlayerController::SetSpeedMove() {
  Gold -= 100;
  Speed += 0.5f;
  SpeedMoveLevel += 1;
  Show(SpeedMoveLevelText, FloatText(SpeedMoveLevel));
  ChecGold();
}

// Raising both values keeps the missing health the same: 80 of 100 becomes 130 of 150.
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

// From level 1 on, Hook passes this level to an enemy it catches.
void PlayerController::SetBleeding() {
  BleedingLevel += 1;
  Gold -= 100;
  Show(BleedingLevelText, IntText(BleedingLevel));
  ChecGold();
}

// Works both ways, switching the skill controls on while points remain and off at zero. It closes
// the container but does not open it; OnLevelReached does that.
void PlayerController::DeactiveateButtonSkill() {
  bool points = SkillCount > 0;
  if (!points)
    if (GameController* gc = GameController::Instance()) gc->OpenSkillContainer(false);
  SetInteractable(ScaleButton, points);
  SetInteractable(DistansButton, points);
  SetInteractable(SpeedButton, points);
  if (GameObject* sun = Sun.get()) sun->SetActive(points);
  if (GameObject* badge = SkillBadge.get()) badge->SetActive(points);
  Show(SkillBadgeText, IntText(SkillCount));
}

void PlayerController::DumpFields(FieldWriter& out) const {
  DumpFieldTable(*this, out);
}

}  // namespace hl
