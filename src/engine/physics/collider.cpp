/*
 * Ties a collider's life to the physics world and gives derived shapes their scaled, clamped
 * sizes. Enabling attaches it to its scene's world; disabling, destroying or deleting it detaches
 * it while world_ is set. The body it moves with is searched for at each call, not stored.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene.h"

namespace hl {

namespace {
constexpr float kMinSize = 1e-3f;
constexpr float kMaxSize = 1e4f;
}  // namespace

float Collider::SafeSize(float v) {
  // A size of 0 becomes 0.001, and 20000 is cut to 10000.
  if (!(v > kMinSize)) return kMinSize;  // also catches not-a-number
  return std::min(v, kMaxSize);
}

ColliderShape Collider::UprightShape(ShapeKind kind, float radius, float height) const {
  Vec3 s = transform().lossyScale();
  ColliderShape out;
  out.kind = kind;
  // The section must stay round, so one scale serves both axes: radius 0.5 at scale (2, 1, -3)
  // gives 1.5.
  out.radius = SafeSize(radius * std::max(std::fabs(s.x), std::fabs(s.z)));
  out.height = SafeSize(height * std::fabs(s.y));
  out.size = {2 * out.radius, out.height, 2 * out.radius};
  return out;
}

Collider::~Collider() {
  if (world_) world_->Detach(*this);
}

void Collider::OnEnable() {
  gameObject().scene().System<PhysicsWorld>().Attach(*this);
}

void Collider::OnDisable() {
  if (world_) world_->Detach(*this);
}

void Collider::OnDestroy() {
  if (world_) world_->Detach(*this);
  // Runs even if OnDisable has already detached the collider; a scene without a physics world is
  // skipped.
  if (auto* w = gameObject().scene().FindSystem<PhysicsWorld>()) w->Forget(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  // A destroyed or inactive body does not end the search; the next parent up may still supply one.
  for (const Transform* t = &transform(); t; t = t->parent())
    if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>())
      if (!rb->destroyed() && rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

Vec3 Collider::worldCenter() const {
  return transform().TransformPoint(center);
}

static const char* NavRoleName(NavRole r) {
  switch (r) {
    case NavRole::None:
      return "none";
    case NavRole::Walkable:
      return "walkable";
    case NavRole::Obstacle:
      return "obstacle";
  }
  // Reached only by a value outside the enum.
  return "?";
}

void Collider::DumpFields(FieldWriter& out) const {
  out.Field("enabled", enabled());
  out.Field("isTrigger", isTrigger);
  out.Field("center", center);
  if (nav != NavRole::None) out.Field("nav", NavRoleName(nav));
}

}  // namespace hl
