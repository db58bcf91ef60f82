#pragma once
// Quits the application while escape (the phone's back button) is held.
#include "engine/component.h"

namespace hl {

class AppController : public Component {
 public:
  HL_COMPONENT(AppController)
  void OnFrame() override;
};

}  // namespace hl
