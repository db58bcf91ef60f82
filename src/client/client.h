#pragma once
// The windowed client: a window with the 3D view and the interface, input
// from mouse, touch, keyboard and pads, sound, pad rumble and web addresses,
// all fed to and drawn from the engine's models. The client knows no game
// class; it plays whatever scene the engine holds.
#include <functional>
#include <string>

#include "engine/engine.h"
#include "engine/result.h"

namespace hl {

struct ClientOptions {
  bool fullscreen = false;
  int width = 1280, height = 720;
  std::string screenshotPath;
  double screenshotAt = -1;
};

// What a windowed run needs, checked before the run writes anything: the
// screenshot flags and path, and a display on which a window with OpenGL 3.3
// opens (one is opened hidden and closed again). An error is one line.
Result<void> CheckClient(const ClientOptions& options);

// Opens the window and runs the engine at the display's pace until the game quits (or, with a
// screenshot asked for, until the frame at game time screenshotAt has been written). beforeFrame
// runs before every engine frame (input scripts), afterFrame after it (dumps). Returns the exit
// code: 0, or 2 after printing one line on stderr (no display: suggest --headless; unwritable
// screenshot path; ...).
int RunClient(Engine& engine, const ClientOptions& options,
              const std::function<void(Engine&)>& beforeFrame,
              const std::function<void(Engine&)>& afterFrame);

}  // namespace hl
