// The match scene's sound as it is built: the music waits for PlaySound,
// then loops at the stored volume; the countdown cues and the player's kill
// sounds play only while sound is on. The headless recorder shows what was
// asked of the speakers.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/ui/ui.h"
#include "game/fighters/player_controller.h"
#include "game/menu/audio_manager.h"
#include "game/menu/pref_keys.h"
#include "scenes/scenes.h"
#include "scenes/sounds.h"

using namespace hl;

namespace {

// The match scene loaded with the given stored settings.
struct Match {
  explicit Match(std::optional<int> soundActive, std::optional<float> soundValue = {}) {
    engine.SetAudio(&audio);
    ui::Install(engine);
    RegisterScenes(engine);
    if (soundActive) engine.prefs().SetInt(pref::kSoundActive, *soundActive);
    if (soundValue) engine.prefs().SetFloat(pref::kSoundValue, *soundValue);
    engine.LoadScene(1);
    EXPECT_EQ(engine.setupError(), "");
    Run(0.5f);
  }
  ~Match() { engine.SetAudio(nullptr); }
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) engine.Frame(1.0f / 60);
  }
  GameObject* Find(const char* name) { return engine.scene().Find(name); }
  AudioManager& manager() { return *Find("MatchMusic")->GetComponent<AudioManager>(); }
  AudioSource& music() { return *Find("MatchMusic")->GetComponent<AudioSource>(); }
  PlayerController& player() { return *Find("Player")->GetComponent<PlayerController>(); }
  // Clip names of the "play" events recorded so far, in order.
  std::vector<std::string> Played() const {
    std::vector<std::string> out;
    for (const auto& e : audio.events)
      if (e.what == "play") out.push_back(e.clip);
    return out;
  }

  RecordingAudio audio;
  Engine engine{5};
};

}  // namespace

TEST(MatchSound, MusicWaitsForPlaySoundThenLoopsAtTheStoredVolume) {
  struct Case {
    const char* what;
    std::optional<int> active;
    std::optional<float> value;
    bool plays;
    float volume;
  };
  const Case cases[] = {
      {"never stored: on, at the match's own 0.3", {}, {}, true, 0.3f},
      {"on, stored volume", 1, 0.7f, true, 0.7f},
      {"on, silent slider", 1, 0.0f, true, 0.0f},
      {"off", 0, 0.7f, false, 0},
      {"any value but 1 is off", 2, 0.7f, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Match m(c.active, c.value);
    AudioSource& music = m.music();
    EXPECT_EQ(music.clip, MatchMusicClip());
    EXPECT_TRUE(music.loop);
    EXPECT_EQ(music.playCount(), 0) << "the music never starts by itself";
    EXPECT_FALSE(music.isPlaying());

    m.manager().PlaySound();
    EXPECT_EQ(music.isPlaying(), c.plays);
    EXPECT_EQ(music.playCount(), c.plays ? 1 : 0);
    if (!c.plays) {
      EXPECT_TRUE(m.Played().empty());
      continue;
    }
    EXPECT_FLOAT_EQ(music.volume(), c.volume);
    // Started, then given its volume, as the match takes it once.
    const auto& ev = m.audio.events;
    auto play = std::find_if(ev.begin(), ev.end(), [](const auto& e) { return e.what == "play"; });
    ASSERT_NE(play, ev.end());
    EXPECT_EQ(play->clip, "match_music");
    auto volume = std::find_if(play, ev.end(), [](const auto& e) { return e.what == "volume"; });
    ASSERT_NE(volume, ev.end());
    EXPECT_FLOAT_EQ(volume->volume, c.volume);
    m.Run(1);
    EXPECT_TRUE(music.isPlaying());
  }
}

TEST(MatchSound, CountdownCuesPlayOnlyWithSoundOn) {
  for (int active : {1, 0}) {
    SCOPED_TRACE(active);
    Match m(active);
    AudioManager& manager = m.manager();
    ASSERT_EQ(manager.TickClip, CountdownTickClip());
    ASSERT_EQ(manager.GoClip, CountdownGoClip());
    for (int i = 0; i < 3; ++i) manager.PlayCue(manager.TickClip);
    manager.PlayCue(manager.GoClip);
    if (active == 1) {
      const std::vector<std::string> want = {"countdown_tick", "countdown_tick", "countdown_tick",
                                             "countdown_go"};
      EXPECT_EQ(m.Played(), want);
      EXPECT_FALSE(m.music().isPlaying()) << "a cue is not the music";
    } else {
      EXPECT_TRUE(m.Played().empty());
    }
  }
}

TEST(MatchSound, KillStreakClimbsTheKillSoundsOnlyWithSoundOn) {
  {
    Match m(1);
    PlayerController& player = m.player();
    ASSERT_EQ(player.Clips, KillClips());
    for (int i = 0; i < 4; ++i) player.SetKill(1);
    const std::vector<std::string> want = {"kill_0", "kill_1", "kill_2", "kill_2"};
    EXPECT_EQ(m.Played(), want);
  }
  {
    Match m(0);
    for (int i = 0; i < 4; ++i) m.player().SetKill(1);
    EXPECT_TRUE(m.Played().empty());
    EXPECT_EQ(m.player().KillCount, 4) << "the kills still count";
  }
}
