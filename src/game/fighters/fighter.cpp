#include "game/fighters/fighter.h"

namespace hl {

void Fighter::OnFrame() {}
float Fighter::GetDamage() const { return Damage + static_cast<float>(DamageLevel * 20); }
int Fighter::SetDamage(float _damage) { return 0; }
void Fighter::LevelUp(int CostHook) {}
void Fighter::ChecBleedignActive(bool active, float count) {}
void Fighter::SetBarImage(Image* image) {}
void Fighter::ChecWampirizm() {}
void Fighter::RefillBar() {}
void Fighter::TurnBarToCamera() {}
Routine Fighter::RegenHp() { co_return; }
Routine Fighter::BleedingActive() { co_return; }
Routine Fighter::Respawn() { co_return; }
void Fighter::SwitchOffBody() {}
void Fighter::ShowIcon(const std::string& sprite) {}
void Fighter::HideCountdown() {}
ParticleEffect* Fighter::CopyEffect(const Template& t) { return nullptr; }
Rigidbody* Fighter::Body() const { return nullptr; }
CapsuleCollider* Fighter::Capsule() const { return nullptr; }

}  // namespace hl
