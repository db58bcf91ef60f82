/*
 * Plays a hook sound only while the stored setting is 1, its default when absent, resetting the
 * volume from the thrower's tag before every play.
 */
#include "game/hook/hook_sound.h"

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/prefs.h"
#include "game/menu/pref_keys.h"
#include "game/services/tags.h"

namespace hl {

void PlayHookSound(AudioSource* source, const GameObject* thrower) {
  if (!source) return;
  if (source->engine().prefs().GetInt(pref::kSoundActive, 1) != 1) return;
  const bool player = thrower && thrower->CompareTag(Tags::player);
  source->SetVolume(player ? 1.0f : kBotHookSoundVolume);
  source->Play();
}

}  // namespace hl
