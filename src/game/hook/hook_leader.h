#pragma once
// The chain leader of one throw: makes the hook head, lays chain nodes
// behind itself on every physics step until the chain has its length, takes
// them back from the thrower's end, and when the head anchors on a pole
// reverses the chain so that it hauls the thrower there. It owns the nodes
// and the head (independent scene objects) and destroys them and itself once
// the chain is gone. The chain is kinematic: every node is placed by the
// follow step, never pushed by physics.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/handle.h"

namespace hl {

class LineRenderer;

enum class HookStatus : int32_t { shooting = 0, takeback = 1, reverseInit = 2, reverse = 3 };
std::string_view HookStatusName(HookStatus s);

class HookLeader : public Component {
 public:
  HL_COMPONENT(HookLeader)
  void OnCreate() override;
  void OnPhysicsStep() override;
  void DumpFields(FieldWriter& out) const override;

  // Starts the throw from the shoot point (a child of the thrower).
  void Init(Transform* shootPointTransform);
  // Take-back request of the head or of a node.
  void StartTakeBackHook();
  // Anchoring of the head on a pole at hookContactPoint.
  void HookSomething(Vec3 hookContactPoint);

  void statsHook();
  void HookLogic();
  void addHookNode(float speed);
  void takeBackHook(float speed);
  Transform* LastNode() const;
  Vec3 nextPosition(const Transform* prevNode) const;
  Quat nextRotation(const Transform* prevNode, Vec3 position) const;
  void FollowPrev(const Transform* prevNode, Transform* node) const;
  void HookFollowLast(const Transform* prevNode, Transform* node) const;

  HookStatus hookStatus = HookStatus::shooting;
  int maxNodes = 70;
  std::vector<Ref<GameObject>> nodes;
  Ref<Transform> mTransform;
  float bondDistance = 0.15f;
  float bondDamping = 100;
  Template hookNodeTemplate;
  Template hookTemplate;
  Ref<GameObject> hook;
  Ref<Transform> hookStartTransform;
  float hookBondDistance = 0.25f;
  float takeBackInterval = 5;
  float takeBackTime = 0;
  float shootHookSpeed = 1;
  float takeBackHookSpeed = 2;
  float nodeCount = 0;
  float updateOrderTime = 0;
  float updateOrderInterval = 0;
  float updateOrderAngle = 110;
  float minUpdateOrderNum = 5;
  Ref<LineRenderer> lineRenderer;
  bool shouldKeepPosition = false;
  Vec3 keepPosition;
  Ref<Transform> ownerTransform;
  Vec3 ScaleHook = Vec3::One();
  float Count = 0;
  float SpeedHook = 0.23f;

 private:
  // The player's throws wear the player's chain skin; decided in Init, as
  // the thrower stays who it is for the whole throw.
  bool ThrownByPlayer() const { return thrownByPlayer_ && ownerTransform.get(); }
  // Interval tests: due when more than `interval` has passed since `since`,
  // or always when the interval is zero or less.
  bool Due(float since, float interval) const;
  int listed() const { return static_cast<int>(nodes.size()); }

  // Follows every listed node after its predecessor, in list order.
  void FollowChain();

  // This step's poses of the listed nodes, in list order; a node that is
  // gone has no transform.
  struct FollowedLink {
    Transform* transform = nullptr;
    Vec3 position;
  };
  std::vector<FollowedLink> followed_;
  bool thrownByPlayer_ = false;
  // The thrower's body collider, found once per throw: a fighter keeps its
  // colliders, so every link of the throw passes the same one.
  Ref<Collider> throwerBody_;
};

}  // namespace hl
