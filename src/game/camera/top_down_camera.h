#pragma once
// Holds the camera at a fixed height, distance and turn from the target's
// ground point, eases it there with a damped spring on every frame tick and
// keeps it looking at that point. The ground point has y = 0, so the target
// jumping or standing on something never lifts the camera. Without a target
// (never set, or destroyed) the camera stays where it is.
#include "engine/component.h"
#include "engine/field_table.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace hl {

class TopDownCamera : public Component {
 public:
  HL_COMPONENT(TopDownCamera)
  void OnStart() override { HandLeCamera(); }
  void OnFrame() override { HandLeCamera(); }
  void DumpFields(FieldWriter& out) const override { DumpFieldTable(*this, out); }

  virtual void HandLeCamera();

  Ref<Transform> m_Target;     // the followed target
  float m_Height = 10;         // above the target's ground point
  float m_Distane = 20;        // behind the ground point along -z, before the turn
  float m_Angle = 45;          // turn of that offset about the world up axis, degrees
  float m_ShoothSpeed = 0.5f;  // smoothing time of the spring, seconds
  Vec3 refVelocity;            // the spring's velocity, kept between frames

  template <class V>
  void Fields(V& v) {
    v("m_Target", m_Target);
    v("m_Height", m_Height);
    v("m_Distane", m_Distane);
    v("m_Angle", m_Angle);
    v("m_ShoothSpeed", m_ShoothSpeed);
    v("refVelocity", refVelocity);
  }
};

}  // namespace hl
