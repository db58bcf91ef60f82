// The player leaving the window, as SDL reports it: the match opens its pause
// panel, the loop stops while the window is hidden, and a window that never
// had focus is not paused for lacking it.
#include "client/window_attention.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/assets.h"
#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "game/match/pause_menu.h"
#include "scenes/scenes.h"

namespace hl {
namespace {

using Change = WindowAttention::Change;

SDL_Event WindowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

struct Match : ::testing::Test {
  Engine engine{1};
  WindowAttention attention;
  PauseMenu* pause = nullptr;
  void SetUp() override {
    ASSERT_TRUE(assets::LoadSettings(engine.settings));
    ui::Install(engine);
    RegisterScenes(engine);
    engine.LoadScene(1);
    Frames(30);
    ASSERT_EQ(engine.setupError(), "");
    pause = engine.FindObjectOfType<PauseMenu>();
    ASSERT_NE(pause, nullptr);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(1 / 60.0f);
  }
  Change Send(Uint8 what) {
    SDL_Event e = WindowEvent(what);
    return attention.Handle(e, engine);
  }
};

TEST_F(Match, AFocusLossAfterFocusOpensThePausePanel) {
  EXPECT_EQ(Send(SDL_WINDOWEVENT_FOCUS_GAINED), Change::None);
  Frames(10);
  EXPECT_FALSE(pause->paused());
  EXPECT_EQ(Send(SDL_WINDOWEVENT_FOCUS_LOST), Change::None) << "a window still seen runs on";
  Frames(1);
  EXPECT_TRUE(pause->paused());
  EXPECT_TRUE(pause->PausePanel->activeSelf());
  EXPECT_TRUE(engine.paused());
  // Coming back leaves the panel up: the player resumes.
  Send(SDL_WINDOWEVENT_FOCUS_GAINED);
  Frames(5);
  EXPECT_TRUE(pause->paused());
}

TEST_F(Match, AWindowThatNeverHadFocusIsNotPausedForIt) {
  Send(SDL_WINDOWEVENT_FOCUS_LOST);
  Frames(5);
  EXPECT_FALSE(pause->paused());
}

TEST_F(Match, HidingStopsTheLoopAndPausesTheMatchShowingStartsIt) {
  // Hidden and minimised count without focus: nobody sees the window.
  for (Uint8 hide : {SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_MINIMIZED}) {
    pause->Resume();
    Frames(1);
    ASSERT_FALSE(pause->paused());
    EXPECT_EQ(Send(hide), Change::Hidden);
    EXPECT_EQ(Send(SDL_WINDOWEVENT_RESTORED), Change::Shown);
    Frames(1);
    EXPECT_TRUE(pause->paused()) << int(hide);
  }
  SDL_Event background{};
  background.type = SDL_APP_DIDENTERBACKGROUND;
  EXPECT_EQ(attention.Handle(background, engine), Change::Hidden);
  background.type = SDL_APP_DIDENTERFOREGROUND;
  EXPECT_EQ(attention.Handle(background, engine), Change::Shown);
}

}  // namespace
}  // namespace hl
