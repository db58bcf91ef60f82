#pragma once
// The object behind a reference, for dumps: null when the reference is empty.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/object.h"

namespace hl {

template <class T>
const GameObject* ObjectOf(const Ref<T>& r) {
  if constexpr (std::is_same_v<T, GameObject>) {
    return r.get();
  } else {
    T* p = r.get();
    return p ? &p->gameObject() : nullptr;
  }
}

// Names of the referenced objects; an empty reference shows as "".
template <class T>
std::vector<std::string> ObjectNames(const std::vector<Ref<T>>& refs) {
  std::vector<std::string> names;
  names.reserve(refs.size());
  for (const auto& r : refs) {
    const GameObject* o = ObjectOf(r);
    names.push_back(o ? o->name : std::string());
  }
  return names;
}

}  // namespace hl
