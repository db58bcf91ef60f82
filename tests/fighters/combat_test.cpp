// Health, death and respawn, experience and levels, vampirism, regeneration,
// bleeding and the bots' gold, on the player and on bots of both teams.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fixtures/fighter_fixture_scene.h"
#include "fixtures/fighter_kind.h"

using namespace hl;
using namespace hl::fixture;

namespace {

// Needs a world with at least one bot on each team, since the first element of red and of blue is
// taken unchecked. The default FighterWorld used by these tests has them.
Fighter* Pick(FighterWorld& w, Kind k) {
  switch (k) {
    case Kind::Player:
      return w.made.player;
    case Kind::RedBot:
      return w.made.red[0];
    case Kind::BlueBot:
      return w.made.blue[0];
  }
  return nullptr;
}

// Compares object identity, not names or values, so an entry whose Ref holds null simply does not
// match.
bool InRoster(const std::vector<Ref<GameObject>>& roster, const Fighter* f) {
  return std::any_of(roster.begin(), roster.end(),
                     [f](const Ref<GameObject>& r) { return r.get() == &f->gameObject(); });
}

// The player plays for red: he is listed in RedCommand, and his death adds to BlueCount.
bool IsRed(Kind k) {
  return k != Kind::BlueBot;
}

const std::vector<Ref<GameObject>>& OwnRoster(FighterWorld& w, Kind k) {
  return IsRed(k) ? w.made.gc->RedCommand : w.made.gc->BlueCommand;
}

// Sum of a bot's six gold upgrade levels.
int Upgrades(const AiController& b) {
  return static_cast<int>(b.SpeedMoveLevel) + b.HealseSetLevel + b.WampirizmLevel + b.DamageLevel +
         b.RegenerationLevel + b.BleedingLevel;
}

const Kind kAllKinds[] = {Kind::Player, Kind::RedBot, Kind::BlueBot};

}  // namespace

TEST(FighterDamage, HealthResultAndBarForEachFighter) {
  struct Case {
    Kind kind;
    float health, damage;
    bool matchOver;
    int result;
    bool dead;
    float healthAfter;
  };
  const Case cases[] = {
      {Kind::Player, 300, 100, false, 0, false, 200},
      {Kind::Player, 100, 100, false, 1, true, 0},  // 0 is not above 0
      {Kind::Player, 0.5f, 0, false, 0, false, 0.5f},
      {Kind::RedBot, 100, 100, false, 1, true, 0},
      {Kind::BlueBot, 0.5f, 0, false, 0, false, 0.5f},
      {Kind::BlueBot, 120, 100, false, 0, false, 20},
      // Once the match is over bots stay alive below zero; the player does not.
      {Kind::BlueBot, 80, 100, true, 0, false, -20},
      {Kind::RedBot, 80, 100, true, 0, false, -20},
      {Kind::Player, 80, 100, true, 1, true, -20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(KindName(c.kind) + " at " + std::to_string(c.health) + " hit for " +
                 std::to_string(c.damage));
    FighterWorld w;
    w.Run(0.1f);
    Fighter* f = Pick(w, c.kind);
    // Nothing runs between this write and the checks, so SetDamage itself has to bring the bar up
    // to date, even when the damage is zero.
    f->MinHeal = c.health;
    w.made.gc->FinishGameActive = c.matchOver;
    EXPECT_EQ(f->SetDamage(c.damage), c.result);
    EXPECT_EQ(f->Dead, c.dead);
    EXPECT_FLOAT_EQ(f->MinHeal, c.healthAfter);
    // The fill is health over the starting maximum of 300, held to 0..1: 20 left gives about
    // 0.067, and -20 gives an empty bar instead of a negative fill.
    EXPECT_FLOAT_EQ(f->Bar->fillAmount(), std::clamp(c.healthAfter / 300.0f, 0.0f, 1.0f));
    EXPECT_EQ(f->DeadCount, c.dead ? 1 : 0);
    // Leaving the roster goes with dying, not with falling below zero: a bot at -20 after the
    // match is still listed.
    EXPECT_EQ(InRoster(OwnRoster(w, c.kind), f), !c.dead);
  }
}

TEST(FighterDamage, DamageDealtGrowsTwentyPerLevel) {
  FighterWorld w;
  w.Run(0.1f);
  for (Kind k : kAllKinds) {
    Fighter* f = Pick(w, k);
    EXPECT_FLOAT_EQ(f->GetDamage(), 100);
    // The base is 100 and each level adds 20, so level 3 gives 100 + 3 * 20 = 160.
    f->DamageLevel = 3;
    EXPECT_FLOAT_EQ(f->GetDamage(), 160);
  }
}

TEST(FighterDeath, SwitchesEverythingOffAndScoresForTheOtherTeam) {
  for (Kind k : kAllKinds) {
    SCOPED_TRACE(KindName(k));
    FighterWorld w;
    w.Run(0.6f);  // team icons are bound by now
    Fighter* f = Pick(w, k);
    // Raised above zero so that the 0 expected after the death proves a reset and not just an
    // untouched starting value.
    if (k == Kind::Player) w.made.player->CountKillSound = 2;
    ASSERT_TRUE(f->BarIcon);
    EXPECT_EQ(f->BarIcon->sprite, "IconLife");

    // 1000 is far above the starting 300, so one hit kills. An ASSERT, because everything below
    // presupposes the death.
    ASSERT_EQ(f->SetDamage(1000), 1);
    GameController& gc = *w.made.gc;
    EXPECT_EQ(f->Anim->TriggerCount("Dead"), 1);
    EXPECT_EQ(f->Anim->GetInteger("Stay"), 10);
    EXPECT_TRUE(f->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_FALSE(f->GetComponent<CapsuleCollider>()->enabled());
    EXPECT_FALSE(f->CanvasRotate->enabled());
    EXPECT_EQ(f->BarIcon->sprite, "IconDead");
    ASSERT_TRUE(f->TextDead);
    EXPECT_TRUE(f->TextDead->gameObject().activeSelf());
    EXPECT_EQ(f->TextDead->text, "6");
    // The countdown label is the first child of the fighter's team icon, so reordering the icon's
    // children would break the lookup.
    EXPECT_EQ(&f->TextDead->transform(), f->BarIcon->transform().GetChild(0));
    EXPECT_FALSE(InRoster(OwnRoster(w, k), f));
    if (IsRed(k)) {
      EXPECT_EQ(gc.BlueCount, 1);
      EXPECT_EQ(gc.BlueCountText->text, "1");
      EXPECT_EQ(gc.RedCount, 0);
    } else {
      EXPECT_EQ(gc.RedCount, 1);
      EXPECT_EQ(gc.RedCounText->text, "1");
    }
    if (k == Kind::Player) {
      EXPECT_EQ(w.made.player->CountKillSound, 0);
    } else {
      EXPECT_FALSE(f->GetComponent<NavMeshAgent>()->enabled());
    }
  }
}

TEST(FighterRespawn, AfterSixSecondsWithLevelsAndUpgradesKept) {
  for (Kind k : kAllKinds) {
    SCOPED_TRACE(KindName(k));
    FighterWorld w;
    w.Run(0.6f);
    Fighter* f = Pick(w, k);
    Vec3 spawn = f->PosSpawn;
    // Level 4 goes with a cost of 400, and 150 is part of the way there, so no level gain is
    // pending. A new fighter starts at level 1 with a cost of 100, so a respawn that reset the
    // level would show below.
    f->levelCount = 4;
    f->MinCostLevel = 150;
    f->MaxCostLevel = 400;
    f->DamageLevel = 2;
    f->WampirizmLevel = 1;
    f->BleedingLevel = 3;
    f->HealseSetLevel = 1;
    // One HealseSetLevel step adds 50 to the base of 300. The respawn must fill health to this
    // raised maximum, not to 300.
    f->MaxHeals = 350;
    f->Gold = 70;
    f->KillCount = 5;
    // Moved away from its spawn point, so the position checks fail unless the respawn puts it
    // back.
    f->transform().SetPosition({9, 0, 9});

    f->SetDamage(1000);
    // 5.9 s is just short of the six seconds and 5.9 + 0.15 = 6.05 s just past them, so the two
    // groups of checks bracket the moment of the respawn. The label counts down from 6 and shows 1
    // during the last second.
    w.Run(5.9f);
    EXPECT_TRUE(f->Dead);
    EXPECT_EQ(f->TextDead->text, "1");
    w.Run(0.15f);

    EXPECT_FALSE(f->Dead);
    EXPECT_FLOAT_EQ(f->MinHeal, 350);
    EXPECT_FLOAT_EQ(f->Bar->fillAmount(), 1);
    EXPECT_EQ(f->levelCount, 4);
    EXPECT_FLOAT_EQ(f->MinCostLevel, 150);
    EXPECT_EQ(f->DamageLevel, 2);
    EXPECT_EQ(f->WampirizmLevel, 1);
    EXPECT_EQ(f->BleedingLevel, 3);
    EXPECT_EQ(f->Gold, 70);
    EXPECT_EQ(f->KillCount, 5);
    EXPECT_EQ(f->DeadCount, 1);
    EXPECT_NEAR(f->transform().position().x, spawn.x, 1e-3);
    EXPECT_NEAR(f->transform().position().z, spawn.z, 1e-3);
    EXPECT_FALSE(f->TextDead->gameObject().activeSelf());
    EXPECT_EQ(f->BarIcon->sprite, "IconLife");
    EXPECT_TRUE(f->CanvasRotate->enabled());
    EXPECT_FALSE(f->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_TRUE(f->GetComponent<CapsuleCollider>()->enabled());
    // Rejoins at the end of its roster.
    ASSERT_FALSE(OwnRoster(w, k).empty());
    EXPECT_EQ(OwnRoster(w, k).back().get(), &f->gameObject());
    if (k == Kind::Player) {
      EXPECT_TRUE(f->GetComponent<Rigidbody>()->useGravity());
    } else {
      // The kind is not Player here, so Pick returned an element of red or blue and the object
      // really is an AiController.
      auto* bot = static_cast<AiController*>(f);
      EXPECT_TRUE(bot->GoMove);
      EXPECT_FALSE(bot->HookAttack);
      EXPECT_GE(bot->ReloadingHook, 5);
      EXPECT_LE(bot->ReloadingHook, 9);
      // The reload timer runs down only during play, and this test never sets Stay to Game, so it
      // still holds the whole number given at the respawn.
      EXPECT_EQ(bot->ReloadingHook, std::floor(bot->ReloadingHook));
    }
  }
}

// A fighter that joined its roster after the team icons were handed out has
// no icon and no countdown label; it must still die and come back.
TEST(FighterRespawn, WithoutATeamIconDiesAndReturnsNormally) {
  FighterWorld w;
  AiController* late = w.made.blue[0];
  // Inactive while the icons are handed out, this bot misses the binding that the other tests wait
  // 0.6 s for.
  late->gameObject().SetActive(false);
  w.Run(0.6f);
  late->gameObject().SetActive(true);
  w.Run(0.1f);
  ASSERT_TRUE(InRoster(w.made.gc->BlueCommand, late));
  ASSERT_FALSE(late->BarIcon);

  // BarIcon and TextDead are both null from here to the return, so neither the death nor the
  // respawn may use them unchecked.
  EXPECT_EQ(late->SetDamage(1000), 1);
  EXPECT_TRUE(late->Dead);
  EXPECT_EQ(w.made.gc->RedCount, 1);
  w.Run(6.1f);
  EXPECT_FALSE(late->Dead);
  EXPECT_FLOAT_EQ(late->MinHeal, late->MaxHeals);
  EXPECT_TRUE(InRoster(w.made.gc->BlueCommand, late));
  EXPECT_FALSE(late->TextDead);
  // The icons handed out stay with their fighters.
  for (const auto& icon : w.made.gc->BlueTeamImageIcon) EXPECT_EQ(icon->sprite, "");
}

TEST(FighterLevels, OneLevelPerCallWithTheExcessCarried) {
  struct Case {
    Kind kind;
    std::vector<int> gains;
    int level;
    float have, need;
  };
  const Case cases[] = {
      {Kind::Player, {400}, 2, 300, 200},
      {Kind::RedBot, {400}, 2, 300, 200},
      {Kind::Player, {400, 0}, 3, 100, 300},
      {Kind::BlueBot, {400, 0}, 3, 100, 300},
      {Kind::Player, {50}, 1, 50, 100},
      {Kind::BlueBot, {100}, 2, 0, 200},
      // Level n after n(n-1)/2 catches.
      {Kind::Player, {100, 100, 100}, 3, 0, 300},
      {Kind::RedBot, {100, 100, 100, 100, 100, 100}, 4, 0, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(KindName(c.kind) + " after " + std::to_string(c.gains.size()) + " gains");
    FighterWorld w;
    w.Run(0.1f);
    Fighter* f = Pick(w, c.kind);
    // Each entry is one call, and a call gains at most one level. From level 1 with a cost of 100,
    // a gain of 400 leaves 400 - 100 = 300 at level 2. That already covers the next cost of 200,
    // but it takes another call, even with 0, to reach level 3 with 300 - 200 = 100.
    for (int g : c.gains) f->LevelUp(g);
    EXPECT_EQ(f->levelCount, c.level);
    EXPECT_FLOAT_EQ(f->MinCostLevel, c.have);
    EXPECT_FLOAT_EQ(f->MaxCostLevel, c.need);
    // Fighters start at level 1, so the number of levels gained is one less than the level
    // reached.
    int gained = c.level - 1;
    EXPECT_EQ(f->LevelUpEffect->playCount(), gained);
    if (c.kind == Kind::Player) {
      PlayerController& p = *w.made.player;
      EXPECT_EQ(p.SkillCount, gained);
      EXPECT_EQ(p.LevelsText->text, std::to_string(c.level));
      // The bar is read about a second after the gain, by which time it must have settled. Carried
      // excess can exceed the next cost, as in 300 / 200 = 1.5, and then the bar is simply full.
      w.Run(1.05f);
      EXPECT_NEAR(p.BarLevels->fillAmount(), std::min(c.have / c.need, 1.0f), 1e-5);
    } else {
      auto* bot = static_cast<AiController*>(f);
      EXPECT_EQ(bot->TextCanvasLevel->text, std::to_string(c.level));
      // One random hook upgrade per level.
      int steps = bot->DistansHook / 10 + static_cast<int>(std::lround(bot->SpeedHook / 0.02f)) +
                  static_cast<int>(std::lround(bot->ScaleHook / 0.15f));
      // An upgrade adds one fixed step to one of three hook values: 10 to the distance, 0.02 to
      // the speed or 0.15 to the scale. Dividing each by its step and adding up gives the number
      // of upgrades, whichever were drawn. The float values are rounded because repeated sums of
      // 0.02 or 0.15 are inexact, and truncation could lose a step.
      EXPECT_EQ(steps, gained);
    }
  }
}

TEST(FighterVampirism, HealsOnEachCatchUpToTheMaximum) {
  struct Case {
    Kind kind;
    int level;
    float health;
    bool dead;
    float healthAfter;
  };
  const Case cases[] = {
      {Kind::Player, 2, 295, false, 300},  // clamped, not 315
      {Kind::RedBot, 2, 295, false, 300},
      {Kind::Player, 1, 200, false, 210},
      {Kind::BlueBot, 3, 200, false, 230},
      {Kind::Player, 1, 200, true, 210},  // the player heals while dead
      {Kind::BlueBot, 1, 200, true, 200},
      {Kind::Player, 0, 200, false, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(KindName(c.kind) + " level " + std::to_string(c.level));
    FighterWorld w;
    w.Run(0.1f);
    Fighter* f = Pick(w, c.kind);
    f->WampirizmLevel = c.level;
    f->MinHeal = c.health;
    // Only the flag is set, without SetDamage, so none of the death steps have run and the flag
    // alone decides whether LevelUp heals.
    f->Dead = c.dead;
    f->LevelUp(100);
    // Each vampirism level heals 10 per LevelUp call: level 3 takes 200 to 230, and level 2 would
    // take 295 to 315 but stops at the maximum of 300.
    EXPECT_FLOAT_EQ(f->MinHeal, c.healthAfter);
    // Level 0 heals nobody. Above it a dead bot is skipped, while the dead player is not.
    bool healed = c.level > 0 && !(c.dead && c.kind != Kind::Player);
    if (healed) {
      EXPECT_FLOAT_EQ(f->Bar->fillAmount(), std::min(c.healthAfter / 300.0f, 1.0f));
      ASSERT_TRUE(f->HealthEffect);
      EXPECT_EQ(f->HealthEffect->playCount(), 1);
    } else if (c.kind == Kind::Player) {
      EXPECT_EQ(f->HealthEffect->playCount(), 0);  // the player's own, authored
    } else {
      EXPECT_FALSE(f->HealthEffect);  // a bot copies one only when it heals
    }
  }
}

TEST(FighterVampirism, BotCopiesTheHealEffectOnce) {
  FighterWorld w;
  w.Run(0.1f);
  AiController* bot = w.made.blue[0];
  bot->WampirizmLevel = 1;
  // Low enough for both heals to take full effect, 100 to 110 to 120, without reaching the
  // maximum.
  bot->MinHeal = 100;
  bot->LevelUp(100);
  bot->LevelUp(100);
  ASSERT_TRUE(bot->HealthEffect);
  EXPECT_EQ(bot->HealthEffect->playCount(), 2);
  EXPECT_EQ(bot->HealthEffect->transform().parent(), &bot->transform());
  // Counted by name among the bot's children: two heals must give two plays of one object, not two
  // objects.
  int copies = 0;
  for (Transform* child : bot->transform().children())
    copies += child->gameObject().name == "EffectHealthAi";
  EXPECT_EQ(copies, 1);
}

TEST(FighterRegeneration, OneRoutineNotClampedAndIdleAtFullHealth) {
  FighterWorld w;
  w.Run(0.1f);
  PlayerController& p = *w.made.player;
  p.Gold = 300;
  // The gold was written straight into the field, so the check is called by hand before the
  // upgrade button is clicked.
  p.ChecGold();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(ui::Click(w.engine.scene(), "RegenerationButton"));
  EXPECT_EQ(p.RegenerationLevel, 3);
  // The level scales what the single routine adds. A routine started per purchase would multiply
  // the healing on top of that.
  EXPECT_EQ(w.engine.routines.CountNamed(&p, "RegenHp"), 1);
  // One point below the maximum of 300, so the next tick still heals in full and overshoots to
  // 305. From there health is no longer below the maximum, and the two further seconds add
  // nothing.
  p.MinHeal = 299;
  w.Run(1.05f);
  EXPECT_FLOAT_EQ(p.MinHeal, 305);  // 299 + 2 * 3
  w.Run(2.0f);
  EXPECT_FLOAT_EQ(p.MinHeal, 305);
  p.MinHeal = 100;
  // At 100 health there is plenty of room to heal, so it is the Dead flag that has to hold the
  // routine back.
  p.Dead = true;
  w.Run(2.0f);
  EXPECT_FLOAT_EQ(p.MinHeal, 100);
}

TEST(FighterBleeding, LosesHealthWhileHeldAndStopsOnRelease) {
  FighterWorld w;
  w.Run(0.1f);
  AiController* bot = w.made.blue[0];
  bot->ChecBleedignActive(true, 2);
  EXPECT_FLOAT_EQ(bot->CountSetBleeding, 1.4f);
  ASSERT_TRUE(bot->Blood);
  EXPECT_TRUE(bot->Blood->isPlaying());
  w.Run(0.32f);
  EXPECT_FLOAT_EQ(bot->MinHeal, 300 - 1.4f);
  w.Run(0.6f);
  // Ticks come about 0.3 s apart: one has passed by 0.32 s and three by 0.32 + 0.6 = 0.92 s, which
  // leaves 300 - 3 * 1.4 = 295.8.
  EXPECT_NEAR(bot->MinHeal, 300 - 3 * 1.4f, 1e-4);
  EXPECT_FLOAT_EQ(bot->Bar->fillAmount(), bot->MinHeal / 300);

  // Two hooks hold it: each routine takes its share; one release ends both.
  bot->ChecBleedignActive(true, 2);
  EXPECT_EQ(w.engine.routines.CountNamed(bot, "BleedingActive"), 2);
  // The release carries no level of its own: it clears the shared amount and ends the routines by
  // fighter, not by the hook that started them.
  bot->ChecBleedignActive(false, 0);
  EXPECT_FLOAT_EQ(bot->CountSetBleeding, 0);
  EXPECT_FALSE(bot->Blood->isPlaying());
  EXPECT_EQ(w.engine.routines.CountNamed(bot, "BleedingActive"), 0);
  float held = bot->MinHeal;
  w.Run(1.0f);
  EXPECT_FLOAT_EQ(bot->MinHeal, held);

  // The blood effect is made once and replayed.
  Ref<ParticleEffect> first = bot->Blood;
  bot->ChecBleedignActive(true, 1);
  EXPECT_EQ(bot->Blood.get(), first.get());
  // One play for each of the three activations in this test, all on the same effect object.
  EXPECT_EQ(bot->Blood->playCount(), 3);
}

TEST(FighterBleeding, CanKill) {
  for (Kind k : kAllKinds) {
    SCOPED_TRACE(KindName(k));
    FighterWorld w;
    w.Run(0.1f);
    Fighter* f = Pick(w, k);
    // Bleeding at level 2 takes 1.4 per tick, so the first tick brings 1 down to -0.4 and kills.
    f->MinHeal = 1;
    f->ChecBleedignActive(true, 2);
    w.Run(0.32f);
    EXPECT_TRUE(f->Dead);
    EXPECT_EQ(f->DeadCount, 1);
    EXPECT_FALSE(InRoster(OwnRoster(w, k), f));
    // A routine that outlived the death could go on draining the fighter after its respawn.
    EXPECT_EQ(w.engine.routines.CountNamed(f, "BleedingActive"), 0);
  }
}

TEST(FighterBleeding, BotAfterTheMatchStaysAliveUntilARoutineWakesBelowZero) {
  FighterWorld w;
  w.Run(0.1f);
  AiController* bot = w.made.blue[0];
  // Bleeding must already be running before the hit, because it is this routine, on its next wake,
  // that finds health below zero and sets Dead.
  bot->ChecBleedignActive(true, 1);
  w.made.gc->FinishGameActive = true;
  // 300 - 320 = -20 would normally kill, but with the match over SetDamage returns 0 and leaves
  // the bot alive.
  EXPECT_EQ(bot->SetDamage(320), 0);
  EXPECT_FLOAT_EQ(bot->MinHeal, -20);
  EXPECT_FALSE(bot->Dead);
  w.Run(0.32f);
  // Flagged dead without the death steps: still in its roster, no death counted.
  EXPECT_TRUE(bot->Dead);
  EXPECT_EQ(bot->DeadCount, 0);
  EXPECT_TRUE(InRoster(w.made.gc->BlueCommand, bot));
  EXPECT_EQ(w.made.gc->RedCount, 0);
}

TEST(BotGold, BuysAtMostOneUpgradePerCheck) {
  struct Case {
    int gold;
    // The lambdas in the table capture nothing, so they convert to this plain function pointer.
    void (*op)(AiController&);
    const char* what;
    int goldAfter;
    int upgrades;
  };
  const Case cases[] = {
      {200, [](AiController& b) { b.SetKill(1); }, "kill at 200", 150, 1},
      {90, [](AiController& b) { b.Hithook(0); }, "hit at 90", 0, 1},
      {80, [](AiController& b) { b.Hithook(0); }, "hit at 80", 90, 0},
      {250, [](AiController& b) { b.SetKill(0); }, "refresh at 250", 150, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FighterWorld w;
    w.Run(0.1f);
    AiController& bot = *w.made.red[0];
    bot.Gold = c.gold;
    c.op(bot);
    // An upgrade costs 100, a kill brings 50 and a hit 10. A kill at 200 gives 200 + 50 - 100 =
    // 150, a hit at 90 reaches exactly 100 and spends it all, and a hit at 80 stops at 90, short
    // of the price. SetKill(0) adds nothing but still checks: 250 - 100 = 150, and the remaining
    // 150 is not spent although it would pay for another.
    EXPECT_EQ(bot.Gold, c.goldAfter);
    EXPECT_EQ(Upgrades(bot), c.upgrades);
  }
}

TEST(BotGold, EveryUpgradeKindWithItsEffect) {
  FighterWorld w;
  w.Run(0.1f);
  AiController& bot = *w.made.blue[0];
  // Enough purchases for all six kinds to turn up. With an even draw, the chance of missing one is
  // about 6 * (5/6)^120, some two in a billion.
  const int checks = 120;
  for (int i = 0; i < checks; ++i) {
    // Exactly one price each time, so a check that buys leaves 0 and one that buys nothing is
    // caught at once by the ASSERT.
    bot.Gold = 100;
    bot.ChecGold();
    ASSERT_EQ(bot.Gold, 0);
  }
  EXPECT_EQ(Upgrades(bot), checks);
  for (int level : {static_cast<int>(bot.SpeedMoveLevel), bot.HealseSetLevel, bot.WampirizmLevel,
                    bot.DamageLevel, bot.RegenerationLevel, bot.BleedingLevel})
    EXPECT_GT(level, 0);
  EXPECT_FLOAT_EQ(bot.MaxHeals, 300 + 50.0f * bot.HealseSetLevel);
  // The bot has taken no damage, so current health must have risen along with the maximum at each
  // health upgrade.
  EXPECT_FLOAT_EQ(bot.MinHeal, bot.MaxHeals);
  // The base speed is 3 and each level adds 0.5, so 20 levels, for example, would give 13.
  EXPECT_FLOAT_EQ(bot.GetComponent<NavMeshAgent>()->speed, 3 + 0.5f * bot.SpeedMoveLevel);
  EXPECT_EQ(w.engine.routines.CountNamed(&bot, "RegenHp"), 1);
}

TEST(BotCaught, TogglesBodyAgentAndCapsuleButNotWhileDead) {
  FighterWorld w;
  w.Run(0.1f);
  AiController& bot = *w.made.red[0];
  auto* rb = bot.GetComponent<Rigidbody>();
  auto* capsule = bot.GetComponent<CapsuleCollider>();
  auto* agent = bot.GetComponent<NavMeshAgent>();
  // The call is a toggle with no argument: the first one marks the bot as caught and the next as
  // released, so callers have to pair them.
  bot.YouInHookOrNo();
  EXPECT_TRUE(bot.YouInHook);
  EXPECT_TRUE(rb->isKinematic());
  EXPECT_FALSE(capsule->enabled());
  EXPECT_FALSE(agent->enabled());
  bot.YouInHookOrNo();
  EXPECT_FALSE(bot.YouInHook);
  EXPECT_FALSE(rb->isKinematic());
  EXPECT_TRUE(capsule->enabled());
  EXPECT_TRUE(agent->enabled());

  // On a dead bot the toggle still flips YouInHook, but leaves the body, capsule and agent as the
  // death set them. Otherwise the second call would switch a corpse's capsule and agent back on.
  bot.SetDamage(1000);
  bot.YouInHookOrNo();
  EXPECT_TRUE(bot.YouInHook);
  bot.YouInHookOrNo();
  EXPECT_FALSE(bot.YouInHook);
  EXPECT_TRUE(rb->isKinematic());
  EXPECT_FALSE(capsule->enabled());
  EXPECT_FALSE(agent->enabled());
}

TEST(FighterBar, BotsTakeTheirTeamColourAndBarsFaceTheCameraDuringPlay) {
  FighterWorld w;
  w.Run(0.1f);
  EXPECT_EQ(w.made.red[0]->Bar->color, Color(1, 0, 0, 1));
  EXPECT_EQ(w.made.blue[0]->Bar->color, Color(0, 0, 1, 1));
  EXPECT_EQ(w.made.player->Bar->color, kPlayerBarColor);  // authored colour kept

  Camera* cam = Camera::Main(w.engine.scene());
  ASSERT_NE(cam, nullptr);
  Quat view = cam->transform().rotation();
  Fighter* fighters[] = {w.made.player, w.made.red[0], w.made.blue[0]};
  // A baseline before play: a dot product below 0.99 means the bar is more than about 8 degrees
  // off, so the later match must come from the turn made during play.
  for (Fighter* f : fighters)
    EXPECT_LT(Dot(f->CanvasRotate->transform().forward(), view * Vec3::Back()), 0.99f);
  w.made.gc->Stay = GameController::StayGame::Game;
  w.Run(0.05f);
  for (Fighter* f : fighters) {
    // The bar's forward points against the camera's view direction. The check on up catches a bar
    // that faces the camera but is rolled about that axis.
    EXPECT_NEAR(Dot(f->CanvasRotate->transform().forward(), view * Vec3::Back()), 1, 1e-4);
    EXPECT_NEAR(Dot(f->CanvasRotate->transform().up(), view * Vec3::Up()), 1, 1e-3);
  }
}
