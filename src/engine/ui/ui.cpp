#include "engine/ui/ui.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"

namespace hl::ui {

namespace {

Vec2 gCanvasSize = kReferenceSize;
std::vector<Joystick*> gSticks;  // live sticks, in the order they came alive

// What each touch holds between its begin and its end. Kept as handles: the
// widget may be destroyed meanwhile. Touches that hold nothing have no entry.
struct Capture {
  int64_t touch = 0;
  Ref<Component> pressed;
  Ref<Joystick> stick;
  Ref<Slider> slider;
};
std::vector<Capture> gCaptures;

Capture* FindCapture(int64_t touch) {
  for (Capture& c : gCaptures)
    if (c.touch == touch) return &c;
  return nullptr;
}

bool Hittable(Component* c) {
  if (!c->isActiveAndEnabled()) return false;
  if (auto* b = dynamic_cast<Button*>(c)) return b->interactable || b->answersRefusal();
  if (auto* t = dynamic_cast<Toggle*>(c)) return t->interactable;
  if (auto* s = dynamic_cast<Slider*>(c)) return s->interactable;
  if (auto* f = dynamic_cast<InputField*>(c)) return f->interactable;
  if (dynamic_cast<Joystick*>(c)) return true;
  return false;
}

bool Blocks(Component* c) {
  auto* g = dynamic_cast<Graphic*>(c);
  return g && g->raycastTarget && g->isActiveAndEnabled() && g->color.a > 0.01f;
}

// Topmost widget under p; a drawn graphic above it hides it.
Component* HitTest(Scene& scene, Vec2 p) {
  std::vector<Canvas*> canvases = ScreenCanvases(scene);
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    std::vector<Component*> order;
    DrawOrder(**it, order);
    for (auto c = order.rbegin(); c != order.rend(); ++c) {
      auto* rt = (*c)->GetComponent<RectTransform>();
      if (!rt || !rt->rect().Contains(p)) continue;
      // Whichever widget shares this object wins over its own picture.
      for (auto& sibling : (*c)->gameObject().components())
        if (Hittable(sibling.get())) return sibling.get();
      if (Blocks(*c)) {
        // A picture inside a button (its label, its icon) presses the button.
        for (Transform* t = (*c)->transform().parent(); t; t = t->parent()) {
          if (t->gameObject().GetComponent<Canvas>()) break;
          for (auto& comp : t->gameObject().components())
            if (Hittable(comp.get()) && dynamic_cast<Joystick*>(comp.get()) == nullptr) {
              auto* prt = comp->GetComponent<RectTransform>();
              if (prt && prt->rect().Contains(p)) return comp.get();
            }
        }
        return nullptr;
      }
    }
  }
  return nullptr;
}

void PressWidget(Component* c) {
  if (auto* b = dynamic_cast<Button*>(c)) b->Press();
  if (auto* t = dynamic_cast<Toggle*>(c)) t->Press();
}

void SetSliderFromPointer(Slider& s, Vec2 p) {
  auto* rt = s.GetComponent<RectTransform>();
  if (!rt) return;
  Rect r = rt->rect();
  float w = r.size().x;
  if (w > 0) s.SetNormalized((p.x - r.min.x) / w);
}

}  // namespace

void TrackStick(Joystick* stick, bool live) {
  auto it = std::find(gSticks.begin(), gSticks.end(), stick);
  if (live && it == gSticks.end()) gSticks.push_back(stick);
  if (!live && it != gSticks.end()) gSticks.erase(it);
}

void SetCanvasSize(Vec2 size) {
  if (size.x > 0 && size.y > 0) gCanvasSize = size;
}
Vec2 CanvasSize() {
  return gCanvasSize;
}

void Install(Engine& engine) {
  engine.onInput = Process;
}

std::vector<Canvas*> ScreenCanvases(Scene& scene) {
  std::vector<Canvas*> out;
  for (Component* c : scene.components())
    if (auto* cv = dynamic_cast<Canvas*>(c))
      if (cv->mode == Canvas::Mode::Screen && cv->isActiveAndEnabled() && !cv->destroyed())
        out.push_back(cv);
  std::stable_sort(out.begin(), out.end(),
                   [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
  return out;
}

static void Collect(const Transform& t, std::vector<Component*>& out) {
  const GameObject& o = t.gameObject();
  if (!o.activeInHierarchy() || o.destroyed()) return;
  for (auto& c : o.components())
    if (!c->destroyed()) out.push_back(c.get());
  for (Transform* child : t.children()) Collect(*child, out);
}

void DrawOrder(const Canvas& canvas, std::vector<Component*>& out) {
  for (Transform* child : canvas.transform().children()) Collect(*child, out);
}

namespace {

void DragCapture(const Capture& c, Vec2 p) {
  if (Joystick* j = c.stick.get()) j->DragTo(p);
  if (Slider* s = c.slider.get()) SetSliderFromPointer(*s, p);
}

// Lets go of what the touch holds; a button pressed by it clicks when the touch
// ends on it.
void EndCapture(Scene& scene, int64_t touch, Vec2 p, bool click) {
  Capture* found = FindCapture(touch);
  if (!found) return;
  // Off the list before its actions run: from then on the touch holds nothing.
  Capture c = *found;
  gCaptures.erase(gCaptures.begin() + (found - gCaptures.data()));
  DragCapture(c, p);
  if (Joystick* j = c.stick.get()) j->EndTouch();
  if (Component* w = c.pressed.get()) {
    bool heldElsewhere = std::any_of(gCaptures.begin(), gCaptures.end(),
                                     [w](const Capture& o) { return o.pressed == w; });
    if (auto* b = dynamic_cast<Button*>(w); b && !heldElsewhere) b->held = false;
    // A click counts when the release lands on the widget that was pressed.
    if (click && HitTest(scene, p) == w) PressWidget(w);
  }
}

void BeginCapture(Scene& scene, int64_t touch, Vec2 p) {
  // A begin without an end for the same touch would leave its widget held.
  EndCapture(scene, touch, p, false);
  Component* hit = HitTest(scene, p);
  // A press anywhere else ends typing.
  for (Component* c : scene.components())
    if (auto* f = dynamic_cast<InputField*>(c); f && f != hit) f->SetFocused(false);
  Capture c;
  c.touch = touch;
  if (auto* j = dynamic_cast<Joystick*>(hit)) {
    if (j->touched()) return;  // another touch drives it
    // A stick disabled while held forgot its touch; its old holder lets it go.
    for (Capture& o : gCaptures)
      if (o.stick == j) o.stick.reset();
    j->BeginTouch(p);
    c.stick = j;
  } else if (auto* s = dynamic_cast<Slider*>(hit)) {
    for (const Capture& o : gCaptures)
      if (o.slider == s) return;
    c.slider = s;
    SetSliderFromPointer(*s, p);
  } else if (auto* f = dynamic_cast<InputField*>(hit)) {
    f->Press();
    return;
  } else if (hit) {
    c.pressed = hit;
    if (auto* b = dynamic_cast<Button*>(hit)) b->held = b->interactable;
  } else {
    return;
  }
  gCaptures.push_back(c);
}

}  // namespace

void Process(Engine& engine) {
  if (!engine.hasScene()) return;
  Scene& scene = engine.scene();
  Input& in = engine.input;

  // A poll may switch sticks on or off: walk a copy.
  std::vector<Joystick*> sticks = gSticks;
  for (Joystick* j : sticks)
    if (&j->gameObject().scene() == &scene && j->isActiveAndEnabled()) j->PollAxis();

  // Walks a copy: click actions may feed the input while it runs.
  std::vector<Touch> touches = in.touches();
  for (const Touch& t : touches) {
    switch (t.phase) {
      case TouchPhase::Began:
        BeginCapture(scene, t.id, t.position);
        break;
      case TouchPhase::Moved:
        if (Capture* c = FindCapture(t.id)) DragCapture(*c, t.position);
        break;
      case TouchPhase::Ended:
        EndCapture(scene, t.id, t.position, true);
        break;
    }
  }

  if (!in.text().empty() || in.backspaces() > 0 || in.GetKeyDown(Key::Return) ||
      in.selectAllPressed) {
    for (Component* c : scene.components()) {
      auto* f = dynamic_cast<InputField*>(c);
      if (!f || !f->focused() || !f->isActiveAndEnabled()) continue;
      if (in.selectAllPressed) f->SelectAll();
      for (int i = 0; i < in.backspaces(); ++i) f->Backspace();
      f->Type(in.text());
      if (in.GetKeyDown(Key::Return)) f->SetFocused(false);
    }
  }
}

bool TextInputFocused(const Scene& scene) {
  for (Component* c : scene.components())
    if (auto* f = dynamic_cast<InputField*>(c); f && f->focused() && f->isActiveAndEnabled())
      return true;
  return false;
}

bool Click(Scene& scene, std::string_view objectName) {
  for (auto& o : scene.objects()) {
    if (o->name != objectName || !o->activeInHierarchy() || o->destroyed()) continue;
    if (auto* b = o->GetComponent<Button>(); b && b->Press()) return true;
    if (auto* t = o->GetComponent<Toggle>(); t && t->Press()) return true;
  }
  return false;
}

}  // namespace hl::ui
