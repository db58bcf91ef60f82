#pragma once
// The tag strings the authored scenes give their objects. Comparisons are
// exact and case-sensitive.
#include <string_view>

namespace hl {

struct Tags {
  static constexpr std::string_view player = "Player";
  static constexpr std::string_view enemy = "Enemy";
  static constexpr std::string_view gameController = "GameController";
  static constexpr std::string_view fader = "Fader";
  static constexpr std::string_view wall = "Wall";
  static constexpr std::string_view hookLeader = "HookLeader";
  static constexpr std::string_view hookNode = "HookNode";
  static constexpr std::string_view terrain = "Terrain";
  static constexpr std::string_view cylinder = "Cylinder";
  static constexpr std::string_view riverObs = "RiverObs";
};

// The ground half the bots wander on to the right of the river; tested by
// the bots' ground ray, not part of the table above.
constexpr std::string_view kRightGroundTag = "RightGround";

}  // namespace hl
