/*
 * Launches chains from the shoot point and plays the launcher's sounds. Hooook passes the current
 * rotation to Shooting, which checks for a live chain and the interval, then copies the template,
 * keeps references to the copy and starts its leader. The kept object reference is what blocks the
 * next throw until that chain is gone.
 */
#include "game/hook/shoot_hook.h"

#include <cassert>

#include "engine/audio.h"
#include "engine/field_table.h"
#include "game/hook/hook_leader.h"
#include "game/hook/hook_sound.h"

namespace hl {

void ShootHook::OnCreate() {
  mTransform = &transform();
}

void ShootHook::Hooook() {
  Shooting(transform().rotation());
}

void ShootHook::Shooting(Quat hookRotation) {
  if (hookLeaderObject) return;
  const float now = engine().time.time;
  // After a throw at 10.0 with the default 0.2, a call at 10.1 is refused and one at 10.3 passes.
  if (now - shootTime < shootInterval) return;
  assert(hookLeaderTemplate && "ShootHook needs a chain leader template");
  if (!hookLeaderTemplate) return;
  // Stamped only once the template is known to exist, so a refused call does not restart the
  // interval.
  shootTime = now;

  Transform& shootPoint = transform();
  GameObject& leaderObject =
      engine().Instantiate(hookLeaderTemplate, shootPoint.position(), hookRotation);
  hookLeaderObject = &leaderObject;
  HookLeader* leader = leaderObject.GetComponent<HookLeader>();
  hookLeader = leader;
  assert(leader && "the chain leader template carries a HookLeader");
  if (leader) leader->Init(&shootPoint);
  PlayHookSound(ThrowAudio.get(), Thrower());
}

void ShootHook::PlayCatchSound() {
  PlayHookSound(CatchAudio.get(), Thrower());
}

// The fighter the launcher sits on, or the launcher's own object if it sits
// on none.
GameObject* ShootHook::Thrower() const {
  Transform* fighter = transform().parent();
  return fighter ? &fighter->gameObject() : &gameObject();
}

void ShootHook::DumpFields(FieldWriter& out) const {
  out.Field("hookLeaderTemplate", hookLeaderTemplate.name);
  out.Object("hookLeaderObject", hookLeaderObject.get());
  out.Field("shootTime", shootTime);
  out.Field("shootInterval", shootInterval);
  out.Object("hookLeader", ObjectOf(hookLeader));
  out.Object("mTransform", ObjectOf(mTransform));
  out.Object("ThrowAudio", ObjectOf(ThrowAudio));
  out.Object("CatchAudio", ObjectOf(CatchAudio));
}

}  // namespace hl
