#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/engine.h"

using namespace hl;

namespace {

std::vector<std::string>* gLog;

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

struct Fixture : ::testing::Test {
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
  engine.Frame(0.02f);
  engine.Destroy(&o);
  EXPECT_TRUE(Ref<GameObject>(&o));  // still readable until the flush
  engine.Frame(0.02f);
  // Once marked, the object gets no more hooks but its release ones.
  std::vector<std::string> want = {"a:create", "a:enable", "a:start",  "a:step",
                                   "a:frame",  "a:disable", "a:destroy"};
  EXPECT_EQ(log, want);
}

TEST_F(LoopTest, CreationWaitsForTheBuildAndForActivation) {
  Scene& s = engine.scene();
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
  engine.Frame(0.01f);
  EXPECT_FALSE(ro);
  EXPECT_FALSE(rp);
  EXPECT_FALSE(rt);
  // A new object reusing the slot is not mistaken for the old one.
  GameObject& n = engine.CreateObject("b");
  EXPECT_FALSE(ro);
  EXPECT_TRUE(Ref<GameObject>(&n));
}

TEST_F(LoopTest, DestroyingOneComponentKeepsTheObject) {
  GameObject& o = engine.CreateObject("a");
  Probe& p = o.AddComponent<Probe>();
  Ref<Probe> rp(&p);
  engine.Destroy(&p);
  engine.Frame(0.01f);
  EXPECT_FALSE(rp);
  EXPECT_TRUE(Ref<GameObject>(&o));
  EXPECT_EQ(o.GetComponent<Probe>(), nullptr);
}

TEST_F(LoopTest, SixtyHertzFramesTakeFiftyStepsASecond) {
  GameObject& o = engine.CreateObject("a");
  o.AddComponent<Probe>();
  for (int i = 0; i < 60; ++i) engine.Frame(1.0f / 60.0f);
  EXPECT_EQ(std::count(log.begin(), log.end(), "p:step"), 50);
  EXPECT_EQ(std::count(log.begin(), log.end(), "p:frame"), 60);
  EXPECT_NEAR(engine.time.time, 1.0f, 1e-4);
}

TEST_F(LoopTest, SlowFrameIsClampedWhenAskedTo) {
  GameObject& o = engine.CreateObject("a");
  o.AddComponent<Probe>();
  engine.maxStepsPerFrame = 5;
  engine.Frame(2.0f);
  EXPECT_EQ(std::count(log.begin(), log.end(), "p:step"), 5);
}

TEST_F(LoopTest, SceneLoadsAtTheEndOfTheFrameAndKeptObjectsSurvive) {
  engine.RegisterScene(1, [](Scene& s) { s.CreateObject("fresh"); });
  GameObject& keep = engine.CreateObject("keep");
  GameObject& drop = engine.CreateObject("drop");
  engine.DontDestroyOnLoad(keep);
  Ref<GameObject> rk(&keep), rd(&drop);
  engine.LoadScene(1);
  EXPECT_EQ(engine.scene().index(), 0);
  engine.Frame(0.01f);
  EXPECT_EQ(engine.scene().index(), 1);
  EXPECT_TRUE(rk);
  EXPECT_FALSE(rd);
  EXPECT_NE(engine.scene().Find("fresh"), nullptr);
  EXPECT_EQ(&rk->scene(), &engine.scene());
}

}  // namespace
