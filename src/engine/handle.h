#pragma once
// Generation-checked handles. Anything a reference may outlive (objects,
// transforms, components) derives from Handled; a Ref<T> resolves through a
// slot table at each use and reads as empty once its target has been freed.
#include <cstddef>
#include <cstdint>

namespace hl {

class Handled {
 public:
  Handled();
  virtual ~Handled();
  Handled(const Handled&) = delete;
  Handled& operator=(const Handled&) = delete;

  uint32_t handleIndex() const { return index_; }
  uint32_t handleGeneration() const { return generation_; }

 private:
  uint32_t index_;
  uint32_t generation_;
};

namespace detail {
// The slot table's array as handles read it. Every Ref::get goes through
// here, so the look-up is inline; handle.cpp keeps both in step with the table.
struct HandleSlot {
  Handled* target = nullptr;
  uint32_t generation = 1;
};
extern constinit HandleSlot* gHandleSlots;
extern constinit uint32_t gHandleSlotCount;

inline Handled* ResolveHandle(uint32_t index, uint32_t generation) {
  if (index >= gHandleSlotCount) return nullptr;
  const HandleSlot& s = gHandleSlots[index];
  return s.generation == generation ? s.target : nullptr;
}
}  // namespace detail

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) {
    if (p) {
      index_ = p->handleIndex();
      generation_ = p->handleGeneration();
    }
  }
  Ref(T& p) : Ref(&p) {}
  template <class U>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

  T* get() const {
    if (generation_ == 0) return nullptr;
    return static_cast<T*>(detail::ResolveHandle(index_, generation_));
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { index_ = generation_ = 0; }

 private:
  uint32_t index_ = 0;
  uint32_t generation_ = 0;  // 0: never pointed at anything
};

}  // namespace hl
