#include "client/meshes.h"

#include <cmath>

namespace hl {

namespace {

// Enough segments to read as round at arena distances while 2,000 of them
// stay cheap for a software rasteriser.
constexpr int kSlices = 20;
constexpr int kStacks = 12;

void Quad(MeshData& m, uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
  m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

uint16_t Add(MeshData& m, Vec3 p, Vec3 n) {
  m.vertices.push_back({p, n});
  return static_cast<uint16_t>(m.vertices.size() - 1);
}

MeshData Box() {
  MeshData m;
  const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (Vec3 n : normals) {
    // Two axes spanning the face, ordered so that u x v = n.
    Vec3 u = std::fabs(n.y) > 0.5f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
    Vec3 v = Cross(n, u);
    u = Cross(v, n);
    Vec3 c = n * 0.5f;
    uint16_t a = Add(m, c - u * 0.5f - v * 0.5f, n);
    uint16_t b = Add(m, c + u * 0.5f - v * 0.5f, n);
    uint16_t d = Add(m, c + u * 0.5f + v * 0.5f, n);
    uint16_t e = Add(m, c - u * 0.5f + v * 0.5f, n);
    Quad(m, a, b, d, e);
  }
  return m;
}

// A surface of revolution about y through profile points (radius, height)
// running from the bottom up, with their outward normals in the x-y plane.
struct ProfilePoint {
  float r, y, nr, ny;
};

void Revolve(MeshData& m, const std::vector<ProfilePoint>& profile) {
  auto base = static_cast<uint16_t>(m.vertices.size());
  for (const ProfilePoint& p : profile)
    for (int s = 0; s <= kSlices; ++s) {
      float a = 2 * kPi * s / kSlices;
      float cs = std::cos(a), sn = std::sin(a);
      Add(m, {p.r * cs, p.y, p.r * sn}, {p.nr * cs, p.ny, p.nr * sn});
    }
  int ring = kSlices + 1;
  for (size_t i = 0; i + 1 < profile.size(); ++i)
    for (int s = 0; s < kSlices; ++s) {
      auto a = static_cast<uint16_t>(base + i * ring + s);
      auto b = static_cast<uint16_t>(a + 1);
      auto c = static_cast<uint16_t>(a + ring + 1);
      auto d = static_cast<uint16_t>(a + ring);
      // Angle grows from +x towards +z, which seen from outside runs
      // clockwise, hence the order a, d, c, b.
      Quad(m, a, d, c, b);
    }
}

void Arc(std::vector<ProfilePoint>& out, float radius, float centerY, float from, float to,
         int steps) {
  for (int i = 0; i <= steps; ++i) {
    float a = from + (to - from) * i / steps;  // angle from the -y pole
    float nr = std::sin(a), ny = -std::cos(a);
    out.push_back({radius * nr, centerY + radius * ny, nr, ny});
  }
}

MeshData Sphere() {
  MeshData m;
  std::vector<ProfilePoint> p;
  Arc(p, 0.5f, 0, 0, kPi, kStacks);
  Revolve(m, p);
  return m;
}

MeshData Capsule() {
  MeshData m;
  std::vector<ProfilePoint> p;
  Arc(p, 0.5f, -0.5f, 0, kPi / 2, kStacks / 2);
  Arc(p, 0.5f, 0.5f, kPi / 2, kPi, kStacks / 2);
  Revolve(m, p);
  return m;
}

MeshData Cylinder() {
  MeshData m;
  // Separate rings for the caps keep their normals flat.
  Revolve(m, {{0, -1, 0, -1}, {0.5f, -1, 0, -1}});
  Revolve(m, {{0.5f, -1, 1, 0}, {0.5f, 1, 1, 0}});
  Revolve(m, {{0.5f, 1, 0, 1}, {0, 1, 0, 1}});
  return m;
}

MeshData Plane() {
  MeshData m;
  Vec3 n{0, 1, 0};
  uint16_t a = Add(m, {-0.5f, 0, -0.5f}, n);
  uint16_t b = Add(m, {-0.5f, 0, 0.5f}, n);
  uint16_t c = Add(m, {0.5f, 0, 0.5f}, n);
  uint16_t d = Add(m, {0.5f, 0, -0.5f}, n);
  Quad(m, a, b, c, d);
  return m;
}

MeshData ChainLink() {
  // A torus about x: outer diameter 1, in the y-z plane.
  MeshData m;
  constexpr float kMajor = 0.38f, kMinor = 0.12f;
  constexpr int kTube = 8;
  for (int i = 0; i <= kSlices; ++i) {
    float u = 2 * kPi * i / kSlices;
    Vec3 dir{0, std::cos(u), std::sin(u)};
    for (int j = 0; j <= kTube; ++j) {
      float v = 2 * kPi * j / kTube;
      Vec3 n = dir * std::cos(v) + Vec3{1, 0, 0} * std::sin(v);
      Add(m, dir * kMajor + n * kMinor, n);
    }
  }
  int ring = kTube + 1;
  for (int i = 0; i < kSlices; ++i)
    for (int j = 0; j < kTube; ++j) {
      auto a = static_cast<uint16_t>(i * ring + j);
      auto b = static_cast<uint16_t>(a + 1);
      auto c = static_cast<uint16_t>(a + ring + 1);
      auto d = static_cast<uint16_t>(a + ring);
      Quad(m, a, d, c, b);
    }
  return m;
}

}  // namespace

MeshData BuildPrimitive(Primitive shape) {
  switch (shape) {
    case Primitive::Box:
      return Box();
    case Primitive::Sphere:
      return Sphere();
    case Primitive::Capsule:
      return Capsule();
    case Primitive::Cylinder:
      return Cylinder();
    case Primitive::Plane:
      return Plane();
    case Primitive::ChainLink:
      return ChainLink();
  }
  return Box();
}

}  // namespace hl
