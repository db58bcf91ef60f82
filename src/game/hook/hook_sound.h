#pragma once
// The hook's throw and catch sounds, played on the thrower's launcher while
// the stored sound setting is on. The player hears its own throws and
// catches at full volume and the bots' quieter, so that ten fighters
// throwing every few seconds stay under the player's own.
namespace hl {

class AudioSource;
class GameObject;

inline constexpr float kBotHookSoundVolume = 0.3f;

// Plays `source` at the volume for `thrower` (the fighter, or any object
// that threw); nothing when sound is off or there is no source.
void PlayHookSound(AudioSource* source, const GameObject* thrower);

}  // namespace hl
