#pragma once
// The fighter the human steers: its combat operations with the player's own
// feedback (haptics, HUD animations, kill sounds), its skill and gold upgrade
// buttons, and its controls. Always on the red team. Relies on the scene's
// GameController and, for pulses, on the VibrationController.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/field_table.h"
#include "game/fighters/fighter.h"
#include "game/services/singleton.h"

namespace hl {

class AudioSource;
struct AudioClip;
class Button;
class Joystick;

class PlayerController : public Singleton<PlayerController, Fighter> {
 public:
  HL_COMPONENT(PlayerController)
  void OnStart() override;
  void OnFrame() override;
  void DumpFields(FieldWriter& out) const override;

  void Hithook(int i) override;
  void SetKill(int dead) override;
  void ChecGold() override;
  // Throws the hook; the hook button's click handler.
  void HookClickButton();
  // Makes letting go of the aim stick throw along the aim; the scene calls it
  // once when it builds the player (in aim-stick mode nothing else throws).
  void BindAimStickRelease();

  // Fields the base does not hold, in the order the player declares them.
  Ref<GameObject> Sun;
  float Speed = 0;
  Ref<Joystick> Joystick_1;
  Ref<Joystick> Joystick_2;
  Ref<GameObject> ArroyHook;
  Ref<GameObject> JoystickIcon;
  Ref<Button> ButtonHook;
  Ref<Text> KDHOOkTExt;
  Ref<Text> KdhookText_2;
  Ref<Image> BakkGroundHookTimer;
  Ref<Image> BarLevels;
  Ref<Text> LevelsText;
  Ref<Button> ScaleButton;
  Ref<Button> SpeedButton;
  Ref<Button> DistansButton;
  int ScaleLevel = 0;
  int SpeedLevel = 0;
  int DistansLevel = 0;
  Ref<Text> ScaleLevelText;
  Ref<Text> SpeedLevelText;
  Ref<Text> DistansLevelText;
  float CKhook = 0;
  float HookAttackActive = 0;
  int SkillCount = 0;
  Ref<Button> SpeedMoveButton;
  Ref<Button> HealeSetButton;
  Ref<Button> WampirizmButton;
  Ref<Button> DamageButton;
  Ref<Button> RegenerationButton;
  Ref<Button> BleedingButton;
  Ref<Text> SpeedMoveLevelText;
  Ref<Text> HealeSetLevelText;
  Ref<Text> WampirizmLevelText;
  Ref<Text> DamageLevelText;
  Ref<Text> RegenerationLevelText;
  Ref<Text> BleedingLevelText;
  Ref<Text> GoldText;
  int JoystickActive = 1;
  Ref<AudioSource> Audio;
  std::vector<std::shared_ptr<const AudioClip>> Clips;
  int CountKillSound = 0;
  // On the skill container: how many skill points wait. Bound by the scene,
  // not an authored field of the player's.
  Ref<GameObject> SkillBadge;
  Ref<Text> SkillBadgeText;

  // Every field in declaration order: the dump and the layout binding read this.
  template <class V>
  void Fields(V& v) {
    v("Sun", Sun);
    v("Speed", Speed);
    v("Anim", Anim);
    v("ShootHooks", ShootHooks);
    v("Joystick_1", Joystick_1);
    v("Joystick_2", Joystick_2);
    v("ArroyHook", ArroyHook);
    v("JoystickIcon", JoystickIcon);
    v("CanvasRotate", CanvasRotate);
    v("Bar", Bar);
    v("ButtonHook", ButtonHook);
    v("KDHOOkTExt", KDHOOkTExt);
    v("KdhookText_2", KdhookText_2);
    v("BakkGroundHookTimer", BakkGroundHookTimer);
    v("BarLevels", BarLevels);
    v("LevelsText", LevelsText);
    v("ScaleButton", ScaleButton);
    v("SpeedButton", SpeedButton);
    v("DistansButton", DistansButton);
    v("LevelUpEffect", LevelUpEffect);
    v("HealthEffect", HealthEffect);
    v("DistansHook", DistansHook);
    v("SpeedHook", SpeedHook);
    v("ScaleHook", ScaleHook);
    v("ScaleLevel", ScaleLevel);
    v("SpeedLevel", SpeedLevel);
    v("DistansLevel", DistansLevel);
    v("ScaleLevelText", ScaleLevelText);
    v("SpeedLevelText", SpeedLevelText);
    v("DistansLevelText", DistansLevelText);
    v("levelCount", levelCount);
    v("MaxCostLevel", MaxCostLevel);
    v("MinCostLevel", MinCostLevel);
    v("KillCount", KillCount);
    v("DeadCount", DeadCount);
    v("CKhook", CKhook);
    v("MaxHeals", MaxHeals);
    v("MinHeal", MinHeal);
    v("Dead", Dead);
    v("PosSpawn", PosSpawn);
    v("Name", Name);
    v("HookAttackActive", HookAttackActive);
    v("SkillCount", SkillCount);
    v("BarIcon", BarIcon, kRuntimeField);
    v("IconLife", IconLife);
    v("IconDead", IconDead);
    v("TextDead", TextDead, kRuntimeField);
    v("Damage", Damage);
    v("SpeedMoveButton", SpeedMoveButton);
    v("HealeSetButton", HealeSetButton);
    v("WampirizmButton", WampirizmButton);
    v("DamageButton", DamageButton);
    v("RegenerationButton", RegenerationButton);
    v("BleedingButton", BleedingButton);
    v("SpeedMoveLevelText", SpeedMoveLevelText);
    v("HealeSetLevelText", HealeSetLevelText);
    v("WampirizmLevelText", WampirizmLevelText);
    v("DamageLevelText", DamageLevelText);
    v("RegenerationLevelText", RegenerationLevelText);
    v("BleedingLevelText", BleedingLevelText);
    v("GoldText", GoldText);
    v("Gold", Gold);
    v("SpeedMoveLevel", SpeedMoveLevel);
    v("HealseSetLevel", HealseSetLevel);
    v("WampirizmLevel", WampirizmLevel);
    v("DamageLevel", DamageLevel);
    v("RegenerationLevel", RegenerationLevel);
    v("BleedingLevel", BleedingLevel);
    v("CountSetBleeding", CountSetBleeding);
    v("Blood", Blood, kRuntimeField);
    v("JoystickActive", JoystickActive);
    v("Audio", Audio);
    v("Clips", Clips);
    v("CountKillSound", CountKillSound);
  }

 protected:
  void LeaveRoster() override;
  void AfterDeath() override;
  void Revive() override;
  bool HealsWhileDead() const override { return true; }
  ParticleEffect* HealEffect() override;
  void OnExperience() override;
  void OnLevelReached() override;
  void OnLevelSet() override;

 private:
  void ButtonActive();
  void HookActive();
  // The keyboard's or pad's hook key: the hook button's path in button mode,
  // a throw in aim-stick mode while the aim stick is ready.
  void PressHook();
  // The arrow shows an aim taken on this frame tick or the one before.
  bool AimIsFresh() const;
  void PlayKillSound();
  void TweenExperienceBar();

  void SetSpeedHook();
  void SetDistansHook();
  void SetScaleHook();
  void SetSpeedMove();
  void SetHealeBar();
  void SetWampirizm();
  void SetDamageSkill();
  void SetRegeneration();
  void SetBleeding();
  void DeactiveateButtonSkill();

  int64_t aimedFrame_ = -1;  // frame of the latest aim the arrow shows
};

}  // namespace hl
