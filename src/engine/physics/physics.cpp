/*
 * Forwards both free functions to the PhysicsWorld of the scene concerned, which does the work.
 */
#include "engine/physics/physics.h"

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene.h"

namespace hl {

bool Raycast(Scene& scene, Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
             uint32_t layerMask) {
  return scene.System<PhysicsWorld>().Raycast(origin, direction, hit, maxDistance, layerMask);
}

// The world comes from `a` alone; the scene of `b` is not consulted.
void IgnoreCollision(Collider& a, Collider& b, bool ignore) {
  a.gameObject().scene().System<PhysicsWorld>().IgnoreCollision(a, b, ignore);
}

}  // namespace hl
