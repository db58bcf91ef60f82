/*
 * Turns transforms into Bullet poses, sets up Bullet's world and answers which pairs it keeps. The
 * broadphase filter asks MayTouch, the dispatcher then asks Ignored about the pairs that stayed,
 * and ColliderOf leads a contact back to its collider. All three read the slot behind an object's
 * user pointer, and the user index tells a ColliderSlot from a BodySlot, so both must be set
 * before pairs are sought.
 */
#include "engine/physics/world_impl.h"

#include "engine/physics/rigidbody.h"

namespace hl {

btTransform BodyPose(const Transform& t) {
  return btTransform(Bt(t.rotation()), Bt(t.position()));
}

void ColliderPlace(const Collider& c, Vec3& position, Quat& rotation) {
  const Transform& t = c.transform();
  rotation = t.rotation();
  position = t.position();
  // Scaled first, then turned: a centre of (0, 1, 0) at scale 2, turned 90 degrees about z, lands
  // at (-2, 0, 0) from the origin.
  if (!(c.center == Vec3::Zero())) position = position + rotation * Scale(t.lossyScale(), c.center);
}

btTransform ColliderPose(const Collider& c) {
  Vec3 p;
  Quat r;
  ColliderPlace(c, p, r);
  return btTransform(Bt(r), Bt(p));
}

btVector3 AngularFactor(const Rigidbody& rb) {
  bool all = rb.freezeRotation;
  return btVector3(all || rb.freezeRotationX ? 0 : 1, all || rb.freezeRotationY ? 0 : 1,
                   all || rb.freezeRotationZ ? 0 : 1);
}

float SafeMass(float m) {
  // Not-a-number fails the comparison, so it ends at the minimum like zero, negative and infinite
  // masses; Bullet would take a zero mass as static.
  return m > kMinMass && std::isfinite(m) ? m : kMinMass;
}

bool SameShape(const ColliderShape& x, const ColliderShape& y) {
  return x.kind == y.kind && x.size == y.size && x.radius == y.radius && x.height == y.height;
}

PhysicsWorld::Impl::Impl(PhysicsWorld& o)
    : owner(&o), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
  dispatcher.impl = this;
  capsuleBox.Register(dispatcher);
  filter.impl = this;
  world.getPairCache()->setOverlapFilterCallback(&filter);
  world.setForceUpdateAllAabbs(false);  // statics are updated when moved
  broadphase.m_deferedcollide = true;
  world.setGravity(Bt(o.gravity_));
  std::fill(std::begin(layers), std::end(layers), kAllLayers);
}

Collider* PhysicsWorld::Impl::ColliderOf(const btCollisionObject* o, int child) {
  if (o->getUserIndex() == kOwnsCollider)
    return static_cast<ColliderSlot*>(o->getUserPointer())->collider;
  auto* b = static_cast<BodySlot*>(o->getUserPointer());
  if (b->children.empty()) return nullptr;
  // RebuildBody adds compound children in list order, so the index fits. A body that uses its lone
  // shape directly may report -1, which means child 0.
  if (child < 0 || child >= int(b->children.size())) child = 0;
  return b->children[size_t(child)]->collider;
}

bool PhysicsWorld::Impl::MayTouch(const btCollisionObject* a, const btCollisionObject* b) const {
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
  // A trigger on a registered body carries that body's id as its group, so it never meets its own
  // body.
  if (ga == gb) return false;
  return (layers[la & 31] & LayerBit(lb)) != 0;
}

namespace {
template <class F>
void ForColliders(const btCollisionObject* o, F&& fn) {
  if (o->getUserIndex() == kOwnsCollider) {
    fn(*static_cast<const ColliderSlot*>(o->getUserPointer()));
    return;
  }
  for (const ColliderSlot* s : static_cast<const BodySlot*>(o->getUserPointer())->children) fn(*s);
}
}  // namespace

bool PhysicsWorld::Impl::Ignored(const btCollisionObject* a, const btCollisionObject* b) const {
  if (ignored.empty()) return false;
  bool found = false;
  // One ignored pair stops the whole objects: if a body holds colliders 1 and 2 and {1, 3} is
  // ignored, 2 is not tested against 3 either.
  ForColliders(a, [&](const ColliderSlot& sa) {
    ForColliders(b, [&](const ColliderSlot& sb) {
      found = found || ignored.count(MakeKey(sa.id, sb.id)) > 0;
    });
  });
  return found;
}

btCollisionObject* PhysicsWorld::Impl::ObjectOf(const ColliderSlot& s) const {
  if (s.body) return s.body->body.get();
  return s.object.get();
}

void PhysicsWorld::Impl::CleanPair(const ColliderSlot& a, const ColliderSlot& b) {
  // Drops Bullet's cached contacts of a pair, so a pair switched off does not
  // keep pushing on stale points.
  btCollisionObject* oa = ObjectOf(a);
  btCollisionObject* ob = ObjectOf(b);
  // An object outside the world, such as a body on the fast path, has no broadphase handle and so
  // no cached pair.
  if (!oa || !ob || !oa->getBroadphaseHandle() || !ob->getBroadphaseHandle()) return;
  btOverlappingPairCache* cache = world.getPairCache();
  if (btBroadphasePair* p = cache->findPair(oa->getBroadphaseHandle(), ob->getBroadphaseHandle()))
    cache->cleanOverlappingPair(*p, &dispatcher);
}

}  // namespace hl
