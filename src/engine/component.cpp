/*
 * Turns a change in a component's enabled flag or its object's active state into OnEnable or
 * OnDisable and queued creates and starts, and files its routines in the engine's shared Routines
 * under this component.
 */
#include "engine/component.h"

#include "engine/engine.h"
#include "engine/routine.h"
#include "engine/scene.h"

namespace hl {

void Component::SetEnabled(bool e) {
  if (enabled_ == e) return;
  // Read before the flag flips: NotifyActiveChanged compares it with the state afterwards, and
  // equal values call neither hook.
  bool was = isActiveAndEnabled();
  enabled_ = e;
  NotifyActiveChanged(was);
}

void Component::NotifyActiveChanged(bool was) {
  if (destroyed()) return;
  if (!created_) {
    if (object_->activeInHierarchy()) object_->scene().QueueCreate(this);
    return;
  }
  bool now = isActiveAndEnabled();
  if (now && !was) {
    OnEnable();
    if (!started_) object_->scene().QueueStart(this);
  } else if (!now && was) {
    OnDisable();
  }
  // Deactivating the object (not disabling the component) ends its routines.
  if (!object_->activeInHierarchy()) engine().routines.StopAll(this);
}

RoutineHandle Component::StartRoutine(std::string_view name, Routine routine) {
  return engine().routines.Start(this, name, std::move(routine));
}

void Component::StopRoutines(std::string_view name) {
  engine().routines.StopNamed(this, name);
}

void Component::StopAllRoutines() {
  engine().routines.StopAll(this);
}

}  // namespace hl
