#pragma once
// One table of a component's fields, written once and read by every reader:
// the dump and the binding of authored references by name. A component lists
// its fields in declaration order in one template member,
//
//   template <class V> void Fields(V& v) {
//     v("Sun", Sun);
//     v("Speed", Speed);
//     v("BarIcon", BarIcon, kRuntimeField);  // set while playing, never authored
//   }
//   void DumpFields(FieldWriter& out) const override { DumpFieldTable(*this, out); }
//
// and a visitor does the rest. A field the dump shows differently from how
// it is held passes a value instead (`v("hit", hit.point)`); visitors that
// write (the binder) only touch references.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/audio.h"
#include "engine/component.h"
#include "engine/engine.h"
#include "engine/fields.h"
#include "engine/handle.h"
#include "engine/object.h"

namespace hl {

// Marks a reference the game sets while it runs; binders leave it alone.
struct RuntimeField {};
inline constexpr RuntimeField kRuntimeField{};

namespace detail {

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsRefVector : std::false_type {};
template <class T>
struct IsRefVector<std::vector<Ref<T>>> : std::true_type {
  using Target = T;
};

}  // namespace detail

// The object behind a reference, for dumps: null when the reference is empty.
template <class T>
const GameObject* ObjectOf(const Ref<T>& r) {
  if constexpr (std::is_same_v<T, GameObject>) {
    return r.get();
  } else if constexpr (std::is_same_v<T, Transform>) {
    Transform* t = r.get();
    return t ? &t->gameObject() : nullptr;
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

// Writes each field of the table to a dump.
class DumpVisitor {
 public:
  explicit DumpVisitor(FieldWriter& out) : out_(out) {}

  template <class T>
  void operator()(std::string_view name, const T& value, RuntimeField) {
    (*this)(name, value);
  }

  template <class T>
  void operator()(std::string_view name, const T& value) {
    using D = std::decay_t<T>;
    if constexpr (detail::IsRef<D>::value) {
      out_.Object(name, ObjectOf(value));
    } else if constexpr (detail::IsRefVector<D>::value) {
      out_.Field(name, ObjectNames(value));
    } else if constexpr (std::is_same_v<D, Clip>) {
      out_.Field(name, value ? value->name : std::string());
    } else if constexpr (std::is_same_v<D, std::vector<Clip>>) {
      std::vector<std::string> names;
      for (const Clip& c : value) names.push_back(c ? c->name : std::string());
      out_.Field(name, names);
    } else if constexpr (std::is_same_v<D, Template>) {
      out_.Field(name, value.name);
    } else if constexpr (std::is_enum_v<D>) {
      out_.Field(name, static_cast<int>(value));
    } else if constexpr (std::is_same_v<D, uint32_t>) {
      out_.Field(name, static_cast<int>(value));
    } else {
      out_.Field(name, value);
    }
  }

 private:
  // A sound shows as its clip's name.
  using Clip = std::shared_ptr<const AudioClip>;
  FieldWriter& out_;
};

// Dumps a component through its field table. The table is walked with a
// visitor that only reads, so the cast away from const writes nothing.
template <class C>
void DumpFieldTable(const C& component, FieldWriter& out) {
  DumpVisitor v(out);
  const_cast<C&>(component).Fields(v);
}

}  // namespace hl
