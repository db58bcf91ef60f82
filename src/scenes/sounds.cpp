/*
 * Hands out the game's sounds, each accessor keeping its builder's result in a static so that
 * callers share one copy and only the first call pays for synthesis.
 */
#include "scenes/sounds.h"

namespace hl {

// Function-local statics: built on first use, once, even if two threads ask.

std::shared_ptr<const AudioClip> MatchMusicClip() {
  static const auto clip = sound_build::MatchMusic();
  return clip;
}

std::shared_ptr<const AudioClip> MenuMusicClip() {
  static const auto clip = sound_build::MenuMusic();
  return clip;
}

// Returns the cached vector by reference, so the list is not copied; the single-clip accessors
// return a shared pointer, which itself keeps the clip alive.
const std::vector<std::shared_ptr<const AudioClip>>& KillClips() {
  static const auto clips = sound_build::Kills();
  return clips;
}

std::shared_ptr<const AudioClip> ThrowClip() {
  static const auto clip = sound_build::Throw();
  return clip;
}

std::shared_ptr<const AudioClip> CatchClip() {
  static const auto clip = sound_build::Catch();
  return clip;
}

std::shared_ptr<const AudioClip> CountdownTickClip() {
  static const auto clip = sound_build::CountdownTick();
  return clip;
}

std::shared_ptr<const AudioClip> CountdownGoClip() {
  static const auto clip = sound_build::CountdownGo();
  return clip;
}

}  // namespace hl
