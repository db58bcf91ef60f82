// Chain links on the fast path: who is taken onto it and who leaves it, and
// that a link there keeps the world's contract (contacts, rays, switched-off
// pairs, disabling) exactly as it has it in Bullet.
#include <cmath>
#include <functional>
#include <utility>

#include "physics_fixture.h"

namespace hl::test {
namespace {

constexpr int kWallLayer = 9;
constexpr int kLinkLayer = 11;

struct FastPathTest : PhysicsTest {
  void SetUp() override {
    PhysicsTest::SetUp();
    // Links meet walls only, as the game's chain does.
    for (int other = 0; other < kLayerCount; ++other)
      world().SetLayerCollision(kLinkLayer, other, other == kWallLayer);
  }
  // The wall's face at x = 5 looks towards -x.
  GameObject& Wall(const std::string& name = "Wall") {
    GameObject& w = Box(name, {5.5f, 1, 0}, {1, 2, 20}, "Wall");
    w.layer = kWallLayer;
    return w;
  }
  GameObject& Link(const std::string& name, Vec3 pos, float radius = 0.09f) {
    GameObject& o = engine.CreateObject(name);
    o.layer = kLinkLayer;
    o.transform().SetPosition(pos);
    o.AddComponent<SphereCollider>().radius = radius;
    Rigidbody& rb = o.AddComponent<Rigidbody>();
    rb.SetKinematic(true);
    rb.SetUseGravity(false);
    return o;
  }
  int Fast() { return world().fastBodyCount(); }
};

// Either path, the same outcome.
class LinkContractTest : public FastPathTest, public ::testing::WithParamInterface<bool> {
  void SetUp() override {
    FastPathTest::SetUp();
    world().fastLinks = GetParam();
  }
};

TEST_P(LinkContractTest, WallContactsBeginOnceAndAgainOnlyAfterAStepApart) {
  GameObject& wall = Wall();
  Recorder& wallLog = wall.AddComponent<Recorder>();
  GameObject& link = Link("Link", {3, 1, 0});
  Recorder& linkLog = link.AddComponent<Recorder>();
  link.AddComponent<Mover>().velocity = {3, 0, 0};
  Run(0.3f);
  EXPECT_EQ(Fast(), GetParam() ? 1 : 0);
  EXPECT_TRUE(linkLog.contacts.empty());
  Run(0.6f);  // into the wall and on through it
  ASSERT_EQ(linkLog.contacts.size(), 1u);
  const Collision& hit = linkLog.contacts[0];
  EXPECT_EQ(hit.gameObject, &wall);
  EXPECT_EQ(hit.rigidbody, nullptr);
  ASSERT_EQ(hit.contacts.size(), 1u);
  EXPECT_LT(Angle(hit.contacts[0].normal, Vec3{-1, 0, 0}), 3.0f);
  EXPECT_EQ(hit.contacts[0].thisCollider, link.GetComponent<Collider>());
  EXPECT_EQ(hit.contacts[0].otherCollider, wall.GetComponent<Collider>());
  EXPECT_NEAR(hit.contacts[0].point.x, 5, 0.1f);
  ASSERT_EQ(wallLog.contacts.size(), 1u);
  EXPECT_EQ(wallLog.contacts[0].rigidbody, link.GetComponent<Rigidbody>());
  EXPECT_LT(Angle(wallLog.contacts[0].contacts[0].normal, Vec3{1, 0, 0}), 3.0f);
  // A kinematic link reports how fast code moved it.
  EXPECT_LT((link.GetComponent<Rigidbody>()->velocity() - Vec3{3, 0, 0}).Length(), 1e-3f);

  // Out for a step or two, then back in: a second begin.
  link.GetComponent<Mover>()->velocity = {};
  link.transform().SetPosition({3, 1, 0});
  Run(0.04f);
  EXPECT_EQ(link.GetComponent<Rigidbody>()->velocity(), Vec3::Zero());
  link.transform().SetPosition({5, 1, 0});
  Run(0.1f);
  EXPECT_EQ(linkLog.contacts.size(), 2u);
  EXPECT_EQ(wallLog.contacts.size(), 2u);
}

TEST_P(LinkContractTest, SwitchedOffDisabledAndReenabledPairs) {
  GameObject& wall = Wall();
  GameObject& link = Link("Link", {5, 1, 0});
  Recorder& linkLog = link.AddComponent<Recorder>();
  IgnoreCollision(*link.GetComponent<Collider>(), *wall.GetComponent<Collider>());
  Run(0.1f);
  EXPECT_TRUE(linkLog.contacts.empty());
  // Switched back on while touching: it begins now.
  IgnoreCollision(*link.GetComponent<Collider>(), *wall.GetComponent<Collider>(), false);
  Run(0.1f);
  EXPECT_EQ(linkLog.contacts.size(), 1u);
  // The wall disabled and enabled again between two steps begins again.
  wall.GetComponent<Collider>()->SetEnabled(false);
  wall.GetComponent<Collider>()->SetEnabled(true);
  Run(0.1f);
  EXPECT_EQ(linkLog.contacts.size(), 2u);
  // So does the link.
  link.GetComponent<Collider>()->SetEnabled(false);
  Run(0.1f);
  EXPECT_EQ(Fast(), 0);
  link.GetComponent<Collider>()->SetEnabled(true);
  Run(0.1f);
  EXPECT_EQ(linkLog.contacts.size(), 3u);
  EXPECT_EQ(Fast(), GetParam() ? 1 : 0);
}

TEST_P(LinkContractTest, RaysSeeLinksByLayerWhereTheLastStepLeftThem) {
  Wall();
  GameObject& link = Link("Link", {2, 1, 0}, 0.2f);
  Run(0.02f);
  RaycastHit hit;
  ASSERT_TRUE(Raycast(scene(), {0, 1, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.gameObject, &link);
  EXPECT_EQ(hit.transform, &link.transform());
  EXPECT_NEAR(hit.distance, 1.8f, 1e-3f);
  EXPECT_LT(Angle(hit.normal, Vec3{-1, 0, 0}), 1.0f);
  // Without the link's layer in the mask the ray goes on to the wall.
  ASSERT_TRUE(Raycast(scene(), {0, 1, 0}, {1, 0, 0}, hit, INFINITY, ~LayerBit(kLinkLayer)));
  EXPECT_EQ(hit.gameObject->name, "Wall");
  // A ray from inside the link does not hit it.
  ASSERT_TRUE(Raycast(scene(), {2, 1, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.gameObject->name, "Wall");
  // Moved by code, it is seen where it was until the next step.
  link.transform().SetPosition({4, 1, 0});
  ASSERT_TRUE(Raycast(scene(), {0, 1, 0}, {1, 0, 0}, hit));
  EXPECT_NEAR(hit.distance, 1.8f, 1e-3f);
  Run(0.02f);
  ASSERT_TRUE(Raycast(scene(), {0, 1, 0}, {1, 0, 0}, hit));
  EXPECT_NEAR(hit.distance, 3.8f, 1e-3f);
  // Disabled, it is not seen at all.
  link.GetComponent<Collider>()->SetEnabled(false);
  ASSERT_TRUE(Raycast(scene(), {0, 1, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.gameObject->name, "Wall");
}

// A link made by a physics-step hook reports in that step; the chain leader
// makes its links there.
struct LinkMaker : Component {
  HL_COMPONENT(LinkMaker)
  std::function<void()> make;
  void OnPhysicsStep() override {
    if (make) std::exchange(make, nullptr)();
  }
};

TEST_P(LinkContractTest, LinkMadeTouchingAWallInAStepHookReportsInThatStep) {
  Wall();
  Recorder* log = nullptr;
  engine.CreateObject("Maker").AddComponent<LinkMaker>().make = [&] {
    log = &Link("Link", {4.95f, 1, 0}).AddComponent<Recorder>();
  };
  engine.Frame(0.02f);
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(log->contactNames, std::vector<std::string>{"Wall"});
}

TEST_P(LinkContractTest, SizesOfZeroOrLessAreTheTinyMinimum) {
  Wall();
  GameObject& none = Link("None", {4.9995f, 1, 0}, 0);
  GameObject& negative = Link("Negative", {4.99f, 1, 1}, -1);
  Recorder& noneLog = none.AddComponent<Recorder>();
  Recorder& negativeLog = negative.AddComponent<Recorder>();
  Run(0.1f);
  EXPECT_EQ(noneLog.contactNames, std::vector<std::string>{"Wall"});
  EXPECT_TRUE(negativeLog.contacts.empty());  // 1 cm short of the wall
  EXPECT_TRUE(Finite(negative.transform()));
  EXPECT_EQ(Fast(), GetParam() ? 2 : 0);
}

// On the fast path the link leaves and comes back at each change; on either
// path it hears the same.
TEST_P(LinkContractTest, LinksLeaveTheFastPathWhenTheyNoLongerFitAndComeBack) {
  GameObject& wall = Wall();
  Recorder& wallLog = wall.AddComponent<Recorder>();
  GameObject& link = Link("Link", {5, 1, 0});  // touching the wall throughout
  Recorder& linkLog = link.AddComponent<Recorder>();
  const int fast = GetParam() ? 1 : 0;
  Run(0.04f);
  ASSERT_EQ(Fast(), fast);
  ASSERT_EQ(linkLog.contacts.size(), 1u);
  Rigidbody& rb = *link.GetComponent<Rigidbody>();
  auto& sphere = *link.GetComponent<SphereCollider>();

  struct Change {
    const char* what;
    std::function<void()> leave, back;
  };
  GameObject* ball = nullptr;
  BoxCollider* extra = nullptr;
  const Change changes[] = {
      {"dynamic", [&] { rb.SetKinematic(false); },
       [&] {
         rb.SetKinematic(true);
         link.transform().SetPosition({5, 1, 0});
       }},
      {"layer", [&] { link.layer = kWallLayer; }, [&] { link.layer = kLinkLayer; }},
      {"trigger", [&] { sphere.isTrigger = true; }, [&] { sphere.isTrigger = false; }},
      {"secondShape", [&] { extra = &link.AddComponent<BoxCollider>(); },
       [&] { engine.Destroy(extra); }},
      // Something that moves on a layer the links meet: they go to Bullet,
      // which knows how to meet it.
      {"moverMet",
       [&] {
         ball = &Ball("Ball", {0, 5, 8}, 0.3f, true);
         ball->layer = kWallLayer;
       },
       [&] { engine.Destroy(ball); }},
      {"meetsItsOwnLayer", [&] { world().SetLayerCollision(kLinkLayer, kLinkLayer, true); },
       [&] { world().SetLayerCollision(kLinkLayer, kLinkLayer, false); }},
      {"pathOff", [&] { world().fastLinks = false; }, [&] { world().fastLinks = GetParam(); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.leave();
    Run(0.04f);
    EXPECT_EQ(Fast(), 0);
    c.back();
    Run(0.04f);
    EXPECT_EQ(Fast(), fast);
  }
  // A touch belongs to the pair of colliders, wherever they are kept: the
  // only new begin is the second shape's own.
  EXPECT_EQ(linkLog.contactNames, (std::vector<std::string>{"Wall", "Wall"}));
  EXPECT_EQ(wallLog.contactNames, (std::vector<std::string>{"Link", "Link"}));
  EXPECT_NE(linkLog.contacts[1].contacts[0].thisCollider, &sphere);
  EXPECT_TRUE(linkLog.triggers.empty());

  // A new size stays on the fast path and counts from the next step.
  link.transform().SetPosition({4.7f, 1, 0});
  Run(0.04f);
  sphere.radius = 0.4f;
  Run(0.04f);
  EXPECT_EQ(Fast(), fast);
  EXPECT_EQ(linkLog.contacts.size(), 3u);
  // So does a scaled object.
  sphere.radius = 0.09f;
  Run(0.04f);
  link.transform().SetLocalScale(Vec3::One() * 4);
  Run(0.04f);
  EXPECT_EQ(Fast(), fast);
  EXPECT_EQ(linkLog.contacts.size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Paths, LinkContractTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "fast" : "bullet"; });

TEST_F(FastPathTest, TheSceneChoosesWhatDefaultRaysSee) {
  Wall();
  GameObject& link = Link("Link", {2, 1, 0}, 0.2f);
  Run(0.02f);
  RaycastHit hit;
  ASSERT_TRUE(Raycast(scene(), {0, 1, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.gameObject, &link);
  world().defaultRaycastLayers = kDefaultRaycastLayers & ~LayerBit(kLinkLayer);
  ASSERT_TRUE(Raycast(scene(), {0, 1, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.gameObject->name, "Wall");
  // A caller's own mask still stands.
  ASSERT_TRUE(Raycast(scene(), {0, 1, 0}, {1, 0, 0}, hit, INFINITY, LayerBit(kLinkLayer)));
  EXPECT_EQ(hit.gameObject, &link);
  EXPECT_FALSE(
      Raycast(scene(), {0, 1, 0}, {1, 0, 0}, hit, INFINITY, LayerBit(kIgnoreRaycastLayer)));
}

}  // namespace
}  // namespace hl::test
