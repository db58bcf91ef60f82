// hookline: reads the flags, opens what the run needs, then hands the engine
// to the window or to the headless loop. Bad flags or files exit with 2 and
// one line on stderr before anything is written.
#include <cstdio>
#include <exception>
#include <memory>
#include <string_view>
#include <vector>

#include "app/batch.h"
#include "app/options.h"
#include "app/runner.h"
#include "engine/engine.h"
#include "engine/log.h"

#ifdef HOOKLINE_HAS_CLIENT
#include "client/client.h"
#endif

namespace {

int Run(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  hl::Result<hl::AppOptions> options = hl::ParseArgs(args);
  if (!options) {
    hl::LogWarning(options.error());
    return 2;
  }
  if (options->action == hl::AppOptions::Action::Help) {
    std::fputs(hl::Usage().c_str(), stdout);
    return 0;
  }
  if (options->action == hl::AppOptions::Action::Version) {
    std::printf("hookline %s\n", HOOKLINE_VERSION);
    return 0;
  }
  if (options->batch > 0) return hl::RunBatch(*options);
#ifndef HOOKLINE_HAS_CLIENT
  if (!options->headless) {
    hl::LogWarning(
        "this build has no window; run a scene with --headless --seconds T (see --help)");
    return 2;
  }
#endif

#ifdef HOOKLINE_HAS_CLIENT
  hl::ClientOptions window;
  window.fullscreen = options->fullscreen;
  window.width = options->width;
  window.height = options->height;
  window.modeGiven = options->modeGiven;
  window.sizeGiven = options->sizeGiven;
  window.screenshotPath = options->screenshotPath;
  window.screenshotAt = options->screenshotAt;
  // Before the session: a run the window refuses must not have written anything.
  hl::ClientScreenPtr screen;
  if (!options->headless) {
    hl::Result<hl::ClientScreenPtr> opened = hl::OpenScreen(window);
    if (!opened) {
      hl::LogWarning(opened.error());
      return 2;
    }
    screen = std::move(*opened);
  }
#endif

  hl::Result<std::unique_ptr<hl::Session>> opened = hl::Session::Open(*options);
  if (!opened) {
    hl::LogWarning(opened.error());
    return 2;
  }
  // The session owns the preference store, which must outlive the engine:
  // objects may still store values while the scene is torn down. Both are on
  // the heap: a page runs its frames after main() has returned.
  struct Game {
    std::unique_ptr<hl::Session> session;
    hl::Engine engine;
  };
  std::unique_ptr<Game> game(new Game{std::move(*opened), hl::Engine(options->seed)});
  hl::Session& session = *game->session;
  hl::Engine& engine = game->engine;
  session.Start(engine);
  if (options->headless) return hl::RunHeadless(engine, session);

#ifdef HOOKLINE_HAS_CLIENT
  hl::Session* s = &session;
  hl::Engine* e = &engine;
  int code = hl::RunClient(
      engine, *screen, window, [s](hl::Engine& en) { s->BeforeFrame(en); },
      [s](hl::Engine& en) {
        s->AfterFrame(en);
        if (s->ShouldStop(en)) en.Quit();
      },
      [s, e](int code) {
        int finish = s->Finish(*e);
        return code != 0 ? code : finish;
      });
  if (code == hl::kStillRunning) {
    // The page's frames go on using them until it is closed.
    game.release();
    screen.release();
  }
  return code;
#else
  return 2;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  try {
    int code = Run(argc, argv);
#ifdef HOOKLINE_HAS_CLIENT
    // A page shows a run that ended before its first frame (a bad file).
    if (code != hl::kStillRunning)
      hl::ShowRunEnd(code);
    else
      code = 0;
#endif
    return code;
  } catch (const std::exception& e) {
    hl::LogWarning(std::string("internal error: ") + e.what() + "; please report it");
    return 1;
  }
}
