#pragma once
// The match controller, one per match scene: the team rosters of living
// fighters, the two kill counts and the end of the match, target choice for
// the bots, and the HUD the fighters drive (team icons, gold and level-up
// animations, the sliding skill container, the effect templates and icons).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/field_table.h"
#include "engine/routine.h"
#include "game/services/singleton.h"

namespace hl {

class AudioManager;
class Image;
class Text;

class GameController : public Singleton<GameController> {
 public:
  HL_COMPONENT(GameController)
  void OnStart() override;
  void DumpFields(FieldWriter& out) const override;

  enum class StayGame : int32_t { Game = 0, Default = 1 };

  // Rosters: a fighter joins when it starts and when it respawns.
  void SetRedCommand(GameObject* obj);
  void SetBlueCommand(GameObject* obj);
  // Death reports: the other team scores a kill.
  void DeletRedCommand(GameObject* obj);
  void DeletBlueCommand(GameObject* obj);
  // Nearest roster member other than the asker; ties go to the earlier entry.
  Transform* GetTargetBlue(Transform* asker) const;
  Transform* GetTargetRed(Transform* asker) const;
  Routine ChecGameWin();
  void FinishGame();

  // HUD.
  Routine SetImageTeam();
  void ActiveAminTextGold(float count);
  void ActiveAminTextLevelUP();
  void OpenSkillContainer(bool _open);

  StayGame Stay = StayGame::Default;
  Ref<AudioManager> Audio;
  std::vector<Ref<GameObject>> RedCommand;
  std::vector<Ref<GameObject>> BlueCommand;
  Ref<Text> RedCounText;
  Ref<Text> BlueCountText;
  Ref<Text> TimerText;
  std::vector<Ref<GameObject>> RedTeamActive;
  std::vector<Ref<GameObject>> BlueTeamActive;
  Ref<GameObject> GridRed;
  Ref<GameObject> GridBlue;
  Template StatsObject;
  Ref<GameObject> FinalContainer;
  Ref<Text> WinRedText;
  Ref<Text> WinBlueText;
  Ref<Image> StartTimer;
  std::vector<std::string> StartSprite;
  Ref<GameObject> ContainerOpenShop;
  Ref<GameObject> ContainerCloseShop;
  Ref<Text> AnimGoldText;
  Ref<Image> LevelUpAnimText;
  std::vector<Ref<Image>> RedTeamImageIcon;
  std::vector<Ref<Image>> BlueTeamImageIcon;
  Ref<GameObject> ContainerSkill;
  Ref<GameObject> GridSkill;
  float StartPosSkillContainer = 0;
  Template EffectHealthAi;
  Template EffectBlood;
  int32_t MaxCount = 0;
  float RedCount = 0;
  float BlueCount = 0;
  float GameTime = 0;
  float GameKill = 0;
  float TimerGame = 0;
  bool FinishGameActive = false;
  std::string LifeIcon;
  std::string DeadIcon;
  bool OpenContainer = false;

  // Every field in declaration order: the dump and the layout binding read this.
  template <class V>
  void Fields(V& v) {
    v("Stay", Stay);
    v("Audio", Audio);
    v("RedCommand", RedCommand, kRuntimeField);
    v("BlueCommand", BlueCommand, kRuntimeField);
    v("RedCounText", RedCounText);
    v("BlueCountText", BlueCountText);
    v("TimerText", TimerText);
    v("RedTeamActive", RedTeamActive);
    v("BlueTeamActive", BlueTeamActive);
    v("GridRed", GridRed);
    v("GridBlue", GridBlue);
    v("StatsObject", StatsObject);
    v("FinalContainer", FinalContainer);
    v("WinRedText", WinRedText);
    v("WinBlueText", WinBlueText);
    v("StartTimer", StartTimer);
    v("StartSprite", StartSprite);
    v("ContainerOpenShop", ContainerOpenShop);
    v("ContainerCloseShop", ContainerCloseShop);
    v("AnimGoldText", AnimGoldText);
    v("LevelUpAnimText", LevelUpAnimText);
    v("RedTeamImageIcon", RedTeamImageIcon);
    v("BlueTeamImageIcon", BlueTeamImageIcon);
    v("ContainerSkill", ContainerSkill);
    v("GridSkill", GridSkill);
    v("StartPosSkillContainer", StartPosSkillContainer);
    v("EffectHealthAi", EffectHealthAi);
    v("EffectBlood", EffectBlood);
    v("MaxCount", MaxCount);
    v("RedCount", RedCount);
    v("BlueCount", BlueCount);
    v("GameTime", GameTime);
    v("GameKill", GameKill);
    v("TimerGame", TimerGame);
    v("FinishGameActive", FinishGameActive);
    v("LifeIcon", LifeIcon);
    v("DeadIcon", DeadIcon);
    v("OpenContainer", OpenContainer);
  }

 private:
  static Transform* Nearest(const std::vector<Ref<GameObject>>& roster, Transform* asker);
};

}  // namespace hl
