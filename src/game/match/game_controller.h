#pragma once
// The match controller, one per match scene: reads the match settings from
// the stored preferences, switches on the chosen bots, plays the start
// countdown that holds every fighter still, keeps the clock, the team
// rosters of living fighters and the two kill counts, ends the match and
// tells the engine so, and chooses targets for the bots. It also owns the
// HUD the fighters drive (team icons, gold and level-up animations, the
// sliding skill and shop containers, the effect templates and icons).
// Relies on the authored scene for its labels, images and bot objects; a
// missing countdown image means no countdown, so the fighters stay held.
#include <cstdint>
#include <memory>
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
struct AudioClip;

class GameController : public Singleton<GameController> {
 public:
  HL_COMPONENT(GameController)
  void OnStart() override;
  void OnFrame() override;
  void DumpFields(FieldWriter& out) const override;

  enum class StayGame : int32_t { Game = 0, Default = 1 };

  // Set-up: switches on the first "RedTeamCount" red and "BlueTeamCount"
  // blue bots of the authored ones.
  void ActiveTeam();
  // The stored team size, clamped to 0..the number of authored bots of that
  // team, as set-up and the results rows read it.
  int ClampedTeamCount(bool red) const;
  // The start countdown; its last step releases the fighters.
  void StartGame();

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

  // Buttons of the scene: play the same match again, or go to the menu.
  void RestartRound();
  void GoMenu();

  // HUD.
  Routine SetImageTeam();
  void ActiveAminTextGold(float count);
  void ActiveAminTextLevelUP();
  void OpenSkillContainer(bool _open);
  void ActiveShop();

  // The clock as the timer label shows it ("01:15"; three digits of minutes
  // from 100 minutes on). A value that is not a number or below 0 shows 00:00.
  static std::string ClockText(float seconds);
  // The whole seconds ClockText shows.
  static long long WholeSeconds(float seconds);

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
  std::vector<std::string> StartSprite;  // at least four, shown in order
  Ref<GameObject> ContainerOpenShop;
  Ref<GameObject> ContainerCloseShop;
  Ref<Text> AnimGoldText;
  Ref<Image> LevelUpAnimText;
  std::vector<Ref<Image>> RedTeamImageIcon;
  std::vector<Ref<Image>> BlueTeamImageIcon;
  Ref<GameObject> ContainerSkill;
  Ref<GameObject> GridSkill;
  float StartPosSkillContainer = 0;  // local x of ContainerSkill at set-up: closed
  Template EffectHealthAi;
  Template EffectBlood;
  int32_t MaxCount = 0;  // kill limit
  float RedCount = 0;    // kills scored by the red team
  float BlueCount = 0;
  float GameTime = 0;   // 1 in time-limit mode
  float GameKill = 0;   // 1 in kill-limit mode
  float TimerGame = 0;  // the clock in seconds: left (time limit) or played
  bool FinishGameActive = false;
  std::string LifeIcon;
  std::string DeadIcon;
  bool OpenContainer = false;  // the shop is open
  // Countdown sounds: CountdownCues[i] plays with picture i of the first
  // three (the last cue repeats when there are fewer), GoCue with the last.
  std::vector<std::shared_ptr<const AudioClip>> CountdownCues;
  std::shared_ptr<const AudioClip> GoCue;
  // A red bot that fights in the player's place (a match of bots only, for
  // tuning); empty in a match the player plays. Its row heads the red results.
  Ref<GameObject> BotInPlayersPlace;

  // Every field once, for the dump and for binding by name; a visitor needs
  // the full types of the referenced components (their headers).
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
    v("CountdownCues", CountdownCues);
    v("GoCue", GoCue);
  }

 private:
  static Transform* Nearest(const std::vector<Ref<GameObject>>& roster, Transform* asker);
  void CountdownStep(int step);
  void CountdownOver();
  void PlayCountdownCue(int step);
  // The verdict labels of the end; also kept for the summary line.
  void ShowVerdict();
  void CreditDraggedKills();
  std::string Summary() const;

 public:
  // The verdicts shown at the end ("WIN", "WiN", "LOSE", "DRAW"); empty before.
  const std::string& redVerdict() const { return redVerdict_; }
  const std::string& blueVerdict() const { return blueVerdict_; }

 private:
  std::string redVerdict_;
  std::string blueVerdict_;
  // What the timer label was last given, and which label that was.
  long long shownClock_ = -1;
  Ref<Text> shownClockLabel_;
};

}  // namespace hl
