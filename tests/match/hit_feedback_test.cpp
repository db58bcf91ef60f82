// What a catch and a kill show in the authored match: the flash, the sparks,
// the camera shake (and the setting that turns it off), the floating "+1",
// the kill feed that fades after 4 s, and the death banner's countdown.
#include "game/match/hit_feedback.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/world_text.h"
#include "engine/ui/text.h"
#include "fixtures/match_fixture.h"
#include "game/fighters/ai_controller.h"
#include "game/fighters/player_controller.h"
#include "game/match/game_controller.h"

namespace hl {
namespace {

constexpr float kFrame = 1 / 60.0f;

// The settings, the player's name, the team sizes and the kill limit all go in before Load, so the
// scene is built with them in place. Load is checked with EXPECT_TRUE because gtest's ASSERT
// macros cannot be used in a constructor.
struct Match : fixture::AuthoredMatch {
  explicit Match(bool shake = true, bool autopilot = false, uint64_t seed = 1)
      : AuthoredMatch(seed) {
    engine.settings.Set("cameraShake", shake ? "true" : "false");
    engine.settings.Set("autopilot", autopilot ? "true" : "false");
    engine.prefs().SetString("Name", "Ada");
    Teams(2, 5);
    KillLimit(20);
    EXPECT_TRUE(Load());
  }
  // An entry can be null, or hold an object that is destroyed but still listed. Both are skipped,
  // so the result is the number of live objects with exactly this name, which is what lets a test
  // see sparks disappear.
  int Count(const char* name) {
    int n = 0;
    for (const auto& o : engine.scene().objects())
      if (o && !o->destroyed() && o->name == name) ++n;
    return n;
  }
  std::string Feed(int line) {
    return HitFeedback::Instance()->KillFeed[static_cast<size_t>(line)]->text;
  }
  Vec3 Shake() { return Camera::Main(engine.scene())->shake; }
};

// The first mesh stands for the whole fighter. A fighter without meshes gives a default Color, so
// the comparison with the colour read earlier would then find no flash.
Color FirstColor(GameObject& o) {
  std::vector<MeshRenderer*> meshes;
  o.GetComponentsInChildren(meshes);
  return meshes.empty() ? Color{} : meshes.front()->color;
}

TEST(HitFeedback, ACatchFlashesTheVictimThrowsSparksAndShakesOnlyThePlayersCatches) {
  for (bool shakeOn : {true, false}) {
    SCOPED_TRACE(shakeOn ? "cameraShake on" : "cameraShake off");
    Match m(shakeOn);
    m.Run(3.5f);  // past the countdown
    HitFeedback* fb = HitFeedback::Instance();
    ASSERT_NE(fb, nullptr);
    GameObject& player = m.Object("Player");
    GameObject& azure = m.Object("BlueBot0");
    GameObject& frost = m.Object("BlueBot2");
    // Read before Caught, since the flash overwrites the colour and the test later needs the
    // original to compare with.
    const Color own = FirstColor(azure);
    // A bot's catch of a bot: flash and sparks, no shake.
    fb->Caught(&frost, azure, azure.transform().position());
    m.Run(kFrame);
    EXPECT_NE(FirstColor(azure).r, own.r) << "the caught fighter is lit";
    EXPECT_EQ(m.Count("HitSparks"), 1);
    EXPECT_EQ(m.Shake().Length(), 0);
    // Long enough to outlast both the flash and the sparks, so the second catch below starts from
    // a clean state.
    m.Run(0.6f);
    EXPECT_EQ(FirstColor(azure).r, own.r) << "and given its own colour back";
    EXPECT_EQ(m.Count("HitSparks"), 0) << "the sparks are gone";
    // The player's catch shakes the drawn camera, unless the setting says no,
    // never the camera's transform.
    fb->Caught(&player, azure, azure.transform().position());
    m.Run(0.05f);
    // One comparison serves both passes: some shake is expected when the setting is on, and
    // exactly none when it is off.
    EXPECT_EQ(m.Shake().Length() > 0, shakeOn);
    EXPECT_LT(m.Shake().Length(), 0.3f);
    // With the 0.05 s already run, this ends past kShakeSeconds, so the offset must be exactly
    // zero and not merely small.
    m.Run(HitFeedback::kShakeSeconds);
    EXPECT_EQ(m.Shake().Length(), 0) << "a short shake";
  }
}

TEST(HitFeedback, AKillFloatsPlusOneWritesTheFeedAndThePlayersDeathShowsTheBanner) {
  Match m;
  m.Run(3.5f);
  HitFeedback* fb = HitFeedback::Instance();
  ASSERT_NE(fb, nullptr);
  GameObject& player = m.Object("Player");
  GameObject& azure = m.Object("BlueBot0");
  GameObject& frost = m.Object("BlueBot2");
  // Killed takes the killer first and the victim second. It is called directly, without any
  // damage, so only the feedback is under test and Azure does not die.
  fb->Killed(&player, azure);
  m.Run(kFrame);
  EXPECT_EQ(m.Count("PlusOne"), 1);
  EXPECT_EQ(m.Feed(0), "Ada caught Azure");
  EXPECT_EQ(m.Feed(1), "");
  m.Run(1.2f);
  fb->Killed(&azure, frost);
  m.Run(kFrame);
  EXPECT_EQ(m.Feed(0), "Azure caught Frost") << "newest first";
  EXPECT_EQ(m.Feed(1), "Ada caught Azure");
  EXPECT_EQ(m.Count("PlusOne"), 1) << "the first has floated away";
  // The lines age separately. The first is now about 1.2 + 3 = 4.2 s old and has gone, while the
  // second, at about 3 s, stays.
  m.Run(3);
  EXPECT_EQ(m.Feed(0), "Azure caught Frost");
  EXPECT_EQ(m.Feed(1), "") << "a line goes after 4 s";
  EXPECT_LT(fb->KillFeed[0]->color.a, 1.01f);

  // The player dies of Frost's catch: the banner names Frost and counts down.
  GameObject& banner = m.Object("DeathBanner");
  EXPECT_FALSE(banner.activeSelf());
  auto* pc = player.GetComponent<PlayerController>();
  // The damage makes the player really die, and the Killed call after it supplies the killer's
  // name for the banner.
  ASSERT_TRUE(pc->SetDamage(1e6f));
  fb->Killed(&frost, player);
  m.Run(kFrame);
  EXPECT_TRUE(banner.activeSelf());
  EXPECT_EQ(fb->DeathBannerTitle->text, "Caught by Frost");
  EXPECT_EQ(fb->DeathBannerCountdown->text, "Back in 6");
  // The countdown rounds up: about 2.52 s into a wait of 6 s there are 3.48 s left, shown as 4.
  m.Run(2.5f);
  EXPECT_EQ(fb->DeathBannerCountdown->text, "Back in 4");
  // Brings the total to about 6.5 s, past the 6 s wait, so the player is alive again.
  m.Run(4);
  EXPECT_FALSE(pc->Dead);
  EXPECT_FALSE(banner.activeSelf()) << "gone once the player is back";
}

TEST(HitFeedback, AHeadlessRunMakesNoneOfIt) {
  Match m;
  // Set after the scene has loaded, so the feedback object exists and is called as usual but must
  // show nothing.
  m.engine.headless = true;
  m.Run(3.5f);
  HitFeedback* fb = HitFeedback::Instance();
  GameObject& player = m.Object("Player");
  GameObject& azure = m.Object("BlueBot0");
  const Color own = FirstColor(azure);
  fb->Caught(&player, azure, azure.transform().position());
  fb->Killed(&player, azure);
  m.Run(kFrame);
  EXPECT_EQ(FirstColor(azure).r, own.r);
  EXPECT_EQ(m.Count("HitSparks") + m.Count("PlusOne"), 0);
  EXPECT_EQ(m.Feed(0), "");
  EXPECT_EQ(m.Shake().Length(), 0);
}

TEST(HitFeedback, TheResultsHideTheFeedAndTheBanner) {
  Match m;
  m.Run(3.5f);
  HitFeedback* fb = HitFeedback::Instance();
  GameObject& player = m.Object("Player");
  GameObject& frost = m.Object("BlueBot2");
  ASSERT_TRUE(player.GetComponent<PlayerController>()->SetDamage(1e6f));
  fb->Killed(&frost, player);
  m.Run(kFrame);
  ASSERT_EQ(m.Feed(0), "Frost caught Ada");
  ASSERT_TRUE(m.Object("DeathBanner").activeSelf());
  // Only the flag is raised, without running the real end of the match, so the feed and the banner
  // must follow the flag by themselves.
  GameController::Instance()->FinishGameActive = true;
  m.Run(kFrame);
  EXPECT_EQ(m.Feed(0), "");
  EXPECT_FALSE(m.Object("DeathBanner").activeSelf());
}

TEST(HitFeedback, TheHookReportsCatchesAndKillsOfARealMatch) {
  Match m(true, true, 5);  // its first kill comes at about 15 s
  GameObject& player = m.Object("Player");
  auto* pc = player.GetComponent<PlayerController>();
  bool lineSeen = false, died = false, bannerSeen = false;
  // At most 2400 frames, which is 40 s of match time, ending early once both a feed line and a
  // player death have been seen.
  for (int i = 0; i < 60 * 40 && !(lineSeen && died); ++i) {
    m.engine.Frame(kFrame);
    const std::string line = m.Feed(0);
    if (!line.empty()) {
      lineSeen = true;
      EXPECT_NE(line.find(" caught "), std::string::npos) << line;
    }
    if (pc->Dead && !died) {
      died = true;
      // One more frame after the death is seen gives the banner its chance to appear before it is
      // read.
      m.engine.Frame(kFrame);
      bannerSeen = m.Object("DeathBanner").activeSelf();
    }
  }
  EXPECT_TRUE(lineSeen) << "no kill reached the feed in 40 s";
  // The player may survive the 40 s, so the banner is only required if a death happened.
  if (died) {
    EXPECT_TRUE(bannerSeen) << "the player died and no banner showed";
  }
}

}  // namespace
}  // namespace hl
