#pragma once
// Scene queries on the physics world: ray casts and switching collisions
// between two colliders off and on.
//
// Layers: an object's layer (0..31) is its physics layer. Ray casts hit the
// layers in their mask; the default mask is every layer but
// kIgnoreRaycastLayer. A scene may change what the default means through
// PhysicsWorld::defaultRaycastLayers (a match leaves chain links and hook
// heads out, so the camera sees past its own chain); a caller passing
// kDefaultRaycastLayers gets the scene's choice. Triggers are never hit by ray casts, so trigger
// volumes do not block lines of sight. A ray that starts inside a collider
// does not hit that collider. Rays see colliders where the last physics step
// left them, plus those enabled since.
#include <cmath>
#include <cstdint>

#include "engine/math.h"

namespace hl {

class Collider;
class GameObject;
class Scene;
class Transform;

constexpr int kLayerCount = 32;
constexpr int kIgnoreRaycastLayer = 2;
constexpr uint32_t kAllLayers = 0xffffffffu;
constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);
constexpr uint32_t LayerBit(int layer) {
  return 1u << (layer & 31);
}

struct RaycastHit {
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;
  // The transform of the rigid body the collider moves with, if any, else
  // the collider's own.
  Transform* transform = nullptr;
  Vec3 point;
  Vec3 normal;
  float distance = 0;
};

// Casts a ray and reports the nearest hit within maxDistance. An infinite
// length is allowed. A zero or non-finite direction hits nothing.
bool Raycast(Scene& scene, Vec3 origin, Vec3 direction, RaycastHit& hit,
             float maxDistance = INFINITY, uint32_t layerMask = kDefaultRaycastLayers);

// Switches solid contacts and triggers between two colliders off (or back
// on). The setting lasts until switched back or one of them is destroyed;
// disabling a collider keeps it. A collider that shares a dynamic body with
// other solid colliders is switched off together with them.
void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);

}  // namespace hl
