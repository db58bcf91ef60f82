// The match controller's side of the fighters: rosters and target choice,
// kill counts and the kill-limit end, and the HUD the fighters drive.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/prefs.h"
#include "fixtures/fighter_fixture_scene.h"

using namespace hl;
using namespace hl::fixture;

namespace {

// A bare controller and plain objects standing where a case puts them.
struct RosterWorld {
  Engine engine{1};
  GameController* gc = nullptr;
  RosterWorld() {
    // The builder captures this and fills in gc when the scene is loaded, so gc is null until
    // LoadScene has run and the world must stay where it was constructed.
    engine.RegisterScene(0, [this](Scene& s) {
      gc = &s.CreateObject("GameController").AddComponent<GameController>();
    });
    engine.LoadScene(0);
    engine.Frame(1 / 60.0f);
  }
  GameObject& At(std::string name, Vec3 p) {
    GameObject& o = engine.CreateObject(std::move(name));
    o.transform().SetPosition(p);
    return o;
  }
};

// GameKill switches the kill-limit mode on (1) or off (0), and MaxCount is the limit. The tests
// store both before their first Run, so the values are in place before any death is reported.
void StoreKillLimit(Engine& e, int gameKill, int limit) {
  e.prefs().SetInt("GameKill", gameKill);
  e.prefs().SetInt("MaxCount", limit);
}

}  // namespace

TEST(Targets, NearestOtherMemberWithTiesToTheEarlierEntry) {
  struct Case {
    const char* what;
    std::vector<Vec3> roster;
    int askerIndex;  // -1: the asker is not in the roster
    Vec3 askerAt;
    int want;  // -1: none
  };
  // In the first case the squared distances are 25, 9 and 32, so entry 1 wins. In the last, entry
  // 0 is nearer on the ground (1 against 2) but its height makes it 26 against 4 squared, so entry
  // 1 wins.
  const Case cases[] = {
      {"nearest wins", {{0, 0, 5}, {0, 0, -3}, {4, 0, 4}}, -1, {0, 0, 0}, 1},
      {"tie goes to the earlier entry", {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}}, -1, {0, 0, 0}, 0},
      {"never itself", {{3, 0, 0}, {0, 0, 0}, {2, 0, 0}}, 1, {0, 0, 0}, 2},
      {"only the asker", {{0, 0, 0}}, 0, {0, 0, 0}, -1},
      {"empty roster", {}, -1, {0, 0, 0}, -1},
      {"distance is 3d", {{0, 5, 1}, {0, 0, 2}}, -1, {0, 0, 0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Red and blue have separate rosters and separate lookups, so each case runs against both, in
    // a fresh world.
    for (bool blue : {true, false}) {
      RosterWorld w;
      std::vector<GameObject*> members;
      for (size_t i = 0; i < c.roster.size(); ++i) {
        // Members are registered in table order, so an index in the table is also the place in the
        // roster, which the tie rule depends on.
        members.push_back(&w.At("m" + std::to_string(i), c.roster[i]));
        if (blue)
          w.gc->SetBlueCommand(members.back());
        else
          w.gc->SetRedCommand(members.back());
      }
      // An asker from the roster uses its own member's transform, and askerAt is then ignored.
      // Otherwise a separate object is made that is never registered.
      Transform* asker = c.askerIndex >= 0 ? &members[c.askerIndex]->transform()
                                           : &w.At("asker", c.askerAt).transform();
      Transform* got = blue ? w.gc->GetTargetBlue(asker) : w.gc->GetTargetRed(asker);
      Transform* want = c.want >= 0 ? &members[c.want]->transform() : nullptr;
      EXPECT_EQ(got, want);
    }
  }
}

TEST(Rosters, DeathReportsRemoveTheFirstOccurrenceAndCount) {
  RosterWorld w;
  GameObject& a = w.At("a", {});
  GameObject& b = w.At("b", {});
  w.gc->SetRedCommand(&a);
  w.gc->SetRedCommand(&b);
  // The same object may be registered twice. Removing a from [a, b, a] takes out only the first
  // entry and leaves [b, a].
  w.gc->SetRedCommand(&a);
  w.gc->DeletRedCommand(&a);
  ASSERT_EQ(w.gc->RedCommand.size(), 2u);
  EXPECT_EQ(w.gc->RedCommand[0].get(), &b);
  EXPECT_EQ(w.gc->RedCommand[1].get(), &a);
  // The counts are kills, not losses: a red death raises BlueCount, and a blue death raises
  // RedCount.
  EXPECT_EQ(w.gc->BlueCount, 1);
  // A report for an object not in the roster still counts.
  GameObject& stranger = w.At("stranger", {});
  w.gc->DeletBlueCommand(&stranger);
  EXPECT_EQ(w.gc->RedCount, 1);
  EXPECT_TRUE(w.gc->BlueCommand.empty());
}

TEST(KillLimit, EndsShortlyAfterTheDeathThatReachesIt) {
  struct Case {
    const char* what;
    int gameKill, limit;
    bool redDies;  // else a blue bot dies
    bool ends;
    const char* red;
    const char* blue;
  };
  // With a limit of 1, a blue death takes RedCount to 1 while BlueCount stays 0, so red wins. With
  // a limit of 2 the same death leaves RedCount one short and the match goes on.
  const Case cases[] = {
      // With a limit of 0 both counts are at it; blue is tested first.
      {"limit 0, blue dies", 1, 0, false, true, "LOSE", "WIN"},
      {"limit 0, red dies", 1, 0, true, true, "LOSE", "WIN"},
      {"limit 1, blue dies", 1, 1, false, true, "WiN", "LOSE"},
      {"limit 1, red dies", 1, 1, true, true, "LOSE", "WIN"},
      {"limit not reached", 1, 2, false, false, "", ""},
      {"not kill-limit mode", 0, 0, false, false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FighterWorld w;
    StoreKillLimit(w.engine, c.gameKill, c.limit);
    w.Run(0.1f);
    GameController& gc = *w.made.gc;
    gc.Stay = GameController::StayGame::Game;
    Fighter* victim = c.redDies ? static_cast<Fighter*>(w.made.red[0]) : w.made.blue[0];
    // SetDamage returns 1 for the hit that kills, so this also proves the victim died and a death
    // was reported.
    ASSERT_EQ(victim->SetDamage(1000), 1);
    // The end comes about 0.1 s after the death. The checks at 0.05 s and 0.12 s lie on either
    // side of that delay.
    w.Run(0.05f);
    EXPECT_FALSE(gc.FinishGameActive);
    w.Run(0.07f);
    EXPECT_EQ(gc.FinishGameActive, c.ends);
    EXPECT_EQ(w.engine.finished(), c.ends);
    EXPECT_EQ(gc.Stay, c.ends ? GameController::StayGame::Default : GameController::StayGame::Game);
    EXPECT_EQ(gc.FinalContainer->activeSelf(), c.ends);
    EXPECT_EQ(gc.WinRedText->text, c.red);
    EXPECT_EQ(gc.WinBlueText->text, c.blue);
  }
}

TEST(KillLimit, DeathsWithinATenthOfASecondEndTheMatchOnce) {
  FighterSceneOptions opt;
  opt.blueBots = 2;
  FighterWorld w(opt);
  StoreKillLimit(w.engine, 1, 1);
  w.Run(0.1f);
  GameController& gc = *w.made.gc;
  w.made.blue[0]->SetDamage(1000);
  // The second death falls inside the first one's delay, so two checks are pending: one due at
  // about 0.1 s and the other at about 0.15 s.
  w.Run(0.05f);
  w.made.blue[1]->SetDamage(1000);
  w.Run(0.07f);
  ASSERT_TRUE(gc.FinishGameActive);
  EXPECT_EQ(gc.WinRedText->text, "WiN");
  // Were the second check to end the match again it would rewrite the verdict.
  gc.WinRedText->text = "kept";
  // Stay is put back to Game so that a second ending would be visible here too, as ending the
  // match sets it to Default. The run that follows passes the moment of the second check.
  gc.Stay = GameController::StayGame::Game;
  w.Run(0.1f);
  EXPECT_EQ(gc.WinRedText->text, "kept");
  EXPECT_EQ(gc.Stay, GameController::StayGame::Game);
  EXPECT_EQ(gc.RedCount, 2);
}

TEST(KillLimit, DeathAfterTheEndOnlyRaisesTheCount) {
  FighterWorld w;
  StoreKillLimit(w.engine, 1, 0);
  w.Run(0.1f);
  GameController& gc = *w.made.gc;
  w.made.blue[0]->SetDamage(1000);
  w.Run(0.2f);
  ASSERT_TRUE(gc.FinishGameActive);
  gc.WinBlueText->text = "kept";
  // Until now only a blue fighter had died, so BlueCount was 0 and this death must make it 1. The
  // count and its label still move, but the verdict must not be rewritten.
  w.made.player->SetDamage(1000);  // the player still dies after the end
  w.Run(0.2f);
  EXPECT_EQ(gc.BlueCount, 1);
  EXPECT_EQ(gc.BlueCountText->text, "1");
  EXPECT_EQ(gc.WinBlueText->text, "kept");
}

TEST(TeamIcons, BoundByRosterPlaceHalfASecondAfterSetUp) {
  FighterSceneOptions opt;
  opt.redBots = 2;
  opt.blueBots = 2;
  // The order of registration decides who gets which icon, so registering the bots first shows
  // that the player has no fixed place.
  opt.redBotsFirst = true;
  FighterWorld w(opt);
  w.Run(0.4f);
  EXPECT_FALSE(w.made.player->BarIcon);
  w.Run(0.2f);
  GameController& gc = *w.made.gc;
  // The red bots registered first, so the player holds the third red icon.
  EXPECT_EQ(w.made.red[0]->BarIcon.get(), gc.RedTeamImageIcon[0].get());
  EXPECT_EQ(w.made.red[1]->BarIcon.get(), gc.RedTeamImageIcon[1].get());
  EXPECT_EQ(w.made.player->BarIcon.get(), gc.RedTeamImageIcon[2].get());
  EXPECT_EQ(w.made.blue[0]->BarIcon.get(), gc.BlueTeamImageIcon[0].get());
  EXPECT_EQ(w.made.blue[1]->BarIcon.get(), gc.BlueTeamImageIcon[1].get());
  for (Fighter* f : {static_cast<Fighter*>(w.made.player), static_cast<Fighter*>(w.made.blue[1])}) {
    EXPECT_EQ(f->BarIcon->sprite, "IconLife");
    EXPECT_EQ(f->IconLife, "IconLife");
    EXPECT_EQ(f->IconDead, "IconDead");
  }
  // Red has three fighters here, so the fourth icon belongs to nobody and its sprite is left
  // empty.
  EXPECT_EQ(gc.RedTeamImageIcon[3]->sprite, "");
}

TEST(Hud, GoldGainFadesInGrowsThenVanishes) {
  FighterWorld w;
  w.Run(0.1f);
  GameController& gc = *w.made.gc;
  Text& label = *gc.AnimGoldText;
  gc.ActiveAminTextGold(10);
  EXPECT_EQ(label.text, "+10");
  float peakAlpha = 0, peakScale = 0, alphaPeakAt = 0, scalePeakAt = 0;
  for (int i = 0; i < 120; ++i) {
    w.Run(1 / 60.0f);
    // The strict comparison keeps the first frame that reaches the peak, not the last. The time
    // noted is the start of that frame, one frame before the value was read, which the 0.05 s
    // tolerance covers.
    if (label.alpha() > peakAlpha) peakAlpha = label.alpha(), alphaPeakAt = i / 60.0f;
    float scale = label.transform().localScale().x;
    if (scale > peakScale) peakScale = scale, scalePeakAt = i / 60.0f;
  }
  EXPECT_FLOAT_EQ(peakAlpha, 1);
  EXPECT_NEAR(alphaPeakAt, 0.5f, 0.05f);
  EXPECT_FLOAT_EQ(peakScale, 2);
  EXPECT_NEAR(scalePeakAt, 1.0f, 0.05f);
  EXPECT_NEAR(label.alpha(), 0, 1e-5);
  EXPECT_NEAR(label.transform().localScale().x, 0, 1e-5);
}

TEST(Hud, SecondGoldGainStartsFromTheCurrentValues) {
  FighterWorld w;
  w.Run(0.1f);
  GameController& gc = *w.made.gc;
  Text& label = *gc.AnimGoldText;
  gc.ActiveAminTextGold(10);
  w.Run(0.3f);
  // Taken partway through the first animation. If the second gain reset the scale, the value one
  // frame later would fall below this one.
  float scaleThen = label.transform().localScale().x;
  size_t running = w.engine.tweens.running();
  gc.ActiveAminTextGold(50);
  EXPECT_EQ(label.text, "+50");
  w.Run(1 / 60.0f);
  // The earlier tweens still run beside the new ones.
  EXPECT_EQ(w.engine.tweens.running(), running + 2);
  EXPECT_GE(label.transform().localScale().x, scaleThen);
  w.Run(2.0f);
  EXPECT_NEAR(label.alpha(), 0, 1e-5);
  EXPECT_NEAR(label.transform().localScale().x, 0, 1e-5);
}

TEST(Hud, LevelUpPictureEndsLargeAndTransparent) {
  FighterWorld w;
  w.Run(0.1f);
  GameController& gc = *w.made.gc;
  Image& pic = *gc.LevelUpAnimText;
  // A scale other than 0 is set first, so the check after the call shows that the call itself
  // resets it, before any frame has run.
  pic.transform().SetLocalScale({3, 3, 3});
  gc.ActiveAminTextLevelUP();
  EXPECT_EQ(pic.transform().localScale().x, 0);
  w.Run(1 / 60.0f);
  EXPECT_LT(pic.alpha(), 0.1f);
  w.Run(0.95f);
  EXPECT_GT(pic.alpha(), 0.95f);
  w.Run(1.3f);
  EXPECT_NEAR(pic.alpha(), 0, 1e-5);
  EXPECT_FLOAT_EQ(pic.transform().localScale().x, 5);
}

TEST(Hud, SkillContainerGoalIsAbsolute) {
  FighterWorld w;
  w.Run(0.1f);
  GameController& gc = *w.made.gc;
  gc.OpenSkillContainer(true);
  w.Run(0.5f);
  // The second open comes while the first may still be sliding. The goal is the fixed position 600
  // - 83.5 = 516.5, so opening twice must not move the container twice as far.
  gc.OpenSkillContainer(true);
  w.Run(1.1f);
  EXPECT_FLOAT_EQ(gc.ContainerSkill->transform().localPosition().x, 600 - 83.5f);
  EXPECT_TRUE(gc.GridSkill->activeSelf());
  // A close while an open still slides: each completion keeps its own flag.
  gc.OpenSkillContainer(true);
  w.Run(0.2f);
  gc.OpenSkillContainer(false);
  // Closing does not hide the grid at once; that waits until the slide is over. The open began 0.2
  // s earlier, and the grid must still end up hidden.
  EXPECT_TRUE(gc.GridSkill->activeSelf());
  w.Run(1.1f);
  EXPECT_FALSE(gc.GridSkill->activeSelf());
  EXPECT_FLOAT_EQ(gc.ContainerSkill->transform().localPosition().x, 600);
}
