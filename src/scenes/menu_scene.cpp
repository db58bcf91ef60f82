// Scene 0: the main menu. Its canvas, shop and settings are added here as
// they are built.
#include "engine/engine.h"
#include "scenes/scenes.h"
#include "scenes/services.h"

namespace hl {

void BuildMenuScene(Scene& scene) {
  AddServices(scene);
  GameObject& camera = scene.CreateObject("Main Camera");
  camera.transform().SetPositionAndRotation({0, 10, -10}, Euler(45, 0, 0));

  scene.CreateObject("Ground");
}

}  // namespace hl
