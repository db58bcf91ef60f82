// The launcher and the chain leader: throws, node counts, take-back, the
// update-order step, reversal, the line and the end of a throw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/line_renderer.h"
#include "fixtures/hook_fixture_scene.h"

namespace hl::hooktest {
namespace {

// A leader that only extends: no update-order step, no take-back step.
void ExtendOnly(HookLeader& l) {
  // A turn angle is not below -1, so the test for the update-order step fails whatever way the
  // thrower faces.
  l.updateOrderAngle = -1;
  // Longer than any test runs. A test that wants take-back steps after this has to lower the
  // interval itself.
  l.takeBackInterval = 1e9f;
}

// One plain thrower at the origin facing +z, with a leader template adjusted by `tune`. The
// constructor only warms up; the test throws, so it can still change the launcher before the chain
// is made.
struct ThrowerScene {
  Engine engine{7};
  ShootHook* launcher = nullptr;

  template <class Tune>
  explicit ThrowerScene(Tune tune) {
    // The tuning is copied into the builder and from there into the template, since leaders are
    // made from it long after the constructor has returned.
    Load(engine, [tune](Scene& s) {
      Thrower(s, {0, 0, 0}, 0).hookLeaderTemplate = LeaderWith(tune);
    });
    Steps(engine, static_cast<int>(kWarmUp / kStep));
    launcher = LauncherOf(engine.scene().Find("Thrower"));
  }
  // Asked anew on each call, so it follows the launcher and gives null when no chain is out.
  HookLeader* leader() const { return LeaderOf(launcher); }
  // With no chain the answer is -1, which keeps it apart from a chain that has no node yet.
  int listed() const { return leader() ? static_cast<int>(leader()->nodes.size()) : -1; }
};

TEST(HookLeaderTest, FirstNodeOnTheFirstStepThenAbout092PerStepAtTheDefaultSpeed) {
  ThrowerScene t([](HookLeader& l) {
    ExtendOnly(l);
    // High enough that the chain does not turn back within the 100 steps.
    l.maxNodes = 1000;
  });
  t.launcher->Hooook();
  ASSERT_NE(t.leader(), nullptr);
  EXPECT_FLOAT_EQ(t.leader()->SpeedHook, 0.23f);
  // The throw itself makes the leader and the head but no node; extension starts with the first
  // step.
  EXPECT_EQ(t.listed(), 0);
  Steps(t.engine, 1);
  // Four calls of 0.23 add up to only 0.92, yet a node is there: the first one does not wait for a
  // full unit of credit. The tolerance of 1 below leaves room for this.
  EXPECT_EQ(t.listed(), 1);
  Steps(t.engine, 99);
  // 400 calls at 0.23 offer 92 nodes' worth of credit.
  EXPECT_NEAR(t.listed(), 92, 1);
  // With neither update-order nor take-back steps, the running count and the list agree.
  EXPECT_FLOAT_EQ(t.leader()->nodeCount, static_cast<float>(t.listed()));
}

// Each step makes four extension calls, and a call adds at most one node. At speed 1.7 the surplus
// is not saved up: ten steps give 40 nodes, not 68.
TEST(HookLeaderTest, FourNodesPerStepOnceTheSpeedReachesShootHookSpeed) {
  for (float speed : {1.0f, 1.7f}) {
    SCOPED_TRACE(speed);
    ThrowerScene t([speed](HookLeader& l) {
      ExtendOnly(l);
      l.maxNodes = 1000;
      l.SpeedHook = speed;
    });
    t.launcher->Hooook();
    for (int step = 1; step <= 10; ++step) {
      Steps(t.engine, 1);
      ASSERT_EQ(t.listed(), 4 * step);
    }
  }
}

// The fighter's statistics are added to the base values when the throw is made: 70 + 10 = 80
// nodes, 0.23 + 0.02 = 0.25 speed, and a scale of 1 + 0.3 on x and z, with y left at 1.
TEST(HookLeaderTest, ThrowerStatisticsSetLengthSpeedAndHeadScale) {
  struct Case {
    const char* thrower;
    int distans;
    float speed, scale;
    int maxNodes;
    float speedHook;
    Vec3 headScale;
  };
  const Case cases[] = {
      {"plain", 0, 0, 0, 70, 0.23f, {1, 1, 1}},
      {"player", 10, 0.02f, 0.3f, 80, 0.25f, {1.3f, 1, 1.3f}},
      {"bot", 20, 0.5f, 0.15f, 90, 0.73f, {1.15f, 1, 1.15f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.thrower);
    Engine engine(3);
    ShootHook* launcher = nullptr;
    Load(engine, [&](Scene& s) {
      Fighter* f = nullptr;
      if (std::string_view(c.thrower) == "plain") {
        // This thrower has no fighter statistics, so it shows the base values.
        launcher = &Thrower(s, {0, 0, 0}, 0);
        return;
      }
      if (std::string_view(c.thrower) == "player")
        f = &Player(s, {0, 0, 0}, 0);
      else
        f = &Bot(s, "Bot", {0, 0, 0}, 0, true);
      // Set before the throw, because the leader takes the values over then.
      f->DistansHook = c.distans;
      f->SpeedHook = c.speed;
      f->ScaleHook = c.scale;
      launcher = f->ShootHooks.get();
    });
    Steps(engine, 15);
    launcher->Hooook();
    HookLeader* leader = LeaderOf(launcher);
    ASSERT_NE(leader, nullptr);
    // No step has run since the throw, so these values must already be set by the launcher's call.
    EXPECT_EQ(leader->maxNodes, c.maxNodes);
    EXPECT_FLOAT_EQ(leader->SpeedHook, c.speedHook);
    Vec3 s = leader->hook->transform().localScale();
    EXPECT_FLOAT_EQ(s.x, c.headScale.x);
    EXPECT_FLOAT_EQ(s.y, c.headScale.y);
    EXPECT_FLOAT_EQ(s.z, c.headScale.z);
  }
}

TEST(HookLeaderTest, ExtraLengthTurnsToTakeBackWhenNodeCountReachesIt) {
  for (bool bot : {false, true}) {
    SCOPED_TRACE(bot ? "bot" : "player");
    Engine engine(3);
    ShootHook* launcher = nullptr;
    Load(engine, [&](Scene& s) {
      // The casts give both branches one type; a bot and a player reference have no common type of
      // their own here.
      Fighter& f = bot ? static_cast<Fighter&>(Bot(s, "Bot", {0, 0, 0}, 0, false))
                       : static_cast<Fighter&>(Player(s, {0, 0, 0}, 0));
      f.DistansHook = 10;
      launcher = f.ShootHooks.get();
      // Keeps update-order and take-back steps out, so the list still holds each node that was
      // counted when the chain turns.
      launcher->hookLeaderTemplate = LeaderWith(ExtendOnly);
    });
    Steps(engine, 15);
    launcher->Hooook();
    HookLeader* leader = LeaderOf(launcher);
    ASSERT_NE(leader, nullptr);
    ASSERT_EQ(leader->maxNodes, 80);
    float mostWhileShooting = 0;
    // At 0.92 nodes a step, 80 nodes take about 87 steps or 1.74 s, well inside the limit.
    ASSERT_TRUE(RunUntil(engine, 5, [&] {
      if (leader->hookStatus != HookStatus::shooting) return true;
      // Overwritten on each check, so it ends as the last count seen before the switch.
      mostWhileShooting = leader->nodeCount;
      return false;
    }));
    // The step that finds 80 made switches; none makes an 81st node.
    EXPECT_FLOAT_EQ(mostWhileShooting, 80);
    EXPECT_EQ(leader->hookStatus, HookStatus::takeback);
    EXPECT_FLOAT_EQ(leader->nodeCount, 80);
    EXPECT_EQ(leader->nodes.size(), 80u);
  }
}

// The argument bounds a counter that starts at 0 and goes up by one: 2.5 lets 0, 1 and 2 through
// and removes three nodes, 0 removes none, and 9 stops when the six nodes run out.
TEST(HookLeaderTest, TakeBackHookRemovesFromTheLeaderEndByCounter) {
  struct Case {
    float speed;
    int removed;
  };
  for (Case c : {Case{2, 2}, Case{2.5f, 3}, Case{0, 0}, Case{1, 1}, Case{9, 6}}) {
    SCOPED_TRACE(c.speed);
    ThrowerScene t(ExtendOnly);
    t.launcher->Hooook();
    Steps(t.engine, 6);
    HookLeader* leader = t.leader();
    ASSERT_EQ(t.listed(), 6);
    // A copy of the references, so the removed nodes can still be asked about after the list has
    // dropped them.
    std::vector<Ref<GameObject>> before = leader->nodes;
    leader->takeBackHook(c.speed);
    ASSERT_EQ(t.listed(), 6 - c.removed);
    // Destruction is marked within the call, without waiting for a frame, and it starts at index
    // 0, the end next to the leader.
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(before[static_cast<size_t>(i)]->destroyed(), i < c.removed) << i;
    // With the list empty there is no front to look at.
    if (c.removed < 6) {
      EXPECT_EQ(leader->nodes.front(), before[static_cast<size_t>(c.removed)]);
    }
  }
}

TEST(HookLeaderTest, UpdateOrderStepNeedsFiveNodesAndAShootPointTurnedLessThan110) {
  for (float turn : {0.0f, 109.5f, 110.5f, 180.0f}) {
    SCOPED_TRACE(turn);
    ThrowerScene t([](HookLeader& l) {
      l.maxNodes = 1000;
      // Take-back is off, but the angle keeps its normal value, unlike in `ExtendOnly`.
      l.takeBackInterval = 1e9f;
    });
    t.launcher->Hooook();
    HookLeader* leader = t.leader();
    // Below five listed nodes the step never runs.
    while (t.listed() < 5) {
      // Zero is the starting value, so it means the step has not run so far.
      EXPECT_EQ(leader->updateOrderTime, 0);
      Steps(t.engine, 1);
    }
    Steps(t.engine, 1);
    // Equal to the current time only if the step ran in this very frame.
    EXPECT_FLOAT_EQ(leader->updateOrderTime, t.engine.time.time);

    GameObject* thrower = t.engine.scene().Find("Thrower");
    // The shoot point turns with its thrower, while the chain already out keeps its direction.
    thrower->transform().SetRotation(YawRotation(turn));
    const float lastOrder = leader->updateOrderTime;
    const float countBefore = leader->nodeCount;
    Steps(t.engine, 5);
    if (turn < 110) {
      EXPECT_FLOAT_EQ(leader->updateOrderTime, t.engine.time.time);
    } else {
      EXPECT_FLOAT_EQ(leader->updateOrderTime, lastOrder);
    }
    // Extension goes on either way.
    EXPECT_GE(leader->nodeCount, countBefore + 4);
    EXPECT_EQ(leader->hookStatus, HookStatus::shooting);
  }
}

TEST(HookLeaderTest, EachUpdateOrderStepMovesTheChainOnePlaceTowardsTheShootPoint) {
  ThrowerScene t([](HookLeader& l) {
    l.maxNodes = 1000;
    l.takeBackInterval = 1e9f;
  });
  t.launcher->Hooook();
  HookLeader* leader = t.leader();
  while (t.listed() < 6) Steps(t.engine, 1);
  // Held by reference, not by index, because the step shifts the list under it.
  Ref<GameObject> second = leader->nodes[1];
  // Copied before the step, since the first node will no longer be the front one afterwards.
  const Vec3 firstPlace = leader->nodes[0]->transform().position();
  Steps(t.engine, 1);
  // The second node is now at the front and stands where the first one stood.
  EXPECT_EQ(leader->nodes.front(), second);
  Vec3 now = second->transform().position();
  EXPECT_NEAR(now.x, firstPlace.x, 1e-4);
  EXPECT_NEAR(now.z, firstPlace.z, 1e-4);
}

// Both step intervals count from the recorded time and need strictly more than
// the interval to have passed: at 0.02 s steps, 0.09 s means every fifth step
// and 0.07 s every fourth. Both recorded times start at 0, so the first step of
// each kind comes as soon as it may run.
TEST(HookLeaderTest, TakeBackAndUpdateOrderStepsKeepTheirIntervals) {
  struct Case {
    bool takeBack;
    float interval;
    int everyNthStep;
  };
  for (Case c : {Case{true, 0.09f, 5}, Case{false, 0.07f, 4}, Case{false, 0.09f, 5}}) {
    SCOPED_TRACE(testing::Message() << (c.takeBack ? "take-back " : "update-order ") << c.interval);
    ThrowerScene t([c](HookLeader& l) {
      l.maxNodes = 1000;
      // Switches off the other kind of step, so a change in the list or the recorded time can come
      // from only one source.
      if (c.takeBack) {
        l.updateOrderAngle = -1;
        l.takeBackInterval = c.interval;
      } else {
        l.takeBackInterval = 1e9f;
        l.updateOrderInterval = c.interval;
      }
    });
    t.launcher->Hooook();
    HookLeader* leader = t.leader();
    // Bound to the leader's own field, so it shows the new value after each step. The leader has
    // to stay alive through the rounds.
    const float& recorded = c.takeBack ? leader->takeBackTime : leader->updateOrderTime;
    if (c.takeBack) {
      // Builds about 18 nodes. The four take-back steps below remove two each, 8 in all, so the
      // list does not run empty and end the throw.
      Steps(t.engine, 20);
      leader->StartTakeBackHook();
      ASSERT_EQ(recorded, 0);
      Steps(t.engine, 1);
    } else {
      // The first update-order step comes on the step that lists the fifth node.
      while (t.listed() < 5) {
        ASSERT_EQ(recorded, 0);
        Steps(t.engine, 1);
      }
    }
    ASSERT_FLOAT_EQ(recorded, t.engine.time.time);
    for (int round = 0; round < 3; ++round) {
      const float last = recorded;
      const int before = t.listed();
      for (int step = 1; step < c.everyNthStep; ++step) {
        Steps(t.engine, 1);
        // Exact equality is right here: a step that does not run leaves the field untouched.
        ASSERT_EQ(recorded, last) << "round " << round << " step " << step;
        if (c.takeBack) {
          ASSERT_EQ(t.listed(), before);
        }
      }
      Steps(t.engine, 1);
      ASSERT_FLOAT_EQ(recorded, t.engine.time.time) << "round " << round;
      if (c.takeBack) {
        // One take-back step at the default speed removes two nodes.
        EXPECT_EQ(t.listed(), before - 2);
      }
    }
  }
}

TEST(HookLeaderTest, NodesFollowAtBondDistanceAndTheHeadSitsBehindTheLastNode) {
  // Update-order steps stay on, so the spacing has to hold while the chain is also being moved
  // along.
  ThrowerScene t([](HookLeader& l) { l.takeBackInterval = 1e9f; });
  t.launcher->Hooook();
  Steps(t.engine, 30);
  HookLeader* leader = t.leader();
  ASSERT_GE(t.listed(), 10);
  // Starting from the leader makes the first pair the bond between leader and first node.
  const Transform* prev = &leader->transform();
  for (const auto& n : leader->nodes) {
    const Vec3 a = prev->position(), b = n->transform().position();
    // Bonds between nodes are compared on the ground plane, the head's bond below in full space.
    EXPECT_NEAR(std::hypot(a.x - b.x, a.z - b.z), leader->bondDistance, 1e-4);
    // Every node faces back along the chain, towards the thrower.
    EXPECT_LT(Angle(n->transform().forward(), a - b), 0.1f);
    prev = &n->transform();
  }
  const Vec3 head = leader->hook->transform().position();
  EXPECT_NEAR(Distance(head, prev->position()), leader->hookBondDistance, 1e-4);
  // The chain leaves along the fighter's forward axis (+z here).
  EXPECT_GT(head.z, 3);
  EXPECT_NEAR(head.x, 0, 1e-4);
}

// A destroyed link keeps its slot in the list as an empty reference. Whatever walks the list has
// to skip it and carry on from the last live node, or the chain would break in two there.
TEST(HookLeaderTest, ALinkDestroyedElsewhereLeavesAGapTheChainCloses) {
  ThrowerScene t([](HookLeader& l) {
    ExtendOnly(l);
    // The plain template has no line, and the test wants to see how the line deals with the gap.
    l.gameObject().AddComponent<LineRenderer>();
  });
  t.launcher->Hooook();
  Steps(t.engine, 20);
  HookLeader* leader = t.leader();
  ASSERT_GE(t.listed(), 12);
  // A bend first, so that closing the gap is not just a slide along a line.
  leader->nodes[6]->transform().SetPosition(leader->nodes[6]->transform().position() +
                                            Vec3{0.1f, 0, 0});
  t.engine.Destroy(leader->nodes[4].get());
  Steps(t.engine, 2);
  ASSERT_FALSE(leader->nodes[4]);
  const Transform* prev = &leader->transform();
  for (const auto& n : leader->nodes) {
    // `prev` stays on node 3 here, so the next distance is from node 3 to node 5 and must again be
    // one bond.
    if (!n) continue;
    const Vec3 a = prev->position(), b = n->transform().position();
    EXPECT_NEAR(std::hypot(a.x - b.x, a.z - b.z), leader->bondDistance, 1e-4);
    EXPECT_LT(Angle(n->transform().forward(), a - b), 0.1f);
    prev = &n->transform();
  }
  EXPECT_NEAR(Distance(leader->hook->transform().position(), prev->position()),
              leader->hookBondDistance, 1e-4);
  // The line keeps one point per listed node, each live one on its node.
  const LineRenderer* line = leader->lineRenderer.get();
  ASSERT_TRUE(line);
  // `listed` includes the empty slot, so point indexes and node indexes still match.
  ASSERT_EQ(line->positionCount(), t.listed());
  for (size_t i = 0; i < leader->nodes.size(); ++i) {
    // Only live nodes have a place to compare with; nothing is asked of the gap's own point.
    if (const GameObject* n = leader->nodes[i].get()) {
      EXPECT_EQ(line->positions[i], n->transform().position());
    }
  }
}

TEST(HookLeaderTest, SecondThrowWhileAChainIsOutDoesNothing) {
  ThrowerScene t([](HookLeader&) {});
  t.launcher->Hooook();
  GameObject* first = t.launcher->GetHook();
  ASSERT_NE(first, nullptr);
  Steps(t.engine, 20);
  t.launcher->Hooook();
  EXPECT_EQ(t.launcher->GetHook(), first);
  // The launcher knows only one chain, so a stray second leader would show up only by counting the
  // objects of the scene.
  int leaders = 0;
  for (const auto& o : t.engine.scene().objects())
    leaders += o->GetComponent<HookLeader>() != nullptr;
  EXPECT_EQ(leaders, 1);
}

// The interval runs from the moment of the throw, not from the end of the chain: 6 steps or 0.12 s
// after it a throw is refused, 11 steps or 0.22 s after it one is allowed.
TEST(HookLeaderTest, ThrowsStayShootIntervalApartEvenAfterTheChainIsGone) {
  ThrowerScene t([](HookLeader&) {});
  t.launcher->Hooook();
  const float thrownAt = t.launcher->shootTime;
  EXPECT_FLOAT_EQ(thrownAt, t.engine.time.time);
  // Taken back before any node is made: gone after the first step's frame.
  t.leader()->StartTakeBackHook();
  Steps(t.engine, 1);
  EXPECT_EQ(t.launcher->GetHook(), nullptr);
  Steps(t.engine, 5);  // 0.1 s after the chain went, 0.12 s after the throw
  t.launcher->Hooook();
  EXPECT_EQ(t.launcher->GetHook(), nullptr);
  // A refused call leaves the recorded time alone. If it reset the time, repeated calls could put
  // the next throw off without end.
  EXPECT_FLOAT_EQ(t.launcher->shootTime, thrownAt);
  Steps(t.engine, 5);
  t.launcher->Hooook();
  EXPECT_NE(t.launcher->GetHook(), nullptr);
}

// The launcher behaves as if it had thrown at time 0: at 0.1 s the call is refused, at 0.22 s the
// 0.2 s interval is over. This is why the other tests warm up first.
TEST(HookLeaderTest, NoThrowInTheFirstShootIntervalOfTheGame) {
  Engine engine(1);
  ShootHook* launcher = nullptr;
  Load(engine, [&](Scene& s) { launcher = &Thrower(s, {0, 0, 0}, 0); });
  Steps(engine, 5);
  launcher->Hooook();
  EXPECT_EQ(launcher->GetHook(), nullptr);
  Steps(engine, 6);
  launcher->Hooook();
  EXPECT_NE(launcher->GetHook(), nullptr);
}

TEST(HookLeaderTest, ChainLeaderAndHeadGoOnlyOnceTheListIsEmptyAfterShooting) {
  // With an interval of 0 each step after the turn may take nodes back.
  ThrowerScene t([](HookLeader& l) { l.takeBackInterval = 0; });
  t.launcher->Hooook();
  // References rather than pointers, since the test watches both objects go.
  Ref<GameObject> head = t.leader()->hook;
  Ref<GameObject> leaderObject = t.launcher->GetHook();
  // The list is empty at the start of every throw: shooting never ends it.
  Steps(t.engine, 1);
  EXPECT_TRUE(leaderObject);
  ASSERT_TRUE(RunUntil(t.engine, 10, [&] {
    if (!leaderObject) return true;
    // The head must not go before the leader, which still places it.
    EXPECT_TRUE(head);
    return false;
  }));
  EXPECT_FALSE(head);
  EXPECT_EQ(t.launcher->GetHook(), nullptr);
  // Every node went with the chain.
  for (const auto& o : t.engine.scene().objects()) EXPECT_EQ(o->GetComponent<HookNode>(), nullptr);
}

// With four nodes the request is dropped, with five it is accepted. It then takes effect in two
// stages: the call records the anchor and sets the status, and the next step moves the leader
// there and turns the list round.
TEST(HookLeaderTest, AnchoringNeedsFiveListedNodesThenReversesOnce) {
  for (int listed : {4, 5}) {
    SCOPED_TRACE(listed);
    ThrowerScene t(ExtendOnly);
    t.launcher->Hooook();
    Steps(t.engine, listed);
    HookLeader* leader = t.leader();
    ASSERT_EQ(t.listed(), listed);
    // Copied before the call, as the list is about to be reversed.
    std::vector<Ref<GameObject>> order = leader->nodes;
    const Vec3 anchor{0.5f, 1, 4};
    leader->HookSomething(anchor);
    if (listed < 5) {
      EXPECT_EQ(leader->hookStatus, HookStatus::shooting);
      // One more step shows that the refused request was not kept for later, when the chain is
      // longer.
      Steps(t.engine, 1);
      EXPECT_FALSE(leader->shouldKeepPosition);
      EXPECT_TRUE(t.engine.logLines().empty());
      continue;
    }
    EXPECT_EQ(leader->hookStatus, HookStatus::reverseInit);
    EXPECT_EQ(leader->keepPosition, anchor);
    Steps(t.engine, 1);
    EXPECT_EQ(leader->hookStatus, HookStatus::reverse);
    EXPECT_TRUE(leader->shouldKeepPosition);
    EXPECT_EQ(leader->transform().position(), anchor);
    // Reversed (the node at the anchor end first), less what was taken back.
    std::reverse(order.begin(), order.end());
    // Has to stop the test on failure: the sizes are unsigned and the subtraction below would
    // wrap.
    ASSERT_LE(leader->nodes.size(), order.size());
    const size_t gone = order.size() - leader->nodes.size();
    // Nodes are taken back from the front, so the rest match the reversed order shifted by `gone`:
    // with one of five gone, node 0 must be entry 1.
    for (size_t i = 0; i < leader->nodes.size(); ++i) EXPECT_EQ(leader->nodes[i], order[i + gone]);
    // Further steps in the reversed state must not reverse the list again, which would add a
    // second log line.
    Steps(t.engine, 3);
    EXPECT_EQ(std::count(t.engine.logLines().begin(), t.engine.logLines().end(), "CtenA"), 1);
  }
}

TEST(HookLeaderTest, TakeBackDuringReverseLeavesTheLeaderAtTheAnchor) {
  ThrowerScene t(ExtendOnly);
  t.launcher->Hooook();
  Steps(t.engine, 8);
  HookLeader* leader = t.leader();
  leader->HookSomething({0, 1, 3});
  Steps(t.engine, 1);
  ASSERT_EQ(leader->hookStatus, HookStatus::reverse);
  // Leaves the reversed state in the middle of the haul.
  leader->StartTakeBackHook();
  GameObject* thrower = t.engine.scene().Find("Thrower");
  const Vec3 throwerBefore = thrower->transform().position();
  // `ExtendOnly` had put take-back steps out of reach; from here on they may run in each step.
  leader->takeBackInterval = 0;
  Steps(t.engine, 2);
  EXPECT_EQ(leader->hookStatus, HookStatus::takeback);
  // The leader does not return to the shoot point, so the rest of the chain is drawn in at the
  // anchor.
  EXPECT_EQ(leader->transform().position(), Vec3(0, 1, 3));
  // No longer hauled by the chain.
  EXPECT_NEAR(thrower->transform().position().z, throwerBefore.z, 0.05);
}

TEST(HookLeaderTest, LineFollowsTheNodesOnlyFromFiveNodesOn) {
  ThrowerScene t([](HookLeader& l) {
    ExtendOnly(l);
    l.SpeedHook = 1;
  });
  // The game's template carries the line; use it here.
  t.launcher->hookLeaderTemplate = HookLeaderTemplate();
  t.launcher->Hooook();
  HookLeader* leader = t.leader();
  ASSERT_TRUE(leader->lineRenderer);
  LineRenderer* line = leader->lineRenderer.get();
  // The line starts hidden and has no points until the fifth node is listed.
  EXPECT_FALSE(line->enabled());
  Steps(t.engine, 1);
  ASSERT_LT(t.listed(), 5);
  EXPECT_FALSE(line->enabled());
  EXPECT_EQ(line->positionCount(), 0);
  while (t.listed() < 5) Steps(t.engine, 1);
  EXPECT_TRUE(line->enabled());
  // One point per node from the very step that shows the line, each exactly on its node.
  ASSERT_EQ(line->positionCount(), t.listed());
  for (int i = 0; i < t.listed(); ++i)
    EXPECT_EQ(line->positions[static_cast<size_t>(i)],
              leader->nodes[static_cast<size_t>(i)]->transform().position());
  // Below five again the line keeps its last points and stays shown.
  RunUntil(t.engine, 5, [&] { return t.listed() < 5; });
  // The chain must still be out at this point, because `line` belongs to the leader and goes with
  // it.
  ASSERT_NE(t.leader(), nullptr);
  EXPECT_TRUE(line->enabled());
  // The points were last written when at least five nodes were listed, and the shorter list does
  // not cut them down.
  EXPECT_GE(line->positionCount(), 5);
}

}  // namespace
}  // namespace hl::hooktest
