/*
 * Finds which link spheres have begun touching static solids, and which link a ray enters first.
 * Links and solids sit in swap-removed arrays and each slot stores its element's index, so a
 * removal must also update the slot of the element it moved. Sixteen consecutive links share a
 * block of bounds and layers, tested before any single link. Each step needs BeginBlocks, then
 * Include for every link, then Detect, which compares new touches with the stored ones; links
 * added in between widen their block through Grow.
 */
#include "engine/physics/fast_links.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "engine/physics/physics.h"
#include "engine/physics/world_slots.h"

namespace hl {

namespace {

bool Overlap(Vec3 alo, Vec3 ahi, Vec3 blo, Vec3 bhi) {
  return alo.x <= bhi.x && blo.x <= ahi.x && alo.y <= bhi.y && blo.y <= ahi.y && alo.z <= bhi.z &&
         blo.z <= ahi.z;
}

Vec3 Min(Vec3 a, Vec3 b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
Vec3 Max(Vec3 a, Vec3 b) {
  return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

// Whether a ray meets a box of bounds within `reach` (slab test).
bool RayHitsBounds(Vec3 origin, Vec3 inv, float reach, Vec3 lo, Vec3 hi) {
  // Starting at 0 makes a box behind the origin miss and one around it hit. From x = 0 along +x, a
  // box from 2 to 4 leaves 2..4 within reach 10, but 2..1, a miss, within reach 1.
  float t0 = 0, t1 = reach;
  const float o[3] = {origin.x, origin.y, origin.z}, d[3] = {inv.x, inv.y, inv.z};
  const float l[3] = {lo.x, lo.y, lo.z}, h[3] = {hi.x, hi.y, hi.z};
  for (int i = 0; i < 3; ++i) {
    float a = (l[i] - o[i]) * d[i], b = (h[i] - o[i]) * d[i];
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return false;
  }
  return true;
}

}  // namespace

void FastLinks::AddLink(const Link& link) {
  link.slot->link = int(links_.size());
  links_.push_back(link);
  // Touches brought along are in no solid's `touchers` yet, so Touched answers true for every
  // solid until the next Detect.
  carried_ = carried_ || link.touchCount > 0;
  Grow(links_.size() - 1);
}

std::vector<uint64_t> FastLinks::RemoveLink(ColliderSlot& slot) {
  assert(slot.link >= 0 && size_t(slot.link) < links_.size() && "not on the fast path");
  size_t i = size_t(slot.link);
  std::vector<uint64_t> was(links_[i].touching, links_[i].touching + links_[i].touchCount);
  slot.link = -1;
  // The last link fills the hole, perhaps in another block, so its slot is repointed and the block
  // it enters must grow around it.
  if (i + 1 != links_.size()) {
    links_[i] = links_.back();
    links_[i].slot->link = int(i);
    links_.pop_back();
    Grow(i);
  } else {
    links_.pop_back();
  }
  // Rounds up, dropping a last block left empty: 33 links need 3 blocks, 32 need 2.
  blocks_.resize((links_.size() + kBlock - 1) / kBlock);
  return was;
}

void FastLinks::AddSolid(ColliderSlot& slot, uint64_t id, int layer, const PlacedShape& shape) {
  slot.solid = int(solids_.size());
  solids_.push_back({&slot, id, LayerBit(layer), shape, {}, {}, 0});
  ShapeBounds(shape, solids_.back().lo, solids_.back().hi);
}

void FastLinks::MoveSolid(ColliderSlot& slot, int layer, const PlacedShape& shape) {
  assert(slot.solid >= 0 && "not a fast path solid");
  Solid& s = solids_[size_t(slot.solid)];
  s.layerBit = LayerBit(layer);
  s.shape = shape;
  ShapeBounds(shape, s.lo, s.hi);
}

void FastLinks::RemoveSolid(ColliderSlot& slot) {
  assert(slot.solid >= 0 && size_t(slot.solid) < solids_.size() && "not a fast path solid");
  size_t i = size_t(slot.solid);
  slot.solid = -1;
  if (i + 1 != solids_.size()) {
    solids_[i] = solids_.back();
    solids_[i].slot->solid = int(i);
  }
  solids_.pop_back();
}

bool FastLinks::Touched(const ColliderSlot& solid) const {
  return carried_ || (solid.solid >= 0 && solids_[size_t(solid.solid)].touchers > 0);
}

void FastLinks::Forget(uint64_t id) {
  for (Link& l : links_) {
    uint64_t* end = std::remove(l.touching, l.touching + l.touchCount, id);
    l.touchCount = int(end - l.touching);
  }
}

void FastLinks::Grow(size_t index) {
  size_t b = index / kBlock;
  const Link& l = links_[index];
  Vec3 r = Vec3::One() * l.radius;
  if (b >= blocks_.size()) {
    blocks_.resize(b + 1, {l.center - r, l.center + r, l.meets, l.touchCount > 0});
    return;
  }
  Block& block = blocks_[b];
  block.lo = Min(block.lo, l.center - r);
  block.hi = Max(block.hi, l.center + r);
  block.meets |= l.meets;
  block.touching = block.touching || l.touchCount > 0;
}

void FastLinks::BeginBlocks() {
  blocks_.resize((links_.size() + kBlock - 1) / kBlock);
  for (Block& block : blocks_) {
    // Inverted bounds let the first Include set both ends. `touching` is kept, because Detect
    // needs it to revisit links that still hold touches.
    block.lo = Vec3::One() * std::numeric_limits<float>::max();
    block.hi = Vec3::One() * -std::numeric_limits<float>::max();
    block.meets = 0;
  }
}

void FastLinks::Detect(float touch, CountsFn counts, const void* context,
                       std::vector<Begin>& begins) {
  // The solids near each block, gathered once per block.
  std::vector<Solid*> near;
  near.reserve(solids_.size());
  for (Solid& s : solids_) s.touchers = 0;
  carried_ = false;
  Vec3 margin = Vec3::One() * touch;
  for (size_t b = 0; b < blocks_.size(); ++b) {
    Block& block = blocks_[b];
    near.clear();
    for (Solid& s : solids_)
      if ((block.meets & s.layerBit) && Overlap(block.lo - margin, block.hi + margin, s.lo, s.hi))
        near.push_back(&s);
    // A block near nothing is still walked if its links held touches, so their lists empty and a
    // later contact begins anew.
    if (near.empty() && !block.touching) continue;
    block.touching = false;
    size_t end = std::min(links_.size(), (b + 1) * kBlock);
    for (size_t i = b * kBlock; i < end; ++i) {
      Link& l = links_[i];
      uint64_t now[kMaxTouching];
      int nowCount = 0;
      Vec3 r = Vec3::One() * (l.radius + touch);
      size_t first = begins.size();
      for (Solid* s : near) {
        if (!(l.meets & s->layerBit) || !Overlap(l.center - r, l.center + r, s->lo, s->hi))
          continue;
        SphereContact c = SphereAgainst(l.center, l.radius, s->shape);
        // A pair refused by `counts` is not stored as touching, so it begins once it is accepted
        // while still in reach.
        if (c.separation > touch || !counts(context, l, *s)) continue;
        if (nowCount == kMaxTouching) break;
        now[nowCount++] = s->id;
        ++s->touchers;
        // `touching` still holds the previous step's solids until the loop ends: with 4 stored and
        // 4 and 9 found now, only 9 begins.
        if (std::find(l.touching, l.touching + l.touchCount, s->id) == l.touching + l.touchCount)
          begins.push_back({l.slot->collider, s->slot->collider, c});
      }
      // A link that meets two solids at once (a wall corner) hears of the
      // one it went deeper into first: that is the wall it ran into.
      if (begins.size() - first > 1)
        std::sort(begins.begin() + ptrdiff_t(first), begins.end(),
                  [](const Begin& x, const Begin& y) {
                    return x.contact.separation < y.contact.separation;
                  });
      std::copy(now, now + nowCount, l.touching);
      l.touchCount = nowCount;
      block.touching = block.touching || nowCount > 0;
    }
  }
}

const FastLinks::Link* FastLinks::Raycast(Vec3 origin, Vec3 dir, float reach, uint32_t mask,
                                          float& t) const {
  const float big = std::numeric_limits<float>::max();
  // A zero component gets a huge finite inverse, since infinity times 0, for an origin level with
  // a face, would give NaN.
  Vec3 inv{dir.x != 0 ? 1 / dir.x : big, dir.y != 0 ? 1 / dir.y : big,
           dir.z != 0 ? 1 / dir.z : big};
  const Link* best = nullptr;
  float nearest = reach;
  for (size_t b = 0; b < blocks_.size(); ++b) {
    if (!RayHitsBounds(origin, inv, nearest, blocks_[b].lo, blocks_[b].hi)) continue;
    size_t end = std::min(links_.size(), (b + 1) * kBlock);
    for (size_t i = b * kBlock; i < end; ++i) {
      const Link& l = links_[i];
      float at;
      if (!RayIntoSphere(origin, dir, nearest, l.center, l.radius, at)) continue;
      // Checked before `nearest` shrinks, so a link on an unwanted layer does not hide one behind
      // it.
      if (!(mask & LayerBit(l.slot->collider->gameObject().layer))) continue;
      nearest = at;
      best = &l;
    }
  }
  // On a miss this is `reach` itself; only the returned pointer tells the two apart.
  t = nearest;
  return best;
}

}  // namespace hl
