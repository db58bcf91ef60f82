#pragma once
// An exact contact of a capsule against a box for Bullet's dispatcher, in
// place of its general GJK test: every fighter stands on a box and walks
// into boxes, and the closest points of a segment and a box are a few
// lines of arithmetic. Bullet's box is its inner box rounded by the margin,
// and so is this one's.
#include <btBulletDynamicsCommon.h>

#include <memory>

namespace hl {

// One closest point of a capsule's segment and a box, in the box's frame.
struct CapsuleBoxPoint {
  btVector3 onBox;      // on the rounded box's surface
  btVector3 normal;     // unit, from the box towards the capsule
  btScalar separation;  // between the surfaces; negative when they overlap
};

inline constexpr int kCapsuleBoxMostPoints = 3;

// The contacts of the capsule whose segment runs from `a` to `b` (in the
// box's frame) against the box of inner half extents `inner` rounded by
// `rounding`: the segment's closest point, and each end of the segment
// apart from it, as a capsule lying on a face needs both, whose separation
// is below `reach`. Returns how many it wrote, or -1 when the segment
// reaches into the inner box, where the nearest way out is not a closest
// point and this test gives up.
int CapsuleBoxContacts(const btVector3& a, const btVector3& b, btScalar radius,
                       const btVector3& inner, btScalar rounding, btScalar reach,
                       CapsuleBoxPoint out[kCapsuleBoxMostPoints]);

// The create functions to register on a dispatcher for capsule against box,
// both orders. Cases the exact test gives up on go to what `config` would
// have made for the pair.
class CapsuleBoxAlgorithms {
 public:
  explicit CapsuleBoxAlgorithms(btCollisionConfiguration& config);
  ~CapsuleBoxAlgorithms();
  CapsuleBoxAlgorithms(const CapsuleBoxAlgorithms&) = delete;
  CapsuleBoxAlgorithms& operator=(const CapsuleBoxAlgorithms&) = delete;
  void Register(btCollisionDispatcher& dispatcher);

 private:
  struct Create;
  std::unique_ptr<Create> capsuleFirst_;
  std::unique_ptr<Create> boxFirst_;
};

}  // namespace hl
