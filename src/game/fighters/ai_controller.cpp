#include "game/fighters/ai_controller.h"

namespace hl {

void AiController::OnStart() {}
void AiController::OnFrame() {}
void AiController::DumpFields(FieldWriter& out) const {}
void AiController::Hithook(int i) {}
void AiController::SetKill(int dead) {}
void AiController::ChecGold() {}
void AiController::YouInHookOrNo() {}
void AiController::SpawnRandomPos() {}
bool AiController::SurvivesAtZero() const { return false; }
void AiController::SwitchOffBody() {}
void AiController::LeaveRoster() {}
void AiController::Revive() {}
ParticleEffect* AiController::HealEffect() { return nullptr; }
void AiController::OnLevelReached() {}
void AiController::OnLevelSet() {}
void AiController::SetHookStats() {}

}  // namespace hl
