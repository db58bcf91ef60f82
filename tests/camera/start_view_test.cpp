// Every fighter's start position is in the drawn view at the start of the
// match, from both follow cameras, at every window shape: a window narrower
// than 16:9 widens the vertical angle and keeps 16:9's horizontal view.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/render/camera.h"
#include "engine/render/drawn_camera.h"
#include "game/fighters/ai_controller.h"
#include "game/fighters/player_controller.h"
#include "scenes/scenes.h"

namespace hl {
namespace {

constexpr float kFrame = 1 / 60.0f;

struct Size {
  int w, h;
};
const Size kSizes[] = {{1280, 720}, {2400, 1080}, {1024, 768}, {1080, 2400}, {540, 960}};

float Tan(float degrees) { return std::tan(degrees * kDeg2Rad * 0.5f); }

TEST(StartView, NarrowWindowsKeepTheHorizontalViewOfSixteenByNine) {
  Camera cam;
  cam.fieldOfView = 60;
  const float wide = 16.0f / 9;
  for (Size s : kSizes) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    const float aspect = static_cast<float>(s.w) / s.h;
    const float fov = cam.DrawnFieldOfView(aspect);
    if (aspect >= wide) {
      EXPECT_FLOAT_EQ(fov, 60) << "16:9 and wider draw the authored angle";
    } else {
      EXPECT_GT(fov, 60);
      EXPECT_NEAR(Tan(fov) * aspect, Tan(60) * wide, 1e-4f) << "the same horizontal view";
    }
    EXPECT_LT(fov, 180);
  }
  EXPECT_FLOAT_EQ(cam.DrawnFieldOfView(0), 60) << "a window with no height keeps the angle";
}

// The full match, four red bots with the player against five blue bots.
struct Match {
  Engine engine{1};
  explicit Match(const char* camera) {
    EXPECT_TRUE(assets::LoadSettings(engine.settings));
    engine.settings.Set("camera", camera);
    engine.settings.Set("ad.fill", "never");
    for (auto [key, value] : {std::pair{"RedTeamCount", 4},
                              {"BlueTeamCount", 5},
                              {"GameKill", 1},
                              {"GameTime", 0},
                              {"MaxCount", 5}})
      engine.prefs().SetInt(key, value);
    RegisterScenes(engine);
    engine.LoadScene(1);
    engine.Frame(kFrame);
    EXPECT_EQ(engine.setupError(), "");
  }
  std::vector<std::pair<std::string, Vec3>> Fighters() {
    std::vector<std::pair<std::string, Vec3>> out;
    for (Component* c : engine.scene().components())
      if ((dynamic_cast<PlayerController*>(c) || dynamic_cast<AiController*>(c)) &&
          c->gameObject().activeInHierarchy())
        out.emplace_back(c->gameObject().name, c->transform().position());
    return out;
  }
};

// Whether `at` is inside the view drawn from `pose` at `aspect`, with a
// small margin so that a fighter standing on the edge does not count.
bool InView(const Camera& cam, const CameraPose& pose, float aspect, Vec3 at) {
  const float tanY = Tan(cam.DrawnFieldOfView(aspect)), tanX = tanY * aspect;
  const Vec3 rel = at - pose.position;
  const float depth = Dot(rel, pose.rotation * Vec3::Forward());
  return depth > cam.nearClip &&
         std::fabs(Dot(rel, pose.rotation * Vec3::Right())) < depth * tanX * 0.98f &&
         std::fabs(Dot(rel, pose.rotation * Vec3::Up())) < depth * tanY * 0.98f;
}

TEST(StartView, EveryWindowShapeSeesEveryStartPositionThatSixteenByNineSees) {
  for (const char* camera : {"CameraMovement", "TopDownCamera"}) {
    SCOPED_TRACE(camera);
    Match m(camera);
    const auto fighters = m.Fighters();
    ASSERT_EQ(fighters.size(), 10u);
    // The countdown holds everyone still; the camera settles on the player.
    for (int i = 0; i < 200; ++i) m.engine.Frame(kFrame);
    Camera* cam = Camera::Main(m.engine.scene());
    ASSERT_NE(cam, nullptr);
    const CameraPose pose = m.engine.scene().System<DrawnCamera>().PoseOf(*cam);
    int seenAtSixteenByNine = 0;
    for (const auto& [name, at] : fighters) {
      if (!InView(*cam, pose, 16.0f / 9, at)) continue;
      ++seenAtSixteenByNine;
      for (Size s : kSizes)
        EXPECT_TRUE(InView(*cam, pose, static_cast<float>(s.w) / s.h, at))
            << name << " is cut at " << s.w << "x" << s.h;
    }
    EXPECT_GE(seenAtSixteenByNine, 4) << "the player and the bots beside it";
  }
}

}  // namespace
}  // namespace hl
