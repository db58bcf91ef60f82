// The match controller from set-up to the end: the bots it switches on, the
// start countdown, the clock in both modes, the verdicts, the stored values
// it must survive, leaving the match and the shop containers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/prefs.h"
#include "fixtures/fighter_fixture_scene.h"
#include "game/services/format.h"

using namespace hl;
using namespace hl::fixture;

namespace {

using Stay = GameController::StayGame;

// Call it before the world's first frame, when set-up reads these values. Kill-limit mode is
// switched off so that the clock alone can end the match.
void StoreTimeLimit(Engine& e, float seconds) {
  e.prefs().SetInt("GameTime", 1);
  e.prefs().SetInt("GameKill", 0);
  e.prefs().SetFloat("TimerGame", seconds);
}

// The world's scene is built but not yet started: what a case stores before
// its first frame is what set-up reads, as after the menu's Play.
using MatchWorld = FighterWorld;

// Leaves out height, so a fighter moving just up or down does not count as having walked.
float Flat(Vec3 a, Vec3 b) {
  return Distance(Vec3{a.x, 0, a.z}, Vec3{b.x, 0, b.z});
}

// Keeps the clips in the order they were played, so comparing with one expected list checks order,
// number and absence of extras together.
std::vector<std::string> Plays(const RecordingAudio& audio) {
  std::vector<std::string> out;
  for (const auto& e : audio.events)
    if (e.what == "play") out.push_back(e.clip);
  return out;
}

}  // namespace

// Samples the world after each frame, because the pictures, the hold and the release are all
// changes over time that the end state alone would not show.
TEST(Countdown, HoldsEveryFighterForItsLengthThenReleasesThemOnce) {
  FighterSceneOptions opt;
  opt.countdown = true;
  MatchWorld w(opt);
  GameController& gc = *w.made.gc;
  Image& image = *gc.StartTimer;
  Vec3 start = w.made.player->transform().position();
  std::vector<std::string> pictures;
  int releases = 0;
  float releasedAt = -1;
  Stay last = gc.Stay;
  // Without a held stick the fighter would stand still anyway and the hold would prove nothing.
  // The same input must move it once play opens, which the distance check after the loop confirms.
  w.engine.input.moveAxis = {1, 1};  // the player pushes the stick all along
  while (w.now() < 4.5f) {
    w.Run(1 / 60.0f);
    // A picture is added when it differs from the one before, so the many frames it stays up give
    // one entry, while a picture that came back would show as an extra one.
    if (pictures.empty() || pictures.back() != image.sprite) pictures.push_back(image.sprite);
    // Counts the change into Game, not the frames spent in it; a second release after a relapse
    // would make the count 2.
    if (gc.Stay != last && gc.Stay == Stay::Game) {
      ++releases;
      releasedAt = w.now();
    }
    last = gc.Stay;
    if (gc.Stay != Stay::Game) {
      EXPECT_LT(Flat(w.made.player->transform().position(), start), 1e-3) << "at " << w.now();
    }
  }
  EXPECT_EQ(releases, 1);
  // 3 x 1 s + 0.3 s; each link of the tween chain starts a frame after the
  // one before it ends, so four links may add a few frames.
  EXPECT_GE(releasedAt, 3.3f);
  // Eight frames are about 0.13 s, so the release must fall between 3.3 s and roughly 3.43 s.
  EXPECT_LE(releasedAt, 3.3f + 8 / 60.0f);
  EXPECT_GT(Flat(w.made.player->transform().position(), start), 0.5f);
  EXPECT_EQ(pictures, (std::vector<std::string>{"Start3", "Start2", "Start1", "StartGo"}));
  // One cue per picture, then the music once.
  EXPECT_EQ(Plays(w.audio), (std::vector<std::string>{"tick0", "tick1", "tick2", "go", "music"}));
  EXPECT_TRUE(w.made.audio->Music->isPlaying());
  // The last picture ends large, faded out and hidden.
  EXPECT_FLOAT_EQ(image.transform().localScale().x, 2.5f);
  EXPECT_NEAR(image.alpha(), 0, 1e-5);
  EXPECT_FALSE(image.gameObject().activeSelf());
}

// The clock runs during the countdown too, so a 1 s limit ends the match while the 3.3 s countdown
// is still going.
TEST(Countdown, AMatchThatEndsFirstStaysEnded) {
  FighterSceneOptions opt;
  opt.countdown = true;
  MatchWorld w(opt);
  StoreTimeLimit(w.engine, 1);
  GameController& gc = *w.made.gc;
  w.Run(1.1f);
  ASSERT_TRUE(gc.FinishGameActive);
  w.Run(3);
  // By now 4.1 s have passed, beyond the countdown's end; its last step must not put a finished
  // match back into Game.
  EXPECT_EQ(gc.Stay, Stay::Default);
  EXPECT_FALSE(w.made.audio->Music->isPlaying());
  // The cues belong to the pictures and still play, but the music that would follow "go" is held
  // back.
  EXPECT_EQ(Plays(w.audio), (std::vector<std::string>{"tick0", "tick1", "tick2", "go"}));
  // The countdown itself still plays out and clears the screen.
  EXPECT_FALSE(gc.StartTimer->gameObject().activeSelf());
}

TEST(Countdown, SoundOffMeansNoCuesAndNoMusic) {
  FighterSceneOptions opt;
  opt.countdown = true;
  MatchWorld w(opt);
  w.engine.prefs().SetInt("SoundActive", 0);
  w.Run(4);
  // Shows that the countdown did run to its end, so the empty list below means silence and not a
  // countdown that never started.
  EXPECT_EQ(w.made.gc->Stay, Stay::Game);
  EXPECT_TRUE(Plays(w.audio).empty());
}

// Fractions are dropped, never rounded up: 119.99999 stays 01:59. Minutes have no upper limit of
// two digits, so 6000 s reads 100:00, and negative or non-finite input reads as zero.
TEST(Clock, TextShowsWholeMinutesAndSeconds) {
  const struct {
    float seconds;
    const char* text;
  } cases[] = {
      {0, "00:00"},
      {75.5f, "01:15"},
      {59.999f, "00:59"},
      {119.99999f, "01:59"},
      {5999, "99:59"},
      {6000, "100:00"},
      {-3, "00:00"},
      {std::nanf(""), "00:00"},
      {std::numeric_limits<float>::infinity(), "00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(GameController::ClockText(c.seconds), c.text) << c.seconds;
}

TEST(Clock, TimeLimitCountsDownAndEndsAtZero) {
  MatchWorld w;
  StoreTimeLimit(w.engine, 80);
  GameController& gc = *w.made.gc;
  // 80 - 4.5 leaves 75.5 s, shown as 01:15. The next run brings the total to 79.9 s, just short of
  // the limit, and the one after to 80.1 s, just past it.
  w.Run(4.5f);
  EXPECT_EQ(gc.TimerText->text, "01:15");
  EXPECT_FALSE(gc.FinishGameActive);
  w.Run(75.4f);
  EXPECT_FALSE(gc.FinishGameActive);
  w.Run(0.2f);
  ASSERT_TRUE(gc.FinishGameActive);
  EXPECT_TRUE(w.engine.finished());
  // Exactly zero: the part of the last frame beyond the limit must not leave a negative time.
  EXPECT_EQ(gc.TimerGame, 0);
  EXPECT_EQ(gc.TimerText->text, "00:00");
  // The clock stands still once the match is over.
  w.Run(2);
  EXPECT_EQ(gc.TimerText->text, "00:00");
}

TEST(Clock, OtherModesCountUpAndNeverEndByTime) {
  // 1 is kill-limit mode, 0 is neither limit; in both the clock counts up.
  for (int gameKill : {1, 0}) {
    SCOPED_TRACE(gameKill);
    MatchWorld w;
    w.engine.prefs().SetInt("GameKill", gameKill);
    // High enough that the kill limit cannot end the match in the first case, where nobody dies.
    w.engine.prefs().SetInt("MaxCount", 5);
    GameController& gc = *w.made.gc;
    w.Run(62.5f);
    EXPECT_EQ(gc.TimerText->text, "01:02");
    EXPECT_FALSE(gc.FinishGameActive);
    // Without kill-limit mode a death checks no limit.
    if (gameKill == 0) {
      gc.Stay = Stay::Game;
      // A limit of 0 would be met by any kill count, so if the death below checked it, the match
      // would end.
      w.engine.prefs().SetInt("MaxCount", 0);
      w.made.blue[0]->SetDamage(1000);
      w.Run(0.2f);
      EXPECT_FALSE(gc.FinishGameActive);
    }
  }
}

// The stored time is limited to between zero and one day, 86400 s, with not-a-number taken as
// zero. In time-limit mode zero ends the match on the first frame; otherwise it is where counting
// up starts. One frame below a day reads 1439:59, one frame above it 1440:00.
TEST(Clock, StoredLengthThatCannotBeCountedIsMadeSafe) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    const char* what;
    int gameTime;
    float stored;
    float clock;  // after set-up and one frame, or -1: the match ended at once
    const char* text;
  } cases[] = {
      {"not a number ends a time-limit match at once", 1, std::nanf(""), -1, "00:00"},
      {"below zero ends it at once", 1, -5, -1, "00:00"},
      {"huge is a day", 1, 1e30f, 86400 - 1 / 60.0f, "1439:59"},
      {"infinite is a day", 1, inf, 86400 - 1 / 60.0f, "1439:59"},
      {"not a number counts up from zero", 0, std::nanf(""), 1 / 60.0f, "00:00"},
      {"below zero counts up from zero", 0, -5, 1 / 60.0f, "00:00"},
      {"huge counts up from a day", 0, 1e30f, 86400 + 1 / 60.0f, "1440:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MatchWorld w;
    w.engine.prefs().SetInt("GameTime", c.gameTime);
    w.engine.prefs().SetFloat("TimerGame", c.stored);
    GameController& gc = *w.made.gc;
    w.Run(1 / 60.0f);
    EXPECT_EQ(gc.FinishGameActive, c.clock < 0);
    if (c.clock < 0) {
      EXPECT_EQ(gc.TimerGame, 0);
    } else {
      // Near 86400 neighbouring floats are about 0.008 apart, so the tolerance has to be wider
      // than that, yet below the 0.0167 s of one frame, or a clock that never moved would pass.
      EXPECT_NEAR(gc.TimerGame, c.clock, 0.01f);
    }
    EXPECT_EQ(gc.TimerText->text, c.text);
  }
}

TEST(Verdict, TimeLimitGoesByKillCounts) {
  const struct {
    float red, blue;
    const char* redText;
    const char* blueText;
  } cases[] = {
      {2, 1, "WIN", "LOSE"},
      {0, 3, "LOSE", "WIN"},
      {1, 1, "DRAW", "DRAW"},
      {0, 0, "DRAW", "DRAW"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.red) + " to " + std::to_string(c.blue));
    MatchWorld w;
    StoreTimeLimit(w.engine, 1);
    // Left over from an earlier kill-limit match; it decides nothing here.
    w.engine.prefs().SetInt("MaxCount", 0);
    GameController& gc = *w.made.gc;
    // The counts are set directly, before the first frame, so set-up must leave them alone and no
    // fighter has to die.
    gc.RedCount = c.red;
    gc.BlueCount = c.blue;
    w.Run(1.1f);
    ASSERT_TRUE(gc.FinishGameActive);
    EXPECT_EQ(gc.WinRedText->text, c.redText);
    EXPECT_EQ(gc.WinBlueText->text, c.blueText);
    // The summary must carry the same label texts as the screen, along with the time and both
    // counts.
    EXPECT_EQ(w.engine.finishedSummary(), "match over at 1.0 s: red " + FloatText(c.red) + " (" +
                                              c.redText + "), blue " + FloatText(c.blue) + " (" +
                                              c.blueText + ")");
  }
}

// The kill-limit label is spelled "WiN", unlike the "WIN" of a time limit, and the summary repeats
// it letter for letter. Changing the label's spelling breaks this comparison.
TEST(Verdict, KillLimitSummaryNamesTheLabelsAsShown) {
  MatchWorld w;
  w.engine.prefs().SetInt("GameKill", 1);
  w.engine.prefs().SetInt("MaxCount", 1);
  GameController& gc = *w.made.gc;
  w.Run(0.5f);
  gc.Stay = Stay::Game;
  w.made.blue[0]->SetDamage(1000);
  w.Run(0.2f);
  ASSERT_TRUE(gc.FinishGameActive);
  EXPECT_EQ(w.engine.finishedSummary(), "match over at 0.6 s: red 1 (WiN), blue 0 (LOSE)");
}

// A stored 5 with two authored bots switches on both, and -1 switches on none.
TEST(ActiveTeam, SwitchesOnTheStoredNumberOfAuthoredBotsClamped) {
  const struct {
    int red, blue;          // stored
    int wantRed, wantBlue;  // switched on, of two authored each
  } cases[] = {
      {0, 0, 0, 0}, {2, 1, 2, 1}, {1, 2, 1, 2}, {5, 3, 2, 2}, {-1, -7, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.red) + "/" + std::to_string(c.blue));
    FighterSceneOptions opt;
    opt.redBots = 2;
    opt.blueBots = 2;
    // Leaves the bots for the controller's set-up to switch on, which is what is being tested.
    opt.botsBySetUp = true;
    MatchWorld w(opt);
    w.engine.prefs().SetInt("RedTeamCount", c.red);
    w.engine.prefs().SetInt("BlueTeamCount", c.blue);
    w.Run(0.1f);
    GameController& gc = *w.made.gc;
    for (int i = 0; i < 2; ++i) {
      // Bots are switched on from the front of the list: a stored 1 turns on index 0 and leaves
      // index 1 off.
      EXPECT_EQ(w.made.red[i]->gameObject().activeSelf(), i < c.wantRed) << "red " << i;
      EXPECT_EQ(w.made.blue[i]->gameObject().activeSelf(), i < c.wantBlue) << "blue " << i;
    }
    // Each switched-on bot joined its roster, after the player on red.
    EXPECT_EQ(gc.RedCommand.size(), 1u + c.wantRed);
    EXPECT_EQ(gc.BlueCommand.size(), static_cast<size_t>(c.wantBlue));
    EXPECT_EQ(gc.ClampedTeamCount(true), c.wantRed);
    EXPECT_EQ(gc.ClampedTeamCount(false), c.wantBlue);
  }
}

TEST(ActiveTeam, NothingStoredMeansNoBotsAndNoEnd) {
  FighterSceneOptions opt;
  opt.botsBySetUp = true;
  opt.countdown = true;
  MatchWorld w(opt);
  GameController& gc = *w.made.gc;
  w.Run(10);
  EXPECT_FALSE(w.made.red[0]->gameObject().activeSelf());
  EXPECT_FALSE(w.made.blue[0]->gameObject().activeSelf());
  EXPECT_EQ(gc.Stay, Stay::Game);
  EXPECT_FALSE(gc.FinishGameActive);
  // All ten seconds are counted, the countdown's 3.3 s included.
  EXPECT_EQ(gc.TimerText->text, "00:10");
}

TEST(LeavingTheMatch, RestartLoadsTheMatchAndMenuTheMenu) {
  for (bool restart : {true, false}) {
    SCOPED_TRACE(restart ? "restart" : "menu");
    // A bare engine with two tiny scenes: the controller has no texts, teams or images assigned
    // and must still get through a frame.
    Engine engine(1);
    int matchLoads = 0;
    engine.RegisterScene(0, [](Scene& s) { s.CreateObject("Menu"); });
    engine.RegisterScene(1, [&matchLoads](Scene& s) {
      ++matchLoads;
      s.CreateObject("GameController").AddComponent<GameController>();
    });
    engine.LoadScene(1);
    engine.Frame(1 / 60.0f);
    GameController* gc = GameController::Instance();
    ASSERT_NE(gc, nullptr);
    if (restart)
      gc->RestartRound();
    else
      gc->GoMenu();
    // The load asked for above has taken effect once this frame is over.
    engine.Frame(1 / 60.0f);
    EXPECT_EQ(engine.scene().index(), restart ? 1 : 0);
    // The scene index is 1 before and after a restart, so the load count is what proves the scene
    // was built again.
    EXPECT_EQ(matchLoads, restart ? 2 : 1);
    // Going to the menu must also clear the instance, since the controller went with its scene.
    EXPECT_EQ(GameController::Instance() != nullptr, restart);
  }
}

// Each call sends the two containers to each other's current places in a slide of about a second.
// Calls are not refused during a slide, so the third one here starts from places halfway along.
TEST(Shop, ContainersSwapAndACallMidSlideSwapsWhereTheyAre) {
  MatchWorld w;
  w.Run(0.1f);
  GameController& gc = *w.made.gc;
  Transform& open = gc.ContainerOpenShop->transform();
  Transform& close = gc.ContainerCloseShop->transform();
  gc.ActiveShop();
  EXPECT_TRUE(gc.ContainerOpenShop->activeSelf());
  w.Run(1.05f);
  EXPECT_FLOAT_EQ(open.position().x, 100);
  EXPECT_FLOAT_EQ(close.position().x, -200);
  EXPECT_TRUE(gc.OpenContainer);
  EXPECT_TRUE(gc.ContainerOpenShop->activeSelf());

  gc.ActiveShop();
  w.Run(0.5f);
  // Read before the third call, because these places become its targets: open heads for closeMid
  // and close for openMid.
  const float openMid = open.position().x, closeMid = close.position().x;
  EXPECT_GT(openMid, -200);
  EXPECT_LT(openMid, 100);
  gc.ActiveShop();
  // Brings the second slide to 1.05 s, past its end, while the third is only 0.55 s in.
  w.Run(0.55f);
  // The second slide has ended: the shop reads closed and hides...
  EXPECT_FALSE(gc.OpenContainer);
  EXPECT_FALSE(gc.ContainerOpenShop->activeSelf());
  w.Run(0.5f);
  // ...and the third, which swapped the mid-slide places, opens it again.
  EXPECT_FLOAT_EQ(open.position().x, closeMid);
  EXPECT_FLOAT_EQ(close.position().x, openMid);
  EXPECT_TRUE(gc.OpenContainer);
  EXPECT_TRUE(gc.ContainerOpenShop->activeSelf());
}
