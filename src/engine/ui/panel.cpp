/*
 * Turns parsed JSON into live widget objects in a scene. BuildPanel opens a build on the scene,
 * hands each top-level node to a Builder, joins toggles to their groups once the widgets exist,
 * and closes the build. Inside the Builder, Node unrolls repeats and Widget makes one object with
 * its components, then goes back through Node for the children; a fault stops the walk and comes
 * back as an Error. The remaining functions wrap this path: reading a file first, making a
 * template, or building into a scratch scene only to see whether it works.
 */
#include "engine/ui/panel.h"

#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/assets.h"
#include "engine/json_reader.h"
#include "engine/scene.h"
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

namespace hl::ui {

namespace {

using nlohmann::json;

// Each search resumes after the text just put in, so a replacement that itself contains `from` is
// not replaced again. `from` must not be empty, since an empty string is found at every position.
void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

// Bounds on what one file may build: copies of repeats nested in repeats
// multiply, and a whole panel is far below either.
constexpr int kMaxRepeat = 256;
// Limits the copies along one chain of nested repeats, not the sum over siblings: 32 inside 32
// gives 1024 and passes, 33 inside 32 gives 1056 and is refused.
constexpr long long kMaxRepeatProduct = 1024;
// Counted over the whole build, copies included: a repeat of 256 whose node holds 16 widgets makes
// exactly 4096 and fits, while 17 widgets would make 4352.
constexpr size_t kMaxWidgets = 4096;

// What the loader reads, range by range: beyond these a number is a typo or
// damage, and would overflow the drawing of it.
constexpr Range kUnit{0, 1};
constexpr Range kCanvasPos{-100000, 100000};
// Also bounds a grid's cell size and a joystick's radius, which are lengths in canvas units too.
constexpr Range kCanvasSize{0, 100000};
// Negative factors are allowed, so a widget can be mirrored.
constexpr Range kScale{-100, 100};
constexpr Range kDegrees{-3600, 3600};
constexpr Range kFontSize{1, 512};
constexpr Range kSortOrder{-1000, 1000};
// Zero is inside the range because InputField takes it as no limit.
constexpr Range kCharacterLimit{0, 1024};
constexpr Range kSliderValue{-1e6, 1e6};
constexpr Range kSpacing{-10000, 10000};
constexpr Range kColumns{0, 1000};

// Holds the state of one build, so BuildPanel makes a new one each time and the widget count
// starts again from zero. Each step that meets a fault records it through Fail and returns null or
// false, and callers pass that straight up without adding to it.
class Builder : public JsonReader {
 public:
  Builder(Scene& scene, std::string_view source) : JsonReader(source), scene_(scene) {}

  // Entry point for a node at any depth. A node without "repeat" makes one widget; one with it
  // makes `count` copies under the same parent and returns the first, or null after a fault.
  GameObject* Node(const json& node, Transform* parent, const Place& where) {
    if (!node.is_object()) return FailNode(where, "a widget must be a JSON object");
    auto rep = node.find("repeat");
    if (rep == node.end()) return Widget(node, parent, where);
    // Both tests come before the value is read as an int: the range keeps out numbers too large
    // for one, and the integer test keeps out fractions such as 2.5.
    if (!JsonReader::InRange(*rep, {1, kMaxRepeat}) || !rep->is_number_integer())
      return FailNode(where,
                      "\"repeat\" must be a whole number from 1 to " + std::to_string(kMaxRepeat));
    const int count = rep->get<int>();
    // Tested before multiplying, so a refused repeat leaves the product as it was and there is
    // nothing to undo.
    if (repeatProduct_ * count > kMaxRepeatProduct)
      return FailNode(where, "repeats nested in repeats make more than " +
                                 std::to_string(kMaxRepeatProduct) + " copies");
    repeatProduct_ *= count;
    // "{i}" takes the outermost repeat's index in every name below it.
    const bool outermost = index_ < 0;
    GameObject* first = nullptr;
    for (int i = 0; i < count && !failed(); ++i) {
      // Inner repeats leave the index alone, so in the third copy of an outer repeat every inner
      // copy named "Cell{i}" is called "Cell2". A "repeat" of 1 counts as outermost too and turns
      // "{i}" into "0".
      if (outermost) index_ = i;
      GameObject* made = Widget(node, parent, Place(where, "[", static_cast<size_t>(i), "]"));
      if (!first) first = made;
    }
    if (outermost) index_ = -1;
    // Dividing by the same count restores the product exactly, so the next sibling's repeat is
    // measured only against the repeats that enclose it.
    repeatProduct_ /= count;
    return failed() ? nullptr : first;
  }

  // One widget, its repeat (if any) already unrolled by the caller.
  GameObject* Widget(const json& node, Transform* parent, const Place& where) {
    // "repeat" is listed although Node has already dealt with it, because the copies are built
    // from the same unchanged node. "comment" is accepted and never read, which leaves room for
    // notes in the data.
    if (!Keys(node, where, {"name",    "active",   "anchor",      "pivot",  "pos",   "size",
                            "stretch", "scale",    "rotation",    "canvas", "image", "text",
                            "button",  "toggle",   "toggleGroup", "slider", "input", "joystick",
                            "layout",  "children", "comment",     "repeat"}))
      return nullptr;
    auto nameIt = node.find("name");
    if (nameIt == node.end() || !nameIt->is_string() ||
        nameIt->get_ref<const std::string&>().empty())
      return FailNode(where, "every widget needs a \"name\"");
    std::string name = nameIt->get<std::string>();
    // Outside a repeat the index is -1 and "{i}" stays in the name as written. Replacing it before
    // the Place is made lets error messages show the name the copy really has.
    if (index_ >= 0) ReplaceAll(name, "{i}", std::to_string(index_));
    if (++widgets_ > kMaxWidgets)
      return FailNode(where,
                      "the file makes more than " + std::to_string(kMaxWidgets) + " widgets");
    const Place here = Place::Named(where, name);

    GameObject& o = scene_.CreateObject(name, parent);
    auto& rt = o.AddComponent<RectTransform>();
    Vec2 pos;
    float scale[2] = {1, 1};
    float rotation = 0;
    // The chain stops at the first bad setting. Most values go straight into the RectTransform;
    // position, scale and rotation belong to the object's Transform, so they are gathered in
    // locals and applied below once all have been read.
    if (!Vec(node, "anchor", rt.anchor, here, kUnit) ||
        !Vec(node, "pivot", rt.pivot, here, kUnit) || !Vec(node, "pos", pos, here, kCanvasPos) ||
        !Vec(node, "size", rt.size, here, kCanvasSize) ||
        !Bool(node, "stretch", rt.stretch, here) || !Scale(node, scale, here) ||
        !Number(node, "rotation", rotation, here, kDegrees))
      return nullptr;
    o.transform().SetLocalPosition({pos.x, pos.y, 0});
    o.transform().SetLocalScale({scale[0], scale[1], 1});
    // Turns the widget about the axis pointing out of the canvas plane.
    if (rotation != 0) o.transform().SetLocalRotation(AngleAxis(rotation, Vec3::Forward()));

    if (!Components(node, o, here)) return nullptr;
    // Children go through Node, not Widget, so that a child may carry its own "repeat".
    if (auto kids = node.find("children"); kids != node.end()) {
      if (!kids->is_array()) return FailNode(here, "\"children\" must be an array");
      for (size_t i = 0; i < kids->size(); ++i)
        if (!Node((*kids)[i], &o.transform(), Place(here, "/children/", i))) return nullptr;
    }
    bool active = true;
    if (!Bool(node, "active", active, here)) return nullptr;
    // Done last, when the components and the whole subtree are in place, so an inactive widget is
    // built by the same steps as an active one.
    if (!active) o.SetActive(false);
    return &o;
  }

  // Toggles name their group by object; groups may come later in the file.
  bool ResolveGroups() {
    for (auto& [toggle, groupName, where] : pendingGroups_) {
      // The search covers the whole scene, so a group outside this panel can be named as well, and
      // one on a widget authored as inactive is still found.
      GameObject* g = scene_.FindIncludingInactive(groupName);
      ToggleGroup* group = g ? g->GetComponent<ToggleGroup>() : nullptr;
      if (!group) {
        Fail(where, "toggle group \"" + groupName + "\" is not a widget with a toggleGroup");
        return false;
      }
      // The link is kept on both sides: the toggle points to its group and the group lists its
      // toggles. Toggles join in the order in which they were built.
      toggle->group = group;
      group->toggles.push_back(toggle);
    }
    pendingGroups_.clear();
    return true;
  }

 private:
  // A fault where a widget was wanted.
  std::nullptr_t FailNode(const Place& where, std::string what) {
    Fail(where, std::move(what));
    return nullptr;
  }

  // One number sets both axes, so 2 gives {2, 2}, while [2, 1] sets them apart. Without the key,
  // `out` keeps what the caller put there, which is 1 for both.
  bool Scale(const json& obj, float (&out)[2], const Place& where) {
    auto it = obj.find("scale");
    if (it == obj.end()) return true;
    if (it->is_number()) {
      if (!Number(obj, "scale", out[0], where, kScale)) return false;
      out[1] = out[0];
      return true;
    }
    Vec2 v;
    if (!Vec(obj, "scale", v, where, kScale)) return false;
    out[0] = v.x;
    out[1] = v.y;
    return true;
  }
  // Each component's settings must be an object of known keys.
  const json* Section(const json& node, const char* key,
                      std::initializer_list<std::string_view> known, const Place& where, bool& ok) {
    // Null means either that the key is absent or that something is wrong; only `ok` tells them
    // apart. Once `ok` is false every later call returns null as well, so no further component is
    // added to the widget.
    auto it = node.find(key);
    if (it == node.end()) return nullptr;
    if (!it->is_object()) {
      Fail(where, std::string("\"") + key + "\" must be an object");
      ok = false;
      return nullptr;
    }
    if (!Keys(*it, Place::Named(where, key), known)) ok = false;
    return ok ? &*it : nullptr;
  }

  // Adds components in the fixed order below, whatever the order of keys in the file. Each block
  // reads into the new component's own fields, so a setting left out keeps that component's
  // default.
  bool Components(const json& node, GameObject& o, const Place& w) {
    bool ok = true;
    if (const json* s = Section(node, "canvas", {"sortOrder"}, w, ok)) {
      auto& c = o.AddComponent<Canvas>();
      // The sort order is the only setting read, so a canvas made here stays in its default Screen
      // mode.
      ok = ok && Int(*s, "sortOrder", c.sortOrder, w, kSortOrder);
    }
    if (const json* s =
            Section(node, "image",
                    {"sprite", "color", "fill", "fillAmount", "rounded", "raycastTarget"}, w, ok)) {
      auto& img = o.AddComponent<Image>();
      float fill = 1;
      ok = ok && String(*s, "sprite", img.sprite, w) && ColorOf(*s, "color", img.color, w) &&
           Choice(*s, "fill", img.fill,
                  {{"none", Image::Fill::None},
                   {"horizontal", Image::Fill::Horizontal},
                   {"vertical", Image::Fill::Vertical},
                   {"radial", Image::Fill::Radial}},
                  w) &&
           Number(*s, "fillAmount", fill, w, kUnit) && Bool(*s, "rounded", img.rounded, w) &&
           Bool(*s, "raycastTarget", img.raycastTarget, w);
      // The amount is private to Image, so it is read into a local that starts at 1, a full
      // picture, and set through the method.
      img.SetFillAmount(fill);
    }
    if (const json* s = Section(
            node, "text", {"text", "fontSize", "align", "bold", "color", "raycastTarget"}, w, ok)) {
      auto& t = o.AddComponent<Text>();
      t.raycastTarget = false;  // labels do not catch the pointer unless asked
      ok = ok && String(*s, "text", t.text, w) &&
           Number(*s, "fontSize", t.fontSize, w, kFontSize) &&
           Choice(*s, "align", t.align,
                  {{"left", Text::Align::Left},
                   {"center", Text::Align::Center},
                   {"right", Text::Align::Right}},
                  w) &&
           Bool(*s, "bold", t.bold, w) && ColorOf(*s, "color", t.color, w) &&
           Bool(*s, "raycastTarget", t.raycastTarget, w);
    }
    if (const json* s = Section(node, "button", {"interactable"}, w, ok)) {
      auto& b = o.AddComponent<Button>();
      ok = ok && Bool(*s, "interactable", b.interactable, w);
    }
    if (const json* s = Section(node, "toggleGroup", {"allowSwitchOff"}, w, ok)) {
      auto& g = o.AddComponent<ToggleGroup>();
      ok = ok && Bool(*s, "allowSwitchOff", g.allowSwitchOff, w);
    }
    if (const json* s = Section(node, "toggle", {"isOn", "interactable", "group"}, w, ok)) {
      auto& t = o.AddComponent<Toggle>();
      bool on = false;
      std::string group;
      ok = ok && Bool(*s, "isOn", on, w) && Bool(*s, "interactable", t.interactable, w) &&
           String(*s, "group", group, w);
      // Authored state, set before anyone listens: no actions run.
      if (on) t.SetIsOn(true);
      // The group may not exist yet, so only its name is noted, for ResolveGroups. The place is
      // stored as text because the Place itself ends with this widget, before the note is used.
      // The group's name is kept as written: "{i}" is replaced in widget names only.
      if (!group.empty()) pendingGroups_.push_back({&t, group, w.str()});
    }
    if (const json* s = Section(node, "slider", {"min", "max", "value", "interactable"}, w, ok)) {
      auto& sl = o.AddComponent<Slider>();
      float value = sl.minValue;
      ok = ok && Number(*s, "min", sl.minValue, w, kSliderValue) &&
           Number(*s, "max", sl.maxValue, w, kSliderValue) &&
           Number(*s, "value", value, w, kSliderValue) &&
           Bool(*s, "interactable", sl.interactable, w);
      // Set after "min" and "max" have been read, so the slider already has the file's range when
      // it receives the value.
      sl.SetValue(value);
    }
    if (const json* s =
            Section(node, "input", {"text", "characterLimit", "fontSize", "interactable"}, w, ok)) {
      auto& in = o.AddComponent<InputField>();
      std::string text;
      ok = ok && String(*s, "text", text, w) &&
           Int(*s, "characterLimit", in.characterLimit, w, kCharacterLimit) &&
           Number(*s, "fontSize", in.fontSize, w, kFontSize) &&
           Bool(*s, "interactable", in.interactable, w);
      // Held back until the limit has been read, so that the field has its own "characterLimit"
      // when the text arrives.
      in.SetText(text);
    }
    if (const json* s =
            Section(node, "joystick", {"kind", "source", "radius", "deadZone"}, w, ok)) {
      auto& j = o.AddComponent<Joystick>();
      ok = ok &&
           Choice(*s, "kind", j.kind,
                  {{"floating", Joystick::Kind::Floating}, {"fixed", Joystick::Kind::Fixed}}, w) &&
           Choice(*s, "source", j.source,
                  {{"none", Joystick::Source::None},
                   {"move", Joystick::Source::Move},
                   {"aim", Joystick::Source::Aim}},
                  w) &&
           Number(*s, "radius", j.radius, w, kCanvasSize) &&
           Number(*s, "deadZone", j.deadZone, w, kUnit);
    }
    if (const json* s =
            Section(node, "layout", {"kind", "spacing", "padding", "cellSize", "columns"}, w, ok)) {
      auto& l = o.AddComponent<LayoutGroup>();
      ok = ok &&
           Choice(*s, "kind", l.kind,
                  {{"horizontal", LayoutGroup::Kind::Horizontal},
                   {"vertical", LayoutGroup::Kind::Vertical},
                   {"grid", LayoutGroup::Kind::Grid}},
                  w) &&
           Number(*s, "spacing", l.spacing, w, kSpacing) &&
           Number(*s, "padding", l.padding, w, kSpacing) &&
           Vec(*s, "cellSize", l.cellSize, w, kCanvasSize) &&
           Int(*s, "columns", l.columns, w, kColumns);
    }
    // Asks failed() as well, so a recorded fault cannot pass as success even if `ok` was left
    // true.
    return ok && !failed();
  }

  // The pointer must stay valid until ResolveGroups runs, so nothing may remove a toggle during
  // the build.
  struct PendingGroup {
    Toggle* toggle;
    std::string group;
    std::string where;
  };

  Scene& scene_;
  std::vector<PendingGroup> pendingGroups_;
  int index_ = -1;  // the outermost repeat's copy being built, if any
  long long repeatProduct_ = 1;
  size_t widgets_ = 0;
};

}  // namespace

Result<GameObject*> BuildPanel(Scene& scene, const nlohmann::json& doc, Transform* parent,
                               std::string_view source) {
  Builder b(scene, source);
  GameObject* first = nullptr;
  scene.BeginBuild();
  if (doc.is_array()) {
    for (size_t i = 0; i < doc.size() && !b.failed(); ++i) {
      GameObject* made = b.Node(doc[i], parent, Place(Place(""), "/", i));
      if (!first) first = made;
    }
  } else {
    first = b.Node(doc, parent, "");
  }
  // Groups are joined before the build ends because ending it lets creation hooks run, and those
  // should find toggles and groups already linked.
  if (!b.failed()) b.ResolveGroups();
  // Reached after a fault too, so each BeginBuild here is matched by one EndBuild.
  scene.EndBuild();
  // With no fault recorded, `first` is null only for an empty array, the one input that makes no
  // widget and breaks no rule.
  if (b.failed() || !first)
    return Error{b.failed() ? b.error() : std::string(source) + ": empty panel"};
  return first;
}

Result<GameObject*> LoadPanel(Scene& scene, std::string_view relative, Transform* parent) {
  Result<nlohmann::json> doc = assets::LoadJson(relative);
  if (!doc) return Error{doc.error()};
  return BuildPanel(scene, *doc, parent, "assets/" + std::string(relative));
}

// FailSetup returns to its caller, so whoever calls this must still handle null before binding
// names.
GameObject* LoadPanelOrFail(Scene& scene, std::string_view relative, Transform* parent) {
  Result<GameObject*> made = LoadPanel(scene, relative, parent);
  if (!made) {
    scene.engine().FailSetup(made.error());
    return nullptr;
  }
  return *made;
}

Result<Template> PanelTemplate(Engine& engine, std::string name, const nlohmann::json& node,
                               std::string_view source) {
  // BuildPanel would take an array as well, but a template's build returns a single object, so
  // anything other than one node is refused here.
  if (!node.is_object())
    return Error{std::string(source) + ": " + name + ": a template is one widget"};
  if (Result<void> ok = CheckPanel(engine, node, source); !ok) return Error{ok.error()};
  // One copy of the node, shared by every copy of the template.
  auto shared = std::make_shared<const nlohmann::json>(node);
  // Copied because the template may be used long after the text behind `source` has gone.
  std::string src(source);
  Template t;
  t.name = name;
  t.build = [shared, src](Scene& scene) -> GameObject& {
    Result<GameObject*> made = BuildPanel(scene, *shared, nullptr, src);
    if (made) return **made;
    // The node was proved when the template was made; should a copy still
    // fail, the run stops with the reason.
    scene.engine().FailSetup(made.error());
    // The signature needs a reference, so a placeholder object is returned even though the run is
    // being stopped.
    return scene.CreateObject("BrokenTemplate");
  };
  return t;
}

// The scratch scene dies when this returns, so `inspect` must not keep the object it is given or
// anything inside it. An empty `inspect` means that building without a fault is enough.
Result<void> CheckPanel(Engine& engine, const nlohmann::json& doc, std::string_view source,
                        const PanelInspection& inspect) {
  Scene scratch(engine, -1);
  scratch.BeginBuild();  // never ended: no widget's creation hooks run
  Result<GameObject*> made = BuildPanel(scratch, doc, nullptr, source);
  if (!made) return Error{made.error()};
  return inspect ? inspect(**made) : Result<void>{};
}

bool CheckPanelFileOrFail(Scene& scene, std::string_view relative, const PanelInspection& inspect) {
  Result<nlohmann::json> doc = assets::LoadJson(relative);
  // A file that cannot be loaded and a panel that fails its check end in the same Result, so both
  // are reported by the single FailSetup below.
  Result<void> checked =
      doc ? CheckPanel(scene.engine(), *doc, "assets/" + std::string(relative), inspect)
          : Result<void>(Error{doc.error()});
  if (!checked) scene.engine().FailSetup(checked.error());
  return static_cast<bool>(checked);
}

}  // namespace hl::ui
