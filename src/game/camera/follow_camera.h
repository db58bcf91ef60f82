#pragma once
// Puts the match's follow camera on the camera object: the component the
// "camera" setting names, with the view it is authored with. Both views look
// down steeply from the south at the player, close enough that the fighters
// read clearly and far enough to see most of the arena on a 16:9 screen.
#include <string_view>

#include "engine/math.h"

namespace hl {

class GameObject;
class Transform;

// The setting that picks the follow camera, and its two values.
inline constexpr std::string_view kCameraSetting = "camera";
inline constexpr std::string_view kCameraMovementName = "CameraMovement";
inline constexpr std::string_view kTopDownCameraName = "TopDownCamera";

// The authored view: the camera stands this high above the player and this
// far south of it, looking at it (about 63 degrees down).
inline constexpr float kFollowHeight = 15;
inline constexpr float kFollowBack = 7.5f;
// How quickly the top-down camera's spring catches up, seconds.
inline constexpr float kTopDownSmoothTime = 0.35f;

// Places the camera at the authored view of `player` and adds the follow
// camera `which` names (a Camera too if the object has none). Any other value
// is authored content that does not hold together: the run stops through
// Engine::FailSetup and nothing is added. Returns whether it was added. Call
// it once the player stands at its start: CameraMovement keeps the offset it
// finds when the scene's build ends.
bool AddFollowCamera(GameObject& cameraObject, Transform& player, std::string_view which);

}  // namespace hl
