#pragma once
// The SDL window with its OpenGL 3.3 core context (resizable, high-DPI aware,
// optionally desktop fullscreen, vsync adaptive where the driver has it).
#include <filesystem>
#include <memory>
#include <string>

#include "engine/math.h"
#include "engine/result.h"

struct SDL_Window;

namespace hl {

struct WindowSettings {
  int width = 1280, height = 720;
  bool fullscreen = false;
  bool hidden = false;  // for benchmarks: draws without showing
};

class Window {
 public:
  // Fails with one line naming the problem, e.g. no display.
  static Result<std::unique_ptr<Window>> Open(const WindowSettings& settings);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  Vec2 points() const;  // size in window points
  bool fullscreen() const;
  // Switches between the window and desktop full screen; the windowed size
  // is kept to come back to.
  void SetFullscreen(bool on);
  // The size in points the window has, or comes back to, when not full screen.
  void windowedSize(int& w, int& h) const;
  // Sets the windowed size (in full screen, the one it comes back to).
  void SetWindowedSize(int w, int h);
  void pixels(int& w, int& h) const;  // drawable size in pixels
  void Swap();
  // Sets the window's icon from a PNG (the assets' icon/hookline-64.png);
  // false, with the reason in `error`, when the file cannot be read.
  bool SetIcon(const std::filesystem::path& png, std::string& error);
  SDL_Window* sdl() const { return window_; }

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool sdlStarted_ = false;
  int windowedW_ = 0, windowedH_ = 0;  // while full screen
};

}  // namespace hl
