#pragma once
// Scene objects and their transforms. An object owns its transform and its
// components; it belongs to one scene. Positions are in world units with y up.
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/handle.h"
#include "engine/math.h"

namespace hl {

class Component;
class Engine;
class GameObject;
class Scene;

namespace detail {
// `c` as a T, or null: dynamic_cast's answer, worked out once per class of
// `c`. A failing cast walks the whole class tree, and a search for a
// component asks it of every component it passes (physics and the chain ask
// thousands of times a frame).
template <class T, class C>
T* ComponentAs(C* c) {
  thread_local std::unordered_map<const std::type_info*, bool> known;
  thread_local const std::type_info* lastType = nullptr;
  thread_local bool lastIs = false;
  const std::type_info* type = &typeid(*c);
  if (type != lastType) {
    auto it = known.find(type);
    if (it == known.end()) it = known.emplace(type, dynamic_cast<T*>(c) != nullptr).first;
    lastType = type;
    lastIs = it->second;
  }
  return lastIs ? static_cast<T*>(c) : nullptr;
}
}  // namespace detail

class Transform : public Handled {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}

  GameObject& gameObject() const { return *owner_; }

  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(Quat q);
  void SetLocalScale(Vec3 s);

  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  void SetPosition(Vec3 p);
  void SetRotation(Quat q);
  void SetPositionAndRotation(Vec3 p, Quat q);
  // A transform without a parent given its whole pose in one write, the
  // rotation taken as it is (already unit length): for poses worked out in
  // bulk, such as a chain's links.
  void SetRootPose(Vec3 p, Quat unitRotation);

  Vec3 forward() const { return rotation().Forward(); }
  Vec3 up() const { return rotation().Up(); }
  Vec3 right() const { return rotation().Right(); }
  Vec3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(Vec3 e) { SetRotation(Euler(e)); }

  // Turns the transform so its forward axis points at `target`.
  void LookAt(Vec3 target, Vec3 worldUp = Vec3::Up());
  // Turns about an axis given in the transform's own space.
  void RotateLocal(Vec3 axis, float degrees);
  void Translate(Vec3 delta) { SetPosition(position() + delta); }

  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;

  Transform* parent() const { return parent_; }
  void SetParent(Transform* parent, bool worldPositionStays = true);
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
  // First direct child with this name.
  Transform* Find(std::string_view name) const;
  // This transform's object, or the first below it depth first, with this name.
  GameObject* FindInTree(std::string_view name) const;

  // Bumped on every write; physics uses it to tell game-written poses apart.
  uint64_t version() const { return version_; }

 private:
  friend class Scene;

 private:
  void Touch();

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_ = Vec3::One();
  uint64_t version_ = 0;
};

class GameObject : public Handled {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene& scene() const { return *scene_; }
  Engine& engine() const;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool CompareTag(std::string_view t) const { return tag == t; }
  bool destroyed() const { return destroyed_; }

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = detail::ComponentAs<T>(c.get()); t && !IsDestroyed(*c)) return t;
    return nullptr;
  }
  // Searches this object, then its children depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy_)
      if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children())
      if (T* t = child->gameObject().template GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy_)
      for (auto& c : components_)
        if (auto* t = detail::ComponentAs<T>(c.get()); t && !IsDestroyed(*c)) out.push_back(t);
    for (Transform* child : transform_.children())
      child->gameObject().GetComponentsInChildren(out, includeInactive);
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Scene;
  friend class Transform;
  friend class Engine;
  void Attach(std::unique_ptr<Component> c);
  static bool IsDestroyed(const Component& c);
  void RefreshActive(bool parentActive);

  Scene* scene_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyed_ = false;
  bool keepOnLoad_ = false;
};

}  // namespace hl
