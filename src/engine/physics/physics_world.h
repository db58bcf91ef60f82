#pragma once
// The scene's physics world (Bullet underneath, kept out of this header).
// Colliders and rigid bodies register themselves while they are active and
// enabled. Each physics step it pushes game-written transforms to the
// simulation, steps it, writes moved bodies back, then delivers trigger-enter
// and contact-begin callbacks for what began touching in that step, to the
// components of both objects.
//
// Which pairs are tested: every pair whose layers collide, except two static
// solid colliders, two colliders of the same body, and pairs switched off by
// IgnoreCollision. Unlike plain Bullet, kinematic bodies report contacts with
// static colliders and with each other (chain links meeting walls), and
// triggers report static colliders (a hook head meeting a pole).
// A pair reports again only after it has stopped touching for a step.
// A collider reports from the first world step after its OnStart: colliders
// made by physics-step hooks report in that same step, colliders made in
// callbacks from the next step on.
//
// Kinematic bodies of one sphere on their own object whose layer meets only
// static solids (chain links) are kept out of Bullet and tested against the
// static solids directly; they behave the same, contacts, rays and all, and
// move back into Bullet as soon as their layer, shape or kind asks for it.
#include <cstdint>
#include <memory>

#include "engine/physics/physics.h"
#include "engine/scene.h"

namespace hl {

class Collider;
class Rigidbody;
struct BodySlot;

class PhysicsWorld : public SceneSystem {
 public:
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;
  void OnSceneReady() override;
  void Step(float dt) override;

  // The layer matrix; all layers collide by default.
  void SetLayerCollision(int a, int b, bool collide);
  bool GetLayerCollision(int a, int b) const;

  void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
  bool IsIgnoringCollision(const Collider& a, const Collider& b) const;

  bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = INFINITY,
               uint32_t layerMask = kDefaultRaycastLayers) const;

  // The mask `Raycast` uses when given kDefaultRaycastLayers.
  uint32_t defaultRaycastLayers = kDefaultRaycastLayers;
  // Whether links may take the fast path; off, everything stays in Bullet
  // (to compare the two). Takes effect at the next step.
  bool fastLinks = true;

  Vec3 gravity() const { return gravity_; }
  void SetGravity(Vec3 g);

  Scene& scene() const { return *scene_; }
  // Colliders and bodies currently in the simulation.
  int colliderCount() const;
  int bodyCount() const;
  // Of those bodies, the ones on the fast path.
  int fastBodyCount() const;

 private:
  friend class Collider;
  friend class Rigidbody;

 public:
  struct Impl;  // defined in world_impl.h, for the world's own sources

 private:
  void Attach(Collider& c);
  void Detach(Collider& c);
  void Forget(Collider& c);  // destroyed: drop what was kept about it
  void Attach(Rigidbody& rb);
  void Detach(Rigidbody& rb);
  void RefreshBody(Rigidbody& rb);  // kinematic, gravity or velocity changed
  Vec3 FastVelocity(const BodySlot& b) const;

  Scene* scene_;
  Vec3 gravity_{0, -9.81f, 0};
  std::unique_ptr<Impl> impl_;
};

}  // namespace hl
