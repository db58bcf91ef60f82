#pragma once
// The physics world's insides, shared by its sources: physics_world.cpp (the
// public face), world_bind.cpp (who goes where: Bullet or the fast path),
// world_sync.cpp (poses in and out), world_contacts.cpp (what began
// touching) and world_rays.cpp.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/physics/capsule_box.h"
#include "engine/physics/collision.h"
#include "engine/physics/fast_links.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/world_slots.h"

namespace hl {

// A pair touches at this separation or less. Bullet also keeps points of
// pairs that are still a little apart; those do not count.
inline constexpr float kTouch = 1e-3f;
inline constexpr float kMaxRayLength = 1e4f;
inline constexpr float kMinMass = 1e-3f;
inline constexpr int kOwnsCollider = 1;
inline constexpr int kOwnsBody = 2;

inline btVector3 Bt(Vec3 v) {
  return btVector3(v.x, v.y, v.z);
}
inline btQuaternion Bt(Quat q) {
  return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Vec3 FromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline Quat FromBt(const btQuaternion& q) {
  return Quat(q.x(), q.y(), q.z(), q.w()).Normalized();
}

inline uint64_t IdOf(const Handled& h) {
  return (uint64_t(h.handleIndex()) << 32) | h.handleGeneration();
}

struct PairKey {
  uint64_t a, b;
  bool operator==(const PairKey&) const = default;
};
inline PairKey MakeKey(uint64_t x, uint64_t y) {
  return x < y ? PairKey{x, y} : PairKey{y, x};
}
struct PairHash {
  size_t operator()(const PairKey& k) const {
    return std::hash<uint64_t>()(k.a * 0x9E3779B97F4A7C15ull ^ k.b);
  }
};
using PairSet = std::unordered_set<PairKey, PairHash>;
inline bool operator<(const PairKey& x, const PairKey& y) {
  return x.a < y.a || (x.a == y.a && x.b < y.b);
}

// A set of pairs kept sorted in one buffer: the pairs touching at once are
// few, and a step rebuilds them without a node to allocate.
struct SortedPairs {
  std::vector<PairKey> keys;
  bool Has(const PairKey& k) const { return std::binary_search(keys.begin(), keys.end(), k); }
  void Insert(const PairKey& k) {
    auto at = std::lower_bound(keys.begin(), keys.end(), k);
    if (at == keys.end() || !(*at == k)) keys.insert(at, k);
  }
  template <class F>
  void EraseIf(F&& f) {
    std::erase_if(keys, f);
  }
};

// Where each pair of this step's touches sits among them: open addressing
// over a table that a step clears only where it wrote.
struct PairIndex {
  std::vector<uint32_t> slots;  // a touch's index plus one; zero is empty
  std::vector<uint32_t> written;
  // Makes room for `n` pairs and forgets the last step's.
  void Reset(size_t n) {
    for (uint32_t i : written) slots[i] = 0;
    written.clear();
    size_t size = 16;
    while (size < 2 * n) size *= 2;
    if (size > slots.size()) slots.assign(size, 0);
  }
  // The slot holding `key`, or the empty one where it goes.
  template <class KeyOf>
  uint32_t& Find(const PairKey& key, KeyOf&& keyOf) {
    const size_t mask = slots.size() - 1;
    for (size_t i = PairHash()(key) & mask;; i = (i + 1) & mask) {
      uint32_t& slot = slots[i];
      if (slot == 0) {
        written.push_back(uint32_t(i));
        return slot;
      }
      if (keyOf(slot - 1) == key) return slot;
    }
  }
};

inline bool Finite(const btVector3& p, const btQuaternion& q) {
  return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z()) &&
         std::isfinite(q.x()) && std::isfinite(q.y()) && std::isfinite(q.z()) &&
         std::isfinite(q.w());
}
inline bool Finite(const btTransform& t) {
  return Finite(t.getOrigin(), t.getRotation());
}

btTransform BodyPose(const Transform& t);
btTransform ColliderPose(const Collider& c);
// Where a collider's shape sits, without going through Bullet.
void ColliderPlace(const Collider& c, Vec3& position, Quat& rotation);
float SafeMass(float m);
btVector3 AngularFactor(const Rigidbody& rb);
bool SameShape(const ColliderShape& x, const ColliderShape& y);
// Bitwise, so a not-a-number size does not read as changed every step.
static_assert(sizeof(ShapeInputs) == 5 * sizeof(float), "compared bitwise: no padding");
inline bool SameInputs(const ShapeInputs& x, const ShapeInputs& y) {
  return std::memcmp(&x, &y, sizeof x) == 0;
}

struct PhysicsWorld::Impl {
  // Asks the world whether a pair is switched off before Bullet tests it.
  struct Dispatcher : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    Impl* impl = nullptr;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
      if (!a->isActive() && !b->isActive()) return false;
      return !impl->Ignored(a, b);
    }
  };
  // Decides which pairs the broadphase keeps at all.
  struct Filter : btOverlapFilterCallback {
    Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      return impl->MayTouch(static_cast<const btCollisionObject*>(p0->m_clientObject),
                            static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
  };

  explicit Impl(PhysicsWorld& o);

  static Collider* ColliderOf(const btCollisionObject* o, int child);
  bool MayTouch(const btCollisionObject* a, const btCollisionObject* b) const;
  bool Ignored(const btCollisionObject* a, const btCollisionObject* b) const;
  btCollisionObject* ObjectOf(const ColliderSlot& s) const;
  void CleanPair(const ColliderSlot& a, const ColliderSlot& b);

  // world_bind.cpp
  void BuildShape(ColliderSlot& s);
  void Bind(ColliderSlot& s);
  void Unbind(ColliderSlot& s);
  void ApplyGravity(BodySlot& b);
  void ApplyMass(BodySlot& b);
  void RebuildBody(BodySlot& b);
  void Readd(ColliderSlot& s);
  void Readd(BodySlot& b);
  void CountMover(int& counted, int layer);
  bool FitsFastPath(const BodySlot& b) const;
  // Whether a body's lone collider carries its centre offset into the body's
  // own place instead of a one-child compound.
  bool FoldsOffset(const BodySlot& b) const;
  void JoinFastPath(BodySlot& b);
  void LeaveFastPath(BodySlot& b);
  void Replace();
  void PurgeTouching(uint64_t id, bool heldByLinks);

  // world_sync.cpp
  void SyncIn(float dt);
  void SyncFastLinks(float dt, std::vector<BodySlot*>& rebodied,
                     std::vector<ColliderSlot*>& rebound);
  void SyncLink(FastLinks::Link& l, float dt, std::vector<BodySlot*>& rebodied,
                std::vector<ColliderSlot*>& rebound);
  void SyncOut();

  // world_contacts.cpp
  // A pair that touched in this step, with its points as seen from a.
  struct Touch {
    Collider* a;
    Collider* b;
    PairKey key;
    float nearest;
    std::vector<ContactPoint> points;
  };
  // Report's buffers, kept between steps so that a step allocates nothing
  // once they have grown.
  struct Scratch {
    std::vector<FastLinks::Begin> fastBegins;
    std::vector<Touch> touches;
    size_t used = 0;  // touches in use this step; the rest keep their buffers
    PairIndex where;
    SortedPairs now;
    std::vector<size_t> begins;

    Touch& Add(Collider* a, Collider* b, PairKey key, float nearest) {
      if (used == touches.size()) touches.emplace_back();
      Touch& t = touches[used++];
      t.a = a;
      t.b = b;
      t.key = key;
      t.nearest = nearest;
      t.points.clear();
      return t;
    }
  };
  void Report();
  void Deliver(Touch& t);
  Scratch scratch;

  template <class Slot>
  static void SwapRemove(std::vector<std::unique_ptr<Slot>>& list, Slot* s) {
    size_t i = s->index;
    if (i + 1 != list.size()) {
      list[i] = std::move(list.back());
      list[i]->index = i;
    }
    list.pop_back();
  }

  PhysicsWorld* owner;
  btDefaultCollisionConfiguration config;
  CapsuleBoxAlgorithms capsuleBox{config};  // outlives the dispatcher that uses it
  Dispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  Filter filter;
  btDiscreteDynamicsWorld world;
  std::vector<std::unique_ptr<ColliderSlot>> colliders;
  std::vector<std::unique_ptr<BodySlot>> bodies;
  uint32_t layers[kLayerCount];
  PairSet ignored;
  SortedPairs touching;                  // pairs in Bullet; fast path links keep their own
  Roster<ColliderSlot> syncedColliders;  // all but the fast path's
  Roster<BodySlot> syncedBodies;
  bool refilter = false;

  FastLinks fast;
  // Bodies and triggers per layer: a layer that meets none of them meets
  // static solids only, and its kinematic spheres may take the fast path.
  int movers[kLayerCount] = {};
  uint32_t moverMask = 0;
  bool replace = false;  // whether bodies may belong elsewhere now
  bool fastWas = true;
};

}  // namespace hl
