// The same throws on the physics world's fast path and with every link in
// Bullet: the same contact and trigger events, to both sides, in the same
// steps, with normals a few degrees apart at most.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "fixtures/hook_fixture_scene.h"

namespace hl::hooktest {
namespace {

constexpr float kMaxNormalDegrees = 3;

struct Event {
  int step;
  std::string self, other;
  bool trigger;
  Vec3 normal;  // the first contact point's, seen from `self`
  bool operator<(const Event& o) const {
    return std::tie(step, self, other, trigger) < std::tie(o.step, o.self, o.other, o.trigger);
  }
};

bool MeetsWall(const std::vector<Event>& events) {
  return std::any_of(events.begin(), events.end(), [](const Event& e) {
    return e.self.starts_with("link") && e.other.starts_with("Wall");
  });
}
bool HeadMeets(const std::vector<Event>& events, const std::string& what) {
  return std::any_of(events.begin(), events.end(),
                     [&](const Event& e) { return e.self == "head" && e.other == what; });
}
// A link that begins touching two walls in one step.
bool MeetsTwoWallsAtOnce(const std::vector<Event>& events) {
  for (size_t i = 0; i + 1 < events.size(); ++i) {
    const Event& a = events[i];
    const Event& b = events[i + 1];
    if (a.self.starts_with("link") && a.self == b.self && a.step == b.step && a.other != b.other)
      return true;
  }
  return false;
}
// The first link touches the wall in the step it is made in.
bool FirstLinkMadeTouching(const std::vector<Event>& events) {
  return std::any_of(events.begin(), events.end(), [](const Event& e) {
    return e.self == "link0" && e.other == "Wall" && e.step * kStep < kWarmUp + 2 * kStep;
  });
}

struct Log {
  int step = 0;
  int made = 0;  // objects tapped so far, for their names
  std::vector<Event> events;
};

// Records what its object hears; names objects by the order they were
// tapped, so the chain's links can be told apart in both runs.
struct Tap : Component {
  HL_COMPONENT(Tap)
  Log* log = nullptr;
  std::string label;
  static std::string NameOf(const Collider& c) {
    const Tap* t = c.gameObject().GetComponent<Tap>();
    return t ? t->label : c.gameObject().name;
  }
  void OnContactBegin(const Collision& c) override {
    Vec3 n = c.contacts.empty() ? Vec3::Zero() : c.contacts.front().normal;
    log->events.push_back({log->step, label, NameOf(*c.collider), false, n});
  }
  void OnTriggerEnter(Collider& other) override {
    log->events.push_back({log->step, label, NameOf(other), true, {}});
  }
};

GameObject& Tapped(GameObject& o, Log& log, std::string label) {
  Tap& t = o.AddComponent<Tap>();
  t.log = &log;
  t.label = std::move(label);
  return o;
}

// The game's chain with every link and the head tapped.
Template TappedLeader(Log& log) {
  return {"HookLeader", [&log](Scene& scene) -> GameObject& {
            GameObject& o = HookLeaderTemplate().build(scene);
            HookLeader& leader = *o.GetComponent<HookLeader>();
            leader.hookNodeTemplate = {"HookNode", [&log](Scene& s) -> GameObject& {
                                         return Tapped(HookNodeTemplate().build(s), log,
                                                       "link" + std::to_string(log.made++));
                                       }};
            leader.hookTemplate = {"Hook", [&log](Scene& s) -> GameObject& {
                                     return Tapped(HookHeadTemplate().build(s), log, "head");
                                   }};
            return o;
          }};
}

struct Throw {
  const char* name;
  // Builds what the chain meets and returns the thrower's launcher.
  std::function<ShootHook&(Scene&, Log&)> build;
  float seconds;
  // Whether the events show what the throw is named for.
  std::function<bool(const std::vector<Event>&)> shows;
  friend void PrintTo(const Throw& t, std::ostream* os) { *os << t.name; }
};

struct Outcome {
  std::vector<Event> events;
  int mostFast = 0;  // the most bodies on the fast path at once
};

Outcome Play(const Throw& t, bool fastLinks) {
  auto log = std::make_unique<Log>();
  Engine engine{3};
  ShootHook* launcher = nullptr;
  Load(engine, [&](Scene& s) {
    s.System<PhysicsWorld>().fastLinks = fastLinks;
    launcher = &t.build(s, *log);
    launcher->hookLeaderTemplate = TappedLeader(*log);
  });
  PhysicsWorld& world = engine.scene().System<PhysicsWorld>();
  Outcome run;
  auto step = [&] {
    engine.Frame(kStep);
    ++log->step;
    run.mostFast = std::max(run.mostFast, world.fastBodyCount());
  };
  for (int i = 0; i * kStep < kWarmUp; ++i) step();
  launcher->Hooook();
  for (int i = 0; i * kStep < t.seconds; ++i) step();
  run.events = log->events;
  std::sort(run.events.begin(), run.events.end());
  return run;
}

GameObject& Named(Log& log, GameObject& o) {
  return Tapped(o, log, o.name);
}

ShootHook& WallAhead(Scene& s, Log& log, float yaw) {
  Named(log, Wall(s, "Wall", {0, 1, 4.5f}, {40, 2, 1}));
  return Thrower(s, {0, 0, 0}, yaw);
}

const Throw kThrows[] = {
    {"bounce20", [](Scene& s, Log& l) -> ShootHook& { return WallAhead(s, l, 20); }, 3, MeetsWall},
    {"bounce35", [](Scene& s, Log& l) -> ShootHook& { return WallAhead(s, l, 35); }, 3, MeetsWall},
    {"bounce55", [](Scene& s, Log& l) -> ShootHook& { return WallAhead(s, l, 55); }, 3, MeetsWall},
    {"squareOn", [](Scene& s, Log& l) -> ShootHook& { return WallAhead(s, l, 0); }, 3, MeetsWall},
    {"pole",
     [](Scene& s, Log& l) -> ShootHook& {
       Named(l, Pole(s, {0, 0, 6}));
       return Thrower(s, {0, 0, 0}, 0);
     },
     3, [](const std::vector<Event>& e) { return HeadMeets(e, "Pole"); }},
    {"fighter",
     [](Scene& s, Log& l) -> ShootHook& {
       Named(l, Body(s, "Victim", Tags::enemy, {0, 0, 5}, 180));
       return Thrower(s, {0, 0, 0}, 0);
     },
     3, [](const std::vector<Event>& e) { return HeadMeets(e, "Victim"); }},
    {"wallCorner",
     [](Scene& s, Log& l) -> ShootHook& {
       Named(l, Wall(s, "WallN", {0, 1, 4.5f}, {10, 2, 1}));
       Named(l, Wall(s, "WallE", {5.5f, 1, 0}, {1, 2, 10}));
       return Thrower(s, {1.5f, 0, 0.5f}, 45);
     },
     3, MeetsTwoWallsAtOnce},
    {"madeTouching",
     [](Scene& s, Log& l) -> ShootHook& {
       Named(l, Wall(s, "Wall", {0, 1, 1.2f}, {40, 2, 1}));
       return Thrower(s, {0, 0, 0}, 10);
     },
     2, FirstLinkMadeTouching},
};

class ChainParityTest : public ::testing::TestWithParam<Throw> {};

TEST_P(ChainParityTest, FastPathAndBulletReportTheSameEvents) {
  Outcome fast = Play(GetParam(), true);
  Outcome bullet = Play(GetParam(), false);
  EXPECT_GT(fast.mostFast, 0);
  EXPECT_EQ(bullet.mostFast, 0);
  EXPECT_TRUE(GetParam().shows(bullet.events));
  ASSERT_EQ(fast.events.size(), bullet.events.size());
  for (size_t i = 0; i < fast.events.size(); ++i) {
    const Event& f = fast.events[i];
    const Event& b = bullet.events[i];
    SCOPED_TRACE(b.self + " meets " + b.other + " in step " + std::to_string(b.step));
    EXPECT_EQ(f.step, b.step);
    EXPECT_EQ(f.self, b.self);
    EXPECT_EQ(f.other, b.other);
    EXPECT_EQ(f.trigger, b.trigger);
    if (!b.trigger) {
      EXPECT_LT(Angle(f.normal, b.normal), kMaxNormalDegrees);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Throws, ChainParityTest, ::testing::ValuesIn(kThrows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hl::hooktest
