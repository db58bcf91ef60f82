#include "engine/ui/ui.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/joystick.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "fixtures/ui_fixture.h"

using namespace hl;

namespace {

struct UiTest : UiFixture {
  void Tap(Vec2 p, Vec2 release) {
    engine.input.SetPointer(p);
    engine.input.SetPointerHeld(true);
    engine.Frame(1.0f / 60);
    engine.input.SetPointer(release);
    engine.input.SetPointerHeld(false);
    engine.Frame(1.0f / 60);
  }
};

TEST_F(UiTest, PointerAndClickShareThePressPath) {
  int clicks = 0;
  Button& b = Widget<Button>("Play", {640, 360});
  b.AddListener([&] { ++clicks; });
  Tap({650, 370}, {650, 370});
  EXPECT_EQ(clicks, 1);
  Tap({650, 370}, {100, 100});  // released elsewhere: no click
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(ui::Click(engine.scene(), "Play"));
  EXPECT_EQ(clicks, 2);
  b.interactable = false;
  EXPECT_FALSE(ui::Click(engine.scene(), "Play"));
  Tap({650, 370}, {650, 370});
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(ui::Click(engine.scene(), "Nobody"));
}

TEST_F(UiTest, LabelInsideAButtonPressesTheButton) {
  int clicks = 0;
  Button& b = Widget<Button>("Play", {100, 100});
  b.AddListener([&] { ++clicks; });
  Text& label = Widget<Text>("Label", {10, 10}, {50, 30}, &b.gameObject());
  label.text = "Play";
  Tap({120, 120}, {120, 120});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, ToggleGroupKeepsOneOnAndRunsActions) {
  auto& group = canvas->AddComponent<ToggleGroup>();
  Toggle& a = Widget<Toggle>("A", {0, 0});
  Toggle& b = Widget<Toggle>("B", {300, 0});
  a.group = b.group = &group;
  group.toggles = {&a, &b};
  std::vector<bool> seen;
  a.AddListener([&](bool on) { seen.push_back(on); });
  a.SetIsOn(true);
  b.Press();
  EXPECT_FALSE(a.isOn());
  EXPECT_TRUE(b.isOn());
  b.Press();  // pressing the one that is on keeps it on
  EXPECT_TRUE(b.isOn());
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));

  // A group that allows switching off: the press on the one that is on
  // leaves none on, and the next press still excludes the others.
  group.allowSwitchOff = true;
  b.Press();
  EXPECT_FALSE(a.isOn());
  EXPECT_FALSE(b.isOn());
  a.Press();
  b.Press();
  EXPECT_FALSE(a.isOn());
  EXPECT_TRUE(b.isOn());
}

TEST_F(UiTest, SliderFollowsThePointerAndClamps) {
  Slider& s = Widget<Slider>("Volume", {100, 100}, {400, 40});
  engine.input.SetPointer({200, 120});
  engine.input.SetPointerHeld(true);
  engine.Frame(1.0f / 60);
  EXPECT_NEAR(s.value(), 0.25f, 1e-4);
  engine.input.SetPointer({900, 120});
  engine.Frame(1.0f / 60);
  EXPECT_EQ(s.value(), 1.0f);
  s.SetValue(-3);
  EXPECT_EQ(s.value(), 0.0f);
}

TEST_F(UiTest, TextInputTakesTypingWhenFocused) {
  InputField& f = Widget<InputField>("Name", {100, 100});
  f.SetText("Ann");
  engine.input.AddText("x");
  engine.Frame(1.0f / 60);
  EXPECT_EQ(f.text(), "Ann");  // not focused
  Tap({110, 110}, {110, 110});
  EXPECT_TRUE(f.focused());
  Tap({110, 110}, {110, 110});  // the second press keeps the text
  engine.input.AddBackspace();
  engine.input.AddText("é!");
  engine.Frame(1.0f / 60);
  EXPECT_EQ(f.text(), "Ané!");
  engine.input.AddBackspace();
  engine.input.AddBackspace();
  engine.Frame(1.0f / 60);
  EXPECT_EQ(f.text(), "An");  // a two-byte letter goes in one backspace
}

TEST_F(UiTest, ThePressThatFocusesSelectsAllSoTypingReplacesIt) {
  InputField& f = Widget<InputField>("Name", {100, 100});
  f.SetText("Name");
  Tap({110, 110}, {110, 110});
  ASSERT_TRUE(f.focused());
  EXPECT_TRUE(f.allSelected());
  engine.input.AddText("Ada");
  engine.Frame(1.0f / 60);
  EXPECT_EQ(f.text(), "Ada") << "not NameAda";
  EXPECT_FALSE(f.allSelected());

  // A second press into the focused field keeps the text and types on.
  Tap({110, 110}, {110, 110});
  EXPECT_FALSE(f.allSelected());
  engine.input.AddText("m");
  engine.Frame(1.0f / 60);
  EXPECT_EQ(f.text(), "Adam");

  // Select-all, then backspace clears the lot.
  engine.input.selectAllPressed = true;
  engine.Frame(1.0f / 60);
  EXPECT_TRUE(f.allSelected());
  engine.input.AddBackspace();
  engine.Frame(1.0f / 60);
  EXPECT_EQ(f.text(), "");

  // Select-all and typing in one frame replace too; unfocused, nothing happens.
  f.SetText("Bo");
  engine.input.selectAllPressed = true;
  engine.input.AddText("Cy");
  engine.Frame(1.0f / 60);
  EXPECT_EQ(f.text(), "Cy");
  Tap({600, 600}, {600, 600});
  ASSERT_FALSE(f.focused());
  engine.input.selectAllPressed = true;
  engine.input.AddText("x");
  engine.Frame(1.0f / 60);
  EXPECT_EQ(f.text(), "Cy");
  EXPECT_FALSE(f.allSelected());
}

// A name of at most 16 letters, whatever their bytes, and only what a
// one-line field can show, whether typed or stored earlier.
TEST_F(UiTest, TheNameLimitCountsLettersAndTheFieldKeepsOnlyPrintableText) {
  InputField& f = Widget<InputField>("Name", {100, 100});
  f.characterLimit = 16;
  struct Case {
    const char* stored;
    const char* typed;
    const char* want;
  } cases[] = {
      {"", "ABCDEFGHIJKLMNO\U0001F600", "ABCDEFGHIJKLMNO\U0001F600"},  // 16 letters, 19 bytes
      {"", "ABCDEFGHIJKLMNOP\U0001F600", "ABCDEFGHIJKLMNOP"},
      {"",
       "\u0410\u043b\u0435\u043a\u0441\u0430\u043d\u0434\u0440 "
       "\u041f\u0443\u0448\u043a\u0438\u043d!!",
       "\u0410\u043b\u0435\u043a\u0441\u0430\u043d\u0434\u0440 "
       "\u041f\u0443\u0448\u043a\u0438\u043d"},
      {"\u0396\u03c9\u03ae", "", "\u0396\u03c9\u03ae"},
      {"Ada\x1b[31m\nBob\x7f\xc2\x9b\xe2\x80\xa8!", "", "Ada[31mBob!"},  // controls, C1, U+2028
      {"", "x\ty\rz\xff\xc3", "xyz"},        // broken UTF-8 dropped whole
      {"", "\xc0\xaf\xed\xa0\x80ok", "ok"},  // overlong and surrogate too
      {"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"
       "\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600",
       "!",
       "\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"
       "\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    f.SetText(c.stored);
    if (*c.typed) {
      if (!f.focused()) Tap({110, 110}, {110, 110});
      Tap({110, 110}, {110, 110});  // keep the text, type on at its end
      engine.input.AddText(c.typed);
      engine.Frame(1.0f / 60);
    }
    EXPECT_EQ(f.text(), c.want);
    EXPECT_EQ(f.caret(), static_cast<int>(f.text().size()));
  }
}

TEST_F(UiTest, FillAmountIsClamped) {
  Image& img = Widget<Image>("Bar", {0, 0});
  img.SetFillAmount(1.7f);
  EXPECT_EQ(img.fillAmount(), 1.0f);
  img.SetFillAmount(-0.2f);
  EXPECT_EQ(img.fillAmount(), 0.0f);
}

TEST_F(UiTest, JoysticksReportDeflectionDeadZoneAndRelease) {
  Joystick& move = Widget<Joystick>("Move", {0, 0}, {600, 720});
  move.kind = Joystick::Kind::Floating;
  move.radius = 100;
  move.deadZone = 0.2f;
  int releases = 0;
  move.AddReleaseListener([&] { ++releases; });
  engine.input.SetPointer({300, 300});
  engine.input.SetPointerHeld(true);
  engine.Frame(1.0f / 60);
  EXPECT_EQ(move.center(), (Vec2{300, 300}));  // appears where the press lands
  engine.input.SetPointer({350, 300});
  engine.Frame(1.0f / 60);
  EXPECT_NEAR(move.Horizontal(), 0.5f, 1e-4);
  EXPECT_EQ(move.Vertical(), 0);
  engine.input.SetPointer({310, 300});  // inside the dead zone
  engine.Frame(1.0f / 60);
  EXPECT_EQ(move.Horizontal(), 0);
  engine.input.SetPointer({300, 500});  // beyond full deflection
  engine.Frame(1.0f / 60);
  EXPECT_NEAR(move.Vertical(), 1.0f, 1e-4);
  engine.input.SetPointerHeld(false);
  engine.Frame(1.0f / 60);
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(move.Vertical(), 0);

  // The keyboard or pad axis drives an untouched stick; a disabled stick reads 0.
  Joystick& aim = Widget<Joystick>("Aim", {1000, 100}, {200, 200});
  aim.source = Joystick::Source::Aim;
  engine.input.aimAxis = {0, -1};
  engine.Frame(1.0f / 60);
  EXPECT_EQ(aim.Vertical(), -1);
  aim.SetEnabled(false);
  EXPECT_EQ(aim.Vertical(), 0);
}

TEST_F(UiTest, LayoutPlacesActiveChildrenInAColumn) {
  auto& panel = Widget<LayoutGroup>("Grid", {100, 100}, {300, 400});
  panel.kind = LayoutGroup::Kind::Vertical;
  panel.padding = 10;
  panel.spacing = 5;
  auto& a = Widget<RectTransform>("a", {0, 0}, {100, 50}, &panel.gameObject());
  auto& hidden = Widget<RectTransform>("hidden", {0, 0}, {100, 50}, &panel.gameObject());
  hidden.gameObject().SetActive(false);
  auto& b = Widget<RectTransform>("b", {0, 0}, {100, 50}, &panel.gameObject());
  engine.Frame(1.0f / 60);
  // Panel spans y 100..500 from its bottom left; rows go down from the top.
  EXPECT_EQ(a.rect().max.y, 490);
  EXPECT_EQ(b.rect().max.y, 435);
  EXPECT_EQ(a.rect().min.x, 110);
}

}  // namespace
