#pragma once
// Small pieces the chain leader and the hook head share.
#include <span>
#include <vector>

#include "engine/engine.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace hl {

class Collider;
class GameObject;
class Transform;

// Where the follow step takes a node standing at `position` with `rotation`
// behind a predecessor at `prevPosition` whose up axis is `prevUp`. The
// rotation is the interpolated one, before the transform normalises it.
struct FollowedPose {
  Quat rotation;
  Vec3 position;
};
FollowedPose FollowPose(Vec3 prevPosition, Vec3 prevUp, Vec3 position, Quat rotation,
                        float distance, float rate);

// The follow step of the kinematic chain: turns `node` about the vertical axis
// towards `prev` and moves it to `distance` behind `prev`, keeping its own
// height. `rate` is the interpolation factor (step time x damping), clamped to
// 0..1, so with a rate of 1 the node snaps onto the line from `prev` through
// its old place.
void FollowStep(const Transform& prev, Transform& node, float distance, float rate);
// The same behind a predecessor's pose given as its position and up axis.
void FollowStep(Vec3 prevPosition, Vec3 prevUp, Transform& node, float distance, float rate);

// The collider that stands for a fighter (or any thrower) in collision
// switches: its capsule if it has one, else its first collider; null if none.
Collider* BodyCollider(const GameObject& obj);

// A stored skin number as an index into `count` skins: out-of-range numbers
// (a stale or hand-edited preference) fall back to skin 0.
int SkinIndex(int stored, int count);

// Switches on look `index` of a skin array. A slot the template left empty is
// made first, under `owner`, from the look of that index in `looks`: a throw
// shows one skin, chosen before its links are laid, so the others are never
// made at all (a chain of 70 links would otherwise carry three hidden looks
// per link through every move).
void ShowLook(GameObject& owner, std::vector<Ref<GameObject>>& skins,
              std::span<const Template> looks, int index);

// Switches collisions between the two objects' body colliders off or back on;
// does nothing when either has no collider.
void IgnoreBodies(const GameObject& a, const GameObject& b, bool ignore);

}  // namespace hl
