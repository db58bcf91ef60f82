/*
 * Step shifts the camera's newest pose into a two-entry history and notes its write count. PoseOf
 * compares that count with the current one, then blends the two poses or returns the real one.
 */
#include "engine/render/drawn_camera.h"

#include "engine/engine.h"
#include "engine/render/camera.h"

namespace hl {
namespace {

// Writes to a transform or to any of its parents, which move it as well.
uint64_t Writes(const Transform& t) {
  uint64_t n = 0;
  for (const Transform* p = &t; p; p = p->parent()) n += p->version();
  return n;
}

CameraPose RealPose(const Transform& t) {
  return {t.position(), t.rotation()};
}

}  // namespace

void DrawnCamera::Step(float /*dt*/) {
  Camera* cam = Camera::Main(*scene_);
  if (!cam) {
    camera_.reset();
    steps_ = 0;
    return;
  }
  if (camera_.get() != cam) {
    camera_ = cam;
    steps_ = 0;
  }
  const Transform& t = cam->transform();
  // After a camera change previous_ still holds the old camera's pose, so blending waits for a
  // second step.
  previous_ = last_;
  last_ = RealPose(t);
  written_ = Writes(t);
  if (steps_ < 2) ++steps_;
}

CameraPose DrawnCamera::PoseOf(const Camera& camera) {
  const Transform& t = camera.transform();
  if (Writes(t) != written_) steps_ = 0;
  if (camera_.get() != &camera || steps_ < 2) return RealPose(t);
  const float alpha = scene_->engine().stepFraction();
  return {Lerp(previous_.position, last_.position, alpha),
          Slerp(previous_.rotation, last_.rotation, alpha)};
}

}  // namespace hl
