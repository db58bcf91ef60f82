// The fast path's exact tests of a sphere against each collider shape:
// apart, touching, inside, over edges and corners, and with sizes clamped
// to the minimum.
#include "engine/physics/sphere_contact.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/physics/box_collider.h"

namespace hl::test {
namespace {

constexpr float kEps = 1e-4f;

ColliderShape Box(Vec3 size) {
  ColliderShape s;
  s.kind = ShapeKind::Box;
  s.size = size;
  return s;
}
ColliderShape Round(ShapeKind kind, float radius, float height) {
  ColliderShape s;
  s.kind = kind;
  s.radius = radius;
  s.height = height;
  s.size = {2 * radius, height, 2 * radius};
  return s;
}

struct Case {
  const char* name;
  ColliderShape shape;
  Vec3 center;  // of a sphere of radius 0.1, in the shape's space
  float separation;
  Vec3 normal;
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

// A 2 x 1 x 4 box keeps 0.04 of rounding on its edges; the cylinder (radius
// 0.5, height 2) too; the capsule (radius 0.5, height 2) has a straight
// segment of 1.
const ColliderShape kBox = Box({2, 1, 4});
const ColliderShape kCylinder = Round(ShapeKind::Cylinder, 0.5f, 2);
const ColliderShape kCapsule = Round(ShapeKind::Capsule, 0.5f, 2);
const ColliderShape kSphere = Round(ShapeKind::Sphere, 0.5f, 1);
const float kDiag = std::sqrt(0.5f);

const Case kCases[] = {
    {"boxFaceApart", kBox, {1.5f, 0, 0}, 0.4f, {1, 0, 0}},
    {"boxFaceTouching", kBox, {1.1f, 0, 1}, 0, {1, 0, 0}},
    {"boxFaceOverlap", kBox, {1.05f, 0.2f, -1}, -0.05f, {1, 0, 0}},
    {"boxInsideNearTop", kBox, {0.3f, 0.4f, 0.5f}, -0.2f, {0, 1, 0}},
    {"boxCentre", kBox, {0, 0, 0}, -0.6f, {0, 1, 0}},
    // Off an edge the normal leans out of the rounded edge.
    {"boxEdge",
     kBox,
     {1.5f, 0.9f, 0},
     std::hypot(0.54f, 0.44f) - 0.04f - 0.1f,
     Vec3{0.54f, 0.44f, 0}.Normalized()},
    {"boxCorner",
     kBox,
     {1.5f, 1, 2.5f},
     std::sqrt(3 * 0.54f * 0.54f) - 0.04f - 0.1f,
     Vec3{1, 1, 1}.Normalized()},
    {"cylinderSide",
     kCylinder,
     {0.4f, 0.2f, 0.4f},
     std::hypot(0.4f, 0.4f) - 0.5f - 0.1f,
     {kDiag, 0, kDiag}},
    {"cylinderCap", kCylinder, {0.1f, 1.3f, 0}, 0.2f, {0, 1, 0}},
    {"cylinderInsideNearSide", kCylinder, {0.35f, 0, 0}, -0.25f, {1, 0, 0}},
    {"cylinderAxis", kCylinder, {0, 0.8f, 0}, -0.3f, {0, 1, 0}},
    {"cylinderRim",
     kCylinder,
     {1, 1.5f, 0},
     std::hypot(0.54f, 0.54f) - 0.04f - 0.1f,
     {kDiag, kDiag, 0}},
    {"capsuleSide", kCapsule, {0.7f, 0.3f, 0}, 0.1f, {1, 0, 0}},
    {"capsuleEnd", kCapsule, {0, -1.2f, 0}, 0.1f, {0, -1, 0}},
    {"capsuleInside", kCapsule, {0, 0.2f, 0.3f}, -0.3f, {0, 0, 1}},
    {"sphereApart", kSphere, {0, 0, -1}, 0.4f, {0, 0, -1}},
    {"sphereTouching", kSphere, {0.6f * kDiag, 0.6f * kDiag, 0}, 0, {kDiag, kDiag, 0}},
    {"sphereSameCentre", kSphere, {0, 0, 0}, -0.6f, {1, 0, 0}},
    // Sizes clamped to the minimum are tiny shapes, and still tested.
    {"tinyBox", Box({1e-3f, 1e-3f, 1e-3f}), {0, 0.2f, 0}, 0.2f - 0.1f - 5e-4f, {0, 1, 0}},
    {"tinySphere", Round(ShapeKind::Sphere, 1e-3f, 2e-3f), {0.05f, 0, 0}, -0.051f, {1, 0, 0}},
    {"tinyCylinder",
     Round(ShapeKind::Cylinder, 1e-3f, 1e-3f),
     {0, 0, 0.3f},
     0.2f - 1e-3f,
     {0, 0, 1}},
};

class SphereContactTest : public ::testing::TestWithParam<Case> {};

TEST_P(SphereContactTest, SeparationNormalAndPointMatchTheGeometry) {
  const Case& c = GetParam();
  // The same case, placed in the world turned and moved.
  for (bool placed : {false, true}) {
    SCOPED_TRACE(placed ? "turned and moved" : "at the origin");
    Quat turn = placed ? AngleAxis(30, Vec3{0, 1, 0}) * AngleAxis(20, Vec3{1, 0, 0}) : Quat();
    Vec3 at = placed ? Vec3{3, -1, 7} : Vec3::Zero();
    PlacedShape shape = PlaceShape(c.shape, at, turn);
    Vec3 center = at + turn * c.center;
    SphereContact got = SphereAgainst(center, 0.1f, shape);
    EXPECT_NEAR(got.separation, c.separation, kEps);
    EXPECT_LT(Angle(got.normal, turn * c.normal), 0.05f);
    EXPECT_NEAR(got.normal.Length(), 1, kEps);
    // The point lies midway across the gap, on the line of the normal.
    Vec3 onSphere = center - got.normal * 0.1f;
    EXPECT_NEAR((got.point - onSphere).Length(), std::fabs(got.separation) / 2, kEps);
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, SphereContactTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SphereContactTest, BoundsHoldTurnedShapes) {
  for (const ColliderShape& s : {kBox, kCylinder, kCapsule, kSphere}) {
    Quat turn = AngleAxis(45, Vec3{0, 0, 1});
    PlacedShape placed = PlaceShape(s, {1, 2, 3}, turn);
    Vec3 lo, hi;
    ShapeBounds(placed, lo, hi);
    // A sphere just outside each face of the bounds does not touch.
    for (Vec3 axis : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}}) {
      Vec3 mid = (lo + hi) * 0.5f;
      float reach = Dot(hi - mid, axis) + 0.11f;
      EXPECT_GT(SphereAgainst(mid + axis * reach, 0.1f, placed).separation, 0);
      EXPECT_GT(SphereAgainst(mid - axis * reach, 0.1f, placed).separation, 0);
    }
  }
  // A box turned 45 degrees about y reaches sqrt(2) times as far along x.
  Vec3 lo, hi;
  ShapeBounds(PlaceShape(Box({2, 2, 2}), {}, AngleAxis(45, Vec3{0, 1, 0})), lo, hi);
  EXPECT_NEAR(hi.x, std::sqrt(2.0f), kEps);
  EXPECT_NEAR(hi.y, 1, kEps);
}

TEST(SphereContactTest, RaysEnterSpheresFromOutsideOnly) {
  float t = 0;
  EXPECT_TRUE(RayIntoSphere({0, 0, -5}, {0, 0, 1}, 10, {0, 0, 0}, 1, t));
  EXPECT_NEAR(t, 4, kEps);
  EXPECT_FALSE(RayIntoSphere({0, 0, -5}, {0, 0, 1}, 3.9f, {0, 0, 0}, 1, t));  // short
  EXPECT_FALSE(RayIntoSphere({0, 0, -5}, {0, 0, -1}, 10, {0, 0, 0}, 1, t));   // away
  EXPECT_FALSE(RayIntoSphere({0, 2, -5}, {0, 0, 1}, 10, {0, 0, 0}, 1, t));    // past
  EXPECT_FALSE(RayIntoSphere({0, 0.5f, 0}, {0, 0, 1}, 10, {0, 0, 0}, 1, t));  // inside
}

}  // namespace
}  // namespace hl::test
