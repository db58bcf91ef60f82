#include "engine/physics/capsule_box.h"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>

#include <algorithm>
#include <new>

namespace hl {

namespace {

// Closer than this to the inner box the direction out is too poorly known
// to trust: the capsule is then sunk by nearly its whole radius.
constexpr btScalar kCore = btScalar(1e-5);
// Ends of the segment nearer than this to its closest point add nothing.
constexpr btScalar kApart = btScalar(1e-3);

btVector3 Clamped(const btVector3& p, const btVector3& e) {
  return {std::clamp(p.x(), -e.x(), e.x()), std::clamp(p.y(), -e.y(), e.y()),
          std::clamp(p.z(), -e.z(), e.z())};
}

// The parameter in [0, 1] of the point of a + t d nearest to the box [-e, e].
// The planes of the box's faces cut the segment into at most seven pieces;
// on each, every axis is either within its slab or past one face of it, so
// the squared distance is a quadratic in t with its least value in closed
// form. On a flat stretch the first point of it wins.
btScalar NearestOnSegment(const btVector3& a, const btVector3& d, const btVector3& e) {
  btScalar cuts[8];
  int n = 0;
  cuts[n++] = 0;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0) continue;
    for (btScalar face : {-e[i], e[i]}) {
      btScalar t = (face - a[i]) / d[i];
      if (!(t > 0 && t < 1)) continue;
      // In order as they come: there are at most six.
      int k = n++;
      for (; cuts[k - 1] > t; --k) cuts[k] = cuts[k - 1];
      cuts[k] = t;
    }
  }
  cuts[n++] = 1;
  btScalar best = 0, bestSq = SIMD_INFINITY;
  for (int k = 0; k + 1 < n; ++k) {
    btScalar t0 = cuts[k], t1 = cuts[k + 1];
    btScalar mid = (t0 + t1) / 2;
    btScalar square = 0, linear = 0;
    for (int i = 0; i < 3; ++i) {
      btScalar p = a[i] + mid * d[i];
      btScalar c;
      if (p > e[i])
        c = a[i] - e[i];
      else if (p < -e[i])
        c = a[i] + e[i];
      else
        continue;
      square += d[i] * d[i];
      linear += c * d[i];
    }
    btScalar t = square > 0 ? std::clamp(-linear / square, t0, t1) : t0;
    btVector3 p = a + d * t;
    btScalar sq = (p - Clamped(p, e)).length2();
    if (sq < bestSq) bestSq = sq, best = t;
  }
  return best;
}

// The contact of the sphere of `radius` round p; false when p is in the
// inner box's core, where the direction out is not known.
bool PointContact(const btVector3& p, btScalar radius, const btVector3& e, btScalar rounding,
                  CapsuleBoxPoint& out) {
  btVector3 q = Clamped(p, e);
  btVector3 v = p - q;
  btScalar distance = v.length();
  if (!(distance > kCore)) return false;
  out.normal = v / distance;
  out.onBox = q + out.normal * rounding;
  out.separation = distance - radius - rounding;
  return true;
}

// Bullet's own test for this pair goes on for the cases the exact one gives
// up on, on the same manifold.
class CapsuleBoxAlgorithm : public btActivatingCollisionAlgorithm {
 public:
  CapsuleBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                      const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                      bool boxFirst, btCollisionConfiguration& config)
      : btActivatingCollisionAlgorithm(ci, w0, w1), boxFirst_(boxFirst), config_(&config) {}

  ~CapsuleBoxAlgorithm() override {
    if (fallback_) {
      fallback_->~btCollisionAlgorithm();
      m_dispatcher->freeCollisionAlgorithm(fallback_);
    }
    if (manifold_) m_dispatcher->releaseManifold(manifold_);
  }

  void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                        const btDispatcherInfo& info, btManifoldResult* result) override {
    if (!manifold_) {
      if (!m_dispatcher->needsCollision(w0->getCollisionObject(), w1->getCollisionObject())) return;
      manifold_ = m_dispatcher->getNewManifold(w0->getCollisionObject(), w1->getCollisionObject());
    }
    result->setPersistentManifold(manifold_);
    const btCollisionObjectWrapper* capsuleSide = boxFirst_ ? w1 : w0;
    const btCollisionObjectWrapper* boxSide = boxFirst_ ? w0 : w1;
    auto* capsule = static_cast<const btCapsuleShape*>(capsuleSide->getCollisionShape());
    auto* box = static_cast<const btBoxShape*>(boxSide->getCollisionShape());
    const btTransform& boxPose = boxSide->getWorldTransform();
    btTransform inBox = boxPose.inverseTimes(capsuleSide->getWorldTransform());
    btVector3 half(0, 0, 0);
    half[capsule->getUpAxis()] = capsule->getHalfHeight();
    btScalar reach =
        manifold_->getContactBreakingThreshold() + result->m_closestPointDistanceThreshold;
    CapsuleBoxPoint points[kCapsuleBoxMostPoints];
    int n = CapsuleBoxContacts(inBox(-half), inBox(half), capsule->getRadius(),
                               box->getHalfExtentsWithoutMargin(), box->getMargin(), reach, points);
    if (n < 0) {
      Fallback(w0, w1).processCollision(w0, w1, info, result);
    } else {
      for (int i = 0; i < n; ++i) {
        const CapsuleBoxPoint& p = points[i];
        btVector3 normal = boxPose.getBasis() * p.normal;
        btVector3 onBox = boxPose(p.onBox);
        // Bullet wants the normal towards body 0 and the point on body 1.
        if (boxFirst_)
          result->addContactPoint(-normal, onBox + normal * p.separation, p.separation);
        else
          result->addContactPoint(normal, onBox, p.separation);
      }
    }
    result->refreshContactPoints();
  }

  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;  // no body here sweeps
  }

  void getAllContactManifolds(btManifoldArray& manifolds) override {
    if (manifold_) manifolds.push_back(manifold_);
  }

 private:
  btCollisionAlgorithm& Fallback(const btCollisionObjectWrapper* w0,
                                 const btCollisionObjectWrapper* w1) {
    if (!fallback_) {
      btCollisionAlgorithmConstructionInfo ci(m_dispatcher, 1);
      ci.m_manifold = manifold_;
      fallback_ = config_
                      ->getCollisionAlgorithmCreateFunc(w0->getCollisionShape()->getShapeType(),
                                                        w1->getCollisionShape()->getShapeType())
                      ->CreateCollisionAlgorithm(ci, w0, w1);
    }
    return *fallback_;
  }

  bool boxFirst_;
  btCollisionConfiguration* config_;
  btPersistentManifold* manifold_ = nullptr;
  btCollisionAlgorithm* fallback_ = nullptr;
};

// The dispatcher's pool hands out blocks the size of Bullet's largest
// algorithm.
static_assert(sizeof(CapsuleBoxAlgorithm) <= sizeof(btConvexConvexAlgorithm));

}  // namespace

int CapsuleBoxContacts(const btVector3& a, const btVector3& b, btScalar radius,
                       const btVector3& inner, btScalar rounding, btScalar reach,
                       CapsuleBoxPoint out[kCapsuleBoxMostPoints]) {
  btVector3 d = b - a;
  btScalar t = NearestOnSegment(a, d, inner);
  CapsuleBoxPoint nearest;
  if (!PointContact(a + d * t, radius, inner, rounding, nearest)) return -1;
  int n = 0;
  if (nearest.separation < reach) out[n++] = nearest;
  // A capsule lying along a face rests on both ends.
  btScalar length = d.length();
  for (btScalar end : {btScalar(0), btScalar(1)}) {
    if (std::abs(end - t) * length <= kApart) continue;
    CapsuleBoxPoint p;
    if (PointContact(a + d * end, radius, inner, rounding, p) && p.separation < reach) out[n++] = p;
  }
  return n;
}

struct CapsuleBoxAlgorithms::Create : btCollisionAlgorithmCreateFunc {
  btCollisionConfiguration* config = nullptr;
  btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                 const btCollisionObjectWrapper* w0,
                                                 const btCollisionObjectWrapper* w1) override {
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleBoxAlgorithm));
    return new (memory) CapsuleBoxAlgorithm(ci, w0, w1, m_swapped, *config);
  }
};

CapsuleBoxAlgorithms::CapsuleBoxAlgorithms(btCollisionConfiguration& config)
    : capsuleFirst_(std::make_unique<Create>()), boxFirst_(std::make_unique<Create>()) {
  capsuleFirst_->config = boxFirst_->config = &config;
  boxFirst_->m_swapped = true;
}

CapsuleBoxAlgorithms::~CapsuleBoxAlgorithms() = default;

void CapsuleBoxAlgorithms::Register(btCollisionDispatcher& dispatcher) {
  dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
                                         capsuleFirst_.get());
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE,
                                         boxFirst_.get());
}

}  // namespace hl
