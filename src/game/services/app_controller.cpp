#include "game/services/app_controller.h"

#include "engine/engine.h"

namespace hl {

// Held, not pressed: a back button held across a scene load still quits.
void AppController::OnFrame() {
  if (engine().input.GetKey(Key::Escape)) engine().Quit();
}

}  // namespace hl
