#pragma once
// The windowed client: a window with the 3D view and the interface, input
// from mouse, touch, keyboard and pads, sound, pad rumble and web addresses,
// all fed to and drawn from the engine's models. The client knows no game
// class; it plays whatever scene the engine holds.
#include <functional>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/result.h"

namespace hl {

struct ClientOptions {
  bool fullscreen = false;
  int width = 1280, height = 720;
  // Given by flags: these win over the mode and size the last run kept.
  bool modeGiven = false, sizeGiven = false;
  std::string screenshotPath;
  double screenshotAt = -1;
};

// The open window with its renderer. It is opened before the run writes
// anything, so that a run the display refuses leaves no trace.
struct ClientScreen;
struct ClientScreenDeleter {
  void operator()(ClientScreen* screen) const;
};
using ClientScreenPtr = std::unique_ptr<ClientScreen, ClientScreenDeleter>;

// Checks the screenshot flags and path (without creating the file), then
// opens the window and its OpenGL 3.3 renderer. An error is one line (no
// display: suggest --headless; unwritable screenshot path; ...).
Result<ClientScreenPtr> OpenScreen(const ClientOptions& options);

// Runs the engine in the open window at the display's pace until the game quits (or, with a
// screenshot asked for, until the frame at game time screenshotAt has been written). beforeFrame
// runs before every engine frame (input scripts), afterFrame after it (dumps); ended gets the
// run's exit code when it is over (0, or 2 after printing one line on stderr: the screenshot
// could not be written or the game ended before its time) and gives the final one.
//
// Natively this returns what ended returned. In a page it returns kStillRunning at once: the
// frames run from the browser's loop, so everything they use (engine, screen, what the callbacks
// capture) must outlive main(), and ShowRunEnd gets ended's result after the last frame.
inline constexpr int kStillRunning = -1;
int RunClient(Engine& engine, ClientScreen& screen, const ClientOptions& options,
              const std::function<void(Engine&)>& beforeFrame,
              const std::function<void(Engine&)>& afterFrame, const std::function<int(int)>& ended);

// In a page: covers the canvas with how the run ended, the last error line for a failed run,
// "tap to play again" otherwise (quitting means nothing there). Natively nothing.
void ShowRunEnd(int code);

}  // namespace hl
