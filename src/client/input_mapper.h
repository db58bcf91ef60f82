#pragma once
// Turns SDL events into the engine's input model. The mouse's left button is
// the pointer (touch 0) and each finger on a touch screen a touch of its own,
// so two thumbs drive two on-screen sticks at once; keyboard and pads map onto
// the same stick values and keys:
//   WASD / arrows / pad left stick or d-pad   moveAxis
//   mouse with the right button held          aimAxis (from the player's fighter on screen
//                                             towards the mouse, along the ground)
//   pad right stick                           aimAxis
//   space / pad A                             hookPressed (and the Space key)
//   escape / pad B or back                    Escape;  pad start: Return
//   M, E, return, backspace                   their keys
//   ctrl+A                                    selectAllPressed
// While a text input has focus, letters and space are typing, not play.
#include <cstdint>
#include <optional>
#include <vector>

#include "client/canvas_layout.h"
#include "client/kind_cache.h"
#include "client/scene_renderer.h"
#include "engine/math.h"

union SDL_Event;

namespace hl {

class Engine;
class Gamepads;
class InputField;

class InputMapper {
 public:
  // `pads` may be null (no controller support).
  explicit InputMapper(Gamepads* pads, bool manageTextInput = true)
      : pads_(pads), manageTextInput_(manageTextInput) {}

  void Handle(const SDL_Event& e, Engine& engine, const CanvasLayout& layout);
  // Once a frame before the engine's: the sticks from held keys, mouse aim and pads.
  void Update(Engine& engine, const CanvasLayout& layout);

  bool typing() const { return typing_; }
  // The view last drawn: the mouse aims through it.
  void SetDrawnView(const RenderView& view) { view_ = view; }

  // The world direction (x, z) on the ground from `from` towards the point
  // under `mouse` (window points), unit length; zero within a few points of
  // `from` on screen; empty when `from` is not on screen.
  static std::optional<Vec2> AimOnGround(const RenderView& view, Vec3 from, Vec2 mouse);

 private:
  void ReleaseAll(Engine& engine);
  Vec2 KeyAxis() const;

  Gamepads* pads_;
  bool manageTextInput_;
  bool typing_ = false;
  // Which components are text fields, asked of every component each frame.
  KindCache<InputField> fields_;
  bool textInputOn_ = true;  // SDL starts with text input on
  // Held movement directions: left, right, down, up; from keys and from the d-pad.
  bool keyDir_[4] = {}, padDir_[4] = {};
  bool aiming_ = false;
  RenderView view_;
  Vec2 mouse_;  // window points
  // Fingers down, by SDL's device and finger ids, with the touch id each
  // drives: SDL's ids may be 0 like the mouse's, or repeat across devices.
  struct Finger {
    int64_t device, finger, touch;
    Vec2 position;  // canvas units, where it last was
  };
  std::vector<Finger> fingers_;
  // Each source writes its stick only when its own value changes, so a value
  // set by an input script stays until the player touches that control.
  Vec2 lastKeyMove_, lastPadMove_, lastMouseAim_, lastPadAim_;
};

}  // namespace hl
