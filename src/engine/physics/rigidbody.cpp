#include "engine/physics/rigidbody.h"

#include <string>

#include "engine/physics/physics_world.h"
#include "engine/physics/world_slots.h"
#include "engine/scene.h"

namespace hl {

Rigidbody::~Rigidbody() {
  if (world_) world_->Detach(*this);
}

void Rigidbody::OnEnable() {
  gameObject().scene().System<PhysicsWorld>().Attach(*this);
}

void Rigidbody::OnDisable() {
  if (world_) world_->Detach(*this);
}

void Rigidbody::OnDestroy() {
  if (world_) world_->Detach(*this);
}

Vec3 Rigidbody::velocity() const {
  // A body on the fast path keeps its velocity there: writing it here for
  // every link on every step would cost more than reading it ever does.
  if (slot_ && slot_->fast) return world_->FastVelocity(*slot_);
  return kinematic_ ? carried_ : velocity_;
}

void Rigidbody::SetKinematic(bool k) {
  if (k == kinematic_) return;
  kinematic_ = k;
  // A body taken hold of forgets its speed; one let go starts at rest, or
  // with what was set on it while it was held.
  carried_ = Vec3::Zero();
  if (k) velocity_ = Vec3::Zero();
  if (world_) world_->RefreshBody(*this);
}

void Rigidbody::SetUseGravity(bool g) {
  if (g == useGravity_) return;
  useGravity_ = g;
  if (world_) world_->RefreshBody(*this);
}

void Rigidbody::SetVelocity(Vec3 v) {
  if (!v.IsFinite()) return;
  velocity_ = v;
  if (world_) world_->RefreshBody(*this);
}

void Rigidbody::DumpFields(FieldWriter& out) const {
  out.Field("isKinematic", kinematic_);
  out.Field("useGravity", useGravity_);
  out.Field("velocity", velocity());
  out.Field("mass", mass);
  std::string frozen;  // the locked axes, e.g. "xz"
  if (freezeRotation || freezeRotationX) frozen += 'x';
  if (freezeRotation || freezeRotationY) frozen += 'y';
  if (freezeRotation || freezeRotationZ) frozen += 'z';
  out.Field("freezeRotation", frozen);
}

}  // namespace hl
