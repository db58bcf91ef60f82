// The kill that ends a kill-limit match: its drag is still running when the
// match ends, so it is credited then, once, and counted in the rows and the
// reward.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets.h"
#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/ui/text.h"
#include "game/fighters/ai_controller.h"
#include "game/fighters/player_controller.h"
#include "game/match/game_controller.h"
#include "game/match/set_gold_controller.h"
#include "game/match/stats_final.h"
#include "scenes/scenes.h"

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

constexpr float kFrame = 1 / 60.0f;

// The authored match, the player and one red bot against three blue bots, to
// a kill limit.
void StartMatch(Engine& engine, int limit, bool autopilot) {
  ASSERT_TRUE(assets::LoadSettings(engine.settings));
  engine.settings.Set("autopilot", autopilot ? "true" : "false");
  engine.settings.Set("ad.fill", "never");
  for (auto [key, value] : {std::pair{"RedTeamCount", 1},
                            {"BlueTeamCount", 3},
                            {"GameKill", 1},
                            {"GameTime", 0},
                            {"MaxCount", limit}})
    engine.prefs().SetInt(key, value);
  RegisterScenes(engine);
  engine.LoadScene(1);
  engine.Frame(kFrame);
  ASSERT_EQ(engine.setupError(), "");
  ASSERT_NE(PlayerController::Instance(), nullptr);
}

void RunUntilFinished(Engine& engine) {
  for (int frame = 0; frame < 60 * 600 && !engine.finished(); ++frame) engine.Frame(kFrame);
  ASSERT_TRUE(engine.finished());
}

TEST(FinalKill, KillColumnsAddUpToTheOtherTeamsDeaths) {
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Engine engine(seed);
    StartMatch(engine, 10, true);
    RunUntilFinished(engine);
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
    for (int frame = 0; frame < 60 * 3; ++frame) engine.Frame(kFrame);
    EXPECT_EQ(player->KillCount, kills);
    EXPECT_EQ(kills + gc->RedTeamActive[0]->GetComponent<AiController>()->KillCount, redTotal);
  }
}

TEST(FinalKill, ThePlayersHookEndingTheMatchIsInItsRowAndItsReward) {
  Engine engine(1);
  StartMatch(engine, 1, false);
  PlayerController& player = *PlayerController::Instance();
  GameController& gc = *GameController::Instance();
  while (gc.Stay != GameController::StayGame::Game) engine.Frame(kFrame);
  // A blue bot one hit from death, in front of the player.
  auto& victim = *gc.BlueTeamActive[0]->GetComponent<AiController>();
  victim.MinHeal = 1;
  victim.transform().SetPosition(player.transform().position() + player.transform().forward() * 7);
  player.HookClickButton();
  RunUntilFinished(engine);
  EXPECT_TRUE(victim.Dead);
  EXPECT_EQ(player.KillCount, 1);
  EXPECT_EQ(Sum(gc.GridRed).kills, 1);
  EXPECT_FLOAT_EQ(SetGoldController::Instance()->Gold, 10);
  for (int frame = 0; frame < 60 * 3; ++frame) engine.Frame(kFrame);
  EXPECT_EQ(player.KillCount, 1) << "credited once, not again when the chain is gone";
}

}  // namespace
}  // namespace hl
