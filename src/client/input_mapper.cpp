/*
 * Feeds SDL events and polled pads into engine.input. Handle passes on keys, text, pointer and
 * touches as they arrive, and records held directions, the mouse position and the aim button.
 * Update, once a frame, decides whether a text field has focus and turns that held state into
 * moveAxis and aimAxis. Handle goes by the typing_ of the last Update. ReleaseAll clears the held
 * state when the window loses focus.
 */
#include "client/input_mapper.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "client/gamepads.h"
#include "engine/engine.h"
#include "engine/ui/input_field.h"

namespace hl {

namespace {

Key KeyOf(SDL_Keycode k) {
  switch (k) {
    case SDLK_a:
      return Key::A;
    case SDLK_d:
      return Key::D;
    case SDLK_e:
      return Key::E;
    case SDLK_m:
      return Key::M;
    case SDLK_s:
      return Key::S;
    case SDLK_w:
      return Key::W;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return Key::Escape;  // a phone's back button
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Return;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    default:
      return Key::None;
  }
}

// Movement goes by key position so that other keyboard layouts keep the WASD shape.
int DirOf(SDL_Scancode s) {
  // The results index keyDir_: 0 left, 1 right, 2 down, 3 up. PadDirOf uses the same order for
  // padDir_, and Axis relies on it.
  switch (s) {
    case SDL_SCANCODE_A:
    case SDL_SCANCODE_LEFT:
      return 0;
    case SDL_SCANCODE_D:
    case SDL_SCANCODE_RIGHT:
      return 1;
    case SDL_SCANCODE_S:
    case SDL_SCANCODE_DOWN:
      return 2;
    case SDL_SCANCODE_W:
    case SDL_SCANCODE_UP:
      return 3;
    default:
      return -1;
  }
}

int PadDirOf(uint8_t b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return 0;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return 1;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return 2;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return 3;
    default:
      return -1;
  }
}

bool IsLetterOrSpace(Key k) {
  return k == Key::A || k == Key::D || k == Key::E || k == Key::M || k == Key::S || k == Key::W ||
         k == Key::Space;
}

Vec2 Axis(const bool dir[4]) {
  // Opposite directions held together cancel to 0. Right and up give (1, 1), scaled below to about
  // (0.71, 0.71).
  Vec2 v{(dir[1] ? 1.0f : 0.0f) - (dir[0] ? 1.0f : 0.0f),
         (dir[3] ? 1.0f : 0.0f) - (dir[2] ? 1.0f : 0.0f)};
  float m = std::sqrt(v.x * v.x + v.y * v.y);
  return m > 1 ? v * (1 / m) : v;  // diagonals are no faster
}

// Points around the aim's start where the mouse gives no direction.
constexpr float kAimSlack = 4;

bool Zero(Vec2 v) {
  return v.x == 0 && v.y == 0;
}

}  // namespace

std::optional<Vec2> InputMapper::AimOnGround(const RenderView& view, Vec3 from, Vec2 mouse) {
  // Empty and zero mean different things to Update: empty makes it aim from the window's centre
  // instead, zero means no mouse aim.
  if (!view.valid) return std::nullopt;
  // The world's x and z steps at `from` as seen on screen; the mouse's offset
  // in that basis is the ground direction under it, whatever the camera's
  // tilt and perspective.
  Vec2 o, ex, ez;
  float depth = 0;
  if (!view.Project(from, o, depth) || !view.Project(from + Vec3{1, 0, 0}, ex, depth) ||
      !view.Project(from + Vec3{0, 0, 1}, ez, depth))
    return std::nullopt;
  const Vec2 a = ex - o, b = ez - o, m = mouse - o;
  if (std::sqrt(m.x * m.x + m.y * m.y) <= kAimSlack) return Vec2{};
  const float det = a.x * b.y - a.y * b.x;
  if (std::fabs(det) < 1e-6f) return std::nullopt;  // the ground seen edge-on
  // Cramer's rule for m = w.x * a + w.y * b, where w.y is the world's z. With a = (50, 0), b = (0,
  // -30) and m = (50, -30), det is -1500 and w is (1, 1), returned as about (0.71, 0.71).
  Vec2 w{(m.x * b.y - m.y * b.x) / det, (a.x * m.y - a.y * m.x) / det};
  const float len = std::sqrt(w.x * w.x + w.y * w.y);
  return len > 0 ? w * (1 / len) : Vec2{};
}

Vec2 InputMapper::KeyAxis() const {
  // keyDir_ goes on tracking keys during typing and is only hidden here, so a direction still held
  // when the focus leaves moves at once.
  return typing_ ? Vec2{} : Axis(keyDir_);
}

void InputMapper::ReleaseAll(Engine& engine) {
  Input& in = engine.input;
  for (int k = 1; k < static_cast<int>(Key::Count); ++k) in.SetKey(static_cast<Key>(k), false);
  for (bool& d : keyDir_) d = false;
  for (bool& d : padDir_) d = false;
  aiming_ = false;
  in.SetPointerHeld(false);
  // The engine is told that the touches ended at their last known positions. With the list then
  // emptied, a late motion or lift of the same finger finds no entry and is ignored.
  for (const Finger& f : fingers_) in.AddTouch(f.touch, TouchPhase::Ended, f.position);
  fingers_.clear();
}

void InputMapper::Handle(const SDL_Event& e, Engine& engine, const CanvasLayout& layout) {
  Input& in = engine.input;
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      bool down = e.type == SDL_KEYDOWN;
      // Tested before keyDir_ is touched, since A is also the key for left.
      if (down && e.key.keysym.sym == SDLK_a && (e.key.keysym.mod & KMOD_CTRL)) {
        in.selectAllPressed = true;
        break;  // a shortcut, neither typing nor a step to the left
      }
      Key k = KeyOf(e.key.keysym.sym);
      int dir = DirOf(e.key.keysym.scancode);
      if (dir >= 0) keyDir_[dir] = down;
      if (down && k == Key::Backspace) in.AddBackspace();  // repeats delete on
      // Auto-repeat stops here, after the backspace, so holding space sets hookPressed once per
      // press.
      if (down && e.key.repeat) break;
      if (k == Key::None) break;
      // Only presses are held back: a release still goes through, so a key that was down when
      // typing began does not stay down in the engine.
      if (down && typing_ && IsLetterOrSpace(k)) break;  // typed, not played
      in.SetKey(k, down);
      if (down && k == Key::Space) in.hookPressed = true;
      break;
    }
    case SDL_TEXTINPUT:
      in.AddText(e.text.text);
      break;
    case SDL_MOUSEMOTION:
      // SDL also makes mouse events out of touches. Those fingers come in through the finger
      // events below, so taking both would count them twice.
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      mouse_ = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
      in.SetPointer(layout.ToCanvas(mouse_));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      mouse_ = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
      if (e.button.button == SDL_BUTTON_LEFT) {
        // The position goes in before the held state, so that a press begins where the button went
        // down and not at the last motion.
        in.SetPointer(layout.ToCanvas(mouse_));
        in.SetPointerHeld(down);
      } else if (e.button.button == SDL_BUTTON_RIGHT) {
        aiming_ = down;
      }
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL can echo the mouse as a finger; the mouse is touch 0 already.
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      // SDL gives finger positions as fractions of the window, 0 to 1, so they are scaled to
      // window points before the canvas conversion.
      Vec2 p = layout.ToCanvas(
          {e.tfinger.x * layout.windowPoints.x, e.tfinger.y * layout.windowPoints.y});
      auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) {
        return f.device == e.tfinger.touchId && f.finger == e.tfinger.fingerId;
      });
      if (e.type == SDL_FINGERDOWN) {
        if (it != fingers_.end()) break;  // already down: SDL sent it twice
        int64_t touch = 1;                // the lowest free id, so ids stay small
        // With touches 1 and 3 down, the next finger gets 2.
        while (std::any_of(fingers_.begin(), fingers_.end(),
                           [touch](const Finger& f) { return f.touch == touch; }))
          ++touch;
        fingers_.push_back({e.tfinger.touchId, e.tfinger.fingerId, touch, p});
        in.AddTouch(touch, TouchPhase::Began, p);
      } else if (it != fingers_.end()) {  // one ended by a focus loss stays ended
        it->position = p;
        if (e.type == SDL_FINGERMOTION) {
          in.AddTouch(it->touch, TouchPhase::Moved, p);
        } else {
          in.AddTouch(it->touch, TouchPhase::Ended, p);
          fingers_.erase(it);
        }
      }
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      uint8_t b = e.cbutton.button;
      if (int dir = PadDirOf(b); dir >= 0) padDir_[dir] = down;
      if (b == SDL_CONTROLLER_BUTTON_A) {
        in.SetKey(Key::Space, down);
        if (down) in.hookPressed = true;
      } else if (b == SDL_CONTROLLER_BUTTON_B || b == SDL_CONTROLLER_BUTTON_BACK) {
        in.SetKey(Key::Escape, down);
      } else if (b == SDL_CONTROLLER_BUTTON_START) {
        in.SetKey(Key::Return, down);
      }
      break;
    }
    case SDL_WINDOWEVENT:
      // Keys released in another window never arrive here.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAll(engine);
      break;
    default:
      break;
  }
}

void InputMapper::Update(Engine& engine, const CanvasLayout& layout) {
  Input& in = engine.input;
  typing_ = false;
  // InputField is the one kind in fields_, so a result of 0 is what makes the static_cast valid.
  // Without a scene typing_ stays false.
  if (engine.hasScene())
    for (Component* c : engine.scene().components())
      if (fields_.Of(*c) == 0 && static_cast<InputField*>(c)->focused() &&
          c->isActiveAndEnabled()) {
        typing_ = true;
        break;
      }
  // SDL is called only on a change. As textInputOn_ starts true, the first frame without a focused
  // field turns text input off.
  if (manageTextInput_ && typing_ != textInputOn_) {
    // On a phone this shows and hides the on-screen keyboard.
    if (typing_)
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
    textInputOn_ = typing_;
  }

  Vec2 keyMove = KeyAxis();
  Vec2 padMove = pads_ ? pads_->LeftStick() : Vec2{};
  // The d-pad counts only while the left stick rests in its dead zone, and not during typing; the
  // stick itself works even then.
  if (Zero(padMove) && !typing_) padMove = Axis(padDir_);
  // A source that falls back to zero hands the stick to the other one. If keys and pad both change
  // in one frame, the pad's block runs second and wins unless it is zero, in which case the keys'
  // value is used.
  if (keyMove != lastKeyMove_) {
    lastKeyMove_ = keyMove;
    in.moveAxis = Zero(keyMove) ? padMove : keyMove;
  }
  if (padMove != lastPadMove_) {
    lastPadMove_ = padMove;
    in.moveAxis = Zero(padMove) ? keyMove : padMove;
  }

  Vec2 mouseAim;
  // With the right button up mouseAim stays zero, so letting go counts as a change below and
  // passes the aim to the pad's right stick.
  if (aiming_) {
    std::optional<Vec2> fromFighter;
    if (in.aimFrom) fromFighter = AimOnGround(view_, *in.aimFrom, mouse_);
    if (fromFighter) {
      mouseAim = *fromFighter;
    } else {
      // Nobody to aim from: from the window's centre, as a screen direction.
      Vec2 d{mouse_.x - layout.windowPoints.x * 0.5f, layout.windowPoints.y * 0.5f - mouse_.y};
      float m = std::sqrt(d.x * d.x + d.y * d.y);
      if (m > kAimSlack) mouseAim = d * (1 / m);
    }
  }
  Vec2 padAim = pads_ ? pads_->RightStick() : Vec2{};
  if (mouseAim != lastMouseAim_) {
    lastMouseAim_ = mouseAim;
    in.aimAxis = Zero(mouseAim) ? padAim : mouseAim;
  }
  if (padAim != lastPadAim_) {
    lastPadAim_ = padAim;
    in.aimAxis = Zero(padAim) ? mouseAim : padAim;
  }
}

}  // namespace hl
