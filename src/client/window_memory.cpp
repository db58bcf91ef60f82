/*
 * Carries the window's mode and size between runs through the store. RestoreWindow reads both
 * entries, checks them and applies them to an open window, size first and mode second.
 * RememberWindow writes them back, and IsFullscreenToggle tests one event without touching either.
 */
#include "client/window_memory.h"

#include <algorithm>
#include <string>

#include "engine/window_size.h"

namespace hl {

namespace {

// Below this a window shows too little of the canvas to play in.
constexpr int kMinWidth = 320, kMinHeight = 180;

}  // namespace

bool IsFullscreenToggle(const SDL_Event& e) {
  if (e.type != SDL_KEYDOWN || e.key.repeat) return false;
  const SDL_Keycode key = e.key.keysym.sym;
  if (key == SDLK_F11) return true;
  return (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT) != 0;
}

void RestoreWindow(const GameStore& store, Window& window, bool sizeGiven, bool modeGiven) {
  if (!sizeGiven)
    if (std::optional<std::string> kept = store.Get(kWindowSizeKey)) {
      const std::optional<WindowSize> size = ParseWindowSize(*kept);
      if (size && size->width >= kMinWidth && size->height >= kMinHeight) {
        int w = size->width, h = size->height;
        SDL_Rect usable;
        int display = SDL_GetWindowDisplayIndex(window.sdl());
        if (display >= 0 && SDL_GetDisplayUsableBounds(display, &usable) == 0) {
          // The minimum wins over a tiny display. With 1920x1040 usable, a kept 2560x1440 becomes
          // 1920x1040; with a usable width of 300 the window still gets 320.
          w = std::min(w, std::max(usable.w, kMinWidth));
          h = std::min(h, std::max(usable.h, kMinHeight));
        }
        window.SetWindowedSize(w, h);
        SDL_SetWindowPosition(window.sdl(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
      }
    }
  if (!modeGiven)
    if (std::optional<std::string> kept = store.Get(kFullscreenKey);
        kept && (*kept == "1" || *kept == "0"))
      window.SetFullscreen(*kept == "1");
}

bool RememberWindow(GameStore& store, const Window& window) {
  int w = 0, h = 0;
  window.windowedSize(w, h);
  bool ok = store.Set(kFullscreenKey, window.fullscreen() ? "1" : "0");
  // A size under the minimum is not written, so the earlier entry stays. The second Set runs even
  // if the first failed.
  if (w >= kMinWidth && h >= kMinHeight)
    ok = store.Set(kWindowSizeKey, std::to_string(w) + "x" + std::to_string(h)) && ok;
  return ok;
}

}  // namespace hl
