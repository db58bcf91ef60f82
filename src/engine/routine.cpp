/*
 * Start stores a coroutine and resumes it at once, a Wait leaves its wake time in the promise, and
 * Update resumes the entries that are due. The Stop calls only mark entries; Collect, at the end
 * of Update, destroys the frames.
 */
#include "engine/routine.h"

#include <algorithm>

#include "engine/component.h"

namespace hl {

void Wait::await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
  auto& p = h.promise();
  p.wakeAt = p.owner->now() + static_cast<double>(seconds);
}

Routines::~Routines() {
  for (auto& e : entries_)
    if (e->handle) e->handle.destroy();
}

RoutineHandle Routines::Start(Component* owner, std::string_view name, Routine routine) {
  auto e = std::make_unique<Entry>();
  e->id = nextId_++;
  e->handle = routine.release();
  e->owner = owner;
  e->ownerRef = Ref<Handled>(owner);
  e->name = std::string(name);
  // Must be set before Resume, because a Wait reached in the first run reads the clock through it.
  e->handle.promise().owner = this;
  // The entry lives on the heap, so this reference holds even if the routine starts others and
  // entries_ reallocates.
  Entry& ref = *e;
  entries_.push_back(std::move(e));
  uint64_t id = ref.id;
  Resume(ref);
  return RoutineHandle(id);
}

void Routines::Resume(Entry& e) {
  e.running = true;
  e.handle.resume();
  e.running = false;
}

void Routines::Stop(RoutineHandle h) {
  for (auto& e : entries_)
    if (e->id == h.id()) e->stopped = true;
}

void Routines::StopNamed(const Component* owner, std::string_view name) {
  for (auto& e : entries_)
    if (e->owner == owner && e->name == name) e->stopped = true;
}

void Routines::StopAll(const Component* owner) {
  for (auto& e : entries_)
    if (e->owner == owner) e->stopped = true;
}

bool Routines::Running(RoutineHandle h) const {
  for (auto& e : entries_)
    if (e->id == h.id()) return !e->stopped && !e->handle.done();
  return false;
}

int Routines::CountNamed(const Component* owner, std::string_view name) const {
  int n = 0;
  for (auto& e : entries_)
    if (e->owner == owner && e->name == name && !e->stopped && !e->handle.done()) ++n;
  return n;
}

void Routines::Update() {
  // Routines started during this pass wait for the next one: their first
  // wait has only just begun.
  size_t count = entries_.size();
  // Indexing, not iterators, because a resumed routine may call Start and grow entries_.
  for (size_t i = 0; i < count; ++i) {
    Entry& e = *entries_[i];
    if (e.stopped || e.handle.done()) continue;
    if (!e.ownerRef) {
      e.stopped = true;
      continue;
    }
    // The small tolerance lets a clock that rounding left just short of wakeAt still count as due,
    // instead of costing another pass.
    if (now() + 1e-9 >= e.handle.promise().wakeAt) Resume(e);
  }
  Collect();
}

void Routines::Collect() {
  // A routine may stop itself (bleeding that kills its own fighter), so frames
  // are only destroyed here, never while they run.
  auto dead = [](const std::unique_ptr<Entry>& e) {
    // A running frame stays even when marked stopped; a later Collect takes it.
    if (e->running) return false;
    if (e->stopped || e->handle.done()) {
      e->handle.destroy();
      return true;
    }
    return false;
  };
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), dead), entries_.end());
}

}  // namespace hl
