#include "game/menu/setting_controller.h"

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "game/menu/pref_keys.h"

namespace hl {

namespace {

// Switches on entry 0 of a pair when `first`, else entry 1; that runs the
// toggle's actions as a press would.
void SwitchPair(std::vector<Ref<Toggle>>& pair, bool first) {
  const size_t entry = first ? 0 : 1;
  if (entry < pair.size())
    if (Toggle* t = pair[entry].get()) t->SetIsOn(true);
}

}  // namespace

void SettingController::OnStart() {
  PrefStore& prefs = engine().prefs();
  if (Slider* s = SoundSlider.get()) s->SetValue(prefs.GetFloat(pref::kSoundValue, kDefaultVolume));
  OnOrOffSound = prefs.GetInt(pref::kSoundActive, 1);
  ActiveJoystick = prefs.GetInt(pref::kJoystickActive, 1);
  ActiveSound(OnOrOffSound);
  SwitchPair(SoundToggle, OnOrOffSound == 1);
  SwitchPair(JoystickToggle, ActiveJoystick == 1);
}

void SettingController::OnFrame() {
  Slider* s = SoundSlider.get();
  if (!s) return;
  if (OnOrOffSound == 1)
    if (AudioSource* music = MenuSound.get()) music->SetVolume(s->value());
  engine().prefs().SetFloat(pref::kSoundValue, s->value());
}

void SettingController::ActiveSound(int i) {
  OnOrOffSound = i;
  if (AudioSource* music = MenuSound.get()) {
    music->SetEnabled(i == 1);
    // Music switched back on plays again rather than staying silent.
    if (i == 1 && music->clip && !music->isPlaying()) music->Play();
  }
  engine().prefs().SetInt(pref::kSoundActive, i);
}

void SettingController::ActiveJoystickSave(int i) {
  ActiveJoystick = i;
  engine().prefs().SetInt(pref::kJoystickActive, i);
}

void SettingController::DumpFields(FieldWriter& out) const {
  DumpFieldTable(*this, out);
}

}  // namespace hl
