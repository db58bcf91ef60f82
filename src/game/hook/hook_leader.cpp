/*
 * Pays out a chain from a shoot point, keeps its links in line and reels it in. Init creates the
 * head and subscribes to its events, which merely change hookStatus. On each physics step
 * HookLogic acts on that status by adding or removing nodes, FollowChain poses the nodes outward
 * from the leader, and the head is placed behind the last one. The front of nodes is the leader's
 * end and the back is the head's end. A catch or a spent budget leads to takeback, an anchor to
 * reverseInit and then reverse, and an empty list ends the throw.
 */
#include "game/hook/hook_leader.h"

#include <algorithm>
#include <cassert>

#include "engine/field_table.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/prefs.h"
#include "engine/render/line_renderer.h"
#include "game/fighters/ai_controller.h"
#include "game/fighters/player_controller.h"
#include "game/hook/hook.h"
#include "game/hook/hook_node.h"
#include "game/hook/hook_util.h"
#include "game/menu/pref_keys.h"

namespace hl {

// With no default case, a compiler can warn when a new status is left out; the "?" covers a value
// outside the enumerators.
std::string_view HookStatusName(HookStatus s) {
  switch (s) {
    case HookStatus::shooting:
      return "shooting";
    case HookStatus::takeback:
      return "takeback";
    case HookStatus::reverseInit:
      return "reverseInit";
    case HookStatus::reverse:
      return "reverse";
  }
  return "?";
}

void HookLeader::OnCreate() {
  mTransform = &transform();
  lineRenderer = GetComponent<LineRenderer>();
}

// Sets up one throw. The parent of the shoot point is taken as the thrower, and its upgrades,
// collider and skin choice all come from there.
void HookLeader::Init(Transform* shootPointTransform) {
  assert(shootPointTransform && "a throw starts from a shoot point");
  // Repeats the assert, which vanishes when NDEBUG is defined.
  if (!shootPointTransform) return;
  mTransform = &transform();
  ownerTransform = shootPointTransform->parent();
  hookStartTransform = shootPointTransform;
  Transform* owner = ownerTransform.get();
  thrownByPlayer_ = owner && owner->gameObject().GetComponent<PlayerController>();
  // Looked up once, because each new node needs it to ignore the thrower.
  throwerBody_ = owner ? BodyCollider(owner->gameObject()) : nullptr;

  // Must come before the head is made, since the head is scaled with the ScaleHook worked out
  // here.
  statsHook();

  assert(hookTemplate && "the chain leader needs a head template");
  if (!hookTemplate) return;
  const Vec3 p = nextPosition(mTransform.get());
  const Quat rotation = nextRotation(mTransform.get(), p);
  GameObject& head = engine().Instantiate(hookTemplate, p, rotation);
  hook = &head;
  head.transform().SetLocalScale(ScaleHook);

  Hook* hookComponent = head.GetComponent<Hook>();
  assert(hookComponent && "the head template carries a Hook");
  if (!hookComponent) return;
  // Gives the head its thrower before a trigger can ask for it.
  hookComponent->setOwnerTrans(ownerTransform.get());

  Ref<HookLeader> self(this);
  hookComponent->hookEventListener.StartTakeBackHook += [self] {
    if (HookLeader* l = self.get()) l->StartTakeBackHook();
  };
  hookComponent->hookEventListener.HookSomething += [self](Vec3 point) {
    if (HookLeader* l = self.get()) l->HookSomething(point);
  };

  // The head starts next to the thrower and must not collide with it.
  if (Transform* owner = ownerTransform.get()) IgnoreBodies(head, owner->gameObject(), true);
}

// Adds the upgrades on top of the leader's own values, so it may run once per throw: a second run
// would add to maxNodes and ScaleHook again.
void HookLeader::statsHook() {
  Transform* owner = ownerTransform.get();
  if (!owner) return;
  auto apply = [this](const Fighter& f) {
    maxNodes += f.DistansHook;
    // Replaces the value instead of adding to it. Two speed upgrades of 0.02 on a base of 0 give
    // 0.04 + 0.23 = 0.27.
    SpeedHook = f.SpeedHook + 0.23f;
    // Widens the head in x and z and leaves its height alone.
    ScaleHook += Vec3(f.ScaleHook, 0, f.ScaleHook);
  };
  if (auto* player = owner->gameObject().GetComponent<PlayerController>()) apply(*player);
  if (auto* bot = owner->gameObject().GetComponent<AiController>()) apply(*bot);
}

void HookLeader::StartTakeBackHook() {
  hookStatus = HookStatus::takeback;
}

// Ignored while the chain has fewer nodes than minUpdateOrderNum, in which case the status stays
// as it was. The point is kept until HookLogic pins the leader there.
void HookLeader::HookSomething(Vec3 hookContactPoint) {
  if (static_cast<float>(listed()) < minUpdateOrderNum) return;
  hookStatus = HookStatus::reverseInit;
  keepPosition = hookContactPoint;
}

// Searches from the head's end past nodes that no longer exist. With none left the leader itself
// is the answer, so the first node is placed behind the leader.
Transform* HookLeader::LastNode() const {
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
    if (GameObject* n = it->get()) return &n->transform();
  return &transform();
}

// Uses the yaw alone, so a tilted predecessor does not lift or sink the next node. The result lies
// one bondDistance behind its heading.
Vec3 HookLeader::nextPosition(const Transform* prevNode) const {
  const Quat yaw = YawRotation(prevNode->eulerAngles().y);
  return prevNode->position() - yaw.Forward() * bondDistance;
}

Quat HookLeader::nextRotation(const Transform* prevNode, Vec3 position) const {
  return LookRotation(prevNode->position() - position, prevNode->up());
}

void HookLeader::FollowPrev(const Transform* prevNode, Transform* node) const {
  FollowStep(*prevNode, *node, bondDistance, engine().time.fixedDeltaTime * bondDamping);
}

// Eases the yaw but sets the position exactly, so the head swings round gradually yet keeps its
// distance from the chain. LerpAngle takes the short way: halfway from 350 to 10 degrees is 0, not
// 180.
void HookLeader::HookFollowLast(const Transform* prevNode, Transform* node) const {
  const float rate = engine().time.fixedDeltaTime * bondDamping;
  const float yaw = LerpAngle(node->eulerAngles().y, prevNode->eulerAngles().y, rate);
  node->SetPosition(prevNode->position());
  node->SetPosition(node->position() - YawRotation(yaw).Forward() * hookBondDistance);
  node->LookAt(prevNode->position());
}

// Meters nodes with two running totals: Count grows by speed on each call, and a node is due once
// it passes nodeCount. From zero, with shootHookSpeed 1 and speed 0.25, the first call adds a node
// and the next is added by the fifth, when Count reaches 1.25.
void HookLeader::addHookNode(float speed) {
  Count += speed;
  if (nodeCount >= Count) return;
  if (listed() >= maxNodes) {
    // A full chain still moves nodeCount on, so the total keeps pace with Count and HookLogic can
    // see the budget run out.
    nodeCount += shootHookSpeed;
    return;
  }
  assert(hookNodeTemplate && "the chain leader needs a node template");
  if (!hookNodeTemplate) return;

  const Transform* prev = LastNode();
  const Vec3 position = nextPosition(prev);
  GameObject& node = engine().Instantiate(hookNodeTemplate, position, nextRotation(prev, position));

  if (HookNode* hookNode = node.GetComponent<HookNode>()) {
    // The saved chain skin applies to the player's throws; other throwers get 0.
    hookNode->SkinChein(ThrownByPlayer() ? engine().prefs().GetInt(pref::kNumberChein, 0) : 0);
    Ref<HookLeader> self(this);
    hookNode->hookEventListener.StartTakeBackHook += [self] {
      if (HookLeader* l = self.get()) l->StartTakeBackHook();
    };
  }
  if (ownerTransform.get())
    if (Collider* thrower = throwerBody_.get())
      if (Collider* link = BodyCollider(node)) IgnoreCollision(*link, *thrower, true);

  // Added at the back, the head's end, where LastNode looks for the next link's predecessor.
  nodes.emplace_back(&node);
  nodeCount += shootHookSpeed;
}

// Removes links at the leader's end, so the rest of the chain is drawn towards the leader. A
// fraction rounds up: a speed of 1.5 removes two. An entry whose node is already gone is erased
// too and uses up one turn.
void HookLeader::takeBackHook(float speed) {
  for (int i = 0; static_cast<float>(i) < speed; ++i) {
    if (nodes.empty()) return;
    if (GameObject* n = nodes.front().get()) {
      if (HookNode* hookNode = n->GetComponent<HookNode>())
        hookNode->RemoveMe();
      else
        engine().Destroy(n);
    }
    nodes.erase(nodes.begin());
    if (nodes.empty()) return;
  }
}

bool HookLeader::Due(float since, float interval) const {
  // Without the first test an interval of 0 would not be due while the clock stands still, since
  // the comparison is strict.
  return interval <= 0 || engine().time.time - since > interval;
}

// Makes the status changes and edits the node list; apart from the leader, the head and a hauled
// thrower, it poses nothing.
void HookLeader::HookLogic() {
  Transform* start = hookStartTransform.get();
  // The leader rides on the shoot point until an anchor pins it.
  if (!shouldKeepPosition && start) transform().SetPosition(start->position());

  bool reversing = false;
  if (hookStatus == HookStatus::reverseInit) {
    reversing = true;
    shouldKeepPosition = true;
    transform().SetPosition(keepPosition);
    // The leader now sits at the pole, so the order is turned round to make the pole end the
    // front. Links are then removed at the pole, and the thrower at the other end is pulled
    // towards it.
    std::reverse(nodes.begin(), nodes.end());
    hookStatus = HookStatus::reverse;
    engine().Log("CtenA");
  }

  if (hookStatus == HookStatus::shooting) {
    // Compares the running total, not the list length, so links removed along the way do not
    // extend the throw. Four calls at a SpeedHook of 0.23 raise Count by 0.92 per step.
    if (nodeCount < static_cast<float>(maxNodes)) {
      for (int i = 0; i < 4; ++i) addHookNode(SpeedHook);
    } else {
      hookStatus = HookStatus::takeback;
    }
  }

  if (hookStatus != HookStatus::reverse) {
    const bool aligned =
        start && Angle(start->rotation(), transform().rotation()) < updateOrderAngle;
    // Drops a link at the leader's end and feeds the far end, which carries the chain forward
    // while the shoot point and the leader face nearly the same way.
    if (static_cast<float>(listed()) >= minUpdateOrderNum && aligned &&
        Due(updateOrderTime, updateOrderInterval)) {
      updateOrderTime = engine().time.time;
      takeBackHook(1);
      for (int i = 0; i < 4; ++i) addHookNode(SpeedHook);
    }
    // Keeps a chain that has no nodes yet from reaching the final test, which would destroy it.
    if (hookStatus == HookStatus::shooting) return;
  }

  if ((hookStatus == HookStatus::takeback || hookStatus == HookStatus::reverse) && !nodes.empty()) {
    if (Due(takeBackTime, takeBackInterval)) {
      takeBackHook(takeBackHookSpeed);
      takeBackTime = engine().time.time;
    }
    GameObject* head = hook.get();
    Transform* owner = ownerTransform.get();
    if (hookStatus == HookStatus::reverse && head && owner) {
      // The head still lies at the pole end until it is placed behind the new
      // last node; following it there would fling the thrower to the pole for
      // one step and back.
      if (reversing) HookFollowLast(LastNode(), &head->transform());
      // The thrower trails the head as if it were one more link, so it nears the pole as links
      // vanish there.
      FollowPrev(&head->transform(), owner);
    }
  }

  // Destroying the head runs Hook::OnDestroy, which releases the held fighter and settles the
  // kill.
  if (nodes.empty()) {
    engine().Destroy(hook.get());
    engine().Destroy(&gameObject());
  }
}

// The order is fixed: HookLogic may change the list, FollowChain poses what is left, and only then
// are the last link's position and the line's points known.
void HookLeader::OnPhysicsStep() {
  HookLogic();
  FollowChain();

  // Uses the transforms FollowChain has just gathered; they are plain pointers, valid for this
  // step only.
  Transform* last = &transform();
  for (const FollowedLink& link : followed_)
    if (link.transform) last = link.transform;
  if (GameObject* head = hook.get()) HookFollowLast(last, &head->transform());

  LineRenderer* line = lineRenderer.get();
  if (line && listed() >= 5) {
    line->SetEnabled(true);
    line->SetPositionCount(listed());
    // Relies on followed_ having one entry per entry of nodes, at the same index.
    for (int i = 0; i < listed(); ++i) {
      const FollowedLink& link = followed_[static_cast<size_t>(i)];
      if (link.transform) line->SetPosition(i, link.position);
    }
  }
}

// One pass down the chain: each node follows the pose its predecessor was
// just given in this pass, so no transform is read twice or resolved again.
void HookLeader::FollowChain() {
  const float rate = engine().time.fixedDeltaTime * bondDamping;
  const Transform& lead = transform();
  Vec3 prevPosition = lead.position();
  Quat prevRotation = lead.rotation();
  followed_.clear();
  for (const Ref<GameObject>& ref : nodes) {
    GameObject* node = ref.get();
    if (!node) {
      // An empty entry keeps the indexes in step with nodes. The previous pose is left as it was,
      // so the next node closes up to the last one that exists.
      followed_.push_back({});
      continue;
    }
    Transform& t = node->transform();
    // A node with a parent has a local pose that differs from its world pose, so it is moved
    // through its transform and the result is read back.
    if (t.parent()) {
      FollowStep(prevPosition, prevRotation.Up(), t, bondDistance, rate);
      prevPosition = t.position();
      prevRotation = t.rotation();
    } else {
      // A root's pose is its local one; what SetRotation would store is the
      // normalised turn, worked out once here and kept for the next node.
      const FollowedPose pose = FollowPose(prevPosition, prevRotation.Up(), t.localPosition(),
                                           t.localRotation(), bondDistance, rate);
      prevPosition = pose.position;
      prevRotation = pose.rotation.Normalized();
      t.SetRootPose(prevPosition, prevRotation);
    }
    followed_.push_back({&t, prevPosition});
  }
}

// Leaves out followed_, throwerBody_ and thrownByPlayer_, which are derived from the thrower and
// the nodes.
void HookLeader::DumpFields(FieldWriter& out) const {
  out.Field("hookStatus", HookStatusName(hookStatus));
  out.Field("maxNodes", maxNodes);
  out.Field("nodes", ObjectNames(nodes));
  out.Object("mTransform", ObjectOf(mTransform));
  out.Field("bondDistance", bondDistance);
  out.Field("bondDamping", bondDamping);
  out.Field("hookNodeTemplate", hookNodeTemplate.name);
  out.Field("hookTemplate", hookTemplate.name);
  out.Object("hook", hook.get());
  out.Object("hookStartTransform", ObjectOf(hookStartTransform));
  out.Field("hookBondDistance", hookBondDistance);
  out.Field("takeBackInterval", takeBackInterval);
  out.Field("takeBackTime", takeBackTime);
  out.Field("shootHookSpeed", shootHookSpeed);
  out.Field("takeBackHookSpeed", takeBackHookSpeed);
  out.Field("nodeCount", nodeCount);
  out.Field("updateOrderTime", updateOrderTime);
  out.Field("updateOrderInterval", updateOrderInterval);
  out.Field("updateOrderAngle", updateOrderAngle);
  out.Field("minUpdateOrderNum", minUpdateOrderNum);
  out.Object("lineRenderer", ObjectOf(lineRenderer));
  out.Field("shouldKeepPosition", shouldKeepPosition);
  out.Field("keepPosition", keepPosition);
  out.Object("ownerTransform", ObjectOf(ownerTransform));
  out.Field("ScaleHook", ScaleHook);
  out.Field("Count", Count);
  out.Field("SpeedHook", SpeedHook);
}

}  // namespace hl
