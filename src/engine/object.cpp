/*
 * Keeps the tree of scene objects: a transform stores its pose relative to its parent, and world
 * poses are worked out by walking up the parents at each read. Writes change the local fields,
 * then Touch walks down so that everything below counts as moved too. Active state also flows
 * down, from SetActive or SetParent through RefreshActive, which notifies components where the
 * state changed. Attaching registers a component with the scene at once, but queues its creation
 * only while its object is active.
 */
#include "engine/object.h"

#include <algorithm>
#include <cassert>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/scene.h"

namespace hl {

// ---- Transform ----

void Transform::Touch() {
  // Children keep their local fields, yet their world pose follows this one, so their versions
  // must rise as well.
  ++version_;
  for (Transform* c : children_) c->Touch();
}

void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  Touch();
}
void Transform::SetLocalRotation(Quat q) {
  localRotation_ = q.Normalized();
  Touch();
}
void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  Touch();
}

Vec3 Transform::position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}
Quat Transform::rotation() const {
  return parent_ ? (parent_->rotation() * localRotation_).Normalized() : localRotation_;
}
Vec3 Transform::lossyScale() const {
  return parent_ ? Scale(parent_->lossyScale(), localScale_) : localScale_;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  // Scale first, then rotation, then offset: at (5,0,0), unrotated with scale 2, local (1,0,0)
  // lands on (7,0,0). InverseTransformPoint undoes these steps in reverse order.
  return position() + rotation() * Scale(lossyScale(), local);
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  Vec3 s = lossyScale();
  Vec3 v = rotation().Inverse() * (world - position());
  // An axis scaled to zero has no inverse; it gives 0 instead of infinity or not-a-number.
  auto div = [](float a, float b) { return std::fabs(b) < 1e-12f ? 0.0f : a / b; };
  return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}

void Transform::SetPosition(Vec3 p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  Touch();
}

void Transform::SetRotation(Quat q) {
  q = q.Normalized();
  // World is parent times local, so local is the parent's inverse times world.
  localRotation_ = parent_ ? (parent_->rotation().Inverse() * q).Normalized() : q;
  Touch();
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
  // SetPosition then SetRotation, with one walk over the children.
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  q = q.Normalized();
  localRotation_ = parent_ ? (parent_->rotation().Inverse() * q).Normalized() : q;
  Touch();
}

void Transform::SetRootPose(Vec3 p, Quat unitRotation) {
  assert(!parent_ && "a root pose is for a transform without a parent");
  // Where asserts are compiled out, a parented transform still gets the right world pose by the
  // general path.
  if (parent_) {
    SetPositionAndRotation(p, unitRotation);
    return;
  }
  localPosition_ = p;
  localRotation_ = unitRotation;
  Touch();
}

void Transform::LookAt(Vec3 target, Vec3 worldUp) {
  Vec3 dir = target - position();
  // A target within a millionth of a unit gives no usable direction, so the rotation stays.
  if (dir.SqrLength() < 1e-12f) return;
  SetRotation(LookRotation(dir, worldUp));
}

void Transform::RotateLocal(Vec3 axis, float degrees) {
  // Multiplying on the right turns about the transform's own axis; on the left it would be the
  // parent's.
  SetLocalRotation(localRotation_ * AngleAxis(degrees, axis));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  // Read before parent_ changes, as these walk up through it.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(wp) : wp;
    localRotation_ = parent_ ? (parent_->rotation().Inverse() * wr).Normalized() : wr;
    // World scale 6 under a parent of scale 2 becomes local 3.
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::One();
    auto div = [](float a, float b) { return std::fabs(b) < 1e-12f ? 0.0f : a / b; };
    localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
  }
  Touch();
  // Comes last, so hooks run with links and pose already settled. A root counts as having an
  // active parent.
  owner_->RefreshActive(parent_ ? parent_->gameObject().activeInHierarchy() : true);
}

Transform* Transform::Find(std::string_view name) const {
  for (Transform* c : children_)
    if (c->gameObject().name == name) return c;
  return nullptr;
}

GameObject* Transform::FindInTree(std::string_view name) const {
  if (owner_->name == name) return owner_;
  for (Transform* c : children_)
    if (GameObject* found = c->FindInTree(name)) return found;
  return nullptr;
}

// ---- GameObject ----

GameObject::GameObject(Scene& scene, std::string n)
    : name(std::move(n)), scene_(&scene), transform_(*this) {}

GameObject::~GameObject() {
  // Components go before the transform they point at.
  components_.clear();
}

Engine& GameObject::engine() const {
  return scene_->engine();
}

bool GameObject::IsDestroyed(const Component& c) {
  return c.destroyed_;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // Set before the scene is handed the component, so it can already reach its object.
  raw->object_ = this;
  // Most objects carry one to four components: one allocation, not three.
  if (components_.empty()) components_.reserve(4);
  components_.push_back(std::move(c));
  scene_->Register(raw);
  if (!activeInHierarchy_) return;  // created when the object is first activated
  scene_->QueueCreate(raw);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  Transform* p = transform_.parent();
  RefreshActive(p ? p->gameObject().activeInHierarchy() : true);
}

void GameObject::RefreshActive(bool parentActive) {
  bool now = activeSelf_ && parentActive;
  // Children depend on this flag alone from above, so if it holds, nothing below changes.
  // Activating a child of an inactive parent stops here.
  if (now == activeInHierarchy_) return;
  std::vector<bool> was;
  was.reserve(components_.size());
  // Taken before the flag flips, so each component can be told its earlier state; ones added by a
  // hook have no entry and are not notified here.
  for (auto& c : components_) was.push_back(c->isActiveAndEnabled());
  activeInHierarchy_ = now;
  // Index loops: a hook may add components or children.
  for (size_t i = 0; i < was.size() && i < components_.size(); ++i)
    components_[i]->NotifyActiveChanged(was[i]);
  // A copy, since hooks may change the child list during the walk. The flag is read afresh for
  // each child, as a hook may have switched this object again.
  std::vector<Transform*> kids = transform_.children();
  for (Transform* k : kids) k->gameObject().RefreshActive(activeInHierarchy_);
}

}  // namespace hl
