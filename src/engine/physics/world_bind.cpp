// Who goes where: colliders into Bullet as static solids, triggers or parts
// of a body's compound, and single-sphere kinematic bodies that meet static
// solids only onto the fast path.
#include <algorithm>

#include "engine/physics/rigidbody.h"
#include "engine/physics/world_impl.h"

namespace hl {

namespace {

std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& s) {
  // Bullet keeps a margin inside boxes and cylinders, which rounds their
  // edges; the fast path rounds them the same.
  float margin = EdgeRounding(s);
  switch (s.kind) {
    case ShapeKind::Sphere:
      return std::make_unique<btSphereShape>(s.radius);
    case ShapeKind::Capsule:
      return std::make_unique<btCapsuleShape>(s.radius, std::max(0.0f, s.height - 2 * s.radius));
    case ShapeKind::Box: {
      Vec3 h = s.size * 0.5f;
      auto box = std::make_unique<btBoxShape>(Bt(h));
      box->setMargin(margin);
      return box;
    }
    case ShapeKind::Cylinder: {
      float hh = s.height * 0.5f;
      auto cyl = std::make_unique<btCylinderShape>(btVector3(s.radius, hh, s.radius));
      cyl->setMargin(margin);
      return cyl;
    }
  }
  return std::make_unique<btSphereShape>(s.radius);
}

PlacedShape SolidPlace(const ColliderSlot& s) {
  Vec3 p;
  Quat r;
  ColliderPlace(*s.collider, p, r);
  if (!p.IsFinite() || !r.IsFinite()) p = Vec3::Zero(), r = Quat();
  return PlaceShape(s.built, p, r);
}

}  // namespace

void PhysicsWorld::Impl::BuildShape(ColliderSlot& s) {
  s.built = s.collider->shape();
  s.builtInputs = s.collider->shapeInputs();
  s.builtCenter = s.collider->center;
  s.shape = MakeShape(s.built);
}

// Places a collider standalone or in its body, by what it is now.
void PhysicsWorld::Impl::Bind(ColliderSlot& s) {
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
  if (s.trigger)
    CountMover(s.countedLayer, s.layer);
  else
    fast.AddSolid(s, s.id, s.layer, SolidPlace(s));
}

void PhysicsWorld::Impl::Unbind(ColliderSlot& s) {
  if (BodySlot* b = s.body) {
    if (b->fast) LeaveFastPath(*b);
    s.body = nullptr;
    s.child = -1;
    b->children.erase(std::remove(b->children.begin(), b->children.end(), &s), b->children.end());
    RebuildBody(*b);
  } else if (s.object) {
    if (s.solid >= 0) fast.RemoveSolid(s);
    CountMover(s.countedLayer, -1);
    world.removeCollisionObject(s.object.get());
    s.object.reset();
  }
}

void PhysicsWorld::Impl::ApplyGravity(BodySlot& b) {
  btRigidBody& body = *b.body;
  if (b.rb->useGravity()) {
    body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(world.getGravity());
  } else {
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
  }
}

void PhysicsWorld::Impl::ApplyMass(BodySlot& b) {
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
  // A body that never turns keeps no spin for the gyroscopic term to act on
  // (it comes to zero), so the solver need not work it out every step.
  int flags = body.getFlags() | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
  if (b.angularFactor.isZero()) flags &= ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
  body.setFlags(flags);
  body.updateInertiaTensor();
}

// Rebuilds a body's compound from its colliders and puts it back into the
// world, or onto the fast path; removing it first drops Bullet's cached
// pairs, which refer to the old shapes.
void PhysicsWorld::Impl::RebuildBody(BodySlot& b) {
  Rigidbody& rb = *b.rb;
  btRigidBody& body = *b.body;
  if (b.fast) LeaveFastPath(b);
  if (b.inWorld) {
    world.removeRigidBody(&body);
    b.inWorld = false;
  }
  b.kinematic = rb.isKinematic();
  b.layer = rb.gameObject().layer;
  CountMover(b.countedLayer, b.layer);
  if (FitsFastPath(b)) {
    JoinFastPath(b);
    return;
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
  // A body of one collider on its own object (a fighter) uses that shape as
  // it is: Bullet's compound costs time in every test.
  ColliderSlot* only = b.children.size() == 1 ? b.children[0] : nullptr;
  b.offsetFolded = FoldsOffset(b);
  bool direct = b.offsetFolded || (only && &only->collider->gameObject() == &rb.gameObject() &&
                                   only->builtCenter == Vec3::Zero());
  body.setCollisionShape(direct ? only->shape.get() : compound.get());
  b.compound.swap(compound);
  b.offset.setIdentity();
  if (b.offsetFolded) {
    Vec3 centre = Scale(rb.transform().lossyScale(), only->builtCenter);
    if (centre.IsFinite()) b.offset.setOrigin(Bt(centre));
  }
  b.offsetInverse = b.offset.inverse();
  ApplyMass(b);
  body.setCenterOfMassTransform(pose * b.offset);
  body.setLinearVelocity(b.kinematic ? btVector3(0, 0, 0) : Bt(rb.velocity_));
  body.setAngularVelocity(btVector3(0, 0, 0));
  b.version = rb.transform().version();
  world.addRigidBody(&body, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
  body.forceActivationState(DISABLE_DEACTIVATION);
  ApplyGravity(b);
  b.inWorld = true;
}

void PhysicsWorld::Impl::Readd(ColliderSlot& s) {
  if (!s.object) return;
  int state = s.object->getActivationState();
  world.removeCollisionObject(s.object.get());
  world.addCollisionObject(s.object.get(), btBroadphaseProxy::AllFilter,
                           btBroadphaseProxy::AllFilter);
  s.object->forceActivationState(state);
}

void PhysicsWorld::Impl::Readd(BodySlot& b) {
  if (!b.inWorld) return;
  world.removeRigidBody(b.body.get());
  world.addRigidBody(b.body.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
  b.body->forceActivationState(DISABLE_DEACTIVATION);
  ApplyGravity(b);
}

void PhysicsWorld::Impl::CountMover(int& counted, int layer) {
  if (counted >= 0 && --movers[counted] == 0) {
    moverMask &= ~LayerBit(counted);
    replace = true;
  }
  if (layer >= 0 && movers[layer & 31]++ == 0) {
    moverMask |= LayerBit(layer);
    replace = true;
  }
  counted = layer >= 0 ? layer & 31 : -1;
}

// Bullet's body then sits at the collider's centre. Only a body that never
// turns may do that: its centre of mass moves from the object's origin to
// there, which a body that turns would feel.
bool PhysicsWorld::Impl::FoldsOffset(const BodySlot& b) const {
  if (b.children.size() != 1 || b.kinematic || !AngularFactor(*b.rb).isZero()) return false;
  const ColliderSlot& only = *b.children[0];
  return &only.collider->gameObject() == &b.rb->gameObject() && !(only.builtCenter == Vec3::Zero());
}

bool PhysicsWorld::Impl::FitsFastPath(const BodySlot& b) const {
  if (!owner->fastLinks || !b.kinematic || b.children.size() != 1) return false;
  const ColliderSlot& s = *b.children[0];
  return !s.trigger && s.built.kind == ShapeKind::Sphere &&
         &s.collider->gameObject() == &b.rb->gameObject() &&
         (layers[b.layer & 31] & moverMask) == 0;
}

void PhysicsWorld::Impl::JoinFastPath(BodySlot& b) {
  ColliderSlot& s = *b.children[0];
  s.child = 0;
  const Transform& t = b.rb->transform();
  FastLinks::Link link{};
  link.slot = &s;
  link.body = &b;
  link.collider = s.collider;
  link.inputs = s.builtInputs;
  link.offset = s.builtCenter;
  link.layer = b.layer;
  link.object = &b.rb->gameObject().layer;
  link.transform = &t;
  link.id = s.id;
  link.version = s.version = b.version = t.version();
  link.origin = t.position();
  link.velocity = b.rb->carried_;
  link.scale = t.lossyScale();
  Vec3 center;
  Quat rotation;
  ColliderPlace(*s.collider, center, rotation);
  if (!center.IsFinite() || !link.origin.IsFinite()) center = link.origin = Vec3::Zero();
  link.center = center;
  link.radius = s.built.radius;
  link.meets = layers[b.layer & 31];
  // What it touched in Bullet it still touches: no second begin.
  touching.EraseIf([&](const PairKey& k) {
    if (k.a != s.id && k.b != s.id) return false;
    if (link.touchCount < FastLinks::kMaxTouching)
      link.touching[link.touchCount++] = k.a == s.id ? k.b : k.a;
    return true;
  });
  fast.AddLink(link);
  b.fast = true;
  syncedBodies.Remove(b);
  syncedColliders.Remove(s);
}

void PhysicsWorld::Impl::LeaveFastPath(BodySlot& b) {
  ColliderSlot& s = *b.children[0];
  b.rb->carried_ = fast.links()[size_t(s.link)].velocity;
  for (uint64_t other : fast.RemoveLink(s)) touching.Insert(MakeKey(s.id, other));
  b.fast = false;
  syncedBodies.Add(b);
  syncedColliders.Add(s);
}

void PhysicsWorld::Impl::Replace() {
  for (auto& bp : bodies) {
    BodySlot& b = *bp;
    if (b.fast != FitsFastPath(b))
      RebuildBody(b);
    else if (b.fast)
      fast.links()[size_t(b.children[0]->link)].meets = layers[b.layer & 31];
  }
}

void PhysicsWorld::Impl::PurgeTouching(uint64_t id, bool heldByLinks) {
  touching.EraseIf([id](const PairKey& k) { return k.a == id || k.b == id; });
  if (heldByLinks) fast.Forget(id);
}

}  // namespace hl
