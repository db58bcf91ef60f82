// Short sounds: the kill streak (a two-note chime, a three-note arpeggio, a
// fanfare over a boom), the hook's throw (a whoosh under a rattling chain),
// its catch (a thud and a clank) and the start countdown (a wood-block tick
// and a bright rising "go").
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/synth.h"
#include "scenes/sounds.h"

namespace hl::sound_build {

namespace {

using namespace synth;

constexpr float kRate = static_cast<float>(kSoundRate);

// Loudest sample of each kind of clip: cues are mixed over music and each other.
constexpr float kCuePeak = 0.8f;
constexpr float kThrowPeak = 0.7f;  // every fighter throws, often

// A bright square note with a sine an octave up, mellowed by a low-pass.
void Chime(Mix& mix, float start, float midi, float length, float gain, float vibrato = 0) {
  const float hz = NoteHz(midi);
  float phase = 0;
  Svf filter;
  filter.Set(3200, 1.2f, kRate);
  Envelope env(length, 0.004f, length * 0.45f, 0.05f, kRate);
  mix.Render(start, length, [&](float t) {
    const float f = hz * (1 + vibrato * Sine(6.5f * t) * std::min(1.0f, t * 5));
    Advance(phase, f / kRate);
    const float raw = 0.6f * Square(phase, f / kRate) + 0.5f * Sine(2 * phase);
    return gain * filter.LowPass(raw) * env.Next();
  });
}

void Boom(Mix& mix, float start, float length, float gain) {
  float phase = 0;
  Envelope env(length, 0.003f, 0.18f, 0.05f, kRate);
  mix.Render(start, length, [&](float t) {
    Advance(phase, (48 + 120 * std::exp(-t / 0.04f)) / kRate);
    return gain * Sine(phase) * env.Next();
  });
}

void Shimmer(Mix& mix, float start, float length, float gain, uint32_t seed) {
  Noise noise(seed);
  OnePole low;
  low.SetCutoff(6000, kRate);
  Envelope env(length, 0.02f, 0.2f, 0.1f, kRate);
  mix.Render(start, length, [&](float t) {
    // Tremolo at 18 Hz makes the hiss sparkle rather than hiss.
    const float sparkle = 0.6f + 0.4f * Sine(18 * t);
    return gain * sparkle * low.HighPass(noise.Next()) * env.Next();
  });
}

std::shared_ptr<const AudioClip> Kill0() {
  Mix mix(kSoundRate, 0.55f, false);
  Chime(mix, 0.0f, 83, 0.3f, 0.5f);
  Chime(mix, 0.08f, 88, 0.45f, 0.55f);
  Finish(mix.samples(), kSoundRate, false, kCuePeak * 0.85f);
  return mix.Clip("kill_0");
}

std::shared_ptr<const AudioClip> Kill1() {
  Mix mix(kSoundRate, 0.75f, false);
  Chime(mix, 0.0f, 81, 0.3f, 0.45f);
  Chime(mix, 0.07f, 85, 0.3f, 0.5f);
  Chime(mix, 0.14f, 88, 0.58f, 0.55f, 0.004f);
  Shimmer(mix, 0.14f, 0.55f, 0.08f, 21);
  Finish(mix.samples(), kSoundRate, false, kCuePeak * 0.92f);
  return mix.Clip("kill_1");
}

std::shared_ptr<const AudioClip> Kill2() {
  Mix mix(kSoundRate, 1.15f, false);
  Boom(mix, 0.0f, 0.5f, 0.7f);
  Chime(mix, 0.0f, 81, 0.25f, 0.4f);
  Chime(mix, 0.06f, 85, 0.25f, 0.42f);
  Chime(mix, 0.12f, 88, 0.25f, 0.45f);
  Chime(mix, 0.18f, 93, 0.95f, 0.5f, 0.006f);
  for (int midi : {69, 73, 76}) Chime(mix, 0.18f, static_cast<float>(midi), 0.9f, 0.16f);
  Shimmer(mix, 0.18f, 0.9f, 0.12f, 23);
  Finish(mix.samples(), kSoundRate, false, kCuePeak);
  return mix.Clip("kill_2");
}

// One link striking the next: two inharmonic partials that ring briefly.
void Clink(Mix& mix, float start, float gain, Noise& random) {
  const float f1 = random.Range(2500, 3400), f2 = f1 * random.Range(1.38f, 1.56f);
  const float length = 0.05f;
  float a = random.Range(0, 1), b = random.Range(0, 1);
  Envelope env(length, 0.0008f, 0.012f, 0.01f, kRate);
  mix.Render(start, length, [&](float) {
    Advance(a, f1 / kRate);
    Advance(b, f2 / kRate);
    return gain * (Sine(a) + 0.6f * Sine(b)) * env.Next();
  });
}

}  // namespace

std::vector<std::shared_ptr<const AudioClip>> Kills() {
  return {Kill0(), Kill1(), Kill2()};
}

std::shared_ptr<const AudioClip> Throw() {
  constexpr float kLength = 0.55f, kWhoosh = 0.4f;
  Mix mix(kSoundRate, kLength, false);
  Noise noise(31);
  Svf band;
  OnePole dull;
  dull.SetCutoff(2500, kRate);
  mix.Render(0, kWhoosh, [&](float t) {
    const float shape = std::sin(kPi * t / kWhoosh);
    band.Set(300 + 1500 * shape * shape, 0.45f, kRate);
    return 0.5f * shape * shape * dull.LowPass(band.BandPass(noise.Next()));
  });
  // The links pay out fast and then slow down as the chain runs long.
  Noise random(37);
  float t = 0.03f, gap = 0.026f;
  while (t < kLength - 0.06f) {
    Clink(mix, t, 0.5f * (1 - t / kLength) * random.Range(0.6f, 1.0f), random);
    t += gap * random.Range(0.8f, 1.2f);
    gap *= 1.1f;
  }
  Finish(mix.samples(), kSoundRate, false, kThrowPeak);
  return mix.Clip("throw");
}

std::shared_ptr<const AudioClip> Catch() {
  constexpr float kLength = 0.5f;
  Mix mix(kSoundRate, kLength, false);
  Boom(mix, 0, 0.3f, 0.9f);
  Noise noise(41);
  OnePole low;
  low.SetCutoff(500, kRate);
  Envelope thud(0.08f, 0.001f, 0.025f, 0.01f, kRate);
  mix.Render(0, 0.08f, [&](float) { return 1.2f * low.LowPass(noise.Next()) * thud.Next(); });
  // A clank: struck metal, partials out of harmonic step, the high ones short.
  constexpr std::array<float, 4> kHz = {520, 1310, 2230, 3170};
  constexpr std::array<float, 4> kDecay = {0.2f, 0.11f, 0.07f, 0.045f};
  constexpr std::array<float, 4> kGain = {0.22f, 0.16f, 0.12f, 0.08f};
  for (size_t p = 0; p < kHz.size(); ++p) {
    float phase = 0;
    Envelope env(kLength - 0.006f, 0.001f, kDecay[p], 0.05f, kRate);
    mix.Render(0.006f, kLength - 0.006f, [&](float) {
      Advance(phase, kHz[p] / kRate);
      return kGain[p] * Sine(phase) * env.Next();
    });
  }
  Finish(mix.samples(), kSoundRate, false, kCuePeak);
  return mix.Clip("catch");
}

std::shared_ptr<const AudioClip> CountdownTick() {
  constexpr float kLength = 0.14f;
  Mix mix(kSoundRate, kLength, false);
  float a = 0, b = 0;
  Envelope env(kLength, 0.001f, 0.022f, 0.02f, kRate);
  mix.Render(0, kLength, [&](float) {
    Advance(a, 1250 / kRate);
    Advance(b, 2530 / kRate);
    return (Sine(a) + 0.4f * Sine(b)) * env.Next();
  });
  Finish(mix.samples(), kSoundRate, false, kCuePeak * 0.85f);
  return mix.Clip("countdown_tick");
}

std::shared_ptr<const AudioClip> CountdownGo() {
  constexpr float kLength = 0.8f;
  Mix mix(kSoundRate, kLength, false);
  // Glides up a fourth into the note, so it is heard as the end of the count.
  for (const std::array<float, 3>& glide : {std::array<float, 3>{76, 81, 0.5f}, {83, 88, 0.25f}}) {
    // Named copies: clang before 16 cannot capture structured bindings.
    const float from = glide[0], to = glide[1], gain = glide[2];
    float phase = 0;
    Svf filter;
    filter.Set(2800, 1.1f, kRate);
    Envelope env(kLength, 0.005f, 0.45f, 0.1f, kRate);
    mix.Render(0, kLength, [&](float t) {
      const float midi = from + (to - from) * std::min(1.0f, t / 0.06f);
      const float f = NoteHz(midi) * (1 + 0.005f * Sine(6 * t) * std::min(1.0f, t * 3));
      Advance(phase, f / kRate);
      const float raw = 0.6f * Square(phase, f / kRate) + 0.4f * Saw(phase, f / kRate);
      return gain * filter.LowPass(raw) * env.Next();
    });
  }
  // Its held square is dense: a lower peak keeps it as loud as the others.
  Finish(mix.samples(), kSoundRate, false, 0.7f * kCuePeak);
  return mix.Clip("countdown_go");
}

}  // namespace hl::sound_build
