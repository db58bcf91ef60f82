/*
 * Synthesises a tune sample by sample: for each chord, eight decaying plucks over one sustained
 * bass note, appended in playing order to a single clip that callers share.
 */
#include "scenes/menu_music.h"

#include <cmath>

#include "engine/audio.h"

namespace hl {

std::shared_ptr<const AudioClip> MenuTune() {
  static const std::shared_ptr<const AudioClip> clip = [] {
    auto c = std::make_shared<AudioClip>();
    c->name = "menu-music";
    constexpr float kStep = 0.25f;  // seconds per note
    // A minor-key turn, four notes to a chord, two bars each (Hz).
    constexpr float kChords[4][4] = {{220.0f, 261.6f, 329.6f, 392.0f},
                                     {174.6f, 220.0f, 261.6f, 349.2f},
                                     {196.0f, 246.9f, 293.7f, 392.0f},
                                     {164.8f, 207.7f, 246.9f, 329.6f}};
    const int perNote = static_cast<int>(kStep * static_cast<float>(c->sampleRate));
    const float rate = static_cast<float>(c->sampleRate);
    for (int chord = 0; chord < 4; ++chord)
      for (int n = 0; n < 8; ++n) {
        // The second pass over the chord is an octave up: n = 5 on the first chord gives 261.6 * 2
        // = 523.2 Hz.
        const float f = kChords[chord][n % 4] * (n >= 4 ? 2.0f : 1.0f);
        const float bass = kChords[chord][0] * 0.5f;
        for (int i = 0; i < perNote; ++i) {
          const float t = static_cast<float>(i) / rate;
          const float pluck = std::exp(-t * 7) * std::sin(6.2831853f * f * t);
          // t restarts at each note, so the elapsed steps are added back to keep the hum's phase
          // from jumping between notes.
          const float hum =
              0.5f * std::sin(6.2831853f * bass * (t + kStep * static_cast<float>(n)));
          // The hum peaks at 0.5, so the sum stays within 0.28 + 0.06 = 0.34.
          c->samples.push_back(0.28f * pluck + 0.12f * hum);
        }
      }
    return c;
  }();
  return clip;
}

}  // namespace hl
