// Chain nodes meeting walls: the exact angles through crafted contacts, and
// real throws into real walls through the physics world.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/physics/collision.h"
#include "fixtures/hook_fixture_scene.h"

namespace hl::hooktest {
namespace {

struct NodeScene {
  Engine engine{5};
  HookNode* node = nullptr;
  GameObject* wall = nullptr;
  int takeBacks = 0;

  // A node made at (1, 1, 2) facing along `forward` (back along the chain).
  explicit NodeScene(Vec3 forward) {
    Load(engine, [this](Scene& s) { wall = &Wall(s, "Wall", {0, 1, 10}, {10, 2, 1}); });
    GameObject& o =
        engine.Instantiate(HookNodeTemplate(), {1, 1, 2}, LookRotation(forward, Vec3::Up()));
    node = o.GetComponent<HookNode>();
    node->hookEventListener.StartTakeBackHook += [this] { ++takeBacks; };
  }

  void Contact(Vec3 normal, GameObject* other = nullptr) {
    GameObject* with = other ? other : wall;
    Collision c{nullptr, with, &with->transform(), nullptr, {}};
    c.contacts.push_back({node->transform().position(), normal, nullptr, nullptr});
    node->OnContactBegin(c);
  }
};

// The node faces back along the chain, so the direction of travel is -forward;
// `a` is the angle between travel and the wall normal.
Vec3 NormalAt(float a) {
  // Travel along +z; the normal turned `a` degrees from it about y.
  return YawRotation(a) * Vec3::Forward();
}

TEST(HookNodeTest, WallContactBouncesOrEndsTheThrowByAngle) {
  struct Case {
    float a;
    bool takeBack;
  };
  const Case cases[] = {{90, false}, {120, false}, {150, false}, {174, false},
                        {176, true}, {180, true},  {4, true},    {30, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a);
    NodeScene t(Vec3::Back());                         // travelling along +z
    t.node->transform().SetPosition({1.3f, 1, 2.4f});  // pulled on since it was made
    const Vec3 n = NormalAt(c.a);
    t.Contact(n);
    EXPECT_TRUE(t.node->wasCollided);
    EXPECT_EQ(t.takeBacks, c.takeBack ? 1 : 0);
    if (c.takeBack) {
      EXPECT_EQ(t.node->transform().position(), Vec3(1.3f, 1, 2.4f));
      continue;
    }
    // Back where it was made, facing the reflection of its old forward.
    EXPECT_EQ(t.node->transform().position(), Vec3(1, 1, 2));
    const Vec3 r = Reflect(Vec3::Back(), n);
    EXPECT_LT(Angle(t.node->transform().forward(), r), 0.01f);
  }
}

TEST(HookNodeTest, ANotANumberAngleEndsTheThrow) {
  NodeScene t(Vec3::Back());
  const float nan = std::numeric_limits<float>::quiet_NaN();
  t.Contact({nan, 0, 0});
  EXPECT_EQ(t.takeBacks, 1);
}

TEST(HookNodeTest, OnlyTheFirstWallContactCounts) {
  NodeScene t(Vec3::Back());
  t.Contact(NormalAt(150));
  const Quat turned = t.node->transform().rotation();
  t.node->transform().SetPosition({2, 1, 3});
  t.Contact(NormalAt(180));  // square-on: would end the throw
  EXPECT_EQ(t.takeBacks, 0);
  EXPECT_EQ(t.node->transform().rotation(), turned);
  EXPECT_EQ(t.node->transform().position(), Vec3(2, 1, 3));
}

TEST(HookNodeTest, ContactsWithAnythingButAWallChangeNothing) {
  NodeScene t(Vec3::Back());
  GameObject& crate = t.engine.CreateObject("Crate");
  t.Contact(NormalAt(180), &crate);
  EXPECT_FALSE(t.node->wasCollided);
  EXPECT_EQ(t.takeBacks, 0);
  t.Contact(NormalAt(180));
  EXPECT_EQ(t.takeBacks, 1);
}

TEST(HookNodeTest, RemoveMeDestroysTheNodeAtTheEndOfTheFrame) {
  NodeScene t(Vec3::Back());
  Ref<GameObject> o = &t.node->gameObject();
  t.node->RemoveMe();
  EXPECT_TRUE(o);
  t.engine.Frame(kStep);
  EXPECT_FALSE(o);
}

// A thrower 4 units short of a wall along z, throwing at `yaw`.
struct WallThrow {
  Engine engine{9};
  ShootHook* launcher = nullptr;

  explicit WallThrow(float yaw) {
    Load(engine, [&](Scene& s) {
      launcher = &Thrower(s, {0, 0, 0}, yaw);
      Wall(s, "Wall", {0, 1, 4.5f}, {40, 2, 1});
    });
    Steps(engine, static_cast<int>(kWarmUp / kStep));
    launcher->Hooook();
  }
};

TEST(HookNodeTest, RealThrowAtAnAngleBouncesOffTheWall) {
  WallThrow t(30);
  HookLeader* leader = LeaderOf(t.launcher);
  ASSERT_NE(leader, nullptr);
  Ref<GameObject> head = leader->hook;
  float deepest = 0;
  int bounced = 0;
  Vec3 lastWhileShooting;
  ASSERT_TRUE(RunUntil(t.engine, 5, [&] {
    if (!t.launcher->GetHook()) return true;
    if (leader->hookStatus == HookStatus::shooting)
      lastWhileShooting = head->transform().position();
    deepest = std::max(deepest, head->transform().position().z);
    for (const auto& n : leader->nodes) bounced += n->GetComponent<HookNode>()->wasCollided;
    return false;
  }));
  EXPECT_GT(bounced, 0);
  // The head never got past the wall's face, and after the bounce the chain
  // ran on away from it: a grazing throw runs out its full length.
  EXPECT_LT(deepest, 4.6f);
  EXPECT_LT(lastWhileShooting.z, 3.0f);
  EXPECT_GT(lastWhileShooting.x, 4.0f);
}

TEST(HookNodeTest, RealThrowSquareOnEndsTheThrowAtTheWall) {
  WallThrow t(0);
  HookLeader* leader = LeaderOf(t.launcher);
  ASSERT_NE(leader, nullptr);
  Ref<GameObject> head = leader->hook;
  ASSERT_TRUE(RunUntil(t.engine, 3, [&] { return leader->hookStatus != HookStatus::shooting; }));
  EXPECT_EQ(leader->hookStatus, HookStatus::takeback);
  EXPECT_LT(leader->nodeCount, static_cast<float>(leader->maxNodes));
  EXPECT_LT(head->transform().position().z, 5.0f);
  EXPECT_TRUE(RunUntil(t.engine, 3, [&] { return !t.launcher->GetHook(); }));
}

}  // namespace
}  // namespace hl::hooktest
