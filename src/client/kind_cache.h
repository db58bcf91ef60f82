#pragma once
// Which of a few classes a component is, worked out once per class: a
// dynamic_cast walks the class tree on every call, and each frame's drawing
// asks it of every component in the scene (in a page, at wasm's speed).
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

#include "engine/component.h"

namespace hl {

template <class... Kinds>
class KindCache {
 public:
  // The place in Kinds of T, for a switch on Of.
  template <class T>
  static constexpr int IndexOf() {
    int i = 0, found = -1;
    ((found = found < 0 && std::is_same_v<T, Kinds> ? i : found, ++i), ...);
    return found;
  }

  // The place in Kinds of the first class `c` is or derives from; -1 for none.
  int Of(const Component& c) {
    const std::type_info* type = &typeid(c);
    if (type == last_) return lastKind_;
    auto it = kinds_.find(type);
    if (it == kinds_.end()) it = kinds_.emplace(type, Find(c)).first;
    last_ = type;
    return lastKind_ = it->second;
  }

 private:
  static int Find(const Component& c) {
    int i = 0, found = -1;
    ((found = found < 0 && dynamic_cast<const Kinds*>(&c) ? i : found, ++i), ...);
    return found;
  }

  // Keyed by the class's own type_info: where a class has two (one per
  // shared library), each is worked out once, with the same answer.
  std::unordered_map<const std::type_info*, int> kinds_;
  const std::type_info* last_ = nullptr;
  int lastKind_ = -1;
};

}  // namespace hl
