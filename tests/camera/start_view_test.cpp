// Every fighter's start position is in the drawn view at the start of the
// match, from both follow cameras, at every window shape: a window narrower
// than 16:9 widens the vertical angle and keeps 16:9's horizontal view.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/render/drawn_camera.h"
#include "engine/render/mesh_renderer.h"
#include "fixtures/match_fixture.h"
#include "game/fighters/ai_controller.h"
#include "game/fighters/player_controller.h"

namespace hl {
namespace {

struct Size {
  int w, h;
};
const Size kSizes[] = {{1280, 720}, {2400, 1080}, {1024, 768}, {1080, 2400}, {540, 960}};

float Tan(float degrees) {
  return std::tan(degrees * kDeg2Rad * 0.5f);
}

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
struct Match : fixture::AuthoredMatch {
  explicit Match(const char* camera) {
    engine.settings.Set("camera", camera);
    Teams(4, 5);
    KillLimit(5);
    EXPECT_TRUE(Load());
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
    m.Frames(200);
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

// Whether a drawn box or plane with its top near the floor covers the ground
// point (x, z): the arena's banks and river, or the backdrop beyond the walls.
bool Covered(Scene& scene, float x, float z) {
  for (Component* c : scene.components()) {
    auto* mr = dynamic_cast<MeshRenderer*>(c);
    if (!mr || !mr->isActiveAndEnabled()) continue;
    if (mr->shape != Primitive::Box && mr->shape != Primitive::Plane) continue;
    const Transform& t = mr->transform();
    const Vec3 scale = t.lossyScale();
    const Vec3 centre = t.position() + t.rotation() * mr->offset;
    const Vec3 half{mr->size.x * scale.x * 0.5f, mr->size.y * scale.y * 0.5f,
                    mr->size.z * scale.z * 0.5f};
    const float top = centre.y + (mr->shape == Primitive::Box ? half.y : 0);
    if (top < -1.5f || top > 0.05f) continue;  // a wall or a roof, not ground
    if (std::fabs(x - centre.x) <= half.x && std::fabs(z - centre.z) <= half.z) return true;
  }
  return false;
}

TEST(StartView, EveryPartOfEveryViewShowsGroundNotVoid) {
  for (const char* camera : {"CameraMovement", "TopDownCamera"}) {
    SCOPED_TRACE(camera);
    Match m(camera);
    m.Frames(200);
    Camera* cam = Camera::Main(m.engine.scene());
    ASSERT_NE(cam, nullptr);
    const CameraPose pose = m.engine.scene().System<DrawnCamera>().PoseOf(*cam);
    const Vec3 right = pose.rotation * Vec3::Right(), up = pose.rotation * Vec3::Up(),
               forward = pose.rotation * Vec3::Forward();
    for (Size s : kSizes) {
      const float aspect = static_cast<float>(s.w) / s.h;
      const float tanY = Tan(cam->DrawnFieldOfView(aspect)), tanX = tanY * aspect;
      // A grid of screen points out to the corners, each followed to the floor.
      for (int i = 0; i <= 8; ++i)
        for (int j = 0; j <= 8; ++j) {
          const float sx = -1 + i / 4.0f, sy = -1 + j / 4.0f;
          const Vec3 dir = forward + right * (sx * tanX) + up * (sy * tanY);
          SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + " at screen (" +
                       std::to_string(sx) + ", " + std::to_string(sy) + ")");
          ASSERT_LT(dir.y, 0) << "the view looks above the horizon";
          const float t = (0 - pose.position.y) / dir.y;
          const Vec3 floor = pose.position + dir * t;
          EXPECT_LT(t * Dot(dir, forward), cam->farClip) << "the floor is beyond the far clip";
          EXPECT_TRUE(Covered(m.engine.scene(), floor.x, floor.z))
              << "nothing drawn under (" << floor.x << ", " << floor.z << ")";
        }
    }
  }
}

}  // namespace
}  // namespace hl
