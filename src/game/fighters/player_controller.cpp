#include "game/fighters/player_controller.h"

namespace hl {

void PlayerController::OnStart() {}
void PlayerController::OnFrame() {}
void PlayerController::DumpFields(FieldWriter& out) const {}
void PlayerController::Hithook(int i) {}
void PlayerController::SetKill(int dead) {}
void PlayerController::ChecGold() {}
void PlayerController::HookClickButton() {}
void PlayerController::LeaveRoster() {}
void PlayerController::AfterDeath() {}
void PlayerController::Revive() {}
ParticleEffect* PlayerController::HealEffect() { return nullptr; }
void PlayerController::OnExperience() {}
void PlayerController::OnLevelReached() {}
void PlayerController::OnLevelSet() {}
void PlayerController::ButtonActive() {}
void PlayerController::HookActive() {}
void PlayerController::PlayKillSound() {}
void PlayerController::TweenExperienceBar() {}
void PlayerController::SetSpeedHook() {}
void PlayerController::SetDistansHook() {}
void PlayerController::SetScaleHook() {}
void PlayerController::SetSpeedMove() {}
void PlayerController::SetHealeBar() {}
void PlayerController::SetWampirizm() {}
void PlayerController::SetDamageSkill() {}
void PlayerController::SetRegeneration() {}
void PlayerController::SetBleeding() {}
void PlayerController::DeactiveateButtonSkill() {}

}  // namespace hl
