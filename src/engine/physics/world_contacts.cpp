// What began touching in a step, from Bullet's manifolds and from the fast
// path, delivered once per pair to the components of both sides.
#include <unordered_map>

#include "engine/physics/rigidbody.h"
#include "engine/physics/world_impl.h"

namespace hl {

namespace {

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

// Whether a fast path pair that touches counts, as Bullet's pairs do: not
// switched off, and both made before this step's callbacks.
bool FastPairCounts(const void* context, const FastLinks::Link& link,
                    const FastLinks::Solid& solid) {
  const PairSet& ignored = *static_cast<const PairSet*>(context);
  if (!link.slot->collider->started() || !solid.slot->collider->started()) return false;
  return ignored.empty() || !ignored.count(MakeKey(link.id, solid.id));
}

}  // namespace

struct PhysicsWorld::Impl::Touch {
  Collider* a;
  Collider* b;
  PairKey key;
  float nearest;
  std::vector<ContactPoint> points;  // as seen from a
};

void PhysicsWorld::Impl::Report() {
  std::vector<FastLinks::Begin> fastBegins;
  fast.Detect(kTouch, FastPairCounts, &ignored, fastBegins);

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
  for (const FastLinks::Begin& fb : fastBegins) {
    touches.push_back({fb.link,
                       fb.solid,
                       MakeKey(IdOf(*fb.link), IdOf(*fb.solid)),
                       fb.contact.separation,
                       {{fb.contact.point, fb.contact.normal, fb.link, fb.solid}}});
    begins.push_back(touches.size() - 1);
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
