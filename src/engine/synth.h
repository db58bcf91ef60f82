#pragma once
// Small building blocks for sounds the game makes itself: oscillators, an
// envelope, noise, two filters and a buffer that notes are mixed into. All of
// it is deterministic (noise comes from its own seeded generator) and cheap
// enough to build a whole soundtrack at start-up.
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"

namespace hl::synth {

constexpr float kTau = 6.28318530718f;

// A run that nobody hears (headless) needs a clip's length, not its sound:
// once silenced, a mix keeps only its length (no samples, so none to clear,
// which for the music was a third of a headless start-up) and a rendered
// sound, which only ever goes into a mix, is empty. For the whole process,
// before any clip is made.
void Silence();
bool Silenced();

// Frequency of a MIDI note number (69 is A4, 440 Hz).
float NoteHz(float midi);

// Moves an oscillator's phase on by `step` cycles, kept in 0..1 so that it
// never grows large enough for float steps to lose pitch.
inline void Advance(float& phase, float step) {
  phase += step;
  if (phase >= 1) phase -= 1;
}

// The fractional part of a phase. Truncation rather than std::floor: this
// runs for every oscillator sample.
inline float Wrap01(float phase) {
  int whole = static_cast<int>(phase);
  if (phase < static_cast<float>(whole)) --whole;
  return phase - static_cast<float>(whole);
}

// sin(2 pi phase), phase in cycles, any value: a parabola with one
// correction step, within 0.001 of the true sine (its overtones lie some
// 60 dB down), and a few instructions, since it runs for every sample of
// every oscillator.
inline float Sine(float phase) {
  const float x = 2 * Wrap01(phase + 0.5f) - 1;  // sin(2 pi phase) = sin(pi x)
  const float y = 4 * x * (1 - std::abs(x));
  return y + 0.225f * (y * std::abs(y) - y);
}

// The PolyBLEP correction that rounds off a waveform's jump at phase 0.
inline float Blep(float t, float dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

// Band-limited (PolyBLEP) saw and square; `dt` is the phase step per sample.
inline float Saw(float phase, float dt) {
  const float p = Wrap01(phase);
  return 2 * p - 1 - Blep(p, dt);
}
inline float Square(float phase, float dt) {
  const float p = Wrap01(phase);
  return (p < 0.5f ? 1.0f : -1.0f) + Blep(p, dt) - Blep(Wrap01(p + 0.5f), dt);
}
inline float Triangle(float phase) {
  return 4 * std::abs(Wrap01(phase) - 0.5f) - 1;
}

// White noise in -1..1 from a seeded xorshift generator.
class Noise {
 public:
  explicit Noise(uint32_t seed = 1) : state_(seed ? seed : 1) {}
  float Next();
  // Uniform in lo..hi, for humanising times and pitches.
  float Range(float lo, float hi) { return lo + (hi - lo) * (Next() * 0.5f + 0.5f); }

 private:
  uint32_t state_;
};

// A note's loudness, one sample at a time: linear attack, exponential decay
// with time constant `decay` (0: none) and a linear fade over the last
// `release` seconds of a note `length` long, so every note starts and stops
// at zero.
class Envelope {
 public:
  Envelope(float length, float attack, float decay, float release, float sampleRate);
  float Next() {
    if (k_ >= length_) return 0;
    float e = level_;
    if (k_ < attack_)
      e *= static_cast<float>(k_) * perAttack_;
    else
      level_ *= fall_;
    if (k_ >= releaseFrom_) e *= static_cast<float>(length_ - k_) * perRelease_;
    ++k_;
    return e;
  }

 private:
  int64_t length_, attack_, releaseFrom_;
  int64_t k_ = 0;
  float perAttack_, perRelease_;
  float level_ = 1, fall_;
};

// Renders each distinct note once and hands out the same samples after:
// music repeats its notes, and rendering is the cost of building it.
template <class Key>
class NoteCache {
 public:
  template <class Make>
  const std::vector<float>& Get(const Key& key, Make&& make) {
    auto it = notes_.find(key);
    if (it == notes_.end()) it = notes_.emplace(key, make()).first;
    return it->second;
  }

 private:
  std::map<Key, std::vector<float>> notes_;
};

// One-pole low-pass; cutoff in Hz.
class OnePole {
 public:
  void SetCutoff(float hz, float sampleRate);
  float LowPass(float x) { return z_ += a_ * (x - z_); }
  float HighPass(float x) { return x - LowPass(x); }

 private:
  float a_ = 1, z_ = 0;
};

// State-variable filter (Chamberlin); cutoff may change on every sample.
class Svf {
 public:
  // q: damping, 2 is gentle, 0.1 rings.
  void Set(float hz, float q, float sampleRate);
  float BandPass(float x) {
    Tick(x);
    return band_;
  }
  float LowPass(float x) {
    Tick(x);
    return low_;
  }

 private:
  void Tick(float x) {
    low_ += f_ * band_;
    const float high = x - low_ - q_ * band_;
    band_ += f_ * high;
  }
  float f_ = 0.1f, q_ = 1, low_ = 0, band_ = 0;
};

// A mono buffer that notes are mixed into. A looping mix wraps: whatever runs
// past the end continues at the start, so the loop has no seam.
class Mix {
 public:
  Mix(int sampleRate, float seconds, bool loop);
  int64_t size() const { return frames_; }
  int64_t Index(float seconds) const;
  // Adds a rendered sound starting at `start` seconds; what falls past the
  // end wraps round on a loop and is dropped on a one-shot.
  void Add(float start, const std::vector<float>& sound, float gain);
  // Calls `voice(t)` for every sample of a note `length` seconds long from
  // `start` and adds what it returns; the voice may keep state between calls.
  template <class Voice>
  void Render(float start, float length, Voice&& voice) {
    if (Silenced()) return;
    const float dt = 1.0f / static_cast<float>(rate_);
    Span(Index(start), static_cast<int64_t>(length * static_cast<float>(rate_)),
         [&](int64_t k) { return voice(static_cast<float>(k) * dt); });
  }
  // Empty once silenced.
  std::vector<float>& samples() { return samples_; }
  // The mix as a clip, its samples moved into it.
  std::shared_ptr<const AudioClip> Clip(std::string name);

 private:
  // Adds `sample(k)` at index first + k for k in 0..n-1, wrapping or
  // dropping what falls outside; `sample` is called for every k, in order.
  template <class Sample>
  void Span(int64_t first, int64_t n, Sample&& sample) {
    const int64_t size = this->size();
    if (size == 0) return;
    int64_t i = first;
    if (loop_) {
      i %= size;
      if (i < 0) i += size;
      for (int64_t k = 0; k < n; ++k) {
        samples_[static_cast<size_t>(i)] += sample(k);
        if (++i == size) i = 0;
      }
      return;
    }
    for (int64_t k = 0; k < n; ++k, ++i) {
      const float s = sample(k);
      if (i >= 0 && i < size) samples_[static_cast<size_t>(i)] += s;
    }
  }

  int rate_;
  bool loop_;
  int64_t frames_;
  std::vector<float> samples_;
};

// Renders a one-shot sound of `seconds` into its own buffer, to be added to
// a mix (empty once silenced).
template <class Voice>
std::vector<float> RenderSound(int sampleRate, float seconds, Voice&& voice) {
  if (Silenced()) return {};
  std::vector<float> out(static_cast<size_t>(seconds * static_cast<float>(sampleRate)));
  const float dt = 1.0f / static_cast<float>(sampleRate);
  for (size_t k = 0; k < out.size(); ++k) out[k] = voice(static_cast<float>(k) * dt);
  return out;
}

// Echo with feedback. On a loop the echo of the end sounds at the start, as
// it does when the loop plays on.
void Echo(std::vector<float>& samples, int sampleRate, float delaySeconds, float feedback,
          float wet, bool loop);

float Peak(const std::vector<float>& samples);

// Finishing a clip: removes any DC offset, fades a one-shot's edges so it
// starts and ends at silence, and scales to `peak`. A loop keeps its ends as
// they are, since they meet each other.
void Finish(std::vector<float>& samples, int sampleRate, bool loop, float peak);

std::shared_ptr<const AudioClip> MakeClip(std::string name, int sampleRate,
                                          std::vector<float> samples);

}  // namespace hl::synth
