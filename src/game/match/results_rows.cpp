/*
 * Fills the red and blue results grids from the fighters' names, kills and deaths. FillResults
 * puts the player, or the bot in the player's place, at the head of the red grid, then adds the
 * bots that took part, each through AddRow.
 */
#include "game/match/results_rows.h"

#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/fighters/ai_controller.h"
#include "game/fighters/player_controller.h"
#include "game/match/game_controller.h"
#include "game/match/set_gold_controller.h"
#include "game/match/stats_final.h"

namespace hl {

namespace {

// Null when the grid, the template or the row's StatsFinal is missing, so callers test it before
// use.
StatsFinal* AddRow(GameController& gc, const Ref<GameObject>& grid, const Fighter& f) {
  GameObject* parent = grid.get();
  if (!parent || !gc.StatsObject) return nullptr;
  GameObject& row = gc.engine().Instantiate(gc.StatsObject, &parent->transform());
  StatsFinal* stats = row.GetComponent<StatsFinal>();
  if (stats) stats->SetStats(f.Name, f.KillCount, f.DeadCount);
  return stats;
}

// count must lie within 0..bots.size(): the index is unchecked, and a negative count would turn
// huge in the cast.
void AddBotRows(GameController& gc, const Ref<GameObject>& grid,
                const std::vector<Ref<GameObject>>& bots, int count) {
  for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
    GameObject* obj = bots[i].get();
    if (const AiController* bot = obj ? obj->GetComponent<AiController>() : nullptr)
      AddRow(gc, grid, *bot);
  }
}

}  // namespace

void FillResults(GameController& gc) {
  // Read again now, as the match's end does, and held to the bots there are.
  const int red = gc.ClampedTeamCount(true);
  const int blue = gc.ClampedTeamCount(false);
  if (PlayerController* player = PlayerController::Instance()) {
    if (StatsFinal* row = AddRow(gc, gc.GridRed, *player)) row->MarkAsPlayer();
    // Only a real player's kills reach the reward; a bots-only match sets none.
    if (SetGoldController* reward = SetGoldController::Instance())
      reward->SetInfo(static_cast<float>(player->KillCount));
  } else if (GameObject* place = gc.BotInPlayersPlace.get()) {
    if (const AiController* bot = place->GetComponent<AiController>()) AddRow(gc, gc.GridRed, *bot);
  }
  AddBotRows(gc, gc.GridRed, gc.RedTeamActive, red);
  AddBotRows(gc, gc.GridBlue, gc.BlueTeamActive, blue);
}

}  // namespace hl
