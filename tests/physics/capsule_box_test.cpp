// The exact capsule-box contact against Bullet's own GJK test of the same
// pair, over a table of poses and in both orders: the same contact or none,
// the same deepest separation and normal. It must also give a capsule lying
// on a face both of its ends.
#include "engine/physics/capsule_box.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace hl::test {
namespace {

struct Found {
  int points = 0;
  btScalar deepest = SIMD_INFINITY;  // separation
  btVector3 normal{0, 0, 0};         // at the deepest point, from the box to the capsule
};

// Runs the dispatcher's algorithm for the pair once, as a step would.
Found Collide(btCollisionDispatcher& dispatcher, const btCollisionShape& capsule,
              const btTransform& capsulePose, const btCollisionShape& box,
              const btTransform& boxPose, bool boxFirst) {
  btCollisionObject capsuleObject, boxObject;
  capsuleObject.setCollisionShape(const_cast<btCollisionShape*>(&capsule));
  capsuleObject.setWorldTransform(capsulePose);
  boxObject.setCollisionShape(const_cast<btCollisionShape*>(&box));
  boxObject.setWorldTransform(boxPose);
  btCollisionObjectWrapper capsuleWrap(nullptr, &capsule, &capsuleObject, capsulePose, -1, -1);
  btCollisionObjectWrapper boxWrap(nullptr, &box, &boxObject, boxPose, -1, -1);
  const btCollisionObjectWrapper* w0 = boxFirst ? &boxWrap : &capsuleWrap;
  const btCollisionObjectWrapper* w1 = boxFirst ? &capsuleWrap : &boxWrap;
  btCollisionAlgorithm* algorithm =
      dispatcher.findAlgorithm(w0, w1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
  btManifoldResult result(w0, w1);
  btDispatcherInfo info;
  algorithm->processCollision(w0, w1, info, &result);
  btManifoldArray manifolds;
  algorithm->getAllContactManifolds(manifolds);
  Found f;
  for (int i = 0; i < manifolds.size(); ++i) {
    const btPersistentManifold& m = *manifolds[i];
    // The normal points from the manifold's body 1 towards its body 0.
    btScalar towardsCapsule = m.getBody0() == &capsuleObject ? 1 : -1;
    for (int j = 0; j < m.getNumContacts(); ++j) {
      const btManifoldPoint& p = m.getContactPoint(j);
      ++f.points;
      if (p.getDistance() < f.deepest) {
        f.deepest = p.getDistance();
        f.normal = p.m_normalWorldOnB * towardsCapsule;
      }
    }
  }
  algorithm->~btCollisionAlgorithm();
  dispatcher.freeCollisionAlgorithm(algorithm);
  return f;
}

btTransform Pose(btVector3 at, btVector3 axis = {0, 1, 0}, btScalar degrees = 0) {
  return btTransform(btQuaternion(axis, degrees * SIMD_PI / 180), at);
}

struct Case {
  std::string name;
  btVector3 boxHalf;
  btScalar boxRounding;
  btTransform boxPose;
  btTransform capsulePose;
};

struct CapsuleBoxTest : ::testing::Test {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher bullet{&config};
  btCollisionDispatcher exact{&config};
  CapsuleBoxAlgorithms algorithms{config};
  // A fighter: radius 0.45, 2 high end to end.
  btCapsuleShape capsule{0.45f, 1.1f};
  void SetUp() override { algorithms.Register(exact); }
};

TEST_F(CapsuleBoxTest, AgreesWithBulletsGjkOverATableOfPoses) {
  const btVector3 ground(20, 0.5f, 20), wall(0.5f, 1, 5), crate(0.15f, 0.15f, 0.15f);
  const btTransform groundAt = Pose({0, -0.5f, 0});
  const btTransform wallAt = Pose({2.5f, 1, 0});
  const btTransform turnedWallAt = Pose({2.5f, 1, 0}, {0, 1, 0}, 35);
  const btVector3 z(0, 0, 1), x(1, 0, 0);
  const std::vector<Case> cases = {
      {"standing 1 cm deep", ground, 0.04f, groundAt, Pose({3, 0.99f, -2})},
      {"standing 1 cm above", ground, 0.04f, groundAt, Pose({3, 1.01f, -2})},
      {"standing half a metre above", ground, 0.04f, groundAt, Pose({3, 1.5f, -2})},
      {"standing 20 cm deep", ground, 0.04f, groundAt, Pose({0, 0.8f, 0})},
      {"lying 5 mm deep", ground, 0.04f, groundAt, Pose({1, 0.445f, 1}, z, 90)},
      {"tilted 30 degrees on one end", ground, 0.04f, groundAt,
       Pose({0, 0.55f * std::cos(0.5236f) + 0.44f, 0}, z, 30)},
      {"against a wall's face", wall, 0.04f, wallAt, Pose({1.56f, 1, 0.5f})},
      {"a metre from a wall", wall, 0.04f, wallAt, Pose({0.5f, 1, 0.5f})},
      {"on a wall's rounded edge", wall, 0.04f, wallAt, Pose({1.75f, 1, 5.25f})},
      {"on a wall's corner, tilted", wall, 0.04f, wallAt,
       Pose({1.8f, 2.4f, 5.2f}, btVector3(1, 0, 1).normalized(), 40)},
      {"against a turned wall", wall, 0.04f, turnedWallAt,
       Pose(turnedWallAt * btVector3(-0.94f, 0, 1), {0, 1, 0}, 35)},
      {"across a small crate", crate, 0.03f, Pose({0, 0.15f, 0}), Pose({0.1f, 0.745f, 0}, x, 90)},
      {"over a crate's edge, tilted", crate, 0.03f, Pose({0, 0.15f, 0}, {1, 1, 0}, 20),
       Pose({0.4f, 0.6f, 0.1f}, z, 60)},
      {"sunk into a wall to its segment", wall, 0.04f, wallAt, Pose({2.2f, 1, 0})},
  };
  for (const Case& c : cases) {
    btBoxShape box(c.boxHalf);
    box.setMargin(c.boxRounding);
    for (bool boxFirst : {false, true}) {
      SCOPED_TRACE(c.name + (boxFirst ? ", box first" : ", capsule first"));
      Found want = Collide(bullet, capsule, c.capsulePose, box, c.boxPose, boxFirst);
      Found got = Collide(exact, capsule, c.capsulePose, box, c.boxPose, boxFirst);
      ASSERT_EQ(got.points > 0, want.points > 0);
      if (want.points == 0) continue;
      EXPECT_NEAR(got.deepest, want.deepest, 1e-4f);
      EXPECT_LT(got.normal.angle(want.normal), 0.1f * SIMD_PI / 180)
          << got.normal.x() << " " << got.normal.y() << " " << got.normal.z();
    }
  }
}

TEST_F(CapsuleBoxTest, ACapsuleLyingOnAFaceRestsOnBothEndsAndAStandingOneOnOne) {
  btBoxShape ground(btVector3(20, 0.5f, 20));
  ground.setMargin(0.04f);
  const btTransform at = Pose({0, -0.5f, 0});
  for (bool boxFirst : {false, true}) {
    SCOPED_TRACE(boxFirst ? "box first" : "capsule first");
    Found lying =
        Collide(exact, capsule, Pose({1, 0.445f, 1}, {0, 0, 1}, 90), ground, at, boxFirst);
    EXPECT_EQ(lying.points, 2);
    EXPECT_NEAR(lying.deepest, -0.005f, 1e-5f);
    EXPECT_LT(lying.normal.angle(btVector3(0, 1, 0)), 1e-4f);
    Found standing = Collide(exact, capsule, Pose({1, 0.995f, 1}), ground, at, boxFirst);
    EXPECT_EQ(standing.points, 1);
    EXPECT_NEAR(standing.deepest, -0.005f, 1e-5f);
  }
}

// The geometry on its own, where exact answers are known: a segment's
// nearest point to the inner box, the rounding added on, and the give-up.
TEST(CapsuleBoxContacts, FindsTheNearestPointOfTheSegmentAndGivesUpInsideTheBox) {
  const btVector3 inner(1, 1, 1);
  CapsuleBoxPoint out[kCapsuleBoxMostPoints];
  // A segment passing over the box's top edge at a slant: nearest over the edge x = 1, y = 1.
  int n = CapsuleBoxContacts({0, 3, 0}, {4, 1, 0}, 0.5f, inner, 0.1f, 10, out);
  ASSERT_GE(n, 1);
  const btVector3 n0 = btVector3(1, 2, 0).normalized();
  EXPECT_LT(out[0].normal.angle(n0), 1e-4f);
  // Distance from the edge (1, 1) to the line through (0, 3) and (4, 1).
  EXPECT_NEAR(out[0].separation, 3 / std::sqrt(5.0f) - 0.6f, 1e-5f);
  EXPECT_NEAR((out[0].onBox - btVector3(1, 1, 0) - n0 * 0.1f).length(), 0, 1e-5f);
  // Ends beyond reach are left out.
  EXPECT_EQ(CapsuleBoxContacts({0, 3, 0}, {4, 1, 0}, 0.5f, inner, 0.1f, 1, out), 1);
  // Nothing within reach.
  EXPECT_EQ(CapsuleBoxContacts({0, 5, 0}, {1, 5, 0}, 0.5f, inner, 0.1f, 0.02f, out), 0);
  // A segment through the inner box is not this test's case.
  EXPECT_EQ(CapsuleBoxContacts({0, 0.5f, 0}, {0, 3, 0}, 0.5f, inner, 0.1f, 1, out), -1);
}

}  // namespace
}  // namespace hl::test
