#include "game/hook/hook_util.h"

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

namespace hl {

void FollowStep(const Transform& prev, Transform& node, float distance, float rate) {
  const Vec3 prevPos = prev.position();
  Quat target = LookRotation(prevPos - node.position(), prev.up());
  // Only the turn about the vertical axis is kept.
  target.x = 0;
  target.z = 0;
  target = target.Normalized();
  const Quat turned = Slerp(node.rotation(), target, rate);
  node.SetRotation(turned);

  Vec3 point = prevPos - turned.Forward() * distance;
  point.y = node.position().y;
  node.SetPosition(Lerp(node.position(), point, rate));
}

int SkinIndex(int stored, int count) {
  return stored >= 0 && stored < count ? stored : 0;
}

void ShowLook(GameObject& owner, std::vector<Ref<GameObject>>& skins,
              std::span<const Template> looks, int index) {
  if (index < 0 || index >= static_cast<int>(skins.size())) return;
  Ref<GameObject>& slot = skins[static_cast<size_t>(index)];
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
