// Trigger-enter and contact-begin: once per pair, to both sides, with normals
// that point out of what was hit.
#include <cmath>

#include "physics_fixture.h"

namespace hl::test {
namespace {

struct TriggerCase {
  const char* name;
  bool kinematic;  // the ball is a kinematic body moved by code, else dynamic with a velocity
  friend void PrintTo(const TriggerCase& c, std::ostream* os) { *os << c.name; }
};

class TriggerTest : public PhysicsTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerTest, SphereEnteringATriggerReportsOnceToBothSides) {
  world().SetGravity({0, 0, 0});
  GameObject& zone = Box("Zone", {0, 1, 0}, {2, 2, 2});
  zone.GetComponent<BoxCollider>()->isTrigger = true;
  Recorder& zoneLog = zone.AddComponent<Recorder>();
  GameObject& ball = Ball("Ball", {-4, 1, 0}, 0.25f, GetParam().kinematic);
  Recorder& ballLog = ball.AddComponent<Recorder>();
  if (GetParam().kinematic)
    ball.AddComponent<Mover>().velocity = {4, 0, 0};
  else
    ball.GetComponent<Rigidbody>()->SetVelocity({4, 0, 0});

  Run(1.0f);  // through the middle of the zone, and staying inside for a while
  EXPECT_GT(ball.transform().position().x, -0.5f);
  EXPECT_EQ(zoneLog.triggers, std::vector<std::string>{"Ball"});
  EXPECT_EQ(ballLog.triggers, std::vector<std::string>{"Zone"});
  EXPECT_TRUE(zoneLog.contacts.empty());  // a trigger is no solid contact

  // Back out, then in again with the trigger switched off: nothing.
  ball.transform().SetPosition({-4, 1, 0});
  Run(0.2f);
  zone.GetComponent<BoxCollider>()->SetEnabled(false);
  Run(1.0f);
  EXPECT_EQ(zoneLog.triggers.size(), 1u);
  EXPECT_EQ(ballLog.triggers.size(), 1u);

  // Switched on again while the ball is inside: it reports once more.
  zone.GetComponent<BoxCollider>()->SetEnabled(true);
  ball.transform().SetPosition({0, 1, 0});
  Run(0.2f);
  EXPECT_EQ(zoneLog.triggers.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Bodies, TriggerTest,
                         ::testing::Values(TriggerCase{"kinematic", true},
                                           TriggerCase{"dynamic", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, KinematicTriggerDetectsStaticPoleAndContainedCapsule) {
  // A hook head: a kinematic trigger moved by code.
  GameObject& head = engine.CreateObject("Head");
  head.transform().SetPosition({-3, 1, 0});
  auto& headShape = head.AddComponent<SphereCollider>();
  headShape.radius = 0.3f;
  headShape.isTrigger = true;
  head.AddComponent<Rigidbody>().SetKinematic(true);
  head.AddComponent<Mover>().velocity = {5, 0, 0};
  Recorder& headLog = head.AddComponent<Recorder>();

  GameObject& pole = engine.CreateObject("Pole");
  pole.tag = "Cylinder";
  pole.transform().SetPosition({0, 1, 0});
  pole.AddComponent<CylinderCollider>();
  Recorder& poleLog = pole.AddComponent<Recorder>();

  Run(0.6f);
  EXPECT_EQ(headLog.triggers, std::vector<std::string>{"Pole"});
  EXPECT_EQ(poleLog.triggers, std::vector<std::string>{"Head"});

  // A trigger made around a floating fighter's capsule, containing it whole.
  head.GetComponent<Mover>()->velocity = {};
  world().SetGravity({0, 0, 0});
  GameObject& fighter = engine.CreateObject("Fighter");
  fighter.transform().SetPosition({5, 1, 20});
  fighter.AddComponent<CapsuleCollider>();
  fighter.AddComponent<Rigidbody>().freezeRotation = true;
  Run(0.1f);
  GameObject& net = engine.CreateObject("Net");
  net.transform().SetPosition({5, 1, 20});
  auto& netShape = net.AddComponent<SphereCollider>();
  netShape.radius = 3;
  netShape.isTrigger = true;
  net.AddComponent<Rigidbody>().SetKinematic(true);
  Recorder& netLog = net.AddComponent<Recorder>();
  Run(0.1f);
  EXPECT_EQ(netLog.triggers, std::vector<std::string>{"Fighter"});
  EXPECT_EQ(headLog.triggers.size(), 1u);
}

struct WallCase {
  const char* name;
  float angle;  // degrees between the direction of travel and the wall's inward normal
  bool box;     // a small box link, else a small sphere
  friend void PrintTo(const WallCase& c, std::ostream* os) { *os << c.name; }
};

class WallContactTest : public PhysicsTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P(WallContactTest, KinematicLinkReportsTheWallsNormal) {
  // The wall's face at x = 5 looks towards -x.
  GameObject& wall = Box("Wall", {5.5f, 1, 0}, {1, 2, 20}, "Wall");
  Recorder& wallLog = wall.AddComponent<Recorder>();
  GameObject& link = engine.CreateObject("Link");
  link.transform().SetPosition({3, 1, 0});
  float a = GetParam().angle * kDeg2Rad;
  Vec3 dir{std::cos(a), 0, std::sin(a)};
  link.transform().SetRotation(LookRotation(dir));
  if (GetParam().box)
    link.AddComponent<BoxCollider>().size = {0.1f, 0.1f, 0.15f};
  else
    link.AddComponent<SphereCollider>().radius = 0.05f;
  link.AddComponent<Rigidbody>().SetKinematic(true);
  link.AddComponent<Mover>().velocity = dir * 3;
  Recorder& linkLog = link.AddComponent<Recorder>();

  Run(1.5f);
  ASSERT_EQ(linkLog.contacts.size(), 1u);
  const Collision& hit = linkLog.contacts[0];
  EXPECT_EQ(hit.gameObject, &wall);
  EXPECT_EQ(hit.rigidbody, nullptr);
  ASSERT_FALSE(hit.contacts.empty());
  EXPECT_LT(Angle(hit.contacts[0].normal, Vec3{-1, 0, 0}), 3.0f);
  EXPECT_EQ(hit.contacts[0].thisCollider, link.GetComponent<Collider>());
  // The wall hears the same contact with the normal turned round.
  ASSERT_EQ(wallLog.contacts.size(), 1u);
  EXPECT_EQ(wallLog.contacts[0].gameObject, &link);
  EXPECT_EQ(wallLog.contacts[0].rigidbody, link.GetComponent<Rigidbody>());
  EXPECT_LT(Angle(wallLog.contacts[0].contacts[0].normal, Vec3{1, 0, 0}), 3.0f);
  // Nothing pushed the kinematic link: it went on into the wall.
  EXPECT_GT(link.transform().position().x, 5.0f);
}

INSTANTIATE_TEST_SUITE_P(Angles, WallContactTest,
                         ::testing::Values(WallCase{"boxHeadOn", 0, true},
                                           WallCase{"box45", 45, true},
                                           WallCase{"sphereHeadOn", 0, false},
                                           WallCase{"sphere45", 45, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, KinematicBodyPushesDynamicOneAndIsNotPushed) {
  GameObject& plank = Box("Plank", {0, 0, 0}, {4, 0.5f, 4});
  plank.AddComponent<Rigidbody>().SetKinematic(true);
  Recorder& plankLog = plank.AddComponent<Recorder>();
  GameObject& ball = Ball("Ball", {0, 2, 0}, 0.5f, false);
  Recorder& ballLog = ball.AddComponent<Recorder>();
  Run(2.0f);
  EXPECT_EQ(plank.transform().position(), Vec3(0, 0, 0));
  EXPECT_NEAR(ball.transform().position().y, 0.75f, 0.05f);  // resting on it
  EXPECT_EQ(plankLog.contactNames, std::vector<std::string>{"Ball"});
  EXPECT_EQ(ballLog.contactNames, std::vector<std::string>{"Plank"});
  // The plank is lifted by code; the ball rides up with it.
  plank.AddComponent<Mover>().velocity = {0, 1, 0};
  Run(1.0f);
  EXPECT_NEAR(plank.transform().position().y, 1.0f, 0.03f);
  EXPECT_GT(ball.transform().position().y, 1.6f);
  EXPECT_NEAR(plank.GetComponent<Rigidbody>()->velocity().y, 1.0f, 0.05f);
  EXPECT_EQ(ballLog.contacts.size(), 1u);  // still the first contact, not one per step
}

TEST_F(PhysicsTest, LayerMatrixLetsAKinematicLinkPassTheWall) {
  constexpr int kChain = 9, kWalls = 10;
  world().SetLayerCollision(kChain, kWalls, false);
  GameObject& wall = Box("Wall", {2, 1, 0}, {1, 2, 4});
  wall.layer = kWalls;
  Recorder& wallLog = wall.AddComponent<Recorder>();
  GameObject& link = Ball("Link", {0, 1, 0}, 0.1f, true);
  link.layer = kChain;
  link.AddComponent<Mover>().velocity = {4, 0, 0};
  Run(1.0f);
  EXPECT_TRUE(wallLog.contacts.empty());
  // Layers are read every step: moved to the default layer, it meets the wall.
  link.layer = 0;
  link.transform().SetPosition({0, 1, 0});
  Run(1.0f);
  EXPECT_EQ(wallLog.contactNames, std::vector<std::string>{"Link"});
}

}  // namespace
}  // namespace hl::test
