#include "client/poses.h"

#include <cmath>

#include "engine/render/animator.h"

namespace hl {

namespace {

constexpr int kStayWalking = 1;
constexpr int kStayDead = 10;

// 0..1 over the lunge: a quick reach to full by a fifth of it, then a decay
// that lands softly on still.
float LungeEnvelope(float s) {
  constexpr float kReach = 0.2f;
  if (!(s >= 0) || s >= 1) return 0;
  if (s < kReach) return std::sin(0.5f * kPi * s / kReach);
  float rest = 1 - (s - kReach) / (1 - kReach);
  return rest * rest;
}

Mat4 Translation(Vec3 t) {
  return Compose(t, Quat::Identity(), Vec3::One());
}

}  // namespace

bool Pose::still() const {
  return offset == Vec3::Zero() && rotation == Quat::Identity() && scale == Vec3::One();
}

Pose PoseOf(const Animator& animator, float now) {
  Pose pose;
  const int stay = animator.GetInteger("Stay");
  if (stay == kStayDead) {
    // Dead without a "Dead" trigger (set straight to 10) lies from the start.
    float deadAt = animator.LastTrigger("Dead");
    float s = deadAt < 0 ? 1 : Clamp01((now - deadAt) / kDeadFallSeconds);
    // A topple speeds up as it goes, so the fall eases in.
    pose.rotation = AngleAxis(-90 * s * s, Vec3::Right());
    pose.pivot = {0, kDeadLieHeight, 0};
    return pose;
  }

  Quat turn = Quat::Identity();
  if (stay == kStayWalking) {
    float phase = kPi * now / kWalkStepSeconds;
    // Highest over each foot, leaning towards it.
    pose.offset.y = kWalkBobHeight * std::fabs(std::sin(phase));
    turn = AngleAxis(kWalkSwayDegrees * std::sin(phase), Vec3::Forward());
  }
  float hookAt = animator.LastTrigger("Hook");
  if (hookAt >= 0) {
    float a = LungeEnvelope((now - hookAt) / kHookLungeSeconds);
    if (a > 0) {
      pose.offset.z += kHookLungeDistance * a;
      pose.scale = {1 + 0.5f * kHookSquash * a, 1 - kHookSquash * a, 1 + 0.5f * kHookSquash * a};
      turn = AngleAxis(kHookLeanDegrees * a, Vec3::Right()) * turn;
    }
  }
  pose.rotation = turn;
  return pose;
}

Mat4 PoseMatrix(const Pose& pose) {
  return Translation(pose.offset + pose.pivot) * Compose(Vec3::Zero(), pose.rotation, pose.scale) *
         Translation(-pose.pivot);
}

Mat4 PosedWorld(const Pose& pose, Vec3 position, Quat rotation, Vec3 scale) {
  constexpr float kTiny = 1e-6f;
  if (std::fabs(scale.x) < kTiny || std::fabs(scale.y) < kTiny || std::fabs(scale.z) < kTiny)
    return Mat4{};
  Mat4 world = Compose(position, rotation, scale);
  Mat4 inverse = Compose(Vec3::Zero(), Quat::Identity(), {1 / scale.x, 1 / scale.y, 1 / scale.z}) *
                 Compose(Vec3::Zero(), rotation.Inverse(), Vec3::One()) * Translation(-position);
  return world * PoseMatrix(pose) * inverse;
}

}  // namespace hl
