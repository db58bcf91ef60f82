// Ray casts: masks, lengths, triggers, disabled colliders and what a hit on a
// body reports.
#include "physics_fixture.h"

namespace hl::test {
namespace {

constexpr int kGroundLayer = 8;
constexpr int kFighterLayer = 9;

TEST_F(PhysicsTest, DownwardRayFindsTheGroundsTagWithinItsMask) {
  GameObject& left = Box("LeftGround", {-5, -0.5f, 0}, {10, 1, 10});
  GameObject& right = Box("RightGround", {5, -0.5f, 0}, {10, 1, 10}, "RightGround");
  left.layer = right.layer = kGroundLayer;
  // A fighter stands on the right half; the ray starts inside its capsule.
  GameObject& fighter = engine.CreateObject("Fighter");
  fighter.layer = kFighterLayer;
  fighter.transform().SetPosition({6, 1, 2});
  fighter.AddComponent<CapsuleCollider>();
  fighter.AddComponent<Rigidbody>().SetKinematic(true);
  engine.Frame(0.02f);

  RaycastHit hit;
  ASSERT_TRUE(Raycast(scene(), {6, 1, 2}, -fighter.transform().up(), hit, INFINITY,
                      LayerBit(kGroundLayer)));
  EXPECT_EQ(hit.gameObject, &right);
  EXPECT_TRUE(hit.gameObject->CompareTag("RightGround"));
  EXPECT_NEAR(hit.point.y, 0, 1e-3f);
  EXPECT_NEAR(hit.distance, 1, 1e-3f);
  EXPECT_LT(Angle(hit.normal, Vec3::Up()), 0.1f);
  EXPECT_EQ(hit.transform, &right.transform());

  // With every layer: a ray from inside the capsule does not hit the capsule.
  ASSERT_TRUE(Raycast(scene(), {6, 1, 2}, Vec3::Down(), hit, INFINITY, kAllLayers));
  EXPECT_EQ(hit.gameObject, &right);
  // The same ray without the ground's layer finds nothing.
  EXPECT_FALSE(Raycast(scene(), {6, 1, 2}, Vec3::Down(), hit, INFINITY, ~LayerBit(kGroundLayer)));
  EXPECT_EQ(hit.collider, nullptr);
  // From the left half it finds the other ground.
  ASSERT_TRUE(Raycast(scene(), {-3, 5, 0}, Vec3::Down(), hit));
  EXPECT_EQ(hit.gameObject, &left);
}

TEST_F(PhysicsTest, RayLengthsTriggersAndDisabledColliders) {
  GameObject& blocker = Box("Blocker", {0, 0, 5}, {2, 2, 1});
  RaycastHit hit;
  // Ends 0.5 short of the face at z = 4.5.
  EXPECT_FALSE(Raycast(scene(), {0, 0, 0}, Vec3::Forward(), hit, 4.0f));
  ASSERT_TRUE(Raycast(scene(), {0, 0, 0}, Vec3::Forward(), hit, 4.6f));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_LT(Angle(hit.normal, Vec3::Back()), 0.1f);
  // The direction need not be unit length; bad input hits nothing.
  EXPECT_TRUE(Raycast(scene(), {0, 0, 0}, Vec3{0, 0, 10}, hit));
  EXPECT_FALSE(Raycast(scene(), {0, 0, 0}, Vec3::Zero(), hit));
  EXPECT_FALSE(Raycast(scene(), {0, 0, 0}, Vec3{0, NAN, 1}, hit));
  EXPECT_FALSE(Raycast(scene(), {0, 0, 0}, Vec3::Forward(), hit, 0.0f));
  EXPECT_FALSE(Raycast(scene(), {0, 0, 0}, Vec3::Forward(), hit, -1.0f));
  // Far away along an unlimited ray.
  Box("Far", {0, 0, 3000}, {2, 2, 2});
  EXPECT_FALSE(Raycast(scene(), {0, 0, 0}, Vec3::Back(), hit));
  blocker.GetComponent<BoxCollider>()->SetEnabled(false);
  ASSERT_TRUE(Raycast(scene(), {0, 0, 0}, Vec3::Forward(), hit));
  EXPECT_EQ(hit.gameObject->name, "Far");
  EXPECT_NEAR(hit.distance, 2999, 0.01f);
  blocker.GetComponent<BoxCollider>()->SetEnabled(true);
  ASSERT_TRUE(Raycast(scene(), {0, 0, 0}, Vec3::Forward(), hit));
  EXPECT_EQ(hit.gameObject, &blocker);
  // A trigger in front is looked through; a layer outside the default mask too.
  GameObject& zone = Box("Zone", {0, 0, 2}, {2, 2, 1});
  zone.GetComponent<BoxCollider>()->isTrigger = true;
  GameObject& glass = Box("Glass", {0, 0, 3}, {2, 2, 0.2f});
  glass.layer = kIgnoreRaycastLayer;
  engine.Frame(0.02f);
  ASSERT_TRUE(Raycast(scene(), {0, 0, 0}, Vec3::Forward(), hit));
  EXPECT_EQ(hit.gameObject, &blocker);
}

TEST_F(PhysicsTest, HitOnAChildColliderReportsTheBodysTransform) {
  GameObject& fighter = engine.CreateObject("Fighter");
  fighter.transform().SetPosition({0, 1, 5});
  fighter.AddComponent<Rigidbody>().SetKinematic(true);
  GameObject& shield = engine.CreateObject("Shield", &fighter.transform());
  shield.transform().SetLocalPosition({0, 0, -1});
  shield.AddComponent<BoxCollider>().size = {1, 1, 0.2f};
  engine.Frame(0.02f);
  RaycastHit hit;
  ASSERT_TRUE(Raycast(scene(), {0, 1, 0}, Vec3::Forward(), hit));
  EXPECT_EQ(hit.collider, shield.GetComponent<Collider>());
  EXPECT_EQ(hit.gameObject, &shield);
  EXPECT_EQ(hit.transform, &fighter.transform());
  EXPECT_EQ(hit.collider->attachedRigidbody(), fighter.GetComponent<Rigidbody>());
  EXPECT_NEAR(hit.distance, 3.9f, 1e-3f);
}

}  // namespace
}  // namespace hl::test

namespace hl::test {
namespace {

enum class Holder { Static, KinematicBody, BodyThatNeverTurns };

class CenterTest : public PhysicsTest, public ::testing::WithParamInterface<Holder> {};

// The offset is in the object's space, so it turns and scales with it, on a
// body that carries it in its own place as well.
TEST_P(CenterTest, CenterOffsetsTheShapeInTheObjectsScaledSpace) {
  scene().BeginBuild();
  GameObject& o = engine.CreateObject("Offset");
  o.transform().SetPosition({0, 0, 5});
  o.transform().SetRotation(YawRotation(180));
  o.transform().SetLocalScale({2, 2, 2});
  auto& box = o.AddComponent<BoxCollider>();
  box.center = {0, 0, 1};  // turned round: towards the ray's origin
  if (GetParam() == Holder::KinematicBody) o.AddComponent<Rigidbody>().SetKinematic(true);
  if (GetParam() == Holder::BodyThatNeverTurns) {
    Rigidbody& rb = o.AddComponent<Rigidbody>();
    rb.freezeRotation = true;
    rb.SetUseGravity(false);
  }
  scene().EndBuild();
  engine.Frame(0.02f);
  RaycastHit hit;
  ASSERT_TRUE(Raycast(scene(), {0, 0, 0}, Vec3::Forward(), hit));
  EXPECT_NEAR(hit.distance, 2, 1e-3f);  // centre at z = 3, half size 1
  EXPECT_LT(Distance(o.transform().position(), {0, 0, 5}), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Bodies, CenterTest,
                         ::testing::Values(Holder::Static, Holder::KinematicBody,
                                           Holder::BodyThatNeverTurns),
                         [](const auto& info) {
                           switch (info.param) {
                             case Holder::Static:
                               return "static";
                             case Holder::KinematicBody:
                               return "kinematic";
                             case Holder::BodyThatNeverTurns:
                               return "neverTurns";
                           }
                           return "";
                         });

}  // namespace
}  // namespace hl::test
