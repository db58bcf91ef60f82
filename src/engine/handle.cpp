#include "engine/handle.h"

#include <vector>

namespace hl {
namespace {

struct Slot {
  Handled* target = nullptr;
  uint32_t generation = 1;
};

// The whole game runs on one thread; the table is shared by every engine
// instance a process creates (tests make several, one after another).
struct Table {
  std::vector<Slot> slots;
  std::vector<uint32_t> freeList;
};

Table& table() {
  static Table t;
  return t;
}

}  // namespace

Handled::Handled() {
  Table& t = table();
  if (!t.freeList.empty()) {
    index_ = t.freeList.back();
    t.freeList.pop_back();
  } else {
    index_ = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back({});
  }
  Slot& s = t.slots[index_];
  s.target = this;
  generation_ = s.generation;
}

Handled::~Handled() {
  Table& t = table();
  Slot& s = t.slots[index_];
  s.target = nullptr;
  if (++s.generation == 0) s.generation = 1;  // 0 stays reserved for "empty"
  t.freeList.push_back(index_);
}

namespace detail {
Handled* ResolveHandle(uint32_t index, uint32_t generation) {
  Table& t = table();
  if (index >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[index];
  return s.generation == generation ? s.target : nullptr;
}
}  // namespace detail

}  // namespace hl
