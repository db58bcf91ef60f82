// The authored set-up, checked before anyone plays it: every scene of the
// list builds from its data and runs with every bound name present, and the
// match arena's nav mesh holds each team's wander range but no way across
// the river.
#include "scenes/scenes.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/nav/nav_mesh.h"
#include "engine/ui/ui.h"
#include "scenes/arena.h"

namespace hl {
namespace {

TEST(Scenes, EverySceneBuildsFromItsDataAndRunsTwice) {
  for (const SceneInfo& info : SceneList()) {
    Engine engine(3);
    ui::Install(engine);
    RegisterScenes(engine);
    for (int load = 0; load < 2; ++load) {
      engine.LoadScene(info.index);
      for (int i = 0; i < 90; ++i) engine.Frame(1.0f / 60);
      EXPECT_EQ(engine.setupError(), "") << info.name << ", load " << load;
      EXPECT_EQ(engine.scene().index(), info.index);
    }
  }
}

// The loop calls a frame or physics hook only on the components its lists
// hold; a class that skipped HL_COMPONENT would answer with its base's hooks.
TEST(Scenes, EveryComponentClassDeclaresItsOwnHooks) {
  for (const SceneInfo& info : SceneList()) {
    Engine engine(3);
    ui::Install(engine);
    RegisterScenes(engine);
    engine.LoadScene(info.index);
    for (int i = 0; i < 30; ++i) engine.Frame(1.0f / 60);
    for (Component* c : engine.scene().components())
      EXPECT_TRUE(c->HooksOf() == typeid(*c))
          << info.name << ": " << typeid(*c).name() << " answers for " << c->HooksOf().name();
  }
}

TEST(Scenes, TheArenaHoldsEachTeamsWanderRangeAndTheRiverParts) {
  Engine engine(3);
  engine.RegisterScene(1, [](Scene&) {});
  engine.LoadScene(1);
  Result<Arena> arena = LoadArena(engine.scene());
  ASSERT_TRUE(arena) << arena.error();
  NavMesh& nav = engine.scene().System<NavMesh>();
  ASSERT_TRUE(nav.Bake());
  // A wander destination lands on the mesh unless a pole stands there; the
  // agent accepts one within 2 units, so every point must be that close.
  for (const Arena::Range& r : {arena->redRange, arena->blueRange})
    for (float x = r.xMin; x <= r.xMax + 1e-3f; x += 0.5f)
      for (float z = r.zMin; z <= r.zMax + 1e-3f; z += 0.5f) {
        Vec3 on;
        EXPECT_TRUE(nav.SamplePosition({x, 0.3f, z}, on, 0.9f)) << x << ", " << z;
      }
  // No path from one bank to the other: the river is cut out whole.
  std::vector<Vec3> corners;
  bool partial = false;
  ASSERT_TRUE(nav.FindPath({-5, 0.3f, 0}, {8, 0.3f, 0}, corners, 2, &partial));
  EXPECT_TRUE(partial);
  EXPECT_LT(corners.back().x, 0) << "the path stops on the red bank";
  for (const char* name : {"Player", "RedBot0", "RedBot3", "BlueBot0", "BlueBot4"})
    EXPECT_NE(arena->Spawn(name), nullptr) << name;
}

}  // namespace
}  // namespace hl
