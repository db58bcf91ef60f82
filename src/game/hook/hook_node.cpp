/*
 * Turns a link's first wall contact into either a bounce or a take-back request sent through its
 * listener. Creation records the position that a bounce later restores, and wasCollided shuts out
 * further contacts.
 */
#include "game/hook/hook_node.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/field_table.h"
#include "engine/physics/collision.h"
#include "game/hook/hook_util.h"
#include "game/services/tags.h"

namespace hl {

void HookNode::OnCreate() {
  mTransform = &transform();
  savePosition = transform().position();
}

void HookNode::SkinChein(int skin) {
  ShowLook(gameObject(), Chein, CheinLooks, SkinIndex(skin, static_cast<int>(Chein.size())));
}

void HookNode::RemoveMe() {
  engine().Destroy(&gameObject());
}

void HookNode::OnContactBegin(const Collision& collision) {
  if (!collision.gameObject || !collision.gameObject->CompareTag(Tags::wall) || wasCollided) return;
  if (collision.contacts.empty()) return;

  const Vec3 n = collision.contacts.front().normal;
  const Vec3 f = transform().forward();
  const Vec3 r = Reflect(f, n);
  const float a = std::acos(Dot(n, r)) * 57.29578f;
  // A facing 60 degrees off the normal reflects to 120 and bounces; one along the normal gives 180
  // and takes the chain back. Rounding can push the dot product past 1, making acos NaN, so NaN
  // counts as square-on.
  if (a >= 175 || a <= 5 || std::isnan(a)) {
    hookEventListener.NotifyTakeBack();
  } else {
    transform().SetRotation(FromToRotation(Vec3::Forward(), r));
    transform().SetPosition(savePosition);
  }
  wasCollided = true;
}

void HookNode::DumpFields(FieldWriter& out) const {
  out.Object("mTransform", ObjectOf(mTransform));
  out.Field("hookEventListener.StartTakeBackHook",
            static_cast<int>(hookEventListener.StartTakeBackHook.subscriberCount()));
  out.Field("Chein", ObjectNames(Chein));
  out.Field("wasCollided", wasCollided);
  out.Field("savePosition", savePosition);
}

}  // namespace hl
