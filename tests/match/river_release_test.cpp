// A drag can end with the caught bot over the river, where there is no floor
// to walk on: let go there, it must come back to a bank and walk on, not stand
// on the river's obstacle for the rest of the match.
#include <gtest/gtest.h>

#include "engine/nav/nav_mesh_agent.h"
#include "fixtures/match_fixture.h"
#include "game/fighters/ai_controller.h"
#include "game/match/game_controller.h"

namespace hl {
namespace {

TEST(RiverRelease, ABotLetGoOverTheRiverStepsBackOntoABankAndWalks) {
  // Authored river: x from -0.35 to 2.85, its obstacle 1.5 high.
  constexpr float kRiverWest = -0.35f, kRiverEast = 2.85f;
  for (float x : {-0.1f, 1.25f, 2.6f}) {
    SCOPED_TRACE(x);
    fixture::AuthoredMatch m;
    m.Teams(0, 1);
    m.KillLimit(5);
    ASSERT_TRUE(m.Load());
    GameController& gc = *GameController::Instance();
    while (gc.Stay != GameController::StayGame::Game) m.Frames(1);
    auto& bot = *gc.BlueTeamActive[0]->GetComponent<AiController>();
    bot.ReloadingHook = 1e6f;
    bot.YouInHookOrNo();  // caught
    m.Frames(1);
    bot.transform().SetPosition({x, bot.PosSpawn.y, 0});
    m.Frames(1);
    bot.YouInHookOrNo();  // let go above the water
    m.Run(0.5f);
    Vec3 at = bot.transform().position();
    EXPECT_LT(at.y, 0.5f) << "on the river's obstacle";
    EXPECT_TRUE(at.x < kRiverWest || at.x > kRiverEast) << at.x;
    EXPECT_TRUE(bot.Agent->isOnNavMesh());
    Vec3 before = at;
    m.Run(3);
    at = bot.transform().position();
    EXPECT_GT(std::hypot(at.x - before.x, at.z - before.z), 1.0f) << "stands still";
  }
}

}  // namespace
}  // namespace hl
