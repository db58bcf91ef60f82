#pragma once
// A loaded scene: its objects in creation order, its components in creation
// order (the order of frame ticks), and the per-scene systems such as the
// physics world and the nav mesh.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"

namespace hl {

class Camera;
class Component;
class Engine;

// A per-scene service, created on first use. Step runs once per physics step
// after every component's OnPhysicsStep; OnSceneReady once the scene's
// objects exist and have had their creation hooks.
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  virtual void OnSceneReady() {}
  virtual void Step(float /*dt*/) {}
};

class Scene {
 public:
  Scene(Engine& engine, int index);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& engine() const { return *engine_; }
  int index() const { return index_; }
  // Unique to this scene among every scene the process loads (from 1).
  uint64_t serial() const { return serial_; }

  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  const std::vector<Component*>& components() const { return components_; }
  // The components whose class has that per-frame hook, in creation order:
  // what the loop walks.
  const std::vector<Component*>& withPhysicsStep() const { return physicsStep_; }
  const std::vector<Component*>& withFrame() const { return frame_; }
  // Every camera, in creation order: Camera::Main picks from these instead
  // of searching every component.
  const std::vector<Camera*>& cameras() const { return cameras_; }

  // First object with this name that is active in the hierarchy.
  GameObject* Find(std::string_view name) const;
  // First object with this name, active or not.
  GameObject* FindIncludingInactive(std::string_view name) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (Component* c : components_)
      if (auto* t = detail::ComponentAs<T>(c))
        if (!c->destroyed() && (includeInactive || c->isActiveAndEnabled())) return t;
    return nullptr;
  }

  template <class S>
  S& System() {
    for (auto& [type, sys] : systems_)
      if (type == std::type_index(typeid(S))) return static_cast<S&>(*sys);
    auto sys = std::make_unique<S>(*this);
    S& ref = *sys;
    systems_.emplace_back(std::type_index(typeid(S)), std::move(sys));
    return ref;
  }
  template <class S>
  S* FindSystem() const {
    for (auto& [type, sys] : systems_)
      if (type == std::type_index(typeid(S))) return static_cast<S*>(sys.get());
    return nullptr;
  }
  const std::vector<std::pair<std::type_index, std::unique_ptr<SceneSystem>>>& systems() const {
    return systems_;
  }

  // While building, creation hooks wait until EndBuild so that a builder can
  // set authored fields after adding a component. Builds nest.
  void BeginBuild() { ++building_; }
  void EndBuild();
  bool building() const { return building_ > 0; }

 private:
  friend class GameObject;
  friend class Engine;
  friend class Component;
  void Register(Component* c);
  void QueueCreate(Component* c);
  // Runs the creation hook, then enables and queues the start if it is live.
  void Create(Component* c);
  void QueueStart(Component* c) { startQueue_.push_back(c); }
  void RunCreates();
  void RunStarts();
  void MarkDestroyed(GameObject& obj);
  void MarkDestroyed(Component& c);
  bool FlushDestroyed();
  void AdoptKept(std::unique_ptr<GameObject> obj);
  std::vector<std::unique_ptr<GameObject>> TakeKept();

  Engine* engine_;
  int index_;
  uint64_t serial_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> components_;
  std::vector<Component*> physicsStep_;
  std::vector<Component*> frame_;
  std::vector<Camera*> cameras_;
  std::vector<Component*> createQueue_;
  std::vector<Component*> startQueue_;
  std::vector<Component*> destroyQueue_;    // single components marked on living objects
  std::vector<GameObject*> markedObjects_;  // every object marked, children included
  std::vector<Component*> dying_;           // FlushDestroyed's buffer
  uint64_t nextOrder_ = 0;
  std::vector<std::pair<std::type_index, std::unique_ptr<SceneSystem>>> systems_;
  int building_ = 0;
  bool anyDestroyed_ = false;
};

}  // namespace hl
