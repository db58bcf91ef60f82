// Behaviour of the widget model's components.
#include <algorithm>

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
#include "engine/ui/ui.h"
#include "engine/utf8.h"

namespace hl {

// ---- RectTransform ----

static Rect Place(const RectTransform& rt, Vec2& scale);

// The rect `t` is laid out in, and that rect's scale from canvas units.
static Rect ParentRect(const Transform& t, Vec2& scale) {
  Transform* p = t.parent();
  if (!p) {
    scale = {1, 1};
    return {{0, 0}, ui::CanvasSize()};
  }
  GameObject& po = p->gameObject();
  if (auto* c = po.GetComponent<Canvas>()) {
    scale = {1, 1};
    // A world canvas has its origin in the middle: a worldSize of 4x2 spans (-2,-1) to (2,1).
    if (c->mode == Canvas::Mode::World) return {c->worldSize * -0.5f, c->worldSize * 0.5f};
    return {{0, 0}, ui::CanvasSize()};
  }
  if (auto* rt = po.GetComponent<RectTransform>()) return Place(*rt, scale);
  // An object with neither a Canvas nor a RectTransform is passed over, so its own position and
  // scale do not affect the widgets below it.
  return ParentRect(*p, scale);
}

// A widget's rect and its scale in one walk up: each needs both of its
// parent's, and asking for them apart doubles the walk at every level.
static Rect Place(const RectTransform& rt, Vec2& scale) {
  Vec2 parentScale;
  Rect pr = ParentRect(rt.transform(), parentScale);
  Vec3 ls = rt.transform().localScale();
  scale = {parentScale.x * ls.x, parentScale.y * ls.y};
  Vec3 lp = rt.transform().localPosition();
  if (rt.stretch) {
    // A stretched widget fills its parent's rect, scaled about the centre and shifted by its local
    // position. Its size, anchor and pivot play no part.
    Vec2 c = pr.center() + Vec2{lp.x * parentScale.x, lp.y * parentScale.y};
    Vec2 half = pr.size() * 0.5f;
    half = {half.x * ls.x, half.y * ls.y};
    return {c - half, c + half};
  }
  Vec2 ps = pr.size();
  // The anchor picks a point in the parent, the local position shifts it in the parent's units,
  // and the pivot says which point of the widget lands there. In a 1280x720 parent at scale 1,
  // anchor (0.5,0.5), position (100,0), size 200x50 and pivot (0,1) give (740,360), so the rect
  // runs from (740,310) to (940,360).
  Vec2 at = pr.min + Vec2{ps.x * rt.anchor.x, ps.y * rt.anchor.y} +
            Vec2{lp.x * parentScale.x, lp.y * parentScale.y};
  Vec2 sz{rt.size.x * scale.x, rt.size.y * scale.y};
  Vec2 mn = at - Vec2{sz.x * rt.pivot.x, sz.y * rt.pivot.y};
  return {mn, mn + sz};
}

Vec2 RectTransform::canvasScale() const {
  Vec2 scale;
  Place(*this, scale);
  return scale;
}

Rect RectTransform::rect() const {
  Vec2 scale;
  return Place(*this, scale);
}

void RectTransform::DumpFields(FieldWriter& out) const {
  Rect r = rect();
  out.Field("rect", std::vector<Vec3>{{r.min.x, r.min.y, 0}, {r.max.x, r.max.y, 0}});
}

void Canvas::DumpFields(FieldWriter& out) const {
  out.Field("mode", mode == Mode::Screen ? "screen" : "world");
  out.Field("sortOrder", sortOrder);
}

// ---- Image, Text ----

void Image::SetFillAmount(float f) {
  // NaN and both infinities count as empty, so positive infinity gives 0, not 1.
  fillAmount_ = std::isfinite(f) ? Clamp01(f) : 0.0f;
}

void Image::DumpFields(FieldWriter& out) const {
  out.Field("enabled", enabled());
  out.Field("sprite", sprite);
  out.Field("color", color);
  out.Field("fillAmount", fillAmount_);
}

void Text::DumpFields(FieldWriter& out) const {
  out.Field("enabled", enabled());
  out.Field("text", text);
  out.Field("color", color);
}

// ---- Button, Toggle, Slider ----

bool Button::Press() {
  if (!isActiveAndEnabled()) return false;
  // A refused press runs the refusal actions but is not counted and returns false, so a caller
  // such as ui::Click does not take it as a press.
  if (!interactable) {
    auto refusals = onRefused_;
    for (auto& fn : refusals) fn();
    return false;
  }
  ++presses_;
  // Copy: an action may add listeners or destroy the button.
  auto actions = onClick_;
  for (auto& fn : actions) fn();
  return true;
}

void Button::DumpFields(FieldWriter& out) const {
  out.Field("interactable", interactable);
  out.Field("presses", presses_);
}

void Toggle::SetIsOn(bool on) {
  // Setting the present state runs no actions. This also ends the recursion through the group
  // below.
  if (on == isOn_) return;
  isOn_ = on;
  // The others go off first, and their actions run before this toggle's own. isOn_ is already set
  // by then, so those actions see this toggle on.
  if (on && group)
    for (Toggle* t : group->toggles)
      if (t != this) t->SetIsOn(false);
  auto actions = onValueChanged_;
  for (auto& fn : actions) fn(on);
}

bool Toggle::Press() {
  if (!interactable || !isActiveAndEnabled()) return false;
  // Nothing changes and no action runs, yet the press counts as taken, which makes ui::Click stop
  // at this toggle.
  if (isOn_ && group && !group->allowSwitchOff) return true;  // the group keeps one on
  SetIsOn(!isOn_);
  return true;
}

void Toggle::DumpFields(FieldWriter& out) const {
  out.Field("isOn", isOn_);
  out.Field("interactable", interactable);
}

void Slider::SetValue(float v) {
  if (!std::isfinite(v)) return;
  // The ends may be given in either order: minValue 10 with maxValue 0 still clamps to 0..10.
  v = Clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  // An action that sets the same value again stops here instead of running the actions without
  // end.
  if (v == value_) return;
  value_ = v;
  auto actions = onValueChanged_;
  for (auto& fn : actions) fn(v);
}

float Slider::normalized() const {
  // An empty range gives 0 rather than a division by zero. A reversed one still works: from 10 to
  // 0, a value of 7.5 is -2.5 / -10 = 0.25.
  return maxValue == minValue ? 0 : (value_ - minValue) / (maxValue - minValue);
}

void Slider::DumpFields(FieldWriter& out) const {
  out.Field("value", value_);
  out.Field("interactable", interactable);
}

// ---- InputField ----

namespace {

// What a one-line field shows: no control characters (C0, DEL, C1), no line
// or paragraph separators, nothing that is not UTF-8.
bool Printable(char32_t cp) {
  return cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0) && cp != 0x2028 && cp != 0x2029;
}

size_t CodePoints(std::string_view s) {
  size_t n = 0;
  for (char c : s) n += !IsUtf8Continuation(c);
  return n;
}

// The printable characters of `in`, whole, at most `limit` of them (0: any).
std::string OneLine(std::string_view in, size_t limit) {
  std::string out;
  size_t count = 0;
  // Only kept characters use up the limit: "a", a tab and "b" with a limit of 2 give "ab".
  while (!in.empty() && (limit == 0 || count < limit)) {
    char32_t cp = 0;
    const size_t n = DecodeUtf8(in, cp);
    if (n == 0) {
      in.remove_prefix(1);
      continue;
    }
    if (Printable(cp)) {
      out.append(in.substr(0, n));
      ++count;
    }
    in.remove_prefix(n);
  }
  return out;
}

}  // namespace

void InputField::SetText(std::string t) {
  // A stored name may hold anything; the field keeps what it could type.
  text_ = OneLine(t, characterLimit > 0 ? static_cast<size_t>(characterLimit) : 0);
  // The caret is a byte offset into text_, not a count of letters.
  caret_ = static_cast<int>(text_.size());
  allSelected_ = false;
}

void InputField::SetFocused(bool f) {
  focused_ = f && interactable;
  if (focused_) caret_ = static_cast<int>(text_.size());
  allSelected_ = false;
}

void InputField::SelectAll() {
  // Needs focus and some text, so Press has to call SetFocused first, which also clears the
  // selection.
  allSelected_ = focused_ && !text_.empty();
}

void InputField::Press() {
  // The first press focuses the field and selects all of it, so typing replaces the text; a
  // further press only drops the selection.
  if (focused_) {
    allSelected_ = false;
    return;
  }
  SetFocused(true);
  SelectAll();
}

void InputField::Type(std::string_view s) {
  if (s.empty()) return;
  // Done before the room is worked out, so the replaced text does not count against the limit.
  // SetText also puts the caret back to 0.
  if (allSelected_) SetText({});
  // The limit counts letters, not bytes, and never cuts one in two.
  const size_t room = characterLimit > 0
                          ? static_cast<size_t>(characterLimit) -
                                std::min(CodePoints(text_), static_cast<size_t>(characterLimit))
                          : 0;
  // A full field must stop here, because OneLine takes 0 as no limit. With a limit of 8 and 6
  // letters present the room is 2; the min above keeps the subtraction from wrapping when the text
  // is already longer than the limit.
  if (characterLimit > 0 && room == 0) return;
  const std::string typed = OneLine(s, room);
  text_.insert(static_cast<size_t>(caret_), typed);
  caret_ += static_cast<int>(typed.size());
}

void InputField::Backspace() {
  if (allSelected_) return SetText({});
  if (caret_ <= 0) return;
  // Remove one whole UTF-8 character.
  int start = caret_ - 1;
  while (start > 0 && IsUtf8Continuation(text_[static_cast<size_t>(start)])) --start;
  // For a two-byte letter with the caret at 2, start steps from 1 back to 0 and both bytes go.
  text_.erase(static_cast<size_t>(start), static_cast<size_t>(caret_ - start));
  caret_ = start;
}

void InputField::DumpFields(FieldWriter& out) const {
  out.Field("text", text_);
  out.Field("focused", focused_);
}

// ---- LayoutGroup ----

void LayoutGroup::Arrange() {
  auto* self = GetComponent<RectTransform>();
  if (!self) return;
  float x = padding, y = padding;  // from the top left corner
  int col = 0;
  for (Transform* child : transform().children()) {
    GameObject& c = child->gameObject();
    auto* rt = c.GetComponent<RectTransform>();
    // A child that is switched off takes no place, so the ones after it close the gap.
    if (!rt || !c.activeSelf()) continue;
    Vec2 cs = kind == Kind::Grid ? cellSize : rt->size;
    if (kind == Kind::Grid) rt->size = cellSize;
    // Anchor and pivot both go to the top left corner, so the position (x, -y) is the child's own
    // top left corner measured from the group's.
    rt->anchor = {0, 1};
    rt->pivot = {0, 1};
    // Arranged every frame: an unchanged place is not written again.
    if (const Vec3 place{x, -y, 0}; child->localPosition() != place) child->SetLocalPosition(place);
    switch (kind) {
      case Kind::Horizontal:
        x += cs.x + spacing;
        break;
      case Kind::Vertical:
        y += cs.y + spacing;
        break;
      case Kind::Grid:
        // Zero or negative columns act as one. With 3 columns, cells of 100x100, spacing 10 and
        // padding 5, x runs 5, 115, 225, then returns to 5 while y goes from 5 to 115.
        if (++col >= std::max(1, columns)) {
          col = 0;
          x = padding;
          y += cs.y + spacing;
        } else {
          x += cs.x + spacing;
        }
        break;
    }
  }
}

void LayoutGroup::DumpFields(FieldWriter& out) const {
  out.Field("children", transform().childCount());
}

// ---- Joystick ----

Vec2 Joystick::Filtered(Vec2 v) const {
  float m = std::sqrt(v.x * v.x + v.y * v.y);
  // NaN passes the dead zone comparison, hence the separate finite check. Beyond length 1 only the
  // direction is kept: (3,4) becomes (0.6,0.8).
  if (m < deadZone || !std::isfinite(m)) return {0, 0};
  if (m > 1) v = v * (1.0f / m);
  return v;
}

float Joystick::Horizontal() const {
  return isActiveAndEnabled() ? Filtered(input_).x : 0;
}
float Joystick::Vertical() const {
  return isActiveAndEnabled() ? Filtered(input_).y : 0;
}

void Joystick::BeginTouch(Vec2 p) {
  if (!isActiveAndEnabled()) return;
  touched_ = true;
  auto* rt = GetComponent<RectTransform>();
  Vec2 fixedCenter = rt ? rt->rect().center() : p;
  // A floating stick starts at rest under the finger. A fixed one measures from the middle of its
  // rect, so a touch off centre deflects it at once.
  center_ = kind == Kind::Floating ? p : fixedCenter;
  DragTo(p);
}

void Joystick::DragTo(Vec2 p) {
  // OnDisable clears touched_, so later drags of a touch that began before it are ignored.
  if (!touched_) return;
  // input_ stays raw and may be longer than 1; Filtered limits it on reading. With radius 100, a
  // drag of 50 to the right gives (0.5,0). A radius below 1 counts as 1, which avoids dividing by
  // zero.
  Vec2 d = (p - center_) * (1.0f / std::max(1.0f, radius));
  input_ = d;
}

void Joystick::EndTouch() {
  if (!touched_) return;
  touched_ = false;
  Release();
}

void Joystick::Release() {
  // A stick let go inside its dead zone runs no release actions.
  bool moved = Filtered(input_).x != 0 || Filtered(input_).y != 0;
  if (moved) {
    // Listeners read the stick's last value while it is still set.
    auto actions = onRelease_;
    for (auto& fn : actions) fn();
  }
  input_ = {0, 0};
}

void Joystick::PollAxis() {
  // A touch takes precedence over the bound axis.
  if (touched_ || source == Source::None) return;
  const Input& in = engine().input;
  if (in.bindingsBlocked) {
    // Let go without the release actions: an overlay is no throw.
    if (axisHeld_) {
      axisHeld_ = false;
      input_ = {0, 0};
    }
    return;
  }
  Vec2 axis = source == Source::Move ? in.moveAxis : in.aimAxis;
  bool held = axis.x != 0 || axis.y != 0;
  if (held) {
    input_ = axis;
    // Marks the deflection as the axis's own, so the first poll that finds the axis back at zero
    // releases it, and later polls do not.
    axisHeld_ = true;
  } else if (axisHeld_) {
    axisHeld_ = false;
    Release();
  }
  auto* rt = GetComponent<RectTransform>();
  if (rt) center_ = rt->rect().center();
}

void Joystick::OnEnable() {
  ui::TrackStick(this, true);
}

void Joystick::OnDisable() {
  ui::TrackStick(this, false);
  // The state is dropped without Release, so disabling a held stick runs no release actions.
  touched_ = false;
  axisHeld_ = false;
  input_ = {0, 0};
}

void Joystick::OnDestroy() {
  // The list holds plain pointers, so a destroyed stick must not stay on it. Taking off one that
  // is already gone does nothing.
  ui::TrackStick(this, false);
}

void Joystick::DumpFields(FieldWriter& out) const {
  out.Field("enabled", enabled());
  out.Field("horizontal", Horizontal());
  out.Field("vertical", Vertical());
  out.Field("touched", touched_);
}

}  // namespace hl
