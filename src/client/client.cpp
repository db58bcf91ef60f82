#include "client/client.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "client/canvas_layout.h"
#include "client/frame_renderer.h"
#include "client/gamepads.h"
#include "client/input_mapper.h"
#include "client/mixer_audio.h"
#include "client/pad_haptics.h"
#include "client/screenshot.h"
#include "client/window.h"
#include "client/xdg_url_opener.h"
#include "engine/assets.h"
#include "engine/house_ads.h"
#include "engine/result.h"
#include "engine/ui/ui.h"

namespace hl {

namespace {

// A screenshot run steps a fixed 1/60 s so that the frame at a given game
// time is the same on every machine.
constexpr float kFixedFrame = 1.0f / 60;
// The physics steps one frame may take (0.1 s of play); frame times beyond
// that are cut to it so that game time and physics stay together.
constexpr int kMaxSteps = 5;

int Fail(const std::string& line) {
  std::fprintf(stderr, "hookline: %s\n", Printable(line).c_str());
  return 2;
}

// Whether a window event stops or restarts the loop; 0 for neither.
int PauseChange(const SDL_Event& e) {
  switch (e.type) {
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      return 1;
    case SDL_APP_DIDENTERFOREGROUND:
      return -1;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          return 1;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
          return -1;
        default:
          return 0;
      }
    default:
      return 0;
  }
}

// Puts the client's backends into the engine and takes them out again, so
// the engine never holds a backend that is gone.
struct Backends {
  Engine& engine;
  Backends(Engine& e, AudioBackend* a, HapticsBackend* h, UrlOpener* u, AdSdk* ads) : engine(e) {
    engine.SetAds(ads);
    engine.SetAudio(a);
    engine.SetHaptics(h);
    engine.SetUrls(u);
  }
  ~Backends() {
    engine.SetAds(nullptr);
    engine.SetAudio(nullptr);
    engine.SetHaptics(nullptr);
    engine.SetUrls(nullptr);
  }
};

}  // namespace

// The window and what draws into it, opened before the run starts.
struct ClientScreen {
  std::unique_ptr<Window> window;
  // Declared after the window and destroyed before it: it needs its context.
  FrameRenderer renderer;
};

void ClientScreenDeleter::operator()(ClientScreen* screen) const { delete screen; }

Result<ClientScreenPtr> OpenScreen(const ClientOptions& options) {
  if (!options.screenshotPath.empty()) {
    if (Result<void> ok = CheckWritable(options.screenshotPath); !ok) return Error{ok.error()};
    if (options.screenshotAt < 0)
      return Error{"--screenshot needs the game time to take it at: add --screenshot-at T"};
  }
  Result<std::unique_ptr<Window>> opened =
      Window::Open({options.width, options.height, options.fullscreen, false});
  if (!opened) return Error{opened.error()};
  ClientScreenPtr screen(new ClientScreen{std::move(*opened), {}});
  // A missing icon leaves the desktop's default; only a damaged one is news.
  const std::filesystem::path icon = assets::Root() / "icon" / "hookline-64.png";
  std::error_code ec;
  std::string why;
  if (std::filesystem::exists(icon, ec) && !screen->window->SetIcon(icon, why))
    std::fprintf(stderr, "hookline: cannot read the window icon %s (%s)\n",
                 Printable(icon.string()).c_str(), why.c_str());
  std::string error;
  if (!screen->renderer.Init(error))
    return Error{error + "; run with --headless to play without a window"};
  return screen;
}

int RunClient(Engine& engine, ClientScreen& screen, const ClientOptions& options,
              const std::function<void(Engine&)>& beforeFrame,
              const std::function<void(Engine&)>& afterFrame) {
  const bool screenshot = !options.screenshotPath.empty();
  Window& window = *screen.window;
  FrameRenderer& renderer = screen.renderer;

  Gamepads pads;
  InputMapper input(&pads);
  MixerAudio audio;
  audio.Open();
  PadHaptics haptics(pads);
  XdgUrlOpener urls;
  // A phone SDK loads and notifies on threads of its own; so does this one.
  HouseAds ads(engine, HouseAds::Mode::Worker, true);
  Backends installed(engine, &audio, &haptics, &urls, &ads);
  if (!engine.onInput) ui::Install(engine);
  engine.maxStepsPerFrame = kMaxSteps;

  SDL_DisplayMode mode;
  int display = SDL_GetWindowDisplayIndex(window.sdl());
  int hz = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0
               ? mode.refresh_rate
               : 60;
  // A little under the refresh period, so that a real vsync always sets the pace.
  const double frameBudget = 0.9 / hz;

  bool paused = false;
  Uint64 last = SDL_GetPerformanceCounter();
  const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
  while (true) {
    CanvasLayout layout = LayoutCanvas(window.points());
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) engine.Quit();
      // A screenshot run is a recording: it never waits for the window.
      if (int change = PauseChange(e); change != 0 && !screenshot) paused = change > 0;
      pads.Handle(e);
      input.Handle(e, engine, layout);
    }
    if (engine.quitRequested()) break;
    if (paused) {
      // Nothing runs in the background; a returning window resumes without
      // the time it was away.
      SDL_WaitEventTimeout(nullptr, 100);
      last = SDL_GetPerformanceCounter();
      continue;
    }

    layout = LayoutCanvas(window.points());
    ui::SetCanvasSize(layout.size);
    input.Update(engine, layout);
    if (beforeFrame) beforeFrame(engine);

    Uint64 now = SDL_GetPerformanceCounter();
    float dt = static_cast<float>((now - last) / ticks);
    last = now;
    dt = screenshot ? kFixedFrame : std::min(dt, kMaxSteps * engine.time.fixedDeltaTime);
    engine.Frame(dt);
    if (afterFrame) afterFrame(engine);

    int pw = 0, ph = 0;
    window.pixels(pw, ph);
    renderer.Draw(engine, layout, pw, ph, dt);
    if (screenshot && engine.time.time + Time::kMarkSlack >= options.screenshotAt) {
      Result<void> written = WriteScreenshot(options.screenshotPath, pw, ph);
      if (!written) return Fail(written.error());
      return 0;
    }
    window.Swap();
    if (!screenshot) {
      // Where the driver ignores vsync (a virtual display), keep to the
      // display's rate rather than spinning.
      double spent = (SDL_GetPerformanceCounter() - now) / ticks;
      if (spent < frameBudget) SDL_Delay(static_cast<Uint32>((frameBudget - spent) * 1000));
    }
  }
  if (screenshot) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "the game ended at %.2f s, before --screenshot-at %g; no screenshot written",
                  engine.time.time, options.screenshotAt);
    return Fail(line);
  }
  return 0;
}

}  // namespace hl
