// The player's first match: hints for the control mode until the first throw,
// then never again; and the badge that says a skill point waits.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "engine/game_store.h"
#include "engine/prefs.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "fixtures/match_fixture.h"
#include "game/fighters/player_controller.h"
#include "game/match/first_run_hints.h"
#include "game/match/game_controller.h"

namespace hl {
namespace {

// Plays the authored match in one engine per test and checks the hints overlay and the skill badge
// against the game store, the prefs and the player's state. Load may be called again within a
// test: the engine stays, so what one match stored is what the next one reads. Prefs and store
// keys therefore have to be set before Load, and the checks that need play to be open first step
// past the countdown.
struct FirstMatch : ::testing::Test, fixture::AuthoredMatch {
  // The returned reference belongs to the scene just loaded, so take a new one after another Load.
  FirstRunHints& Load() {
    EXPECT_TRUE(AuthoredMatch::Load(2));
    auto* hints = engine.FindObjectOfType<FirstRunHints>();
    EXPECT_NE(hints, nullptr);
    return *hints;
  }
  void PastTheCountdown() {
    while (GameController::Instance()->Stay != GameController::StayGame::Game) Frames(1);
  }
};

TEST_F(FirstMatch, HintsForTheControlModeUntilTheFirstThrowThenNeverAgain) {
  for (int mode : {1, 0}) {
    SCOPED_TRACE(mode == 1 ? "aim stick" : "hook button");
    // The throw in the first pass stores this key; without erasing it the second pass would load
    // with the hints already hidden.
    engine.gameStore().Erase(FirstRunHints::kPlayedKey);
    engine.prefs().SetInt("JoystickActive", mode);
    FirstRunHints& hints = Load();
    ASSERT_TRUE(hints.Overlay->activeSelf());
    const FirstRunHints::Lines want = FirstRunHints::LinesFor(mode);
    EXPECT_EQ(hints.MoveHint->text, want.move);
    EXPECT_EQ(hints.AimHint->text, want.aim);
    EXPECT_EQ(hints.ThrowHint->text, want.hook);
    // Checked apart from LinesFor, so that giving both modes the same line would still fail.
    EXPECT_NE(hints.ThrowHint->text.find(mode == 1 ? "aim stick" : "HOOK"), std::string::npos);

    PastTheCountdown();
    Frames(60);
    EXPECT_TRUE(hints.Overlay->activeSelf()) << "up until the player throws";
    EXPECT_FALSE(engine.gameStore().Get(FirstRunHints::kPlayedKey));
    PlayerController::Instance()->HookClickButton();
    // Enough frames for the throw to be noticed and the fade to begin, but not to finish.
    Frames(2);
    EXPECT_TRUE(engine.gameStore().Get(FirstRunHints::kPlayedKey)) << "remembered at the throw";
    EXPECT_LT(hints.MoveHint->alpha(), 1) << "fading";
    // Turns the fade time into frames at 60 a second, with two to spare.
    Frames(static_cast<int>(FirstRunHints::kFadeSeconds * 60) + 2);
    EXPECT_FALSE(hints.Overlay->activeSelf());

    // The next match has no hints.
    EXPECT_FALSE(Load().Overlay->activeSelf());
  }
}

// Ending the match hides the overlay but must not count as a throw, so the key stays unset.
TEST_F(FirstMatch, NoHintsOverTheResults) {
  FirstRunHints& hints = Load();
  ASSERT_TRUE(hints.Overlay->activeSelf());
  GameController::Instance()->FinishGame();
  Frames(1);
  EXPECT_FALSE(hints.Overlay->activeSelf());
  EXPECT_FALSE(engine.gameStore().Get(FirstRunHints::kPlayedKey)) << "not thrown: shown next time";
}

TEST_F(FirstMatch, TheSkillBadgeCountsThePointsWaiting) {
  Load();
  PastTheCountdown();
  PlayerController& player = *PlayerController::Instance();
  ASSERT_TRUE(player.SkillBadge);
  EXPECT_FALSE(player.SkillBadge->activeSelf());
  // The loop goes by levels gained, not by calls made, so it holds however many calls of 100 a
  // level takes.
  const int level = player.levelCount;
  while (player.levelCount < level + 2) player.LevelUp(100);
  EXPECT_TRUE(player.SkillBadge->activeSelf());
  EXPECT_EQ(player.SkillBadgeText->text, std::to_string(player.SkillCount));
  EXPECT_GE(player.SkillCount, 2);
  // Spending them all takes the badge away.
  while (player.SkillCount > 0) ASSERT_TRUE(ui::Click(engine.scene(), "SpeedButton"));
  EXPECT_FALSE(player.SkillBadge->activeSelf());
}

}  // namespace
}  // namespace hl
