/*
 * Carries a fighter through damage, death, timed return and growth, leaving the parts that differ
 * to virtual hooks. Hits and bleeding ticks both arrive at SetDamage, which at zero health marks
 * the fighter dead, switches off its body, takes it off the roster and starts Respawn; after the
 * countdown that hands over to Revive. Experience enters through LevelUp, which also triggers the
 * vampirism heal.
 */
#include "game/fighters/fighter.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/particle_effect.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/fighters/fighter_rules.h"
#include "game/match/game_controller.h"
#include "game/services/format.h"

namespace hl {

namespace {

// The countdown label of a team icon: the first text among its children.
Text* FirstChildText(const Image& icon) {
  for (Transform* child : icon.transform().children())
    if (Text* t = child->gameObject().GetComponentInChildren<Text>(true)) return t;
  return nullptr;
}

}  // namespace

void Fighter::OnFrame() {
  GameController* gc = GameController::Instance();
  if (gc && gc->Stay == GameController::StayGame::Game) TurnBarToCamera();
}

float Fighter::GetDamage() const {
  return Damage + static_cast<float>(DamageLevel * 20);
}

int Fighter::SetDamage(float _damage) {
  MinHeal -= _damage;
  RefillBar();
  if (MinHeal > 0) return 0;
  // Health is not clamped and may be below zero here; a fighter that survives stays alive with it,
  // and the next call checks again.
  if (SurvivesAtZero()) return 0;

  StopRoutines("BleedingActive");
  ShowIcon(IconDead);
  Dead = true;
  DeadCount += 1;
  if (Animator* anim = Anim.get()) {
    anim->SetTrigger("Dead");
    anim->SetInteger("Stay", 10);
  }
  SwitchOffBody();
  LeaveRoster();
  StartRoutine("Respawn", Respawn());
  if (Canvas* canvas = CanvasRotate.get()) canvas->SetEnabled(false);
  AfterDeath();
  return 1;
}

void Fighter::LevelUp(int CostHook) {
  ChecWampirizm();
  MinCostLevel += static_cast<float>(CostHook);
  OnExperience();
  if (MaxCostLevel > MinCostLevel) return;

  OnLevelReached();
  // With 80 of 100 at level 1, a gain of 50 leaves 30 to carry. OnLevelReached has to run first:
  // the bots raise levelCount there, so their next threshold becomes 200.
  float carry = MinCostLevel - MaxCostLevel;
  if (!(carry > 0)) carry = 0;
  MaxCostLevel = static_cast<float>(levelCount * 100);
  MinCostLevel = carry;
  OnLevelSet();
}

void Fighter::ChecBleedignActive(bool active, float count) {
  // A count of 10 costs 7 health per bleeding tick, one tick every 0.3 seconds.
  CountSetBleeding = count * 0.7f;
  if (active) {
    if (!Blood)
      if (GameController* gc = GameController::Instance()) Blood = CopyEffect(gc->EffectBlood);
    if (ParticleEffect* fx = Blood.get()) fx->Play();
    StartRoutine("BleedingActive", BleedingActive());
  } else {
    if (ParticleEffect* fx = Blood.get()) fx->Stop();
    StopRoutines("BleedingActive");
  }
}

void Fighter::SetBarImage(Image* image) {
  BarIcon = image;
  if (GameController* gc = GameController::Instance()) {
    IconLife = gc->LifeIcon;
    IconDead = gc->DeadIcon;
  }
  ShowIcon(IconLife);
}

void Fighter::ChecWampirizm() {
  if (WampirizmLevel <= 0) return;
  if (Dead && !HealsWhileDead()) return;
  if (ParticleEffect* fx = HealEffect()) fx->Play();
  // The cap also pulls back health that RegenHp left above the maximum: 305 of 300 becomes 300.
  MinHeal = std::min(MinHeal + static_cast<float>(10 * WampirizmLevel), MaxHeals);
  RefillBar();
}

void Fighter::RefillBar() {
  if (Image* bar = Bar.get()) bar->SetFillAmount(MinHeal / MaxHeals);
}

void Fighter::TurnBarToCamera() {
  Canvas* canvas = CanvasRotate.get();
  if (!canvas || engine().headless) return;
  Camera* cam = Camera::Main(gameObject().scene());
  if (!cam) return;
  Quat view = cam->transform().rotation();
  Transform& t = canvas->transform();
  // Looks along the camera's reversed view direction, not at its position, so the bar stays
  // parallel to the screen wherever the fighter stands.
  t.LookAt(t.position() + view * Vec3::Back(), view * Vec3::Up());
}

Routine Fighter::RegenHp() {
  for (;;) {
    co_await Wait(1.0f);
    // Not clamped: health may end a little above the maximum.
    if (MinHeal < MaxHeals && !Dead) {
      // At 299 of 300 with level 3 this ends at 305, then healing pauses until health is below the
      // maximum again.
      MinHeal += static_cast<float>(2 * RegenerationLevel);
      RefillBar();
    }
  }
}

Routine Fighter::BleedingActive() {
  while (MinHeal > 0) {
    co_await Wait(0.3f);
    if (MinHeal > 0 && !Dead) {
      MinHeal -= CountSetBleeding;
      RefillBar();
      // Zero damage just runs the death check, so bleeding out takes the same path as a hit; the
      // result is dropped, so no kill is credited here.
      SetDamage(0);
    } else {
      Dead = true;
      co_return;
    }
  }
}

Routine Fighter::Respawn() {
  // A fighter that never got a team icon has no countdown label either; it
  // still dies and returns on time.
  if (!TextDead)
    if (Image* icon = BarIcon.get()) TextDead = FirstChildText(*icon);
  if (Text* label = TextDead.get()) label->gameObject().SetActive(true);
  // Shows 6 down to 1, one second each, and Revive follows the last wait.
  for (int counter = fighter_rules::kRespawnSeconds; counter > 0; --counter) {
    if (Text* label = TextDead.get()) label->text = IntText(counter);
    co_await Wait(1.0f);
  }
  Revive();
}

void Fighter::SwitchOffBody() {
  if (Rigidbody* body = Body()) body->SetKinematic(true);
  if (CapsuleCollider* capsule = Capsule()) capsule->SetEnabled(false);
}

void Fighter::ShowIcon(const std::string& sprite) {
  if (Image* icon = BarIcon.get()) icon->sprite = sprite;
}

void Fighter::HideCountdown() {
  if (Text* label = TextDead.get()) label->gameObject().SetActive(false);
}

ParticleEffect* Fighter::CopyEffect(const Template& t) {
  if (!t) return nullptr;
  GameObject& copy = engine().Instantiate(t, &transform());
  return copy.GetComponentInChildren<ParticleEffect>(true);
}

Rigidbody* Fighter::Body() const {
  return GetComponent<Rigidbody>();
}

CapsuleCollider* Fighter::Capsule() const {
  return GetComponent<CapsuleCollider>();
}

}  // namespace hl
