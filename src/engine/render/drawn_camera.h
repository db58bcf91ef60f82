#pragma once
// Where the view is drawn from. A camera moved only on physics steps (50 a
// second) would stand still on one frame in six at 60 frames a second and
// judder; this scene system records the main camera's pose after every
// physics step and, while nothing else has written the camera since, draws
// it between the last two step poses by the engine's step fraction (one step
// behind, on a smooth path). A camera moved on frame ticks is drawn where it
// stands. The game never sees the drawn pose: transforms, rays and dumps keep
// the real one. Only the drawing code asks for it, so headless runs never
// create this system.
#include <cstdint>

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/scene.h"

namespace hl {

class Camera;

struct CameraPose {
  Vec3 position;
  Quat rotation;
};

class DrawnCamera : public SceneSystem {
 public:
  explicit DrawnCamera(Scene& scene) : scene_(&scene) {}
  void Step(float dt) override;

  // The pose to draw `camera` from at the scene's current game time; asked
  // once per drawn frame. A camera found written since the last step is
  // drawn where it stands until two steps in a row have moved it alone.
  CameraPose PoseOf(const Camera& camera);

 private:
  Scene* scene_;
  Ref<Camera> camera_;  // the camera the poses below belong to
  CameraPose previous_, last_;
  uint64_t written_ = 0;  // the camera's writes as of the last step
  int steps_ = 0;         // steps in a row that alone moved camera_, up to 2
};

}  // namespace hl
