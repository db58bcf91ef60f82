#include "game/services/app_controller.h"

#include "engine/engine.h"

namespace hl {

// A press, not the key being held: the press that closes the shop must not
// quit on the next frame, nor must a key still held from the scene before.
void AppController::OnFrame() {
  if (!engine().input.GetKeyDown(Key::Escape)) return;
  for (const BackStep& step : backSteps_)
    if (step()) return;
  engine().Quit();
}

}  // namespace hl
