#include "game/match/game_controller.h"

namespace hl {

void GameController::OnStart() {}
void GameController::DumpFields(FieldWriter& out) const {}
void GameController::SetRedCommand(GameObject* obj) {}
void GameController::SetBlueCommand(GameObject* obj) {}
void GameController::DeletRedCommand(GameObject* obj) {}
void GameController::DeletBlueCommand(GameObject* obj) {}
Transform* GameController::GetTargetBlue(Transform* asker) const { return nullptr; }
Transform* GameController::GetTargetRed(Transform* asker) const { return nullptr; }
Routine GameController::ChecGameWin() { co_return; }
void GameController::FinishGame() {}
Routine GameController::SetImageTeam() { co_return; }
void GameController::ActiveAminTextGold(float count) {}
void GameController::ActiveAminTextLevelUP() {}
void GameController::OpenSkillContainer(bool _open) {}
Transform* GameController::Nearest(const std::vector<Ref<GameObject>>& roster, Transform* asker) {
  return nullptr;
}

}  // namespace hl
