#pragma once
// The launcher on a fighter's shoot point: a throw copies the chain leader
// template at the shoot point and starts it. At most one chain per launcher
// is out at a time, and throws are at least `shootInterval` apart. The chain
// leaves along the negative forward axis of the throw rotation, so a shoot
// point faces backwards on its fighter. A throw and a catch by its head play
// the launcher's sounds.
#include "engine/component.h"
#include "engine/engine.h"
#include "engine/handle.h"

namespace hl {

class AudioSource;
class HookLeader;

class ShootHook : public Component {
 public:
  HL_COMPONENT(ShootHook)
  void OnCreate() override;
  void DumpFields(FieldWriter& out) const override;

  // Throws along the launcher's current world rotation.
  void Hooook();
  void Shooting(Quat hookRotation);
  // The current chain leader; empty once it has destroyed itself.
  GameObject* GetHook() const { return hookLeaderObject.get(); }
  // Called by the chain's head when it catches a fighter.
  void PlayCatchSound();

  Template hookLeaderTemplate;
  Ref<GameObject> hookLeaderObject;
  float shootTime = 0;
  float shootInterval = 0.2f;
  Ref<HookLeader> hookLeader;
  Ref<Transform> mTransform;
  Ref<AudioSource> ThrowAudio;  // authored: the throw's whoosh and rattle
  Ref<AudioSource> CatchAudio;  // authored: the catch's thud

 private:
  GameObject* Thrower() const;
};

}  // namespace hl
