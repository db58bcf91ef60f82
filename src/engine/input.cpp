/*
 * Collects key, pointer and touch events into state the game polls each frame. Setters record
 * edges and touch steps as they come in; EndFrame wipes those but keeps what is held, so it must
 * run after the frame has read them. Pointer presses and held moves go through AddTouch as touch
 * kPointerTouch.
 */
#include "engine/input.h"

#include <algorithm>

namespace hl {

namespace {
constexpr std::string_view kNames[] = {"None",      "A",    "D",     "E",      "M",
                                       "S",         "W",    "Space", "Escape", "Return",
                                       "Backspace", "Left", "Right", "Up",     "Down"};
static_assert(std::size(kNames) == static_cast<size_t>(Key::Count));
}  // namespace

Key KeyFromName(std::string_view name) {
  for (size_t i = 1; i < std::size(kNames); ++i)
    if (kNames[i] == name) return static_cast<Key>(i);
  return Key::None;
}

std::string_view KeyName(Key k) {
  return kNames[static_cast<size_t>(k)];
}

void Input::SetKey(Key k, bool held) {
  size_t i = Index(k);
  // Only a change makes an edge, so a repeated press adds none. A press and release in one frame
  // leave both edges set and the key not held.
  if (held && !held_[i]) down_[i] = true;
  if (!held && held_[i]) up_[i] = true;
  held_[i] = held;
}

void Input::SetPointer(Vec2 p) {
  pointer_ = p;
  if (TouchDown(kPointerTouch)) AddTouch(kPointerTouch, TouchPhase::Moved, p);
}

void Input::SetPointerHeld(bool held) {
  AddTouch(kPointerTouch, held ? TouchPhase::Began : TouchPhase::Ended, pointer_);
}

bool Input::TouchDown(int64_t id) const {
  return std::find(heldTouches_.begin(), heldTouches_.end(), id) != heldTouches_.end();
}

void Input::AddTouch(int64_t id, TouchPhase phase, Vec2 p) {
  auto held = std::find(heldTouches_.begin(), heldTouches_.end(), id);
  // Drops a begin for a held id (true == true) and a move or end for one not held (false ==
  // false).
  if ((phase == TouchPhase::Began) == (held != heldTouches_.end())) return;
  if (id == kPointerTouch) pointer_ = p;
  if (phase == TouchPhase::Moved) {
    auto last = std::find_if(touches_.rbegin(), touches_.rend(),
                             [id](const Touch& t) { return t.id == id; });
    // Merges only when this touch's latest step is a move: began, moved, moved gives two steps.
    if (last != touches_.rend() && last->phase == TouchPhase::Moved) {
      last->position = p;
      return;
    }
  }
  touches_.push_back({id, p, phase});
  if (phase == TouchPhase::Began) {
    heldTouches_.push_back(id);
    if (id == kPointerTouch) pointerPressed_ = true;
  } else if (phase == TouchPhase::Ended) {
    // `held` is still valid, as only touches_ has grown since the find.
    heldTouches_.erase(held);
    if (id == kPointerTouch) pointerReleased_ = true;
  }
}

void Input::EndFrame() {
  down_.fill(false);
  up_.fill(false);
  pointerPressed_ = pointerReleased_ = false;
  touches_.clear();
  text_.clear();
  backspaces_ = 0;
  hookPressed = false;
  selectAllPressed = false;
  attentionLost = false;
}

}  // namespace hl
