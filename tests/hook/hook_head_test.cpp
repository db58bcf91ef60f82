// The hook head: catching by tag and team, the rewards, dragging, release and
// kill credit, anchoring on a pole, and the head's skin.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/physics/physics_world.h"
#include "engine/prefs.h"
#include "fixtures/fighter_kind.h"
#include "fixtures/hook_fixture_scene.h"
#include "game/hook/hook_util.h"
#include "game/menu/pref_keys.h"

namespace hl::hooktest {
namespace {

using fixture::Kind;
using fixture::KindName;

// A player takes no name from here, so `name` only reaches bots. Look a fighter up by this name
// only when its kind is a bot.
Fighter& Make(Scene& s, Kind k, std::string name, Vec3 at, float yaw) {
  if (k == Kind::Player) return Player(s, at, yaw);
  return Bot(s, std::move(name), at, yaw, k == Kind::RedBot);
}

// A thrower at the origin facing +z and a victim 4 units ahead of it.
struct Duel {
  // Mutable because `Ignoring` is const but has to reach the physics world through the engine.
  mutable Engine engine{11};
  Fighter* thrower = nullptr;
  Fighter* victim = nullptr;
  HookLeader* leader = nullptr;
  // Reads as empty once the head is destroyed, which makes it usable after the chain is gone;
  // `leader` is a plain pointer and is good only while the chain is out.
  Ref<GameObject> head;

  // A `victimHealth` of 0 keeps the victim's normal 300.
  Duel(Kind throwerKind, Kind victimKind, float victimHealth = 0) {
    // By value: the builder runs again when the scene is loaded again.
    Load(engine, [this, throwerKind, victimKind](Scene& s) {
      thrower = &Make(s, throwerKind, "Thrower", {0, 0, 0}, 0);
      victim = &Make(s, victimKind, "Victim", {0, 0, 4}, 180);
    });
    // The launcher refuses throws until its interval has passed since time 0, so the warm-up must
    // come before `Throw`.
    Steps(engine, static_cast<int>(kWarmUp / kStep));
    // Set after the load, so loading the scene again brings the normal health back.
    if (victimHealth > 0) victim->MinHeal = victimHealth;
  }

  // Null before the throw and again after the head is gone, so `Caught` can be asked at either
  // time.
  Hook* hook() const { return head ? head->GetComponent<Hook>() : nullptr; }
  // The launcher makes the leader and its head within the call, so both can be picked up before
  // any step runs. Call it only when a throw is allowed: after the warm-up and with no chain out.
  void Throw() {
    ShootHook* launcher = thrower->ShootHooks.get();
    launcher->Hooook();
    leader = LeaderOf(launcher);
    head = leader->hook;
  }
  bool Caught() const { return hook() && hook()->HookShot; }
  bool ChainOut() const { return thrower->ShootHooks->GetHook() != nullptr; }
  bool Ignoring() const {
    auto& world = engine.scene().System<PhysicsWorld>();
    // True while the two bodies are set to pass through each other, which lasts from the catch to
    // the release.
    return world.IsIgnoringCollision(*BodyCollider(thrower->gameObject()),
                                     *BodyCollider(victim->gameObject()));
  }
  // Measured on the ground plane, so a change of height during the drag does not count.
  float Gap() const {
    Vec3 d = victim->transform().position() - thrower->transform().position();
    return std::hypot(d.x, d.z);
  }
};

// Runs one catch per pair of kinds and follows it from the hit to the release. The player stands
// on the red side: a red bot takes no damage from the player, a blue one does. Team decides only
// damage and reward; a team mate is caught, dragged and let go in the same way.
TEST(HookHeadTest, CatchesDamageAndRewardOnlyAcrossTeams) {
  struct Case {
    Kind thrower, victim;
    bool hurts;
  };
  const Case cases[] = {
      {Kind::RedBot, Kind::RedBot, false}, {Kind::Player, Kind::RedBot, false},
      {Kind::RedBot, Kind::Player, false}, {Kind::Player, Kind::BlueBot, true},
      {Kind::RedBot, Kind::BlueBot, true}, {Kind::BlueBot, Kind::RedBot, true},
      {Kind::BlueBot, Kind::Player, true}, {Kind::BlueBot, Kind::BlueBot, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(KindName(c.thrower) + " catches " + KindName(c.victim));
    Duel d(c.thrower, c.victim);
    d.Throw();
    ASSERT_TRUE(RunUntil(d.engine, 2, [&] { return d.Caught(); }));
    Hook* h = d.hook();
    ASSERT_EQ(h->hookObjects.size(), 1u);
    EXPECT_EQ(h->hookObjects[0], &d.victim->transform());
    EXPECT_EQ(h->HookShotObject, &d.victim->gameObject());
    // The catch itself turns the chain round, without waiting for the full length.
    EXPECT_EQ(d.leader->hookStatus, HookStatus::takeback);
    EXPECT_TRUE(d.Ignoring());
    // The two kinds of fighter are held by different means: a bot by its flag, a player by
    // switching off its body collider and gravity. The release has to undo whichever was used.
    if (auto* bot = dynamic_cast<AiController*>(d.victim)) {
      EXPECT_TRUE(bot->YouInHook);
    } else {
      EXPECT_FALSE(BodyCollider(d.victim->gameObject())->enabled());
      EXPECT_FALSE(d.victim->GetComponent<Rigidbody>()->useGravity());
    }

    // A catch across teams takes 100 of the 300 health, pays 10 gold and raises the level count
    // from 1 to 2.
    EXPECT_FLOAT_EQ(d.victim->MinHeal, c.hurts ? 200 : 300);
    EXPECT_EQ(d.thrower->Gold, c.hurts ? 10 : 0);
    EXPECT_EQ(d.thrower->levelCount, c.hurts ? 2 : 1);

    // Dragged back to the thrower, then let go.
    const float caughtAt = d.Gap();
    // The chain being gone is the sign of release; `leader` must not be used after this.
    ASSERT_TRUE(RunUntil(d.engine, 3, [&] { return !d.ChainOut(); }));
    EXPECT_FALSE(d.head);
    EXPECT_LT(d.Gap(), caughtAt - 1.5f);
    // If the pair stayed ignored, the two fighters would walk through each other from then on.
    EXPECT_FALSE(d.Ignoring());
    if (auto* bot = dynamic_cast<AiController*>(d.victim)) {
      EXPECT_FALSE(bot->YouInHook);
    } else {
      EXPECT_TRUE(BodyCollider(d.victim->gameObject())->enabled());
      EXPECT_TRUE(d.victim->GetComponent<Rigidbody>()->useGravity());
    }
    // The victim has at least 200 health left, so letting go of it is no kill.
    EXPECT_EQ(d.thrower->KillCount, 0);
  }
}

// The damage of 100 uses up the victim's 100 health at the catch, but the kill is booked at the
// release. Gold therefore goes 0, 10, 60: the catch reward first, then 50 for the kill.
TEST(HookHeadTest, AKillIsCreditedWithFiftyGoldWhenTheHeadLetsGo) {
  struct Case {
    Kind thrower, victim;
  };
  // Only pairs of opposing teams, since a team mate would take no damage and could not die.
  for (Case c : {Case{Kind::Player, Kind::BlueBot}, Case{Kind::RedBot, Kind::BlueBot},
                 Case{Kind::BlueBot, Kind::Player}}) {
    SCOPED_TRACE(KindName(c.thrower) + " kills " + KindName(c.victim));
    Duel d(c.thrower, c.victim, 100);
    d.Throw();
    ASSERT_TRUE(RunUntil(d.engine, 2, [&] { return d.Caught(); }));
    EXPECT_TRUE(d.victim->Dead);
    // Still dragged, and no credit before the chain is gone.
    EXPECT_EQ(d.thrower->Gold, 10);
    EXPECT_EQ(d.thrower->KillCount, 0);
    const float caughtAt = d.Gap();
    ASSERT_TRUE(RunUntil(d.engine, 3, [&] { return !d.ChainOut(); }));
    // Death does not end the drag: the body still comes at least 1.5 units closer.
    EXPECT_LT(d.Gap(), caughtAt - 1.5f);
    EXPECT_EQ(d.thrower->KillCount, 1);
    EXPECT_EQ(d.thrower->Gold, 60);
  }
}

// The credit depends on whether the victim is dead when the head lets go, not on its having died
// at the catch.
TEST(HookHeadTest, NoKillCreditForAVictimAliveAgainAtRelease) {
  Duel d(Kind::Player, Kind::BlueBot, 100);
  d.Throw();
  ASSERT_TRUE(RunUntil(d.engine, 2, [&] { return d.Caught(); }));
  // Clears the flag by hand while the victim is still on the hook, as if it had come back to life
  // there.
  d.victim->Dead = false;
  ASSERT_TRUE(RunUntil(d.engine, 3, [&] { return !d.ChainOut(); }));
  EXPECT_EQ(d.thrower->KillCount, 0);
  EXPECT_EQ(d.thrower->Gold, 10);
}

TEST(HookHeadTest, BleedingStartsWithTheCatchAndEndsWithTheRelease) {
  Duel d(Kind::RedBot, Kind::BlueBot);
  // Set before the throw so that it is in place when the head hits; level 2 gives the victim 1.4.
  d.thrower->BleedingLevel = 2;
  d.Throw();
  ASSERT_TRUE(RunUntil(d.engine, 2, [&] { return d.Caught(); }));
  EXPECT_FLOAT_EQ(d.victim->CountSetBleeding, 1.4f);
  ASSERT_TRUE(RunUntil(d.engine, 3, [&] { return !d.ChainOut(); }));
  // The release sets the value back to 0 rather than leaving the victim to bleed on.
  EXPECT_FLOAT_EQ(d.victim->CountSetBleeding, 0);
}

TEST(HookHeadTest, AfterTheFirstCatchEveryOtherColliderIsIgnored) {
  Engine engine(2);
  PlayerController* player = nullptr;
  AiController* second = nullptr;
  Load(engine, [&](Scene& s) {
    player = &Player(s, {0, 0, 0}, 0);
    Bot(s, "First", {0, 0, 4}, 180, false);
    // Off the line of the throw, so the head meets only the first bot by itself.
    second = &Bot(s, "Second", {3, 0, 8}, 180, false);
  });
  Steps(engine, 15);
  player->ShootHooks->Hooook();
  HookLeader* leader = LeaderOf(player->ShootHooks.get());
  Hook* head = HeadOf(leader);
  ASSERT_TRUE(RunUntil(engine, 2, [&] { return head->HookShot; }));
  // The trigger is called directly, with an enemy and with scenery, so the result does not depend
  // on where the returning head passes. Both calls must fall through because `HookShot` is already
  // set.
  head->OnTriggerEnter(*BodyCollider(second->gameObject()));
  head->OnTriggerEnter(*BodyCollider(*engine.scene().Find("Ground")));
  EXPECT_EQ(head->hookObjects.size(), 1u);
  EXPECT_EQ(head->HookShotObject, engine.scene().Find("First"));
  EXPECT_FLOAT_EQ(second->MinHeal, 300);
  EXPECT_FALSE(second->YouInHook);
  // One reward only: a second catch would have made it 20.
  EXPECT_EQ(player->Gold, 10);
}

TEST(HookHeadTest, AHeadOnItsWayBackStillCatches) {
  Engine engine(2);
  PlayerController* player = nullptr;
  AiController* bot = nullptr;
  Load(engine, [&](Scene& s) {
    player = &Player(s, {0, 0, 0}, 0);
    // Well to the side of the +z throw, so the chain runs out to its full length and turns without
    // a catch.
    bot = &Bot(s, "Bot", {6, 0, 6}, 180, false);
  });
  Steps(engine, 15);
  player->ShootHooks->Hooook();
  HookLeader* leader = LeaderOf(player->ShootHooks.get());
  Hook* head = HeadOf(leader);
  ASSERT_TRUE(RunUntil(engine, 3, [&] { return leader->hookStatus == HookStatus::takeback; }));
  // Guards the premise: had the head caught something on the way out, the status would be
  // take-back as well.
  ASSERT_FALSE(head->HookShot);
  // Step into the returning chain's path.
  Vec3 at = head->transform().position();
  // One unit nearer the thrower than the head, on the line it comes back along. The height is that
  // of a standing fighter, not the head's.
  bot->transform().SetPosition({at.x, kFeet, at.z - 1.0f});
  ASSERT_TRUE(RunUntil(engine, 1, [&] { return head->HookShot; }));
  EXPECT_EQ(head->HookShotObject, &bot->gameObject());
  EXPECT_FLOAT_EQ(bot->MinHeal, 200);
}

// The victim has 100 health, so at the reload it is dead on the hook with its kill not yet booked.
// The builder runs again and sets `thrower` and `victim` to the new fighters, while `leader` still
// refers to the old scene and must not be used.
TEST(HookHeadTest, LoadingTheSceneAgainWithAFighterInTheHookIsSafe) {
  Duel d(Kind::RedBot, Kind::BlueBot, 100);
  d.Throw();
  ASSERT_TRUE(RunUntil(d.engine, 2, [&] { return d.Caught(); }));
  d.engine.LoadScene(0);
  Steps(d.engine, 30);
  int leaders = 0;
  for (const auto& o : d.engine.scene().objects())
    leaders += o->GetComponent<HookLeader>() != nullptr;
  // No chain survives into the new scene, and none appears in the 30 steps after it.
  EXPECT_EQ(leaders, 0);
  EXPECT_NE(d.engine.scene().Find("Thrower"), nullptr);
}

// A thrower at the origin facing a pole `distance` ahead.
struct PoleThrow {
  Engine engine{4};
  Fighter* thrower = nullptr;
  HookLeader* leader = nullptr;
  Ref<GameObject> head;

  // Unlike `Duel`, this throws at once: a test starts with the chain just made and no node listed
  // yet.
  PoleThrow(Kind kind, float distance) {
    Load(engine, [&](Scene& s) {
      thrower = &Make(s, kind, "Thrower", {0, 0, 0}, 0);
      Pole(s, {0, 0, distance});
    });
    Steps(engine, static_cast<int>(kWarmUp / kStep));
    thrower->ShootHooks->Hooook();
    leader = LeaderOf(thrower->ShootHooks.get());
    head = leader->hook;
  }
  Hook* hook() const { return head ? head->GetComponent<Hook>() : nullptr; }
  bool ChainOut() const { return thrower->ShootHooks->GetHook() != nullptr; }
  // The state the anchoring sets on the thrower: off while held.
  bool Held() const {
    // A bot has one flag. A player counts as held only with both collider and gravity off, so
    // false means at least one of them is on.
    if (auto* bot = dynamic_cast<AiController*>(thrower)) return bot->YouInHook;
    return !BodyCollider(thrower->gameObject())->enabled() &&
           !thrower->GetComponent<Rigidbody>()->useGravity();
  }
  // The leader logs this line when it reverses, so the count tells how many times that happened.
  int CtenA() const {
    return static_cast<int>(
        std::count(engine.logLines().begin(), engine.logLines().end(), "CtenA"));
  }
};

TEST(HookHeadTest, APoleAnchorsTheHookAndHaulsTheThrowerThere) {
  for (Kind kind : {Kind::Player, Kind::RedBot}) {
    SCOPED_TRACE(KindName(kind));
    PoleThrow t(kind, 6);
    ASSERT_TRUE(RunUntil(t.engine, 2, [&] { return t.hook()->HookShot; }));
    // On a pole the thrower takes the victim's place as the hooked object, and the list of dragged
    // objects stays empty.
    EXPECT_EQ(t.hook()->HookShotObject, &t.thrower->gameObject());
    EXPECT_TRUE(t.hook()->hookObjects.empty());
    EXPECT_TRUE(t.Held());
    // The hit only requests the reversal; the leader carries it out in its next step, which the
    // single frame below runs.
    EXPECT_EQ(t.leader->hookStatus, HookStatus::reverseInit);
    // From the reversing step on the thrower slides along the chain to the
    // pole: the first step closes the gap to the head (under a unit), later
    // steps go at the take-back pace, and it never springs back from the
    // pole by more than a bond.
    const Vec3 pole{0, 0, 6};
    Vec3 last = t.thrower->transform().position();
    float farthestStep = 0, mostBack = 0;
    auto stepMoves = [&] {
      const Vec3 p = t.thrower->transform().position();
      farthestStep = std::max(farthestStep, std::hypot(p.x - last.x, p.z - last.z));
      // The growth of the distance to the pole in one step, positive only when moving away: from
      // 3.0 to 3.1 it is 0.1, within the bond allowed below.
      mostBack = std::max(mostBack, std::hypot(p.x - pole.x, p.z - pole.z) -
                                        std::hypot(last.x - pole.x, last.z - pole.z));
      last = p;
    };
    t.engine.Frame(kStep);
    stepMoves();
    EXPECT_EQ(t.leader->hookStatus, HookStatus::reverse);
    // The condition also does the measuring, so it must see each step, including the one in which
    // the chain goes.
    ASSERT_TRUE(RunUntil(t.engine, 3, [&] {
      stepMoves();
      return !t.ChainOut();
    }));
    EXPECT_LT(farthestStep, 1.0f);
    EXPECT_LE(mostBack, 0.15f + 1e-3f);  // one bond
    EXPECT_EQ(t.CtenA(), 1);
    const Vec3 p = t.thrower->transform().position();
    // The thrower ends beside the pole, not at its centre.
    EXPECT_LT(std::hypot(p.x, p.z - 6), 1.6f);
    EXPECT_FALSE(t.Held());
    EXPECT_EQ(t.thrower->KillCount, 0);
  }
}

// At 1.6 units the head hits before five nodes are listed, too few for the leader to reverse. The
// thrower is held all the same, so the hold must end with an ordinary take-back; otherwise the
// fighter would stay frozen after the chain is gone.
TEST(HookHeadTest, APoleMetWithFewerThanFiveNodesHoldsTheThrowerUntilTheChainIsBack) {
  for (Kind kind : {Kind::Player, Kind::RedBot}) {
    SCOPED_TRACE(KindName(kind));
    PoleThrow t(kind, 1.6f);
    ASSERT_TRUE(RunUntil(t.engine, 1, [&] { return t.hook()->HookShot; }));
    EXPECT_LT(t.leader->nodes.size(), 5u);
    EXPECT_TRUE(t.Held());
    ASSERT_TRUE(RunUntil(t.engine, 3, [&] {
      // Asked first because the leader is gone with the chain and its status could not be read.
      if (!t.ChainOut()) return true;
      EXPECT_NE(t.leader->hookStatus, HookStatus::reverse);
      EXPECT_TRUE(t.Held());
      return false;
    }));
    EXPECT_EQ(t.CtenA(), 0);
    EXPECT_FALSE(t.Held());
    // Held but not hauled: the thrower is still where it threw from.
    EXPECT_NEAR(t.thrower->transform().position().z, 0, 0.05);
  }
}

// On a pole the hooked object is the thrower, so at release the head holds a dead fighter, just as
// after a kill. Neither the kill nor its 50 gold may go to the bot itself.
TEST(HookHeadTest, ABotDyingWhileItsOwnHookHaulsItIsNobodysKill) {
  PoleThrow t(Kind::BlueBot, 6);
  // Waits for the haul to be under way, so the death falls in the middle of it.
  ASSERT_TRUE(RunUntil(t.engine, 2, [&] { return t.leader->hookStatus == HookStatus::reverse; }));
  t.thrower->SetDamage(1000);
  ASSERT_TRUE(t.thrower->Dead);
  ASSERT_TRUE(RunUntil(t.engine, 3, [&] { return !t.ChainOut(); }));
  EXPECT_EQ(t.thrower->KillCount, 0);
  EXPECT_EQ(t.thrower->Gold, 0);
  // The hold is lifted from a dead bot too.
  EXPECT_FALSE(static_cast<AiController*>(t.thrower)->YouInHook);
}

// Only the worn skin is made: the others never exist, on the head or on any link.
TEST(HookHeadTest, StoredSkinsShowOnThePlayersThrowAndOutOfRangeFallsBackToSkinZero) {
  struct Case {
    Kind thrower;
    int stored, shown;
  };
  // For the player 2 and 3 are shown as stored, while -1, 4 and 99 fall back to 0. Bots show skin
  // 0 whatever is stored.
  const Case cases[] = {{Kind::Player, 0, 0},  {Kind::Player, 2, 2}, {Kind::Player, 3, 3},
                        {Kind::Player, -1, 0}, {Kind::Player, 4, 0}, {Kind::Player, 99, 0},
                        {Kind::RedBot, 2, 0},  {Kind::BlueBot, 3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(KindName(c.thrower) + " stored " + std::to_string(c.stored));
    Engine engine(1);
    // Stored before the scene is built, and under both keys, because head and links read separate
    // ones.
    engine.prefs().SetInt(pref::kNumberHook, c.stored);
    engine.prefs().SetInt(pref::kNumberChein, c.stored);
    Fighter* f = nullptr;
    Load(engine, [&](Scene& s) { f = &Make(s, c.thrower, "Thrower", {0, 0, 0}, 0); });
    Steps(engine, 15);
    f->ShootHooks->Hooook();
    HookLeader* leader = LeaderOf(f->ShootHooks.get());
    Steps(engine, 3);
    // Lists the filled slots by index: "2" for slot 2 alone, "2 off" if it is inactive, "02" if
    // slot 0 is filled as well. Comparing with a single index thus rules out extra and hidden
    // skins at once.
    auto made = [](const std::vector<Ref<GameObject>>& skins) {
      std::string on;
      for (size_t i = 0; i < skins.size(); ++i)
        if (skins[i]) on += std::to_string(i) + (skins[i]->activeSelf() ? "" : " off");
      return on;
    };
    const std::string want = std::to_string(c.shown);
    EXPECT_EQ(made(HeadOf(leader)->SkinHook), want);
    ASSERT_FALSE(leader->nodes.empty());
    for (const auto& n : leader->nodes) {
      EXPECT_EQ(made(n->GetComponent<HookNode>()->Chein), want);
      // Catches a skin that hangs under the link without being in its list.
      EXPECT_EQ(n->transform().childCount(), 1);
    }
  }
}

}  // namespace
}  // namespace hl::hooktest
