#pragma once
// Makes its object (and the solid colliders on it and under it) a moving body.
// A kinematic body follows its transform exactly and is pushed by nothing; a
// dynamic body is simulated. Transforms that game code writes are pushed to
// the simulation before each physics step, and what the simulation moved is
// written back after it, so code may teleport a dynamic body at any time.
#include "engine/component.h"

namespace hl {

class PhysicsWorld;
struct BodySlot;

class Rigidbody : public Component {
 public:
  HL_COMPONENT(Rigidbody)
  ~Rigidbody() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void DumpFields(FieldWriter& out) const override;

  bool isKinematic() const { return kinematic_; }
  void SetKinematic(bool k);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool g);
  // Linear velocity in units per second; a kinematic body reports how fast
  // its transform moved during the last step. A body turning dynamic starts
  // at rest, or with the velocity set while it was kinematic: how fast it was
  // carried is not a speed of its own.
  Vec3 velocity() const;
  void SetVelocity(Vec3 v);

  // Rotation locks. `freezeRotation` locks all three axes; fighters lock x
  // and z so they stay upright but still turn.
  bool freezeRotation = false;
  bool freezeRotationX = false;
  bool freezeRotationY = false;
  bool freezeRotationZ = false;
  float mass = 1;  // values of zero or less are clamped to a tiny mass

 private:
  friend class PhysicsWorld;
  bool kinematic_ = false;
  bool useGravity_ = true;
  Vec3 velocity_;  // a dynamic body's, read back after every step
  Vec3 carried_;   // a kinematic body's, read back after every step
  PhysicsWorld* world_ = nullptr;
  BodySlot* slot_ = nullptr;
};

}  // namespace hl
