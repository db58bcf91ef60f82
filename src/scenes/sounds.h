#pragma once
// The game's sounds, all synthesised here: the two music loops, the player's
// kill sounds, the hook's throw and catch and the start countdown. Each is
// built the first time it is asked for and shared from then on; building the
// whole set takes a few tens of milliseconds.
#include <memory>
#include <vector>

#include "engine/audio.h"

namespace hl {

// Rate of every clip the game makes: enough for its sounds, half the work.
inline constexpr int kSoundRate = 22050;

// Seamless loops.
std::shared_ptr<const AudioClip> MatchMusicClip();
std::shared_ptr<const AudioClip> MenuMusicClip();

// Kill sounds in streak order, each brighter than the one before.
const std::vector<std::shared_ptr<const AudioClip>>& KillClips();

std::shared_ptr<const AudioClip> ThrowClip();
std::shared_ptr<const AudioClip> CatchClip();
std::shared_ptr<const AudioClip> CountdownTickClip();
std::shared_ptr<const AudioClip> CountdownGoClip();

// Builders behind the cached clips above, each making a fresh clip; for
// benches and for checking that a build is deterministic.
namespace sound_build {
std::shared_ptr<const AudioClip> MatchMusic();
std::shared_ptr<const AudioClip> MenuMusic();
std::vector<std::shared_ptr<const AudioClip>> Kills();
std::shared_ptr<const AudioClip> Throw();
std::shared_ptr<const AudioClip> Catch();
std::shared_ptr<const AudioClip> CountdownTick();
std::shared_ptr<const AudioClip> CountdownGo();
}  // namespace sound_build

}  // namespace hl
