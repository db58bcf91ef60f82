#pragma once
// Plays the player's side by itself (the "autopilot" setting, for demos and
// long unattended runs): it wanders on the red half, turns to the nearest
// living blue fighter and throws once the hook is ready, every few seconds.
// It works only through the player's own controls (the values the sticks
// report while untouched, the hook button, letting go of the aim stick), so
// the cooldown, the throw pause and every other rule of the player apply in
// both control modes. Relies on a PlayerController on the same object, with
// its sticks, hook button and aim arrow, and on the scene's GameController.
#include "engine/component.h"
#include "engine/math.h"

namespace hl {

class PlayerController;

class Autopilot : public Component {
 public:
  HL_COMPONENT(Autopilot)
  void OnStart() override;
  void OnFrame() override;
  void OnDisable() override;
  void DumpFields(FieldWriter& out) const override;

  float throwRange = 9;       // throws only at targets this close; a chain reaches about 10
  float aimErrorDegrees = 4;  // each aim is off by up to this, either way
  float minPause = 0.5f;      // seconds after the hook is ready before the next aim,
  float maxPause = 2;         //   drawn between these
  float arriveDistance = 1;   // a wander point this close counts as reached
  float wanderPatience = 6;   // seconds before giving up on a wander point
  float facingTolerance = 3;  // degrees; button mode throws once facing the aim this well
  int aimFrames = 2;          // frames the aim stick is held before it is let go
  int maxTurnFrames = 90;     // button mode gives up an aim it cannot face by then

 private:
  enum class Phase { Wander, Aim };

  bool Ready(const PlayerController& p) const;
  void PickWanderPoint();
  void LetGo();
  void Thrown();

  Ref<PlayerController> player_;
  Phase phase_ = Phase::Wander;
  Vec3 wanderPoint_;
  bool hasWanderPoint_ = false;
  float wanderLeft_ = 0;  // seconds left for the current wander point
  float pause_ = 0;       // seconds left before the next aim
  Vec3 aim_;              // the aimed world direction, flat
  int aimedFrames_ = 0;
  bool writing_ = false;  // the axes hold values this component wrote
  int throws_ = 0;
};

}  // namespace hl
