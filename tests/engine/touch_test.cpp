// Several touches at once, each holding its own widget, handled in the order they happened.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui.h"
#include "fixtures/ui_fixture.h"

using namespace hl;

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int64_t kThumb = 3;  // a finger's id; the mouse is kPointerTouch

// A phone layout: the move stick floats over the left half, the fixed aim
// stick sits bottom right, a button top right.
struct TouchTest : UiFixture {
  Joystick* move = nullptr;
  Joystick* aim = nullptr;
  std::vector<Vec2> moveReleases, aimReleases;  // the stick's value as each release ran

  void SetUp() override {
    UiFixture::SetUp();
    move = &Widget<Joystick>("Move", {0, 0}, {640, 720});
    move->kind = Joystick::Kind::Floating;
    move->radius = 100;
    aim = &Widget<Joystick>("Aim", {900, 100}, {200, 200});  // centre 1000, 200
    aim->radius = 100;
    move->AddReleaseListener([this] { moveReleases.push_back(move->value()); });
    aim->AddReleaseListener([this] { aimReleases.push_back(aim->value()); });
  }
  void Touch(int64_t id, TouchPhase phase, Vec2 p) { engine.input.AddTouch(id, phase, p); }
};

TEST_F(TouchTest, InputKeepsEachTouchsStepsInOrder) {
  Input& in = engine.input;
  in.SetPointer({10, 10});  // hovering is no touch
  EXPECT_TRUE(in.touches().empty());
  in.SetPointerHeld(true);
  Touch(kThumb, TouchPhase::Began, {500, 500});
  in.SetPointer({20, 10});
  Touch(kThumb, TouchPhase::Moved, {510, 500});
  in.SetPointer({30, 10});  // merges into the pointer's last move
  Touch(kThumb, TouchPhase::Ended, {520, 500});
  Touch(kThumb, TouchPhase::Moved, {530, 500});  // no longer down: dropped
  in.SetPointerHeld(false);
  Touch(kThumb, TouchPhase::Began, {540, 500});  // a new press of the same finger
  Touch(kThumb, TouchPhase::Began, {550, 500});  // already down: dropped
  in.SetPointerHeld(true);

  struct Step {
    int64_t id;
    float x;
    TouchPhase phase;
  };
  const Step want[] = {
      {kPointerTouch, 10, TouchPhase::Began}, {kThumb, 500, TouchPhase::Began},
      {kPointerTouch, 30, TouchPhase::Moved}, {kThumb, 510, TouchPhase::Moved},
      {kThumb, 520, TouchPhase::Ended},       {kPointerTouch, 30, TouchPhase::Ended},
      {kThumb, 540, TouchPhase::Began},       {kPointerTouch, 30, TouchPhase::Began}};
  ASSERT_EQ(in.touches().size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(in.touches()[i].id, want[i].id);
    EXPECT_EQ(in.touches()[i].position.x, want[i].x);
    EXPECT_EQ(in.touches()[i].phase, want[i].phase);
  }
  EXPECT_TRUE(in.pointerPressed());
  EXPECT_TRUE(in.pointerReleased());
  EXPECT_TRUE(in.pointerHeld());
  EXPECT_TRUE(in.TouchDown(kThumb));
  engine.Frame(kFrame);
  EXPECT_TRUE(in.touches().empty());
  EXPECT_FALSE(in.pointerPressed());
  EXPECT_TRUE(in.pointerHeld()) << "held touches stay down across frames";
}

TEST_F(TouchTest, TwoTouchesDriveTwoSticksAtOnce) {
  // The mouse on the move stick, a finger on the aim stick.
  engine.input.SetPointer({300, 300});
  engine.input.SetPointerHeld(true);
  Touch(kThumb, TouchPhase::Began, {1000, 200});
  engine.Frame(kFrame);
  engine.input.SetPointer({350, 300});
  Touch(kThumb, TouchPhase::Moved, {1000, 300});
  engine.Frame(kFrame);
  EXPECT_NEAR(move->Horizontal(), 0.5f, 1e-4);
  EXPECT_EQ(move->Vertical(), 0);
  EXPECT_EQ(aim->Horizontal(), 0);
  EXPECT_NEAR(aim->Vertical(), 1, 1e-4);

  // A third touch landing on a held stick moves neither it nor its centre.
  Touch(kThumb + 1, TouchPhase::Began, {100, 600});
  Touch(kThumb + 1, TouchPhase::Moved, {100, 700});
  engine.Frame(kFrame);
  EXPECT_EQ(move->center(), (Vec2{300, 300}));
  EXPECT_NEAR(move->Horizontal(), 0.5f, 1e-4);

  // Each stick lets go with its own touch.
  Touch(kThumb, TouchPhase::Ended, {1000, 300});
  engine.Frame(kFrame);
  EXPECT_EQ(aimReleases, (std::vector<Vec2>{{0, 1}}));
  EXPECT_FALSE(aim->touched());
  EXPECT_TRUE(move->touched());
  Touch(kThumb + 1, TouchPhase::Ended, {100, 700});
  engine.input.SetPointerHeld(false);
  engine.Frame(kFrame);
  ASSERT_EQ(moveReleases.size(), 1u);
  EXPECT_NEAR(moveReleases[0].x, 0.5f, 1e-4);
  EXPECT_FALSE(move->touched());
}

TEST_F(TouchTest, ReleaseThenPressInOneFrameEndsTheFirstStickAndStartsTheSecond) {
  // As an input script drives the pointer: up on the move stick, down on the aim stick.
  engine.input.SetPointer({300, 300});
  engine.input.SetPointerHeld(true);
  engine.Frame(kFrame);
  engine.input.SetPointer({300, 380});
  engine.Frame(kFrame);
  engine.input.SetPointerHeld(false);
  engine.input.SetPointer({1050, 200});
  engine.input.SetPointerHeld(true);
  engine.Frame(kFrame);

  ASSERT_EQ(moveReleases.size(), 1u) << "the move stick got its release";
  EXPECT_NEAR(moveReleases[0].y, 0.8f, 1e-4);
  EXPECT_FALSE(move->touched());
  EXPECT_EQ(move->value(), (Vec2{0, 0}));
  EXPECT_TRUE(aim->touched());
  EXPECT_NEAR(aim->Horizontal(), 0.5f, 1e-4);
  engine.input.SetPointer({1000, 100});
  engine.Frame(kFrame);
  EXPECT_NEAR(aim->Vertical(), -1, 1e-4) << "the pointer drives the aim stick now";
  EXPECT_EQ(move->value(), (Vec2{0, 0}));
}

TEST_F(TouchTest, PressThenReleaseInOneFrameClicks) {
  int clicks = 0;
  Button& b = Widget<Button>("Play", {1000, 600}, {200, 80});
  b.AddListener([&] { ++clicks; });
  // Through the pointer, then through a finger.
  engine.input.SetPointer({1050, 620});
  engine.input.SetPointerHeld(true);
  engine.input.SetPointerHeld(false);
  engine.Frame(kFrame);
  EXPECT_EQ(clicks, 1);
  Touch(kThumb, TouchPhase::Began, {1100, 650});
  Touch(kThumb, TouchPhase::Ended, {1110, 650});
  engine.Frame(kFrame);
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(b.held);
  // A quick tap that slides off the button is no click.
  Touch(kThumb, TouchPhase::Began, {1100, 650});
  Touch(kThumb, TouchPhase::Ended, {1100, 400});
  engine.Frame(kFrame);
  EXPECT_EQ(clicks, 2);
}

TEST_F(TouchTest, ATouchKeepsDrivingTheStickItBeganOn) {
  Touch(kThumb, TouchPhase::Began, {500, 200});
  engine.Frame(kFrame);
  Touch(kThumb, TouchPhase::Moved, {1000, 200});  // over the aim stick's centre
  engine.Frame(kFrame);
  EXPECT_NEAR(move->Horizontal(), 1, 1e-4);
  EXPECT_FALSE(aim->touched());
  EXPECT_EQ(aim->value(), (Vec2{0, 0}));

  // The aim stick is still free for another touch, and the first one's end
  // over it releases the move stick only.
  Touch(kThumb + 1, TouchPhase::Began, {1000, 250});
  Touch(kThumb, TouchPhase::Ended, {1020, 200});
  engine.Frame(kFrame);
  EXPECT_EQ(moveReleases.size(), 1u);
  EXPECT_TRUE(aimReleases.empty());
  EXPECT_TRUE(aim->touched());
  EXPECT_NEAR(aim->Vertical(), 0.5f, 1e-4);
}

TEST_F(TouchTest, ASliderHeldByOneTouchIgnoresAnother) {
  Slider& s = Widget<Slider>("Volume", {700, 500}, {400, 40});
  Touch(kThumb, TouchPhase::Began, {800, 520});
  Touch(kThumb + 1, TouchPhase::Began, {1000, 520});
  Touch(kThumb + 1, TouchPhase::Moved, {1100, 520});
  engine.Frame(kFrame);
  EXPECT_NEAR(s.value(), 0.25f, 1e-4);
  Touch(kThumb, TouchPhase::Ended, {900, 520});
  engine.Frame(kFrame);
  EXPECT_NEAR(s.value(), 0.5f, 1e-4) << "the lift point counts";
}

}  // namespace
