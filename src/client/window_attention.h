#pragma once
// Whether the player is with the window: it follows SDL's window and app
// events, tells the loop when to stop and start again (hidden, minimised or
// sent to the background) and tells the game when the player has left
// (`Input::attentionLost`, on which the match opens its pause panel). A focus
// loss counts only once the window has had focus: a window on a display
// without a window manager (a virtual server, the tests) may never get it.
union SDL_Event;

namespace hl {

class Engine;

class WindowAttention {
 public:
  enum class Change { None, Hidden, Shown };
  // Handles one event; a loss of the player's attention is set on the
  // engine's input for the next frame.
  Change Handle(const SDL_Event& e, Engine& engine);

 private:
  bool hadFocus_ = false;
};

}  // namespace hl
