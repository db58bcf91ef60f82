#pragma once
// The match music, started by the match controller when the start countdown
// ends, and the match's one-shot cues (the countdown ticks). Both stay silent
// while the stored sound setting is off. Relies on an audio source on its own
// object for the music and an authored one for the cues.
#include <memory>

#include "engine/component.h"
#include "engine/field_table.h"

namespace hl {

class AudioSource;
struct AudioClip;

class AudioManager : public Component {
 public:
  HL_COMPONENT(AudioManager)
  void OnStart() override;
  void DumpFields(FieldWriter& out) const override;

  // Starts the music at the stored volume if sound is on.
  void PlaySound();
  // Plays a short clip once on the cue source if sound is on.
  void PlayCue(std::shared_ptr<const AudioClip> clip);

  Ref<AudioSource> Music;  // found on this object before the first frame
  Ref<AudioSource> Cues;   // authored; one-shots do not interrupt the music

  template <class V>
  void Fields(V& v) {
    v("Music", Music, kRuntimeField);
    v("Cues", Cues);
  }
};

}  // namespace hl
