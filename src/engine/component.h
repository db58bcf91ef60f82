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
#include <string_view>

#include "engine/fields.h"
#include "engine/handle.h"
#include "engine/object.h"

namespace hl {

class Collider;
struct Collision;
class Engine;
struct Routine;
class RoutineHandle;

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

  GameObject& gameObject() const { return *object_; }
  Transform& transform() const { return object_->transform(); }
  Engine& engine() const { return object_->engine(); }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool e);
  bool isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy() && created_; }
  bool destroyed() const { return destroyed_ || object_->destroyed(); }
  bool started() const { return started_; }

  template <class T>
  T* GetComponent() const { return object_->GetComponent<T>(); }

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
};

}  // namespace hl

// Declares the dump name of a component class.
#define HL_COMPONENT(Name)                                              \
  static constexpr std::string_view StaticTypeName() { return #Name; } \
  std::string_view TypeName() const override { return #Name; }
