#pragma once
// The one fighter: the player and every bot are built here, for the match,
// the fixture scenes, the tests and the benches alike, so a test meets the
// fighter a player meets. A fighter is a rigid body with a capsule, an
// animation controller, a figure in its team's colour, a hook launcher on
// its shoot point, a health bar and (bots) a level label and a nav agent;
// the player also carries a ring under its feet and its kill-sound source.
#include <string>

#include "engine/math.h"

namespace hl {

class AiController;
class Fighter;
class GameObject;
class PlayerController;
class Scene;

struct FighterSpec {
  std::string name;         // object name: "Player", "RedBot0", ...
  bool player = false;      // the player is always red
  bool red = true;          // a bot's team
  std::string displayName;  // a bot's name in the results; the player's comes from "Name"
  Vec3 position;            // on the ground; the template lifts it to the foot height
  float yaw = 0;            // degrees; 0 faces +z
  float speed = 3.5f;       // the player's Speed, or a bot's nav agent speed
};

// The player's health bar; bots colour theirs by team when they start.
inline constexpr Color kPlayerBarColor{0.3f, 0.9f, 0.35f, 1};

Fighter& BuildFighter(Scene& scene, const FighterSpec& spec);
PlayerController& BuildPlayer(Scene& scene, const FighterSpec& spec);
AiController& BuildBot(Scene& scene, const FighterSpec& spec);

}  // namespace hl
