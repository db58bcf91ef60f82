// The kill that ends a kill-limit match: its drag is still running when the
// match ends, so it is credited then, once, and counted in the rows and the
// reward.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "engine/ui/text.h"
#include "fixtures/match_fixture.h"
#include "game/fighters/ai_controller.h"
#include "game/fighters/player_controller.h"
#include "game/match/game_controller.h"
#include "game/match/set_gold_controller.h"
#include "game/match/stats_final.h"

namespace hl {
namespace {

struct Column {
  int kills = 0, deaths = 0;
};

int Number(const Ref<Text>& t) {
  return std::stoi(t->text);
}

// Sums the results rows under one team's grid.
Column Sum(const Ref<GameObject>& grid) {
  Column c;
  for (Transform* row : grid->transform().children())
    if (const StatsFinal* s = row->gameObject().GetComponent<StatsFinal>()) {
      c.kills += Number(s->Kill);
      c.deaths += Number(s->Dead);
    }
  return c;
}

// The authored match, the player and one red bot against three blue bots, to
// a kill limit.
struct Match : fixture::AuthoredMatch {
  Match(uint64_t seed, int limit, bool autopilot) : AuthoredMatch(seed) {
    engine.settings.Set("autopilot", autopilot ? "true" : "false");
    Teams(1, 3);
    KillLimit(limit);
    EXPECT_TRUE(Load());
    EXPECT_NE(PlayerController::Instance(), nullptr);
  }
};

TEST(FinalKill, KillColumnsAddUpToTheOtherTeamsDeaths) {
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Match m(seed, 10, true);
    ASSERT_TRUE(m.RunUntilFinished());
    PlayerController* player = PlayerController::Instance();
    GameController* gc = GameController::Instance();
    const Column red = Sum(gc->GridRed), blue = Sum(gc->GridBlue);
    EXPECT_EQ(red.kills, blue.deaths);
    EXPECT_EQ(blue.kills, red.deaths);
    EXPECT_EQ(red.kills, static_cast<int>(gc->RedCount));
    EXPECT_EQ(blue.kills, static_cast<int>(gc->BlueCount));
    EXPECT_FLOAT_EQ(SetGoldController::Instance()->Gold, 10.0f * player->KillCount);

    // The drag ends after the results: nothing is credited a second time.
    const int kills = player->KillCount, redTotal = red.kills;
    m.Run(3);
    EXPECT_EQ(player->KillCount, kills);
    EXPECT_EQ(kills + gc->RedTeamActive[0]->GetComponent<AiController>()->KillCount, redTotal);
  }
}

TEST(FinalKill, ThePlayersHookEndingTheMatchIsInItsRowAndItsReward) {
  Match m(1, 1, false);
  PlayerController& player = *PlayerController::Instance();
  GameController& gc = *GameController::Instance();
  while (gc.Stay != GameController::StayGame::Game) m.Frames(1);
  // A blue bot one hit from death, in front of the player.
  auto& victim = *gc.BlueTeamActive[0]->GetComponent<AiController>();
  victim.MinHeal = 1;
  victim.transform().SetPosition(player.transform().position() + player.transform().forward() * 7);
  player.HookClickButton();
  ASSERT_TRUE(m.RunUntilFinished());
  EXPECT_TRUE(victim.Dead);
  EXPECT_EQ(player.KillCount, 1);
  EXPECT_EQ(Sum(gc.GridRed).kills, 1);
  EXPECT_FLOAT_EQ(SetGoldController::Instance()->Gold, 10);
  m.Run(3);
  EXPECT_EQ(player.KillCount, 1) << "credited once, not again when the chain is gone";
}

}  // namespace
}  // namespace hl
