#pragma once
// A computer-controlled fighter of either team: the shared combat operations
// with the bot's own rules (random upgrades, no feedback, stays alive once the
// match is over), its caught state, and its wandering and throwing. Relies on
// its own rigid body, capsule collider and navigation agent, and on the
// scene's GameController.
#include <cstdint>

#include "engine/field_table.h"
#include "engine/physics/physics.h"
#include "engine/routine.h"
#include "game/fighters/fighter.h"

namespace hl {

// Where bots wander: the x range follows the half of the arena they stand
// on, z spans the arena. Destinations stand at kWanderHeight.
namespace wander {
inline constexpr float kRightMinX = 3.5f, kRightMaxX = 12;
inline constexpr float kLeftMinX = -10, kLeftMaxX = -1;
inline constexpr float kMinZ = -9.3f, kMaxZ = 9.3f;
inline constexpr float kHeight = 0.3f;
}  // namespace wander

class NavMeshAgent;
class WorldText;

class AiController : public Fighter {
 public:
  HL_COMPONENT(AiController)
  void OnStart() override;
  void OnFrame() override;
  void DumpFields(FieldWriter& out) const override;

  void Hithook(int i) override;
  void SetKill(int dead) override;
  void ChecGold() override;

  // Toggles the caught state; while caught the bot is kinematic and its
  // agent and capsule are off.
  void YouInHookOrNo();
  bool GetCommand() const { return RedCommand; }
  // Picks a new wander destination on the ground half the bot stands on.
  void SpawnRandomPos();

  // Fields the base does not hold, in the order the bot declares them.
  // Layers the ground ray may hit; the scene sets it to the ground layer.
  uint32_t LayerMask = kDefaultRaycastLayers;
  Vec3 NewPos;
  bool GoMove = true;
  Ref<Transform> target;
  bool HookAttack = false;  // attack window: from the aim until 0.2 s after the throw
  bool RedCommand = false;
  bool BlueCommand = false;
  float ReloadingHook = 0;  // seconds until the next throw attempt
  Ref<CapsuleCollider> ColliderThis;
  Ref<NavMeshAgent> Agent;
  Ref<Rigidbody> rb;
  bool YouInHook = false;
  RaycastHit hit;
  Ref<WorldText> TextCanvasLevel;

  // Every field in declaration order: the dump and the layout binding read this.
  template <class V>
  void Fields(V& v) {
    v("Anim", Anim);
    v("ShootHooks", ShootHooks);
    v("LayerMask", LayerMask);
    v("NewPos", NewPos);
    v("GoMove", GoMove);
    v("target", target, kRuntimeField);
    v("HookAttack", HookAttack);
    v("RedCommand", RedCommand);
    v("BlueCommand", BlueCommand);
    v("ReloadingHook", ReloadingHook);
    v("Dead", Dead);
    v("PosSpawn", PosSpawn);
    v("CanvasRotate", CanvasRotate);
    v("Bar", Bar);
    v("ColliderThis", ColliderThis, kRuntimeField);
    v("Agent", Agent, kRuntimeField);
    v("rb", rb, kRuntimeField);
    v("YouInHook", YouInHook);
    v("KillCount", KillCount);
    v("DeadCount", DeadCount);
    v("Name", Name);
    // The point only: the record's object may be gone by now.
    v("hit", hit.point);
    v("DistansHook", DistansHook);
    v("SpeedHook", SpeedHook);
    v("ScaleHook", ScaleHook);
    v("levelCount", levelCount);
    v("MaxCostLevel", MaxCostLevel);
    v("MinCostLevel", MinCostLevel);
    v("LevelUpEffect", LevelUpEffect);
    v("TextCanvasLevel", TextCanvasLevel);
    v("BarIcon", BarIcon, kRuntimeField);
    v("IconLife", IconLife);
    v("IconDead", IconDead);
    v("TextDead", TextDead, kRuntimeField);
    v("MaxHeals", MaxHeals);
    v("MinHeal", MinHeal);
    v("Damage", Damage);
    v("Gold", Gold);
    v("SpeedMoveLevel", SpeedMoveLevel);
    v("HealseSetLevel", HealseSetLevel);
    v("WampirizmLevel", WampirizmLevel);
    v("DamageLevel", DamageLevel);
    v("RegenerationLevel", RegenerationLevel);
    v("BleedingLevel", BleedingLevel);
    v("CountSetBleeding", CountSetBleeding);
    v("HealthEffect", HealthEffect, kRuntimeField);
    v("Blood", Blood, kRuntimeField);
  }

 protected:
  bool SurvivesAtZero() const override;
  void SwitchOffBody() override;
  void LeaveRoster() override;
  void Revive() override;
  bool HealsWhileDead() const override { return false; }
  ParticleEffect* HealEffect() override;
  void OnLevelReached() override;
  void OnLevelSet() override;

 private:
  // Steps a bot let go off the walkable floor onto the nearest floor.
  void BackToFloor(NavMeshAgent& agent);
  // One throw attempt: aim at the nearest living enemy and throw.
  Routine HookFire();
  void SetHookStats();
};

}  // namespace hl
