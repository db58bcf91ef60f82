#pragma once
// Audio model: clips and sources. The engine only records what is asked; a
// backend (SDL2_mixer in the client, a recorder headless) makes the sound.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"

namespace hl {

// A sound: samples synthesised by the game or loaded by the client.
struct AudioClip {
  std::string name;
  int sampleRate = 22050;
  std::vector<float> samples;  // mono, -1..1
  // A silent clip's length in samples: a run nobody hears builds none.
  size_t silentFrames = 0;
  float length() const {
    const size_t n = samples.empty() ? silentFrames : samples.size();
    return n == 0 ? 0 : n / float(sampleRate);
  }
};

class AudioSource;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void Play(AudioSource& source) = 0;
  virtual void Stop(AudioSource& source) = 0;
  virtual void SetVolume(AudioSource& source, float volume) = 0;
  virtual bool IsPlaying(const AudioSource& source) const = 0;
  virtual void Forget(AudioSource& source) = 0;  // the source is going away
  // The source's clip may play soon: a backend that readies sound ahead
  // (the mixer converts it to the device's format) does it now, while the
  // scene sets up, rather than on the frame the sound is wanted.
  virtual void Prepare(AudioSource& source) {}
};

// Headless backend: remembers what was asked of it. A one-shot counts as
// playing for its clip's length of the engine's real time (a pause does not
// stop sound), a loop until it is stopped. It keeps the latest kMaxEvents
// requests, so a long run does not grow without end.
class RecordingAudio : public AudioBackend {
 public:
  struct Event {
    std::string what;  // "play", "stop", "volume"
    std::string clip;
    float volume;
  };
  void Play(AudioSource& source) override;
  void Stop(AudioSource& source) override;
  void SetVolume(AudioSource& source, float volume) override;
  bool IsPlaying(const AudioSource& source) const override;
  void Forget(AudioSource& source) override;
  static constexpr size_t kMaxEvents = 4096;
  std::deque<Event> events;  // oldest first

 private:
  void Record(std::string what, const AudioSource& source, float volume);
  struct Playing {
    const AudioSource* source;
    double until;  // real time at which a one-shot ends; infinity for a loop
  };
  std::vector<Playing> playing_;
};

class AudioSource : public Component {
 public:
  HL_COMPONENT(AudioSource)
  void OnDisable() override;
  void OnDestroy() override;
  void DumpFields(FieldWriter& out) const override;

  std::shared_ptr<const AudioClip> clip;
  bool loop = false;
  bool playOnStart = false;
  void OnStart() override;

  float volume() const { return volume_; }
  void SetVolume(float v);
  // A disabled source (or one on an inactive object) stays silent.
  void Play();
  void Stop();
  bool isPlaying() const;
  int playCount() const { return playCount_; }

 private:
  float volume_ = 1;
  int playCount_ = 0;
};

}  // namespace hl
