// Haptics component, quit key and label numbers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/fighter_fixture_scene.h"
#include "game/services/app_controller.h"
#include "game/services/format.h"

using namespace hl;
using namespace hl::fixture;

// One table covers plain values and the edges of the format: -0.0f loses its sign, 100000 stays in
// plain digits while 1e20f goes to exponent form, and 0.02f prints in its short form, not as the
// longer decimal value the float really holds.
TEST(FloatText, WholeFloatsShowNoDecimals) {
  struct Case {
    float v;
    const char* text;
  };
  const Case cases[] = {{3, "3"},          {0, "0"},        {-0.0f, "0"},       {0.5f, "0.5"},
                        {1.4f, "1.4"},     {-20, "-20"},    {100000, "100000"}, {0.02f, "0.02"},
                        {516.5f, "516.5"}, {1e20f, "1e+20"}};
  for (const Case& c : cases) EXPECT_EQ(FloatText(c.v), c.text) << c.v;
}

TEST(Vibration, EachCallIsOnePulseOfItsType) {
  struct Case {
    void (VibrationController::*call)();
    const char* pulse;
  };
  // The methods are held as member pointers so that one loop can drive them all against the same
  // instance.
  const Case cases[] = {
      {&VibrationController::VibrateWithTypeSelection, "selection"},
      {&VibrationController::VibrateWithTypeLIGHTIMPACT, "light"},
      {&VibrationController::VibrateWithTypeMEDIUMIMPACT, "medium"},
      {&VibrationController::VibrateWithTypeHAIDIMPACT, "heavy"},
      {&VibrationController::TriggerDefault, "default"},
  };
  FighterWorld w;
  w.Run(0.1f);
  VibrationController* v = VibrationController::Instance();
  ASSERT_NE(v, nullptr);
  for (const Case& c : cases) {
    // Clearing before each call lets the comparison with a one-element list catch a second pulse
    // as well as a wrong one.
    w.haptics.pulses.clear();
    (v->*c.call)();
    EXPECT_EQ(w.haptics.pulses, std::vector<std::string>{c.pulse});
  }
  w.haptics.pulses.clear();
  v->VibrateWithType(HapticType::MediumImpact);
  EXPECT_EQ(w.haptics.pulses, std::vector<std::string>{"medium"});
}

TEST(Vibration, FirstInstanceOutlivesSceneLoadsAndCopiesRemoveThemselves) {
  Engine engine(1);
  RecordingHaptics haptics;
  engine.SetHaptics(&haptics);
  engine.RegisterScene(0,
                       [](Scene& s) { s.CreateObject("V0").AddComponent<VibrationController>(); });
  engine.RegisterScene(1,
                       [](Scene& s) { s.CreateObject("V1").AddComponent<VibrationController>(); });
  engine.LoadScene(0);
  engine.Frame(1 / 60.0f);
  // A Ref turns false once its component is destroyed, so the test does not rest on a raw pointer
  // that might dangle after a scene load.
  Ref<VibrationController> first(VibrationController::Instance());
  ASSERT_TRUE(first);
  // The order 1, 0, 1 covers a move to another scene and a return to the scene the survivor came
  // from, which builds a second object called V0.
  for (int scene : {1, 0, 1}) {
    engine.LoadScene(scene);
    engine.Frame(1 / 60.0f);
    engine.Frame(1 / 60.0f);
    EXPECT_EQ(VibrationController::Instance(), first.get());
    EXPECT_EQ(first->gameObject().name, "V0");
    GameObject* copy = engine.scene().Find(scene == 1 ? "V1" : "V0");
    ASSERT_NE(copy, nullptr);
    int controllers = 0;
    // A count of one after loading scene 1 means the survivor from V0 is still there and V1 has
    // lost its component, although Find has just shown that the V1 object itself stays.
    for (auto& o : engine.scene().objects())
      controllers += o->GetComponent<VibrationController>() != nullptr;
    EXPECT_EQ(controllers, 1);
  }
  // haptics is declared after engine and so destroyed first; the engine has to let go of its
  // pointer before that.
  engine.SetHaptics(nullptr);
}

TEST(AppController, APressStepsBackOnceAndQuitsWhenNothingIsOpen) {
  Engine engine(1);
  AppController* app = nullptr;
  engine.RegisterScene(
      0, [&app](Scene& s) { app = &s.CreateObject("App").AddComponent<AppController>(); });
  engine.LoadScene(0);
  engine.Frame(1 / 60.0f);
  std::vector<std::string> steps;
  // Press one closes step0 and stops there. Press two gets false from step0 and goes on to step1.
  // Press three gets false from both, and only then is a quit requested.
  bool open[2] = {true, true};  // topmost first
  for (int i = 0; i < 2; ++i)
    app->AddBackStep([&, i] {
      steps.push_back("step" + std::to_string(i));
      if (!open[i]) return false;
      open[i] = false;
      return true;
    });
  // The frame with the key up is needed: without it the next call would look like the same key
  // still held, not a new press.
  auto press = [&] {
    engine.input.SetKey(Key::Escape, true);
    engine.Frame(1 / 60.0f);
    engine.input.SetKey(Key::Escape, false);
    engine.Frame(1 / 60.0f);
  };
  press();
  EXPECT_EQ(steps, (std::vector<std::string>{"step0"}));
  EXPECT_FALSE(open[0]);
  EXPECT_TRUE(open[1]);
  press();
  EXPECT_FALSE(open[1]);
  EXPECT_FALSE(engine.quitRequested());
  press();
  EXPECT_TRUE(engine.quitRequested());

  // A key still held from the scene before is no press.
  Engine later(1);
  later.RegisterScene(0, [](Scene& s) { s.CreateObject("App").AddComponent<AppController>(); });
  later.LoadScene(0);
  later.input.SetKey(Key::Escape, true);
  // Closing the input frame with the key already down makes the next Frame see it as held, not as
  // newly pressed.
  later.input.EndFrame();
  later.Frame(1 / 60.0f);
  EXPECT_FALSE(later.quitRequested());
}
