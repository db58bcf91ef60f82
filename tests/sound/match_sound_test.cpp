// The match scene's sound as it is built: three ticks and a "go" through
// the countdown, then the music, looping at the stored volume; the player's
// kill sounds climb with a streak. None of it while sound is off. The headless recorder shows what
// was asked of the speakers.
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
  }
  ~Match() { engine.SetAudio(nullptr); }
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) engine.Frame(1.0f / 60);
  }
  GameObject* Find(const char* name) { return engine.scene().Find(name); }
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

// The countdown takes 3.3 s; the music starts when it ends, never before.
TEST(MatchSound, CountdownTicksThenTheMusicLoopsAtTheStoredVolume) {
  struct Case {
    const char* what;
    std::optional<int> active;
    std::optional<float> value;
    bool sound;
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
    m.Run(2.5f);
    EXPECT_EQ(music.playCount(), 0) << "the music never starts by itself";

    m.Run(1);
    EXPECT_EQ(music.isPlaying(), c.sound);
    if (!c.sound) {
      EXPECT_TRUE(m.Played().empty()) << "no tick, no go, no music";
      continue;
    }
    const std::vector<std::string> want = {"countdown_tick", "countdown_tick", "countdown_tick",
                                           "countdown_go", "match_music"};
    EXPECT_EQ(m.Played(), want);
    EXPECT_FLOAT_EQ(music.volume(), c.volume);
    // Started, then given its volume, as the match takes it once.
    const auto& ev = m.audio.events;
    auto play = std::find_if(ev.begin(), ev.end(), [](const auto& e) {
      return e.what == "play" && e.clip == "match_music";
    });
    ASSERT_NE(play, ev.end());
    auto volume = std::find_if(play, ev.end(), [](const auto& e) { return e.what == "volume"; });
    ASSERT_NE(volume, ev.end());
    EXPECT_FLOAT_EQ(volume->volume, c.volume);
    m.Run(1);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(music.playCount(), 1);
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
