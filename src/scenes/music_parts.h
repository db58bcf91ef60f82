#pragma once
// What the two music loops share: the rate as a float, a chord and a note of
// a tune. For the music's own files only.
#include <array>

#include "scenes/sounds.h"

namespace hl::sound_build {

inline constexpr float kMusicRate = static_cast<float>(kSoundRate);

struct Chord {
  int bass;                  // MIDI note of the root in the bass register
  std::array<int, 4> tones;  // voicing for pad and arpeggio, low to high
};

// A note of a tune: start and length in grid steps from the bar's start.
struct Note {
  int bar, step, len, midi;
};

}  // namespace hl::sound_build
