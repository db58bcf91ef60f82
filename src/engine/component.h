#pragma once
// Base of every behaviour. The engine calls the hooks below, always in this
// order within a frame (see Engine::Frame):
//   OnCreate      once, when the component is created; deferred until its
//                 object is first active, and until a scene or template copy
//                 has been fully built, so authored fields are set by then.
//   OnEnable      after OnCreate and whenever it becomes active and enabled.
//   OnStart       once, before its first physics step or frame tick.
//   OnPhysicsStep every fixed step, then the physics world steps, then
//   OnTriggerEnter / OnContactBegin for what that step found.
//   OnFrame       every frame tick, in creation order.
//   OnDisable     when it or its object stops being active and enabled.
//   OnDestroy     when the deferred destruction at the end of the frame frees it.
// Timed routines of a component stop when it is destroyed or its object is
// deactivated (not when the component alone is disabled).
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/fields.h"
#include "engine/handle.h"
#include "engine/object.h"

namespace hl {

class Collider;
struct Collision;
class Engine;
struct Routine;
class RoutineHandle;

// The per-frame hooks a class overrides: the engine keeps a list per hook and
// calls only the components on it.
enum HookBit : unsigned {
  kHookPhysicsStep = 1u << 0,
  kHookFrame = 1u << 1,
  kHookAll = kHookPhysicsStep | kHookFrame,
};

class Component : public Handled {
 public:
  ~Component() override = default;

  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnPhysicsStep() {}
  virtual void OnFrame() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnContactBegin(const Collision& /*collision*/) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Class name as the dump shows it.
  virtual std::string_view TypeName() const = 0;
  virtual void DumpFields(FieldWriter& /*out*/) const {}
  // Which per-frame hooks the class overrides (HL_COMPONENT works it out),
  // and the class that said so: a subclass that leaves out HL_COMPONENT
  // would inherit its base's answer, which a scenes test catches.
  virtual unsigned Hooks() const { return kHookAll; }
  virtual const std::type_info& HooksOf() const { return typeid(Component); }

  GameObject& gameObject() const { return *object_; }
  Transform& transform() const { return object_->transform(); }
  Engine& engine() const { return object_->engine(); }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool e);
  bool isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy() && created_; }
  bool destroyed() const { return destroyed_ || object_->destroyed(); }
  bool started() const { return started_; }

  template <class T>
  T* GetComponent() const {
    return object_->GetComponent<T>();
  }

  // Starts a timed routine owned by this component; `name` lets callers stop
  // every routine of that name.
  RoutineHandle StartRoutine(std::string_view name, Routine routine);
  void StopRoutines(std::string_view name);
  void StopAllRoutines();

 private:
  friend class GameObject;
  friend class Scene;
  friend class Engine;
  void NotifyActiveChanged(bool wasActiveAndEnabled);

  GameObject* object_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  bool released_ = false;  // release hooks have run
  unsigned hooks_ = 0;     // Hooks(), read once when the scene takes it
  uint64_t order_ = 0;     // place in the scene's creation order
};

}  // namespace hl

namespace hl {

// The per-frame hooks a class overrides, from the types of its member
// pointers to them: one to an inherited hook keeps Component's type. Taken
// inside the class, so a private override counts too.
template <class PhysicsStep, class Frame>
constexpr unsigned HookBitsOf() {
  using Inherited = void (Component::*)();
  return (std::is_same_v<PhysicsStep, Inherited> ? 0u : unsigned{kHookPhysicsStep}) |
         (std::is_same_v<Frame, Inherited> ? 0u : unsigned{kHookFrame});
}

}  // namespace hl

// Declares the dump name of a component class and which per-frame hooks it has.
#define HL_COMPONENT(Name)                                                               \
  static constexpr std::string_view StaticTypeName() {                                   \
    return #Name;                                                                        \
  }                                                                                      \
  std::string_view TypeName() const override {                                           \
    return #Name;                                                                        \
  }                                                                                      \
  unsigned Hooks() const override {                                                      \
    return ::hl::HookBitsOf<decltype(&Name::OnPhysicsStep), decltype(&Name::OnFrame)>(); \
  }                                                                                      \
  const std::type_info& HooksOf() const override {                                       \
    return typeid(Name);                                                                 \
  }
