// The headless audio recorder: what it records, and how long it holds a
// source as playing: a one-shot for its clip's length, a loop until stopped.
#include "engine/audio.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/engine.h"

using namespace hl;

namespace {

// The length comes from the sample count at the clip's own default rate, so the clip lasts the
// seconds asked for, less any fraction of a sample.
std::shared_ptr<AudioClip> Silence(const char* name, float seconds) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->samples.assign(static_cast<size_t>(seconds * clip->sampleRate), 0.0f);
  return clip;
}

struct Recorded : ::testing::Test {
  Engine engine{1};
  RecordingAudio audio;
  void SetUp() override {
    engine.SetAudio(&audio);
    engine.RegisterScene(0, [](Scene&) {});
    engine.LoadScene(0);
  }
  // The recorder is declared after the engine and so destroyed before it; detaching it here keeps
  // the engine from holding a dead pointer.
  void TearDown() override { engine.SetAudio(nullptr); }
  // Adding a half rounds to the nearest frame; a product that falls just short of 24 would
  // otherwise be cut to 23.
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) engine.Frame(1 / 60.0f);
  }
  AudioSource& Source(const char* name, float seconds, bool loop) {
    auto& s = engine.CreateObject(name).AddComponent<AudioSource>();
    s.clip = Silence(name, seconds);
    s.loop = loop;
    return s;
  }
};

}  // namespace

TEST_F(Recorded, AOneShotEndsAfterItsLengthAndALoopPlaysOn) {
  AudioSource& shot = Source("Shot", 0.5f, false);
  AudioSource& loop = Source("Loop", 0.5f, true);
  shot.SetVolume(0.4f);
  shot.Play();
  loop.Play();
  // Setting the clip and the loop flag records nothing: the three events are the volume and the
  // two plays.
  ASSERT_EQ(audio.events.size(), 3u);
  EXPECT_EQ(audio.events[0].what, "volume");
  EXPECT_EQ(audio.events[1].what, "play");
  EXPECT_EQ(audio.events[1].clip, "Shot");
  EXPECT_FLOAT_EQ(audio.events[1].volume, 0.4f);
  // The clip lasts 30 frames. The checks fall after 24 and 36, clear of the exact end.
  Run(0.4f);
  EXPECT_TRUE(shot.isPlaying());
  Run(0.2f);
  EXPECT_FALSE(shot.isPlaying()) << "its half second is over";
  EXPECT_TRUE(loop.isPlaying());
  shot.Play();
  EXPECT_TRUE(shot.isPlaying()) << "playing again starts it afresh";
  Run(2);
  EXPECT_FALSE(shot.isPlaying());
  EXPECT_TRUE(loop.isPlaying()) << "a loop turns until it is stopped";
  loop.Stop();
  EXPECT_FALSE(loop.isPlaying());
  EXPECT_EQ(audio.events.back().what, "stop");
}
