/*
 * Turns canvases and world labels into ImGui draw commands, back to front. DrawScreen and
 * DrawWorld each set up a Mapping and pass canvases to DrawCanvas, which lists their components in
 * drawing order. DrawComponent maps each widget's rect to a Box in window points and branches on
 * its kind, leaving pictures to DrawSprite and lettering to DrawLabel. The lists order_ and
 * worldItems_ are scratch space reused between calls, so each is cleared before it is filled and
 * neither DrawCanvas nor DrawWorld may be re-entered on one painter.
 */
#include "client/ui_painter.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "client/font_atlas.h"
#include "client/sprite_set.h"
#include "engine/render/world_text.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/joystick.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui.h"
#include "engine/utf8.h"

namespace hl {

namespace {

ImVec2 V(Vec2 p) {
  return {p.x, p.y};
}

// Channels are clamped before rounding, so an overbright 1.2 packs to 255 instead of spilling into
// its neighbour, and 0.5 packs to 128.
unsigned Pack(Color c) {
  auto b = [](float v) { return static_cast<int>(std::lround(Clamp01(v) * 255)); };
  return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a));
}

// Alpha is left alone, so a darkened widget stays as opaque as it was.
Color Shade(Color c, float k) {
  return {c.r * k, c.g * k, c.b * k, c.a};
}

// Greyed and faded: the look of anything that cannot be used.
Color Disabled(Color c) {
  // Each channel moves most of the way to the average and is then dimmed; opaque white ends as 0.6
  // grey with alpha 0.6.
  float grey = (c.r + c.g + c.b) / 3;
  return {Lerp(c.r, grey, 0.7f) * 0.6f, Lerp(c.g, grey, 0.7f) * 0.6f, Lerp(c.b, grey, 0.7f) * 0.6f,
          c.a * 0.6f};
}

// The pressable widget on this object, if any, tints its pictures.
enum class Look { Normal, Pressed, Disabled };
// A Button decides before a Toggle is looked at, and interactable is tested before held, so a
// disabled button never shows as pressed. A toggle has no pressed look.
Look LookOf(const GameObject& o) {
  if (auto* b = o.GetComponent<Button>()) {
    if (!b->interactable) return Look::Disabled;
    return b->held ? Look::Pressed : Look::Normal;
  }
  if (auto* t = o.GetComponent<Toggle>(); t && !t->interactable) return Look::Disabled;
  return Look::Normal;
}

Color Apply(Look look, Color c) {
  switch (look) {
    case Look::Pressed:
      return Shade(c, 0.7f);
    case Look::Disabled:
      return Disabled(c);
    case Look::Normal:
      break;
  }
  return c;
}

// Lets a button or input field leave out its plain background when the object carries a picture of
// its own.
bool HasGraphic(const GameObject& o) {
  return o.GetComponent<Graphic>() != nullptr;
}

const Color kPanel{0.16f, 0.19f, 0.25f, 0.92f};
// Far beyond any screen; see ToBox.
constexpr float kMaxPoints = 100000;
// Upper bound for the corner radius in DrawSprite, where the shorter side is capped at four times
// this and then quartered.
constexpr float kMaxRoundingPoints = 256;
const Color kAccent{0.98f, 0.74f, 0.2f, 1};
const Color kOutline{1, 1, 1, 0.85f};

}  // namespace

// Need sees the text before Get hands out the font, and the font is fetched anew for each string
// drawn rather than kept. Without an atlas the fallback comes back whatever px is, and the draw
// calls scale it.
ImFont* UiPainter::FontFor(float px, std::string_view text) {
  if (!atlas_) return fallback_;
  atlas_->Need(text);
  return atlas_->Get(px);
}

UiPainter::Box UiPainter::ToBox(const Rect& r, const Mapping& m) {
  // The loaders bound what they read, but a scale or a world canvas can
  // still multiply it: the drawing library gets screen-sized numbers only
  // (its corner rounding turns a radius into a table index).
  auto bounded = [](Vec2 v) {
    auto one = [](float x) {
      // The finite test must come first: std::clamp passes a NaN straight through.
      return std::isfinite(x) ? std::clamp(x, -kMaxPoints, kMaxPoints) : 0.0f;
    };
    return Vec2{one(v.x), one(v.y)};
  };
  // The rect's top left is its min x and max y, because canvas y points up. In a window 720 high
  // at scale 1, a rect from (10, 20) to (110, 70) gives a box from (10, 650) to (110, 700).
  // Sorting the corners afterwards keeps min below max even when a negative scale mirrors the
  // canvas.
  Vec2 a = bounded(m.Map({r.min.x, r.max.y})), b = bounded(m.Map({r.max.x, r.min.y}));
  return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

void UiPainter::DrawScreen(ImDrawList& dl, Scene& scene, Vec2 points, float scale, float time) {
  // The canvas origin sits at the window's bottom left. At scale 1.5 in a window 1080 points high,
  // canvas y 100 lands at 1080 - 150 = 930.
  Mapping m{{0, points.y}, scale, scale};
  for (Canvas* c : ui::ScreenCanvases(scene)) DrawCanvas(dl, *c, m, time);
}

void UiPainter::DrawWorld(ImDrawList& dl, Scene& scene, const RenderView& view, float time) {
  if (!view.valid) return;
  std::vector<WorldItem>& items = worldItems_;
  items.clear();
  for (Component* c : scene.components()) {
    if (c->destroyed() || !c->isActiveAndEnabled()) continue;
    // The cached kind is what makes the static_casts below valid; an item is stored only as a
    // WorldText or as a Canvas in World mode.
    const int kind = worldKinds_.Of(*c);
    const bool text = kind == WorldKinds::IndexOf<WorldText>();
    if (!text && !(kind == WorldKinds::IndexOf<Canvas>() &&
                   static_cast<Canvas*>(c)->mode == Canvas::Mode::World))
      continue;
    Vec2 at;
    float depth;
    if (view.Project(c->transform().position(), at, depth)) items.push_back({depth, c, at, text});
  }
  // Nearer items must be drawn later to cover the far ones. The stable sort keeps scene order for
  // equal depths, so such items do not swap places between frames.
  std::stable_sort(items.begin(), items.end(),
                   [](const WorldItem& a, const WorldItem& b) { return a.depth > b.depth; });
  for (const WorldItem& it : items) {
    // With a focal of 800 and a depth of 10 this is 80 points per unit, so a label of size 0.5 is
    // drawn 40 points high.
    float perUnit = view.focal / it.depth;  // points per world unit at this depth
    if (it.text) {
      auto* wt = static_cast<WorldText*>(it.c);
      float px = wt->size * perUnit;
      // The box is 8192 points wide so that ordinary labels do not wrap, and two text heights
      // tall, which DrawLabel counts as room for two lines.
      Box b{{it.at.x - 4096, it.at.y - px}, {it.at.x + 4096, it.at.y + px}};
      DrawLabel(dl, wt->text, true, px, b, static_cast<int>(Text::Align::Center), Pack(wt->color));
      continue;
    }
    // The canvas faces the camera: its plane is parallel to the screen, so
    // the projection is exactly an offset and a scale.
    Vec3 s = it.c->transform().lossyScale();
    Mapping m{it.at, perUnit * s.x, perUnit * s.y};
    DrawCanvas(dl, static_cast<Canvas&>(*it.c), m, time);
  }
}

void UiPainter::DrawCanvas(ImDrawList& dl, const Canvas& canvas, const Mapping& m, float time) {
  // Without this the previous canvas's components could be drawn again with this canvas's mapping.
  order_.clear();
  ui::DrawOrder(canvas, order_);
  for (Component* c : order_)
    if (c->enabled()) DrawComponent(dl, *c, m, time);
}

void UiPainter::DrawComponent(ImDrawList& dl, Component& c, const Mapping& m, float time) {
  const int kind = widgetKinds_.Of(c);
  if (kind < 0) return;
  auto* rt = c.GetComponent<RectTransform>();
  if (!rt) return;
  Box b = ToBox(rt->rect(), m);
  // Boxes half a point or less across are skipped, which also keeps DrawSprite from dividing by a
  // zero width or height. Text goes on, since DrawLabel gives even an empty box one line.
  if (!(b.w() > 0.5f) || !(b.h() > 0.5f)) {
    if (kind != WidgetKinds::IndexOf<Text>()) return;
  }
  const GameObject& o = c.gameObject();
  // The absolute value keeps radii, font sizes and line widths positive on a mirrored canvas. They
  // follow the vertical scale even where sx differs.
  float unit = std::fabs(m.sy);  // points per canvas unit

  if (kind == WidgetKinds::IndexOf<Image>()) {
    auto* img = static_cast<Image*>(&c);
    Look look = LookOf(o);
    if (look == Look::Pressed) {
      // Sinks a little into the screen while held.
      float inset = std::min(b.w(), b.h()) * 0.04f;
      b = {{b.min.x + inset, b.min.y + inset}, {b.max.x - inset, b.max.y - inset}};
    }
    // Marks where this picture's vertices begin, so the turn below moves them and nothing drawn
    // earlier. If DrawSprite draws nothing, the loop has nothing to do.
    const int first = dl.VtxBuffer.Size;
    DrawSprite(dl, img->sprite, b, Pack(Apply(look, img->color)), static_cast<int>(img->fill),
               img->fillAmount(), img->rounded);
    // A widget turned about the screen's normal (a spinning highlight) turns
    // its picture about the rect's centre.
    const Vec3 right = o.transform().rotation() * Vec3::Right();
    // The turn is read from where the object's right axis ends up in the x-y plane.
    const float turn = std::atan2(right.y, right.x);
    if (std::fabs(turn) > 1e-4f) {
      // Canvas y points up, the screen's down: the turn runs the other way.
      const float c = std::cos(-turn), s = std::sin(-turn);
      const Vec2 mid{(b.min.x + b.max.x) * 0.5f, (b.min.y + b.max.y) * 0.5f};
      for (int i = first; i < dl.VtxBuffer.Size; ++i) {
        ImVec2& p = dl.VtxBuffer[i].pos;
        const float x = p.x - mid.x, y = p.y - mid.y;
        // For a quarter turn c is 0 and s is -1, so a corner 10 points right of the centre moves
        // to 10 points above it: counterclockwise on screen, as on the canvas.
        p = {mid.x + x * c - y * s, mid.y + x * s + y * c};
      }
    }
  } else if (kind == WidgetKinds::IndexOf<Text>()) {
    auto* text = static_cast<Text*>(&c);
    Color col = text->color;
    // A label takes its look from the parent, so the caption inside a button darkens or fades with
    // it. A text without a parent keeps its own colour.
    if (Transform* p = o.transform().parent()) col = Apply(LookOf(p->gameObject()), col);
    DrawLabel(dl, text->text, text->bold, text->fontSize * unit, b, static_cast<int>(text->align),
              Pack(col));
  } else if (kind == WidgetKinds::IndexOf<Button>()) {
    if (HasGraphic(o)) return;  // its own picture shows it
    Look look = LookOf(o);
    float round = std::min(b.h() * 0.3f, 14 * unit);
    if (look == Look::Pressed) {
      float inset = std::min(b.w(), b.h()) * 0.04f;
      // A button 200 by 50 shrinks by 50 * 0.04 = 2 points on each side. The radius was taken from
      // the full box, so the corners keep their shape.
      b = {{b.min.x + inset, b.min.y + inset}, {b.max.x - inset, b.max.y - inset}};
    }
    dl.AddRectFilled(V(b.min), V(b.max), Pack(Apply(look, {0.25f, 0.45f, 0.85f, 1})), round);
  } else if (kind == WidgetKinds::IndexOf<Toggle>()) {
    auto* toggle = static_cast<Toggle*>(&c);
    // The tick box is a square as large as the rect allows, at its left edge and centred
    // vertically.
    float side = std::min(b.h(), b.w());
    Vec2 mn{b.min.x, b.min.y + (b.h() - side) * 0.5f};
    Vec2 mx{mn.x + side, mn.y + side};
    Look look = toggle->interactable ? Look::Normal : Look::Disabled;
    float round = side * 0.18f;
    dl.AddRectFilled(V(mn), V(mx), Pack(Apply(look, kPanel)), round);
    dl.AddRect(V(mn), V(mx), Pack(Apply(look, kOutline)), round, 0, std::max(1.0f, side * 0.06f));
    if (toggle->isOn()) {
      // The tick's points are fractions of the side: in a box of 100 it runs from (22, 52) down to
      // (42, 72) and up to (78, 28).
      float k = side;
      ImVec2 pts[3] = {{mn.x + k * 0.22f, mn.y + k * 0.52f},
                       {mn.x + k * 0.42f, mn.y + k * 0.72f},
                       {mn.x + k * 0.78f, mn.y + k * 0.28f}};
      dl.AddPolyline(pts, 3, Pack(Apply(look, kAccent)), 0, std::max(2.0f, k * 0.13f));
    }
  } else if (kind == WidgetKinds::IndexOf<Slider>()) {
    auto* slider = static_cast<Slider*>(&c);
    Look look = slider->interactable ? Look::Normal : Look::Disabled;
    float cy = (b.min.y + b.max.y) * 0.5f;
    float track = std::max(2.0f, std::min(b.h() * 0.3f, 12 * unit));
    // This is a radius, so above the minimum of 4 the knob is as tall as the rect.
    float knob = std::max(4.0f, b.h() * 0.5f);
    // The knob's centre travels the full width: a rect starting at x 50 and 200 wide puts a value
    // of 0.25 at x 100.
    float x = b.min.x + b.w() * Clamp01(slider->normalized());
    dl.AddRectFilled({b.min.x, cy - track / 2}, {b.max.x, cy + track / 2},
                     Pack(Apply(look, kPanel)), track / 2);
    dl.AddRectFilled({b.min.x, cy - track / 2}, {x, cy + track / 2}, Pack(Apply(look, kAccent)),
                     track / 2);
    dl.AddCircleFilled({x, cy}, knob, Pack(Apply(look, Color::White())), 24);
    dl.AddCircle({x, cy}, knob, Pack(Apply(look, {0, 0, 0, 0.35f})), 24,
                 std::max(1.0f, knob * 0.1f));
  } else if (kind == WidgetKinds::IndexOf<InputField>()) {
    auto* field = static_cast<InputField*>(&c);
    Look look = field->interactable ? Look::Normal : Look::Disabled;
    float round = std::min(b.h() * 0.2f, 8 * unit);
    if (!HasGraphic(o)) dl.AddRectFilled(V(b.min), V(b.max), Pack(Apply(look, kPanel)), round);
    Color edge = field->focused() ? kAccent : Color{1, 1, 1, 0.5f};
    dl.AddRect(V(b.min), V(b.max), Pack(Apply(look, edge)), round, 0,
               std::max(1.0f, (field->focused() ? 3 : 1.5f) * unit));
    float px = field->fontSize * unit;
    float pad = 10 * unit;
    Box inner{{b.min.x + pad, b.min.y}, {b.max.x - pad, b.max.y}};
    // Clipping to the padded box hides text scrolled out on either side. The pop at the end of
    // this branch must be reached, or later widgets would be clipped too.
    dl.PushClipRect(V(inner.min), V(inner.max), true);
    const std::string& s = field->text();
    ImFont* font = FontFor(px, s);
    // The caret is a byte offset, held within the text so the measured range cannot run past its
    // end.
    float caretX = font->CalcTextSizeA(px, FLT_MAX, 0, s.data(),
                                       s.data() + std::clamp<size_t>(field->caret(), 0, s.size()))
                       .x;
    // Typing past the right edge scrolls the text left to keep the caret seen.
    float shift = std::max(0.0f, caretX - inner.w() + 2);
    float ty = (b.min.y + b.max.y - px) * 0.5f;
    // Drawn before the text so the letters stay on top of the highlight.
    if (field->allSelected()) {
      float w = font->CalcTextSizeA(px, FLT_MAX, 0, s.data(), s.data() + s.size()).x;
      dl.AddRectFilled({inner.min.x - shift - 1, ty - 2 * unit},
                       {inner.min.x - shift + w + 1, ty + px + 2 * unit},
                       Pack(Color{kAccent.r, kAccent.g, kAccent.b, 0.45f}));
    }
    dl.AddText(font, px, {inner.min.x - shift, ty}, Pack(Apply(look, Color::White())), s.data(),
               s.data() + s.size());
    // The caret shows for the first 0.6 of each whole unit of time; at 2.7 it is hidden. A
    // negative time counts as 0.
    if (field->focused() && std::fmod(std::fmax(time, 0.0f), 1.0f) < 0.6f) {
      // The same shift applies to text and caret. With 200 points of room and a caret at 230, the
      // shift is 32 and the caret stands at 199, just inside the clip.
      float x = inner.min.x - shift + caretX + 1;
      dl.AddLine({x, ty}, {x, ty + px}, Pack(Color::White()), std::max(1.0f, 2 * unit));
    }
    dl.PopClipRect();
  } else if (kind == WidgetKinds::IndexOf<Joystick>()) {
    auto* stick = static_cast<Joystick*>(&c);
    bool live = stick->isActiveAndEnabled();
    // A floating stick shows where it rests until a press places it.
    bool placed = stick->touched() || stick->kind == Joystick::Kind::Fixed;
    // The stick's own centre is in canvas units and needs mapping; the box is already in window
    // points.
    Vec2 center = placed && live ? m.Map(stick->center())
                                 : Vec2{(b.min.x + b.max.x) * 0.5f, (b.min.y + b.max.y) * 0.5f};
    float r = stick->radius * unit;
    float fade = live ? (placed ? 1.0f : 0.45f) : 0.5f;
    dl.AddCircleFilled(V(center), r, Pack({0, 0, 0, 0.25f * fade}), 48);
    dl.AddCircle(V(center), r, Pack({1, 1, 1, 0.55f * fade}), 48, std::max(1.5f, r * 0.04f));
    Vec2 in = live ? stick->rawInput() : Vec2{};
    float len = std::sqrt(in.x * in.x + in.y * in.y);
    // Input longer than 1 is cut to the ring, so (1, 1) becomes about (0.71, 0.71). Zero input
    // never reaches the division.
    if (len > 1) in = in * (1 / len);
    // Minus on y because pushing up is positive in the input but towards smaller y on screen.
    Vec2 knob{center.x + in.x * r, center.y - in.y * r};
    dl.AddCircleFilled(V(knob), r * 0.42f, Pack({1, 1, 1, 0.8f * fade}), 32);
  }
}

void UiPainter::DrawSprite(ImDrawList& dl, std::string_view sprite, Box b, unsigned col, int fill,
                           float amount, bool rounded) {
  if ((col & IM_COL32_A_MASK) == 0) return;
  // Without a texture the font atlas is bound and every vertex samples its white pixel, so the
  // shape comes out in plain col.
  const SpriteTexture* tex = sprites_.Find(sprite);
  ImTextureID id = tex ? reinterpret_cast<ImTextureID>(static_cast<intptr_t>(tex->texture))
                       : ImGui::GetIO().Fonts->TexID;
  ImVec2 white = ImGui::GetFontTexUvWhitePixel();
  // Coordinates are relative to the whole box, not the filled part, so a partial fill crops the
  // sprite instead of squeezing it.
  auto uv = [&](Vec2 p) {
    if (!tex) return white;
    return ImVec2{(p.x - b.min.x) / b.w(), (p.y - b.min.y) / b.h()};
  };
  amount = Clamp01(amount);
  auto fillType = static_cast<Image::Fill>(fill);
  if (fillType == Image::Fill::Radial) {
    if (amount <= 0) return;
    // A fan clockwise from twelve o'clock, its rim on the rectangle's edge;
    // the corners are rim points too so the edges stay straight.
    Vec2 c{(b.min.x + b.max.x) * 0.5f, (b.min.y + b.max.y) * 0.5f};
    float hw = b.w() * 0.5f, hh = b.h() * 0.5f;
    float end = amount * 2 * kPi;
    std::vector<float> angles;
    constexpr int kSteps = 48;
    for (int i = 0; i <= kSteps; ++i) angles.push_back(end * i / kSteps);
    // Half width over half height, since the angle starts at up: 45 degrees for a square, about 63
    // for a box 200 by 100.
    float corner = std::atan2(hw, hh);  // clockwise angle from up to the top right corner
    // Corners beyond the sweep are left out; the rest are appended out of order, hence the sort
    // that follows.
    for (float a : {corner, kPi - corner, kPi + corner, 2 * kPi - corner})
      if (a < end) angles.push_back(a);
    std::sort(angles.begin(), angles.end());
    std::vector<Vec2> rim;
    for (float a : angles) {
      float dx = std::sin(a), dy = -std::cos(a);
      // The distance along the ray to the nearer of the side and the top or bottom edge. In a
      // square of half size 50, a ray at 45 degrees gets 70.7 and ends on the corner. A ray
      // parallel to an edge never meets it, so that distance becomes huge and loses the min.
      float t = std::min(std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e9f,
                         std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e9f);
      rim.push_back({c.x + dx * t, c.y + dy * t});
    }
    int tris = static_cast<int>(rim.size()) - 1;
    if (tris <= 0) return;
    dl.PushTextureID(id);
    auto base = static_cast<ImDrawIdx>(dl._VtxCurrentIdx);
    // The counts reserved must match what is written: one centre and all rim points, then three
    // indices per triangle. Triangle i joins base, base + 1 + i and base + 2 + i, so the last one
    // ends on the last rim point.
    dl.PrimReserve(tris * 3, static_cast<int>(rim.size()) + 1);
    dl.PrimWriteVtx(V(c), uv(c), col);
    for (Vec2 p : rim) dl.PrimWriteVtx(V(p), uv(p), col);
    for (int i = 0; i < tris; ++i) {
      dl.PrimWriteIdx(base);
      dl.PrimWriteIdx(static_cast<ImDrawIdx>(base + 1 + i));
      dl.PrimWriteIdx(static_cast<ImDrawIdx>(base + 2 + i));
    }
    dl.PopTextureID();
    return;
  }
  Box part = b;
  // A horizontal fill keeps the left part and a vertical one the bottom: a box 80 high at 0.25
  // keeps its lowest 20 points.
  if (fillType == Image::Fill::Horizontal) part.max.x = b.min.x + b.w() * amount;
  if (fillType == Image::Fill::Vertical) part.min.y = b.max.y - b.h() * amount;
  if (part.w() <= 0 || part.h() <= 0) return;
  if (!tex && rounded) {
    float round = std::min({b.w(), b.h(), kMaxRoundingPoints * 4}) * 0.25f;
    // The full rounded box is drawn and clipped to the filled part, so a bar keeps its outer
    // corners and gets a straight cut edge at any amount.
    dl.PushClipRect(V(part.min), V(part.max), true);
    dl.AddRectFilled(V(b.min), V(b.max), col, round);
    dl.PopClipRect();
    return;
  }
  dl.AddImage(id, V(part.min), V(part.max), uv(part.min), uv(part.max), col);
}

void UiPainter::DrawLabel(ImDrawList& dl, std::string_view text, bool bold, float px, Box b,
                          int align, unsigned col) {
  // Written as a negation so that a NaN size is turned away along with sizes below 1.
  if (text.empty() || !(px >= 1) || (col & IM_COL32_A_MASK) == 0) return;
  ImFont* font = FontFor(px, text);
  if (!font) return;
  const float heavier = bold ? std::max(0.5f, px * 0.04f) : 0;
  float scale = px / font->FontSize;
  float wrap = std::max(b.w(), px);
  // Lines are spaced by the font size. Text of size 20 in a box 55 high gets floor((55 + 7) / 20)
  // = 3 lines.
  const float lineH = px;
  // As many lines as the box holds (a little overhang allowed), at least one.
  const size_t maxLines =
      static_cast<size_t>(std::max(1.0f, std::floor((b.h() + lineH * 0.35f) / lineH)));
  // Points into the caller's text, without a terminating zero, so both ends must be passed on.
  struct Line {
    const char *begin, *end;
  };
  std::vector<Line> lines;
  bool cut = false;  // text left over that the box cannot hold
  const char* s = text.data();
  const char* stop = text.data() + text.size();
  while (s <= stop && !cut) {
    const char* nl = std::find(s, stop, '\n');
    const char* p = s;
    // The body runs at least once, so an empty line between two newlines still takes up a line.
    do {
      if (lines.size() == maxLines) {
        cut = true;
        break;
      }
      const char* wrapAt = font->CalcWordWrapPositionA(scale, p, nl, wrap);
      if (wrapAt == p) wrapAt = p + 1;  // always make progress
      // Must follow the forced step above, which on an empty line would go past the newline or the
      // end of the text.
      if (wrapAt > nl) wrapAt = nl;
      const char* e = wrapAt;
      while (e > p && e[-1] == ' ') --e;
      lines.push_back({p, e});
      p = wrapAt;
      while (p < nl && *p == ' ') ++p;
    } while (p < nl);
    if (nl == stop) break;
    s = nl + 1;
    if (!cut && s <= stop && lines.size() == maxLines) cut = true;
  }
  static constexpr const char* kEllipsis = "\xE2\x80\xA6";
  if (cut && !lines.empty()) {
    // The last line shown gives up letters (whole UTF-8 sequences) for "...".
    Line& last = lines.back();
    // May be negative in a very narrow box; the line then gives up all its letters and the
    // ellipsis stands alone.
    const float room = b.w() - font->CalcTextSizeA(px, FLT_MAX, 0, kEllipsis).x;
    while (last.end > last.begin &&
           font->CalcTextSizeA(px, FLT_MAX, 0, last.begin, last.end).x > room) {
      // The end steps back one byte and on over continuation bytes to a lead byte, so a three-byte
      // letter goes as a whole.
      do --last.end;
      while (last.end > last.begin && IsUtf8Continuation(*last.end));
    }
    while (last.end > last.begin && last.end[-1] == ' ') --last.end;
  }
  // Centres the block of lines: two lines of 20 in a box from 0 to 100 start at 30.
  float y = (b.min.y + b.max.y) * 0.5f - lineH * static_cast<float>(lines.size()) * 0.5f;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    const bool ellipsis = cut && i + 1 == lines.size();
    float w = font->CalcTextSizeA(px, FLT_MAX, 0, l.begin, l.end).x;
    const float tail = ellipsis ? font->CalcTextSizeA(px, FLT_MAX, 0, kEllipsis).x : 0;
    float x = b.min.x;
    // The ellipsis width counts as part of the line, so both are aligned as one.
    if (align == static_cast<int>(Text::Align::Center)) x = (b.min.x + b.max.x - w - tail) * 0.5f;
    if (align == static_cast<int>(Text::Align::Right)) x = b.max.x - w - tail;
    for (float dx : {0.0f, heavier}) {
      // The offset is added after rounding; rounded together, the fraction that makes bold heavier
      // would be lost or grow to a whole point.
      const ImVec2 at{std::round(x) + dx, std::round(y)};
      dl.AddText(font, px, at, col, l.begin, l.end);
      if (ellipsis) dl.AddText(font, px, {at.x + w, at.y}, col, kEllipsis);
      // Regular text has no offset, and a second pass in the same place would only thicken its
      // soft edges.
      if (heavier == 0) break;
    }
    y += lineH;
  }
}

}  // namespace hl
