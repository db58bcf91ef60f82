/*
 * Eases the camera toward a goal worked out afresh from the target on each call.
 */
#include "game/camera/top_down_camera.h"

#include "engine/engine.h"

namespace hl {

void TopDownCamera::HandLeCamera() {
  Transform* target = m_Target.get();
  if (!target) return;
  // With height 10 and distance 20 this is (0, 10, -20) before the turn.
  const Vec3 offset = Vec3::Forward() * -m_Distane + Vec3::Up() * m_Height;
  const Vec3 turned = AngleAxis(m_Angle, Vec3::Up()) * offset;
  Vec3 ground = target->position();
  ground.y = 0;
  const Vec3 goal = ground + turned;
  transform().SetPosition(SmoothDamp(transform().position(), goal, refVelocity, m_ShoothSpeed,
                                     engine().time.deltaTime));
  transform().LookAt(ground, Vec3::Up());
}

}  // namespace hl
