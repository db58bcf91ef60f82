/*
 * Passes what an AudioSource is asked to do to the engine's backend, and provides the backend that
 * only keeps a record. RecordingAudio logs requests in `events` and tracks started sources in
 * playing_, comparing their end times with the engine's real time when asked. Destroying a source
 * must reach Forget, because playing_ holds plain pointers.
 */
#include "engine/audio.h"

#include <algorithm>
#include <limits>

#include "engine/engine.h"

namespace hl {

static std::string ClipName(const AudioSource& s) {
  return s.clip ? s.clip->name : "";
}

void RecordingAudio::Record(std::string what, const AudioSource& source, float volume) {
  if (events.size() >= kMaxEvents) events.pop_front();
  events.push_back({std::move(what), ClipName(source), volume});
}

void RecordingAudio::Play(AudioSource& source) {
  Record("play", source, source.volume());
  // Removes the earlier entry, so a source has at most one and playing it again restarts its time.
  Forget(source);
  const double now = source.engine().time.realTime;
  // A clip of 11025 samples at 22050 a second lasts 0.5 s: started at 10.0, it ends at 10.5.
  // IsPlaying is false from then on, though the entry stays until Forget.
  const double until = source.loop || !source.clip ? std::numeric_limits<double>::infinity()
                                                   : now + source.clip->length();
  playing_.push_back({&source, until});
}
void RecordingAudio::Stop(AudioSource& source) {
  Record("stop", source, source.volume());
  Forget(source);
}
void RecordingAudio::SetVolume(AudioSource& source, float volume) {
  Record("volume", source, volume);
}
bool RecordingAudio::IsPlaying(const AudioSource& source) const {
  for (const Playing& p : playing_)
    if (p.source == &source) return source.engine().time.realTime < p.until;
  return false;
}
void RecordingAudio::Forget(AudioSource& source) {
  playing_.erase(std::remove_if(playing_.begin(), playing_.end(),
                                [&](const Playing& p) { return p.source == &source; }),
                 playing_.end());
}

void AudioSource::OnStart() {
  if (clip) engine().audio().Prepare(*this);
  if (playOnStart) Play();
}

void AudioSource::OnDisable() {
  engine().audio().Stop(*this);
}

void AudioSource::OnDestroy() {
  engine().audio().Forget(*this);
}

void AudioSource::SetVolume(float v) {
  volume_ = Clamp01(v);
  engine().audio().SetVolume(*this, volume_);
}

void AudioSource::Play() {
  // A refused call reaches no backend and leaves playCount_ as it was.
  if (!isActiveAndEnabled() || !clip) return;
  ++playCount_;
  engine().audio().Play(*this);
}

void AudioSource::Stop() {
  engine().audio().Stop(*this);
}

bool AudioSource::isPlaying() const {
  return engine().audio().IsPlaying(*this);
}

void AudioSource::DumpFields(FieldWriter& out) const {
  out.Field("clip", ClipName(*this));
  out.Field("volume", volume_);
  out.Field("enabled", enabled());
  out.Field("playing", isPlaying());
  out.Field("playCount", playCount_);
}

}  // namespace hl
