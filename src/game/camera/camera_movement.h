#pragma once
// Keeps the match camera at the offset it had from the player when it was
// made, and eases it there on every physics step. When something stands
// between camera and player it climbs towards a point straight above the
// player until the view is clear; the rotation stays as authored. Relies on
// `player` being set before the component is created (the offset is taken
// then) and on the physics world's default ray-cast layers leaving out
// whatever should never block the view (the player's own chain).
#include "engine/component.h"
#include "engine/field_table.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace hl {

class CameraMovement : public Component {
 public:
  HL_COMPONENT(CameraMovement)
  void OnCreate() override;
  void OnPhysicsStep() override;
  void DumpFields(FieldWriter& out) const override { DumpFieldTable(*this, out); }

  float smooth = 1.5f;        // easing rate towards the goal, per second
  Ref<Transform> player;      // the followed target
  Vec3 relCameraPos;          // camera minus player at creation: the authored offset
  float relCameraPosMag = 0;  // length of that offset, less kPlayerClearance
  Vec3 newPos;                // the last goal whose view of the player was clear

  template <class V>
  void Fields(V& v) {
    v("smooth", smooth);
    v("player", player);
    v("relCameraPos", relCameraPos);
    v("relCameraPosMag", relCameraPosMag);
    v("newPos", newPos);
  }

  // Rays stop this far short of the player, so something touching the
  // player never blocks the view.
  static constexpr float kPlayerClearance = 0.5f;
  // Points tried between the standard and the overhead position, both included.
  static constexpr int kCandidates = 5;

 private:
  // True, and the point becomes the goal, when nothing but the player lies
  // on the ray from the point towards the player.
  bool ViewingPosCheck(Vec3 checkPos);
};

}  // namespace hl
