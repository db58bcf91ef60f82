#include "engine/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"

namespace hl {

namespace {

// A pair touches at this separation or less. Bullet also keeps points of
// pairs that are still a little apart; those do not count.
constexpr float kTouch = 1e-3f;
constexpr float kMaxRayLength = 1e4f;
constexpr float kMinMass = 1e-3f;
constexpr int kOwnsCollider = 1;
constexpr int kOwnsBody = 2;

btVector3 Bt(Vec3 v) {
  return btVector3(v.x, v.y, v.z);
}
btQuaternion Bt(Quat q) {
  return btQuaternion(q.x, q.y, q.z, q.w);
}
Vec3 FromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
Quat FromBt(const btQuaternion& q) {
  return Quat(q.x(), q.y(), q.z(), q.w()).Normalized();
}

uint64_t IdOf(const Handled& h) {
  return (uint64_t(h.handleIndex()) << 32) | h.handleGeneration();
}

struct PairKey {
  uint64_t a, b;
  bool operator==(const PairKey&) const = default;
};
PairKey MakeKey(uint64_t x, uint64_t y) {
  return x < y ? PairKey{x, y} : PairKey{y, x};
}
struct PairHash {
  size_t operator()(const PairKey& k) const {
    return std::hash<uint64_t>()(k.a * 0x9E3779B97F4A7C15ull ^ k.b);
  }
};
using PairSet = std::unordered_set<PairKey, PairHash>;

bool SameShape(const ColliderShape& x, const ColliderShape& y) {
  return x.kind == y.kind && x.size == y.size && x.radius == y.radius && x.height == y.height;
}

std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& s) {
  // Bullet keeps a margin inside boxes and cylinders; small chain links need
  // a smaller one than the default 4 cm, or their shape would turn inside out.
  auto margin = [](float smallestHalf) { return std::min(0.04f, 0.2f * smallestHalf); };
  switch (s.kind) {
    case ShapeKind::Sphere:
      return std::make_unique<btSphereShape>(s.radius);
    case ShapeKind::Capsule:
      return std::make_unique<btCapsuleShape>(s.radius, std::max(0.0f, s.height - 2 * s.radius));
    case ShapeKind::Box: {
      Vec3 h = s.size * 0.5f;
      auto box = std::make_unique<btBoxShape>(Bt(h));
      box->setMargin(margin(std::min({h.x, h.y, h.z})));
      return box;
    }
    case ShapeKind::Cylinder: {
      float hh = s.height * 0.5f;
      auto cyl = std::make_unique<btCylinderShape>(btVector3(s.radius, hh, s.radius));
      cyl->setMargin(margin(std::min(s.radius, hh)));
      return cyl;
    }
  }
  return std::make_unique<btSphereShape>(s.radius);
}

bool Finite(const btTransform& t) {
  const btVector3& p = t.getOrigin();
  btQuaternion q = t.getRotation();
  return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z()) &&
         std::isfinite(q.x()) && std::isfinite(q.y()) && std::isfinite(q.z()) &&
         std::isfinite(q.w());
}

btTransform BodyPose(const Transform& t) {
  return btTransform(Bt(t.rotation()), Bt(t.position()));
}

btTransform ColliderPose(const Collider& c) {
  const Transform& t = c.transform();
  Quat r = t.rotation();
  return btTransform(Bt(r), Bt(t.position() + r * Scale(t.lossyScale(), c.center)));
}

btVector3 AngularFactor(const Rigidbody& rb) {
  bool all = rb.freezeRotation;
  return btVector3(all || rb.freezeRotationX ? 0 : 1, all || rb.freezeRotationY ? 0 : 1,
                   all || rb.freezeRotationZ ? 0 : 1);
}

float SafeMass(float m) {
  return m > kMinMass && std::isfinite(m) ? m : kMinMass;
}

// Calls `fn` on every started, active component that should hear about a
// contact of `c`: those of its object, and of its body's object if that is
// another one.
template <class F>
void ForRecipients(Collider& c, F&& fn) {
  auto visit = [&](GameObject& o) {
    std::vector<Component*> list;
    list.reserve(o.components().size());
    for (auto& comp : o.components()) list.push_back(comp.get());
    for (Component* comp : list)
      if (!comp->destroyed() && comp->started() && comp->isActiveAndEnabled()) fn(*comp);
  };
  visit(c.gameObject());
  if (Rigidbody* rb = c.attachedRigidbody(); rb && &rb->gameObject() != &c.gameObject())
    visit(rb->gameObject());
}

}  // namespace

struct BodySlot;

// A registered collider: its Bullet shape, and either a collision object of
// its own (static solids and triggers) or a place in a body's compound.
struct ColliderSlot {
  Collider* collider = nullptr;
  uint64_t id = 0;
  size_t index = 0;
  std::unique_ptr<btCollisionShape> shape;
  ColliderShape built;
  Vec3 builtCenter;
  bool trigger = false;
  uint64_t version = 0;
  std::unique_ptr<btCollisionObject> object;
  uint64_t group = 0;  // pairs within one group never touch
  int layer = 0;
  BodySlot* body = nullptr;
  int child = -1;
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
  bool kinematic = false;
  float mass = 1;
  btVector3 angularFactor{1, 1, 1};
  bool inWorld = false;
};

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
  // Nearest hit on a layer of the mask, skipping triggers.
  struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, uint32_t m)
        : ClosestRayResultCallback(from, to), mask(m) {}
    uint32_t mask;
    Collider* hitCollider = nullptr;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      return !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
      int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      Collider* c = ColliderOf(r.m_collisionObject, child);
      if (!c || !(mask & LayerBit(c->gameObject().layer))) return m_closestHitFraction;
      // A ray that starts inside a shape reports it at once; it is not a hit.
      if (r.m_hitFraction <= 0) return m_closestHitFraction;
      hitCollider = c;
      return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
  };

  explicit Impl(PhysicsWorld& o)
      : owner(&o), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
    dispatcher.impl = this;
    filter.impl = this;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setForceUpdateAllAabbs(false);  // statics are updated when moved
    broadphase.m_deferedcollide = true;
    world.setGravity(Bt(o.gravity_));
    std::fill(std::begin(layers), std::end(layers), kAllLayers);
  }

  static Collider* ColliderOf(const btCollisionObject* o, int child) {
    if (o->getUserIndex() == kOwnsCollider)
      return static_cast<ColliderSlot*>(o->getUserPointer())->collider;
    auto* b = static_cast<BodySlot*>(o->getUserPointer());
    if (b->children.empty()) return nullptr;
    if (child < 0 || child >= int(b->children.size())) child = 0;
    return b->children[size_t(child)]->collider;
  }

  bool MayTouch(const btCollisionObject* a, const btCollisionObject* b) const {
    auto info = [](const btCollisionObject* o, uint64_t& group, int& layer) {
      if (o->getUserIndex() == kOwnsCollider) {
        auto* s = static_cast<const ColliderSlot*>(o->getUserPointer());
        group = s->group;
        layer = s->layer;
        return !s->trigger;  // a static solid
      }
      auto* bs = static_cast<const BodySlot*>(o->getUserPointer());
      group = bs->id;
      layer = bs->layer;
      return false;
    };
    uint64_t ga, gb;
    int la, lb;
    bool staticA = info(a, ga, la), staticB = info(b, gb, lb);
    if (staticA && staticB) return false;
    if (ga == gb) return false;
    return (layers[la & 31] & LayerBit(lb)) != 0;
  }

  template <class F>
  static void ForColliders(const btCollisionObject* o, F&& fn) {
    if (o->getUserIndex() == kOwnsCollider) {
      fn(*static_cast<const ColliderSlot*>(o->getUserPointer()));
      return;
    }
    for (const ColliderSlot* s : static_cast<const BodySlot*>(o->getUserPointer())->children)
      fn(*s);
  }

  bool Ignored(const btCollisionObject* a, const btCollisionObject* b) const {
    if (ignored.empty()) return false;
    bool found = false;
    ForColliders(a, [&](const ColliderSlot& sa) {
      ForColliders(b, [&](const ColliderSlot& sb) {
        found = found || ignored.count(MakeKey(sa.id, sb.id)) > 0;
      });
    });
    return found;
  }

  btCollisionObject* ObjectOf(const ColliderSlot& s) const {
    if (s.body) return s.body->body.get();
    return s.object.get();
  }

  // Drops Bullet's cached contacts of a pair, so a pair switched off does not
  // keep pushing on stale points.
  void CleanPair(const ColliderSlot& a, const ColliderSlot& b) {
    btCollisionObject* oa = ObjectOf(a);
    btCollisionObject* ob = ObjectOf(b);
    if (!oa || !ob || !oa->getBroadphaseHandle() || !ob->getBroadphaseHandle()) return;
    btOverlappingPairCache* cache = world.getPairCache();
    if (btBroadphasePair* p = cache->findPair(oa->getBroadphaseHandle(), ob->getBroadphaseHandle()))
      cache->cleanOverlappingPair(*p, &dispatcher);
  }

  void BuildShape(ColliderSlot& s) {
    s.built = s.collider->shape();
    s.builtCenter = s.collider->center;
    s.shape = MakeShape(s.built);
  }

  // Places a collider standalone or in its body, by what it is now.
  void Bind(ColliderSlot& s) {
    Collider& c = *s.collider;
    s.trigger = c.isTrigger;
    s.layer = c.gameObject().layer;
    s.version = c.transform().version();
    Rigidbody* rb = c.attachedRigidbody();
    if (rb && !rb->slot_) rb = nullptr;  // not registered (yet, or any more)
    if (!s.trigger && rb) {
      s.body = rb->slot_;
      s.body->children.push_back(&s);
      RebuildBody(*s.body);
      return;
    }
    s.group = rb ? IdOf(*rb) : IdOf(c.gameObject());
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(s.shape.get());
    o->setUserIndex(kOwnsCollider);
    o->setUserPointer(&s);
    o->setCollisionFlags(s.trigger ? btCollisionObject::CF_KINEMATIC_OBJECT |
                                         btCollisionObject::CF_NO_CONTACT_RESPONSE
                                   : btCollisionObject::CF_STATIC_OBJECT);
    btTransform pose = ColliderPose(c);
    if (!Finite(pose)) pose.setIdentity();
    o->setWorldTransform(pose);
    o->setInterpolationWorldTransform(pose);
    world.addCollisionObject(o.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    // Static solids sleep: Bullet then skips them in the per-step bounds
    // update, and two of them are never tested against each other.
    o->forceActivationState(s.trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    s.object = std::move(o);
  }

  void Unbind(ColliderSlot& s) {
    if (BodySlot* b = s.body) {
      s.body = nullptr;
      s.child = -1;
      b->children.erase(std::remove(b->children.begin(), b->children.end(), &s), b->children.end());
      RebuildBody(*b);
    } else if (s.object) {
      world.removeCollisionObject(s.object.get());
      s.object.reset();
    }
  }

  void ApplyGravity(BodySlot& b) {
    btRigidBody& body = *b.body;
    if (b.rb->useGravity()) {
      body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      body.setGravity(world.getGravity());
    } else {
      body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
      body.setGravity(btVector3(0, 0, 0));
    }
  }

  void ApplyMass(BodySlot& b) {
    btRigidBody& body = *b.body;
    b.mass = SafeMass(b.rb->mass);
    b.angularFactor = AngularFactor(*b.rb);
    if (b.kinematic) {
      body.setMassProps(0, btVector3(0, 0, 0));
      // A kinematic body must not count as static, or Bullet would stop
      // tracking its motion (and so its velocity).
      body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                             btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
      btVector3 inertia(0, 0, 0);
      if (!b.children.empty()) body.getCollisionShape()->calculateLocalInertia(b.mass, inertia);
      body.setMassProps(b.mass, inertia);
      body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    body.setAngularFactor(b.angularFactor);
    body.updateInertiaTensor();
  }

  // Rebuilds a body's compound from its colliders and puts it back into the
  // world; removing it first drops Bullet's cached pairs, which refer to the
  // old shapes.
  void RebuildBody(BodySlot& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    if (b.inWorld) {
      world.removeRigidBody(&body);
      b.inWorld = false;
    }
    btTransform pose = BodyPose(rb.transform());
    if (!Finite(pose)) pose.setIdentity();
    auto compound = std::make_unique<btCompoundShape>(b.children.size() > 8);
    btTransform inverse = pose.inverse();
    for (size_t i = 0; i < b.children.size(); ++i) {
      ColliderSlot& s = *b.children[i];
      s.child = int(i);
      btTransform local = inverse * ColliderPose(*s.collider);
      if (!Finite(local)) local.setIdentity();
      compound->addChildShape(local, s.shape.get());
      s.version = s.collider->transform().version();
    }
    // A body of one centred collider on its own object (a fighter, a chain
    // link) uses that shape as it is: Bullet's compound costs time in every
    // test, and there are a thousand links.
    ColliderSlot* only = b.children.size() == 1 ? b.children[0] : nullptr;
    bool direct = only && &only->collider->gameObject() == &rb.gameObject() &&
                  only->builtCenter == Vec3::Zero();
    body.setCollisionShape(direct ? only->shape.get() : compound.get());
    b.compound.swap(compound);
    b.kinematic = rb.isKinematic();
    b.layer = rb.gameObject().layer;
    ApplyMass(b);
    body.setCenterOfMassTransform(pose);
    body.setLinearVelocity(b.kinematic ? btVector3(0, 0, 0) : Bt(rb.velocity_));
    body.setAngularVelocity(btVector3(0, 0, 0));
    b.version = rb.transform().version();
    world.addRigidBody(&body, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    body.forceActivationState(DISABLE_DEACTIVATION);
    ApplyGravity(b);
    b.inWorld = true;
  }

  void Readd(ColliderSlot& s) {
    if (!s.object) return;
    int state = s.object->getActivationState();
    world.removeCollisionObject(s.object.get());
    world.addCollisionObject(s.object.get(), btBroadphaseProxy::AllFilter,
                             btBroadphaseProxy::AllFilter);
    s.object->forceActivationState(state);
  }

  void Readd(BodySlot& b) {
    if (!b.inWorld) return;
    world.removeRigidBody(b.body.get());
    world.addRigidBody(b.body.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    b.body->forceActivationState(DISABLE_DEACTIVATION);
    ApplyGravity(b);
  }

  void PurgeTouching(uint64_t id) {
    std::erase_if(touching, [id](const PairKey& k) { return k.a == id || k.b == id; });
  }

  // Pushes what game code changed since the last step to Bullet.
  void SyncIn() {
    if (refilter) {
      refilter = false;
      for (auto& s : colliders) Readd(*s);
      for (auto& b : bodies) Readd(*b);
    }
    for (auto& bp : bodies) {
      BodySlot& b = *bp;
      Rigidbody& rb = *b.rb;
      if (SafeMass(rb.mass) != b.mass || AngularFactor(rb) != b.angularFactor) ApplyMass(b);
      if (rb.gameObject().layer != b.layer) {
        b.layer = rb.gameObject().layer;
        Readd(b);
      }
      const Transform& t = rb.transform();
      if (t.version() == b.version) continue;
      b.version = t.version();
      btTransform pose = BodyPose(t);
      if (!Finite(pose)) continue;
      if (b.kinematic) {
        // Keep the previous pose as the interpolation one: Bullet derives the
        // kinematic velocity from the two.
        b.body->setWorldTransform(pose);
      } else {
        b.body->setCenterOfMassTransform(pose);
      }
    }
    for (size_t i = 0; i < colliders.size(); ++i) {
      ColliderSlot& s = *colliders[i];
      Collider& c = *s.collider;
      if (c.isTrigger != s.trigger) {
        Unbind(s);
        Bind(s);
        continue;
      }
      ColliderShape shape = c.shape();
      if (!SameShape(shape, s.built) || !(c.center == s.builtCenter)) {
        std::unique_ptr<btCollisionShape> old = std::move(s.shape);
        Unbind(s);
        BuildShape(s);
        Bind(s);
        continue;
      }
      uint64_t v = c.transform().version();
      if (s.object) {
        if (c.gameObject().layer != s.layer) {
          s.layer = c.gameObject().layer;
          Readd(s);
        }
        if (v == s.version) continue;
        s.version = v;
        btTransform pose = ColliderPose(c);
        if (!Finite(pose)) continue;
        s.object->setWorldTransform(pose);
        if (!s.trigger) world.updateSingleAabb(s.object.get());
      } else if (s.body && v != s.version) {
        s.version = v;
        // A collider on a child object may have moved within its body.
        if (&c.gameObject() == &s.body->rb->gameObject()) continue;
        btTransform local = BodyPose(s.body->rb->transform()).inverse() * ColliderPose(c);
        if (!Finite(local)) continue;
        const btTransform& was = s.body->compound->getChildTransform(s.child);
        if ((local.getOrigin() - was.getOrigin()).length2() > 1e-10f ||
            local.getRotation().angleShortestPath(was.getRotation()) > 1e-5f)
          s.body->compound->updateChildTransform(s.child, local);
      }
    }
  }

  // Writes what Bullet moved back to the transforms.
  void SyncOut() {
    for (auto& bp : bodies) {
      BodySlot& b = *bp;
      Rigidbody& rb = *b.rb;
      rb.velocity_ = FromBt(b.body->getLinearVelocity());
      if (b.kinematic) continue;
      const btTransform& pose = b.body->getWorldTransform();
      if (!Finite(pose)) continue;
      rb.transform().SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
      b.version = rb.transform().version();
    }
  }

  struct Touch {
    Collider* a;
    Collider* b;
    PairKey key;
    float nearest;
    std::vector<ContactPoint> points;  // as seen from a
  };

  void Report() {
    std::vector<Touch> touches;
    std::unordered_map<PairKey, size_t, PairHash> where;
    int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      int n = m->getNumContacts();
      if (n == 0) continue;
      for (int j = 0; j < n; ++j) {
        const btManifoldPoint& p = m->getContactPoint(j);
        Collider* c0 = ColliderOf(m->getBody0(), p.m_index0);
        Collider* c1 = ColliderOf(m->getBody1(), p.m_index1);
        if (!c0 || !c1 || c0 == c1) continue;
        PairKey key = MakeKey(c0->slot_->id, c1->slot_->id);
        auto [it, fresh] = where.try_emplace(key, touches.size());
        if (fresh) touches.push_back({c0, c1, key, p.getDistance(), {}});
        Touch& t = touches[it->second];
        t.nearest = std::min(t.nearest, float(p.getDistance()));
        if (p.getDistance() > kTouch) continue;
        // Bullet's normal points from body 1 towards body 0.
        Vec3 normal = FromBt(p.m_normalWorldOnB);
        if (t.a != c0) normal = -normal;
        Vec3 point = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
        t.points.push_back({point, normal, t.a, t.b});
      }
    }
    PairSet now;
    std::vector<size_t> begins;
    for (size_t i = 0; i < touches.size(); ++i) {
      Touch& t = touches[i];
      if (t.nearest > kTouch) continue;
      bool was = touching.count(t.key) > 0;
      // Colliders made during this step report from the next one on.
      if (!t.a->started() || !t.b->started()) continue;
      now.insert(t.key);
      if (!was) begins.push_back(i);
    }
    touching.swap(now);
    for (size_t i : begins) Deliver(touches[i]);
  }

  void Deliver(Touch& t) {
    Collider& a = *t.a;
    Collider& b = *t.b;
    // An earlier callback of this step may have switched either off.
    if (!a.slot_ || !b.slot_ || a.destroyed() || b.destroyed()) return;
    if (ignored.count(t.key)) return;
    if (a.isTrigger || b.isTrigger) {
      ForRecipients(a, [&](Component& comp) { comp.OnTriggerEnter(b); });
      ForRecipients(b, [&](Component& comp) { comp.OnTriggerEnter(a); });
      return;
    }
    Collision seenByA{&b, &b.gameObject(), &b.transform(), b.attachedRigidbody(), t.points};
    Collision seenByB{&a, &a.gameObject(), &a.transform(), a.attachedRigidbody(), t.points};
    for (ContactPoint& p : seenByB.contacts) {
      p.normal = -p.normal;
      std::swap(p.thisCollider, p.otherCollider);
    }
    ForRecipients(a, [&](Component& comp) { comp.OnContactBegin(seenByA); });
    ForRecipients(b, [&](Component& comp) { comp.OnContactBegin(seenByB); });
  }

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
  Dispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  Filter filter;
  btDiscreteDynamicsWorld world;
  std::vector<std::unique_ptr<ColliderSlot>> colliders;
  std::vector<std::unique_ptr<BodySlot>> bodies;
  uint32_t layers[kLayerCount];
  PairSet ignored;
  PairSet touching;
  bool refilter = false;
};

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(&scene), impl_(std::make_unique<Impl>(*this)) {}

PhysicsWorld::~PhysicsWorld() {
  // Normally every collider has left by now; objects kept across a scene
  // load still point here, so let them go before Bullet's world does.
  Impl& m = *impl_;
  for (auto& s : m.colliders) {
    if (s->object) m.world.removeCollisionObject(s->object.get());
    s->collider->slot_ = nullptr;
    s->collider->world_ = nullptr;
  }
  for (auto& b : m.bodies) {
    if (b->inWorld) m.world.removeRigidBody(b->body.get());
    b->rb->slot_ = nullptr;
    b->rb->world_ = nullptr;
  }
  m.colliders.clear();
  m.bodies.clear();
}

void PhysicsWorld::OnSceneReady() {
  // Objects kept from the previous scene have no world yet.
  for (Component* c : scene_->components())
    if (auto* rb = dynamic_cast<Rigidbody*>(c);
        rb && !rb->world_ && !rb->destroyed() && rb->isActiveAndEnabled())
      Attach(*rb);
  for (Component* c : scene_->components())
    if (auto* col = dynamic_cast<Collider*>(c);
        col && !col->world_ && !col->destroyed() && col->isActiveAndEnabled())
      Attach(*col);
}

void PhysicsWorld::Step(float dt) {
  if (!(dt > 0) || !std::isfinite(dt)) return;
  Impl& m = *impl_;
  m.SyncIn();
  // One step of exactly dt: the loop already runs fixed steps.
  m.world.stepSimulation(dt, 0, dt);
  m.SyncOut();
  m.Report();
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
  assert(a >= 0 && a < kLayerCount && b >= 0 && b < kLayerCount && "layer out of range");
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return;
  Impl& m = *impl_;
  uint32_t before = m.layers[a];
  if (collide) {
    m.layers[a] |= LayerBit(b);
    m.layers[b] |= LayerBit(a);
  } else {
    m.layers[a] &= ~LayerBit(b);
    m.layers[b] &= ~LayerBit(a);
  }
  if (m.layers[a] != before) m.refilter = true;
}

bool PhysicsWorld::GetLayerCollision(int a, int b) const {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
  return (impl_->layers[a] & LayerBit(b)) != 0;
}

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
  if (&a == &b) return;
  Impl& m = *impl_;
  PairKey key = MakeKey(IdOf(a), IdOf(b));
  if (!ignore) {
    m.ignored.erase(key);
    return;
  }
  if (!m.ignored.insert(key).second) return;
  if (a.slot_ && b.slot_ && a.world_ == this && b.world_ == this) m.CleanPair(*a.slot_, *b.slot_);
}

bool PhysicsWorld::IsIgnoringCollision(const Collider& a, const Collider& b) const {
  return impl_->ignored.count(MakeKey(IdOf(a), IdOf(b))) > 0;
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                           uint32_t layerMask) const {
  hit = RaycastHit{};
  float length = direction.Length();
  if (!origin.IsFinite() || !std::isfinite(length) || length < 1e-9f) return false;
  if (!(maxDistance > 0)) return false;
  float reach = std::min(maxDistance, kMaxRayLength);
  Vec3 dir = direction / length;
  btVector3 from = Bt(origin), to = Bt(origin + dir * reach);
  Impl::RayCallback cb(from, to, layerMask);
  impl_->world.rayTest(from, to, cb);
  if (!cb.hasHit() || !cb.hitCollider) return false;
  Collider& c = *cb.hitCollider;
  hit.collider = &c;
  hit.gameObject = &c.gameObject();
  Rigidbody* rb = c.attachedRigidbody();
  hit.transform = rb ? &rb->transform() : &c.transform();
  hit.point = FromBt(cb.m_hitPointWorld);
  hit.normal = FromBt(cb.m_hitNormalWorld).Normalized();
  hit.distance = cb.m_closestHitFraction * reach;
  return true;
}

void PhysicsWorld::SetGravity(Vec3 g) {
  if (!g.IsFinite()) return;
  gravity_ = g;
  impl_->world.setGravity(Bt(g));
  for (auto& b : impl_->bodies) impl_->ApplyGravity(*b);
}

int PhysicsWorld::colliderCount() const {
  return int(impl_->colliders.size());
}
int PhysicsWorld::bodyCount() const {
  return int(impl_->bodies.size());
}

void PhysicsWorld::Attach(Collider& c) {
  if (c.world_) return;
  Impl& m = *impl_;
  auto slot = std::make_unique<ColliderSlot>();
  ColliderSlot& s = *slot;
  s.collider = &c;
  s.id = IdOf(c);
  s.index = m.colliders.size();
  m.colliders.push_back(std::move(slot));
  c.slot_ = &s;
  c.world_ = this;
  m.BuildShape(s);
  m.Bind(s);
}

void PhysicsWorld::Detach(Collider& c) {
  ColliderSlot* s = c.slot_;
  if (!s || c.world_ != this) return;
  Impl& m = *impl_;
  m.Unbind(*s);
  m.PurgeTouching(s->id);
  c.slot_ = nullptr;
  c.world_ = nullptr;
  Impl::SwapRemove(m.colliders, s);
}

void PhysicsWorld::Forget(Collider& c) {
  uint64_t id = IdOf(c);
  std::erase_if(impl_->ignored, [id](const PairKey& k) { return k.a == id || k.b == id; });
}

void PhysicsWorld::Attach(Rigidbody& rb) {
  if (rb.world_) return;
  Impl& m = *impl_;
  auto slot = std::make_unique<BodySlot>();
  BodySlot& b = *slot;
  b.rb = &rb;
  b.id = IdOf(rb);
  b.index = m.bodies.size();
  b.compound = std::make_unique<btCompoundShape>();
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, b.compound.get());
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserIndex(kOwnsBody);
  b.body->setUserPointer(&b);
  m.bodies.push_back(std::move(slot));
  rb.slot_ = &b;
  rb.world_ = this;
  // Colliders already registered on this object or under it move in (or,
  // for triggers, now belong to this body's group).
  std::vector<Collider*> list;
  rb.gameObject().GetComponentsInChildren(list);
  for (Collider* c : list)
    if (c->slot_ && c->world_ == this && c->attachedRigidbody() == &rb) {
      m.Unbind(*c->slot_);
      m.Bind(*c->slot_);
    }
  if (!b.inWorld) m.RebuildBody(b);
}

void PhysicsWorld::Detach(Rigidbody& rb) {
  BodySlot* b = rb.slot_;
  if (!b || rb.world_ != this) return;
  Impl& m = *impl_;
  std::vector<ColliderSlot*> children = b->children;
  b->children.clear();
  for (ColliderSlot* s : children) {
    s->body = nullptr;
    s->child = -1;
  }
  if (b->inWorld) m.world.removeRigidBody(b->body.get());
  rb.slot_ = nullptr;
  rb.world_ = nullptr;
  Impl::SwapRemove(m.bodies, b);
  // Its colliders fall back to a parent body or become static.
  for (ColliderSlot* s : children) m.Bind(*s);
}

void PhysicsWorld::RefreshBody(Rigidbody& rb) {
  BodySlot* b = rb.slot_;
  if (!b) return;
  Impl& m = *impl_;
  if (b->kinematic != rb.isKinematic()) {
    m.RebuildBody(*b);
    return;
  }
  m.ApplyGravity(*b);
  if (!b->kinematic) {
    b->body->setLinearVelocity(Bt(rb.velocity_));
    b->body->activate(true);
  }
}

}  // namespace hl
