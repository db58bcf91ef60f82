#include "scenes/services.h"

#include "engine/house_ads.h"
#include "engine/scene.h"
#include "game/services/advertising_controller.h"
#include "game/services/app_controller.h"
#include "game/services/vibration_controller.h"

namespace hl {

void AddServices(Scene& scene, QuitKey quit) {
  scene.CreateObject("Haptics").AddComponent<VibrationController>();
  scene.CreateObject("Advertising").AddComponent<AdvertisingController>();
  // The ads' panels are proved now, not when the first card opens.
  CheckHouseAdPanels(scene);
  if (quit == QuitKey::Included) scene.CreateObject("QuitKey").AddComponent<AppController>();
}

}  // namespace hl
