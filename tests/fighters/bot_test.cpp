// The bots' own behaviour: target choice, the reload timer and its values,
// aiming, the attack window, wandering on their own half, and standing down
// once the match is over.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "fixtures/fighter_fixture_scene.h"

using namespace hl;
using namespace hl::fixture;

namespace {

constexpr float kFrame = 1 / 60.0f;
constexpr float kNever = 1e6f;  // a reload timer that never runs out in a test

void Play(FighterWorld& w) {
  w.made.gc->Stay = GameController::StayGame::Game;
}

// What FinishGame leaves behind for the fighters.
void EndMatch(FighterWorld& w) {
  w.made.gc->Stay = GameController::StayGame::Default;
  w.made.gc->FinishGameActive = true;
}

std::vector<AiController*> Bots(FighterWorld& w) {
  std::vector<AiController*> all = w.made.red;
  all.insert(all.end(), w.made.blue.begin(), w.made.blue.end());
  return all;
}

void HoldFire(FighterWorld& w) {
  for (AiController* b : Bots(w)) b->ReloadingHook = kNever;
}

void Place(Fighter& f, float x, float z) {
  f.transform().SetPosition({x, 0.2f, z});
}

bool Whole(float v) {
  return v == std::floor(v);
}

float YawError(const AiController& bot) {
  Vec3 to = bot.target->position() - bot.transform().position();
  Vec3 facing = bot.transform().forward();
  return Angle(Vec3(facing.x, 0, facing.z), Vec3(to.x, 0, to.z));
}

}  // namespace

TEST(BotTarget, RedAimsAtTheNearestBlueAndBlueAtTheNearestRedPlayerIncluded) {
  struct Case {
    const char* what;
    bool askerRed;
    const char* want;
  };
  // Red bots at x -3 and -5, blue bots at 4 and 6, the player at (-2, -3);
  // each case moves one fighter close to the asker (RedBot0 or BlueBot0).
  const Case cases[] = {
      {"red: the second blue bot is nearer", true, "BlueBot1"},
      {"blue: the player is nearest", false, "Player"},
      {"blue: a red bot is nearest", false, "RedBot1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FighterWorld w({.redBots = 2, .blueBots = 2});
    w.Run(0.1f);
    HoldFire(w);
    AiController& asker = c.askerRed ? *w.made.red[0] : *w.made.blue[0];
    Fighter* nearest = w.engine.scene().Find(c.want)->GetComponent<AiController>();
    if (!nearest) nearest = w.made.player;
    Vec3 at = asker.transform().position();
    Place(*nearest, at.x + 1.5f, at.z + 1);
    asker.ReloadingHook = 0;
    Play(w);
    w.Run(kFrame);
    ASSERT_TRUE(asker.target);
    EXPECT_EQ(&asker.target->gameObject(), &nearest->gameObject());
    EXPECT_TRUE(asker.HookAttack);
  }
}

TEST(BotTarget, WithNoLivingEnemyTheAttemptOnlyWaits) {
  FighterWorld w({.redBots = 1, .blueBots = 1, .withPlayer = false});
  w.Run(0.1f);
  w.made.blue[0]->SetDamage(1000);
  AiController& bot = *w.made.red[0];
  bot.ReloadingHook = 0;
  Play(w);
  w.Run(kFrame);
  EXPECT_FALSE(bot.target);
  EXPECT_FALSE(bot.HookAttack);
  EXPECT_EQ(bot.Anim->TriggerCount("Hook"), 0);
  EXPECT_TRUE(bot.ReloadingHook == 5 || bot.ReloadingHook == 6) << bot.ReloadingHook;
  w.Run(0.5f);
  EXPECT_EQ(bot.ShootHooks->GetHook(), nullptr);
}

TEST(BotReload, FirstAttemptOnTheFirstTickAfterTheCountdownWhenTheFirstValueIsZero) {
  FighterWorld w;
  w.Run(0.3f);  // the launcher refuses throws at the very start of a game
  HoldFire(w);
  AiController& bot = *w.made.red[0];
  bot.ReloadingHook = 0;
  w.Run(2);  // the countdown: the timer is frozen and nothing is tried
  EXPECT_EQ(bot.ReloadingHook, 0);
  EXPECT_EQ(bot.Anim->TriggerCount("Hook"), 0);
  Play(w);
  w.Run(kFrame);
  EXPECT_EQ(bot.Anim->TriggerCount("Hook"), 1);
  EXPECT_TRUE(bot.HookAttack);
  EXPECT_EQ(bot.ShootHooks->GetHook(), nullptr);  // the throw comes 0.2 s after the aim
  w.Run(0.2f);
  EXPECT_NE(bot.ShootHooks->GetHook(), nullptr);
  EXPECT_TRUE(bot.HookAttack);
  w.Run(0.2f + kFrame);
  EXPECT_FALSE(bot.HookAttack);
}

TEST(BotReload, ValuesAreWholeSecondsInTheirRanges) {
  struct Sample {
    const char* when;
    float min, max;
    std::set<float> seen;
  };
  Sample first{"before the first attempt", 0, 9, {}};
  Sample between{"between attempts", 5, 6, {}};
  Sample respawn{"after a respawn", 5, 9, {}};
  auto record = [](Sample& s, float v) {
    EXPECT_TRUE(Whole(v)) << s.when << ": " << v;
    EXPECT_GE(v, s.min) << s.when;
    EXPECT_LE(v, s.max) << s.when;
    s.seen.insert(v);
  };
  const FighterSceneOptions opt{.redBots = 4, .blueBots = 4, .withPlayer = false};
  for (uint64_t seed = 1; seed <= 25; ++seed) {
    SCOPED_TRACE(seed);
    FighterWorld w(opt, seed);
    w.Run(kFrame);
    for (AiController* b : Bots(w)) record(first, b->ReloadingHook);
    // Dead during the countdown: the timer given at the respawn stays as it is.
    for (AiController* b : Bots(w)) b->SetDamage(1000);
    w.Run(6.1f);
    for (AiController* b : Bots(w)) {
      ASSERT_FALSE(b->Dead);
      record(respawn, b->ReloadingHook);
      b->ReloadingHook = 0;
    }
    Play(w);
    w.Run(kFrame);
    for (AiController* b : Bots(w)) record(between, b->ReloadingHook);
  }
  // Every whole value of each range turns up, both ends included.
  EXPECT_EQ(first.seen.size(), 10u);
  EXPECT_EQ(between.seen.size(), 2u);
  EXPECT_EQ(respawn.seen.size(), 5u);
}

TEST(BotAim, YawWithinFiveDegreesOfTheTargetAndNotAlwaysExact) {
  float largest = 0;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    FighterWorld w({}, seed);
    w.Run(0.1f);
    HoldFire(w);
    AiController& bot = *w.made.blue[0];
    // Off to one side and a little higher, so the aim is not along an axis
    // and only the horizontal direction counts.
    Place(*w.made.player, -1, 4);
    bot.transform().SetRotation(YawRotation(170));
    bot.ReloadingHook = 0;
    Play(w);
    w.Run(kFrame);
    ASSERT_TRUE(bot.target);
    ASSERT_EQ(&bot.target->gameObject(), &w.made.player->gameObject());
    float error = YawError(bot);
    EXPECT_LE(error, 5.0f + 1e-3f);
    largest = std::max(largest, error);
    // Upright: only the yaw turned.
    EXPECT_NEAR(bot.transform().up().y, 1, 1e-4);
  }
  EXPECT_GT(largest, 2.0f);
}

TEST(BotAim, TheThrowLeavesAlongTheAim) {
  FighterWorld w;
  w.Run(0.3f);
  HoldFire(w);
  AiController& bot = *w.made.red[0];
  bot.ReloadingHook = 0;
  Play(w);
  w.Run(kFrame);
  const Quat aimed = bot.transform().rotation();
  w.Run(0.2f);
  GameObject* leader = bot.ShootHooks->GetHook();
  ASSERT_NE(leader, nullptr);
  EXPECT_LT(Angle(bot.transform().rotation(), aimed), 0.5f);
  EXPECT_LT(Angle(bot.ShootHooks->transform().rotation(), leader->transform().rotation()), 0.5f);
}

TEST(BotWander, ADestinationReachedDuringTheAttackWindowWaitsForItToClose) {
  FighterWorld w;
  w.Run(0.3f);
  HoldFire(w);
  AiController& bot = *w.made.red[0];
  Play(w);
  w.Run(kFrame);
  ASSERT_FALSE(bot.GoMove);
  bot.ReloadingHook = 0;
  w.Run(kFrame);
  ASSERT_TRUE(bot.HookAttack);
  const float opened = w.now();
  // Standing at its destination: it wants the next one but may not choose.
  const Vec3 here = bot.transform().position() + Vec3(0.5f, 0, 0);
  bot.NewPos = here;
  while (bot.HookAttack && w.now() < opened + 1) {
    w.Run(kFrame);
    EXPECT_EQ(bot.NewPos, here);
    EXPECT_TRUE(bot.GoMove);
    EXPECT_EQ(bot.Anim->GetInteger("Stay"), 1);
  }
  EXPECT_FALSE(bot.HookAttack);
  EXPECT_NEAR(w.now() - opened, 0.4f, 1.5f * kFrame);
  w.Run(kFrame);
  EXPECT_NE(bot.NewPos, here);
  EXPECT_FALSE(bot.GoMove);
}

TEST(BotWander, StaysOnItsOwnHalfAndChoosesDestinationsByTheGroundBelow) {
  FighterWorld w({.redBots = 2, .blueBots = 2, .halves = true, .navMesh = true});
  w.Run(0.1f);
  HoldFire(w);
  Play(w);
  struct Track {
    Vec3 last;
    int destinations = 0;
    float walked = 0;
    Vec3 at;
  };
  std::vector<AiController*> bots = Bots(w);
  std::vector<Track> tracks(bots.size());
  for (size_t i = 0; i < bots.size(); ++i) tracks[i].at = bots[i]->transform().position();
  for (int frame = 0; frame < 60 * 60; ++frame) {
    w.Run(kFrame);
    for (size_t i = 0; i < bots.size(); ++i) {
      AiController& b = *bots[i];
      Track& t = tracks[i];
      const Vec3 p = b.transform().position();
      t.walked += std::hypot(p.x - t.at.x, p.z - t.at.z);
      t.at = p;
      if (b.RedCommand)
        ASSERT_LT(p.x, kHalvesAtX) << b.Name;
      else
        ASSERT_GT(p.x, kHalvesAtX) << b.Name;
      if (b.NewPos == t.last) continue;
      t.last = b.NewPos;
      ++t.destinations;
      const bool right = b.hit.gameObject && b.hit.gameObject->CompareTag(kRightGroundTag);
      EXPECT_EQ(right, !b.RedCommand) << b.Name;
      EXPECT_GE(b.NewPos.x, right ? 3.5f : -10.0f);
      EXPECT_LE(b.NewPos.x, right ? 12.0f : -1.0f);
      EXPECT_GE(b.NewPos.z, -9.3f);
      EXPECT_LE(b.NewPos.z, 9.3f);
      EXPECT_EQ(b.NewPos.y, 0.3f);
    }
  }
  for (size_t i = 0; i < bots.size(); ++i) {
    SCOPED_TRACE(bots[i]->Name);
    EXPECT_GE(tracks[i].destinations, 5);
    EXPECT_GT(tracks[i].walked, 30.0f);
    EXPECT_EQ(bots[i]->Anim->GetInteger("Stay"), 1);
  }
  // Dragged across the middle, a red bot picks its next destinations over there.
  AiController& red = *w.made.red[0];
  Place(red, 6, 0);
  red.SpawnRandomPos();
  EXPECT_GE(red.NewPos.x, 3.5f);
  EXPECT_LE(red.NewPos.x, 12.0f);
}

TEST(BotMatchEnd, NoNewDestinationsNoAttemptsAndTheBarsStopTurning) {
  // FinishGame leaves Stay at Default; a countdown still running at the end
  // sets it back to Game, and the bots must stand down all the same.
  for (bool stayGame : {false, true}) {
    SCOPED_TRACE(stayGame ? "Stay is Game" : "Stay is Default");
    FighterWorld w({.redBots = 2, .blueBots = 2});
    w.Run(0.3f);
    Play(w);
    w.Run(kFrame);
    EndMatch(w);
    if (stayGame) Play(w);
    std::vector<Vec3> destinations;
    std::vector<Quat> bars;
    for (AiController* b : Bots(w)) {
      b->ReloadingHook = 0;
      b->GoMove = true;
      destinations.push_back(b->NewPos);
      bars.push_back(b->CanvasRotate->transform().rotation());
    }
    // A turned camera: bars that still follow it would turn too.
    w.engine.scene().Find("Camera")->transform().SetRotation(Euler(50, 40, 0));
    w.Run(12);
    std::vector<AiController*> bots = Bots(w);
    for (size_t i = 0; i < bots.size(); ++i) {
      SCOPED_TRACE(bots[i]->Name);
      EXPECT_EQ(bots[i]->NewPos, destinations[i]);
      EXPECT_EQ(bots[i]->Anim->TriggerCount("Hook"), 0);
      EXPECT_EQ(bots[i]->ShootHooks->GetHook(), nullptr);
      EXPECT_EQ(bots[i]->ReloadingHook, 0);
      // Step two of the tick still turns the bars while Stay reads Game.
      EXPECT_EQ(Angle(bots[i]->CanvasRotate->transform().rotation(), bars[i]) > 1, stayGame);
    }
  }
}

TEST(BotMatchEnd, AnAimTakenJustBeforeTheEndIsNotThrown) {
  for (bool ends : {false, true}) {
    SCOPED_TRACE(ends ? "the match ends during the aim" : "the match goes on");
    FighterWorld w;
    w.Run(0.3f);
    HoldFire(w);
    AiController& bot = *w.made.red[0];
    bot.ReloadingHook = 0;
    Play(w);
    w.Run(kFrame);
    ASSERT_TRUE(bot.HookAttack);
    if (ends) EndMatch(w);
    w.Run(0.3f);
    EXPECT_EQ(bot.ShootHooks->GetHook() != nullptr, !ends);
  }
}

TEST(BotDeath, ADeadBotDoesNotThrowTheAimItTook) {
  FighterWorld w;
  w.Run(0.3f);
  HoldFire(w);
  AiController& bot = *w.made.red[0];
  bot.ReloadingHook = 0;
  Play(w);
  w.Run(kFrame);
  ASSERT_TRUE(bot.HookAttack);
  bot.SetDamage(1000);
  w.Run(0.4f + kFrame);
  EXPECT_EQ(bot.ShootHooks->GetHook(), nullptr);
  EXPECT_FALSE(bot.HookAttack);
}
