#include "engine/physics/sphere_contact.h"

#include <algorithm>
#include <cmath>

namespace hl {

namespace {

// Below this a direction is taken as none, and a fixed axis stands in.
constexpr float kTiny = 1e-9f;

float Sign(float v) {
  return v < 0 ? -1.0f : 1.0f;
}

// Nearest point of the shape's surface to `p` (in the shape's space), the
// outward normal there, and whether `p` is inside.
struct Nearest {
  Vec3 surface;
  Vec3 normal;
  float distance;  // from p to the surface, negative inside
};

Nearest OnBox(Vec3 p, Vec3 h) {
  Vec3 q{Clamp(p.x, -h.x, h.x), Clamp(p.y, -h.y, h.y), Clamp(p.z, -h.z, h.z)};
  Vec3 d = p - q;
  float len = d.Length();
  if (len > kTiny) return {q, d / len, len};
  // Inside: out through the nearest face.
  float dx = h.x - std::fabs(p.x), dy = h.y - std::fabs(p.y), dz = h.z - std::fabs(p.z);
  if (dx <= dy && dx <= dz) return {{Sign(p.x) * h.x, p.y, p.z}, {Sign(p.x), 0, 0}, -dx};
  if (dy <= dz) return {{p.x, Sign(p.y) * h.y, p.z}, {0, Sign(p.y), 0}, -dy};
  return {{p.x, p.y, Sign(p.z) * h.z}, {0, 0, Sign(p.z)}, -dz};
}

Nearest OnCylinder(Vec3 p, float r, float hh) {
  float radial = std::sqrt(p.x * p.x + p.z * p.z);
  Vec3 out = radial > kTiny ? Vec3{p.x / radial, 0, p.z / radial} : Vec3{1, 0, 0};
  float k = std::min(radial, r);
  Vec3 q{out.x * k, Clamp(p.y, -hh, hh), out.z * k};
  Vec3 d = p - q;
  float len = d.Length();
  if (len > kTiny) return {q, d / len, len};
  float side = r - radial, cap = hh - std::fabs(p.y);
  if (side <= cap) return {{out.x * r, p.y, out.z * r}, out, -side};
  return {{p.x, Sign(p.y) * hh, p.z}, {0, Sign(p.y), 0}, -cap};
}

// A capsule of straight half segment `hh` (a sphere when zero).
Nearest OnCapsule(Vec3 p, float r, float hh) {
  Vec3 axis{0, Clamp(p.y, -hh, hh), 0};
  Vec3 d = p - axis;
  float len = d.Length();
  Vec3 n = len > kTiny ? d / len : Vec3{1, 0, 0};
  return {axis + n * r, n, len - r};
}

}  // namespace

float EdgeRounding(const ColliderShape& shape) {
  constexpr float kMost = 0.04f;
  constexpr float kShare = 0.2f;  // of the smallest half extent
  switch (shape.kind) {
    case ShapeKind::Box:
      return std::min(kMost, kShare * 0.5f * std::min({shape.size.x, shape.size.y, shape.size.z}));
    case ShapeKind::Cylinder:
      return std::min(kMost, kShare * std::min(shape.radius, 0.5f * shape.height));
    case ShapeKind::Sphere:
    case ShapeKind::Capsule:
      break;
  }
  return 0;
}

PlacedShape PlaceShape(const ColliderShape& shape, Vec3 position, Quat rotation) {
  PlacedShape s;
  s.kind = shape.kind;
  s.position = position;
  s.rotation = rotation;
  s.half = shape.size * 0.5f;
  s.radius = shape.radius;
  s.rounding = EdgeRounding(shape);
  switch (shape.kind) {
    case ShapeKind::Sphere:
      break;
    case ShapeKind::Capsule:
      s.halfHeight = std::max(0.0f, shape.height * 0.5f - shape.radius);
      break;
    case ShapeKind::Cylinder:
      s.halfHeight = shape.height * 0.5f;
      break;
    case ShapeKind::Box:
      break;
  }
  return s;
}

void ShapeBounds(const PlacedShape& s, Vec3& lo, Vec3& hi) {
  Vec3 ext;
  if (s.kind == ShapeKind::Sphere) {
    ext = Vec3::One() * s.radius;
  } else {
    Vec3 local = s.kind == ShapeKind::Box
                     ? s.half
                     : Vec3{s.radius, s.halfHeight + (s.kind == ShapeKind::Capsule ? s.radius : 0),
                            s.radius};
    // The extent along each world axis of the turned box that holds the shape.
    Vec3 ax = s.rotation * Vec3{1, 0, 0}, ay = s.rotation * Vec3{0, 1, 0},
         az = s.rotation * Vec3{0, 0, 1};
    ext = {std::fabs(ax.x) * local.x + std::fabs(ay.x) * local.y + std::fabs(az.x) * local.z,
           std::fabs(ax.y) * local.x + std::fabs(ay.y) * local.y + std::fabs(az.y) * local.z,
           std::fabs(ax.z) * local.x + std::fabs(ay.z) * local.y + std::fabs(az.z) * local.z};
  }
  lo = s.position - ext;
  hi = s.position + ext;
}

SphereContact SphereAgainst(Vec3 center, float radius, const PlacedShape& s) {
  Vec3 p = s.rotation.Inverse() * (center - s.position);
  Nearest n;
  // A rounded shape is its inner shape grown by the rounding all round.
  float m = s.rounding;
  switch (s.kind) {
    case ShapeKind::Box:
      n = OnBox(p, s.half - Vec3::One() * m);
      break;
    case ShapeKind::Cylinder:
      n = OnCylinder(p, s.radius - m, s.halfHeight - m);
      break;
    case ShapeKind::Capsule:
      n = OnCapsule(p, s.radius, s.halfHeight);
      break;
    case ShapeKind::Sphere:
    default:
      n = OnCapsule(p, s.radius, 0);
      break;
  }
  if (m > 0) {
    n.surface = n.surface + n.normal * m;
    n.distance -= m;
  }
  SphereContact c;
  c.separation = n.distance - radius;
  c.normal = s.rotation * n.normal;
  Vec3 onShape = s.position + s.rotation * n.surface;
  Vec3 onSphere = center - c.normal * radius;
  c.point = (onShape + onSphere) * 0.5f;
  return c;
}

bool RayIntoSphere(Vec3 origin, Vec3 dir, float reach, Vec3 center, float radius, float& t) {
  Vec3 m = origin - center;
  float c = Dot(m, m) - radius * radius;
  if (c <= 0) return false;  // starts inside
  float b = Dot(m, dir);
  if (b > 0) return false;  // points away
  float disc = b * b - c;
  if (disc < 0) return false;
  t = -b - std::sqrt(disc);
  return t <= reach;
}

}  // namespace hl
