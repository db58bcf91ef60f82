#include "game/camera/follow_camera.h"

#include <string>

#include "engine/engine.h"
#include "engine/render/camera.h"
#include "game/camera/camera_movement.h"
#include "game/camera/top_down_camera.h"

namespace hl {

bool AddFollowCamera(GameObject& cameraObject, Transform& player, std::string_view which) {
  if (which != kCameraMovementName && which != kTopDownCameraName) {
    cameraObject.engine().FailSetup(
        "setting \"" + std::string(kCameraSetting) + "\" is \"" + std::string(which) + "\"; use " +
        std::string(kCameraMovementName) + " or " + std::string(kTopDownCameraName));
    return false;
  }
  // Building defers the creation hooks until the fields below are set, also
  // when the caller is not building a scene: CameraMovement takes its
  // offset from where the camera stands when it is created.
  Scene& scene = cameraObject.scene();
  scene.BeginBuild();
  if (!cameraObject.GetComponent<Camera>()) cameraObject.AddComponent<Camera>();
  Transform& cam = cameraObject.transform();
  if (which == kCameraMovementName) {
    const Vec3 offset{0, kFollowHeight, -kFollowBack};
    cam.SetPositionAndRotation(player.position() + offset, LookRotation(-offset));
    cameraObject.AddComponent<CameraMovement>().player = &player;
  } else {
    Vec3 ground = player.position();
    ground.y = 0;
    cam.SetPosition(ground + Vec3{0, kFollowHeight, -kFollowBack});
    cam.LookAt(ground);
    auto& topDown = cameraObject.AddComponent<TopDownCamera>();
    topDown.m_Target = &player;
    topDown.m_Height = kFollowHeight;
    topDown.m_Distane = kFollowBack;
    topDown.m_Angle = 0;
    topDown.m_ShoothSpeed = kTopDownSmoothTime;
  }
  scene.EndBuild();
  return true;
}

}  // namespace hl
