// Keyboard, mouse and touch events reach the input model as the player means them.
#include "client/input_mapper.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "engine/engine.h"
#include "engine/ui/input_field.h"

using namespace hl;

namespace {

struct Mapper : ::testing::Test {
  Engine engine{1};
  InputMapper mapper{nullptr, false};
  CanvasLayout layout = LayoutCanvas({1280, 720});
  void SetUp() override {
    engine.RegisterScene(0, [](Scene&) {});
    engine.LoadScene(0);
  }
  void Key(SDL_Keycode sym, SDL_Scancode code, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat;
    mapper.Handle(e, engine, layout);
  }
  void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x, e.motion.y = y;
    } else {
      e.button.x = x, e.button.y = y, e.button.button = button;
    }
    mapper.Handle(e, engine, layout);
  }
  void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x, e.tfinger.y = y;
    mapper.Handle(e, engine, layout);
  }
  // One frame: what the mapper wrote, then the engine's end-of-frame reset.
  void Frame() {
    mapper.Update(engine, layout);
    engine.Frame(1.0f / 60);
  }
};

TEST_F(Mapper, KeysDriveTheMoveStickAndKeepScriptValues) {
  Key(SDLK_w, SDL_SCANCODE_W, true);
  Key(SDLK_d, SDL_SCANCODE_D, true);
  mapper.Update(engine, layout);
  EXPECT_NEAR(engine.input.moveAxis.x, 0.7071f, 1e-3f) << "diagonals are no faster";
  EXPECT_NEAR(engine.input.moveAxis.y, 0.7071f, 1e-3f);
  EXPECT_TRUE(engine.input.GetKey(Key::W));
  Key(SDLK_w, SDL_SCANCODE_W, false);
  Key(SDLK_d, SDL_SCANCODE_D, false);
  Key(SDLK_LEFT, SDL_SCANCODE_LEFT, true);
  mapper.Update(engine, layout);
  EXPECT_EQ(engine.input.moveAxis, Vec2(-1, 0));
  Key(SDLK_LEFT, SDL_SCANCODE_LEFT, false);
  Frame();
  EXPECT_EQ(engine.input.moveAxis, Vec2(0, 0));

  // An input script's stick value stays while the keys do not change.
  engine.input.moveAxis = {0.5f, 1};
  Frame();
  Frame();
  EXPECT_EQ(engine.input.moveAxis, Vec2(0.5f, 1));
}

TEST_F(Mapper, SpaceThrowsTheHookOncePerPress) {
  Key(SDLK_SPACE, SDL_SCANCODE_SPACE, true);
  EXPECT_TRUE(engine.input.hookPressed);
  EXPECT_TRUE(engine.input.GetKeyDown(Key::Space));
  Frame();
  EXPECT_FALSE(engine.input.hookPressed);
  Key(SDLK_SPACE, SDL_SCANCODE_SPACE, true, /*repeat=*/true);
  EXPECT_FALSE(engine.input.hookPressed) << "holding the key is not a new throw";
  Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, true);
  Key(SDLK_m, SDL_SCANCODE_M, true);
  EXPECT_TRUE(engine.input.GetKey(Key::Escape));
  EXPECT_TRUE(engine.input.GetKeyDown(Key::M));
}

TEST_F(Mapper, MouseAndTouchAreThePointerInCanvasUnits) {
  Mouse(SDL_MOUSEMOTION, 100, 620);
  EXPECT_EQ(engine.input.pointer(), Vec2(100, 100)) << "canvas y runs up from the bottom";
  Mouse(SDL_MOUSEBUTTONDOWN, 100, 620);
  EXPECT_TRUE(engine.input.pointerPressed());
  Mouse(SDL_MOUSEBUTTONUP, 110, 620);
  EXPECT_TRUE(engine.input.pointerReleased());
  EXPECT_FALSE(engine.input.pointerHeld());
  Frame();

  // A larger window scales down to the same canvas.
  layout = LayoutCanvas({2560, 1440});
  Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
  EXPECT_TRUE(engine.input.pointerHeld());
  EXPECT_EQ(engine.input.pointer(), Vec2(640, 540));
  Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);  // a second finger does not steal the pointer
  Finger(SDL_FINGERMOTION, 8, 0.1f, 0.1f);
  EXPECT_EQ(engine.input.pointer(), Vec2(640, 540));
  Finger(SDL_FINGERUP, 7, 0.75f, 0.5f);
  EXPECT_FALSE(engine.input.pointerHeld());
  EXPECT_EQ(engine.input.pointer(), Vec2(960, 360));
}

TEST_F(Mapper, RightButtonAimsFromTheWindowCentre) {
  Mouse(SDL_MOUSEBUTTONDOWN, 640, 100, SDL_BUTTON_RIGHT);
  mapper.Update(engine, layout);
  EXPECT_NEAR(engine.input.aimAxis.x, 0, 1e-4f);
  EXPECT_NEAR(engine.input.aimAxis.y, 1, 1e-4f) << "above the centre aims up";
  EXPECT_FALSE(engine.input.pointerHeld()) << "aiming is not a press";
  Mouse(SDL_MOUSEMOTION, 1000, 360);
  mapper.Update(engine, layout);
  EXPECT_NEAR(engine.input.aimAxis.x, 1, 1e-4f);
  Mouse(SDL_MOUSEBUTTONUP, 1000, 360, SDL_BUTTON_RIGHT);
  mapper.Update(engine, layout);
  EXPECT_EQ(engine.input.aimAxis, Vec2(0, 0));
}

TEST_F(Mapper, TypingIntoAFocusedFieldIsNotPlay) {
  auto& field = engine.CreateObject("Name").AddComponent<InputField>();
  field.SetFocused(true);
  mapper.Update(engine, layout);
  ASSERT_TRUE(mapper.typing());
  Key(SDLK_m, SDL_SCANCODE_M, true);
  Key(SDLK_w, SDL_SCANCODE_W, true);
  Key(SDLK_SPACE, SDL_SCANCODE_SPACE, true);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::strcpy(text.text.text, "mw ");
  mapper.Handle(text, engine, layout);
  Key(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, true);
  Key(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, true, /*repeat=*/true);
  mapper.Update(engine, layout);
  EXPECT_FALSE(engine.input.GetKeyDown(Key::M)) << "M would give gold in the menu";
  EXPECT_FALSE(engine.input.hookPressed);
  EXPECT_EQ(engine.input.moveAxis, Vec2(0, 0));
  EXPECT_EQ(engine.input.text(), "mw ");
  EXPECT_EQ(engine.input.backspaces(), 2) << "a held backspace keeps deleting";
}

TEST_F(Mapper, LosingFocusReleasesHeldKeys) {
  Key(SDLK_a, SDL_SCANCODE_A, true);
  Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
  mapper.Update(engine, layout);
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  mapper.Handle(e, engine, layout);
  mapper.Update(engine, layout);
  EXPECT_FALSE(engine.input.GetKey(Key::A));
  EXPECT_FALSE(engine.input.pointerHeld());
  EXPECT_EQ(engine.input.moveAxis, Vec2(0, 0));
}

}  // namespace
