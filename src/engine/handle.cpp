#include "engine/handle.h"

#include <vector>

namespace hl {

namespace detail {
constinit HandleSlot* gHandleSlots = nullptr;
constinit uint32_t gHandleSlotCount = 0;
}  // namespace detail

namespace {

using detail::HandleSlot;

// The whole game runs on one thread; the table is shared by every engine
// instance a process creates (tests make several, one after another). It is
// never freed: objects that outlive main's return still unregister, and
// handles may still be read then.
struct Table {
  std::vector<HandleSlot> slots;
  std::vector<uint32_t> freeList;
};

Table& table() {
  static Table& t = *new Table;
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
    detail::gHandleSlots = t.slots.data();
    detail::gHandleSlotCount = static_cast<uint32_t>(t.slots.size());
  }
  HandleSlot& s = t.slots[index_];
  s.target = this;
  generation_ = s.generation;
}

Handled::~Handled() {
  Table& t = table();
  HandleSlot& s = t.slots[index_];
  s.target = nullptr;
  if (++s.generation == 0) s.generation = 1;  // 0 stays reserved for "empty"
  t.freeList.push_back(index_);
}

}  // namespace hl
