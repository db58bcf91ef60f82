#include "client/client.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cstdio>
#include <utility>

#include "client/canvas_layout.h"
#include "client/frame_renderer.h"
#include "client/gamepads.h"
#include "client/input_mapper.h"
#include "client/mixer_audio.h"
#include "client/pad_haptics.h"
#include "client/screenshot.h"
#include "client/sdl_url_opener.h"
#include "client/window.h"
#include "client/window_attention.h"
#include "client/window_memory.h"
#include "engine/assets.h"
#include "engine/house_ads.h"
#include "engine/log.h"
#include "engine/prefs.h"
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

// Whether the window's mode and size are kept between runs: natively, not in a page.
#ifdef __EMSCRIPTEN__
constexpr bool kKeepsWindow = false;
#else
constexpr bool kKeepsWindow = true;
#endif

int Fail(const std::string& line) {
  LogWarning(line);
  return 2;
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

#ifdef __EMSCRIPTEN__
EM_JS(void, SavePageNow, (), {
  if (Module.hooklineSaveNow) Module.hooklineSaveNow();
});
EM_JS(void, ShowPageEnd, (int code), {
  if (Module.hooklineEnded) Module.hooklineEnded(code);
});
void ShowRunEnd(int code) {
  ShowPageEnd(code);
}
#else
void ShowRunEnd(int) {}
#endif

// The window and what draws into it, opened before the run starts.
struct ClientScreen {
  std::unique_ptr<Window> window;
  // Declared after the window and destroyed before it: it needs its context.
  FrameRenderer renderer;
};

void ClientScreenDeleter::operator()(ClientScreen* screen) const {
  delete screen;
}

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
    LogWarning("cannot read the window icon " + icon.string() + " (" + why + ")");
  std::string error;
  if (!screen->renderer.Init(error))
    return Error{error + "; run with --headless to play without a window"};
  return screen;
}

// Everything one run of frames holds, together in one object so that a page
// can keep it on the heap and run its frames from the browser's loop.
class ClientLoop {
 public:
  ClientLoop(Engine& engine, ClientScreen& screen, const ClientOptions& options,
             std::function<void(Engine&)> beforeFrame, std::function<void(Engine&)> afterFrame)
      : engine_(engine),
        screen_(screen),
        options_(options),
        beforeFrame_(std::move(beforeFrame)),
        afterFrame_(std::move(afterFrame)),
        input_(&pads_),
        haptics_(pads_),
  // A phone SDK loads and notifies on threads of its own; so does this
  // one, except in a page without threads, where the work runs in frames.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
        ads_(engine, HouseAds::Mode::Inline, true),
#else
        ads_(engine, HouseAds::Mode::Worker, true),
#endif
        installed_(engine, &audio_, &haptics_, &urls_, &ads_) {
    audio_.Open();
    // Mappings for pads SDL does not know yet, if the data folder has some.
    std::string why;
    const std::filesystem::path mappings = assets::Root() / "gamecontrollerdb.txt";
    if (pads_.available() && Gamepads::AddMappings(mappings, why) == 0 && !why.empty())
      LogWarning("cannot read the pad mappings " + mappings.string() + " (" + why + ")");
    if (!engine.onInput) ui::Install(engine);
    engine.maxStepsPerFrame = kMaxSteps;
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(screen.window->sdl());
    int hz = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0
                 ? mode.refresh_rate
                 : 60;
    // A little under the refresh period, so that a real vsync always sets the pace.
    frameBudget_ = 0.9 / hz;
    // A screenshot run is a recording: the same flags give the same window.
    // A page's canvas is the page's to size.
    if (options.screenshotPath.empty() && kKeepsWindow)
      RestoreWindow(engine.gameStore(), *screen.window, options.sizeGiven, options.modeGiven);
#ifdef __EMSCRIPTEN__
    engine.onSaved = [this] { saveAsked_ = true; };
#endif
    last_ = SDL_GetPerformanceCounter();
  }
#ifdef __EMSCRIPTEN__
  ~ClientLoop() {
    engine_.onSaved = nullptr;
  }
#endif

  // One frame: events, the engine's step, the drawing. False once the run
  // is over; Finish then tells how it ended.
  bool Pass();
  int Finish() const;

 private:
  Engine& engine_;
  ClientScreen& screen_;
  const ClientOptions options_;
  const std::function<void(Engine&)> beforeFrame_, afterFrame_;
  Gamepads pads_;
  InputMapper input_;
  MixerAudio audio_;
  PadHaptics haptics_;
  SdlUrlOpener urls_;
  HouseAds ads_;
  // Last: taken out of the engine before the backends it names go.
  Backends installed_;
  double frameBudget_ = 1.0 / 60;
  const double ticks_ = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last_ = 0;
  WindowAttention attention_;
  bool paused_ = false;
  bool shot_ = false;
  int code_ = 0;
  int commits_ = 0;
  bool saveAsked_ = false;
};

bool ClientLoop::Pass() {
  const bool screenshot = !options_.screenshotPath.empty();
  Window& window = *screen_.window;
  CanvasLayout layout = LayoutCanvas(window.points());
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) engine_.Quit();
    if (IsFullscreenToggle(e)) {
      window.SetFullscreen(!window.fullscreen());
      continue;  // the game never sees the Enter of Alt+Enter
    }
    // A screenshot run is a recording: it never waits for the window, and
    // plays on as if the player never left it.
    if (!screenshot) {
      WindowAttention::Change change = attention_.Handle(e, engine_);
      if (change != WindowAttention::Change::None) {
        paused_ = change == WindowAttention::Change::Hidden;
        // Nothing is heard from a window nobody sees, in either scene.
        audio_.SetSuspended(paused_);
      }
    }
    pads_.Handle(e);
    input_.Handle(e, engine_, layout);
  }
  if (engine_.quitRequested()) {
    if (!screenshot && kKeepsWindow && !RememberWindow(engine_.gameStore(), window))
      LogWarning("the window's mode and size could not be kept for the next start");
    return false;
  }
  if (paused_) {
    // Nothing runs in the background; a returning window resumes without
    // the time it was away. A page is not called while hidden anyway.
#ifndef __EMSCRIPTEN__
    SDL_WaitEventTimeout(nullptr, 100);
#endif
    last_ = SDL_GetPerformanceCounter();
    return true;
  }

  layout = LayoutCanvas(window.points());
  ui::SetCanvasSize(layout.size);
  input_.Update(engine_, layout);
  if (beforeFrame_) beforeFrame_(engine_);

  Uint64 now = SDL_GetPerformanceCounter();
  float dt = static_cast<float>((now - last_) / ticks_);
  last_ = now;
  dt = screenshot ? kFixedFrame : std::min(dt, kMaxSteps * engine_.time.fixedDeltaTime);
  engine_.Frame(dt);
  if (afterFrame_) afterFrame_(engine_);
#ifdef __EMSCRIPTEN__
  // A purchase or a reward is copied to the page's storage right away, however
  // recently something else was.
  if (int c = engine_.prefs().commits(); c != commits_ || saveAsked_) {
    commits_ = c;
    saveAsked_ = false;
    SavePageNow();
  }
#endif

  int pw = 0, ph = 0;
  window.pixels(pw, ph);
  screen_.renderer.Draw(engine_, layout, pw, ph, dt);
  input_.SetDrawnView(screen_.renderer.lastView());
  if (screenshot && engine_.time.time + Time::kMarkSlack >= options_.screenshotAt) {
    Result<void> written = WriteScreenshot(options_.screenshotPath, pw, ph);
    if (!written) code_ = Fail(written.error());
    shot_ = true;
    return false;
  }
  window.Swap();
#ifndef __EMSCRIPTEN__
  if (!screenshot) {
    // Where the driver ignores vsync (a virtual display), keep to the
    // display's rate rather than spinning. A page is paced by the browser.
    double spent = (SDL_GetPerformanceCounter() - now) / ticks_;
    if (spent < frameBudget_) SDL_Delay(static_cast<Uint32>((frameBudget_ - spent) * 1000));
  }
#endif
  return true;
}

int ClientLoop::Finish() const {
  if (shot_ || code_ != 0) return code_;
  if (!options_.screenshotPath.empty()) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "the game ended at %.2f s, before --screenshot-at %g; no screenshot written",
                  engine_.time.time, options_.screenshotAt);
    return Fail(line);
  }
  return 0;
}

int RunClient(Engine& engine, ClientScreen& screen, const ClientOptions& options,
              const std::function<void(Engine&)>& beforeFrame,
              const std::function<void(Engine&)>& afterFrame,
              const std::function<int(int)>& ended) {
#ifdef __EMSCRIPTEN__
  // The browser shows a frame only once control is back with it, so each
  // frame runs from its animation frame and this returns at once. The loop
  // and what it refers to live on the heap for the page's life.
  struct Run {
    ClientLoop loop;
    std::function<int(int)> ended;
  };
  auto* run = new Run{ClientLoop(engine, screen, options, beforeFrame, afterFrame), ended};
  emscripten_set_main_loop_arg(
      [](void* p) {
        auto* r = static_cast<Run*>(p);
        if (r->loop.Pass()) return;
        emscripten_cancel_main_loop();
        int code = r->loop.Finish();
        std::function<int(int)> done = std::move(r->ended);
        delete r;
        ShowRunEnd(done ? done(code) : code);
      },
      run, 0, false);
  return kStillRunning;
#else
  ClientLoop loop(engine, screen, options, beforeFrame, afterFrame);
  while (loop.Pass()) {
  }
  int code = loop.Finish();
  return ended ? ended(code) : code;
#endif
}

}  // namespace hl
