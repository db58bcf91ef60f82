#pragma once
// Exact contact tests of a sphere against the collider shapes, for the
// physics world's fast path: chain links are small spheres, and testing them
// against a few boxes and round shapes directly costs far less than keeping a
// thousand of them in Bullet's broadphase.
#include "engine/math.h"
#include "engine/physics/collider.h"

namespace hl {

// A shape placed in the world. Round shapes stand along the local y axis.
struct PlacedShape {
  ShapeKind kind = ShapeKind::Box;
  Vec3 position;
  Quat rotation;
  Vec3 half;             // box: half extents
  float radius = 0;      // sphere, capsule, cylinder
  float halfHeight = 0;  // cylinder: half its height; capsule: half its straight segment
  // Boxes and cylinders have their edges rounded by this much, as Bullet
  // has them, so a link glancing off a wall's corner turns the same way on
  // either path.
  float rounding = 0;
};

// The rounding of a box's or cylinder's edges; small shapes get less, or
// theirs would turn inside out.
float EdgeRounding(const ColliderShape& shape);

PlacedShape PlaceShape(const ColliderShape& shape, Vec3 position, Quat rotation);

// The shape's world-space bounds.
void ShapeBounds(const PlacedShape& s, Vec3& lo, Vec3& hi);

struct SphereContact {
  // Gap between the surfaces; negative when they overlap.
  float separation = 0;
  // Midway between the two surfaces' nearest points.
  Vec3 point;
  // Unit, from the shape towards the sphere.
  Vec3 normal{0, 1, 0};
};

SphereContact SphereAgainst(Vec3 center, float radius, const PlacedShape& s);

// Distance along a unit direction to where a ray first enters a sphere;
// false if it misses within `reach` or starts inside.
bool RayIntoSphere(Vec3 origin, Vec3 dir, float reach, Vec3 center, float radius, float& t);

}  // namespace hl
