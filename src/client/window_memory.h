#pragma once
// Full screen while playing, and the window as the player left it: F11 or
// Alt+Enter switch the mode, and the mode and the windowed size are kept in
// the game's own store for the next start. A flag given at the start
// (--size, --fullscreen, --windowed) wins over what was kept.
#include <SDL.h>

#include "client/window.h"
#include "engine/game_store.h"

namespace hl {

// Keys in the game's store: "1" or "0"; "WIDTHxHEIGHT" in window points.
inline constexpr const char* kFullscreenKey = "window.fullscreen";
inline constexpr const char* kWindowSizeKey = "window.size";

// Whether the event is the key press that switches full screen (F11, or
// Enter with Alt held; not a key held down repeating).
bool IsFullscreenToggle(const SDL_Event& e);

// Applies what the store kept, except what the flags said. A kept size is
// cut to the display's usable area; a damaged value is passed over.
void RestoreWindow(const GameStore& store, Window& window, bool sizeGiven, bool modeGiven);
// Stores the mode and the windowed size; false if the store refused.
bool RememberWindow(GameStore& store, const Window& window);

}  // namespace hl
