#pragma once
// Combat state and combat operations shared by the player and the bots:
// health and its bar, damage, death and respawn, kill credit, match gold,
// experience and levels, vampirism, regeneration and bleeding. The two
// fighter classes override the operations where they behave differently
// (player feedback and buttons, bot random upgrades and navigation agent).
// Relies on the scene's GameController for rosters, effect templates and icons.
#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/routine.h"

namespace hl {

class Animator;
class Canvas;
class CapsuleCollider;
class Image;
class ParticleEffect;
class Rigidbody;
class ShootHook;
class Text;
struct Template;

class Fighter : public Component {
 public:
  void OnFrame() override;

  // Hook damage of this fighter: Damage + DamageLevel * 20.
  virtual float GetDamage() const;
  // Returns 1 when this call killed the fighter, else 0.
  virtual int SetDamage(float _damage);
  // Reward for a damaging catch by this fighter's hook; the argument is unused.
  virtual void Hithook(int i) = 0;
  // 1 credits a kill; any other value only refreshes gold.
  virtual void SetKill(int dead) = 0;
  virtual void ChecGold() = 0;
  // Adds experience; gains at most one level per call.
  virtual void LevelUp(int CostHook);
  virtual void ChecBleedignActive(bool active, float count);
  // The fighter's team icon in the HUD (a write-only property).
  virtual void SetBarImage(Image* image);

  void ChecWampirizm();

  // Shared combat state, public so the hook head and the HUD reach it.
  Ref<Animator> Anim;
  Ref<ShootHook> ShootHooks;
  Ref<Canvas> CanvasRotate;
  Ref<Image> Bar;
  int DistansHook = 0;
  float SpeedHook = 0;
  float ScaleHook = 0;
  int levelCount = 1;
  float MaxCostLevel = 100;
  float MinCostLevel = 0;
  int KillCount = 0;
  int DeadCount = 0;
  float MaxHeals = 300;
  float MinHeal = 0;
  bool Dead = false;
  Vec3 PosSpawn;
  std::string Name;
  Ref<Image> BarIcon;
  std::string IconLife;
  std::string IconDead;
  Ref<Text> TextDead;
  float Damage = 100;
  int Gold = 0;
  float SpeedMoveLevel = 0;
  int HealseSetLevel = 0;
  int WampirizmLevel = 0;
  int DamageLevel = 0;
  int RegenerationLevel = 0;
  int BleedingLevel = 0;
  float CountSetBleeding = 0;
  Ref<ParticleEffect> LevelUpEffect;
  Ref<ParticleEffect> HealthEffect;
  Ref<ParticleEffect> Blood;

 protected:
  // Health bar fill = MinHeal / MaxHeals; called after every change of either.
  void RefillBar();
  // Turns the health-bar canvas to the first active camera.
  void TurnBarToCamera();

  Routine RegenHp();
  Routine BleedingActive();
  Routine Respawn();

  // Where the two fighters differ during death, respawn and level-up.
  virtual bool SurvivesAtZero() const { return false; }
  virtual void SwitchOffBody();
  virtual void LeaveRoster() = 0;
  virtual void AfterDeath() {}
  virtual void Revive() = 0;
  virtual bool HealsWhileDead() const = 0;
  virtual ParticleEffect* HealEffect() = 0;
  virtual void OnExperience() {}
  virtual void OnLevelReached() = 0;
  virtual void OnLevelSet() = 0;

  // Shared pieces of death and respawn.
  void ShowIcon(const std::string& sprite);
  void HideCountdown();
  // Copies an effect template under this fighter and returns its effect.
  ParticleEffect* CopyEffect(const Template& t);
  Rigidbody* Body() const;
  CapsuleCollider* Capsule() const;
};

}  // namespace hl
