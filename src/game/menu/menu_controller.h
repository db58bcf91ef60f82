#pragma once
// The main menu, a scene singleton of scene 0: the gold labels, the name, the
// bot count of each team and Play, which starts the match once a match option
// is on. Everything it decides reaches the match through stored preferences.
// Relies on the settings' ToggleSettingController and the URL opener.
#include <string>
#include <string_view>
#include <vector>

#include "engine/field_table.h"
#include "game/services/singleton.h"

namespace hl {

class Button;
class Image;
class InputField;
class Scene;
class Text;
class ToggleSettingController;

class MenuController : public Singleton<MenuController> {
 public:
  HL_COMPONENT(MenuController)
  void OnStart() override;
  void OnFrame() override;
  void DumpFields(FieldWriter& out) const override;

  void UpdateGold();
  void AddAndDeletRedBots(int step);
  void AddAndDeletBlueBots(int step);
  void PlayGame();
  void VkGroup();

  Ref<Button> PlayGameBots;
  Ref<ToggleSettingController> SettingControllerToggle;
  Ref<Image> MyltiplayerImage;  // pulses while the menu is shown
  int RedBotsCount = 0;
  std::vector<Ref<GameObject>> RedBots;  // one slot per possible red bot
  int BlueBotsCount = 0;
  std::vector<Ref<GameObject>> BlueBots;
  Ref<InputField> Name;
  Ref<Text> NameTeam;
  float Gold = 0;
  std::vector<Ref<Text>> GoldText;   // every label that shows the balance
  Ref<GameObject> ContainerSetting;  // pulses when Play finds no match option
  // Near Play: why Play started nothing. Bound by the scene, not a dumped field.
  Ref<Text> PlayRefusal;

  template <class V>
  void Fields(V& v) {
    v("PlayGameBots", PlayGameBots);
    v("SettingControllerToggle", SettingControllerToggle);
    v("MyltiplayerImage", MyltiplayerImage);
    v("RedBotsCount", RedBotsCount);
    v("RedBots", RedBots);
    v("BlueBotsCount", BlueBotsCount);
    v("BlueBots", BlueBots);
    v("Name", Name);
    v("NameTeam", NameTeam);
    v("Gold", Gold);
    v("GoldText", GoldText);
    v("ContainerSetting", ContainerSetting);
  }

  // The M key's balance, a test key kept from the phone build.
  static constexpr float kCheatGold = 100000;
  static constexpr float kPulseAlpha = 0.4f;     // MyltiplayerImage's low point
  static constexpr float kPulseSeconds = 1;      // one way
  static constexpr float kRefuseScale = 1.7f;    // ContainerSetting's pulse ...
  static constexpr float kRestScale = 1.5f;      // ... and where it settles
  static constexpr float kRefuseSeconds = 0.1f;  // each half of that pulse
  static constexpr float kRefusalShownSeconds = 4;
  static constexpr std::string_view kNoOptionLine = "Tick a match option first";
  static constexpr std::string_view kNoEnemyLine = "Add at least one bot against you";

 private:
  // Play found nothing to start: says why, and pulses the settings when no
  // option is on.
  void RefusePlay(std::string_view why, bool pulseSettings);

  float refusalLeft_ = 0;  // seconds the refusal line stays up
};

}  // namespace hl
