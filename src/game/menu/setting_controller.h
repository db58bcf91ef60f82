#pragma once
// The settings panel: the music volume, sound on or off and the control mode
// of the match, each stored as it changes (the volume on every frame). The
// toggle pairs' authored actions call ActiveSound and ActiveJoystickSave.
#include <vector>

#include "engine/component.h"
#include "engine/field_table.h"
#include "engine/handle.h"

namespace hl {

class AudioSource;
class Slider;
class Toggle;

class SettingController : public Component {
 public:
  HL_COMPONENT(SettingController)
  void OnStart() override;
  void OnFrame() override;
  void DumpFields(FieldWriter& out) const override;

  // 1: sound on; anything else: off.
  void ActiveSound(int i);
  // 1: aim-stick mode; anything else: button mode. Read by the next match.
  void ActiveJoystickSave(int i);

  Ref<Slider> SoundSlider;  // music volume, 0..1
  Ref<AudioSource> MenuSound;
  std::vector<Ref<Toggle>> SoundToggle;     // 0: sound on, 1: sound off
  std::vector<Ref<Toggle>> JoystickToggle;  // 0: aim-stick mode, 1: button mode
  int OnOrOffSound = 1;
  int ActiveJoystick = 1;

  template <class V>
  void Fields(V& v) {
    v("SoundSlider", SoundSlider);
    v("MenuSound", MenuSound);
    v("SoundToggle", SoundToggle);
    v("JoystickToggle", JoystickToggle);
    v("OnOrOffSound", OnOrOffSound);
    v("ActiveJoystick", ActiveJoystick);
  }

  static constexpr float kDefaultVolume = 0.5f;  // the slider's, before any is stored
};

}  // namespace hl
