// The match loop: A minor at 125 bpm, sixteen bars of drums, bass, a plucked
// arpeggio, a soft pad and a square lead. It is mixed into a wrapping buffer,
// so what rings past the last bar sounds at the start and the loop has no
// seam.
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

// Phase steps are divided by this rate while the buffers are rendered at kSoundRate, so both must
// stand for the same rate or the pitches shift.
constexpr float kRate = kMusicRate;

// At 125 bpm a sixteenth is 2646 samples, so the grid falls on whole samples.
constexpr float kMatchBpm = 125;
// 60 / 125 / 4 = 0.12 s, which makes a bar 1.92 s and the sixteen-bar loop 30.72 s.
constexpr float kSixteenth = 60 / kMatchBpm / 4;
constexpr float kMatchBar = 16 * kSixteenth;
constexpr int kMatchBars = 16;

// Seconds from the start of the loop: bar 1, step 4 is (16 + 4) * 0.12 = 2.4 s. Bars and steps
// both count from zero.
float MatchTime(int bar, int step) {
  return (static_cast<float>(bar) * 16 + step) * kSixteenth;
}

// i - VI - III - VII twice, then VI - VII - i - v, VI - VII - V, which leads home.
const std::array<Chord, kMatchBars> kMatchChords = {{
    {33, {57, 60, 64, 69}},
    {29, {57, 60, 65, 69}},
    {36, {55, 60, 64, 67}},
    {31, {55, 59, 62, 67}},
    {33, {57, 60, 64, 69}},
    {29, {57, 60, 65, 69}},
    {36, {55, 60, 64, 67}},
    {31, {55, 59, 62, 67}},
    {29, {57, 60, 65, 69}},
    {31, {55, 59, 62, 67}},
    {33, {57, 60, 64, 69}},
    {28, {55, 59, 64, 67}},
    {29, {57, 60, 65, 69}},
    {31, {55, 59, 62, 67}},
    {28, {56, 59, 64, 68}},
    {28, {56, 59, 64, 68}},
}};

// Each row is bar, step, length in sixteenths and MIDI pitch. {1, 8, 6, 77} starts halfway through
// bar 1 and lasts until step 14, where the next row takes over. Where a row ends before the next
// begins, as at step 12 of bar 3, the lead rests.
const Note kMatchLead[] = {
    {0, 0, 3, 69},   {0, 3, 3, 72},  {0, 6, 4, 76},  {0, 10, 2, 74},  {0, 12, 2, 72},
    {0, 14, 2, 74},  {1, 0, 4, 72},  {1, 4, 2, 69},  {1, 6, 2, 72},   {1, 8, 6, 77},
    {1, 14, 2, 76},  {2, 0, 3, 76},  {2, 3, 3, 79},  {2, 6, 2, 76},   {2, 8, 2, 74},
    {2, 10, 4, 72},  {2, 14, 2, 74}, {3, 0, 6, 74},  {3, 6, 2, 71},   {3, 8, 4, 67},
    {4, 0, 3, 69},   {4, 3, 3, 72},  {4, 6, 4, 76},  {4, 10, 2, 79},  {4, 12, 4, 81},
    {5, 0, 4, 81},   {5, 4, 2, 79},  {5, 6, 2, 77},  {5, 8, 4, 76},   {5, 12, 4, 72},
    {6, 0, 3, 79},   {6, 3, 3, 76},  {6, 6, 2, 72},  {6, 8, 2, 76},   {6, 10, 4, 79},
    {6, 14, 2, 76},  {7, 0, 8, 74},  {7, 8, 4, 71},  {7, 12, 4, 74},  {8, 0, 6, 77},
    {8, 6, 2, 76},   {8, 8, 4, 72},  {8, 12, 4, 69}, {9, 0, 6, 74},   {9, 6, 2, 79},
    {9, 8, 4, 74},   {9, 12, 4, 71}, {10, 0, 4, 72}, {10, 4, 4, 76},  {10, 8, 6, 81},
    {10, 14, 2, 79}, {11, 0, 6, 79}, {11, 6, 2, 76}, {11, 8, 6, 71},  {12, 0, 2, 69},
    {12, 2, 2, 72},  {12, 4, 4, 77}, {12, 8, 4, 81}, {12, 12, 2, 79}, {12, 14, 2, 77},
    {13, 0, 4, 79},  {13, 4, 2, 74}, {13, 6, 2, 71}, {13, 8, 4, 74},  {13, 12, 4, 79},
    {14, 0, 6, 80},  {14, 6, 2, 76}, {14, 8, 4, 71}, {14, 12, 4, 76}, {15, 0, 8, 71},
    {15, 8, 4, 68},
};

// The pitch drops from 156 Hz towards 46 Hz, passing about 86 Hz after 25 ms. Because the
// frequency moves, the phase is summed sample by sample; a sine of frequency times time would land
// on the wrong pitch.
std::vector<float> Kick() {
  float phase = 0;
  Envelope env(0.32f, 0.002f, 0.11f, 0.03f, kRate);
  return RenderSound(kSoundRate, 0.32f, [&](float t) {
    Advance(phase, (46 + 110 * std::exp(-t / 0.025f)) / kRate);
    return Sine(phase) * env.Next();
  });
}

// Two layers with separate envelopes: a 185 Hz sine for the body, and noise filtered around 1900
// Hz for the rattle, which has the longer decay.
std::vector<float> Snare() {
  Noise noise(7);
  Svf band;
  band.Set(1900, 1.2f, kRate);
  float phase = 0;
  Envelope bodyEnv(0.22f, 0.001f, 0.045f, 0.02f, kRate),
      rattleEnv(0.22f, 0.001f, 0.07f, 0.03f, kRate);
  return RenderSound(kSoundRate, 0.22f, [&](float) {
    Advance(phase, 185 / kRate);
    const float body = 0.5f * Sine(phase) * bodyEnv.Next();
    const float rattle = band.BandPass(noise.Next()) * rattleEnv.Next();
    return body + 1.4f * rattle;
  });
}

// Taking the high-pass side of a 5200 Hz one-pole filter leaves the noise thin and bright. The
// closed and open hats differ in length, decay and seed.
std::vector<float> Hat(float length, float decay, uint32_t seed) {
  Noise noise(seed);
  OnePole low;
  low.SetCutoff(5200, kRate);
  Envelope env(length, 0.001f, decay, 0.01f, kRate);
  return RenderSound(kSoundRate, length,
                     [&](float) { return low.HighPass(noise.Next()) * env.Next(); });
}

// The four drum sounds are rendered once and then mixed in at many times, with loudness set by the
// gain of each hit.
void MatchDrums(Mix& mix) {
  const std::vector<float> kick = Kick(), snare = Snare();
  const std::vector<float> closed = Hat(0.06f, 0.014f, 11), open = Hat(0.24f, 0.07f, 13);
  for (int bar = 0; bar < kMatchBars; ++bar) {
    const bool second = bar >= 8;
    // The last bar of each half gets a snare roll.
    const bool fill = bar == 7 || bar == 15;
    for (int beat = 0; beat < 4; ++beat) mix.Add(MatchTime(bar, beat * 4), kick, 0.9f);
    // The push into the next beat, every other bar.
    if (bar % 2 == 1) mix.Add(MatchTime(bar, 14), kick, 0.5f);
    mix.Add(MatchTime(bar, 4), snare, 0.5f);
    mix.Add(MatchTime(bar, 12), snare, 0.5f);
    // Three extra hits lead into the next bar, rising through 0.22, 0.30 and 0.38.
    if (fill)
      for (int s : {13, 14, 15}) mix.Add(MatchTime(bar, s), snare, 0.22f + 0.08f * (s - 13));
    // Hats fall between the beats, on steps 2, 6, 10 and 14. From bar 8 the one on step 14 is
    // open, except in bar 15, where the roll is playing.
    for (int s = 2; s < 16; s += 4) {
      const bool opens = second && s == 14 && !fill;
      mix.Add(MatchTime(bar, s), opens ? open : closed, opens ? 0.16f : 0.2f);
    }
    // With the odd steps added, the second half has a hat on every sixteenth except the four
    // beats, where the kick plays.
    if (second)
      for (int s = 1; s < 16; s += 2) mix.Add(MatchTime(bar, s), closed, 0.07f);
  }
}

void MatchBass(Mix& mix) {
  // Semitones above the chord's bass, one per eighth. Over the first chord, bass 33, that gives
  // 33, 33, 45, 33, 33, 45, 33, 40.
  constexpr std::array<int, 8> kPattern = {0, 0, 12, 0, 0, 12, 0, 7};
  // 0.204 s out of an eighth's 0.24 s, so a short gap separates the notes.
  constexpr float kLength = 2 * kSixteenth * 0.85f;
  NoteCache<int> notes;
  for (int bar = 0; bar < kMatchBars; ++bar) {
    for (int e = 0; e < 8; ++e) {
      const int midi =
          kMatchChords[static_cast<size_t>(bar)].bass + kPattern[static_cast<size_t>(e)];
      // The pitch alone is the cache key, so whatever shapes the rendered note must depend on
      // nothing else that varies. The accent does vary, which is why it is applied as a gain when
      // mixing.
      const std::vector<float>& note = notes.Get(midi, [&] {
        const float hz = NoteHz(static_cast<float>(midi));
        float phase = 0, sweep = 1;
        // Multiplying by this factor once per sample gives the same curve as exp(-t / 0.05)
        // without an exponential in the inner loop.
        const float sweepStep = std::exp(-1 / (0.05f * kRate));
        Svf filter;
        Envelope env(kLength, 0.003f, 0.25f, 0.02f, kRate);
        return RenderSound(kSoundRate, kLength, [&](float) {
          Advance(phase, hz / kRate);
          sweep *= sweepStep;
          // The cutoff starts near 1350 Hz and sinks towards 250 Hz, reaching about 655 Hz after
          // 50 ms, so it has to be set again for each sample.
          filter.Set(250 + 1100 * sweep, 1.0f, kRate);
          // A sine under the saw gives the low note body; an octave lower
          // still would be below what most speakers play.
          const float raw = 0.7f * Saw(phase, hz / kRate) + 0.5f * Sine(phase);
          return filter.LowPass(raw) * env.Next();
        });
      });
      mix.Add(MatchTime(bar, e * 2), note, e % 2 == 0 ? 0.32f : 0.24f);
    }
  }
}

// A plucked string (Karplus-Strong): a burst of noise in a delay line one
// period long, averaged on every pass so the high partials die first.
std::vector<float> Pluck(float hz, float length, uint32_t seed) {
  // The delay is cut to whole samples: 440 Hz at 22050 samples a second gives 50.1, so 50. The
  // pitch must be above zero and no higher than kRate, or the line would have no samples to read.
  const size_t period = static_cast<size_t>(kRate / hz);
  std::vector<float> line(period);
  Noise noise(seed);
  OnePole soft;
  soft.SetCutoff(3000, kRate);
  for (float& s : line) s = soft.LowPass(noise.Next());
  size_t i = 0;
  Envelope env(length, 0.002f, 0, 0.06f, kRate);
  return RenderSound(kSoundRate, length, [&](float) {
    const size_t next = i + 1 == period ? 0 : i + 1;
    const float out = line[i];
    // The two weights add up to 0.996, so even the lowest partials fade, to about two thirds after
    // a hundred passes. The old value is taken as output before this overwrites it.
    line[i] = 0.498f * (line[i] + line[next]);
    i = next;
    return out * env.Next();
  });
}

void MatchArpeggio(Mix& mix) {
  // Indexes into the chord's four tones, played twice per bar: the first chord runs 57, 60, 64,
  // 69, 64, 60, 64, 69.
  constexpr std::array<int, 8> kOrder = {0, 1, 2, 3, 2, 1, 2, 3};
  NoteCache<int> notes;
  for (int bar = 0; bar < kMatchBars; ++bar) {
    const Chord& chord = kMatchChords[static_cast<size_t>(bar)];
    for (int s = 0; s < 16; ++s) {
      const int midi = chord.tones[static_cast<size_t>(kOrder[static_cast<size_t>(s % 8)])];
      const std::vector<float>& note = notes.Get(midi, [&] {
        return Pluck(NoteHz(static_cast<float>(midi)), 0.42f, static_cast<uint32_t>(midi));
      });
      // Beats are accented, and the first eight bars play at 0.8 of full level: 0.16 and 0.104,
      // against 0.2 and 0.13 later.
      const float gain = (s % 4 == 0 ? 0.2f : 0.13f) * (bar < 8 ? 0.8f : 1.0f);
      mix.Add(MatchTime(bar, s), note, gain);
    }
  }
}

void MatchPad(Mix& mix) {
  // The extra 0.35 s matches the envelope's last time argument and carries each chord over the
  // start of the next. The last bar's surplus wraps round to bar 0.
  constexpr float kLength = kMatchBar + 0.35f;
  NoteCache<int> notes;
  for (int bar = 0; bar < kMatchBars; ++bar)
    for (int midi : kMatchChords[static_cast<size_t>(bar)].tones) {
      const std::vector<float>& note = notes.Get(midi, [&] {
        // Already divided by kRate, so this is cycles per sample, an octave below the written
        // tone.
        const float hz = NoteHz(static_cast<float>(midi - 12)) / kRate;
        float a = 0, b = 0.3f;
        Envelope env(kLength, 0.3f, 0, 0.35f, kRate);
        return RenderSound(kSoundRate, kLength, [&](float) {
          // The two triangles sit 0.3% above and below the pitch and beat slowly against each
          // other, about 0.66 times a second at 110 Hz.
          Advance(a, hz * 1.003f);
          Advance(b, hz * 0.997f);
          return (Triangle(a) + Triangle(b)) * env.Next();
        });
      });
      mix.Add(MatchTime(bar, 0), note, 0.035f);
    }
}

void MatchLead(Mix& mix) {
  // Length is part of the key because it shapes the envelope: pitch 72 occurs with lengths 2, 3
  // and 4, and each needs its own rendering.
  NoteCache<std::pair<int, int>> notes;
  for (const Note& n : kMatchLead) {
    const std::vector<float>& note = notes.Get({n.midi, n.len}, [&] {
      const float hz = NoteHz(static_cast<float>(n.midi));
      const float length = static_cast<float>(n.len) * kSixteenth;
      float phase = 0, sub = 0;
      Svf filter;
      filter.Set(2600, 1.3f, kRate);
      Envelope env(length, 0.008f, 0.9f, 0.04f, kRate);
      return RenderSound(kSoundRate, length, [&](float t) {
        // Vibrato comes in once the note has sounded a moment, as a player's would.
        const float depth = 0.004f * std::min(1.0f, std::max(0.0f, t - 0.15f) * 4);
        // The depth is zero until 0.15 s and reaches its full 0.4% at 0.4 s. A two-step note, 0.24
        // s long, ends with about a third of it.
        const float f = hz * (1 + depth * Sine(5.5f * t));
        Advance(phase, f / kRate);
        // Derived from the bent frequency, so the octave-lower sine follows the vibrato and stays
        // in tune with the square.
        Advance(sub, 0.5f * f / kRate);
        const float raw = Square(phase, f / kRate) + 0.4f * Sine(sub);
        return filter.LowPass(raw) * env.Next();
      });
    });
    mix.Add(MatchTime(n.bar, n.step), note, 0.14f);
  }
}

}  // namespace

std::shared_ptr<const AudioClip> MatchMusic() {
  const float seconds = kMatchBars * kMatchBar;
  // Two buffers let the echo act on the arpeggio and lead while drums, bass and pad stay dry. They
  // share rate and length, which the sample-by-sample sum below relies on.
  Mix rhythm(kSoundRate, seconds, true), tunes(kSoundRate, seconds, true);
  MatchDrums(rhythm);
  MatchBass(rhythm);
  MatchPad(rhythm);
  MatchArpeggio(tunes);
  MatchLead(tunes);
  // A dotted-eighth echo: the arpeggio's fills the gaps between its notes.
  Echo(tunes.samples(), kSoundRate, 3 * kSixteenth, 0.33f, 0.4f, true);
  std::vector<float>& out = rhythm.samples();
  for (size_t i = 0; i < out.size(); ++i) out[i] += tunes.samples()[i];
  // This comes after the sum so that it works on the whole mix. The result sits in rhythm's own
  // buffer, from which the clip is then made.
  Finish(out, kSoundRate, true, 0.7f);
  return rhythm.Clip("match_music");
}

}  // namespace hl::sound_build
