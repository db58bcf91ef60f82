// Ray casts: Bullet's world for everything but the fast path's links, which
// are tested here, and the nearer hit wins.
#include <algorithm>

#include "engine/physics/rigidbody.h"
#include "engine/physics/world_impl.h"

namespace hl {

namespace {

// Nearest hit on a layer of the mask, skipping triggers.
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, uint32_t m,
              Collider* (*of)(const btCollisionObject*, int))
      : ClosestRayResultCallback(from, to), mask(m), colliderOf(of) {}
  uint32_t mask;
  Collider* (*colliderOf)(const btCollisionObject*, int);
  Collider* hitCollider = nullptr;
  // This replaces Bullet's own group and mask test, so layers are not judged here but in
  // addSingleResult, once the collider that was hit is known.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    // For a compound shape Bullet passes the child's index in m_triangleIndex; a hit without shape
    // info gets -1.
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = colliderOf(r.m_collisionObject, child);
    // Returning the fraction unchanged keeps the ray at its present length, so a collider behind
    // the rejected one can still be found.
    if (!c || !(mask & LayerBit(c->gameObject().layer))) return m_closestHitFraction;
    // A ray that starts inside a shape reports it at once; it is not a hit.
    if (r.m_hitFraction <= 0) return m_closestHitFraction;
    hitCollider = c;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
  }
};

void Fill(RaycastHit& hit, Collider& c, Vec3 point, Vec3 normal, float distance) {
  hit.collider = &c;
  hit.gameObject = &c.gameObject();
  Rigidbody* rb = c.attachedRigidbody();
  // A collider attached to a body reports the body's transform, though gameObject stays the
  // collider's own.
  hit.transform = rb ? &rb->transform() : &c.transform();
  hit.point = point;
  hit.normal = normal;
  hit.distance = distance;
}

}  // namespace

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                           uint32_t layerMask) const {
  hit = RaycastHit{};
  float length = direction.Length();
  if (!origin.IsFinite() || !std::isfinite(length) || length < 1e-9f) return false;
  // Written as a negation so that NaN is turned down along with zero and negative distances.
  if (!(maxDistance > 0)) return false;
  if (layerMask == kDefaultRaycastLayers) layerMask = defaultRaycastLayers;
  // The cap also keeps the end point finite when maxDistance is infinite.
  float reach = std::min(maxDistance, kMaxRayLength);
  Vec3 dir = direction / length;
  btVector3 from = Bt(origin), to = Bt(origin + dir * reach);
  RayCallback cb(from, to, layerMask, &Impl::ColliderOf);
  impl_->world.rayTest(from, to, cb);
  bool bullet = cb.hasHit() && cb.hitCollider;
  // Bullet reports a fraction of the ray, the fast path a distance: with a reach of 100 and a
  // fraction of 0.25, links are searched only up to 25. On a tie Bullet's hit stands.
  float nearest = bullet ? cb.m_closestHitFraction * reach : reach;
  float t;
  if (const FastLinks::Link* link = impl_->fast.Raycast(origin, dir, nearest, layerMask, t);
      link && (!bullet || t < nearest)) {
    Vec3 point = origin + dir * t;
    // The normal points from the link's centre to the hit point, as on a sphere.
    Fill(hit, *link->slot->collider, point, (point - link->center).Normalized(), t);
    return true;
  }
  if (!bullet) return false;
  Fill(hit, *cb.hitCollider, FromBt(cb.m_hitPointWorld), FromBt(cb.m_hitNormalWorld).Normalized(),
       cb.m_closestHitFraction * reach);
  return true;
}

}  // namespace hl
