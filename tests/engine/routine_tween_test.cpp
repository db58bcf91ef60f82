/*
 * Checks coroutines and tweens by stepping an engine in fixed frames of 1/60 second, then checks
 * the random generator on its own. The fixture loads an empty scene and puts a Ticker on one
 * object; its routines record what they reach, and the tests compare that record after a stretch
 * of game time. Nothing advances between calls to Run, so routines and tweens are started first
 * and their effects read afterwards.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/random.h"

using namespace hl;

namespace {

struct Ticker : Component {
  HL_COMPONENT(Ticker)
  std::vector<float> ticks;
  // Never returns, so it has to be ended from outside: by name, by deactivation or by destroying
  // the object.
  Routine Tick(float every) {
    for (;;) {
      co_await Wait(every);
      ticks.push_back(engine().time.time);
    }
  }
  Routine StopsItself() {
    co_await Wait(0.1f);
    // Must match the name given to StartRoutine.
    StopRoutines("self");
    ticks.push_back(-1);  // runs on to its next wait, then is gone
    co_await Wait(0.1f);
    ticks.push_back(-2);
  }
};

struct RoutineTest : ::testing::Test {
  Engine engine{5};
  Ticker* ticker = nullptr;
  void SetUp() override {
    engine.RegisterScene(0, [](Scene&) {});
    engine.LoadScene(0);
    ticker = &engine.CreateObject("t").AddComponent<Ticker>();
  }
  void Run(float seconds) {
    // Adding 0.5 rounds to the nearest frame; a product just under a whole number would otherwise
    // lose one.
    int frames = static_cast<int>(seconds * 60 + 0.5f);
    for (int i = 0; i < frames; ++i) engine.Frame(1.0f / 60);
  }
};

TEST_F(RoutineTest, WaitsInGameSecondsAndStopsByName) {
  ticker->StartRoutine("bleed", ticker->Tick(0.3f));
  // A second start under the same name adds a routine and does not replace the first.
  ticker->StartRoutine("bleed", ticker->Tick(0.3f));
  ticker->StartRoutine("regen", ticker->Tick(1.0f));
  Run(1.0f);
  // Two bleeders at 0.3, 0.6, 0.9 and the regen at 1.0.
  EXPECT_EQ(ticker->ticks.size(), 7u);
  EXPECT_NEAR(ticker->ticks.front(), 0.3f, 1.0f / 60);
  EXPECT_EQ(engine.routines.CountNamed(ticker, "bleed"), 2);
  ticker->StopRoutines("bleed");
  ticker->ticks.clear();
  Run(1.0f);
  EXPECT_EQ(ticker->ticks.size(), 1u);  // only the regen is left
  EXPECT_EQ(engine.routines.CountNamed(ticker, "bleed"), 0);
}

TEST_F(RoutineTest, RoutineMayStopItself) {
  ticker->StartRoutine("self", ticker->StopsItself());
  Run(0.5f);
  EXPECT_EQ(ticker->ticks, (std::vector<float>{-1}));
}

TEST_F(RoutineTest, RoutinesEndWithTheirObjectOrDeactivation) {
  ticker->StartRoutine("a", ticker->Tick(0.1f));
  // Switched off before the first wait of 0.1 ends, so no tick may appear.
  ticker->gameObject().SetActive(false);
  Run(0.5f);
  EXPECT_TRUE(ticker->ticks.empty());
  ticker->gameObject().SetActive(true);
  RoutineHandle h = ticker->StartRoutine("b", ticker->Tick(0.1f));
  engine.Destroy(&ticker->gameObject());
  Run(0.2f);
  EXPECT_FALSE(engine.routines.Running(h));
  EXPECT_EQ(engine.routines.size(), 0u);
}

struct TweenTest : RoutineTest {};

TEST_F(TweenTest, OverlappingTweensBothRunAndTheNewerWritesLast) {
  Transform& t = ticker->transform();
  bool firstDone = false, secondDone = false;
  engine.tweens.ScaleUniform(t, 2, 1).OnComplete([&] { firstDone = true; });
  Run(0.5f);
  // Starts at 0.5 and ends at 0.75, while the older tween runs on to 1.0; the checks fall at 0.8
  // and 1.1.
  engine.tweens.ScaleUniform(t, 0, 0.25f).OnComplete([&] { secondDone = true; });
  Run(0.3f);
  EXPECT_TRUE(secondDone);
  EXPECT_FALSE(firstDone);            // not stopped by the newer one
  EXPECT_GT(t.localScale().x, 0.0f);  // and still writing once the newer has ended
  Run(0.3f);
  EXPECT_TRUE(firstDone);
  EXPECT_FLOAT_EQ(t.localScale().x, 2);
}

TEST_F(TweenTest, EasingLoopsAndZeroDuration) {
  Transform& t = ticker->transform();
  engine.tweens.LocalMoveX(t, 10, 1).SetEase(Ease::Linear);
  Run(0.5f);
  EXPECT_NEAR(t.localPosition().x, 5, 0.2f);
  Run(0.6f);
  EXPECT_FLOAT_EQ(t.localPosition().x, 10);

  // Ease-out quad is ahead of linear at the midpoint.
  t.SetLocalPosition({});
  // With no ease set, halfway gives 1 - 0.5 * 0.5 = 0.75 of the distance, or 7.5.
  engine.tweens.LocalMoveX(t, 10, 1);
  Run(0.5f);
  EXPECT_NEAR(t.localPosition().x, 7.5f, 0.3f);
  Run(0.6f);

  // Back and forth without end: returns to the start, then goes again.
  t.SetLocalPosition({});
  engine.tweens.LocalMoveX(t, 4, 1).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  Run(1.5f);
  EXPECT_NEAR(t.localPosition().x, 2, 0.2f);
  Run(0.5f);
  EXPECT_NEAR(t.localPosition().x, 0, 0.2f);
  EXPECT_EQ(engine.tweens.running(), 1u);
  engine.tweens.Clear();

  float v = 1;
  bool done = false;
  engine.tweens
      .To(
          t, [&] { return v; }, [&](float x) { v = x; }, 0, 0)
      .OnComplete([&] { done = true; });
  Run(1.0f / 60);
  EXPECT_EQ(v, 0);
  EXPECT_TRUE(done);
}

TEST_F(TweenTest, TweenOfADestroyedTargetStopsQuietly) {
  engine.tweens.ScaleUniform(ticker->transform(), 3, 1);
  engine.Destroy(&ticker->gameObject());
  // Shorter than the tween's one second, so it cannot have ended by itself.
  Run(0.5f);
  EXPECT_EQ(engine.tweens.running(), 0u);
}

TEST(RandomTest, RangesAndRepeatability) {
  Random a(7), b(7);
  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 2000; ++i) {
    // The whole-number range leaves out its upper bound, so 7 never comes.
    int r = a.Range(5, 7);
    EXPECT_EQ(r, b.Range(5, 7));
    EXPECT_TRUE(r == 5 || r == 6);
    sawLow |= r == 5;
    sawHigh |= r == 6;
    float f = a.Range(-5.0f, 5.0f);
    // Drawn only to keep b in step with a; without it the next comparison would drift.
    b.Range(-5.0f, 5.0f);
    EXPECT_GE(f, -5.0f);
    EXPECT_LE(f, 5.0f);
  }
  EXPECT_TRUE(sawLow && sawHigh);
  EXPECT_EQ(a.Range(3, 3), 3);
  EXPECT_EQ(a.Range(2.0f, 2.0f), 2.0f);
}

}  // namespace
