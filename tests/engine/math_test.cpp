#include "engine/math.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace hl;

namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MathTest, WorkedRotations) {
  ExpectNear(AngleAxis(90, Vec3::Up()) * Vec3::Forward(), {1, 0, 0});
  const float r = 10 * std::sqrt(2.0f);
  ExpectNear(AngleAxis(45, Vec3::Up()) * Vec3{0, 10, -20}, {-r, 10, -r});
  ExpectNear(Euler(0, 90, 0).Forward(), {1, 0, 0});
}

TEST(MathTest, EulerAnglesRoundTrip) {
  for (Vec3 e : {Vec3{10, 20, 30}, Vec3{0, 270, 0}, Vec3{350, 45, 5}}) {
    Vec3 back = Euler(e).EulerAngles();
    ExpectNear(back, e, 1e-2f);
  }
  EXPECT_NEAR(YawRotation(-30).Yaw(), 330, 1e-3);
}

TEST(MathTest, LookRotationPointsForwardAndKeepsUp) {
  Quat q = LookRotation({1, 0, 1});
  ExpectNear(q.Forward(), Vec3{1, 0, 1}.Normalized());
  ExpectNear(q.Up(), {0, 1, 0});
  EXPECT_EQ(LookRotation(Vec3::Zero()), Quat::Identity());
  // Straight up with up as the hint still gives a valid rotation.
  Quat up = LookRotation(Vec3::Up());
  ExpectNear(up.Forward(), {0, 1, 0});
  EXPECT_TRUE(up.IsFinite());
}

TEST(MathTest, ReflectionFromToAndAngles) {
  ExpectNear(Reflect({1, 0, -1}, {0, 0, 1}), {1, 0, 1});
  ExpectNear(FromToRotation(Vec3::Forward(), {1, 0, 0}) * Vec3::Forward(), {1, 0, 0});
  ExpectNear(FromToRotation(Vec3::Forward(), Vec3::Back()) * Vec3::Forward(), Vec3::Back());
  EXPECT_NEAR(Angle(Quat::Identity(), YawRotation(110)), 110, 1e-2);
  EXPECT_NEAR(Angle(Vec3::Forward(), Vec3::Right()), 90, 1e-4);
}

TEST(MathTest, InterpolationClampsAndTakesTheShortWay) {
  EXPECT_EQ(Lerp(0.0f, 10.0f, 2.0f), 10.0f);
  EXPECT_EQ(Lerp(0.0f, 10.0f, -1.0f), 0.0f);
  EXPECT_NEAR(LerpAngle(350, 10, 0.5f), 360, 1e-4);
  ExpectNear(Slerp(Quat::Identity(), YawRotation(90), 0.5f).Forward(), YawRotation(45).Forward());
  ExpectNear(Slerp(Quat::Identity(), YawRotation(90), 7).Forward(), {1, 0, 0});
  // At the far end a wide turn lands exactly on its target, and a rotation
  // that is not a number still gives the identity.
  const Quat far = YawRotation(150);
  EXPECT_EQ(Slerp(YawRotation(-20), far, 1), far.Normalized());
  EXPECT_EQ(Slerp(Quat{std::nanf(""), 0, 0, 1}, far, 1), Quat::Identity());
}

TEST(MathTest, SmoothDampSettlesWithoutOvershoot) {
  Vec3 pos, vel;
  Vec3 goal{10, 0, 0};
  float maxX = 0;
  for (int i = 0; i < 600; ++i) {
    pos = SmoothDamp(pos, goal, vel, 0.5f, 1.0f / 60);
    maxX = std::max(maxX, pos.x);
  }
  ExpectNear(pos, goal, 1e-3f);
  EXPECT_LE(maxX, 10.0f);
  // After one smoothing time a critically damped spring has covered most of the way.
  Vec3 p2, v2;
  for (int i = 0; i < 30; ++i) p2 = SmoothDamp(p2, goal, v2, 0.5f, 1.0f / 60);
  EXPECT_GT(p2.x, 5.0f);
  EXPECT_LT(p2.x, 9.9f);
}

}  // namespace
