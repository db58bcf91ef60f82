/*
 * Pins down when the engine calls component hooks and when objects come and go. Small components
 * append to a shared log through gLog, which Fixture points at its own list before loading an
 * empty scene. Tests then create, destroy or load, advance with Frame, and compare the log or the
 * scene's lists. Destroy and a later LoadScene take effect during a following Frame, so many
 * checks need one first, and a frame of zero length is enough.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/engine.h"

using namespace hl;

namespace {

// Lets components log without knowing the fixture. It must point at a live list before any logging
// hook runs, so SetUp sets it first.
std::vector<std::string>* gLog;

// Logs its hooks as "id:hook", so the calls of several probes can be told apart in one list.
struct Probe : Component {
  HL_COMPONENT(Probe)
  std::string id;
  explicit Probe(std::string i = "p") : id(std::move(i)) {}
  void Say(const char* what) const { gLog->push_back(id + ":" + what); }
  void OnCreate() override { Say("create"); }
  void OnEnable() override { Say("enable"); }
  void OnStart() override { Say("start"); }
  void OnPhysicsStep() override { Say("step"); }
  void OnFrame() override { Say("frame"); }
  void OnDisable() override { Say("disable"); }
  void OnDestroy() override { Say("destroy"); }
};

// Per-hook lists: one class per way of having (or not having) a hook.
struct FrameOnly : Component {
  HL_COMPONENT(FrameOnly)
  void OnFrame() override { gLog->push_back("frame-only:frame"); }
};
// The override is private, which checks that a hook is recognised even where outside code cannot
// name the member.
struct StepOnly : Component {
  HL_COMPONENT(StepOnly)

 private:
  void OnPhysicsStep() override { gLog->push_back("step-only:step"); }
};
struct NoTick : Component {
  HL_COMPONENT(NoTick)
  void OnStart() override { gLog->push_back("no-tick:start"); }
};
// Inherits its base's frame hook: it must stay on the frame list.
struct InheritsFrame : FrameOnly {
  HL_COMPONENT(InheritsFrame)
};

// Makes a Probe and destroys its target in its own frame tick.
struct Spawner : Component {
  HL_COMPONENT(Spawner)
  GameObject* victim = nullptr;
  void OnFrame() override {
    gLog->push_back("spawner:frame");
    // Runs on each tick, so another "late" object appears every frame.
    engine().CreateObject("late").AddComponent<Probe>("late");
    if (victim) engine().Destroy(victim);
    // The victim is released at the end of this frame; clearing the pointer keeps the next tick
    // from using it.
    victim = nullptr;
  }
};

struct Fixture : ::testing::Test {
  // Declared before engine and therefore destroyed after it, so hooks that run while the engine is
  // torn down still have a list to write to.
  std::vector<std::string> log;
  Engine engine{1};
  void SetUp() override {
    gLog = &log;
    engine.RegisterScene(0, [](Scene&) {});
    engine.LoadScene(0);
  }
};

using LoopTest = Fixture;

TEST_F(LoopTest, HooksRunInTheDocumentedOrder) {
  GameObject& o = engine.CreateObject("a");
  o.AddComponent<Probe>("a");
  // One physics step lasts 0.02 s, so this frame takes exactly one. The second frame adds no step
  // or frame entry, because the object is already marked.
  engine.Frame(0.02f);
  engine.Destroy(&o);
  EXPECT_TRUE(Ref<GameObject>(&o));  // still readable until the flush
  engine.Frame(0.02f);
  // Once marked, the object gets no more hooks but its release ones.
  std::vector<std::string> want = {"a:create", "a:enable",  "a:start",  "a:step",
                                   "a:frame",  "a:disable", "a:destroy"};
  EXPECT_EQ(log, want);
}

TEST_F(LoopTest, CreationWaitsForTheBuildAndForActivation) {
  Scene& s = engine.scene();
  // Between BeginBuild and EndBuild the create and enable hooks are held back, which leaves time
  // to set fields such as id. Outside a build they run inside AddComponent if the object is
  // active, and otherwise wait for SetActive(true).
  s.BeginBuild();
  GameObject& o = engine.CreateObject("a");
  Probe& p = o.AddComponent<Probe>();
  p.id = "authored";  // set after adding, seen by OnCreate
  s.EndBuild();
  GameObject& hidden = engine.CreateObject("b");
  hidden.SetActive(false);
  hidden.AddComponent<Probe>("b");
  EXPECT_EQ(log, (std::vector<std::string>{"authored:create", "authored:enable"}));
  log.clear();
  hidden.SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"b:create", "b:enable"}));
}

TEST_F(LoopTest, ChildOfInactiveParentIsInactive) {
  GameObject& parent = engine.CreateObject("parent");
  GameObject& child = engine.CreateObject("child", &parent.transform());
  parent.SetActive(false);
  // activeSelf is the object's own switch and is untouched by the parent; activeInHierarchy also
  // depends on the parent.
  EXPECT_TRUE(child.activeSelf());
  EXPECT_FALSE(child.activeInHierarchy());
  parent.SetActive(true);
  EXPECT_TRUE(child.activeInHierarchy());
}

TEST_F(LoopTest, ReferencesReadEmptyAfterDestruction) {
  GameObject& o = engine.CreateObject("a");
  Probe& p = o.AddComponent<Probe>();
  Ref<GameObject> ro(&o);
  Ref<Probe> rp(&p);
  Ref<Transform> rt(&o.transform());
  engine.Destroy(&o);
  engine.Destroy(&o);  // twice is harmless
  // The flush in this frame empties references to the object, its component and its transform
  // alike.
  engine.Frame(0.01f);
  EXPECT_FALSE(ro);
  EXPECT_FALSE(rp);
  EXPECT_FALSE(rt);
  // A new object reusing the slot is not mistaken for the old one.
  GameObject& n = engine.CreateObject("b");
  EXPECT_FALSE(ro);
  EXPECT_TRUE(Ref<GameObject>(&n));
}

TEST_F(LoopTest, ReferencesHoldWhileTheHandleTableGrows) {
  GameObject& first = engine.CreateObject("first");
  Ref<GameObject> rf(&first);
  std::vector<Ref<GameObject>> many;
  // Creates enough objects to make the handle table grow while rf is held. An older reference must
  // still resolve to the same address afterwards, and again once the many are destroyed.
  for (int i = 0; i < 20000; ++i) many.emplace_back(&engine.CreateObject("o"));
  EXPECT_EQ(rf.get(), &first);
  EXPECT_EQ(many.back()->name, "o");
  for (const Ref<GameObject>& r : many) engine.Destroy(r.get());
  engine.Frame(0.f);
  EXPECT_EQ(rf.get(), &first);
  EXPECT_TRUE(std::none_of(many.begin(), many.end(), [](const auto& r) { return bool(r); }));
}

TEST_F(LoopTest, TheOldestAndTheNewestDyingTogetherLeaveTheRestTicking) {
  engine.RegisterScene(1, [](Scene& s) {
    for (const char* id : {"a", "b", "c"}) s.CreateObject(id).AddComponent<Probe>(id);
  });
  GameObject& keep = engine.CreateObject("keep");
  keep.AddComponent<Probe>("keep");
  engine.DontDestroyOnLoad(keep);
  engine.LoadScene(1);
  engine.Frame(0.f);
  // The kept probe joined the new scene first; the builder's came after it.
  Scene& s = engine.scene();
  // keep is first in the component list and c is last, so one flush removes both ends. The log is
  // cleared after that frame, which leaves the ticks of the survivors, a and b.
  engine.Destroy(&keep);
  engine.Destroy(s.Find("c"));
  engine.Frame(0.f);
  log.clear();
  engine.Frame(0.f);
  EXPECT_EQ(log, (std::vector<std::string>{"a:frame", "b:frame"}));
  EXPECT_EQ(s.withFrame().size(), 2u);
  EXPECT_EQ(s.components().size(), 2u);
}

TEST_F(LoopTest, ComponentSearchesAnswerByClassWhateverWasAskedBefore) {
  // One object per mix of classes; each search is asked twice in a row and
  // after searches for other classes, so an answer kept from an earlier
  // question can never stand in for this one.
  GameObject& root = engine.CreateObject("root");
  GameObject& child = engine.CreateObject("child", &root.transform());
  NoTick& plain = root.AddComponent<NoTick>();
  FrameOnly& base = child.AddComponent<FrameOnly>();
  // InheritsFrame is also a FrameOnly. A search for FrameOnly on the child returns base because it
  // was added first, while the search for all of them returns both in that order.
  InheritsFrame& derived = child.AddComponent<InheritsFrame>();
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(root.GetComponent<FrameOnly>(), nullptr);
    EXPECT_EQ(root.GetComponent<NoTick>(), &plain);
    EXPECT_EQ(child.GetComponent<FrameOnly>(), &base);
    EXPECT_EQ(child.GetComponent<InheritsFrame>(), &derived);
    EXPECT_EQ(child.GetComponent<InheritsFrame>(), &derived);
    EXPECT_EQ(child.GetComponent<NoTick>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<InheritsFrame>(), &derived);
    std::vector<FrameOnly*> all;
    root.GetComponentsInChildren(all);
    EXPECT_EQ(all, (std::vector<FrameOnly*>{&base, &derived}));
    EXPECT_EQ(engine.FindObjectOfType<InheritsFrame>(), &derived);
  }
}

TEST_F(LoopTest, DestroyingOneComponentKeepsTheObject) {
  GameObject& o = engine.CreateObject("a");
  Probe& p = o.AddComponent<Probe>();
  Ref<Probe> rp(&p);
  // Destroying a component goes through the same delayed release as an object, but its owner and
  // the owner's other references stay valid.
  engine.Destroy(&p);
  engine.Frame(0.01f);
  EXPECT_FALSE(rp);
  EXPECT_TRUE(Ref<GameObject>(&o));
  EXPECT_EQ(o.GetComponent<Probe>(), nullptr);
}

TEST_F(LoopTest, SixtyHertzFramesTakeFiftyStepsASecond) {
  GameObject& o = engine.CreateObject("a");
  o.AddComponent<Probe>();
  // Sixty frames of 1/60 s make one second, or 50 steps of 0.02 s. A frame is shorter than a step,
  // so leftover time has to carry over and some frames take no step.
  for (int i = 0; i < 60; ++i) engine.Frame(1.0f / 60.0f);
  EXPECT_EQ(std::count(log.begin(), log.end(), "p:step"), 50);
  EXPECT_EQ(std::count(log.begin(), log.end(), "p:frame"), 60);
  EXPECT_NEAR(engine.time.time, 1.0f, 1e-4);
}

TEST_F(LoopTest, SlowFrameIsClampedWhenAskedTo) {
  GameObject& o = engine.CreateObject("a");
  o.AddComponent<Probe>();
  // Two seconds would need 100 steps of 0.02 s; the cap cuts that to five.
  engine.maxStepsPerFrame = 5;
  engine.Frame(2.0f);
  EXPECT_EQ(std::count(log.begin(), log.end(), "p:step"), 5);
}

TEST_F(LoopTest, EachHookListHoldsTheClassesThatOverrideItInCreationOrder) {
  struct Case {
    Component* c;
    unsigned hooks;
  };
  GameObject& o = engine.CreateObject("o");
  // A braced list is evaluated left to right, so the components are created in the order shown.
  // The expected frame and step lists are built from that order.
  const std::vector<Case> cases = {
      {&o.AddComponent<Probe>(), kHookAll},
      {&o.AddComponent<FrameOnly>(), kHookFrame},
      {&o.AddComponent<StepOnly>(), kHookPhysicsStep},
      {&o.AddComponent<NoTick>(), 0u},
      {&o.AddComponent<InheritsFrame>(), kHookFrame},
  };
  std::vector<Component*> frame, step;
  for (const Case& k : cases) {
    EXPECT_EQ(k.c->Hooks(), k.hooks) << k.c->TypeName();
    if (k.hooks & kHookFrame) frame.push_back(k.c);
    if (k.hooks & kHookPhysicsStep) step.push_back(k.c);
  }
  EXPECT_EQ(engine.scene().withFrame(), frame);
  EXPECT_EQ(engine.scene().withPhysicsStep(), step);

  engine.Frame(0.02f);
  // Create and enable come from AddComponent. The frame then runs starts, steps and frame ticks as
  // separate passes, each in creation order. The last entry is InheritsFrame logging through its
  // base's hook, hence the repeated text.
  std::vector<std::string> want = {"p:create",      "p:enable",         "p:start",
                                   "no-tick:start", "p:step",           "step-only:step",
                                   "p:frame",       "frame-only:frame", "frame-only:frame"};
  EXPECT_EQ(log, want);

  // Gone from every list once destroyed.
  engine.Destroy(cases[1].c);
  engine.Destroy(cases[2].c);
  engine.Frame(0.f);
  EXPECT_EQ(engine.scene().withFrame(), (std::vector<Component*>{cases[0].c, cases[4].c}));
  EXPECT_EQ(engine.scene().withPhysicsStep(), std::vector<Component*>{cases[0].c});
}

TEST_F(LoopTest, AFrameTickThatMakesAndDestroysObjectsTicksWhatAlreadyRan) {
  GameObject& spawner = engine.CreateObject("spawner");
  GameObject& victim = engine.CreateObject("victim");
  // The spawner's component is added before the victim's probe and so ticks first; the other way
  // round, the victim would log a frame tick before being marked.
  spawner.AddComponent<Spawner>().victim = &victim;
  victim.AddComponent<Probe>("victim");
  engine.Frame(0.f);
  // The victim, after the spawner in creation order, is marked before its
  // turn and skipped; the probe made in the tick waits for the next frame.
  std::vector<std::string> want = {"victim:create",  "victim:enable", "victim:start",
                                   "spawner:frame",  "late:create",   "late:enable",
                                   "victim:disable", "victim:destroy"};
  // The release hooks come last because the victim is marked during the tick but released at the
  // end of the frame.
  EXPECT_EQ(log, want);
  log.clear();
  engine.Frame(0.f);
  // The first late probe ticks; the one made in this tick does not yet.
  want = {"late:start", "spawner:frame", "late:create", "late:enable", "late:frame"};
  EXPECT_EQ(log, want);
}

TEST_F(LoopTest, SceneLoadsAtTheEndOfTheFrameAndKeptObjectsSurvive) {
  engine.RegisterScene(1, [](Scene& s) { s.CreateObject("fresh"); });
  GameObject& keep = engine.CreateObject("keep");
  GameObject& drop = engine.CreateObject("drop");
  engine.DontDestroyOnLoad(keep);
  // References, not the raw pointers, are checked after the load, since drop no longer exists by
  // then.
  Ref<GameObject> rk(&keep), rd(&drop);
  engine.LoadScene(1);
  // With a scene already running, LoadScene records a request; the index changes during the next
  // Frame.
  EXPECT_EQ(engine.scene().index(), 0);
  engine.Frame(0.01f);
  EXPECT_EQ(engine.scene().index(), 1);
  EXPECT_TRUE(rk);
  EXPECT_FALSE(rd);
  EXPECT_NE(engine.scene().Find("fresh"), nullptr);
  // A kept object moves to the new scene, so its scene() must name that one and not the scene it
  // was created in.
  EXPECT_EQ(&rk->scene(), &engine.scene());
}

}  // namespace
