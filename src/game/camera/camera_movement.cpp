/*
 * Picks a goal point on each physics step and moves the camera part of the way there. OnCreate
 * stores the offset the goals are built from, and ViewingPosCheck writes the first clear candidate
 * to newPos. When none is clear, newPos keeps the earlier goal.
 */
#include "game/camera/camera_movement.h"

#include "engine/engine.h"
#include "engine/physics/physics.h"

namespace hl {

void CameraMovement::OnCreate() {
  Transform* target = player.get();
  if (!target) return;
  relCameraPos = transform().position() - target->position();
  relCameraPosMag = relCameraPos.Length() - kPlayerClearance;
}

void CameraMovement::OnPhysicsStep() {
  Transform* target = player.get();
  if (!target) return;
  const Vec3 standardPos = target->position() + relCameraPos;
  const Vec3 abovePos = target->position() + Vec3::Up() * relCameraPosMag;
  // Unseen, the view needs no clear line to the player.
  if (engine().headless) newPos = standardPos;
  for (int i = 0; i < kCandidates && !engine().headless; ++i) {
    // With five candidates t runs 0, 0.25, 0.5, 0.75, 1.
    const float t = static_cast<float>(i) / (kCandidates - 1);
    if (ViewingPosCheck(Lerp(standardPos, abovePos, t))) break;
  }
  // A share of the remaining distance: smooth 1.5 and a step of 0.02 s cover 3% of it.
  const float step = smooth * engine().time.deltaTime;
  transform().SetPosition(Lerp(transform().position(), newPos, step));
}

bool CameraMovement::ViewingPosCheck(Vec3 checkPos) {
  Transform* target = player.get();
  RaycastHit hit;
  if (Raycast(gameObject().scene(), checkPos, target->position() - checkPos, hit,
              relCameraPosMag) &&
      hit.transform != target)
    return false;
  newPos = checkPos;
  return true;
}

}  // namespace hl
