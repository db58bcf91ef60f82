#pragma once
// Short haptic pulses for the player's hits and level-ups, on the engine's
// haptics backend (pad rumble in the client, a recorder headless). Lives for
// the whole run: its object survives scene loads, and a copy that a later
// scene brings along removes itself.
#include <string_view>

#include "game/services/singleton.h"

namespace hl {

enum class HapticType { Selection, LightImpact, MediumImpact, HeavyImpact };

// The backend's pulse name for a haptic type.
std::string_view HapticName(HapticType type);

class VibrationController : public Singleton<VibrationController> {
 public:
  HL_COMPONENT(VibrationController)
  void OnStart() override;
  void OnDisable() override {}

  void VibrateWithTypeSelection();
  void VibrateWithTypeLIGHTIMPACT();
  void VibrateWithTypeMEDIUMIMPACT();
  void VibrateWithTypeHAIDIMPACT();
  void VibrateWithType(HapticType type);
  // The device's default vibration rather than a haptic pattern.
  virtual void TriggerDefault();
};

}  // namespace hl
