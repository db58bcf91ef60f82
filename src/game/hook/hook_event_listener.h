#pragma once
// The two events between a hook head or chain node and its chain leader. A
// plain object owned by the raiser; the chain leader subscribes right after
// making the raiser and nothing unsubscribes, so handlers hold handles, not
// pointers, to whatever they touch.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "engine/math.h"

namespace hl {

// A multicast event: subscribers run synchronously, in subscription order.
template <class... Args>
class MulticastEvent {
 public:
  using Handler = std::function<void(Args...)>;

  void Subscribe(Handler h) {
    if (h) handlers_.push_back(std::move(h));
  }
  MulticastEvent& operator+=(Handler h) {
    Subscribe(std::move(h));
    return *this;
  }
  // A handler may subscribe more while the event runs; those join next time.
  void Invoke(Args... args) const {
    const std::vector<Handler> now = handlers_;
    for (const Handler& h : now) h(args...);
  }
  size_t subscriberCount() const { return handlers_.size(); }

 private:
  std::vector<Handler> handlers_;
};

using OnHookTakeBackEvent = MulticastEvent<>;
using OnHookSomethingEvent = MulticastEvent<Vec3>;

class HookEventListener {
 public:
  // Asks the chain leader to take the chain back.
  OnHookTakeBackEvent StartTakeBackHook;
  // The head has anchored at hookContactPoint.
  OnHookSomethingEvent HookSomething;

  void NotifyTakeBack() { StartTakeBackHook.Invoke(); }
  void NotifyHookSomething(Vec3 hookContactPoint) { HookSomething.Invoke(hookContactPoint); }
};

}  // namespace hl
