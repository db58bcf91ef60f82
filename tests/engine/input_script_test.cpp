/*
 * Follows a script of timed input commands from its text to its effect on running components. The
 * parsing tests pass strings to InputScript::Parse and inspect the command list or the error. The
 * ApplyTest tests play a parsed script through Run, which applies the due commands before each
 * engine frame. Watcher then records the input its OnFrame sees, and a Button counts its presses.
 */
#include "engine/input_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/ui/button.h"

using namespace hl;

namespace {

TEST(InputScriptTest, ReadsEveryCommandAndIgnoresComments) {
  auto s = InputScript::Parse(
      "# opening the menu\n"
      "0.50 key down M        # cheat gold\n"
      "0.6 key up M\n"
      "\n"
      "1 click Play Button\n"
      "1.00 move 0.5 -1\n"
      "1.2 aim 0 1\n"
      "1.5 hook\n"
      "2 pointer down 640 360\n"
      "2.01 pointer move 700.5 360\n"
      "2.02 pointer up\n"
      "2.03 pointer up 10 20\n"
      "2.1 text Hello#1 there  # a comment\n"
      "2.2 backspace\n"
      "2.3 backspace 3\n",
      "menu.txt");
  ASSERT_TRUE(s.ok()) << s.error();
  using K = InputCommand::Kind;
  const auto& c = s->commands();
  ASSERT_EQ(c.size(), 13u);
  EXPECT_EQ(c[0].kind, K::KeyDown);
  EXPECT_EQ(c[0].key, Key::M);
  EXPECT_EQ(c[0].line, 2);
  EXPECT_DOUBLE_EQ(c[0].time, 0.5);
  EXPECT_EQ(c[2].kind, K::Click);
  EXPECT_EQ(c[2].text, "Play Button");
  EXPECT_EQ(c[3].value, Vec2(0.5f, -1));
  EXPECT_EQ(c[4].kind, K::Aim);
  EXPECT_EQ(c[7].value, Vec2(700.5f, 360));
  // The pointer may be released with or without a position; hasValue tells the two forms apart.
  EXPECT_FALSE(c[8].hasValue);
  EXPECT_TRUE(c[9].hasValue);
  EXPECT_EQ(c[10].text, "Hello#1 there");  // only a # after a space starts a comment
  EXPECT_EQ(c[12].count, 3);
}

// Each want is a part of the message to look for. Positions read file:line:column, counted from 1,
// and point at the part that failed: in "0.5 move 2 0" the 2 is the tenth character. When
// something is absent the column is one past the end, so "0.5" gives 4.
TEST(InputScriptTest, AMalformedLineNamesTheFileTheLineAndWhatWasExpected) {
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"abc key down M", "menu.txt:1:1: expected a time"},
      {"-1 hook", "menu.txt:1:1: expected a time"},
      {"0.5", "menu.txt:1:4: expected a command"},
      {"# ok\n0.5 jump", "menu.txt:2:5: unknown command 'jump'"},
      {"0.5 key press M", "expected 'key down NAME'"},
      {"0.5 key down Q", "unknown key 'Q'; expected one of A, D"},
      {"0.5 move 2 0", "menu.txt:1:10: expected stick axes"},
      {"0.5 aim 0", "expected stick axes"},
      {"0.5 pointer down 1", "expected a canvas position"},
      {"0.5 pointer drag 1 2", "expected 'pointer down X Y'"},
      {"0.5 click", "expected the object name"},
      {"0.5 text", "expected the text"},
      {"0.5 backspace 0", "expected a count"},
      {"0.5 backspace 2147483647", "menu.txt:1:15: expected a count from 1 to 1000"},
      {"  90000 hook", "menu.txt:1:3: expected a time in seconds from 0 to 86400"},
      {"0.5 move 0 1e400", "menu.txt:1:12: expected stick axes"},
      {"0.5 hook now", "unexpected 'now'"},
      {"1 hook\n\n0.5 hook", "menu.txt:3:1: time 0.5 is before line 1's"},
  };
  for (const Case& c : cases) {
    auto s = InputScript::Parse(c.text, "menu.txt");
    ASSERT_FALSE(s.ok()) << c.text;
    EXPECT_NE(s.error().find(c.want), std::string::npos) << c.text << " -> " << s.error();
  }
  auto missing = InputScript::Load("no-such-script.txt");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find("no-such-script.txt"), std::string::npos);
}

// Puts the frame number before each entry, so a test can check in which frame an input was seen as
// well as that it was seen.
struct Watcher : Component {
  HL_COMPONENT(Watcher)
  std::vector<std::string> seen;
  void OnFrame() override {
    const Input& in = engine().input;
    std::string t = std::to_string(engine().time.frameCount);
    if (in.GetKeyDown(Key::M)) seen.push_back(t + ":M down");
    if (in.GetKeyUp(Key::M)) seen.push_back(t + ":M up");
    if (in.hookPressed) seen.push_back(t + ":hook");
    if (!in.text().empty()) seen.push_back(t + ":text " + in.text());
    if (in.backspaces()) seen.push_back(t + ":backspaces " + std::to_string(in.backspaces()));
  }
};

struct ApplyTest : ::testing::Test {
  Engine engine;
  Watcher* watcher = nullptr;
  Button* play = nullptr;
  std::vector<std::string> warnings;
  void SetUp() override {
    // The builder stores the component pointers in the fixture. It has to run during LoadScene,
    // because a test uses play before its first frame.
    engine.RegisterScene(0, [this](Scene& s) {
      watcher = &s.CreateObject("Watcher").AddComponent<Watcher>();
      play = &s.CreateObject("Play").AddComponent<Button>();
    });
    engine.LoadScene(0);
  }
  // Runs frames of 0.1 s the way the runner does until `seconds` have passed.
  void Run(InputScript& script, double seconds) {
    // The clock is a sum of 0.1f steps and may land a hair below the target; the margin keeps that
    // from adding a frame. From zero, Run(script, 0.3) runs the frames starting at 0, 0.1 and 0.2.
    while (engine.time.time < seconds - 1e-4) {
      script.ApplyDue(engine, engine.time.time,
                      [this](const std::string& w) { warnings.push_back(w); });
      engine.Frame(0.1f);
    }
  }
};

TEST_F(ApplyTest, ACommandReachesTheFrameThatStartsAtItsTime) {
  auto s = InputScript::Parse(
      "0 hook\n"
      "0.3 key down M\n"
      "0.3 text Ad\n"
      "0.3 text a\n"
      "0.35 backspace 2\n"
      "0.5 key up M\n"
      "0.5 move 1 -1\n",
      "t.txt");
  ASSERT_TRUE(s.ok()) << s.error();
  Run(*s, 1.0);
  // Frame n starts at n * 0.1 s; 0.35 waits for the frame starting at 0.4.
  std::vector<std::string> want = {"0:hook", "3:M down", "3:text Ada", "4:backspaces 2", "5:M up"};
  // Within a frame the entries follow the order of Watcher's checks, so M down precedes the text.
  // The two texts due at 0.3 join into "Ada". One entry per event also shows that hook, text and
  // key edges last a single frame.
  EXPECT_EQ(watcher->seen, want);
  EXPECT_EQ(engine.input.moveAxis, Vec2(1, -1));  // sticks hold until changed
  EXPECT_FALSE(engine.input.GetKey(Key::M));
  EXPECT_TRUE(s->done());
}

TEST_F(ApplyTest, AClickPressesTheNamedButtonAndAMissOnlyWarns) {
  auto s = InputScript::Parse("0.2 click Play\n0.2 click Shop\n0.4 click Play\n", "clicks.txt");
  ASSERT_TRUE(s.ok()) << s.error();
  play->gameObject().SetActive(true);
  // Stops after both commands at 0.2 and before the one at 0.4, so the button can be switched off
  // in between. The second Run continues from the clock and script position reached here.
  Run(*s, 0.3);
  EXPECT_EQ(play->presses(), 1);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("clicks.txt:2"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("'Shop'"), std::string::npos) << warnings[0];

  play->gameObject().SetActive(false);  // an inactive button cannot be pressed
  Run(*s, 1.0);
  EXPECT_EQ(play->presses(), 1);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[1].find("clicks.txt:3"), std::string::npos) << warnings[1];
}

}  // namespace
