#pragma once
// The physics world's fast path: kinematic sphere bodies whose layer meets
// nothing but static solids (the chain links, on the game's layers) live in
// flat arrays here instead of in Bullet's broadphase, which would re-insert
// almost every one of them each step. Each step they are culled in blocks of
// neighbours against the static solids' bounds and tested exactly; each link
// keeps the few solids it touches, so a pair begins once and begins again
// only after a step apart. The world decides who belongs here.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/physics/sphere_contact.h"

namespace hl {

class Collider;
class Transform;
struct BodySlot;
struct ColliderSlot;

class FastLinks {
 public:
  // A link touches this many solids at most (a wall corner is two).
  static constexpr int kMaxTouching = 6;

  // What the step reads of a link sits here, so a step that only moves it
  // reads its collider, transform and body and nothing else.
  struct Link {
    ColliderSlot* slot;
    BodySlot* body;
    Collider* collider;
    const Transform* transform;
    const int* object;  // its object's layer
    uint64_t id;        // the collider's
    uint64_t version;
    Vec3 center;
    Vec3 origin;  // the body's, for its velocity
    Vec3 velocity;
    Vec3 scale;          // lossy, as the shape was built
    ShapeInputs inputs;  // as the shape was built
    Vec3 offset;         // the collider's centre, in its object's space
    int layer;
    float radius;
    uint32_t meets;  // layers it collides with
    int touchCount;
    uint64_t touching[kMaxTouching];  // solid collider ids
  };
  struct Solid {
    ColliderSlot* slot;
    uint64_t id;
    uint32_t layerBit;
    PlacedShape shape;
    Vec3 lo, hi;
    int touchers;  // links touching it at the last Detect
  };
  // A pair that began touching this step.
  struct Begin {
    Collider* link;
    Collider* solid;
    SphereContact contact;  // as seen from the link
  };

  std::vector<Link>& links() { return links_; }
  const std::vector<Link>& links() const { return links_; }

  // The link joins with the solids it touched elsewhere, so they do not
  // begin again.
  void AddLink(const Link& link);
  // Hands back the solids it was touching, for the side it moves to.
  std::vector<uint64_t> RemoveLink(ColliderSlot& slot);
  void AddSolid(ColliderSlot& slot, uint64_t id, int layer, const PlacedShape& shape);
  void MoveSolid(ColliderSlot& slot, int layer, const PlacedShape& shape);
  void RemoveSolid(ColliderSlot& slot);
  // Whether a link may still hold the solid as touched.
  bool Touched(const ColliderSlot& solid) const;
  // Something left the world: no link still touches it.
  void Forget(uint64_t id);

  // The blocks' bounds are gathered anew as each link's centre is set for
  // the step: BeginBlocks, then Include every link.
  void BeginBlocks();
  void Include(size_t index) {
    const Link& l = links_[index];
    Block& block = blocks_[index / kBlock];
    block.lo = {std::min(block.lo.x, l.center.x - l.radius),
                std::min(block.lo.y, l.center.y - l.radius),
                std::min(block.lo.z, l.center.z - l.radius)};
    block.hi = {std::max(block.hi.x, l.center.x + l.radius),
                std::max(block.hi.y, l.center.y + l.radius),
                std::max(block.hi.z, l.center.z + l.radius)};
    block.meets |= l.meets;
  }
  // Says whether a touching pair counts at all (it may be switched off, or
  // made too late in the step).
  using CountsFn = bool (*)(const void* context, const Link& link, const Solid& solid);
  // Finds what touches now, at `touch` separation or less.
  void Detect(float touch, CountsFn counts, const void* context, std::vector<Begin>& begins);
  // Nearest link a ray enters within `reach`, of a layer in `mask`.
  const Link* Raycast(Vec3 origin, Vec3 dir, float reach, uint32_t mask, float& t) const;

 private:
  static constexpr size_t kBlock = 16;
  struct Block {
    Vec3 lo, hi;
    uint32_t meets;
    bool touching;  // a link of it touched something last step
  };
  void Grow(size_t index);

  std::vector<Link> links_;
  std::vector<Solid> solids_;
  std::vector<Block> blocks_;
  bool carried_ = false;  // a link joined holding touches since the last Detect
};

}  // namespace hl
