// Scene 1: the match arena. Fighters, walls, poles and the HUD are added here
// as they are built.
#include "engine/engine.h"
#include "game/services/tags.h"
#include "scenes/scenes.h"
#include "scenes/services.h"

namespace hl {

void BuildMatchScene(Scene& scene) {
  AddServices(scene);
  GameObject& camera = scene.CreateObject("Main Camera");
  camera.transform().SetPositionAndRotation({0, 20, -12}, Euler(60, 0, 0));

  GameObject& ground = scene.CreateObject("Ground");
  ground.tag = kRightGroundTag;
}

}  // namespace hl
