#pragma once
// What the player did this frame, fed by the client (keyboard, mouse, touch,
// pad) or by a headless input script, and read by the game and the UI.
// Pointer coordinates are reference-canvas units (x right, y up, origin at
// the bottom left of the canvas).
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace hl {

enum class Key : int {
  None,
  A,
  D,
  E,
  M,
  S,
  W,
  Space,
  Escape,
  Return,
  Backspace,
  Left,
  Right,
  Up,
  Down,
  Count
};

// Name as input scripts and the dump write it ("M", "Escape", ...); None if unknown.
Key KeyFromName(std::string_view name);
std::string_view KeyName(Key k);

enum class TouchPhase { Began, Moved, Ended };

// One step of one touch. The mouse (and the headless pointer) is touch
// kPointerTouch; each finger on the screen has an id of its own.
struct Touch {
  int64_t id = 0;
  Vec2 position;
  TouchPhase phase = TouchPhase::Began;
};
constexpr int64_t kPointerTouch = 0;

class Input {
 public:
  bool GetKey(Key k) const { return held_[Index(k)]; }
  bool GetKeyDown(Key k) const { return down_[Index(k)]; }
  bool GetKeyUp(Key k) const { return up_[Index(k)]; }
  void SetKey(Key k, bool held);

  // The pointer: the mouse, or the headless script's pointer; it is touch
  // kPointerTouch, so moving it while held and pressing or releasing it add
  // touch steps too.
  Vec2 pointer() const { return pointer_; }
  bool pointerHeld() const { return TouchDown(kPointerTouch); }
  bool pointerPressed() const { return pointerPressed_; }
  bool pointerReleased() const { return pointerReleased_; }
  void SetPointer(Vec2 p);
  void SetPointerHeld(bool held);

  // This frame's touch steps in the order they happened, so that a release and
  // a new press within one frame stay two separate gestures. Successive moves
  // of one touch merge into one step.
  const std::vector<Touch>& touches() const { return touches_; }
  // A begin for a touch already down, or a move or end for one that is not,
  // is dropped: every touch that begins ends exactly once.
  void AddTouch(int64_t id, TouchPhase phase, Vec2 p);
  bool TouchDown(int64_t id) const;

  // Text typed this frame, and backspaces, for the focused text input.
  const std::string& text() const { return text_; }
  int backspaces() const { return backspaces_; }
  void AddText(std::string_view s) { text_ += s; }
  // Saturates: a count past int's range would wrap to a negative one.
  void AddBackspace() {
    if (backspaces_ < std::numeric_limits<int>::max()) ++backspaces_;
  }

  // The player left the window this frame (it lost focus, was hidden or went
  // to the background): the match pauses, as for a phone's home button.
  bool attentionLost = false;
  // Where aiming starts in the world: the player's fighter, which sets it
  // every frame tick; the client aims the mouse from its place on screen.
  // Empty in a scene without one (a new scene starts without).
  std::optional<Vec3> aimFrom;
  // Select-all (Ctrl+A) was pressed this frame, for the focused text input.
  bool selectAllPressed = false;

  // Stick values from keyboard, pad or script, -1..1 per axis; the on-screen
  // sticks report these while nobody touches them.
  Vec2 moveAxis;
  Vec2 aimAxis;
  // The pad's or keyboard's hook button went down this frame.
  bool hookPressed = false;
  // A full-screen overlay (an advertisement) is up: the on-screen sticks
  // ignore moveAxis and aimAxis, and hookPressed is cleared, until it goes.
  bool bindingsBlocked = false;

  // Clears what only lasts one frame; the engine calls it after the frame.
  void EndFrame();

 private:
  static size_t Index(Key k) { return static_cast<size_t>(k); }
  std::array<bool, static_cast<size_t>(Key::Count)> held_{}, down_{}, up_{};
  Vec2 pointer_;
  bool pointerPressed_ = false, pointerReleased_ = false;
  std::vector<Touch> touches_;
  std::vector<int64_t> heldTouches_;  // touches between their begin and their end
  std::string text_;
  int backspaces_ = 0;
};

}  // namespace hl
