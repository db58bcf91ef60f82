#pragma once
// Timed routines as C++20 coroutines:
//   Routine Respawn() { for (int i = 6; i > 0; --i) co_await Wait(1.0f); ... }
//   StartRoutine("Respawn", Respawn());
// A routine runs at once up to its first wait, then resumes in the routine
// phase of the first frame whose game time has reached the end of its wait.
#include <coroutine>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/handle.h"

namespace hl {

class Component;
class Routines;

struct Routine {
  struct promise_type {
    double wakeAt = 0;
    Routines* owner = nullptr;
    Routine get_return_object() {
      return Routine{std::coroutine_handle<promise_type>::from_promise(*this)};
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { throw; }
  };

  explicit Routine(std::coroutine_handle<promise_type> h) : handle(h) {}
  Routine(Routine&& o) noexcept : handle(o.handle) { o.handle = {}; }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle) handle.destroy();
  }
  std::coroutine_handle<promise_type> release() {
    auto h = handle;
    handle = {};
    return h;
  }

  std::coroutine_handle<promise_type> handle;
};

// co_await Wait(seconds): resumes once that much game time has passed.
struct Wait {
  explicit Wait(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept;
  void await_resume() const noexcept {}
};

class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(uint64_t id) : id_(id) {}
  uint64_t id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }

 private:
  uint64_t id_ = 0;
};

class Routines {
 public:
  explicit Routines(const double* gameTime) : now_(gameTime) {}
  ~Routines();

  RoutineHandle Start(Component* owner, std::string_view name, Routine routine);
  void Stop(RoutineHandle h);
  void StopNamed(const Component* owner, std::string_view name);
  void StopAll(const Component* owner);
  bool Running(RoutineHandle h) const;
  int CountNamed(const Component* owner, std::string_view name) const;
  size_t size() const { return entries_.size(); }

  // Resumes every routine whose wait is over (the loop's routine phase).
  void Update();
  double now() const { return *now_; }

 private:
  struct Entry {
    uint64_t id;
    std::coroutine_handle<Routine::promise_type> handle;
    const Component* owner;
    Ref<Handled> ownerRef;
    std::string name;
    bool stopped = false;
    bool running = false;
  };
  void Resume(Entry& e);
  void Collect();

  const double* now_;
  std::vector<std::unique_ptr<Entry>> entries_;
  uint64_t nextId_ = 1;
};

}  // namespace hl
