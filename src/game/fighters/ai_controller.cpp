#include "game/fighters/ai_controller.h"

#include "engine/engine.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/animator.h"
#include "engine/render/particle_effect.h"
#include "engine/render/world_text.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/hook/shoot_hook.h"
#include "game/match/game_controller.h"
#include "game/services/format.h"
#include "game/services/tags.h"

namespace hl {

void AiController::OnStart() {
  MinHeal = MaxHeals;
  rb = GetComponent<Rigidbody>();
  ColliderThis = GetComponent<CapsuleCollider>();
  Agent = GetComponent<NavMeshAgent>();
  PosSpawn = transform().position();
  ReloadingHook = static_cast<float>(engine().random.Range(0, 10));
  GameController* gc = GameController::Instance();
  if (RedCommand) {
    if (gc) gc->SetRedCommand(&gameObject());
    if (Image* bar = Bar.get()) bar->color = Color(1, 0, 0, 1);
  } else {
    if (gc) gc->SetBlueCommand(&gameObject());
    if (Image* bar = Bar.get()) bar->color = Color(0, 0, 1, 1);
  }
  RefillBar();
  if (WorldText* label = TextCanvasLevel.get()) label->text = IntText(levelCount);
}

void AiController::OnFrame() {
  GameController* gc = GameController::Instance();
  if (!gc || gc->Stay != GameController::StayGame::Game) return;
  TurnBarToCamera();
  if (Dead || gc->FinishGameActive) return;
}

void AiController::Hithook(int i) {
  Gold += 10;
  ChecGold();
}

void AiController::SetKill(int dead) {
  if (dead == 1) {
    KillCount += 1;
    Gold += 50;
  }
  ChecGold();
}

void AiController::ChecGold() {
  if (Gold < 100) return;
  // One purchase per check, whatever is left over waits for the next change.
  switch (engine().random.Range(0, 6)) {
    case 0:
      if (NavMeshAgent* agent = Agent.get()) agent->speed += 0.5f;
      SpeedMoveLevel += 1;
      break;
    case 1:
      HealseSetLevel += 1;
      MaxHeals += 50;
      MinHeal += 50;
      RefillBar();
      break;
    case 2:
      WampirizmLevel += 1;
      break;
    case 3:
      DamageLevel += 1;
      break;
    case 4:
      RegenerationLevel += 1;
      if (RegenerationLevel == 1) StartRoutine("RegenHp", RegenHp());
      break;
    case 5:
      BleedingLevel += 1;
      break;
  }
  Gold -= 100;
}

void AiController::YouInHookOrNo() {
  YouInHook = !YouInHook;
  if (Dead) return;
  if (Rigidbody* body = rb.get()) body->SetKinematic(YouInHook);
  if (NavMeshAgent* agent = Agent.get()) agent->SetEnabled(!YouInHook);
  if (CapsuleCollider* capsule = ColliderThis.get()) capsule->SetEnabled(!YouInHook);
  SpawnRandomPos();
}

void AiController::SpawnRandomPos() {
  if (Dead || YouInHook) return;
  if (!Raycast(gameObject().scene(), transform().position(), -transform().up(), hit, INFINITY,
               LayerMask)) {
    GoMove = true;  // no ground below: try again on the next frame tick
    return;
  }
  GoMove = false;
  // Each half of the arena keeps its bots: they wander on the side they stand on.
  bool right = hit.gameObject && hit.gameObject->CompareTag(kRightGroundTag);
  Random& random = engine().random;
  float x = right ? random.Range(3.5f, 12.0f) : random.Range(-10.0f, -1.0f);
  float z = random.Range(-9.3f, 9.3f);
  NewPos = {x, 0.3f, z};
  if (NavMeshAgent* agent = Agent.get()) {
    agent->SetEnabled(true);
    agent->SetDestination(NewPos);
  }
}

bool AiController::SurvivesAtZero() const {
  GameController* gc = GameController::Instance();
  return gc && gc->FinishGameActive;
}

void AiController::SwitchOffBody() {
  if (Rigidbody* body = rb.get()) body->SetKinematic(true);
  if (CapsuleCollider* capsule = ColliderThis.get()) capsule->SetEnabled(false);
  if (NavMeshAgent* agent = Agent.get()) agent->SetEnabled(false);
}

void AiController::LeaveRoster() {
  GameController* gc = GameController::Instance();
  if (!gc) return;
  if (RedCommand)
    gc->DeletRedCommand(&gameObject());
  else
    gc->DeletBlueCommand(&gameObject());
}

void AiController::Revive() {
  if (NavMeshAgent* agent = Agent.get()) agent->SetEnabled(false);
  Dead = false;
  transform().SetPosition(PosSpawn);
  MinHeal = MaxHeals;
  ReloadingHook = static_cast<float>(engine().random.Range(5, 10));
  if (GameController* gc = GameController::Instance()) {
    if (RedCommand)
      gc->SetRedCommand(&gameObject());
    else
      gc->SetBlueCommand(&gameObject());
  }
  HookAttack = false;
  GoMove = true;
  if (Rigidbody* body = rb.get()) body->SetKinematic(false);
  if (CapsuleCollider* capsule = ColliderThis.get()) capsule->SetEnabled(true);
  if (Canvas* canvas = CanvasRotate.get()) canvas->SetEnabled(true);
  RefillBar();
  ShowIcon(IconLife);
  HideCountdown();
}

ParticleEffect* AiController::HealEffect() {
  if (!HealthEffect)
    if (GameController* gc = GameController::Instance())
      HealthEffect = CopyEffect(gc->EffectHealthAi);
  return HealthEffect.get();
}

void AiController::OnLevelReached() {
  if (ParticleEffect* fx = LevelUpEffect.get()) fx->Play();
  levelCount += 1;
  if (WorldText* label = TextCanvasLevel.get()) label->text = IntText(levelCount);
}

void AiController::OnLevelSet() {
  SetHookStats();
}

void AiController::SetHookStats() {
  switch (engine().random.Range(0, 3)) {
    case 0:
      DistansHook += 10;
      break;
    case 1:
      SpeedHook += 0.02f;
      break;
    case 2:
      ScaleHook += 0.15f;
      break;
  }
}

void AiController::DumpFields(FieldWriter& out) const { DumpFieldTable(*this, out); }

}  // namespace hl
