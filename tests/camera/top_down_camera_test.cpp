// TopDownCamera: where its offset puts the camera, that it looks at the
// target's ground point, and that without a target it stays put.
#include "game/camera/top_down_camera.h"

#include <cmath>

#include "camera_fixture.h"

namespace hl::test {
namespace {

struct TopDownCameraTest : CameraTest {
  TopDownCamera* topDown = nullptr;
  void Add(bool withTarget = true) {
    topDown = &camera->AddComponent<TopDownCamera>();
    if (withTarget) topDown->m_Target = &target();
  }
  Vec3 Ground() const {
    Vec3 g = topDown->m_Target->position();
    g.y = 0;
    return g;
  }
  void ExpectLooksAtGround() {
    EXPECT_LT(Angle(cam().forward(), Ground() - cam().position()), 0.05f);
    EXPECT_LT(Angle(cam().right(), Cross(Vec3::Up(), cam().forward())), 0.05f);
  }
};

TEST_F(TopDownCameraTest, DefaultsStandTheCameraSouthWestOfTheGroundPoint) {
  Add();
  EXPECT_EQ(topDown->m_Height, 10);
  EXPECT_EQ(topDown->m_Distane, 20);
  EXPECT_EQ(topDown->m_Angle, 45);
  EXPECT_EQ(topDown->m_ShoothSpeed, 0.5f);
  target().SetPosition({2, 0.2f, -3});
  Frames(600);
  const float s = 10 * std::sqrt(2.0f);
  ExpectNear(cam().position(), Ground() + Vec3{-s, 10, -s}, 1e-3f);
  ExpectNear(topDown->refVelocity, Vec3::Zero(), 1e-3f);
  ExpectLooksAtGround();
}

struct AngleCase {
  float angle;
  Vec3 offset;  // from the ground point, with height 10 and distance 20
};
struct TopDownAngleTest : TopDownCameraTest, ::testing::WithParamInterface<AngleCase> {};

// A positive turn takes forward (0, 0, 1) towards right (1, 0, 0), so the
// offset (0, 10, -20) swings from south to west. The target stands on a
// step: its height never lifts the camera.
TEST_P(TopDownAngleTest, TheTurnSwingsTheOffsetAboutUpAndTheTargetsHeightNeverLiftsIt) {
  Add();
  topDown->m_Angle = GetParam().angle;
  target().SetPosition({-4, 3, 5});
  Frames(600);
  ExpectNear(cam().position(), Vec3{-4, 0, 5} + GetParam().offset, 1e-3f);
  ExpectLooksAtGround();
}
INSTANTIATE_TEST_SUITE_P(Turns, TopDownAngleTest,
                         ::testing::Values(AngleCase{0, {0, 10, -20}}, AngleCase{90, {-20, 10, 0}},
                                           AngleCase{180, {0, 10, 20}},
                                           AngleCase{-90, {20, 10, 0}}));

TEST_F(TopDownCameraTest, EasesWithTheSmoothDampStepOnEveryFrameTick) {
  Add();
  topDown->m_Angle = 0;
  Vec3 pos = cam().position(), vel;
  const Vec3 goal = Vec3{0, 0, 0} + Vec3{0, 10, -20};
  for (int i = 0; i < 30; ++i) {
    engine.Frame(kFrame);
    // The first frame also runs the step before it (OnStart).
    pos = SmoothDamp(pos, goal, vel, 0.5f, kFrame);
    if (i == 0) pos = SmoothDamp(pos, goal, vel, 0.5f, kFrame);
    ExpectNear(cam().position(), pos, 1e-4f);
    ExpectNear(topDown->refVelocity, vel, 1e-4f);
  }
}

TEST_F(TopDownCameraTest, WithoutATargetTheCameraStaysWhereItIs) {
  cam().SetPositionAndRotation({1, 2, 3}, Euler(30, 40, 0));
  const Vec3 p = cam().position();
  const Quat q = cam().rotation();
  Add(/*withTarget=*/false);
  engine.Frame(kFrame);  // before the first frame and the first frame
  Frames(10);
  EXPECT_EQ(cam().position(), p);
  EXPECT_EQ(cam().rotation(), q);
  EXPECT_EQ(topDown->refVelocity, Vec3::Zero());

  // Once the target is gone it stops where it got to.
  topDown->m_Target = &target();
  Frames(10);
  EXPECT_NE(cam().position(), p);
  engine.Destroy(player);
  Frames(1);  // a destroyed object goes at the end of its frame
  const Vec3 reached = cam().position();
  const Quat facing = cam().rotation();
  Frames(10);
  EXPECT_EQ(cam().position(), reached);
  EXPECT_EQ(cam().rotation(), facing);
}

}  // namespace
}  // namespace hl::test
