// The menu loop: C major at 75 bpm, eight bars of pad, an electric piano's
// broken chords, a bell tune and a round bass, no drums. Mixed into a
// wrapping buffer like the match loop, so it has no seam either.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/synth.h"
#include "scenes/music_parts.h"
#include "scenes/sounds.h"

namespace hl::sound_build {

namespace {

using namespace synth;

constexpr float kRate = kMusicRate;

// At 75 bpm an eighth is 8820 samples.
constexpr float kMenuBpm = 75;
constexpr float kEighth = 60 / kMenuBpm / 2;
constexpr int kMenuBars = 8;

float MenuTime(int bar, int eighth) {
  return (static_cast<float>(bar) * 8 + eighth) * kEighth;
}

// Cmaj7 Am7 Fmaj7 G, Cmaj7 Em7 Fmaj7 G.
const std::array<Chord, kMenuBars> kMenuChords = {{
    {36, {60, 64, 67, 71}},
    {33, {57, 60, 64, 67}},
    {29, {57, 60, 64, 65}},
    {31, {55, 59, 62, 67}},
    {36, {60, 64, 67, 71}},
    {28, {55, 59, 62, 64}},
    {29, {57, 60, 64, 65}},
    {31, {55, 59, 62, 67}},
}};

// In eighths.
const Note kMenuTune[] = {
    {0, 0, 4, 76}, {0, 4, 2, 74}, {0, 6, 2, 72}, {1, 0, 6, 72}, {1, 6, 2, 69}, {2, 0, 4, 72},
    {2, 4, 4, 76}, {3, 0, 8, 74}, {4, 0, 4, 79}, {4, 4, 2, 76}, {4, 6, 2, 74}, {5, 0, 4, 74},
    {5, 4, 4, 71}, {6, 0, 2, 69}, {6, 2, 2, 72}, {6, 4, 4, 76}, {7, 0, 6, 74}, {7, 6, 2, 71},
};

// Two-operator FM: a modulator at `ratio` times the pitch whose depth fades,
// so the note starts bright and mellows.
std::vector<float> FmNote(float hz, float length, float ratio, float index, float decay) {
  float phase = 0, modPhase = 0, fade = index;
  const float fadeStep = std::exp(-1 / (0.35f * kRate));
  Envelope env(length, 0.006f, decay, 0.08f, kRate);
  return RenderSound(kSoundRate, length, [&](float) {
    Advance(phase, hz / kRate);
    Advance(modPhase, ratio * hz / kRate);
    fade *= fadeStep;
    const float mod = (fade + 0.15f) * Sine(modPhase) / kTau;
    return Sine(phase + mod) * env.Next();
  });
}

void MenuPiano(Mix& mix) {
  constexpr std::array<int, 8> kOrder = {0, 2, 1, 3, 2, 1, 3, 2};
  NoteCache<int> notes;
  for (int bar = 0; bar < kMenuBars; ++bar)
    for (int e = 0; e < 8; ++e) {
      const int midi = kMenuChords[static_cast<size_t>(bar)]
                           .tones[static_cast<size_t>(kOrder[static_cast<size_t>(e)])];
      const std::vector<float>& note = notes.Get(
          midi, [&] { return FmNote(NoteHz(static_cast<float>(midi)), 1.5f, 1, 1.6f, 0.7f); });
      mix.Add(MenuTime(bar, e), note, e % 2 == 0 ? 0.11f : 0.08f);
    }
}

// Bell notes ring on past their written length, so one length serves all.
void MenuTune(Mix& mix) {
  constexpr float kLength = 2.0f;
  NoteCache<int> notes;
  for (const Note& n : kMenuTune) {
    const std::vector<float>& note = notes.Get(n.midi, [&] {
      return FmNote(NoteHz(static_cast<float>(n.midi + 12)), kLength, 3.5f, 1.2f, 0.9f);
    });
    mix.Add(MenuTime(n.bar, n.step), note, 0.07f);
  }
}

void MenuPad(Mix& mix) {
  constexpr float kLength = 8 * kEighth + 0.8f;
  NoteCache<int> notes;
  for (int bar = 0; bar < kMenuBars; ++bar)
    for (int midi : kMenuChords[static_cast<size_t>(bar)].tones) {
      const std::vector<float>& note = notes.Get(midi, [&] {
        const float hz = NoteHz(static_cast<float>(midi - 12)) / kRate;
        float a = 0, b = 0.5f;
        Envelope env(kLength, 0.8f, 0, 0.8f, kRate);
        // A sine and a slightly sharp triangle: the triangle's few overtones
        // beat slowly against the sine, which keeps the chord alive.
        return RenderSound(kSoundRate, kLength, [&](float) {
          Advance(a, hz);
          Advance(b, hz * 1.003f);
          return (Sine(a) + 0.6f * Triangle(b)) * env.Next();
        });
      });
      mix.Add(MenuTime(bar, 0), note, 0.04f);
    }
}

void MenuBass(Mix& mix) {
  constexpr float kLength = 4 * kEighth;
  NoteCache<int> notes;
  for (int bar = 0; bar < kMenuBars; ++bar)
    for (int half : {0, 4}) {
      const int midi = kMenuChords[static_cast<size_t>(bar)].bass + 12;
      const std::vector<float>& note = notes.Get(midi, [&] {
        const float hz = NoteHz(static_cast<float>(midi));
        float phase = 0;
        Envelope env(kLength, 0.02f, 1.2f, 0.15f, kRate);
        return RenderSound(kSoundRate, kLength, [&](float) {
          Advance(phase, hz / kRate);
          return (Sine(phase) + 0.25f * Sine(2 * phase)) * env.Next();
        });
      });
      mix.Add(MenuTime(bar, half), note, 0.22f);
    }
}

}  // namespace

std::shared_ptr<const AudioClip> MenuMusic() {
  const float seconds = kMenuBars * 8 * kEighth;
  Mix bed(kSoundRate, seconds, true), keys(kSoundRate, seconds, true);
  MenuPad(bed);
  MenuBass(bed);
  MenuPiano(keys);
  MenuTune(keys);
  Echo(keys.samples(), kSoundRate, 3 * kEighth, 0.4f, 0.35f, true);
  std::vector<float>& out = bed.samples();
  for (size_t i = 0; i < out.size(); ++i) out[i] += keys.samples()[i];
  Finish(out, kSoundRate, true, 0.6f);
  return bed.Clip("menu_music");
}

}  // namespace hl::sound_build
