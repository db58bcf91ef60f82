// The bots' wander destination and the fighters' fields in the state dump.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/dump.h"
#include "fixtures/fighter_fixture_scene.h"

using namespace hl;
using namespace hl::fixture;

TEST(BotWander, DestinationOnTheHalfItStandsOn) {
  struct Case {
    const char* groundTag;
    float xMin, xMax;
  };
  // The same bot is used for both rows, so the tag of the floor beneath it must select the x
  // range.
  const Case cases[] = {{"RightGround", 3.5f, 12}, {"Terrain", -10, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.groundTag);
    FighterWorld w;
    // The tag is changed before the first Run, so the bot never moves over a floor with the old
    // one.
    w.engine.scene().Find("Floor")->tag = c.groundTag;
    w.Run(0.1f);
    AiController& bot = *w.made.red[0];
    // The destination is random, so 30 draws are checked against the limits instead of one
    // expected point.
    for (int i = 0; i < 30; ++i) {
      // Raised again each round, so that the assertion below proves this call cleared it.
      bot.GoMove = true;
      bot.SpawnRandomPos();
      ASSERT_FALSE(bot.GoMove);
      EXPECT_GE(bot.NewPos.x, c.xMin);
      EXPECT_LE(bot.NewPos.x, c.xMax);
      EXPECT_GE(bot.NewPos.z, -9.3f);
      EXPECT_LE(bot.NewPos.z, 9.3f);
      EXPECT_EQ(bot.NewPos.y, 0.3f);
    }
    EXPECT_TRUE(bot.GetComponent<NavMeshAgent>()->enabled());
  }
}

TEST(BotWander, NothingWhileCaughtOrDeadAndRetriesWithoutGround) {
  FighterWorld w;
  w.Run(0.1f);
  AiController& bot = *w.made.red[0];
  // A caught bot and then a dead one must leave NewPos alone. The value (1, 2, 3) has a height of
  // 2, which a real destination, at 0.3, never has, so an overwrite would show.
  bot.YouInHook = true;
  bot.NewPos = {1, 2, 3};
  bot.SpawnRandomPos();
  EXPECT_EQ(bot.NewPos, Vec3(1, 2, 3));
  bot.YouInHook = false;
  bot.Dead = true;
  bot.SpawnRandomPos();
  EXPECT_EQ(bot.NewPos, Vec3(1, 2, 3));
  bot.Dead = false;
  bot.transform().SetPosition({100, 5, 100});  // beyond the floor
  // Cleared first, so that finding it true afterwards shows the call asked for another try.
  // Without ground the old destination must also stay.
  bot.GoMove = false;
  bot.SpawnRandomPos();
  EXPECT_TRUE(bot.GoMove);
  EXPECT_EQ(bot.NewPos, Vec3(1, 2, 3));
}

TEST(Dump, FightersAndControllerShowTheirFields) {
  FighterWorld w;
  w.Run(0.7f);
  // The dump is taken with no frame in between, so the death must already show in the bot's
  // fields, the score and the team lists.
  w.made.blue[0]->SetDamage(1000);
  nlohmann::json dump = nlohmann::json::parse(DumpState(w.engine));
  // Finds a component by its object's name and its type and returns a copy. If either is missing
  // the result is a null value, so each caller asserts on that before reading fields.
  auto component = [&](const std::string& object, const std::string& type) {
    for (auto& o : dump["objects"])
      if (o["name"] == object)
        for (auto& c : o["components"])
          if (c["type"] == type) return c;
    return nlohmann::json();
  };
  nlohmann::json player = component("Player", "PlayerController");
  ASSERT_FALSE(player.is_null());
  for (const char* field : {"Sun",
                            "Speed",
                            "Joystick_1",
                            "KDHOOkTExt",
                            "BakkGroundHookTimer",
                            "ScaleLevel",
                            "CKhook",
                            "MaxHeals",
                            "MinHeal",
                            "Dead",
                            "PosSpawn",
                            "Name",
                            "HookAttackActive",
                            "SkillCount",
                            "BarIcon",
                            "IconLife",
                            "TextDead",
                            "GoldText",
                            "Gold",
                            "SpeedMoveLevel",
                            "BleedingLevel",
                            "CountSetBleeding",
                            "Blood",
                            "JoystickActive",
                            "Clips",
                            "CountKillSound"})
    EXPECT_TRUE(player.contains(field)) << field;
  // A reference to a scene object is dumped as that object's name, and a list of references as an
  // array of names.
  EXPECT_EQ(player["BarIcon"], "RedIcon0");
  EXPECT_EQ(player["Clips"], (std::vector<std::string>{"kill0", "kill1", "kill2"}));

  nlohmann::json bot = component("BlueBot0", "AiController");
  ASSERT_FALSE(bot.is_null());
  for (const char* field : {"Anim", "LayerMask", "NewPos", "GoMove", "target", "HookAttack",
                            "RedCommand", "BlueCommand", "ReloadingHook", "ColliderThis", "Agent",
                            "rb", "YouInHook", "hit", "TextCanvasLevel", "HealthEffect"})
    EXPECT_TRUE(bot.contains(field)) << field;
  EXPECT_EQ(bot["Dead"], true);
  EXPECT_EQ(bot["DeadCount"], 1);
  EXPECT_EQ(bot["TextDead"], "BlueIcon0Countdown");

  nlohmann::json gc = component("GameController", "GameController");
  ASSERT_FALSE(gc.is_null());
  // The match state is an enum and appears as its number, while flags such as Dead stay booleans.
  EXPECT_EQ(gc["Stay"], 1);
  // The one blue death counts as a point for red. The dead bot has also left BlueCommand, which is
  // therefore empty, while red still lists the player before its bot.
  EXPECT_EQ(gc["RedCount"], 1);
  EXPECT_EQ(gc["RedCommand"], (std::vector<std::string>{"Player", "RedBot0"}));
  EXPECT_TRUE(gc["BlueCommand"].empty());
  EXPECT_EQ(gc["EffectBlood"], "EffectBlood");
  EXPECT_EQ(gc["LifeIcon"], "IconLife");
  EXPECT_EQ(gc["FinishGameActive"], false);
}
