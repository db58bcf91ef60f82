/*
 * Animates single floats over time through a getter and a setter. To stores a tween on the heap
 * and the helpers wrap it for transforms; Update then reads the start value, advances the clock,
 * writes the eased value and runs completion callbacks. Finished and killed tweens leave the list
 * only at the end of Update, so a reference from To holds until then.
 */
#include "engine/tween.h"

#include <algorithm>

#include "engine/object.h"

namespace hl {

float ApplyEase(Ease e, float t) {
  t = Clamp01(t);
  switch (e) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2 - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    // Overshoots before settling: t = 0.5 gives u = -0.5 and a result of about 1.09.
    case Ease::OutBack: {
      const float c1 = 1.70158f, c3 = c1 + 1;
      float u = t - 1;
      return 1 + c3 * u * u * u + c1 * u * u;
    }
  }
  return t;
}

Tween& Tweens::To(Handled& target, std::function<float()> get, std::function<void(float)> set,
                  float to, float duration) {
  auto t = std::make_unique<Tween>();
  t->target_ = Ref<Handled>(&target);
  t->get_ = std::move(get);
  t->set_ = std::move(set);
  t->to_ = to;
  // A negative duration becomes zero, which Update treats as a jump to the end value.
  t->duration_ = std::max(0.0f, duration);
  Tween& ref = *t;
  tweens_.push_back(std::move(t));
  return ref;
}

Tween& Tweens::ScaleUniform(Transform& t, float to, float duration) {
  Ref<Transform> ref(&t);
  // The closures use ref unchecked because Update tests the target before calling either one.
  return To(
      t, [ref] { return ref->localScale().x; },
      [ref](float v) {
        // Only x is read as the start, so a non-uniform scale snaps to x on the first update.
        ref->SetLocalScale({v, v, v});
      },
      to, duration);
}

Tween& Tweens::LocalMoveX(Transform& t, float to, float duration) {
  Ref<Transform> ref(&t);
  return To(
      t, [ref] { return ref->localPosition().x; },
      [ref](float v) {
        // Read afresh on each write, so y and z changes made elsewhere during the tween survive.
        Vec3 p = ref->localPosition();
        ref->SetLocalPosition({v, p.y, p.z});
      },
      to, duration);
}

Tween& Tweens::MoveX(Transform& t, float to, float duration) {
  Ref<Transform> ref(&t);
  return To(
      t, [ref] { return ref->position().x; },
      [ref](float v) {
        Vec3 p = ref->position();
        ref->SetPosition({v, p.y, p.z});
      },
      to, duration);
}

void Tweens::Update(float dt) {
  // Completion steps may add tweens; those start on the next update.
  size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    Tween& t = *tweens_[i];
    if (!t.active()) continue;
    if (!t.target_) {
      // Killed without a last write or its completion callback.
      t.killed_ = true;
      continue;
    }
    // The first update takes the start value and adds no time, so a delay before it is not
    // counted.
    if (!t.startedValue_) {
      t.from_ = t.get_();
      t.startedValue_ = true;
    } else {
      t.elapsed_ += dt;
    }
    bool done = false;
    float value;
    if (t.duration_ <= 0) {
      value = t.to_;
      // A negative loop count never finishes.
      done = t.loops_ >= 0;
    } else {
      float loopsDone = t.elapsed_ / t.duration_;
      if (t.loops_ >= 0 && loopsDone >= static_cast<float>(std::max(1, t.loops_))) {
        // Zero loops count as one. With two Yoyo loops last is 1, so the tween ends back at from_.
        int last = std::max(1, t.loops_) - 1;
        bool reversed = t.loopType_ == LoopType::Yoyo && (last % 2 == 1);
        value = reversed ? t.from_ : t.to_;
        done = true;
      } else {
        // Elapsed 3 with duration 2 gives loop 1 and phase 0.5, which Yoyo plays backwards.
        int loop = static_cast<int>(loopsDone);
        float phase = loopsDone - static_cast<float>(loop);
        float k = ApplyEase(t.ease_, phase);
        bool reversed = t.loopType_ == LoopType::Yoyo && (loop % 2 == 1);
        value = reversed ? t.to_ + (t.from_ - t.to_) * k : t.from_ + (t.to_ - t.from_) * k;
      }
    }
    t.set_(value);
    if (done) {
      t.completed_ = true;
      if (t.onComplete_) {
        auto fn = std::move(t.onComplete_);
        fn();
      }
    }
  }
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                               [](const std::unique_ptr<Tween>& t) { return !t->active(); }),
                tweens_.end());
}

size_t Tweens::running() const {
  return static_cast<size_t>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->active(); }));
}

}  // namespace hl
