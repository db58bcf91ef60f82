// Keyboard, mouse and touch events reach the input model as the player means them.
#include "client/input_mapper.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_field.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui.h"

using namespace hl;

namespace {

// Feeds hand-made SDL events to the mapper and checks what the engine's input then holds. Handle
// records keys, presses, touches and text as each event comes in, while the move and aim sticks
// are checked after Update. Frame runs Update and then an engine frame, which clears one-frame
// state such as presses and the touch list. Tests therefore look at presses before Frame, and call
// it where a new frame should begin. The mapper gets no pad list, so no gamepad can disturb the
// sticks.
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
  // Motion and button events are different members of one union, so only the member matching the
  // type is filled. The mouse argument lets a test pose as SDL's touch-made mouse.
  void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 mouse = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x, e.motion.y = y, e.motion.which = mouse;
    } else {
      e.button.x = x, e.button.y = y, e.button.button = button, e.button.which = mouse;
    }
    mapper.Handle(e, engine, layout);
  }
  // Finger positions are fractions of the window from its top left, not pixels. Device and finger
  // id together tell one finger from another.
  void Finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x, e.tfinger.y = y;
    mapper.Handle(e, engine, layout);
  }
  // Holds one entry per touch event this frame, not per finger: a down, a motion and an up of one
  // finger make three.
  const std::vector<Touch>& Touches() const { return engine.input.touches(); }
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
  // W and D together give (1, 1), scaled to length 1: 1 / sqrt(2) = 0.7071 on each axis.
  EXPECT_NEAR(engine.input.moveAxis.x, 0.7071f, 1e-3f) << "diagonals are no faster";
  EXPECT_NEAR(engine.input.moveAxis.y, 0.7071f, 1e-3f);
  EXPECT_TRUE(engine.input.GetKey(Key::W));
  Key(SDLK_w, SDL_SCANCODE_W, false);
  Key(SDLK_d, SDL_SCANCODE_D, false);
  Key(SDLK_LEFT, SDL_SCANCODE_LEFT, true);
  mapper.Update(engine, layout);
  EXPECT_EQ(engine.input.moveAxis, Vec2(-1, 0));
  Key(SDLK_LEFT, SDL_SCANCODE_LEFT, false);
  // Lets the mapper write the zero for the released key. Without this the release would still be a
  // pending change and could overwrite the script's value set below.
  Frame();
  EXPECT_EQ(engine.input.moveAxis, Vec2(0, 0));

  // An input script's stick value stays while the keys do not change.
  engine.input.moveAxis = {0.5f, 1};
  // Two frames show that an Update without key changes leaves the axis alone rather than writing
  // zero again.
  Frame();
  Frame();
  EXPECT_EQ(engine.input.moveAxis, Vec2(0.5f, 1));
}

TEST_F(Mapper, SpaceThrowsTheHookOncePerPress) {
  Key(SDLK_SPACE, SDL_SCANCODE_SPACE, true);
  EXPECT_TRUE(engine.input.hookPressed);
  EXPECT_TRUE(engine.input.GetKeyDown(Key::Space));
  // Space is still down here. The frame's end clears the press, not the key.
  Frame();
  EXPECT_FALSE(engine.input.hookPressed);
  Key(SDLK_SPACE, SDL_SCANCODE_SPACE, true, /*repeat=*/true);
  EXPECT_FALSE(engine.input.hookPressed) << "holding the key is not a new throw";
  Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, true);
  Key(SDLK_m, SDL_SCANCODE_M, true);
  EXPECT_TRUE(engine.input.GetKey(Key::Escape));
  EXPECT_TRUE(engine.input.GetKeyDown(Key::M));
}

TEST_F(Mapper, MouseIsThePointerAndFingersAreTouchesInCanvasUnits) {
  // At this size a window pixel is one canvas unit, so y is 720 - 620 = 100.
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
  // Half of 2560 is pixel 1280, halved to 640 on the canvas. A quarter of 1440 is 360 from the
  // top, halved to 180, so y is 720 - 180 = 540.
  Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
  Finger(SDL_FINGERMOTION, 7, 0.6f, 0.25f);
  Finger(SDL_FINGERUP, 7, 0.75f, 0.5f);
  ASSERT_EQ(Touches().size(), 3u);
  EXPECT_NE(Touches()[0].id, kPointerTouch);
  EXPECT_EQ(Touches()[0].position, Vec2(640, 540));
  EXPECT_EQ(Touches()[1].phase, TouchPhase::Moved);
  EXPECT_EQ(Touches()[1].position, Vec2(768, 540));
  EXPECT_EQ(Touches()[2].phase, TouchPhase::Ended);
  EXPECT_EQ(Touches()[2].position, Vec2(960, 360));
  EXPECT_FALSE(engine.input.pointerPressed()) << "a finger is not the mouse";
}

TEST_F(Mapper, EachFingerIsATouchOfItsOwn) {
  Mouse(SDL_MOUSEBUTTONDOWN, 100, 620);
  Finger(SDL_FINGERDOWN, 0, 0.25f, 0.5f);  // SDL's finger 0 is not the mouse's touch
  // The same finger id on another device is another finger, so the id alone cannot be the key.
  Finger(SDL_FINGERDOWN, 0, 0.75f, 0.5f, /*device=*/2);
  Finger(SDL_FINGERMOTION, 0, 0.75f, 0.25f, 2);
  Finger(SDL_FINGERMOTION, 0, 0.25f, 0.75f);
  // What SDL echoes of one as the other is handled once, as the real device.
  Mouse(SDL_MOUSEBUTTONUP, 900, 100, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
  Finger(SDL_FINGERDOWN, 0, 0.5f, 0.5f, SDL_MOUSE_TOUCHID);

  // The mouse press, two finger downs and two motions make five; neither echo adds an entry.
  ASSERT_EQ(Touches().size(), 5u);
  int64_t left = Touches()[1].id, right = Touches()[2].id;
  EXPECT_EQ(Touches()[0].id, kPointerTouch);
  EXPECT_NE(left, kPointerTouch);
  EXPECT_NE(right, kPointerTouch);
  EXPECT_NE(left, right);
  EXPECT_EQ(Touches()[3].id, right);
  EXPECT_EQ(Touches()[3].position, Vec2(960, 540));
  EXPECT_EQ(Touches()[4].id, left);
  EXPECT_EQ(Touches()[4].position, Vec2(320, 180));
  // The echoed button-up must not release the real mouse, which is still down.
  EXPECT_TRUE(engine.input.pointerHeld());
  Frame();

  // A finger down after another lifted never shares the one still down's id.
  Finger(SDL_FINGERUP, 0, 0.25f, 0.75f);
  Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
  // One entry for the finger that lifted and one for the new finger.
  ASSERT_EQ(Touches().size(), 2u);
  EXPECT_NE(Touches()[1].id, right);
  int64_t third = Touches()[1].id;
  Frame();

  // Losing focus ends every touch; later events of those fingers are ignored.
  SDL_Event lost{};
  lost.type = SDL_WINDOWEVENT;
  lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  mapper.Handle(lost, engine, layout);
  Finger(SDL_FINGERMOTION, 5, 0.1f, 0.1f);
  Finger(SDL_FINGERUP, 0, 0.1f, 0.1f, 2);
  // The mouse, the finger on device 2 and the third finger each end once. The motion and the lift
  // sent after the focus loss add nothing.
  ASSERT_EQ(Touches().size(), 3u);
  for (const Touch& t : Touches()) EXPECT_EQ(t.phase, TouchPhase::Ended);
  EXPECT_FALSE(engine.input.TouchDown(right));
  EXPECT_FALSE(engine.input.TouchDown(third));
  EXPECT_FALSE(engine.input.pointerHeld());
}

TEST_F(Mapper, TwoThumbsDriveBothSticks) {
  ui::Install(engine);
  GameObject& canvas = engine.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  auto stick = [&](const char* name, Vec2 at) -> Joystick& {
    GameObject& o = engine.CreateObject(name, &canvas.transform());
    auto& rt = o.AddComponent<RectTransform>();
    rt.size = {400, 400};
    // With anchor and pivot at the lower left, the position is the corner, so a stick's centre
    // lies 200 right of and above it.
    rt.anchor = rt.pivot = {0, 0};
    o.transform().SetLocalPosition({at.x, at.y, 0});
    auto& j = o.AddComponent<Joystick>();
    j.radius = 100;
    return j;
  };
  Joystick& move = stick("Move", {0, 0});  // centre 200, 200
  Joystick& aim = stick("Aim", {880, 0});  // centre 1080, 200
  // The mapper expects fractions, so window pixels are divided by the window size. Pixel row 520
  // is canvas y 720 - 520 = 200, the stick's centre.
  Finger(SDL_FINGERDOWN, 1, 200 / 1280.0f, 520 / 720.0f);
  Finger(SDL_FINGERDOWN, 2, 1080 / 1280.0f, 520 / 720.0f);
  // The presses get a frame of their own, so each stick is held before its finger moves.
  Frame();
  // From 200 to 300 is 100 units, exactly the radius, hence full deflection. The aim finger
  // likewise drops from canvas y 200 to 100.
  Finger(SDL_FINGERMOTION, 1, 300 / 1280.0f, 520 / 720.0f);
  Finger(SDL_FINGERMOTION, 2, 1080 / 1280.0f, 620 / 720.0f);
  Frame();
  EXPECT_NEAR(move.Horizontal(), 1, 1e-3f);
  EXPECT_NEAR(aim.Vertical(), -1, 1e-3f) << "window y runs down";
  // Lifting one thumb must leave the other stick held at its value.
  Finger(SDL_FINGERUP, 1, 300 / 1280.0f, 520 / 720.0f);
  Frame();
  EXPECT_FALSE(move.touched());
  EXPECT_TRUE(aim.touched());
  EXPECT_NEAR(aim.Vertical(), -1, 1e-3f);
}

TEST_F(Mapper, WithoutAFighterTheRightButtonAimsFromTheWindowCentre) {
  // The centre is (640, 360), so this point lies straight above it and the direction is (0, 1).
  Mouse(SDL_MOUSEBUTTONDOWN, 640, 100, SDL_BUTTON_RIGHT);
  mapper.Update(engine, layout);
  EXPECT_NEAR(engine.input.aimAxis.x, 0, 1e-4f);
  EXPECT_NEAR(engine.input.aimAxis.y, 1, 1e-4f) << "above the centre aims up";
  EXPECT_FALSE(engine.input.pointerHeld()) << "aiming is not a press";
  // Level with the centre and to its right, so the aim turns to (1, 0) while the button stays
  // down.
  Mouse(SDL_MOUSEMOTION, 1000, 360);
  mapper.Update(engine, layout);
  EXPECT_NEAR(engine.input.aimAxis.x, 1, 1e-4f);
  Mouse(SDL_MOUSEBUTTONUP, 1000, 360, SDL_BUTTON_RIGHT);
  mapper.Update(engine, layout);
  EXPECT_EQ(engine.input.aimAxis, Vec2(0, 0));
}

// A match-like view: the camera high behind the arena's centre, tilted down.
RenderView TiltedView() {
  RenderView v;
  v.valid = true;
  const Vec3 eye{0, 12, -8};
  const Quat rot = LookRotation(Vec3{0, 0, 0} - eye);
  // The view matrix applies first, then the projection. The aspect ratio matches the 1280 by 720
  // viewport and the fixture's layout, so projected points serve directly as mouse positions.
  v.viewProj = Perspective(60, 1280.0f / 720, 0.3f, 500) * ViewMatrix(eye, rot);
  v.position = eye;
  v.viewport = {1280, 720};
  return v;
}

TEST_F(Mapper, RightButtonAimsFromTheFighterOnScreenAlongTheGround) {
  const RenderView view = TiltedView();
  mapper.SetDrawnView(view);
  // A fighter away from the centre, and points on the ground around it.
  const Vec3 fighter{3, 0, 2};
  engine.input.aimFrom = fighter;
  // Each wanted aim is the ground offset from the fighter, x and z, scaled to length 1. For (6, 0,
  // 6) the offset is (3, 4) with length 5, giving (0.6, 0.8). The tilted camera shortens depth on
  // screen, so a plain screen direction would not match.
  struct Case {
    Vec3 target;
    Vec2 want;
  } cases[] = {
      {{6, 0, 6}, {0.6f, 0.8f}},    // far side: up the screen, foreshortened
      {{3, 0, -3}, {0, -1}},        // straight towards the camera
      {{-1, 0, 2}, {-1, 0}},        // to the left
      {{7, 0, -1}, {0.8f, -0.6f}},  // near right
  };
  for (const Case& c : cases) {
    Vec2 at;
    float depth = 0;
    ASSERT_TRUE(view.Project(c.target, at, depth));
    // Mouse positions are whole pixels. Rounding to the nearest keeps the error within the 0.02
    // allowed below.
    Mouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(std::lround(at.x)),
          static_cast<int>(std::lround(at.y)), SDL_BUTTON_RIGHT);
    mapper.Update(engine, layout);
    EXPECT_NEAR(engine.input.aimAxis.x, c.want.x, 0.02f) << c.target.x << ", " << c.target.z;
    EXPECT_NEAR(engine.input.aimAxis.y, c.want.y, 0.02f) << c.target.x << ", " << c.target.z;
    // Releasing and updating ends this aim before the next case presses again.
    Mouse(SDL_MOUSEBUTTONUP, static_cast<int>(at.x), static_cast<int>(at.y), SDL_BUTTON_RIGHT);
    mapper.Update(engine, layout);
  }
  // On the fighter itself there is no direction.
  Vec2 on;
  float depth = 0;
  ASSERT_TRUE(view.Project(fighter, on, depth));
  // The cast drops the fraction, so the press can land up to a pixel off the fighter, and the aim
  // must still be exactly zero.
  Mouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(on.x), static_cast<int>(on.y), SDL_BUTTON_RIGHT);
  mapper.Update(engine, layout);
  EXPECT_EQ(engine.input.aimAxis, Vec2(0, 0));
}

TEST_F(Mapper, TypingIntoAFocusedFieldIsNotPlay) {
  auto& field = engine.CreateObject("Name").AddComponent<InputField>();
  field.SetFocused(true);
  // The mapper notices the focused field in Update, so this must run before the keys for them to
  // count as typing.
  mapper.Update(engine, layout);
  ASSERT_TRUE(mapper.typing());
  Key(SDLK_m, SDL_SCANCODE_M, true);
  Key(SDLK_w, SDL_SCANCODE_W, true);
  Key(SDLK_SPACE, SDL_SCANCODE_SPACE, true);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // SDL's text buffer is a small fixed array; these three characters and the terminator fit.
  std::strcpy(text.text.text, "mw ");
  mapper.Handle(text, engine, layout);
  Key(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, true);
  Key(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, true, /*repeat=*/true);
  mapper.Update(engine, layout);
  EXPECT_FALSE(engine.input.GetKeyDown(Key::M)) << "M would give gold in the menu";
  EXPECT_FALSE(engine.input.hookPressed);
  EXPECT_EQ(engine.input.moveAxis, Vec2(0, 0));
  // Letters come from the text event alone, so the key presses do not double them. Backspaces are
  // counted separately and do not shorten this text.
  EXPECT_EQ(engine.input.text(), "mw ");
  EXPECT_EQ(engine.input.backspaces(), 2) << "a held backspace keeps deleting";
}

TEST_F(Mapper, CtrlASelectsAllAndIsNoStepToTheLeft) {
  // Built by hand because the Key helper leaves the modifier empty.
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_a;
  e.key.keysym.scancode = SDL_SCANCODE_A;
  e.key.keysym.mod = KMOD_LCTRL;
  mapper.Handle(e, engine, layout);
  mapper.Update(engine, layout);
  EXPECT_TRUE(engine.input.selectAllPressed);
  EXPECT_FALSE(engine.input.GetKeyDown(Key::A));
  EXPECT_EQ(engine.input.moveAxis, Vec2(0, 0));
  // Called directly, since only the input's own reset is under test.
  engine.input.EndFrame();
  EXPECT_FALSE(engine.input.selectAllPressed) << "one frame only";
  // A plain A is the key.
  Key(SDLK_a, SDL_SCANCODE_A, true);
  EXPECT_FALSE(engine.input.selectAllPressed);
  // The earlier Ctrl+A left no held A behind, so this counts as a fresh press.
  EXPECT_TRUE(engine.input.GetKeyDown(Key::A));
}

TEST_F(Mapper, LosingFocusReleasesHeldKeys) {
  Key(SDLK_a, SDL_SCANCODE_A, true);
  Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
  mapper.Update(engine, layout);
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  // No key-up or button-up is sent, so the focus loss alone must release both. The Update after it
  // brings the move stick back to zero.
  mapper.Handle(e, engine, layout);
  mapper.Update(engine, layout);
  EXPECT_FALSE(engine.input.GetKey(Key::A));
  EXPECT_FALSE(engine.input.pointerHeld());
  EXPECT_EQ(engine.input.moveAxis, Vec2(0, 0));
}

}  // namespace
