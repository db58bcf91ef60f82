#include "client/meshes.h"

#include <algorithm>
#include <cmath>

namespace hl {

namespace {

// Segments around and along the round shapes. The fine level reads as round
// up close; the coarse one is for shapes a few pixels across, which is most
// of a crowded arena and what keeps 2,000 of them cheap for a software
// rasteriser.
struct Detail {
  int slices, stacks, tube;
};
constexpr Detail kDetails[] = {{20, 12, 8}, {10, 6, 5}, {6, 4, 4}};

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

void Revolve(MeshData& m, const std::vector<ProfilePoint>& profile, int slices) {
  auto base = static_cast<uint16_t>(m.vertices.size());
  for (const ProfilePoint& p : profile)
    for (int s = 0; s <= slices; ++s) {
      float a = 2 * kPi * s / slices;
      float cs = std::cos(a), sn = std::sin(a);
      Add(m, {p.r * cs, p.y, p.r * sn}, {p.nr * cs, p.ny, p.nr * sn});
    }
  int ring = slices + 1;
  for (size_t i = 0; i + 1 < profile.size(); ++i)
    for (int s = 0; s < slices; ++s) {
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

MeshData Sphere(Detail d) {
  MeshData m;
  std::vector<ProfilePoint> p;
  Arc(p, 0.5f, 0, 0, kPi, d.stacks);
  Revolve(m, p, d.slices);
  return m;
}

MeshData Capsule(Detail d) {
  MeshData m;
  std::vector<ProfilePoint> p;
  Arc(p, 0.5f, -0.5f, 0, kPi / 2, d.stacks / 2);
  Arc(p, 0.5f, 0.5f, kPi / 2, kPi, d.stacks / 2);
  Revolve(m, p, d.slices);
  return m;
}

MeshData Cylinder(Detail d) {
  MeshData m;
  // Separate rings for the caps keep their normals flat.
  Revolve(m, {{0, -1, 0, -1}, {0.5f, -1, 0, -1}}, d.slices);
  Revolve(m, {{0.5f, -1, 1, 0}, {0.5f, 1, 1, 0}}, d.slices);
  Revolve(m, {{0.5f, 1, 0, 1}, {0, 1, 0, 1}}, d.slices);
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

MeshData ChainLink(Detail detail) {
  // A torus about x: outer diameter 1, in the y-z plane.
  MeshData m;
  constexpr float kMajor = 0.38f, kMinor = 0.12f;
  const int slices = detail.slices, tube = detail.tube;
  for (int i = 0; i <= slices; ++i) {
    float u = 2 * kPi * i / slices;
    Vec3 dir{0, std::cos(u), std::sin(u)};
    for (int j = 0; j <= tube; ++j) {
      float v = 2 * kPi * j / tube;
      Vec3 n = dir * std::cos(v) + Vec3{1, 0, 0} * std::sin(v);
      Add(m, dir * kMajor + n * kMinor, n);
    }
  }
  int ring = tube + 1;
  for (int i = 0; i < slices; ++i)
    for (int j = 0; j < tube; ++j) {
      auto a = static_cast<uint16_t>(i * ring + j);
      auto b = static_cast<uint16_t>(a + 1);
      auto c = static_cast<uint16_t>(a + ring + 1);
      auto d = static_cast<uint16_t>(a + ring);
      Quad(m, a, d, c, b);
    }
  return m;
}

}  // namespace

MeshData BuildPrimitive(Primitive shape, int level) {
  Detail d = kDetails[std::clamp(level, 0, kDetailLevels - 1)];
  switch (shape) {
    case Primitive::Box:
      return Box();
    case Primitive::Sphere:
      return Sphere(d);
    case Primitive::Capsule:
      return Capsule(d);
    case Primitive::Cylinder:
      return Cylinder(d);
    case Primitive::Plane:
      return Plane();
    case Primitive::ChainLink:
      return ChainLink(d);
  }
  return Box();
}

}  // namespace hl
