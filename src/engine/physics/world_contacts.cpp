// What began touching in a step, from Bullet's manifolds and from the fast
// path, delivered once per pair to the components of both sides.
#include <algorithm>

#include "engine/physics/rigidbody.h"
#include "engine/physics/world_impl.h"

namespace hl {

namespace {

// Calls `fn` on every started, active component that should hear about a
// contact of `c`: those of its object, and of its body's object if that is
// another one.
// A callback may add components to the object (they join the end, not yet
// started) but none leaves before the deferred destruction: walking by index
// up to the count there was at first calls those a copy would.
template <class F>
void ForRecipients(Collider& c, F&& fn) {
  auto visit = [&](GameObject& o) {
    const size_t count = o.components().size();
    for (size_t i = 0; i < count; ++i) {
      Component* comp = o.components()[i].get();
      if (!comp->destroyed() && comp->started() && comp->isActiveAndEnabled()) fn(*comp);
    }
  };
  visit(c.gameObject());
  if (Rigidbody* rb = c.attachedRigidbody(); rb && &rb->gameObject() != &c.gameObject())
    visit(rb->gameObject());
}

// Whether a fast path pair that touches counts, as Bullet's pairs do: not
// switched off, and both made before this step's callbacks.
bool FastPairCounts(const void* context, const FastLinks::Link& link,
                    const FastLinks::Solid& solid) {
  const PairSet& ignored = *static_cast<const PairSet*>(context);
  if (!link.slot->collider->started() || !solid.slot->collider->started()) return false;
  return ignored.empty() || !ignored.count(MakeKey(link.id, solid.id));
}

}  // namespace

void PhysicsWorld::Impl::Report() {
  Scratch& s = scratch;
  std::vector<FastLinks::Begin>& fastBegins = s.fastBegins;
  fastBegins.clear();
  fast.Detect(kTouch, FastPairCounts, &ignored, fastBegins);

  s.used = 0;
  std::vector<Touch>& touches = s.touches;
  int manifolds = dispatcher.getNumManifolds();
  // A manifold holds four points at most, each of them of one pair.
  s.where.Reset(size_t(manifolds) * 4);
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
      uint32_t& at = s.where.Find(key, [&](uint32_t t) { return touches[t].key; });
      if (at == 0) {
        s.Add(c0, c1, key, p.getDistance());
        at = uint32_t(s.used);
      }
      Touch& t = touches[at - 1];
      t.nearest = std::min(t.nearest, float(p.getDistance()));
      if (p.getDistance() > kTouch) continue;
      // Bullet's normal points from body 1 towards body 0.
      Vec3 normal = FromBt(p.m_normalWorldOnB);
      if (t.a != c0) normal = -normal;
      Vec3 point = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
      t.points.push_back({point, normal, t.a, t.b});
    }
  }
  std::vector<PairKey>& now = s.now.keys;
  now.clear();
  std::vector<size_t>& begins = s.begins;
  begins.clear();
  for (size_t i = 0; i < s.used; ++i) {
    Touch& t = touches[i];
    if (t.nearest > kTouch) continue;
    bool was = touching.Has(t.key);
    // Colliders made during this step report from the next one on.
    if (!t.a->started() || !t.b->started()) continue;
    now.push_back(t.key);
    if (!was) begins.push_back(i);
  }
  // Each pair is one touch: no key comes twice.
  std::sort(now.begin(), now.end());
  touching.keys.swap(now);
  for (const FastLinks::Begin& fb : fastBegins) {
    Touch& t =
        s.Add(fb.link, fb.solid, MakeKey(IdOf(*fb.link), IdOf(*fb.solid)), fb.contact.separation);
    t.points.push_back({fb.contact.point, fb.contact.normal, fb.link, fb.solid});
    begins.push_back(s.used - 1);
  }
  for (size_t i : begins) Deliver(touches[i]);
}

void PhysicsWorld::Impl::Deliver(Touch& t) {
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

}  // namespace hl
