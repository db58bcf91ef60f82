#pragma once
// The hints of the player's first match: how to move, aim and throw in the
// control mode the menu set, over the match until the first throw, then
// fading. Whether a match has been played is kept in the game's own store,
// so the hints show in one match only.
#include <string_view>

#include "engine/component.h"
#include "engine/handle.h"

namespace hl {

class Text;

class FirstRunHints : public Component {
 public:
  HL_COMPONENT(FirstRunHints)
  void OnStart() override;
  void OnFrame() override;

  Ref<GameObject> Overlay;  // the hints' panel
  Ref<Text> MoveHint;
  Ref<Text> AimHint;
  Ref<Text> ThrowHint;

  // The store's key: present once the player has thrown in a match.
  static constexpr std::string_view kPlayedKey = "firstMatchThrown";
  static constexpr float kFadeSeconds = 1;

  // The lines for a control mode: 1 the aim stick, otherwise the hook button.
  struct Lines {
    std::string_view move, aim, hook;
  };
  static Lines LinesFor(int joystickActive);

 private:
  void Fade();
  bool fading_ = false;
};

}  // namespace hl
