#include "client/window.h"

#include <SDL.h>
#include <stb_image.h>
#include <stdlib.h>

#include <cstring>

namespace hl {

namespace {

constexpr const char* kDesktopId = "org.hookline.Hookline";
constexpr const char* kX11Class = "SDL_VIDEO_X11_WMCLASS";
constexpr const char* kWaylandId = "SDL_VIDEO_WAYLAND_WMCLASS";

}  // namespace

Result<std::unique_ptr<Window>> Window::Open(const WindowSettings& settings) {
  if (settings.width <= 0 || settings.height <= 0)
    return Error{"the window size must be positive; pass --size WxH, e.g. --size 1280x720"};
  // Touches are read as touches; mouse events made from them would press twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
#if defined(__linux__) && !defined(__ANDROID__)
  // Probing for a display that is not there makes SDL's backends print
  // their own complaints; the environment already says there is none.
  auto set = [](const char* name) {
    const char* v = SDL_getenv(name);
    return v && *v;
  };
  if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER"))
    return Error{
        "cannot open a window: no display found (DISPLAY and WAYLAND_DISPLAY are unset); "
        "run with --headless to play without a window"};
#endif
  // The desktop matches the window to its entry, org.hookline.Hookline.desktop,
  // by its class (X11) or application id (Wayland), which SDL reads from the
  // environment when it makes the window. A value the player set stays; ours
  // is taken out again so that nothing the game starts inherits it.
  const bool classSet = !SDL_getenv(kX11Class) && SDL_setenv(kX11Class, kDesktopId, 0) == 0;
  const bool idSet = !SDL_getenv(kWaylandId) && SDL_setenv(kWaylandId, kDesktopId, 0) == 0;
  struct Unset {
    bool classSet, idSet;
    ~Unset() {
      if (classSet) unsetenv(kX11Class);
      if (idSet) unsetenv(kWaylandId);
    }
  } unset{classSet, idSet};
  std::unique_ptr<Window> w(new Window);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    return Error{std::string("cannot open a window (") + SDL_GetError() +
                 "): no display? run with --headless to play without a window"};
  w->sdlStarted_ = true;
  // Without a display SDL falls back to drawing nowhere; unless asked for
  // by name, that is no window for a player.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
      !(asked && *asked)) {
    const char* x = SDL_getenv("DISPLAY");
    const char* wl = SDL_getenv("WAYLAND_DISPLAY");
    return Error{std::string("cannot open a window: no display could be reached (DISPLAY=") +
                 (x ? x : "") + ", WAYLAND_DISPLAY=" + (wl ? wl : "") +
                 "); run with --headless to play without a window"};
  }
#ifdef __EMSCRIPTEN__
  // WebGL 2, which is OpenGL ES 3.0: the shaders are written for it too.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  w->window_ = SDL_CreateWindow("Hookline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                settings.width, settings.height, flags);
  if (!w->window_)
    return Error{std::string("cannot open a window (") + SDL_GetError() +
                 "); run with --headless to play without a window"};
  w->windowedW_ = settings.width;
  w->windowedH_ = settings.height;
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_)
    return Error{std::string("cannot get OpenGL 3.3 for the window (") + SDL_GetError() +
                 "); update the graphics driver or run with --headless"};
  SDL_GL_MakeCurrent(w->window_, w->context_);
  // Adaptive vsync tears rather than stalls on a late frame; not every driver has it.
  if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  return w;
}

Window::~Window() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Vec2 Window::points() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

bool Window::fullscreen() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::SetFullscreen(bool on) {
  if (on == fullscreen()) return;
  if (on) SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
  SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  // Some window managers hand back the full-screen size; the window returns
  // to the one it had.
  if (!on) SDL_SetWindowSize(window_, windowedW_, windowedH_);
}

void Window::windowedSize(int& w, int& h) const {
  if (fullscreen()) {
    w = windowedW_;
    h = windowedH_;
  } else {
    SDL_GetWindowSize(window_, &w, &h);
  }
}

void Window::SetWindowedSize(int w, int h) {
  windowedW_ = w;
  windowedH_ = h;
  if (!fullscreen()) SDL_SetWindowSize(window_, w, h);
}

void Window::pixels(int& w, int& h) const {
  SDL_GL_GetDrawableSize(window_, &w, &h);
}

bool Window::SetIcon(const std::filesystem::path& png, std::string& error) {
  int w = 0, h = 0, n = 0;
  unsigned char* rgba = stbi_load(png.string().c_str(), &w, &h, &n, 4);
  if (!rgba) {
    error = stbi_failure_reason();
    return false;
  }
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(rgba, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface) {
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
  } else {
    error = SDL_GetError();
  }
  stbi_image_free(rgba);
  return surface != nullptr;
}

void Window::Swap() {
  SDL_GL_SwapWindow(window_);
}

}  // namespace hl
