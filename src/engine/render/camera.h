#pragma once
// A perspective camera looking along its object's forward axis.
#include "engine/component.h"

namespace hl {

class Scene;

class Camera : public Component {
 public:
  HL_COMPONENT(Camera)
  void DumpFields(FieldWriter& out) const override;

  float fieldOfView = 60;  // vertical, degrees, as drawn at 16:9 and wider
  float nearClip = 0.3f, farClip = 500;
  Color background{0.12f, 0.14f, 0.18f, 1};
  // Added to the drawn eye only (a hit's shake): the game, its rays and the
  // dumps never see it.
  Vec3 shake;

  // The vertical angle drawn at `aspect` (width / height): fieldOfView at
  // 16:9 and wider; a narrower window widens it so that it still sees at
  // least 16:9's horizontal view, and nothing at the sides is cut away.
  float DrawnFieldOfView(float aspect) const;

  // The camera the view is drawn from: the first active one.
  static Camera* Main(Scene& scene);
};

// The scene's sun: its object's forward axis is the light's direction.
class DirectionalLight : public Component {
 public:
  HL_COMPONENT(DirectionalLight)
  Color color = Color::White();
  float intensity = 1;
  float ambient = 0.35f;
};

}  // namespace hl
