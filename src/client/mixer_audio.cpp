#include "client/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/log.h"

#if __has_include(<unistd.h>)
#include <fcntl.h>
#include <unistd.h>
#define HL_QUIET_STDERR 1
#endif

namespace hl {

namespace {
constexpr int kChannels = 32;
constexpr int kMaxChannels = 128;

// Without a sound card alsa-lib writes its own lines to stderr while SDL opens
// the device, before SDL hands back the error that Open reports in one line.
// Holds stderr on /dev/null for its lifetime, then puts it back.
class QuietStderr {
 public:
  QuietStderr() {
#ifdef HL_QUIET_STDERR
    std::fflush(stderr);
    saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved_ < 0) return;
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0 || dup2(null, STDERR_FILENO) < 0) {
      close(saved_);
      saved_ = -1;
    }
    if (null >= 0) close(null);
#endif
  }
  ~QuietStderr() {
#ifdef HL_QUIET_STDERR
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
#endif
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

MixerAudio::~MixerAudio() {
  if (open_) {
    Mix_HaltChannel(-1);
    for (auto& [clip, c] : chunks_) Mix_FreeChunk(c.chunk);
    Mix_CloseAudio();
  }
  if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerAudio::Open() {
  if (open_) return true;
  bool started = false, opened = false;
  {
    QuietStderr quiet;
    started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    opened = started && Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
  }
  if (started) sdlStarted_ = true;
  if (!opened) {
    // Mix_GetError is SDL's error, so one call serves both failures.
    LogWarning(std::string("no audio device (") + Mix_GetError() + "); the game runs silent");
    return false;
  }
  int freq = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&freq, &format, &channels);
  rate_ = freq, channels_ = channels, format_ = format;
  Mix_AllocateChannels(kChannels);
  owner_.assign(kChannels, nullptr);
  open_ = true;
  return true;
}

std::vector<float> MixerAudio::Resample(const std::vector<float>& in, int from, int to) {
  if (in.empty() || from <= 0 || to <= 0) return {};
  if (from == to) return in;
  const size_t n = in.size();
  const size_t m =
      std::max<size_t>(1, static_cast<size_t>(std::llround(static_cast<double>(n) * to / from)));
  // m output samples span exactly the n input samples, so a loop keeps its
  // length in whole samples; its pitch moves by less than one part in m.
  const double step = static_cast<double>(n) / static_cast<double>(m);
  auto at = [&](size_t i) { return in[i < n ? i : i % n]; };
  std::vector<float> out(m);
  for (size_t j = 0; j < m; ++j) {
    const double x = static_cast<double>(j) * step;
    const size_t i = std::min(static_cast<size_t>(x), n - 1);
    const float f = static_cast<float>(x - static_cast<double>(i));
    const float p0 = at(i + n - 1), p1 = in[i], p2 = at(i + 1), p3 = at(i + 2);
    // Catmull-Rom through the four neighbours.
    const float a = 3 * (p1 - p2) + p3 - p0, b = 2 * p0 - 5 * p1 + 4 * p2 - p3, c = p2 - p0;
    out[j] = p1 + 0.5f * f * (c + f * (b + f * a));
  }
  return out;
}

std::vector<uint8_t> MixerAudio::Convert(const AudioClip& clip, int rate, int channels,
                                         uint16_t format) {
  std::vector<float> clean(clip.samples.size());
  for (size_t i = 0; i < clean.size(); ++i) {
    float s = clip.samples[i];
    clean[i] = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
  }
  // The rate is changed here rather than by SDL, whose converter hears a
  // buffer as sound between silences: a loop's last samples sag towards zero
  // and click at every turn.
  std::vector<float> in = Resample(clean, clip.sampleRate, rate);
  for (float& s : in) s = std::clamp(s, -1.0f, 1.0f);  // the curve may overshoot
  SDL_AudioCVT cvt;
  if (in.empty() || SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, rate, format,
                                      static_cast<Uint8>(channels), rate) < 0)
    return {};
  cvt.len = static_cast<int>(in.size() * sizeof(float));
  std::vector<uint8_t> buf(static_cast<size_t>(cvt.len) * static_cast<size_t>(cvt.len_mult));
  std::memcpy(buf.data(), in.data(), static_cast<size_t>(cvt.len));
  cvt.buf = buf.data();
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return {};
  buf.resize(static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
  return buf;
}

void MixerAudio::SetSuspended(bool suspended) {
  if (suspended == suspended_) return;
  suspended_ = suspended;
  if (!open_) return;
  if (suspended)
    Mix_Pause(-1);
  else
    Mix_Resume(-1);
}

Mix_Chunk* MixerAudio::ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
  auto it = chunks_.find(clip.get());
  if (it == chunks_.end()) {
    Converted c;
    c.clip = clip;
    c.bytes = Convert(*clip, rate_, channels_, format_);
    // The chunk points into `bytes`, which the map keeps in place.
    it = chunks_.emplace(clip.get(), std::move(c)).first;
    if (!it->second.bytes.empty())
      it->second.chunk =
          Mix_QuickLoad_RAW(it->second.bytes.data(), static_cast<Uint32>(it->second.bytes.size()));
  }
  return it->second.chunk;
}

int MixerAudio::ChannelOf(const AudioSource& source) const {
  for (size_t ch = 0; ch < owner_.size(); ++ch)
    if (owner_[ch] == &source) return static_cast<int>(ch);
  return -1;
}

void MixerAudio::Play(AudioSource& source) {
  if (!open_ || !source.clip) return;
  Mix_Chunk* chunk = ChunkFor(source.clip);
  if (!chunk) return;
  // Playing again restarts the source's sound rather than layering it.
  if (int ch = ChannelOf(source); ch >= 0) {
    Mix_HaltChannel(ch);
    owner_[static_cast<size_t>(ch)] = nullptr;
  }
  int ch = Mix_PlayChannel(-1, chunk, source.loop ? -1 : 0);
  if (ch < 0 && static_cast<int>(owner_.size()) < kMaxChannels) {
    int more = static_cast<int>(owner_.size()) * 2;
    Mix_AllocateChannels(more);
    owner_.resize(static_cast<size_t>(more), nullptr);
    ch = Mix_PlayChannel(-1, chunk, source.loop ? -1 : 0);
  }
  if (ch < 0) return;  // every channel busy: this sound is dropped
  owner_[static_cast<size_t>(ch)] = &source;
  Mix_Volume(ch, static_cast<int>(std::lround(Clamp01(source.volume()) * MIX_MAX_VOLUME)));
}

void MixerAudio::Stop(AudioSource& source) {
  if (int ch = ChannelOf(source); ch >= 0) {
    Mix_HaltChannel(ch);
    owner_[static_cast<size_t>(ch)] = nullptr;
  }
}

void MixerAudio::SetVolume(AudioSource& source, float volume) {
  if (int ch = ChannelOf(source); ch >= 0)
    Mix_Volume(ch, static_cast<int>(std::lround(Clamp01(volume) * MIX_MAX_VOLUME)));
}

bool MixerAudio::IsPlaying(const AudioSource& source) const {
  int ch = ChannelOf(source);
  return ch >= 0 && Mix_Playing(ch) != 0;
}

void MixerAudio::Prepare(AudioSource& source) {
  if (open_ && source.clip) ChunkFor(source.clip);
}

void MixerAudio::Forget(AudioSource& source) {
  Stop(source);
}

}  // namespace hl
