#include "scenes/services.h"

#include "engine/scene.h"
#include "game/services/advertising_controller.h"
#include "game/services/app_controller.h"
#include "game/services/vibration_controller.h"

namespace hl {

void AddServices(Scene& scene, QuitKey quit) {
  scene.CreateObject("Haptics").AddComponent<VibrationController>();
  scene.CreateObject("Advertising").AddComponent<AdvertisingController>();
  if (quit == QuitKey::Included) scene.CreateObject("QuitKey").AddComponent<AppController>();
}

}  // namespace hl
