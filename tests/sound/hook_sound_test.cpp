// The hook's sounds on a real throw in the hook fixture: the throw plays as
// the chain leaves, the catch as the head takes a fighter, the player's at
// full volume and a bot's quieter, and nothing while sound is off. A throw
// the launcher refuses and a pole that anchors the chain play no sound.
#include "game/hook/hook_sound.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/prefs.h"
#include "fixtures/hook_fixture_scene.h"
#include "game/menu/pref_keys.h"
#include "scenes/sounds.h"

namespace hl::hooktest {
namespace {

struct Played {
  std::string clip;
  float volume;
};

// A thrower at the origin facing +z and, unless `pole`, a blue bot 4 units
// ahead of it; a pole there instead otherwise.
struct SoundDuel {
  explicit SoundDuel(bool playerThrows, int soundActive = 1, bool pole = false) {
    engine.SetAudio(&audio);
    engine.prefs().SetInt(pref::kSoundActive, soundActive);
    Load(engine, [&](Scene& s) {
      if (playerThrows)
        thrower = &Player(s, {0, 0, 0}, 0);
      else
        thrower = &Bot(s, "Thrower", {0, 0, 0}, 0, true);
      if (pole)
        Pole(s, {0, 0, 4});
      else
        victim = &Bot(s, "Victim", {0, 0, 4}, 180, false);
    });
    Steps(engine, static_cast<int>(kWarmUp / kStep));
  }
  ~SoundDuel() { engine.SetAudio(nullptr); }
  ShootHook& launcher() { return *thrower->ShootHooks; }
  std::vector<Played> played() const {
    std::vector<Played> out;
    for (const auto& e : audio.events)
      if (e.what == "play") out.push_back({e.clip, e.volume});
    return out;
  }

  RecordingAudio audio;
  Engine engine{11};
  Fighter* thrower = nullptr;
  Fighter* victim = nullptr;
};

}  // namespace

TEST(HookSound, ThrowAndCatchSoundLouderForThePlayer) {
  struct Case {
    const char* what;
    bool player;
    float volume;
  };
  for (const Case& c :
       {Case{"the player", true, 1.0f}, Case{"a bot", false, kBotHookSoundVolume}}) {
    SCOPED_TRACE(c.what);
    SoundDuel d(c.player);
    EXPECT_EQ(d.launcher().ThrowAudio->clip, ThrowClip());
    EXPECT_EQ(d.launcher().CatchAudio->clip, CatchClip());
    d.launcher().Hooook();
    ASSERT_NE(d.launcher().GetHook(), nullptr);
    d.launcher().Hooook();  // refused: the chain is out
    std::vector<Played> sounds = d.played();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].clip, "throw");
    EXPECT_FLOAT_EQ(sounds[0].volume, c.volume);

    HookLeader* leader = LeaderOf(&d.launcher());
    Ref<GameObject> head = leader->hook;
    ASSERT_TRUE(RunUntil(d.engine, 2, [&] {
      Hook* h = head ? head->GetComponent<Hook>() : nullptr;
      return h && h->HookShot;
    }));
    sounds = d.played();
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[1].clip, "catch");
    EXPECT_FLOAT_EQ(sounds[1].volume, c.volume);
    // On a source of its own, so the catch does not cut off the throw's rattle.
    EXPECT_NE(d.launcher().CatchAudio.get(), d.launcher().ThrowAudio.get());
    EXPECT_EQ(d.launcher().ThrowAudio->playCount(), 1);
    ASSERT_TRUE(RunUntil(d.engine, 3, [&] { return d.launcher().GetHook() == nullptr; }));
    EXPECT_EQ(d.played().size(), 2u) << "taking the chain back is silent";
  }
}

TEST(HookSound, SoundOffThrowsAndCatchesInSilence) {
  for (int off : {0, 2}) {
    SCOPED_TRACE(off);
    SoundDuel d(true, off);
    d.launcher().Hooook();
    HookLeader* leader = LeaderOf(&d.launcher());
    ASSERT_NE(leader, nullptr);
    Ref<GameObject> head = leader->hook;
    ASSERT_TRUE(RunUntil(d.engine, 2, [&] {
      Hook* h = head ? head->GetComponent<Hook>() : nullptr;
      return h && h->HookShot;
    })) << "the catch itself still happens";
    EXPECT_TRUE(d.played().empty());
  }
}

TEST(HookSound, APoleAnchorIsNoCatch) {
  SoundDuel d(true, 1, true);
  d.launcher().Hooook();
  HookLeader* leader = LeaderOf(&d.launcher());
  ASSERT_NE(leader, nullptr);
  Ref<GameObject> head = leader->hook;
  ASSERT_TRUE(RunUntil(d.engine, 2, [&] {
    Hook* h = head ? head->GetComponent<Hook>() : nullptr;
    return h && h->HookShot;
  }));
  std::vector<Played> sounds = d.played();
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].clip, "throw");
}

}  // namespace hl::hooktest
