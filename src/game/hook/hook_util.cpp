/*
 * Holds the chain's follow arithmetic plus helpers for skins and body collisions. Both FollowStep
 * forms end in FollowPose, which computes a pose without touching the node. SkinIndex makes a
 * stored number usable before ShowLook fills and activates that slot.
 */
#include "game/hook/hook_util.h"

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

namespace hl {

FollowedPose FollowPose(Vec3 prevPosition, Vec3 prevUp, Vec3 position, Quat rotation,
                        float distance, float rate) {
  Quat target = LookRotation(prevPosition - position, prevUp);
  // Only the turn about the vertical axis is kept.
  target.x = 0;
  target.z = 0;
  // Zeroing x and z shortens the quaternion, so it must be brought back to unit length before the
  // Slerp.
  target = target.Normalized();
  const Quat turned = Slerp(rotation, target, rate);

  Vec3 point = prevPosition - turned.Forward() * distance;
  // With prev at the origin, a node at (0, 1, -2) unrotated, distance 0.25 and rate 0.5, point is
  // (0, 1, -0.25) and the node moves to z -1.125, still at height 1.
  point.y = position.y;
  return {turned, Lerp(position, point, rate)};
}

void FollowStep(Vec3 prevPosition, Vec3 prevUp, Transform& node, float distance, float rate) {
  const FollowedPose pose =
      FollowPose(prevPosition, prevUp, node.position(), node.rotation(), distance, rate);
  node.SetRotation(pose.rotation);
  node.SetPosition(pose.position);
}

void FollowStep(const Transform& prev, Transform& node, float distance, float rate) {
  FollowStep(prev.position(), prev.up(), node, distance, rate);
}

int SkinIndex(int stored, int count) {
  // With a count of 0 this still returns 0, which ShowLook's own bounds check then rejects.
  return stored >= 0 && stored < count ? stored : 0;
}

void ShowLook(GameObject& owner, std::vector<Ref<GameObject>>& skins,
              std::span<const Template> looks, int index) {
  if (index < 0 || index >= static_cast<int>(skins.size())) return;
  Ref<GameObject>& slot = skins[static_cast<size_t>(index)];
  // The new look is stored in the slot, so showing the same index again reuses it.
  if (!slot && index < static_cast<int>(looks.size()) && looks[static_cast<size_t>(index)])
    slot = &owner.engine().Instantiate(looks[static_cast<size_t>(index)], &owner.transform());
  if (GameObject* look = slot.get()) look->SetActive(true);
}

Collider* BodyCollider(const GameObject& obj) {
  if (auto* capsule = obj.GetComponent<CapsuleCollider>()) return capsule;
  return obj.GetComponent<Collider>();
}

void IgnoreBodies(const GameObject& a, const GameObject& b, bool ignore) {
  Collider* ca = BodyCollider(a);
  Collider* cb = BodyCollider(b);
  if (ca && cb) IgnoreCollision(*ca, *cb, ignore);
}

}  // namespace hl
