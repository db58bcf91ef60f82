#pragma once
// The poses the client draws for an Animator's parameters, in place of
// authored clips. A pose depends on the model and the game time alone, so a
// replayed frame looks the same, and it only changes what is drawn: the
// game's transforms stay as the game left them. The renderer applies it to
// the MeshRenderers of the Animator's object and of its children.
//   "Stay" 1    walking: a bob on every step and a sway from side to side
//   "Stay" 10   dead: tipped over backwards, easing in after the "Dead" trigger
//   "Hook"      after each trigger, a short lunge forward with a squash
//   "Stay" 0    still (as is any other value)
#include "client/gl_math.h"

namespace hl {

class Animator;

// Sizes are in the animated object's own space, where its origin is at the
// fighter's feet, y up and z forward.
inline constexpr float kWalkStepSeconds = 0.32f;  // one step: one bob, half a sway
inline constexpr float kWalkBobHeight = 0.07f;
inline constexpr float kWalkSwayDegrees = 4;
inline constexpr float kDeadFallSeconds = 0.3f;
// Lying, the body's axis is this far above the origin: a capsule of the
// fighters' width then rests on the ground rather than sinking into it.
inline constexpr float kDeadLieHeight = 0.25f;
inline constexpr float kHookLungeSeconds = 0.25f;
inline constexpr float kHookLungeDistance = 0.3f;
inline constexpr float kHookSquash = 0.18f;  // share of the height lost at the lunge's peak
inline constexpr float kHookLeanDegrees = 12;

// Turn and scale about `pivot`, then move by `offset`.
struct Pose {
  Vec3 offset = Vec3::Zero();
  Quat rotation;
  Vec3 scale = Vec3::One();
  Vec3 pivot = Vec3::Zero();

  bool still() const;
};

// The pose of the animator's object at game time `now`.
Pose PoseOf(const Animator& animator, float now);

// The pose as a matrix in the object's own space.
Mat4 PoseMatrix(const Pose& pose);

// What turns world matrices of the shapes under an object placed at
// (position, rotation, scale) into their posed ones: world * pose * world⁻¹.
// The identity for an object scaled to nothing, which shows nothing anyway.
Mat4 PosedWorld(const Pose& pose, Vec3 position, Quat rotation, Vec3 scale);

}  // namespace hl
