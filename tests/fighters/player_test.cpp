// The player's own side: set-up, hook skills and the skill container, gold
// upgrade buttons, kill sounds and haptic pulses.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/prefs.h"
#include "engine/ui/ui.h"
#include "fixtures/fighter_fixture_scene.h"

using namespace hl;
using namespace hl::fixture;

namespace {

// Scene object names that ui::Click looks up. They cover the same six buttons as
// GoldButtonsInteractable, but no test pairs the two lists by index.
const char* kGoldButtons[] = {"SpeedMoveButton", "HealeSetButton",     "WampirizmButton",
                              "DamageButton",    "RegenerationButton", "BleedingButton"};

// Collects the six flags in a fixed order. Callers compare the result with std::vector<bool>(6,
// x), so a single button out of step with the others fails the test.
std::vector<bool> GoldButtonsInteractable(const PlayerController& p) {
  std::vector<bool> out;
  for (const Ref<Button>* b : {&p.SpeedMoveButton, &p.HealeSetButton, &p.WampirizmButton,
                               &p.DamageButton, &p.RegenerationButton, &p.BleedingButton})
    out.push_back((*b)->interactable);
  return out;
}

// Keeps only the "play" events, oldest first, so back() is the latest clip started.
std::vector<std::string> PlayedClips(const RecordingAudio& audio) {
  std::vector<std::string> out;
  for (const auto& e : audio.events)
    if (e.what == "play") out.push_back(e.clip);
  return out;
}

}  // namespace

TEST(PlayerSetUp, JoinsRedShowsLevelAndGoldAndPicksTheControl) {
  struct Case {
    int storedMode;  // -1: nothing stored
    bool aimShown, buttonShown;
  };
  // The first two cases expect the same controls, so a missing preference must behave like a
  // stored 1. Only a stored 0 swaps the aim stick for the hook button.
  for (Case c : {Case{-1, true, false}, Case{1, true, false}, Case{0, false, true}}) {
    SCOPED_TRACE(c.storedMode);
    FighterWorld w;
    // Preferences have to be written before the first Run, because the player's set-up reads them
    // during it. The -1 case skips the write so that the key is really absent.
    if (c.storedMode >= 0) w.engine.prefs().SetInt("JoystickActive", c.storedMode);
    w.engine.prefs().SetString("Name", "Ada");
    w.Run(0.1f);
    PlayerController& p = *w.made.player;
    EXPECT_EQ(p.Name, "Ada");
    EXPECT_FLOAT_EQ(p.MinHeal, 300);
    EXPECT_EQ(p.LevelsText->text, "1");
    EXPECT_EQ(p.GoldText->text, "0");
    EXPECT_EQ(GoldButtonsInteractable(p), std::vector<bool>(6, false));
    EXPECT_EQ(p.Joystick_2->gameObject().activeSelf(), c.aimShown);
    EXPECT_EQ(p.ButtonHook->gameObject().activeSelf(), c.buttonShown);
    // Stops the test here if the list is empty, since front() on an empty vector is undefined.
    ASSERT_FALSE(w.made.gc->RedCommand.empty());
    EXPECT_EQ(w.made.gc->RedCommand.front().get(), &p.gameObject());
    EXPECT_EQ(p.PosSpawn, PlayerSpawn());
  }
}

TEST(PlayerSetUp, NameDefaultsWhenNothingIsStored) {
  FighterWorld w;
  w.Run(0.1f);
  EXPECT_EQ(w.made.player->Name, "Name");
}

TEST(PlayerSkills, ContainerStaysOpenWhilePointsRemain) {
  FighterWorld w;
  w.Run(0.1f);
  PlayerController& p = *w.made.player;
  GameController& gc = *w.made.gc;
  Scene& scene = w.engine.scene();
  // The open position lies 83.5 to the left of the closed one, at 516.5.
  const float closed = 600, open = 600 - 83.5f;
  auto containerX = [&] { return gc.ContainerSkill->transform().localPosition().x; };
  EXPECT_FLOAT_EQ(gc.StartPosSkillContainer, closed);

  // The first level costs 100 experience and the next one 200, so these two calls give exactly two
  // levels and two skill points.
  p.LevelUp(100);
  p.LevelUp(200);
  ASSERT_EQ(p.SkillCount, 2);
  // Gives the container a little over a second to slide, so that its resting position can be
  // compared exactly.
  w.Run(1.05f);
  EXPECT_FLOAT_EQ(containerX(), open);
  EXPECT_TRUE(gc.GridSkill->activeSelf());
  EXPECT_TRUE(p.Sun->activeSelf());
  EXPECT_TRUE(p.ScaleButton->interactable && p.DistansButton->interactable &&
              p.SpeedButton->interactable);

  // Spends one of the two points. The container, the grid and the sun must stay as they are
  // because one point is left.
  ASSERT_TRUE(ui::Click(scene, "ScaleButton"));
  w.Run(1.05f);
  EXPECT_EQ(p.SkillCount, 1);
  EXPECT_FLOAT_EQ(containerX(), open);
  EXPECT_TRUE(gc.GridSkill->activeSelf());
  EXPECT_TRUE(p.Sun->activeSelf());

  // Spends the last point. The buttons and the sun are checked before any further frame runs, so
  // the click itself must switch them off; the container gets its second to slide back first.
  ASSERT_TRUE(ui::Click(scene, "DistansButton"));
  EXPECT_EQ(p.SkillCount, 0);
  EXPECT_FALSE(p.ScaleButton->interactable || p.DistansButton->interactable ||
               p.SpeedButton->interactable);
  EXPECT_FALSE(p.Sun->activeSelf());
  w.Run(1.05f);
  EXPECT_FLOAT_EQ(containerX(), closed);
  EXPECT_FALSE(gc.GridSkill->activeSelf());
  // Without points the buttons take no presses.
  EXPECT_FALSE(ui::Click(scene, "SpeedButton"));
  // Shows that the refused press did not raise the skill either.
  EXPECT_EQ(p.SpeedLevel, 0);
}

TEST(PlayerSkills, EachHookSkillRaisesItsStatisticAndLabel) {
  // Each row pairs a button with the value it raises, the rise per point and the label counting
  // the points. The label lambdas spell out a reference return type, since a plain lambda would
  // return a copy of the Text.
  struct Case {
    const char* button;
    std::function<float(const PlayerController&)> stat;
    float step;
    std::function<const Text&(const PlayerController&)> label;
  };
  const Case cases[] = {
      {"SpeedButton", [](auto& p) { return p.SpeedHook; }, 0.02f,
       [](auto& p) -> const Text& { return *p.SpeedLevelText; }},
      {"DistansButton", [](auto& p) { return static_cast<float>(p.DistansHook); }, 10,
       [](auto& p) -> const Text& { return *p.DistansLevelText; }},
      {"ScaleButton", [](auto& p) { return p.ScaleHook; }, 0.15f,
       [](auto& p) -> const Text& { return *p.ScaleLevelText; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    FighterWorld w;
    w.Run(0.1f);
    PlayerController& p = *w.made.player;
    p.LevelUp(100);
    p.LevelUp(200);
    // Read after the level-ups, so that only the two clicks can account for the difference. For
    // DistansButton that is 2 * 10 = 20 above this value.
    float before = c.stat(p);
    ASSERT_TRUE(ui::Click(w.engine.scene(), c.button));
    ASSERT_TRUE(ui::Click(w.engine.scene(), c.button));
    EXPECT_NEAR(c.stat(p), before + 2 * c.step, 1e-5);
    EXPECT_EQ(c.label(p).text, "2");
    EXPECT_EQ(p.SkillCount, 0);
  }
}

TEST(PlayerGold, ButtonsFollowTheHundredGoldMark) {
  // 99 and 100 sit on either side of the price, which pins the comparison as "at least 100" and
  // not "more than 100".
  for (int gold : {0, 99, 100, 250}) {
    SCOPED_TRACE(gold);
    FighterWorld w;
    w.Run(0.1f);
    PlayerController& p = *w.made.player;
    // Writing Gold directly updates neither the label nor the buttons, so ChecGold has to be
    // called before they are checked.
    p.Gold = gold;
    p.ChecGold();
    EXPECT_EQ(p.GoldText->text, std::to_string(gold));
    EXPECT_EQ(GoldButtonsInteractable(p), std::vector<bool>(6, gold >= 100));
  }
}

TEST(PlayerGold, EachPurchaseSpendsAHundredAndLocksTheButtonsAtZero) {
  // The check holds what is particular to one upgrade. The loop below tests what the six purchases
  // share: the price, the gold label and the locked buttons.
  struct Case {
    const char* button;
    std::function<void(const PlayerController&)> check;
  };
  const Case cases[] = {
      {"SpeedMoveButton",
       [](const PlayerController& p) {
         EXPECT_FLOAT_EQ(p.Speed, 3.5f);
         EXPECT_FLOAT_EQ(p.SpeedMoveLevel, 1);
         EXPECT_EQ(p.SpeedMoveLevelText->text, "1");
       }},
      {"HealeSetButton",
       [](const PlayerController& p) {
         // The upgrade adds 50 to both current and maximum health: 120 + 50 = 170 and 300 + 50 =
         // 350. The bar must use the new maximum, giving about 0.49.
         EXPECT_FLOAT_EQ(p.MinHeal, 170);  // from 120 of 300
         EXPECT_FLOAT_EQ(p.MaxHeals, 350);
         EXPECT_FLOAT_EQ(p.Bar->fillAmount(), 170.0f / 350.0f);
         EXPECT_EQ(p.HealeSetLevelText->text, "1");
       }},
      {"WampirizmButton",
       [](const PlayerController& p) {
         EXPECT_EQ(p.WampirizmLevel, 1);
         EXPECT_EQ(p.WampirizmLevelText->text, "1");
       }},
      {"DamageButton",
       [](const PlayerController& p) {
         EXPECT_FLOAT_EQ(p.GetDamage(), 120);
         EXPECT_EQ(p.DamageLevelText->text, "1");
       }},
      {"RegenerationButton",
       [](const PlayerController& p) {
         EXPECT_EQ(p.RegenerationLevel, 1);
         EXPECT_EQ(p.RegenerationLevelText->text, "1");
         // Buying the first level must start the regeneration routine, and start it once only.
         EXPECT_EQ(p.engine().routines.CountNamed(&p, "RegenHp"), 1);
       }},
      {"BleedingButton",
       [](const PlayerController& p) {
         EXPECT_EQ(p.BleedingLevel, 1);
         EXPECT_EQ(p.BleedingLevelText->text, "1");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    FighterWorld w;
    w.Run(0.1f);
    PlayerController& p = *w.made.player;
    // Health starts well below its maximum, so the heal upgrade's gain shows in full. The other
    // upgrades run with the same value.
    p.MinHeal = 120;
    // Exactly the price of one upgrade, so a single purchase brings the gold to 0 and must lock
    // the whole row.
    p.Gold = 100;
    p.ChecGold();
    ASSERT_EQ(GoldButtonsInteractable(p), std::vector<bool>(6, true));
    ASSERT_TRUE(ui::Click(w.engine.scene(), c.button));
    EXPECT_EQ(p.Gold, 0);
    EXPECT_EQ(p.GoldText->text, "0");
    EXPECT_EQ(GoldButtonsInteractable(p), std::vector<bool>(6, false));
    c.check(p);
    // The list includes the button just bought, so this also shows that it cannot be pressed twice
    // for one payment.
    for (const char* other : kGoldButtons) EXPECT_FALSE(ui::Click(w.engine.scene(), other));
  }
}

TEST(PlayerRewards, HitAndKillGoldWithTheGainLabel) {
  FighterWorld w;
  w.Run(0.1f);
  PlayerController& p = *w.made.player;
  Text& label = *w.made.gc->AnimGoldText;
  // A hit pays 10 gold even when its argument is 0, and a kill pays 50, so the total goes 10, then
  // 60. The gain label shows the latest payment, while GoldText shows the total.
  p.Hithook(0);
  EXPECT_EQ(p.Gold, 10);
  EXPECT_EQ(label.text, "+10");
  p.SetKill(1);
  EXPECT_EQ(p.Gold, 60);
  EXPECT_EQ(p.KillCount, 1);
  EXPECT_EQ(label.text, "+50");
  // A kill count of 0 must change neither the gold nor KillCount.
  p.SetKill(0);
  EXPECT_EQ(p.Gold, 60);
  EXPECT_EQ(p.KillCount, 1);
  EXPECT_EQ(p.GoldText->text, "60");
}

TEST(PlayerKillSound, StreakRepeatsTheLastClipAndRestartsAfterDeath) {
  FighterWorld w;
  w.Run(0.1f);
  PlayerController& p = *w.made.player;
  // There are three clips for four kills, so the index goes 0, 1, 2 and then stays at 2 instead of
  // running past the end or wrapping round.
  for (int i = 0; i < 4; ++i) p.SetKill(1);
  EXPECT_EQ(PlayedClips(w.audio), (std::vector<std::string>{"kill0", "kill1", "kill2", "kill2"}));
  // 1000 damage is far above the 300 starting health, so the player dies, and the next kill must
  // begin the streak again at the first clip.
  p.SetDamage(1000);
  p.SetKill(1);
  EXPECT_EQ(PlayedClips(w.audio).back(), "kill0");
}

TEST(PlayerKillSound, SilentAndNotAdvancingWithSoundOff) {
  FighterWorld w;
  w.engine.prefs().SetInt("SoundActive", 0);
  w.Run(0.1f);
  PlayerController& p = *w.made.player;
  p.SetKill(1);
  p.SetKill(1);
  EXPECT_TRUE(PlayedClips(w.audio).empty());
  // The streak index moves only when a clip is played. The rewards do not depend on sound: two
  // kills still pay 2 * 50 = 100 gold.
  EXPECT_EQ(p.CountKillSound, 0);
  EXPECT_EQ(p.Gold, 100);
}

TEST(Haptics, SelectionPerPlayerHitAndHeavyPerLevelAfterIt) {
  FighterWorld w;
  w.Run(0.1f);
  PlayerController& p = *w.made.player;
  AiController& victim = *w.made.blue[0];
  // A damaging catch as the hook head runs it: damage, reward, experience.
  auto catchBy = [&] {
    p.Hithook(victim.SetDamage(p.GetDamage()));
    p.LevelUp(100);
  };
  // The first 100 experience completes a level, so this catch gives both pulses.
  catchBy();
  EXPECT_EQ(w.haptics.pulses, (std::vector<std::string>{"selection", "heavy"}));
  catchBy();  // 100 of 200: no level
  EXPECT_EQ(w.haptics.pulses, (std::vector<std::string>{"selection", "heavy", "selection"}));
  // Several hits in one frame give several pulses.
  p.Hithook(0);
  // No frame runs between these two calls, so pulses must not be merged per frame: 3 + 2 = 5.
  p.Hithook(0);
  EXPECT_EQ(w.haptics.pulses.size(), 5u);
}

TEST(Haptics, BotsNeverPulse) {
  FighterWorld w;
  w.Run(0.1f);
  // One bot from each side goes through a hit, a level, a kill and its own death, so that sharing
  // the player's team does not bring pulses either.
  for (AiController* bot : {w.made.red[0], w.made.blue[0]}) {
    bot->Hithook(0);
    bot->LevelUp(100);
    bot->SetKill(1);
    bot->SetDamage(1000);
  }
  w.Run(0.5f);
  EXPECT_TRUE(w.haptics.pulses.empty());
}

namespace {

// Leaves out y, because the player's height is reset each frame and would otherwise distort the
// walking distance.
float FlatDistance(Vec3 a, Vec3 b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

// Puts the match straight into its running state, so tests need not wait for the start countdown.
// Without this call the player neither walks nor cools down.
void Play(FighterWorld& w) {
  w.made.gc->Stay = GameController::StayGame::Game;
}

}  // namespace

TEST(PlayerControls, HeightIsResetEveryFrame) {
  // The height reset must also work during the countdown, when the player cannot walk.
  for (bool playing : {false, true}) {
    FighterWorld w;
    w.Run(0.1f);
    if (playing) Play(w);
    Transform& t = w.made.player->transform();
    t.SetPosition({1, 3, 2});
    w.Run(1 / 60.0f);
    EXPECT_FLOAT_EQ(t.position().y, 0.2154756f) << playing;
  }
}

TEST(PlayerControls, WalksWithEitherAxisWhileTheMatchRuns) {
  struct Case {
    Vec2 stick;
    bool playing;
    bool walks;
  };
  const Case cases[] = {
      {{0, 1}, true, true},  // W alone, or a stick held straight up
      {{1, 0}, true, true},  {{0.6f, 0.6f}, true, true},   {{-0.3f, 0.9f}, true, true},
      {{0, 0}, true, false}, {{0.6f, 0.6f}, false, false},  // start countdown
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stick.x) + "," + std::to_string(c.stick.y));
    FighterWorld w;
    w.Run(0.1f);
    if (c.playing) Play(w);
    PlayerController& p = *w.made.player;
    Vec3 start = p.transform().position();
    // The axis keeps its value until it is set again, so the stick counts as held for the whole
    // half second.
    w.engine.input.moveAxis = c.stick;
    w.Run(0.5f);
    Vec3 end = p.transform().position();
    if (c.walks) {
      // (Speed + 0.1) per second, whatever the deflection.
      EXPECT_NEAR(FlatDistance(start, end), 3.1f * 0.5f, 0.15f);
      // Stick x maps to world x and stick y to world z. A dot product above 0.99 allows about 8
      // degrees between the facing and the stick.
      Vec3 want = Vec3(c.stick.x, 0, c.stick.y).Normalized();
      EXPECT_GT(Dot(p.transform().forward(), want), 0.99f);
      EXPECT_EQ(p.Anim->GetInteger("Stay"), 1);
    } else {
      EXPECT_LT(FlatDistance(start, end), 0.02f);
      EXPECT_EQ(p.Anim->GetInteger("Stay"), 0);
    }
  }
}

TEST(PlayerControls, CountdownHoldsTheCooldownAndTheSun) {
  FighterWorld w;
  w.Run(0.1f);
  PlayerController& p = *w.made.player;
  // Set by hand so that there is a cooldown to hold without throwing. Once the match runs, half a
  // second must take it from 3 to 2.5.
  p.CKhook = 3;
  Quat sun = p.Sun->transform().rotation();
  w.Run(0.5f);
  EXPECT_FLOAT_EQ(p.CKhook, 3);
  EXPECT_EQ(p.Sun->transform().rotation(), sun);
  Play(w);
  w.Run(0.5f);
  EXPECT_NEAR(p.CKhook, 2.5f, 1e-3);
  // 25 degrees in half a second, so the sun turns at 50 degrees per second.
  EXPECT_NEAR(Angle(p.Sun->transform().rotation(), sun), 25, 0.1f);
}

TEST(PlayerControls, ThrowPausesCoolsDownAndRefusesASecondTap) {
  FighterWorld w;
  w.engine.prefs().SetInt("JoystickActive", 0);  // hook button mode
  w.Run(0.3f);  // the launcher refuses throws at the very start of a game
  Play(w);
  PlayerController& p = *w.made.player;
  // The stick stays pushed from here on, so if the player stands still after the throw, the pause
  // must be the cause.
  w.engine.input.moveAxis = {0.7f, 0.7f};
  w.Run(1 / 60.0f);
  ASSERT_TRUE(p.ButtonHook->interactable);
  Vec3 before = p.transform().position();
  ASSERT_TRUE(ui::Click(w.engine.scene(), "HookButton"));
  EXPECT_FLOAT_EQ(p.CKhook, 4);
  EXPECT_EQ(p.Anim->TriggerCount("Hook"), 1);
  ASSERT_NE(p.ShootHooks->GetHook(), nullptr);
  w.Run(1 / 60.0f);
  // One frame leaves 4 - 1/60, about 3.98 seconds, which the label still shows as "4".
  EXPECT_EQ(p.KDHOOkTExt->text, "4");
  EXPECT_FALSE(p.ButtonHook->interactable);
  EXPECT_TRUE(p.KDHOOkTExt->enabled());
  w.Run(0.15f);
  EXPECT_LT(FlatDistance(before, p.transform().position()), 1e-3);  // the throw pause
  // By now about 0.27 seconds have passed since the throw. The player stood still at 0.17, so the
  // pause must end between those two moments.
  w.Run(0.1f);
  EXPECT_GT(FlatDistance(before, p.transform().position()), 0.05f);

  ASSERT_NE(p.ShootHooks->GetHook(), nullptr);
  float cooling = p.CKhook;
  // Calling the handler directly bypasses the disabled button, so the handler itself has to
  // refuse. The cooldown must not restart and the animation must not trigger again.
  p.HookClickButton();  // the chain is still out
  EXPECT_FLOAT_EQ(p.CKhook, cooling);
  EXPECT_EQ(p.Anim->TriggerCount("Hook"), 1);

  std::vector<std::string> shown;
  while (p.CKhook > 0) {
    // Records the text only when it changes, which turns some two hundred frames into the short
    // sequence compared below.
    if (shown.empty() || shown.back() != p.KDHOOkTExt->text) shown.push_back(p.KDHOOkTExt->text);
    if (p.CKhook < 0.5f) {
      EXPECT_EQ(p.KDHOOkTExt->text, "");
    }
    w.Run(1 / 60.0f);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"4", "3", "2", "1", ""}));
  EXPECT_TRUE(p.ButtonHook->interactable);
  EXPECT_FALSE(p.KDHOOkTExt->enabled());
  EXPECT_FALSE(p.BakkGroundHookTimer->enabled());
}

TEST(PlayerControls, AimStickShowsTheArrowAndTheThrowTakesItsDirection) {
  FighterWorld w;
  w.Run(0.3f);
  Play(w);
  PlayerController& p = *w.made.player;
  w.engine.input.aimAxis = {1, 0.5f};
  w.Run(1 / 60.0f);
  ASSERT_TRUE(p.ArroyHook->activeSelf());
  Vec3 aimed = Vec3(1, 0, 0.5f).Normalized();
  EXPECT_GT(Dot(p.ArroyHook->transform().forward(), aimed), 0.9999f);
  EXPECT_TRUE(p.JoystickIcon->activeSelf());

  // The direction, the turn and the hidden arrow are checked before another frame runs, so the
  // throw itself must apply them.
  p.HookClickButton();
  EXPECT_GT(Dot(p.transform().forward(), aimed), 0.9999f);
  EXPECT_FALSE(p.ArroyHook->activeSelf());
  w.Run(1 / 60.0f);
  // Cooling: the stick is off and dimmed, and no arrow shows.
  EXPECT_FALSE(p.Joystick_2->enabled());
  EXPECT_FLOAT_EQ(p.Joystick_2->GetComponent<Image>()->alpha(), 0.5f);
  EXPECT_FALSE(p.JoystickIcon->activeSelf());
  EXPECT_TRUE(p.KdhookText_2->enabled());
  EXPECT_FALSE(p.ArroyHook->activeSelf());
  // Together with the frame above this exceeds the 4 second cooldown, so the stick must be back on
  // at full brightness.
  w.Run(4.0f);
  EXPECT_TRUE(p.Joystick_2->enabled());
  EXPECT_FLOAT_EQ(p.Joystick_2->GetComponent<Image>()->alpha(), 1);
}

TEST(PlayerControls, TheHookKeyThrowsInBothModesOnlyWhenTheControlsAreReady) {
  struct Case {
    int mode;  // stored "JoystickActive"
    float cooldown;
    bool throws;
  };
  // Each mode is tried ready and with 2 seconds left, so neither control can let the key through
  // early.
  const Case cases[] = {{0, 0, true}, {0, 2, false}, {1, 0, true}, {1, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " cooling " + std::to_string(c.cooldown));
    FighterWorld w;
    w.engine.prefs().SetInt("JoystickActive", c.mode);
    w.Run(0.3f);
    Play(w);
    PlayerController& p = *w.made.player;
    p.CKhook = c.cooldown;
    w.Run(1 / 60.0f);                   // the controls show the cooldown
    w.engine.input.hookPressed = true;  // Space or pad A this frame
    w.Run(1 / 60.0f);
    EXPECT_EQ(p.ShootHooks->GetHook() != nullptr, c.throws);
    EXPECT_EQ(p.Anim->TriggerCount("Hook"), c.throws ? 1 : 0);
    if (c.mode == 0) {
      // In button mode the key must act as a press of the button, and a refused key must not count
      // as one.
      EXPECT_EQ(p.ButtonHook->presses(), c.throws ? 1 : 0);
    }
    if (c.throws) {
      EXPECT_FLOAT_EQ(p.CKhook, 4);  // the key is read after the cooldown step
    }
  }
}

TEST(PlayerControls, LettingGoOfTheAimStickThrowsAlongTheAim) {
  FighterWorld w;
  w.Run(0.3f);
  Play(w);
  PlayerController& p = *w.made.player;
  w.engine.input.aimAxis = {1, 0.5f};
  // Three frames of steady aiming must not throw anything; the throw comes only when the axis
  // returns to zero.
  w.Run(3 / 60.0f);
  ASSERT_TRUE(p.ArroyHook->activeSelf());
  ASSERT_EQ(p.ShootHooks->GetHook(), nullptr);
  w.engine.input.aimAxis = {0, 0};
  w.Run(1 / 60.0f);
  GameObject* leader = p.ShootHooks->GetHook();
  ASSERT_NE(leader, nullptr);
  Vec3 aimed = Vec3(1, 0, 0.5f).Normalized();
  EXPECT_GT(Dot(p.transform().forward(), aimed), 0.9999f);
  EXPECT_FALSE(p.ArroyHook->activeSelf());
  // The release came before this frame's cooldown step.
  EXPECT_FLOAT_EQ(p.CKhook, 4 - 1 / 60.0f);
}

TEST(PlayerControls, AThrowWithoutAFreshAimGoesAlongTheFacing) {
  // Killed while aiming, the arrow is left showing the old aim; back on the
  // field the hook key must not throw along it.
  for (bool byKey : {true, false}) {
    SCOPED_TRACE(byKey ? "hook key" : "HookClickButton");
    FighterWorld w;
    w.Run(0.3f);
    Play(w);
    PlayerController& p = *w.made.player;
    w.engine.input.aimAxis = {1, 0};
    w.Run(3 / 60.0f);
    ASSERT_TRUE(p.ArroyHook->activeSelf());
    p.SetDamage(1000);
    w.engine.input.aimAxis = {0, 0};
    // Stops just short of the respawn, then steps frame by frame, so the test continues on the
    // first frame the player is alive again.
    w.Run(5.9f);
    ASSERT_TRUE(p.Dead);
    while (p.Dead) w.Run(1 / 60.0f);
    // Back, before a frame tick has shown the stick is let go.
    ASSERT_TRUE(p.ArroyHook->activeSelf());
    // Faces +z while the old aim pointed along +x. With 90 degrees between them, a throw along the
    // stale arrow cannot pass the checks below.
    p.transform().SetRotation(YawRotation(0));
    if (byKey) {
      w.engine.input.hookPressed = true;
      w.Run(1 / 60.0f);
    } else {
      // The direct call throws at once with no frame in between, while the key needs a frame to be
      // read. Both routes must ignore the old arrow.
      p.HookClickButton();
    }
    GameObject* leader = p.ShootHooks->GetHook();
    ASSERT_NE(leader, nullptr);
    EXPECT_GT(Dot(p.transform().forward(), Vec3(0, 0, 1)), 0.9999f);
    EXPECT_LT(Angle(leader->transform().rotation(), p.ShootHooks->transform().rotation()), 0.5f);
    EXPECT_FALSE(p.ArroyHook->activeSelf());
  }
}

TEST(PlayerControls, TheArrowShowsForAnAimOnEitherAxis) {
  struct Case {
    Vec2 aim;
    bool shown;
  };
  // The first two aims have one axis at zero, so the arrow must appear if either axis is pushed,
  // not only if both are.
  const Case cases[] = {{{0, 1}, true}, {{-1, 0}, true}, {{0.6f, -0.6f}, true}, {{0, 0}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.aim.x) + "," + std::to_string(c.aim.y));
    FighterWorld w;
    w.Run(0.1f);
    Play(w);
    PlayerController& p = *w.made.player;
    w.engine.input.aimAxis = c.aim;
    w.Run(2 / 60.0f);
    EXPECT_EQ(p.ArroyHook->activeSelf(), c.shown);
    if (c.shown) {
      Vec3 want = Vec3(c.aim.x, 0, c.aim.y).Normalized();
      EXPECT_GT(Dot(p.ArroyHook->transform().forward(), want), 0.9999f);
    }
  }
}
