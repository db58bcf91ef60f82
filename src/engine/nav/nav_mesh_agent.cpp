#include "engine/nav/nav_mesh_agent.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

namespace hl {

namespace {

// How far a destination may lie from the mesh and still be placed on it:
// enough for points inside a pole or against a wall.
constexpr float kDestinationReach = 2.0f;
// Moved further than this by someone else since the agent's last step, the
// agent plans again.
constexpr float kReplan = 0.05f;
constexpr float kArrived = 1e-3f;

float Flat(Vec3 a, Vec3 b) {
  float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

float NonNegative(float v) {
  return v > 0 && std::isfinite(v) ? v : 0;
}

}  // namespace

NavMesh* NavMeshAgent::Mesh() const {
  // The scene's systems live as long as it does; an agent kept into the
  // next scene finds that scene's mesh.
  Scene& scene = gameObject().scene();
  if (meshScene_ != scene.serial()) {
    mesh_ = &scene.System<NavMesh>();
    meshScene_ = scene.serial();
  }
  return mesh_;
}

float NavMeshAgent::Reach() const {
  const NavMeshSettings& s = Mesh()->settings;
  return std::max(s.agentRadius, 0.0f) + 2 * s.cellSize + 1e-3f;
}

void NavMeshAgent::OnEnable() {
  Mesh();
}

void NavMeshAgent::OnDisable() {
  ResetPath();
}

void NavMeshAgent::ResetPath() {
  corners_.clear();
  currentSpeed_ = 0;
  velocity_ = {};
  placedValid_ = false;
}

Vec3 NavMeshAgent::destination() const {
  return hasDestination_ ? destination_ : transform().position();
}

float NavMeshAgent::remainingDistance() const {
  if (corners_.empty()) return 0;
  float d = Flat(transform().position(), corners_.front());
  for (size_t i = 1; i < corners_.size(); ++i) d += Flat(corners_[i - 1], corners_[i]);
  return d;
}

bool NavMeshAgent::isOnNavMesh() const {
  if (!isActiveAndEnabled()) return false;
  Vec3 onMesh;
  return Mesh()->SamplePosition(transform().position(), onMesh, Reach());
}

void NavMeshAgent::CheckBake() {
  const uint64_t bake = Mesh()->bake();
  if (bake == placesBake_) return;
  placesBake_ = bake;
  target_ = {};
  lastPolygon_ = 0;
}

bool NavMeshAgent::LocateSelf(Vec3 pos, NavPlace& here) {
  CheckBake();
  if (!Mesh()->Locate(pos, here, Reach(), lastPolygon_)) return false;
  lastPolygon_ = here.polygon;
  return true;
}

bool NavMeshAgent::Plan(const NavPlace& from) {
  CheckBake();
  if (!target_.polygon && !Mesh()->Locate(destination_, target_, Reach())) return false;
  // The path's first corner is where the agent stands.
  if (!Mesh()->FindPath(from, target_, corners_) || corners_.empty()) {
    corners_.clear();
    return false;
  }
  corners_.erase(corners_.begin());
  return true;
}

bool NavMeshAgent::SetDestination(Vec3 target) {
  if (!isActiveAndEnabled()) return false;
  ResetPath();
  NavMesh* mesh = Mesh();
  Vec3 snapped;
  if (!target.IsFinite() || !mesh->SamplePosition(target, snapped, kDestinationReach)) return false;
  Vec3 pos = transform().position();
  Vec3 previous = destination_;
  NavPlace previousTarget = target_;
  destination_ = snapped;
  target_ = {};
  NavPlace here;
  if (!pos.IsFinite() || !LocateSelf(pos, here) || !Plan(here)) {
    destination_ = previous;
    target_ = previousTarget;
    corners_.clear();
    return false;
  }
  hasDestination_ = true;
  placed_ = pos;
  placedValid_ = true;
  return true;
}

bool NavMeshAgent::Warp(Vec3 position) {
  Vec3 onMesh;
  if (!position.IsFinite() || !Mesh()->SamplePosition(position, onMesh, Reach())) return false;
  ResetPath();
  transform().SetPosition({onMesh.x, position.y, onMesh.z});
  return true;
}

void NavMeshAgent::OnFrame() {
  velocity_ = {};
  if (corners_.empty()) return;
  float dt = engine().time.deltaTime;
  if (!(dt > 0)) return;
  NavMesh* mesh = Mesh();
  Transform& t = transform();
  Vec3 pos = t.position();
  // One search: the move below, and a new plan, start from the polygon it finds.
  NavPlace here;
  if (!pos.IsFinite() || !LocateSelf(pos, here)) {
    ResetPath();  // pushed or dragged off the mesh: nowhere to walk from
    return;
  }
  if (placedValid_ && Flat(pos, placed_) > kReplan && !Plan(here)) {
    ResetPath();
    return;
  }

  float stopAt = NonNegative(stoppingDistance);
  float remaining = remainingDistance();
  if (remaining <= stopAt + kArrived) {
    ResetPath();
    return;
  }
  // Speed up towards `speed`, and brake in time to stop at the end.
  float accel = NonNegative(acceleration);
  float wanted = std::min(NonNegative(speed), std::sqrt(2 * accel * (remaining - stopAt)));
  currentSpeed_ += std::clamp(wanted - currentSpeed_, -accel * dt, accel * dt);
  float step = std::min(currentSpeed_ * dt, remaining - stopAt);

  Vec3 heading = corners_.front() - pos;
  Vec3 next = pos;
  while (step > 0 && !corners_.empty()) {
    Vec3 corner{corners_.front().x, pos.y, corners_.front().z};
    float d = Flat(next, corner);
    if (d <= step) {
      next = corner;
      step -= d;
      corners_.erase(corners_.begin());
    } else {
      next = next + (corner - next) * (step / d);
      step = 0;
    }
  }
  Vec3 slid;
  if (mesh->MoveAlongSurface(here, next, slid, &lastPolygon_)) {
    // Keep the object's own height above the floor, following the floor.
    next = {slid.x, pos.y + (slid.y - here.point.y), slid.z};
  } else {
    next = pos;
  }

  Quat rotation = t.rotation();
  heading.y = 0;
  if (heading.SqrLength() > 1e-8f) {
    Vec3 f = rotation.Forward();
    float want = std::atan2(heading.x, heading.z) * kRad2Deg;
    float have = f.x * f.x + f.z * f.z > 1e-8f ? std::atan2(f.x, f.z) * kRad2Deg : want;
    float turn = NonNegative(angularSpeed) * dt;
    float delta = std::clamp(DeltaAngle(have, want), -turn, turn);
    rotation = (AngleAxis(delta, Vec3::Up()) * rotation).Normalized();
  }
  t.SetPositionAndRotation(next, rotation);
  placed_ = t.position();
  placedValid_ = true;
  if (corners_.empty()) ResetPath();  // arrived
  velocity_ = (next - pos) / dt;
}

void NavMeshAgent::DumpFields(FieldWriter& out) const {
  out.Field("enabled", enabled());
  out.Field("speed", speed);
  out.Field("acceleration", acceleration);
  out.Field("angularSpeed", angularSpeed);
  out.Field("stoppingDistance", stoppingDistance);
  out.Field("destination", destination());
  out.Field("hasPath", hasPath());
  out.Field("remainingDistance", remainingDistance());
  out.Field("isOnNavMesh", isOnNavMesh());
  out.Field("velocity", velocity_);
}

}  // namespace hl
