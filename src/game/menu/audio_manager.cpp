/*
 * Plays the match music and the short cues on two separate sources, and reads the stored sound
 * switch afresh at each call. OnStart has to find the music source before PlaySound can start it.
 */
#include "game/menu/audio_manager.h"

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/prefs.h"
#include "game/menu/pref_keys.h"

namespace hl {

void AudioManager::OnStart() {
  Music = GetComponent<AudioSource>();
}

void AudioManager::PlaySound() {
  PrefStore& prefs = engine().prefs();
  // With nothing stored yet, sound counts as on.
  const int on = prefs.GetInt(pref::kSoundActive, 1);
  // The match's own default; the menu stores the slider's value on every frame.
  const float volume = prefs.GetFloat(pref::kSoundValue, 0.3f);
  if (on != 1) return;
  if (AudioSource* music = Music.get()) {
    music->Play();
    music->SetVolume(volume);
  }
}

void AudioManager::PlayCue(std::shared_ptr<const AudioClip> clip) {
  if (engine().prefs().GetInt(pref::kSoundActive, 1) != 1) return;
  AudioSource* cues = Cues.get();
  if (!cues || !clip) return;
  // The source holds one clip at a time, so each cue replaces the last.
  cues->clip = std::move(clip);
  cues->Play();
}

void AudioManager::DumpFields(FieldWriter& out) const {
  DumpFieldTable(*this, out);
}

}  // namespace hl
