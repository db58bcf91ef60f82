#pragma once
// The back key (escape; the pad's B and the phone's back button arrive as
// escape too): each press closes the topmost thing open, and with nothing
// open it quits the application.
#include <functional>
#include <vector>

#include "engine/component.h"

namespace hl {

class AppController : public Component {
 public:
  HL_COMPONENT(AppController)
  void OnFrame() override;

  // One step back: closes what it stands for if that is open and says so.
  using BackStep = std::function<bool()>;
  // Steps are tried topmost first, in the order added.
  void AddBackStep(BackStep step) { backSteps_.push_back(std::move(step)); }

 private:
  std::vector<BackStep> backSteps_;
};

}  // namespace hl
