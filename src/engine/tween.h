#pragma once
// Tweens: one float property animated over a duration. A new tween never
// stops a running one on the same property: both run and the newer, being
// updated later, writes last. The start value is read when the tween first
// updates, so tweens made in one frame chain the way they were made.
#include <functional>
#include <memory>
#include <vector>

#include "engine/handle.h"
#include "engine/math.h"

namespace hl {

class Transform;

enum class Ease { OutQuad, Linear, InQuad, InOutQuad, OutBack };
enum class LoopType { Restart, Yoyo };

float ApplyEase(Ease e, float t);

class Tween {
 public:
  Tween& SetEase(Ease e) {
    ease_ = e;
    return *this;
  }
  // loops: -1 for endless; a loop is one run from start to end.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart) {
    loops_ = loops;
    loopType_ = type;
    return *this;
  }
  Tween& OnComplete(std::function<void()> fn) {
    onComplete_ = std::move(fn);
    return *this;
  }
  void Kill() { killed_ = true; }
  bool active() const { return !killed_ && !completed_; }
  float duration() const { return duration_; }

 private:
  friend class Tweens;
  Ref<Handled> target_;
  std::function<float()> get_;
  std::function<void(float)> set_;
  float from_ = 0, to_ = 0, duration_ = 0, elapsed_ = 0;
  Ease ease_ = Ease::OutQuad;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  std::function<void()> onComplete_;
  bool startedValue_ = false, killed_ = false, completed_ = false;
};

class Tweens {
 public:
  // Animates whatever `get`/`set` reach, for as long as `target` lives.
  Tween& To(Handled& target, std::function<float()> get, std::function<void(float)> set, float to,
            float duration);

  Tween& ScaleUniform(Transform& t, float to, float duration);
  Tween& LocalMoveX(Transform& t, float to, float duration);
  Tween& MoveX(Transform& t, float to, float duration);

  void Update(float dt);
  size_t running() const;
  void Clear() { tweens_.clear(); }

 private:
  std::vector<std::unique_ptr<Tween>> tweens_;
};

}  // namespace hl
