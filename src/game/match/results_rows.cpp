#include "game/match/results_rows.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/prefs.h"
#include "game/fighters/ai_controller.h"
#include "game/fighters/player_controller.h"
#include "game/match/game_controller.h"
#include "game/match/set_gold_controller.h"
#include "game/match/stats_final.h"
#include "game/menu/pref_keys.h"

namespace hl {

namespace {

void AddRow(GameController& gc, const Ref<GameObject>& grid, const Fighter& f) {
  GameObject* parent = grid.get();
  if (!parent || !gc.StatsObject) return;
  GameObject& row = gc.engine().Instantiate(gc.StatsObject, &parent->transform());
  if (StatsFinal* stats = row.GetComponent<StatsFinal>()) stats->SetStats(f.Name, f.KillCount, f.DeadCount);
}

void AddBotRows(GameController& gc, const Ref<GameObject>& grid,
                const std::vector<Ref<GameObject>>& bots, int stored) {
  const size_t count = ActivatedBots(stored, bots.size());
  for (size_t i = 0; i < count; ++i) {
    GameObject* obj = bots[i].get();
    if (const AiController* bot = obj ? obj->GetComponent<AiController>() : nullptr)
      AddRow(gc, grid, *bot);
  }
}

}  // namespace

size_t ActivatedBots(int stored, size_t authored) {
  if (stored <= 0) return 0;
  return std::min(static_cast<size_t>(stored), authored);
}

void FillResults(GameController& gc) {
  PrefStore& prefs = gc.engine().prefs();
  const int red = prefs.GetInt(pref::kRedTeamCount, 0);
  const int blue = prefs.GetInt(pref::kBlueTeamCount, 0);
  if (PlayerController* player = PlayerController::Instance()) {
    AddRow(gc, gc.GridRed, *player);
    if (SetGoldController* reward = SetGoldController::Instance())
      reward->SetInfo(static_cast<float>(player->KillCount));
  }
  AddBotRows(gc, gc.GridRed, gc.RedTeamActive, red);
  AddBotRows(gc, gc.GridBlue, gc.BlueTeamActive, blue);
}

}  // namespace hl
