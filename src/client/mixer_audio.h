#pragma once
// AudioBackend on SDL2_mixer: each AudioClip (mono float samples) becomes a
// Mix_Chunk in the device's format the first time it plays; each source plays
// on a mixer channel at its volume. Without an audio device everything is
// accepted and nothing is heard, which Open says once on stderr.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"

struct Mix_Chunk;

namespace hl {

class MixerAudio : public AudioBackend {
 public:
  MixerAudio() = default;
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  // False when there is no device; the backend then stays silent.
  bool Open();
  bool silent() const { return !open_; }

  void Play(AudioSource& source) override;
  void Stop(AudioSource& source) override;
  void SetVolume(AudioSource& source, float volume) override;
  bool IsPlaying(const AudioSource& source) const override;
  void Forget(AudioSource& source) override;
  void Prepare(AudioSource& source) override;
  // Holds every playing sound where it is, or lets them go on.
  void SetSuspended(bool suspended);
  bool suspended() const { return suspended_; }
  // Clips converted so far.
  size_t convertedClips() const { return chunks_.size(); }

  // Device format samples for a clip: rate, channels and SDL sample format.
  static std::vector<uint8_t> Convert(const AudioClip& clip, int rate, int channels,
                                      uint16_t format);
  // Mono samples from one rate to another, the clip heard as repeating: a
  // loop's end leads into its start, and a one-shot's silent ends into each
  // other, so neither gains a click.
  static std::vector<float> Resample(const std::vector<float>& in, int from, int to);

 private:
  struct Converted {
    std::shared_ptr<const AudioClip> clip;  // keeps the key's address from being reused
    std::vector<uint8_t> bytes;
    Mix_Chunk* chunk = nullptr;
  };
  Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip);
  int ChannelOf(const AudioSource& source) const;

  bool open_ = false;
  bool suspended_ = false;
  bool sdlStarted_ = false;
  int rate_ = 0, channels_ = 0;
  uint16_t format_ = 0;
  std::map<const AudioClip*, Converted> chunks_;
  std::vector<const AudioSource*> owner_;  // per mixer channel
};

}  // namespace hl
