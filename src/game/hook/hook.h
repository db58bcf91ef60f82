#pragma once
// The hook head at the tip of a chain. Its trigger catches by tag: a bot
// ("Enemy") or the player ("Player") is caught once, damaged if it is on the
// other side, and dragged behind the head until the chain is gone; a pole
// ("Cylinder") anchors the chain so that the chain leader hauls the thrower
// there. When the chain leader destroys the head, the release restores what
// it held and credits the thrower with a kill if the caught fighter has died.
// Relies on every "Enemy" carrying an AiController.
#include <span>
#include <vector>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/handle.h"
#include "game/hook/hook_event_listener.h"

namespace hl {

class Hook : public Component {
 public:
  HL_COMPONENT(Hook)
  void OnCreate() override;
  void OnPhysicsStep() override;
  void OnTriggerEnter(Collider& other) override;
  void OnDestroy() override;
  void DumpFields(FieldWriter& out) const override;

  // Records the thrower and shows its hook skin.
  void setOwnerTrans(Transform* owner);
  // Drags `follower` after `prevNode` (the head).
  void FollowHook(const Transform* prevNode, Transform* follower) const;
  // Credits the thrower now if the caught fighter has died, and not again
  // when the chain is gone. The end of a match calls it: the kill that ends
  // a match would otherwise be credited only after the results are filled.
  void CreditKillIfDead();

  Ref<Transform> mTransform;
  std::vector<Ref<Transform>> hookObjects;
  float targetBondDamping = 10;
  float targetBondDistance = 0.2f;
  HookEventListener hookEventListener;
  bool HookShot = false;
  Ref<Transform> ownerTrans;
  Ref<GameObject> HookShotObject;
  std::vector<Ref<GameObject>> SkinHook;
  // What an empty slot of SkinHook is made from when it is shown.
  std::span<const Template> SkinHookLooks;

 private:
  void CatchBot(Collider& other);
  void CatchPlayer(Collider& other);
  void HoldCaught(Transform* owner, Collider& caught);
  void Anchor();
  void Release();

  bool killCredited_ = false;
};

}  // namespace hl
