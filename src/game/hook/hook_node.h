#pragma once
// One link of a thrown chain. It shows the chain skin and reacts to its first
// wall contact: a glancing meeting turns it to the reflected direction and
// puts it back where it was made, so the chain leader lays the following
// links along the bounce; a nearly square-on meeting asks for the chain to be
// taken back. A node faces back along the chain, towards the thrower.
#include <span>
#include <vector>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/handle.h"
#include "game/hook/hook_event_listener.h"

namespace hl {

class HookNode : public Component {
 public:
  HL_COMPONENT(HookNode)
  void OnCreate() override;
  void OnContactBegin(const Collision& collision) override;
  void DumpFields(FieldWriter& out) const override;

  // Shows chain skin `skin`.
  void SkinChein(int skin);
  void RemoveMe();

  Ref<Transform> mTransform;
  HookEventListener hookEventListener;
  std::vector<Ref<GameObject>> Chein;
  // What an empty slot of Chein is made from when it is shown.
  std::span<const Template> CheinLooks;
  bool wasCollided = false;
  Vec3 savePosition;
};

}  // namespace hl
