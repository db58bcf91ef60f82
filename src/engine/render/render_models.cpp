// Behaviour and dump fields of the render models.
#include <cmath>

#include "engine/engine.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/world_text.h"

namespace hl {

static const char* ShapeName(Primitive p) {
  switch (p) {
    case Primitive::Box:
      return "box";
    case Primitive::Sphere:
      return "sphere";
    case Primitive::Capsule:
      return "capsule";
    case Primitive::Cylinder:
      return "cylinder";
    case Primitive::Plane:
      return "plane";
    case Primitive::ChainLink:
      return "chainLink";
  }
  // Reached only by a value outside the enumerators, such as a bad cast; the dump then still gets
  // a string.
  return "?";
}

void MeshRenderer::DumpFields(FieldWriter& out) const {
  out.Field("enabled", enabled());
  out.Field("shape", ShapeName(shape));
  out.Field("color", color);
}

void Camera::DumpFields(FieldWriter& out) const {
  out.Field("fieldOfView", fieldOfView);
}

float Camera::DrawnFieldOfView(float aspect) const {
  constexpr float kWidest = 16.0f / 9;
  // Written as a negation so that NaN, as well as zero or a negative aspect, returns before the
  // division.
  if (!(aspect > 0) || aspect >= kWidest) return fieldOfView;
  const float tanY = std::tan(fieldOfView * kDeg2Rad * 0.5f) * kWidest / aspect;
  return 2 * std::atan(tanY) * kRad2Deg;
}

Camera* Camera::Main(Scene& scene) {
  for (Camera* c : scene.cameras())
    if (!c->destroyed() && c->isActiveAndEnabled()) return c;
  return nullptr;
}

void LineRenderer::DumpFields(FieldWriter& out) const {
  out.Field("enabled", enabled());
  out.Field("positionCount", positionCount());
}

void ParticleEffect::Play() {
  ++playCount_;
  startedAt_ = engine().time.time;
  stopped_ = false;
}

void ParticleEffect::Stop() {
  stopped_ = true;
}

// A looping effect plays until Stop; otherwise the end is exclusive: started at 2 with duration 1,
// it plays at 2.9 but not at 3.
bool ParticleEffect::isPlaying() const {
  if (stopped_ || startedAt_ < 0) return false;
  return loop || engine().time.time - startedAt_ < duration;
}

void ParticleEffect::DumpFields(FieldWriter& out) const {
  out.Field("playing", isPlaying());
  out.Field("playCount", playCount_);
}

void WorldText::DumpFields(FieldWriter& out) const {
  out.Field("text", text);
}

int Animator::GetInteger(std::string_view name) const {
  auto it = ints_.find(name);
  return it == ints_.end() ? 0 : it->second;
}

void Animator::SetTrigger(std::string_view name) {
  // The first use of a name creates its entry with count 0, which the next line raises to 1.
  Fired& f = triggers_[std::string(name)];
  ++f.count;
  f.at = engine().time.time;
}

int Animator::TriggerCount(std::string_view name) const {
  auto it = triggers_.find(name);
  return it == triggers_.end() ? 0 : it->second.count;
}

// Returns -1 for a trigger that was never set.
float Animator::LastTrigger(std::string_view name) const {
  auto it = triggers_.find(name);
  return it == triggers_.end() ? -1 : it->second.at;
}

void Animator::DumpFields(FieldWriter& out) const {
  for (auto& [k, v] : ints_) out.Field(k, v);
  // The prefix keeps a trigger apart from an integer of the same name.
  for (auto& [k, f] : triggers_) out.Field("trigger:" + k, f.count);
}

}  // namespace hl
