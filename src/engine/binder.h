#pragma once
// Binds authored references by object name, after a scene's objects have
// been built from data (panels, arena), and collects every name it could not
// find so that a layout with three mistakes reports all three at once.
//
// A reference field binds to the object named like the field (active or
// not) and the component of the field's type on it. A list field binds to
// the children of the object named like the field that carry the type, in
// order, or else to the objects named <Field>0, <Field>1, ... while they exist.
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/field_table.h"
#include "engine/scene.h"

namespace hl {

class Binder {
 public:
  // `source` names where the names come from in the report ("assets/ui/hud.json").
  // With a `root`, names are looked up under it only (two panels may both
  // have a "GoldText").
  Binder(Scene& scene, std::string source, GameObject* root = nullptr)
      : scene_(scene), source_(std::move(source)), root_(root) {}

  // The object of this name, or null (and recorded as missing).
  GameObject* Object(std::string_view name) {
    GameObject* o = Find(name);
    if (!o) Missing(std::string(name));
    return o;
  }

  // The component T on the object of this name, or null (recorded).
  template <class T>
  T* Get(std::string_view name) {
    GameObject* o = Find(name);
    T* found = o ? Component<T>(*o) : nullptr;
    if (!found) Missing(std::string(name) + (o ? " (no " + std::string(Kind<T>()) + ")" : ""));
    return found;
  }

  template <class T>
  void Bind(std::string_view name, Ref<T>& field) {
    field = Get<T>(name);
  }

  template <class T>
  void Bind(std::string_view name, std::vector<Ref<T>>& field) {
    field.clear();
    if (GameObject* holder = Find(name)) {
      for (Transform* child : holder->transform().children())
        if (T* t = Component<T>(child->gameObject())) field.emplace_back(t);
    } else {
      for (int i = 0;; ++i) {
        GameObject* o = Find(std::string(name) + std::to_string(i));
        T* t = o ? Component<T>(*o) : nullptr;
        if (!t) break;
        field.emplace_back(t);
      }
    }
    if (field.empty()) Missing(std::string(name) + " (a list)");
  }

  // Binds every reference of the component's field table that is still
  // empty and not marked as set while playing.
  template <class C>
  void BindFields(C& component) {
    Visitor v{*this};
    component.Fields(v);
  }

  bool ok() const { return missing_.empty(); }
  // "assets/ui/hud.json: missing or misspelt names: A, B (no Text), C"
  std::string Report() const {
    std::string line = source_ + ": missing or misspelt names: ";
    for (size_t i = 0; i < missing_.size(); ++i) line += (i ? ", " : "") + missing_[i];
    return line;
  }
  // Hands the report to the engine, which stops the run; returns ok().
  bool Finish(Engine& engine) const {
    if (!ok()) engine.FailSetup(Report());
    return ok();
  }

 private:
  struct Visitor {
    Binder& b;
    template <class T>
    void operator()(std::string_view, const T&, RuntimeField) {}
    template <class T>
    void operator()(std::string_view name, T& value) {
      using D = std::decay_t<T>;
      if constexpr (std::is_const_v<std::remove_reference_t<T>>) {
        // A value computed for the dump: nothing to bind.
      } else if constexpr (detail::IsRef<D>::value) {
        if (!value) b.Bind(name, value);
      } else if constexpr (detail::IsRefVector<D>::value) {
        if (value.empty()) b.Bind(name, value);
      }
    }
    template <class T>
    void operator()(std::string_view, const T&&) {}
  };

  template <class T>
  static T* Component(GameObject& o) {
    if constexpr (std::is_same_v<T, GameObject>) {
      return &o;
    } else if constexpr (std::is_same_v<T, Transform>) {
      return &o.transform();
    } else {
      return o.GetComponent<T>();
    }
  }
  template <class T>
  static std::string_view Kind() {
    if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Transform>) {
      return "object";
    } else if constexpr (requires { T::StaticTypeName(); }) {
      return T::StaticTypeName();
    } else {
      return "component";
    }
  }
  GameObject* Find(std::string_view name) const {
    return root_ ? root_->transform().FindInTree(name) : scene_.FindIncludingInactive(name);
  }
  void Missing(std::string what) {
    for (const std::string& m : missing_)
      if (m == what) return;
    missing_.push_back(std::move(what));
  }

  Scene& scene_;
  std::string source_;
  GameObject* root_;
  std::vector<std::string> missing_;
};

}  // namespace hl
