#include "engine/synth.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numeric>

#include "engine/math.h"

namespace hl::synth {

float NoteHz(float midi) {
  return 440.0f * std::exp2((midi - 69.0f) / 12.0f);
}

float Noise::Next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<float>(state_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

Envelope::Envelope(float length, float attack, float decay, float release, float sampleRate)
    : length_(static_cast<int64_t>(length * sampleRate)),
      attack_(static_cast<int64_t>(attack * sampleRate)),
      fall_(decay > 0 ? std::exp(-1.0f / (decay * sampleRate)) : 1.0f) {
  const int64_t fade = std::clamp<int64_t>(static_cast<int64_t>(release * sampleRate), 1,
                                           std::max<int64_t>(1, length_));
  releaseFrom_ = length_ - fade;
  perRelease_ = 1.0f / static_cast<float>(fade);
  perAttack_ = attack_ > 0 ? 1.0f / static_cast<float>(attack_) : 0.0f;
}

void OnePole::SetCutoff(float hz, float sampleRate) {
  a_ = 1.0f - std::exp(-kTau * hz / sampleRate);
}

void Svf::Set(float hz, float q, float sampleRate) {
  // Above about a sixth of the rate the Chamberlin form turns unstable. Below
  // it 2 sin(pi f / rate) is near enough its argument, and this is set on
  // every sample of a sweep.
  f_ = 2.0f * kPi * std::min(hz, sampleRate / 6.0f) / sampleRate;
  q_ = q;
}

namespace {

// out[j] += gain * in[j]. Four at a time, which the compiler packs into one
// vector operation; restrict tells it the two never overlap.
void AddScaled(float* __restrict out, const float* __restrict in, int64_t n, float gain) {
  int64_t j = 0;
  for (; j + 4 <= n; j += 4) {
    out[j] += gain * in[j];
    out[j + 1] += gain * in[j + 1];
    out[j + 2] += gain * in[j + 2];
    out[j + 3] += gain * in[j + 3];
  }
  for (; j < n; ++j) out[j] += gain * in[j];
}

}  // namespace

namespace {
std::atomic<bool> gSilenced{false};
}

void Silence() {
  gSilenced = true;
}
bool Silenced() {
  return gSilenced.load(std::memory_order_relaxed);
}

Mix::Mix(int sampleRate, float seconds, bool loop)
    : rate_(sampleRate),
      loop_(loop),
      frames_(std::max<int64_t>(0, std::lround(seconds * static_cast<float>(sampleRate)))) {
  if (!Silenced()) samples_.resize(static_cast<size_t>(frames_));
}

std::shared_ptr<const AudioClip> Mix::Clip(std::string name) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = rate_;
  if (samples_.empty()) clip->silentFrames = static_cast<size_t>(frames_);
  clip->samples = std::move(samples_);
  return clip;
}

int64_t Mix::Index(float seconds) const {
  return static_cast<int64_t>(std::lround(seconds * static_cast<float>(rate_)));
}

void Mix::Add(float start, const std::vector<float>& sound, float gain) {
  const int64_t size = this->size();
  if (size == 0 || Silenced()) return;
  // In runs that do not wrap, which the compiler turns into vector adds:
  // adding rendered notes is much of the work of a mix.
  int64_t at = Index(start), k = 0;
  const int64_t n = static_cast<int64_t>(sound.size());
  if (loop_) {
    at %= size;
    if (at < 0) at += size;
  } else if (at < 0) {
    k = -at;
    at = 0;
  }
  while (k < n) {
    const int64_t run = std::min(n - k, size - at);
    if (run <= 0) return;
    float* out = samples_.data() + at;
    const float* in = sound.data() + k;
    AddScaled(out, in, run, gain);
    k += run;
    at += run;
    if (at == size) {
      if (!loop_) return;
      at = 0;
    }
  }
}

void Echo(std::vector<float>& samples, int sampleRate, float delaySeconds, float feedback,
          float wet, bool loop) {
  const size_t n = samples.size();
  const size_t d = static_cast<size_t>(delaySeconds * static_cast<float>(sampleRate));
  if (n == 0 || d == 0 || d >= n || Silenced()) return;
  // The echo line: e[i] = dry[i - d] + feedback * e[i - d]. On a loop it is
  // run round twice, so the start hears the end's echoes as a loop playing on
  // does; what a third round would add has gone round n / d times already.
  std::vector<float> line(n, 0.0f);
  const int rounds = loop ? 2 : 1;
  float* e = line.data();
  const float* dry = samples.data();
  for (int r = 0; r < rounds; ++r) {
    if (loop)
      for (size_t i = 0; i < d; ++i) e[i] = dry[i + n - d] + feedback * e[i + n - d];
    for (size_t i = d; i < n; ++i) e[i] = dry[i - d] + feedback * e[i - d];
  }
  AddScaled(samples.data(), line.data(), static_cast<int64_t>(n), wet);
}

float Peak(const std::vector<float>& samples) {
  float p = 0;
  for (float s : samples) p = std::max(p, std::abs(s));
  return p;
}

void Finish(std::vector<float>& samples, int sampleRate, bool loop, float peak) {
  if (samples.empty() || Silenced()) return;
  // Taking the mean off keeps a loop's two ends meeting each other.
  const double mean =
      std::accumulate(samples.begin(), samples.end(), 0.0) / static_cast<double>(samples.size());
  for (float& s : samples) s -= static_cast<float>(mean);
  if (!loop) {
    const size_t fade = std::min(samples.size() / 2, static_cast<size_t>(sampleRate / 200));
    for (size_t k = 0; k < fade; ++k) {
      const float g = static_cast<float>(k) / static_cast<float>(fade);
      samples[k] *= g;
      samples[samples.size() - 1 - k] *= g;
    }
  }
  const float p = Peak(samples);
  if (p > 0) {
    const float g = peak / p;
    for (float& s : samples) s *= g;
  }
}

std::shared_ptr<const AudioClip> MakeClip(std::string name, int sampleRate,
                                          std::vector<float> samples) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = sampleRate;
  clip->samples = std::move(samples);
  return clip;
}

}  // namespace hl::synth
