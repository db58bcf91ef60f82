#include "game/fighters/ai_controller.h"

#include "engine/engine.h"
#include "engine/nav/nav_mesh.h"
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

namespace {

// Reload times, whole seconds as Random::Range(int) gives them: [first, end).
constexpr int kFirstReloadMin = 0, kFirstReloadEnd = 10;      // 0..9 s before the first attempt
constexpr int kReloadMin = 5, kReloadEnd = 7;                 // 5 or 6 s between attempts
constexpr int kRespawnReloadMin = 5, kRespawnReloadEnd = 10;  // 5..9 s after a respawn
// A bot let go off the walkable floor steps to the nearest floor within this
// distance: half the river's width and a fighter's girth.
constexpr float kBackToFloorReach = 3;
// Closer than this to its destination, a bot wants the next one.
constexpr float kArrivedDistance = 2;
// The aim turns by up to this many degrees either way.
constexpr float kAimErrorDegrees = 5;
// From the aim to the throw, and from the throw to the end of the attack window.
constexpr float kAimToThrow = 0.2f, kThrowToClose = 0.2f;

float WholeSeconds(Random& random, int min, int end) {
  return static_cast<float>(random.Range(min, end));
}

}  // namespace

void AiController::OnStart() {
  MinHeal = MaxHeals;
  rb = GetComponent<Rigidbody>();
  ColliderThis = GetComponent<CapsuleCollider>();
  Agent = GetComponent<NavMeshAgent>();
  PosSpawn = transform().position();
  ReloadingHook = WholeSeconds(engine().random, kFirstReloadMin, kFirstReloadEnd);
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

  // No new destination while the attack window is open: the bot stands aimed.
  if (GoMove && !HookAttack) {
    SpawnRandomPos();
  } else {
    if (Animator* anim = Anim.get()) anim->SetInteger("Stay", 1);
    if (Distance(transform().position(), NewPos) < kArrivedDistance) GoMove = true;
  }

  // Runs while caught too, so a caught bot still throws.
  if (ReloadingHook <= 0) {
    StartRoutine("HookFire", HookFire());
    ReloadingHook = WholeSeconds(engine().random, kReloadMin, kReloadEnd);
  } else {
    ReloadingHook -= engine().time.deltaTime;
  }
}

Routine AiController::HookFire() {
  Transform* aim = nullptr;
  if (GameController* gc = GameController::Instance()) {
    if (RedCommand) aim = gc->GetTargetBlue(&transform());
    if (BlueCommand) aim = gc->GetTargetRed(&transform());
  }
  target = aim;
  if (aim) {
    NavMeshAgent* agent = Agent.get();
    if (agent) agent->SetEnabled(false);
    HookAttack = true;
    if (Animator* anim = Anim.get()) anim->SetTrigger("Hook");
    const Vec3 me = transform().position();
    const Vec3 at = aim->position();
    const Vec3 flat = Vec3(at.x, me.y, at.z) - me;
    if (flat.x != 0 || flat.z != 0) transform().SetRotation(LookRotation(flat));
    const Vec3 e = transform().eulerAngles();
    const float yaw = engine().random.Range(e.y - kAimErrorDegrees, e.y + kAimErrorDegrees);
    transform().SetRotation(Euler(e.x, yaw, e.z));
    // A re-enabled agent has dropped its path, so the bot stands aimed until
    // the window closes and it picks the next destination.
    if (!YouInHook) {
      if (agent) agent->SetEnabled(true);
      GoMove = true;
    }
    co_await Wait(kAimToThrow);
    // A bot that died or whose match ended during the aim does not throw.
    GameController* gc = GameController::Instance();
    bool playing = gc && gc->Stay == GameController::StayGame::Game && !gc->FinishGameActive;
    if (ShootHook* launcher = ShootHooks.get(); launcher && playing && !Dead) launcher->Hooook();
  }
  co_await Wait(kThrowToClose);
  HookAttack = false;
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
  if (NavMeshAgent* agent = Agent.get()) {
    agent->SetEnabled(!YouInHook);
    if (!YouInHook) BackToFloor(*agent);
  }
  if (CapsuleCollider* capsule = ColliderThis.get()) capsule->SetEnabled(!YouInHook);
  SpawnRandomPos();
}

void AiController::BackToFloor(NavMeshAgent& agent) {
  // A drag can end above the river: there the agent has no floor to walk
  // from, and the capsule, back on, would be pushed up onto the river's
  // obstacle and stand there for good.
  if (agent.isOnNavMesh()) return;
  Vec3 at = transform().position(), floor;
  if (gameObject().scene().System<NavMesh>().SamplePosition(at, floor, kBackToFloorReach))
    transform().SetPosition({floor.x, at.y, floor.z});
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
  float x = right ? random.Range(wander::kRightMinX, wander::kRightMaxX)
                  : random.Range(wander::kLeftMinX, wander::kLeftMaxX);
  float z = random.Range(wander::kMinZ, wander::kMaxZ);
  NewPos = {x, wander::kHeight, z};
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
  ReloadingHook = WholeSeconds(engine().random, kRespawnReloadMin, kRespawnReloadEnd);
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

void AiController::DumpFields(FieldWriter& out) const {
  DumpFieldTable(*this, out);
}

}  // namespace hl
