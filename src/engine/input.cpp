#include "engine/input.h"

namespace hl {

namespace {
constexpr std::string_view kNames[] = {"None",   "A",     "D",      "E",         "M",
                                       "S",      "W",     "Space",  "Escape",    "Return",
                                       "Backspace", "Left", "Right", "Up", "Down"};
static_assert(std::size(kNames) == static_cast<size_t>(Key::Count));
}  // namespace

Key KeyFromName(std::string_view name) {
  for (size_t i = 1; i < std::size(kNames); ++i)
    if (kNames[i] == name) return static_cast<Key>(i);
  return Key::None;
}

std::string_view KeyName(Key k) { return kNames[static_cast<size_t>(k)]; }

void Input::SetKey(Key k, bool held) {
  size_t i = Index(k);
  if (held && !held_[i]) down_[i] = true;
  if (!held && held_[i]) up_[i] = true;
  held_[i] = held;
}

void Input::SetPointerHeld(bool held) {
  if (held && !pointerHeld_) pointerPressed_ = true;
  if (!held && pointerHeld_) pointerReleased_ = true;
  pointerHeld_ = held;
}

void Input::EndFrame() {
  down_.fill(false);
  up_.fill(false);
  pointerPressed_ = pointerReleased_ = false;
  text_.clear();
  backspaces_ = 0;
  hookPressed = false;
}

}  // namespace hl
