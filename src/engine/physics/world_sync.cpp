// Poses in and out: what game code changed since the last step goes to
// Bullet and the fast path before it, what Bullet moved comes back after it.
#include "engine/physics/rigidbody.h"
#include "engine/physics/world_impl.h"

namespace hl {

void PhysicsWorld::Impl::SyncIn(float dt) {
  if (refilter) {
    refilter = false;
    replace = true;
    for (auto& s : colliders) Readd(*s);
    for (auto& b : bodies) Readd(*b);
  }
  if (owner->fastLinks != fastWas) {
    fastWas = owner->fastLinks;
    replace = true;
  }
  if (replace) {
    replace = false;
    Replace();
  }
  // Changes of place wait until the loops are done: they move slots between
  // the lists walked here.
  std::vector<BodySlot*> rebodied;
  std::vector<ColliderSlot*> rebound;
  for (BodySlot* bp : syncedBodies.list) {
    BodySlot& b = *bp;
    Rigidbody& rb = *b.rb;
    int layer = rb.gameObject().layer;
    if (SafeMass(rb.mass) != b.mass || AngularFactor(rb) != b.angularFactor) {
      // A body that may turn now can no longer sit at its collider's centre,
      // and one that may no longer turn now can.
      if (b.offsetFolded != FoldsOffset(b)) {
        rebodied.push_back(&b);
        continue;
      }
      ApplyMass(b);
    }
    if (layer != b.layer) {
      b.layer = layer;
      CountMover(b.countedLayer, layer);
      if (FitsFastPath(b)) {
        rebodied.push_back(&b);
        continue;
      }
      Readd(b);
    }
    const Transform& t = rb.transform();
    if (t.version() == b.version) continue;
    b.version = t.version();
    btTransform pose = BodyPose(t) * b.offset;
    if (!Finite(pose)) continue;
    if (b.kinematic) {
      // Keep the previous pose as the interpolation one: Bullet derives the
      // kinematic velocity from the two.
      b.body->setWorldTransform(pose);
    } else {
      b.body->setCenterOfMassTransform(pose);
    }
  }
  for (ColliderSlot* sp : syncedColliders.list) {
    ColliderSlot& s = *sp;
    Collider& c = *s.collider;
    if (c.isTrigger != s.trigger) {
      rebound.push_back(&s);
      continue;
    }
    uint64_t v = c.transform().version();
    // Scale reaches the shape through the transform, its fields directly.
    if (v != s.version || !SameInputs(c.shapeInputs(), s.builtInputs) ||
        !(c.center == s.builtCenter)) {
      if (!SameShape(c.shape(), s.built) || !(c.center == s.builtCenter)) {
        rebound.push_back(&s);
        continue;
      }
      s.builtInputs = c.shapeInputs();
    }
    if (s.object) {
      int layer = c.gameObject().layer;
      bool relayer = layer != s.layer;
      if (relayer) {
        s.layer = layer;
        if (s.trigger) CountMover(s.countedLayer, layer);
        Readd(s);
      }
      if (v == s.version && !relayer) continue;
      s.version = v;
      btTransform pose = ColliderPose(c);
      if (!Finite(pose)) continue;
      s.object->setWorldTransform(pose);
      if (s.trigger) continue;
      world.updateSingleAabb(s.object.get());
      Vec3 p;
      Quat r;
      ColliderPlace(c, p, r);
      fast.MoveSolid(s, s.layer, PlaceShape(s.built, p, r));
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
  SyncFastLinks(dt, rebodied, rebound);
  for (BodySlot* b : rebodied) RebuildBody(*b);
  for (ColliderSlot* s : rebound) {
    Unbind(*s);
    BuildShape(*s);
    Bind(*s);
  }
  // A body that changed layer above may have opened or closed the fast path
  // to others.
  if (replace) {
    replace = false;
    Replace();
  }
}

void PhysicsWorld::Impl::SyncFastLinks(float dt, std::vector<BodySlot*>& rebodied,
                                       std::vector<ColliderSlot*>& rebound) {
  std::vector<FastLinks::Link>& links = fast.links();
  fast.BeginBlocks();
  // The links' objects lie all over the heap: ask for those a few links
  // ahead while this one is read, or the loop waits on memory at every link.
  constexpr size_t kAhead = 12;
  for (size_t i = 0; i < links.size(); ++i) {
    if (i + kAhead < links.size()) {
      const FastLinks::Link& next = links[i + kAhead];
      const char* collider = reinterpret_cast<const char*>(next.collider);
      const char* transform = reinterpret_cast<const char*>(next.transform);
      __builtin_prefetch(collider);
      __builtin_prefetch(collider + 64);
      __builtin_prefetch(next.object);
      __builtin_prefetch(transform);
      __builtin_prefetch(transform + 64);
    }
    SyncLink(links[i], dt, rebodied, rebound);
    fast.Include(i);
  }
}

void PhysicsWorld::Impl::SyncLink(FastLinks::Link& l, float dt, std::vector<BodySlot*>& rebodied,
                                  std::vector<ColliderSlot*>& rebound) {
  Collider& c = *l.collider;
  if (c.isTrigger || !SameInputs(c.shapeInputs(), l.inputs) || !(c.center == l.offset)) {
    rebound.push_back(l.slot);
    return;
  }
  if (*l.object != l.layer) {
    rebodied.push_back(l.body);
    return;
  }
  uint64_t v = l.transform->version();
  if (v == l.version) {
    l.velocity = Vec3::Zero();
    return;
  }
  // A root object's own scale and position are its world ones: no walk up.
  const Transform& t = *l.transform;
  bool root = t.parent() == nullptr;
  if (!((root ? t.localScale() : t.lossyScale()) == l.scale)) {
    rebound.push_back(l.slot);
    return;
  }
  l.version = v;
  Vec3 origin = root ? t.localPosition() : t.position();
  Vec3 center = origin;
  if (!(l.offset == Vec3::Zero())) {
    Quat rotation;
    ColliderPlace(c, center, rotation);
  }
  if (!center.IsFinite() || !origin.IsFinite()) return;
  l.velocity = (origin - l.origin) / dt;
  l.origin = origin;
  l.center = center;
}

void PhysicsWorld::Impl::SyncOut() {
  for (BodySlot* bp : syncedBodies.list) {
    BodySlot& b = *bp;
    Rigidbody& rb = *b.rb;
    if (b.kinematic) {
      rb.carried_ = FromBt(b.body->getLinearVelocity());
      continue;
    }
    rb.velocity_ = FromBt(b.body->getLinearVelocity());
    btTransform pose = b.body->getWorldTransform();
    if (b.offsetFolded) pose = pose * b.offsetInverse;
    // The rotation is worked out of the matrix once, for the check and the
    // transform both.
    const btVector3& origin = pose.getOrigin();
    btQuaternion q = pose.getRotation();
    if (!Finite(origin, q)) continue;
    rb.transform().SetPositionAndRotation(FromBt(origin), FromBt(q));
    b.version = rb.transform().version();
  }
}

}  // namespace hl
