// The match's follow camera as the setting picks it: which component goes on
// the camera with which view, a bad setting stopping the run, and both
// cameras drawn on a smooth path while the player walks at 60 frames a second.
#include "game/camera/follow_camera.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "camera_fixture.h"
#include "engine/dump.h"
#include "engine/render/drawn_camera.h"
#include "game/camera/camera_movement.h"
#include "game/camera/top_down_camera.h"

namespace hl::test {
namespace {

const Vec3 kAuthoredOffset{0, kFollowHeight, -kFollowBack};

TEST_F(CameraTest, TheSettingPicksTheFollowCameraAndItsAuthoredView) {
  target().SetPosition({3, 0.2f, -2});
  ASSERT_TRUE(AddFollowCamera(*camera, target(), "CameraMovement"));
  auto* movement = camera->GetComponent<CameraMovement>();
  ASSERT_NE(movement, nullptr);
  EXPECT_EQ(camera->GetComponent<TopDownCamera>(), nullptr);
  // The offset is taken where the camera was put, looking at the player.
  EXPECT_EQ(movement->player.get(), &target());
  ExpectNear(movement->relCameraPos, kAuthoredOffset);
  EXPECT_LT(Angle(cam().forward(), target().position() - cam().position()), 0.05f);
  EXPECT_TRUE(engine.setupError().empty());

  GameObject& other = engine.CreateObject("Other Camera");
  ASSERT_TRUE(AddFollowCamera(other, target(), "TopDownCamera"));
  auto* topDown = other.GetComponent<TopDownCamera>();
  ASSERT_NE(topDown, nullptr);
  EXPECT_NE(other.GetComponent<Camera>(), nullptr);
  EXPECT_EQ(other.GetComponent<CameraMovement>(), nullptr);
  EXPECT_EQ(topDown->m_Target.get(), &target());
  EXPECT_EQ(topDown->m_Height, kFollowHeight);
  EXPECT_EQ(topDown->m_Distane, kFollowBack);
  EXPECT_EQ(topDown->m_Angle, 0);
  EXPECT_EQ(topDown->m_ShoothSpeed, kTopDownSmoothTime);
  // Put at its goal from the start, so the match does not open with a swoop.
  const Vec3 start = other.transform().position();
  ExpectNear(start, Vec3{3, 0, -2} + kAuthoredOffset);
  Frames(30);
  ExpectNear(other.transform().position(), start, 1e-4f);
}

TEST_F(CameraTest, AnUnknownCameraSettingStopsTheRunAndAddsNothing) {
  for (const char* bad : {"topdowncamera", "", "Camera Movement"}) {
    SCOPED_TRACE(bad);
    GameObject& o = engine.CreateObject("Bad Camera");
    EXPECT_FALSE(AddFollowCamera(o, target(), bad));
    EXPECT_EQ(o.GetComponent<CameraMovement>(), nullptr);
    EXPECT_EQ(o.GetComponent<TopDownCamera>(), nullptr);
    EXPECT_EQ(o.GetComponent<Camera>(), nullptr);
  }
  // The first report wins; it names the value and what would do.
  EXPECT_NE(engine.setupError().find("\"topdowncamera\""), std::string::npos);
  EXPECT_NE(engine.setupError().find("CameraMovement or TopDownCamera"), std::string::npos);
}

TEST_F(CameraTest, BothCamerasDumpTheirFieldsByName) {
  ASSERT_TRUE(AddFollowCamera(*camera, target(), "CameraMovement"));
  GameObject& other = engine.CreateObject("Other Camera");
  ASSERT_TRUE(AddFollowCamera(other, target(), "TopDownCamera"));
  Steps(1);
  const auto dump = nlohmann::ordered_json::parse(DumpState(engine));
  auto fields = [&](std::string_view object, std::string_view type) {
    for (const auto& o : dump["objects"])
      if (o["name"] == object)
        for (const auto& c : o["components"])
          if (c["type"] == type) return c;
    return nlohmann::ordered_json();
  };
  auto keys = [](const nlohmann::ordered_json& c) {
    std::vector<std::string> k;
    for (const auto& [key, value] : c.items()) k.push_back(key);
    return k;
  };
  const auto movement = fields("Main Camera", "CameraMovement");
  EXPECT_EQ(keys(movement),
            (std::vector<std::string>{"type", "enabled", "smooth", "player", "relCameraPos",
                                      "relCameraPosMag", "newPos"}));
  EXPECT_EQ(movement["player"], "Player");
  EXPECT_EQ(movement["relCameraPos"], nlohmann::ordered_json({0.0, kFollowHeight, -kFollowBack}));
  const auto topDown = fields("Other Camera", "TopDownCamera");
  EXPECT_EQ(keys(topDown),
            (std::vector<std::string>{"type", "enabled", "m_Target", "m_Height", "m_Distane",
                                      "m_Angle", "m_ShoothSpeed", "refVelocity"}));
  EXPECT_EQ(topDown["m_Target"], "Player");
  EXPECT_EQ(topDown["m_Distane"], kFollowBack);
}

struct SmoothFollowTest : CameraTest, ::testing::WithParamInterface<const char*> {
  // The drawn camera's displacement per frame along the walk, while the
  // player walks steadily east at 60 frames a second.
  std::vector<float> Walk(float seconds) {
    DrawnCamera& drawn = scene().System<DrawnCamera>();
    player->AddComponent<Walker>().velocity = {4, 0, 0};
    Camera& view = *camera->GetComponent<Camera>();
    std::vector<float> moved;
    float last = drawn.PoseOf(view).position.x;
    for (int i = 0, n = static_cast<int>(seconds * 60); i < n; ++i) {
      engine.Frame(kFrame);
      const float x = drawn.PoseOf(view).position.x;
      moved.push_back(x - last);
      last = x;
    }
    return moved;
  }
};

TEST_P(SmoothFollowTest, TheDrawnCameraNeverStepsBackOrJumpsWhileThePlayerWalks) {
  ASSERT_TRUE(AddFollowCamera(*camera, target(), GetParam()));
  const std::vector<float> moved = Walk(4);
  // Past the first half second (the drawn camera waits two steps, then both
  // pick up speed smoothly), every frame moves it on, and by nearly as much
  // as the frame before.
  const float full = 4.0f / 60;
  for (size_t i = 30; i < moved.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_GT(moved[i], 0);
    EXPECT_LT(moved[i], full * 1.1f);
    EXPECT_NEAR(moved[i], moved[i - 1], full * 0.08f);
  }
  // By the end it keeps pace with the player.
  EXPECT_NEAR(moved.back(), full, full * 0.05f);
}
INSTANTIATE_TEST_SUITE_P(BothCameras, SmoothFollowTest,
                         ::testing::Values("CameraMovement", "TopDownCamera"));

TEST_F(CameraTest, AStepMovedCameraIsDrawnAtMostOneStepBehind) {
  DrawnCamera& drawn = scene().System<DrawnCamera>();
  ASSERT_TRUE(AddFollowCamera(*camera, target(), "CameraMovement"));
  player->AddComponent<Walker>().velocity = {4, 0, 0};
  Camera& view = *camera->GetComponent<Camera>();
  Frames(120);
  // Moved on physics steps only, the real camera stands still on one frame
  // in six: the judder the drawing removes.
  int still = 0;
  Vec3 last = cam().position();
  for (int i = 0; i < 60; ++i) {
    engine.Frame(kFrame);
    const CameraPose pose = drawn.PoseOf(view);
    if (cam().position() == last) ++still;
    last = cam().position();
    EXPECT_LE(Distance(pose.position, cam().position()), 4.0f * 0.02f * 1.05f);
  }
  EXPECT_EQ(still, 10);
}

// A client frame may take at most a few steps; the time beyond them is
// dropped, so game time runs ahead of the steps from then on.
TEST_F(CameraTest, AfterASlowFrameTheDrawnCameraStillGlides) {
  engine.maxStepsPerFrame = 3;
  DrawnCamera& drawn = scene().System<DrawnCamera>();
  ASSERT_TRUE(AddFollowCamera(*camera, target(), "CameraMovement"));
  player->AddComponent<Walker>().velocity = {4, 0, 0};
  Camera& view = *camera->GetComponent<Camera>();
  Frames(120);
  engine.Frame(0.5f);
  Frames(30);
  float last = drawn.PoseOf(view).position.x;
  for (int i = 0; i < 60; ++i) {
    engine.Frame(kFrame);
    const float x = drawn.PoseOf(view).position.x;
    EXPECT_GT(x - last, 4.0f / 60 * 0.5f) << i;
    last = x;
  }
}

TEST_F(CameraTest, ACameraWrittenOnFrameTicksIsDrawnWhereItStands) {
  DrawnCamera& drawn = scene().System<DrawnCamera>();
  ASSERT_TRUE(AddFollowCamera(*camera, target(), "TopDownCamera"));
  player->AddComponent<Walker>().velocity = {4, 0, 0};
  Camera& view = *camera->GetComponent<Camera>();
  for (int i = 0; i < 90; ++i) {
    engine.Frame(kFrame);
    const CameraPose pose = drawn.PoseOf(view);
    EXPECT_EQ(pose.position, cam().position());
    EXPECT_EQ(pose.rotation, cam().rotation());
  }
  // Once it stops being written it is drawn where it stopped, not between
  // stale step poses.
  camera->GetComponent<TopDownCamera>()->SetEnabled(false);
  for (int i = 0; i < 30; ++i) {
    engine.Frame(kFrame);
    EXPECT_EQ(drawn.PoseOf(view).position, cam().position());
  }
}

}  // namespace
}  // namespace hl::test
