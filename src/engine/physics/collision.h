#pragma once
// What a contact callback receives. Pointers are valid for the duration of the
// callback only; keep a Ref<> to anything needed later.
#include <vector>

#include "engine/math.h"

namespace hl {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
  Vec3 point;
  // Points from the other collider towards this one: out of a wall's surface
  // towards the thing that hit it.
  Vec3 normal;
  Collider* thisCollider;
  Collider* otherCollider;
};

// A solid contact as seen from one side; every field but `contacts` describes
// the other side.
struct Collision {
  Collider* collider;
  GameObject* gameObject;
  Transform* transform;
  Rigidbody* rigidbody;  // may be null
  std::vector<ContactPoint> contacts;
};

}  // namespace hl
