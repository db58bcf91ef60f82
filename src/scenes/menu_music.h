#pragma once
// The menu's music: eight seconds of plucked arpeggios over a low hum, four
// chords of a minor-key turn, made once and looped by the menu's audio
// source. When the game's sound set (scenes/sounds.h) brings a menu tune,
// the menu takes that one instead and this file goes.
#include <memory>

namespace hl {

struct AudioClip;

std::shared_ptr<const AudioClip> MenuTune();

}  // namespace hl
