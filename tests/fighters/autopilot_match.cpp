// The autopilot playing whole headless matches of the fixture (the player and
// a red bot against three blue bots on a split, walkable floor) through the
// player's own controls, in both control modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/prefs.h"
#include "fixtures/fighter_fixture_scene.h"

using namespace hl;
using namespace hl::fixture;

namespace {

constexpr float kFrame = 1 / 60.0f;
constexpr float kCooldown = 4;

struct Played {
  std::vector<float> throws;  // game times of the player's throws
  int presses = 0;            // hook button presses
  int catches = 0;            // damaging catches by the player's hook
  int kills = 0;
  float leftmost = 1e9f, rightmost = -1e9f;
  Vec3 end;
};

Played PlayMatch(int mode, uint64_t seed, float seconds) {
  FighterWorld w({.redBots = 1, .blueBots = 3, .halves = true, .navMesh = true, .autopilot = true},
                 seed);
  w.engine.prefs().SetInt("JoystickActive", mode);
  PlayerController& p = *w.made.player;
  Played out;
  w.Run(1);  // the countdown: the autopilot holds still
  EXPECT_EQ(p.Anim->TriggerCount("Hook"), 0);
  EXPECT_EQ(w.engine.input.moveAxis, Vec2(0, 0));
  EXPECT_EQ(p.transform().position().x, PlayerSpawn().x);
  w.made.gc->Stay = GameController::StayGame::Game;
  int hooks = 0;
  for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
    w.Run(kFrame);
    if (p.Anim->TriggerCount("Hook") > hooks) {
      hooks = p.Anim->TriggerCount("Hook");
      out.throws.push_back(w.now());
    }
    if (!p.Dead) {
      out.leftmost = std::min(out.leftmost, p.transform().position().x);
      out.rightmost = std::max(out.rightmost, p.transform().position().x);
    }
  }
  out.presses = p.ButtonHook->presses();
  for (const std::string& pulse : w.haptics.pulses) out.catches += pulse == "selection";
  out.kills = p.KillCount;
  out.end = p.transform().position();
  return out;
}

}  // namespace

TEST(AutopilotMatch, LandsCatchesAndKillsThroughThePlayersControls) {
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode == 1 ? "aim-stick mode" : "button mode");
    Played m = PlayMatch(mode, 3, 120);
    EXPECT_GE(m.kills, 1);
    EXPECT_GE(m.catches, 3);
    // It throws every few seconds, never inside the cooldown.
    EXPECT_GE(m.throws.size(), 12u);
    for (size_t i = 1; i < m.throws.size(); ++i)
      EXPECT_GE(m.throws[i] - m.throws[i - 1], kCooldown - kFrame / 2) << i;
    // Button mode throws by pressing the button; aim-stick mode by letting go
    // of the aim stick.
    EXPECT_EQ(m.presses, mode == 0 ? static_cast<int>(m.throws.size()) : 0);
    // It walks about its own half.
    EXPECT_LT(m.leftmost, -6.0f);
    EXPECT_GT(m.rightmost, -3.0f);
  }
}

TEST(AutopilotMatch, TheSameSeedPlaysTheSameMatch) {
  Played a = PlayMatch(1, 9, 30);
  Played b = PlayMatch(1, 9, 30);
  EXPECT_EQ(a.throws, b.throws);
  EXPECT_EQ(a.catches, b.catches);
  EXPECT_EQ(a.end, b.end);
}

TEST(AutopilotMatch, LetsGoOfTheControlsWhenTheMatchEnds) {
  FighterWorld w({.redBots = 1, .blueBots = 3, .halves = true, .navMesh = true, .autopilot = true},
                 3);
  PlayerController& p = *w.made.player;
  w.Run(0.5f);
  w.made.gc->Stay = GameController::StayGame::Game;
  w.Run(10);
  ASSERT_GT(p.Anim->TriggerCount("Hook"), 0);
  w.made.gc->Stay = GameController::StayGame::Default;
  w.made.gc->FinishGameActive = true;
  w.Run(kFrame);
  EXPECT_EQ(w.engine.input.moveAxis, Vec2(0, 0));
  EXPECT_EQ(w.engine.input.aimAxis, Vec2(0, 0));
  const int thrown = p.Anim->TriggerCount("Hook");
  w.Run(10);
  EXPECT_EQ(p.Anim->TriggerCount("Hook"), thrown);
}
