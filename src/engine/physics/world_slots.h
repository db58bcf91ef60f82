#pragma once
// What the physics world keeps about each registered collider and body:
// their Bullet objects, or their place on the fast path. Internal to the
// world's sources.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/collider.h"

namespace hl {

class Rigidbody;
struct BodySlot;

// A registered collider: its Bullet shape, and either a collision object of
// its own (static solids and triggers), a place in a body's compound, or a
// link on the fast path.
struct ColliderSlot {
  Collider* collider = nullptr;
  uint64_t id = 0;
  size_t index = 0;
  std::unique_ptr<btCollisionShape> shape;
  ColliderShape built;
  ShapeInputs builtInputs;
  Vec3 builtCenter;
  bool trigger = false;
  uint64_t version = 0;
  std::unique_ptr<btCollisionObject> object;
  uint64_t group = 0;  // pairs within one group never touch
  int layer = 0;
  int countedLayer = -1;  // a trigger counts as something that moves
  BodySlot* body = nullptr;
  int child = -1;
  int synced = -1;  // index among the colliders synced with Bullet
  int link = -1;    // index on the fast path
  int solid = -1;   // index among the fast path's static solids
};

struct BodySlot {
  Rigidbody* rb = nullptr;
  uint64_t id = 0;
  size_t index = 0;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderSlot*> children;
  uint64_t version = 0;
  int layer = 0;
  int countedLayer = -1;
  bool kinematic = false;
  float mass = 1;
  btVector3 angularFactor{1, 1, 1};
  // Where Bullet's body sits in the object's frame: the collider's centre
  // when a lone shape is used directly, else the object's own place.
  btTransform offset = btTransform::getIdentity();
  btTransform offsetInverse = btTransform::getIdentity();
  bool offsetFolded = false;
  bool inWorld = false;
  bool fast = false;  // on the fast path, not in Bullet
  int synced = -1;    // index among the bodies in Bullet
};

// The slots of one kind that a step visits, in a flat list that knows each
// one's place, so the fast path's thousand links cost Bullet's loops nothing.
template <class Slot>
struct Roster {
  std::vector<Slot*> list;
  void Add(Slot& s) {
    if (s.synced >= 0) return;
    s.synced = int(list.size());
    list.push_back(&s);
  }
  void Remove(Slot& s) {
    if (s.synced < 0) return;
    size_t i = size_t(s.synced);
    list[i] = list.back();
    list[i]->synced = int(i);
    list.pop_back();
    s.synced = -1;
  }
};

}  // namespace hl
