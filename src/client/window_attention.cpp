/*
 * Turns each SDL event into None, Hidden or Shown for the caller and sets attentionLost on the
 * engine's input when the player leaves; nothing here clears that flag, and hadFocus_ is the only
 * state carried from one event to the next.
 */
#include "client/window_attention.h"

#include <SDL.h>

#include "engine/engine.h"

namespace hl {

WindowAttention::Change WindowAttention::Handle(const SDL_Event& e, Engine& engine) {
  switch (e.type) {
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      engine.input.attentionLost = true;
      return Change::Hidden;
    case SDL_APP_DIDENTERFOREGROUND:
      return Change::Shown;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          hadFocus_ = true;
          return Change::None;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // Losing focus hides nothing by itself, so the answer stays None and just the flag is
          // set.
          if (hadFocus_) engine.input.attentionLost = true;
          return Change::None;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          engine.input.attentionLost = true;
          return Change::Hidden;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
          return Change::Shown;
        default:
          return Change::None;
      }
    default:
      return Change::None;
  }
}

}  // namespace hl
