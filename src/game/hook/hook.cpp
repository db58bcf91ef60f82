/*
 * Decides what a flying hook head does on its first contact and undoes it when the head is
 * destroyed. OnTriggerEnter sorts the contact by tag: a fighter is recorded, hurt if hostile and
 * held, while a pole makes the thrower itself the held object. Both ways set HookShot, which shuts
 * out further contacts, and raise an event that the chain leader answers. OnPhysicsStep then drags
 * what is in hookObjects, and OnDestroy runs Release, which gives back collisions and control and
 * settles the kill through HookShotObject.
 */
#include "game/hook/hook.h"

#include "engine/engine.h"
#include "engine/field_table.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs.h"
#include "game/fighters/ai_controller.h"
#include "game/fighters/player_controller.h"
#include "game/hook/hook_util.h"
#include "game/hook/shoot_hook.h"
#include "game/match/hit_feedback.h"
#include "game/menu/pref_keys.h"
#include "game/services/tags.h"

namespace hl {

namespace {

// What the head switches off while it holds the player, and back on after.
void SetPlayerBody(GameObject& player, bool on) {
  if (auto* capsule = player.GetComponent<CapsuleCollider>()) capsule->SetEnabled(on);
  if (auto* body = player.GetComponent<Rigidbody>()) body->SetUseGravity(on);
}

// The thrower's reward for a damaging catch by a bot's hook.
void RewardBot(AiController& thrower) {
  // The same 10 gold and 100 experience the player gets for a damaging catch.
  thrower.Gold += 10;
  thrower.ChecGold();
  thrower.LevelUp(100);
}

void PlayCatchSound(Transform* owner) {
  if (!owner) return;
  if (auto* launcher = owner->gameObject().GetComponentInChildren<ShootHook>())
    launcher->PlayCatchSound();
}

// Matches the 50 gold of PlayerController::SetKill. It does not guard against repeats;
// killCredited_ in CreditKillIfDead does.
void CreditBotKill(AiController& thrower) {
  thrower.KillCount += 1;
  thrower.Gold += 50;
  thrower.ChecGold();
}

}  // namespace

void Hook::OnCreate() {
  mTransform = &transform();
}

// Has to run before the first contact, since the catch code reads the thrower from ownerTrans. A
// player's head wears the saved skin; other throwers ask for skin 0.
void Hook::setOwnerTrans(Transform* owner) {
  ownerTrans = owner;
  int skin = 0;
  if (owner && owner->gameObject().GetComponent<PlayerController>())
    skin = engine().prefs().GetInt(pref::kNumberHook, 0);
  ShowLook(gameObject(), SkinHook, SkinHookLooks,
           SkinIndex(skin, static_cast<int>(SkinHook.size())));
}

void Hook::OnTriggerEnter(Collider& other) {
  // One head gets one catch or one anchor; later contacts on its way home are ignored.
  if (HookShot) return;
  const GameObject& o = other.gameObject();
  if (o.CompareTag(Tags::enemy)) {
    CatchBot(other);
  } else if (o.CompareTag(Tags::player)) {
    CatchPlayer(other);
  } else if (o.CompareTag(Tags::cylinder)) {
    Anchor();
  }
}

// Holds a bot of either team, but damage, reward and bleeding are for the other team. A caught
// teammate is simply dragged along.
void Hook::CatchBot(Collider& other) {
  GameObject& victimObject = other.gameObject();
  hookObjects.emplace_back(&victimObject.transform());
  AiController* victim = victimObject.GetComponent<AiController>();
  // Called here and again in Release, so the two calls must stay paired.
  if (victim) victim->YouInHookOrNo();
  HookShotObject = &victimObject;

  Transform* owner = ownerTrans.get();
  AiController* botThrower = owner ? owner->gameObject().GetComponent<AiController>() : nullptr;
  PlayerController* player = owner ? owner->gameObject().GetComponent<PlayerController>() : nullptr;
  HitFeedback* feedback = HitFeedback::Instance();
  if (feedback)
    feedback->Caught(owner ? &owner->gameObject() : nullptr, victimObject, transform().position());
  if (victim && botThrower && botThrower->RedCommand != victim->RedCommand) {
    // A bot with Damage 50 and DamageLevel 2 deals 50 + 20 * 2 = 90. A nonzero result counts as a
    // kill for the feedback; the gold and the count for it come from CreditKillIfDead.
    if (victim->SetDamage(botThrower->Damage + static_cast<float>(20 * botThrower->DamageLevel)) &&
        feedback)
      feedback->Killed(&owner->gameObject(), victimObject);
    RewardBot(*botThrower);
    if (botThrower->BleedingLevel >= 1)
      victim->ChecBleedignActive(true, static_cast<float>(botThrower->BleedingLevel));
  }
  // The player is on the red team, so a bot that is not red is an enemy.
  if (victim && player && !victim->RedCommand) {
    const int r = victim->SetDamage(player->GetDamage());
    if (r && feedback) feedback->Killed(&owner->gameObject(), victimObject);
    player->Hithook(r);
    player->LevelUp(100);
    if (player->BleedingLevel >= 1)
      victim->ChecBleedignActive(true, static_cast<float>(player->BleedingLevel));
  }

  HoldCaught(owner, other);
}

// The player's counterpart of CatchBot. A red bot's hook drags the player without hurting it,
// because the player is red too.
void Hook::CatchPlayer(Collider& other) {
  GameObject& playerObject = other.gameObject();
  hookObjects.emplace_back(&playerObject.transform());

  Transform* owner = ownerTrans.get();
  if (PlayerController* player = playerObject.GetComponent<PlayerController>()) {
    // With its capsule and gravity on, the player's body would work against being dragged by its
    // transform. Release turns them back on.
    SetPlayerBody(playerObject, false);
    HookShotObject = &playerObject;
    AiController* botThrower = owner ? owner->gameObject().GetComponent<AiController>() : nullptr;
    HitFeedback* feedback = HitFeedback::Instance();
    if (feedback)
      feedback->Caught(owner ? &owner->gameObject() : nullptr, playerObject,
                       transform().position());
    if (botThrower && !botThrower->RedCommand) {
      if (player->SetDamage(botThrower->Damage +
                            static_cast<float>(20 * botThrower->DamageLevel)) &&
          feedback)
        feedback->Killed(&owner->gameObject(), playerObject);
      RewardBot(*botThrower);
      if (botThrower->BleedingLevel >= 1)
        player->ChecBleedignActive(true, static_cast<float>(botThrower->BleedingLevel));
    }
  }

  HoldCaught(owner, other);
}

// The caught fighter no longer collides with its thrower while it is dragged
// back, and the hook turns home.
void Hook::HoldCaught(Transform* owner, Collider& caught) {
  if (owner)
    if (Collider* throwerCollider = BodyCollider(owner->gameObject()))
      IgnoreCollision(*throwerCollider, caught, true);
  HookShot = true;
  PlayCatchSound(owner);
  // The handler in HookLeader merely changes its status; the chain starts to shorten when its next
  // HookLogic runs.
  hookEventListener.StartTakeBackHook.Invoke();
}

// Nothing is added to hookObjects here: the chain leader moves the thrower. Recording the thrower
// as HookShotObject lets Release give its body or control back.
void Hook::Anchor() {
  if (Transform* owner = ownerTrans.get()) {
    GameObject& thrower = owner->gameObject();
    if (thrower.GetComponent<PlayerController>()) {
      SetPlayerBody(thrower, false);
      HookShotObject = &thrower;
    }
    if (thrower.GetComponent<NavMeshAgent>()) {
      if (auto* bot = thrower.GetComponent<AiController>()) bot->YouInHookOrNo();
      HookShotObject = &thrower;
    }
  }
  // The head's own position serves as the contact point, where the leader will pin its end of the
  // chain.
  hookEventListener.HookSomething.Invoke(transform().position());
  HookShot = true;
}

// The rate is the share of the gap closed per step: with a damping of 10 and a step of 0.02 s it
// is 0.2.
void Hook::FollowHook(const Transform* prevNode, Transform* follower) const {
  FollowStep(*prevNode, *follower, targetBondDistance,
             engine().time.fixedDeltaTime * targetBondDamping);
}

void Hook::OnPhysicsStep() {
  const Transform* head = mTransform.get();
  if (hookObjects.empty() || !head) return;
  // Handles are resolved anew on each step, so a caught object destroyed on the way is skipped.
  for (const Ref<Transform>& caught : hookObjects)
    if (Transform* t = caught.get()) FollowHook(head, t);
}

void Hook::OnDestroy() {
  Release();
}

// The order matters: collisions with the thrower come back first, then the kill is settled, and
// only then is the held object let go. The early returns further down would skip the credit if it
// came later.
void Hook::Release() {
  Transform* owner = ownerTrans.get();
  GameObject* thrower = owner ? &owner->gameObject() : nullptr;
  if (!hookObjects.empty()) {
    if (thrower)
      for (const Ref<Transform>& caught : hookObjects)
        if (Transform* t = caught.get()) IgnoreBodies(*thrower, t->gameObject(), false);
    hookObjects.clear();
  }

  CreditKillIfDead();
  GameObject* shot = HookShotObject.get();
  // From here on the object may be a caught fighter or a thrower that had anchored; both are let
  // go in the same way.
  if (!shot) return;
  const bool botThrew = thrower && thrower->GetComponent<AiController>();
  if (AiController* bot = shot->GetComponent<AiController>()) {
    bot->YouInHookOrNo();
    bot->ChecBleedignActive(false, 0);
    return;
  }
  if (PlayerController* player = shot->GetComponent<PlayerController>()) {
    // A dead player keeps its capsule and gravity off; PlayerController::Revive switches them on
    // again.
    if (!player->Dead) SetPlayerBody(*shot, true);
    // A player who died while anchoring (no bot threw) keeps its bleeding
    // state; the respawn clears it.
    if (!player->Dead || botThrew) player->ChecBleedignActive(false, 0);
  }
}

// Runs at the end of a match and again from Release. The flag is set only when a kill is counted,
// so an early call with a living victim leaves the later one free to pay.
void Hook::CreditKillIfDead() {
  if (killCredited_) return;
  GameObject* shot = HookShotObject.get();
  Transform* owner = ownerTrans.get();
  GameObject* thrower = owner ? &owner->gameObject() : nullptr;
  // A thrower that anchored is its own recorded object; its death while
  // being hauled is nobody's kill, least of all its own.
  if (!shot || !thrower || shot == thrower) return;
  AiController* botThrower = thrower->GetComponent<AiController>();
  if (AiController* bot = shot->GetComponent<AiController>()) {
    // Goes by the Dead state and not by who dealt the last blow: a fighter that dies on the hook
    // counts for the thrower.
    if (!bot->Dead) return;
    killCredited_ = true;
    if (auto* player = thrower->GetComponent<PlayerController>()) player->SetKill(1);
    if (botThrower) CreditBotKill(*botThrower);
  } else if (PlayerController* player = shot->GetComponent<PlayerController>()) {
    if (!player->Dead || !botThrower) return;
    killCredited_ = true;
    CreditBotKill(*botThrower);
  }
}

// Events are written as subscriber counts; HookLeader::Init leaves one on each.
void Hook::DumpFields(FieldWriter& out) const {
  out.Object("mTransform", ObjectOf(mTransform));
  out.Field("hookObjects", ObjectNames(hookObjects));
  out.Field("targetBondDamping", targetBondDamping);
  out.Field("targetBondDistance", targetBondDistance);
  out.Field("hookEventListener.StartTakeBackHook",
            static_cast<int>(hookEventListener.StartTakeBackHook.subscriberCount()));
  out.Field("hookEventListener.HookSomething",
            static_cast<int>(hookEventListener.HookSomething.subscriberCount()));
  out.Field("HookShot", HookShot);
  out.Object("ownerTrans", ObjectOf(ownerTrans));
  out.Object("HookShotObject", HookShotObject.get());
  out.Field("SkinHook", ObjectNames(SkinHook));
}

}  // namespace hl
