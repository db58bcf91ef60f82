#pragma once
// Base of components that others reach without holding a reference: at most
// one registered instance of each class per scene, found through Instance().
//
// Creation step: if another instance is registered already, this component
// removes itself (not its object); otherwise the first active instance in the
// scene is registered. The slot reads empty once that instance is destroyed,
// so the next scene's instance registers itself. A class that declares its
// own OnCreate without calling this one is never registered. `Base` lets a
// singleton share a component base with non-singleton classes.
#include "engine/component.h"
#include "engine/engine.h"
#include "engine/scene.h"

namespace hl {

template <class T, class Base = Component>
class Singleton : public Base {
 public:
  static T* Instance() { return Slot().get(); }

  void OnCreate() override {
    T* registered = Slot().get();
    if (registered && registered != static_cast<T*>(this)) {
      this->engine().Destroy(this);
      return;
    }
    Slot() = Ref<T>(FirstActive(this->gameObject().scene()));
  }

 private:
  static Ref<T>& Slot() {
    static Ref<T> slot;
    return slot;
  }
  // Instances whose own creation step has not run yet count as well.
  static T* FirstActive(const Scene& scene) {
    for (Component* c : scene.components())
      if (auto* t = dynamic_cast<T*>(c))
        if (!c->destroyed() && c->enabled() && c->gameObject().activeInHierarchy()) return t;
    return nullptr;
  }
};

}  // namespace hl
