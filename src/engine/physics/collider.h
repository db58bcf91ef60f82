#pragma once
// Base of every collision shape. A collider is solid or a trigger; it takes
// part in the physics world while it is active and enabled: a disabled
// collider neither collides, triggers nor is hit by rays, and enabling it
// restores all three. Its object's layer (0..31) is its physics layer.
//
// A solid collider on an object with a Rigidbody (or under one) moves with
// that body; without one it is static. Triggers always keep their own place.
// Sizes scale with the transform's lossy scale; sizes of zero or less (or not
// a number) are clamped to a tiny minimum.
#include "engine/component.h"

namespace hl {

class PhysicsWorld;
class Rigidbody;
struct ColliderSlot;

// How the nav mesh bake treats a static collider.
enum class NavRole { None, Walkable, Obstacle };

enum class ShapeKind { Sphere, Capsule, Box, Cylinder };

// A shape's extent in world units, after scale and clamping. Round shapes
// stand along their object's y axis.
struct ColliderShape {
  ShapeKind kind = ShapeKind::Box;
  Vec3 size;         // box: full size
  float radius = 0;  // sphere, capsule, cylinder
  float height = 0;  // capsule (end to end, at least 2 * radius), cylinder
};

// The fields a shape is built from, before scale: the physics world compares
// them each step to tell a changed shape without building it.
struct ShapeInputs {
  Vec3 size;
  float radius = 0;
  float height = 0;
};

class Collider : public Component {
 public:
  ~Collider() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void DumpFields(FieldWriter& out) const override;

  bool isTrigger = false;
  Vec3 center;  // offset in the object's space
  NavRole nav = NavRole::None;

  // The rigid body this collider moves with: on this object or the nearest
  // parent, if active; null for a static collider.
  Rigidbody* attachedRigidbody() const;
  virtual ColliderShape shape() const = 0;
  virtual ShapeInputs shapeInputs() const = 0;
  // The shape's centre in world space.
  Vec3 worldCenter() const;

 protected:
  // Clamps a size to the tiny minimum (and not-a-number to it as well).
  static float SafeSize(float v);
  // An upright round shape: the radius scales with the larger of the x and z
  // scales, the height with the y scale.
  ColliderShape UprightShape(ShapeKind kind, float radius, float height) const;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
  ColliderSlot* slot_ = nullptr;
};

}  // namespace hl
