// The physics world's public face: registration, the step, the layer matrix
// and the switched-off pairs. How the rest works is told in world_impl.h.
#include "engine/physics/physics_world.h"

#include <cassert>
#include <cmath>

#include "engine/physics/rigidbody.h"
#include "engine/physics/world_impl.h"

namespace hl {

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
  m.SyncIn(dt);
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
int PhysicsWorld::fastBodyCount() const {
  return int(impl_->fast.links().size());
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
  m.syncedColliders.Add(s);
  c.slot_ = &s;
  c.world_ = this;
  m.BuildShape(s);
  m.Bind(s);
}

void PhysicsWorld::Detach(Collider& c) {
  ColliderSlot* s = c.slot_;
  if (!s || c.world_ != this) return;
  Impl& m = *impl_;
  // Links only ever hold static solids, and only those they touched.
  bool heldByLinks = s->solid >= 0 && m.fast.Touched(*s);
  m.Unbind(*s);
  m.PurgeTouching(s->id, heldByLinks);
  c.slot_ = nullptr;
  c.world_ = nullptr;
  m.syncedColliders.Remove(*s);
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
  m.syncedBodies.Add(b);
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
  if (!b.inWorld && !b.fast) m.RebuildBody(b);
}

void PhysicsWorld::Detach(Rigidbody& rb) {
  BodySlot* b = rb.slot_;
  if (!b || rb.world_ != this) return;
  Impl& m = *impl_;
  if (b->fast) m.LeaveFastPath(*b);
  m.CountMover(b->countedLayer, -1);
  std::vector<ColliderSlot*> children = b->children;
  b->children.clear();
  for (ColliderSlot* s : children) {
    s->body = nullptr;
    s->child = -1;
  }
  if (b->inWorld) m.world.removeRigidBody(b->body.get());
  rb.slot_ = nullptr;
  rb.world_ = nullptr;
  m.syncedBodies.Remove(*b);
  Impl::SwapRemove(m.bodies, b);
  // Its colliders fall back to a parent body or become static.
  for (ColliderSlot* s : children) m.Bind(*s);
}

Vec3 PhysicsWorld::FastVelocity(const BodySlot& b) const {
  return impl_->fast.links()[size_t(b.children[0]->link)].velocity;
}

void PhysicsWorld::RefreshBody(Rigidbody& rb) {
  BodySlot* b = rb.slot_;
  if (!b) return;
  Impl& m = *impl_;
  if (b->kinematic != rb.isKinematic()) {
    m.RebuildBody(*b);
    return;
  }
  // A kinematic body keeps a velocity set on it for when it turns dynamic.
  if (b->fast) return;
  m.ApplyGravity(*b);
  if (!b->kinematic) {
    b->body->setLinearVelocity(Bt(rb.velocity_));
    b->body->activate(true);
  }
}

}  // namespace hl
