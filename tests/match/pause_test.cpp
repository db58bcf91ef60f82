// The pause panel and the engine's pause under it: escape freezes the whole
// match (fighters, clock, routines, tweens), the panel's buttons still work
// while frozen, and the run's own time goes on.
#include <gtest/gtest.h>

#include "engine/prefs.h"
#include "fixtures/fighter_fixture_scene.h"

using namespace hl;
using namespace hl::fixture;

namespace {

struct PausedMatch : FighterWorld {
  static FighterSceneOptions Options() {
    FighterSceneOptions opt;
    opt.countdown = true;
    opt.pauseMenu = true;
    return opt;
  }
  PausedMatch() : FighterWorld(Options()) {
    ui::SetCanvasSize(ui::kReferenceSize);
    engine.prefs().SetInt("GameTime", 1);
    engine.prefs().SetFloat("TimerGame", 60);
  }
  void Key(Key k) {
    engine.input.SetKey(k, true);
    Run(1 / 60.0f);
    engine.input.SetKey(k, false);
    Run(1 / 60.0f);
  }
  // A pointer press and release on pause button i, as a player's tap.
  void Tap(int i) {
    engine.input.SetPointer(PauseButtonCentre(i));
    engine.input.SetPointerHeld(true);
    Run(1 / 60.0f);
    engine.input.SetPointerHeld(false);
    Run(1 / 60.0f);
  }
};

}  // namespace

TEST(Pause, EscapeFreezesTheMatchUntilResume) {
  PausedMatch w;
  GameController& gc = *w.made.gc;
  PauseMenu& pause = *w.made.pause;
  w.Run(4);  // past the countdown
  ASSERT_EQ(gc.Stay, GameController::StayGame::Game);
  EXPECT_FALSE(pause.PausePanel->activeSelf());
  w.engine.input.moveAxis = {1, 1};
  w.Run(0.5f);
  // A bot dies (its respawn routine waits 6 s) and a gold gain starts its tweens.
  w.made.blue[0]->SetDamage(1000);
  gc.ActiveAminTextGold(10);
  w.Run(0.2f);

  w.Key(Key::Escape);
  ASSERT_TRUE(pause.paused());
  EXPECT_TRUE(w.engine.paused());
  EXPECT_TRUE(pause.PausePanel->activeSelf());
  const float clock = gc.TimerGame, gameTime = w.now();
  const double realTime = w.engine.time.realTime;
  const Vec3 player = w.made.player->transform().position();
  const Vec3 bot = w.made.red[0]->transform().position();
  const float alpha = gc.AnimGoldText->alpha();
  w.Run(8);
  w.Key(Key::Escape);  // a second escape is no way back: only Resume is
  EXPECT_TRUE(pause.paused());
  EXPECT_EQ(gc.TimerGame, clock);
  EXPECT_EQ(gc.TimerText->text, GameController::ClockText(clock));
  EXPECT_EQ(w.now(), gameTime);
  EXPECT_NEAR(w.engine.time.realTime, realTime + 8 + 2 / 60.0, 1e-3);
  EXPECT_EQ(w.made.player->transform().position(), player);
  EXPECT_EQ(w.made.red[0]->transform().position(), bot);
  EXPECT_EQ(gc.AnimGoldText->alpha(), alpha);
  EXPECT_TRUE(w.made.blue[0]->Dead);

  w.Tap(0);  // Resume
  EXPECT_FALSE(pause.paused());
  EXPECT_FALSE(w.engine.paused());
  EXPECT_FALSE(pause.PausePanel->activeSelf());
  w.Run(1);
  EXPECT_NEAR(gc.TimerGame, clock - 1 - 2 / 60.0f, 0.02f);
  EXPECT_GT(Distance(w.made.player->transform().position(), player), 0.5f);
  EXPECT_NE(gc.AnimGoldText->alpha(), alpha);
  // The respawn had about 5.8 s left when the match froze.
  EXPECT_TRUE(w.made.blue[0]->Dead);
  w.Run(5);
  EXPECT_FALSE(w.made.blue[0]->Dead);
}

TEST(Pause, WorksDuringTheCountdownToo) {
  PausedMatch w;
  GameController& gc = *w.made.gc;
  w.Run(1);
  w.Key(Key::Escape);
  w.Run(5);
  EXPECT_EQ(gc.Stay, GameController::StayGame::Default);
  w.Tap(0);
  w.Run(2);
  EXPECT_EQ(gc.Stay, GameController::StayGame::Default);
  w.Run(0.5f);
  EXPECT_EQ(gc.Stay, GameController::StayGame::Game);
}

TEST(Pause, OverTheResultsEscapeOpensNothing) {
  PausedMatch w;
  w.Run(4);
  w.made.gc->FinishGame();
  w.Key(Key::Escape);
  EXPECT_FALSE(w.made.pause->paused());
  EXPECT_FALSE(w.made.pause->PausePanel->activeSelf());
  EXPECT_FALSE(w.engine.paused());
  EXPECT_FALSE(w.engine.quitRequested());
}

TEST(Pause, MenuLoadsTheMenuAndQuitQuits) {
  {
    PausedMatch w;
    int menuLoads = 0;
    w.engine.RegisterScene(0, [&menuLoads](Scene& s) {
      ++menuLoads;
      s.CreateObject("Menu");
    });
    w.Run(0.5f);
    w.Key(Key::Escape);
    w.Tap(1);
    EXPECT_EQ(menuLoads, 1);
    EXPECT_FALSE(w.engine.paused());
    EXPECT_FALSE(w.engine.quitRequested());
  }
  {
    PausedMatch w;
    w.Run(0.5f);
    w.Key(Key::Escape);
    w.Tap(2);
    EXPECT_TRUE(w.engine.quitRequested());
  }
}

TEST(Pause, TheEngineHoldsTheRestOfTheFrameThatAsksForIt) {
  // A component that pauses from its frame tick: the routine and the tween
  // due in that frame wait for the resume.
  struct Pauser : Component {
    HL_COMPONENT(Pauser)
    bool pauseNow = false;
    int ticks = 0;
    void OnFrame() override {
      ++ticks;
      if (pauseNow) engine().SetPaused(true);
    }
  };
  Engine engine(1);
  Pauser* p = nullptr;
  engine.RegisterScene(0, [&p](Scene& s) { p = &s.CreateObject("P").AddComponent<Pauser>(); });
  engine.LoadScene(0);
  bool woke = false;
  float scale = 0;
  Transform& t = p->transform();
  engine.Frame(0.1f);
  p->StartRoutine("r", [](bool& flag) -> Routine {
    co_await Wait(0.15f);  // due in the frame that pauses
    flag = true;
  }(woke));
  engine.tweens.ScaleUniform(t, 3, 0.05f);
  engine.Frame(0.1f);  // the tween reads its start
  p->pauseNow = true;
  engine.Frame(0.1f);
  scale = t.localScale().x;
  EXPECT_EQ(scale, 1);
  EXPECT_FALSE(woke);
  EXPECT_EQ(p->ticks, 3);
  engine.Frame(0.1f);
  EXPECT_EQ(p->ticks, 3);
  EXPECT_FALSE(woke);
  EXPECT_EQ(t.localScale().x, scale);
  p->pauseNow = false;
  engine.SetPaused(false);
  engine.Frame(0.1f);
  EXPECT_TRUE(woke);
  EXPECT_EQ(t.localScale().x, 3);
  // Loading a scene ends a pause.
  engine.SetPaused(true);
  engine.LoadScene(0);
  engine.Frame(0.1f);
  EXPECT_FALSE(engine.paused());
}
