/*
 * The typed pulses funnel through VibrateWithType, which turns the enum value into the backend's
 * pulse name; TriggerDefault skips that mapping and sends a name of its own.
 */
#include "game/services/vibration_controller.h"

#include "engine/haptics.h"

namespace hl {

std::string_view HapticName(HapticType type) {
  switch (type) {
    case HapticType::Selection:
      return "selection";
    case HapticType::LightImpact:
      return "light";
    case HapticType::MediumImpact:
      return "medium";
    case HapticType::HeavyImpact:
      return "heavy";
  }
  // Reached only by a value outside the enumerators, such as a cast integer, which then pulses as
  // a selection.
  return "selection";
}

void VibrationController::OnStart() {
  engine().DontDestroyOnLoad(gameObject());
}

void VibrationController::VibrateWithTypeSelection() {
  VibrateWithType(HapticType::Selection);
}

void VibrationController::VibrateWithTypeLIGHTIMPACT() {
  VibrateWithType(HapticType::LightImpact);
}

void VibrationController::VibrateWithTypeMEDIUMIMPACT() {
  VibrateWithType(HapticType::MediumImpact);
}

void VibrationController::VibrateWithTypeHAIDIMPACT() {
  VibrateWithType(HapticType::HeavyImpact);
}

void VibrationController::VibrateWithType(HapticType type) {
  engine().haptics().Pulse(HapticName(type));
}

void VibrationController::TriggerDefault() {
  engine().haptics().Pulse("default");
}

}  // namespace hl
