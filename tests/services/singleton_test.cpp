/*
 * Checks the slot behind Instance() with three component types that differ in whether they
 * register at creation and whether they outlive a scene load. Build makes two of the first type
 * and one of each other type in scene 1, and the fixture loads that scene and runs a frame before
 * each of its tests, so duplicates are already gone when a test body starts. The tag test at the
 * end uses no fixture.
 */
#include "game/services/singleton.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "game/services/tags.h"

using namespace hl;

namespace {

struct Controller : Singleton<Controller> {
  HL_COMPONENT(Controller)
};

// Declares its own creation step, so it is never registered.
struct OwnStep : Singleton<OwnStep> {
  HL_COMPONENT(OwnStep)
  void OnCreate() override {}
};

// Survives scene loads, like the haptics and advertising components.
struct Survivor : Singleton<Survivor> {
  HL_COMPONENT(Survivor)
  void OnStart() override { engine().DontDestroyOnLoad(gameObject()); }
};

// Creation order decides the winner: "first" takes the slot before "second" exists.
void Build(Scene& s) {
  s.CreateObject("first").AddComponent<Controller>();
  s.CreateObject("second").AddComponent<Controller>();
  s.CreateObject("own").AddComponent<OwnStep>();
  s.CreateObject("survivor").AddComponent<Survivor>();
}

struct SingletonTest : ::testing::Test {
  Engine engine{3};
  void SetUp() override {
    engine.RegisterScene(1, Build);
    engine.LoadScene(1);
    engine.Frame(0.02f);
  }
};

TEST_F(SingletonTest, SecondInstanceInOneSceneRemovesItselfButNotItsObject) {
  Controller* c = Controller::Instance();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->gameObject().name, "first");
  GameObject* second = engine.scene().Find("second");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetComponent<Controller>(), nullptr);
}

TEST_F(SingletonTest, ReloadRegistersTheNewSceneAndKeepsTheSurvivor) {
  // The Ref is expected to turn false on the reload, while the survivor is compared by address
  // because the very same component must remain.
  Ref<Controller> before(Controller::Instance());
  Survivor* survivor = Survivor::Instance();
  ASSERT_NE(survivor, nullptr);
  engine.LoadScene(1);
  engine.Frame(0.02f);
  EXPECT_FALSE(before);
  ASSERT_NE(Controller::Instance(), nullptr);
  EXPECT_EQ(Controller::Instance()->gameObject().name, "first");
  // The survivor's slot stays with the first instance; the new copy went.
  EXPECT_EQ(Survivor::Instance(), survivor);
  // The component list may still hold entries marked destroyed, so these are left out of the
  // count.
  int survivors = 0;
  for (Component* c : engine.scene().components())
    if (dynamic_cast<Survivor*>(c) && !c->destroyed()) ++survivors;
  EXPECT_EQ(survivors, 1);
}

TEST_F(SingletonTest, OwnCreationStepIsNeverRegistered) {
  EXPECT_EQ(OwnStep::Instance(), nullptr);
}

TEST(TagsTest, ExactCaseSensitiveValues) {
  EXPECT_EQ(Tags::cylinder, "Cylinder");
  EXPECT_NE(Tags::player, "player");
  EXPECT_EQ(Tags::riverObs, "RiverObs");
}

}  // namespace
