// Panels from JSON and names bound from them: what a layout file builds, the
// faults it reports, and a binder that lists every missing name at once.
#include "engine/ui/panel.h"

#include <gtest/gtest.h>

#include "engine/binder.h"
#include "engine/field_table.h"
#include "engine/json_reader.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "fixtures/ui_fixture.h"

namespace hl {
namespace {

using nlohmann::json;

// Build hands json::parse its text, which throws on bad syntax, so the cases using it must be
// well-formed JSON; malformed text is covered through ParseJson, which returns its fault. The name
// "test.json" is only a label here, and the fault cases expect it at the head of their messages.
struct PanelTest : UiFixture {
  Result<GameObject*> Build(const char* text) {
    return ui::BuildPanel(engine.scene(), json::parse(text), &canvas->transform(), "test.json");
  }
};

TEST_F(PanelTest, BuildsWidgetsWithPlacementComponentsAndRepeats) {
  // The repeat of 3 turns "Icon{i}" into Icon0, Icon1 and Icon2. The label inside has no repeat of
  // its own and takes its parent's index, so the third copy holds Icon2Label.
  Result<GameObject*> root = Build(R"({
    "name": "Hud", "stretch": true,
    "children": [
      {"name": "Timer", "anchor": [0.5, 1], "pivot": [0.5, 1], "pos": [0, -10], "size": [200, 60],
       "text": {"text": "00:00", "fontSize": 40, "bold": true, "color": "#ffcc00"}},
      {"name": "Icon{i}", "repeat": 3, "pos": [0, 0], "image": {"color": [1, 0, 0, 0.5]},
       "children": [{"name": "Icon{i}Label", "text": {}}]},
      {"name": "Hidden", "active": false, "button": {"interactable": false}, "image": {}}
    ]})");
  ASSERT_TRUE(root) << root.error();
  Scene& s = engine.scene();
  Text* timer = s.Find("Timer")->GetComponent<Text>();
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->text, "00:00");
  EXPECT_TRUE(timer->bold);
  // The green byte of #ffcc00 is 0xcc, or 204, and 204 / 255 = 0.8.
  EXPECT_NEAR(timer->color.g, 0.8f, 1e-3);
  Rect r = s.Find("Timer")->GetComponent<RectTransform>()->rect();
  // Anchor and pivot both sit at the middle of the top edge, so the offset of -10 gives 720 - 10 =
  // 710 on a canvas 720 high, and the centre stays at half of 1280.
  EXPECT_NEAR(r.max.y, 710, 1e-3) << "hangs 10 below the top edge";
  EXPECT_NEAR(r.center().x, 640, 1e-3);
  for (const char* name : {"Icon0", "Icon1", "Icon2", "Icon2Label"})
    EXPECT_NE(s.Find(name), nullptr) << name;
  EXPECT_NEAR(s.Find("Icon1")->GetComponent<Image>()->alpha(), 0.5f, 1e-6);
  // Hidden is built switched off, so it takes the lookup that also covers inactive objects.
  GameObject* hidden = s.FindIncludingInactive("Hidden");
  ASSERT_NE(hidden, nullptr);
  EXPECT_FALSE(hidden->activeSelf());
  EXPECT_FALSE(hidden->GetComponent<Button>()->interactable);
}

TEST_F(PanelTest, ToggleGroupsAreWiredByNameAndMaySwitchOff) {
  // A and B name their group before the entry that creates it, so a group has to be resolved
  // whatever the order of the entries. The root here is an array, which builds several top-level
  // widgets.
  ASSERT_TRUE(Build(R"([
    {"name": "A", "toggle": {"group": "Options", "isOn": true}},
    {"name": "B", "toggle": {"group": "Options"}},
    {"name": "Options", "toggleGroup": {"allowSwitchOff": true}}])"));
  Toggle* a = engine.scene().Find("A")->GetComponent<Toggle>();
  Toggle* b = engine.scene().Find("B")->GetComponent<Toggle>();
  // Both links are checked first, because the presses below can only affect the other toggle
  // through the shared group.
  ASSERT_TRUE(a->group && b->group);
  b->Press();
  EXPECT_TRUE(b->isOn());
  EXPECT_FALSE(a->isOn()) << "one on at a time";
  b->Press();
  EXPECT_FALSE(b->isOn()) << "pressing the one that is on turns it off";
}

TEST(ParseJson, BoundsDepthAndNumbersAndSaysWhereItFailed) {
  // 200000 open brackets could exhaust the stack of a recursive parser, so the depth must be
  // refused as an error. The next case has exactly 64 levels, the deepest that still parses.
  std::string deep(200000, '[');
  deep += std::string(200000, ']');
  struct Case {
    std::string text;
    const char* says;  // null: parses
  } cases[] = {
      {deep, "is nested deeper than 64 levels"},
      {std::string(64, '[') + std::string(64, ']'), nullptr},
      {R"({"a": [1e999]})", "holds a number too large for any value (near byte"},
      {R"({"a": -1e999})", "too large"},
      {R"({"a": [1, 2)", "is not valid JSON (near byte 12)"},
      {"", "is empty"},
      {R"({"a": 1e308, "b": 18446744073709551615})", nullptr},
  };
  // The truncated text is 11 bytes long, so its fault is placed at byte 12, just past the end.
  // 1e999 does not fit a double, while 1e308 and the largest unsigned 64-bit integer do, so the
  // last case parses.
  for (const Case& c : cases) {
    Result<json> r = ParseJson(c.text);
    if (!c.says) {
      EXPECT_TRUE(r) << r.error();
      continue;
    }
    // The cut to 40 characters keeps the 400000 brackets of the deep case out of a failure
    // message.
    ASSERT_FALSE(r) << c.text.substr(0, 40);
    EXPECT_NE(r.error().find(c.says), std::string::npos) << r.error();
  }
}

TEST_F(PanelTest, NestedRepeatsNameEveryCopyByTheOutermostIndex) {
  // The inner {i} takes the row's index, not the cell's own: Row0 holds three objects called Cell0
  // and Row1 three called Cell1. Names are therefore not unique under nested repeats.
  ASSERT_TRUE(Build(R"({"name": "Row{i}", "repeat": 2,
                        "children": [{"name": "Cell{i}", "repeat": 3}]})"));
  int cells0 = 0;
  // Find yields one object at most, so duplicates are counted over the whole scene.
  for (const auto& o : engine.scene().objects()) cells0 += o->name == "Cell0";
  EXPECT_EQ(cells0, 3);
  EXPECT_NE(engine.scene().Find("Row1"), nullptr);
  EXPECT_NE(engine.scene().Find("Cell1"), nullptr);
}

TEST_F(PanelTest, FaultsNameTheFileThePlaceAndTheProblem) {
  // The big whole numbers are picked to catch narrowing before the check: in 32 bits 4294967297
  // wraps to 1, a valid repeat, and 4294967296 wraps to 0. For the copy limits, 256 * 256 = 65536
  // exceeds 1024. In the last case B makes 256 * 4 = 1024 copies, which is still allowed, but the
  // widgets come to 256 + 1024 + 4096 = 5376, over 4096.
  struct Case {
    const char* json;
    const char* says;
  } cases[] = {
      {R"({"name": "A", "sise": [1, 2]})", "unknown key \"sise\""},
      {R"({"name": "A", "text": {"fontsize": 3}})", "unknown key \"fontsize\""},
      {R"({"size": [1, 2]})", "needs a \"name\""},
      {R"({"name": "A", "image": {"color": "#12345"}})", "colour"},
      {R"({"name": "A", "pos": [1]})", "\"pos\" must be [x, y]"},
      {R"({"name": "A", "joystick": {"kind": "wobbly"}})", "floating, fixed"},
      {R"({"name": "A", "children": [{"name": "B", "repeat": 0}]})", "repeat"},
      {R"({"name": "A", "toggle": {"group": "Nowhere"}})", "toggle group \"Nowhere\""},
      // Every number has its range, checked where it is read: never a wrap or a clamp.
      {R"({"name": "A", "size": [1e10, 1e10]})", "(A): \"size\" must be [x, y], each from 0 to"},
      {R"({"name": "A", "children": [{"name": "B", "pos": [0, -1e308]}]})",
       "(A)/children/0 (B): \"pos\" must be [x, y], each from -100000 to 100000"},
      {R"({"name": "A", "anchor": [2, 0]})", "\"anchor\" must be [x, y], each from 0 to 1"},
      {R"({"name": "A", "scale": 1e9})", "\"scale\" must be from -100 to 100"},
      {R"({"name": "A", "rotation": 1e30})", "\"rotation\" must be from"},
      {R"({"name": "A", "text": {"fontSize": -3}})", "\"fontSize\" must be from 1 to 512"},
      {R"({"name": "A", "canvas": {"sortOrder": 4294967296}})", "\"sortOrder\" must be a whole"},
      {R"({"name": "A", "input": {"characterLimit": -1}})", "\"characterLimit\" must be a whole"},
      {R"({"name": "A", "image": {"color": [2, 0, 0]}})", "colour parts must be numbers 0..1"},
      {R"({"name": "A", "repeat": 4294967297})", "\"repeat\" must be a whole number from 1 to 256"},
      // Copies multiply: a tiny file must not build millions of widgets.
      {R"({"name": "A", "repeat": 256, "children": [{"name": "B", "repeat": 256}]})",
       "[0] (A)/children/0: repeats nested in repeats make more than 1024 copies"},
      {R"({"name": "A", "repeat": 256, "children": [{"name": "B", "repeat": 4,
           "children": [{"name": "C"}, {"name": "D"}, {"name": "E"}, {"name": "F"}]}]})",
       "makes more than 4096 widgets"},
  };
  for (const Case& c : cases) {
    Result<GameObject*> r = Build(c.json);
    ASSERT_FALSE(r) << c.json;
    // The file prefix and the problem are matched separately, since the place of the fault stands
    // between them.
    EXPECT_NE(r.error().find("test.json: "), std::string::npos) << r.error();
    EXPECT_NE(r.error().find(c.says), std::string::npos) << r.error();
  }
}

// A component with a field table, as the game's components have.
class Panelled : public Component {
 public:
  HL_COMPONENT(Panelled)
  void DumpFields(FieldWriter& out) const override { DumpFieldTable(*this, out); }
  Ref<Text> Title;
  Ref<Button> Go;
  Ref<GameObject> Box;
  // A list is filled from the children of the object with its name, so Icons gets I0 and I1.
  std::vector<Ref<Image>> Icons;
  Ref<Image> SetLater;
  float Speed = 2;
  // The string given with each reference is the object name the binder looks for, so renaming one
  // means renaming it in the layout too. Speed is no reference: the layout has no such object, yet
  // nothing is reported for it.
  template <class V>
  void Fields(V& v) {
    v("Title", Title);
    v("Go", Go);
    v("Box", Box);
    v("Icons", Icons);
    v("SetLater", SetLater, kRuntimeField);
    v("Speed", Speed);
  }
};

TEST_F(PanelTest, BinderFillsTheFieldTableAndReportsEveryMissingNameAtOnce) {
  // Go exists but has no Button, which is the one fault here. Box is inactive and must still be
  // bound.
  ASSERT_TRUE(Build(R"([
    {"name": "Title", "text": {}},
    {"name": "Box", "active": false},
    {"name": "Icons", "children": [{"name": "I0", "image": {}}, {"name": "I1", "image": {}}]},
    {"name": "Go"}])"));
  Panelled& p = engine.CreateObject("Owner").AddComponent<Panelled>();
  Binder b(engine.scene(), "assets/ui/test.json");
  // A missing name does not stop the pass; the other fields are filled and the fault waits in the
  // report.
  b.BindFields(p);
  EXPECT_TRUE(p.Title && p.Box);
  EXPECT_EQ(p.Icons.size(), 2u);
  EXPECT_FALSE(p.SetLater) << "runtime fields are left alone";
  EXPECT_FALSE(b.ok());
  EXPECT_EQ(b.Report(), "assets/ui/test.json: missing or misspelt names: Go (no Button)");

  // This binder keeps its own list, so Go does not reappear. Misses are listed in the order they
  // were asked for, and the good Bind after them still fills the same reference that missed
  // before.
  Binder more(engine.scene(), "x.json");
  Ref<Text> t;
  more.Bind("Tilte", t);
  more.Object("Nope");
  more.Bind("Title", t);
  EXPECT_EQ(more.Report(), "x.json: missing or misspelt names: Tilte, Nope");
  EXPECT_TRUE(t);
  // Finish hands the report to the engine, where it becomes the setup error.
  more.Finish(engine);
  EXPECT_EQ(engine.setupError(), more.Report());
}

}  // namespace
}  // namespace hl
