#include "game/fighters/autopilot.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/joystick.h"
#include "game/fighters/ai_controller.h"
#include "game/fighters/player_controller.h"
#include "game/hook/shoot_hook.h"
#include "game/match/game_controller.h"

namespace hl {

namespace {

Vec3 Flat(Vec3 v) {
  return {v.x, 0, v.z};
}

// A stick value pointing along a flat world direction (x right, z up).
Vec2 StickToward(Vec3 direction) {
  Vec3 d = Flat(direction);
  float m = std::hypot(d.x, d.z);
  if (m < 1e-4f) return {0, 0};
  return {d.x / m, d.z / m};
}

}  // namespace

void Autopilot::OnStart() {
  player_ = GetComponent<PlayerController>();
  pause_ = engine().random.Range(minPause, maxPause);
}

void Autopilot::OnDisable() {
  LetGo();
}

bool Autopilot::Ready(const PlayerController& p) const {
  const ShootHook* launcher = p.ShootHooks.get();
  if (!launcher || launcher->GetHook() || p.Dead) return false;
  // The controls themselves say when the hook may go: the hook button is
  // interactable, the aim stick enabled, only once the cooldown is over.
  if (p.JoystickActive != 1) {
    const Button* hook = p.ButtonHook.get();
    return hook && hook->interactable && hook->isActiveAndEnabled();
  }
  const Joystick* aim = p.Joystick_2.get();
  return aim && aim->isActiveAndEnabled();
}

void Autopilot::PickWanderPoint() {
  Random& random = engine().random;
  // The red team's own half: where its bots wander too.
  wanderPoint_ = {random.Range(wander::kLeftMinX, wander::kLeftMaxX), 0,
                  random.Range(wander::kMinZ, wander::kMaxZ)};
  hasWanderPoint_ = true;
  wanderLeft_ = wanderPatience;
}

void Autopilot::LetGo() {
  if (!writing_) return;
  Input& in = engine().input;
  in.moveAxis = {0, 0};
  in.aimAxis = {0, 0};
  writing_ = false;
}

void Autopilot::Thrown() {
  ++throws_;
  phase_ = Phase::Wander;
  pause_ = engine().random.Range(minPause, maxPause);
}

void Autopilot::OnFrame() {
  PlayerController* p = player_.get();
  GameController* gc = GameController::Instance();
  bool playing =
      p && gc && gc->Stay == GameController::StayGame::Game && !gc->FinishGameActive && !p->Dead;
  if (!playing) {
    LetGo();
    phase_ = Phase::Wander;
    return;
  }
  const float dt = engine().time.deltaTime;
  Input& in = engine().input;
  writing_ = true;
  const Vec3 me = p->transform().position();

  wanderLeft_ -= dt;
  if (!hasWanderPoint_ || wanderLeft_ <= 0 ||
      Distance(Flat(me), Flat(wanderPoint_)) < arriveDistance)
    PickWanderPoint();
  Vec2 move = StickToward(wanderPoint_ - me);
  Vec2 aimStick{0, 0};

  if (phase_ == Phase::Wander) {
    pause_ -= dt;
    if (pause_ <= 0 && Ready(*p)) {
      Transform* target = gc->GetTargetBlue(&p->transform());
      if (target && Distance(Flat(me), Flat(target->position())) <= throwRange) {
        const float error = engine().random.Range(-aimErrorDegrees, aimErrorDegrees);
        aim_ = YawRotation(error) * Flat(target->position() - me);
        aimedFrames_ = 0;
        phase_ = Phase::Aim;
      } else if (target) {
        // Out of reach: close in as far as the own half allows.
        const Vec3 t = target->position();
        wanderPoint_ = {Clamp(t.x, wander::kLeftMinX, wander::kLeftMaxX), 0,
                        Clamp(t.z, wander::kMinZ, wander::kMaxZ)};
        wanderLeft_ = wanderPatience;
      }
    }
  }

  if (phase_ == Phase::Aim) {
    if (!Ready(*p)) {
      phase_ = Phase::Wander;
    } else if (p->JoystickActive != 1) {
      // Button mode throws along the facing: steer there with the move stick
      // first, then press the button as a thumb would.
      move = StickToward(aim_);
      if (Angle(Flat(p->transform().forward()), aim_) <= facingTolerance) {
        if (Button* hook = p->ButtonHook.get(); hook && hook->Press()) Thrown();
      } else if (++aimedFrames_ > maxTurnFrames) {
        phase_ = Phase::Wander;
      }
    } else {
      // Hold the aim until the arrow shows it, then let go: the stick's
      // release throws along the arrow.
      const GameObject* arrow = p->ArroyHook.get();
      if (arrow && arrow->activeSelf() && ++aimedFrames_ >= aimFrames) {
        Thrown();
      } else {
        aimStick = StickToward(aim_);
      }
    }
  }

  in.moveAxis = move;
  in.aimAxis = aimStick;
}

void Autopilot::DumpFields(FieldWriter& out) const {
  out.Field("throwRange", throwRange);
  out.Field("aimErrorDegrees", aimErrorDegrees);
  out.Field("phase", phase_ == Phase::Aim ? "aim" : "wander");
  out.Field("wanderPoint", wanderPoint_);
  out.Field("pause", pause_);
  out.Field("throws", throws_);
}

}  // namespace hl
