#pragma once
// Draws the widget model (engine/ui) with Dear ImGui draw lists: the screen
// canvases scaled from the 1280x720 reference canvas, and the world canvases
// and WorldText labels of the 3D view as camera-facing overlays. Canvas y is
// up; draw-list coordinates are window points with y down.
#include <string_view>
#include <vector>

#include "client/kind_cache.h"
#include "client/scene_renderer.h"
#include "engine/ui/rect_transform.h"

struct ImDrawList;
struct ImFont;

namespace hl {

class Button;
class Canvas;
class FontAtlas;
class Component;
class Image;
class InputField;
class Joystick;
class Scene;
class Slider;
class SpriteSet;
class Text;
class Toggle;
class WorldText;

class UiPainter {
 public:
  // Text is drawn from `atlas` at the size drawn; without one (the font file
  // is missing), from `fallback` scaled.
  UiPainter(SpriteSet& sprites, FontAtlas* atlas, ImFont* fallback)
      : sprites_(sprites), atlas_(atlas), fallback_(fallback) {}

  // `scale` is window points per canvas unit; `time` drives the caret blink.
  void DrawScreen(ImDrawList& dl, Scene& scene, Vec2 windowPoints, float scale, float time);
  // World canvases and world text, far ones first, after the 3D view.
  void DrawWorld(ImDrawList& dl, Scene& scene, const RenderView& view, float time);

  // Canvas units to window points: an offset and a scale per axis (y flips).
  struct Mapping {
    Vec2 origin;
    float sx = 1, sy = 1;
    Vec2 Map(Vec2 p) const { return {origin.x + p.x * sx, origin.y - p.y * sy}; }
  };

 private:
  struct Box {
    Vec2 min, max;  // window points, min is the top left
    float w() const { return max.x - min.x; }
    float h() const { return max.y - min.y; }
  };

  void DrawCanvas(ImDrawList& dl, const Canvas& canvas, const Mapping& m, float time);
  void DrawComponent(ImDrawList& dl, Component& c, const Mapping& m, float time);
  void DrawSprite(ImDrawList& dl, std::string_view sprite, Box b, unsigned col, int fill,
                  float amount, bool rounded);
  // Bold text is the one font drawn twice, a fraction of its size apart.
  // Words wrap to the box; the lines that do not fit its height are cut, the
  // last one shown ending in an ellipsis.
  void DrawLabel(ImDrawList& dl, std::string_view text, bool bold, float sizePx, Box b, int align,
                 unsigned col);
  static Box ToBox(const Rect& r, const Mapping& m);
  ImFont* FontFor(float px, std::string_view text);

  SpriteSet& sprites_;
  FontAtlas* atlas_;
  ImFont* fallback_;
  // What each drawn component is, in the order DrawComponent tries them.
  using WidgetKinds = KindCache<Image, Text, Button, Toggle, Slider, InputField, Joystick>;
  WidgetKinds widgetKinds_;
  using WorldKinds = KindCache<Canvas, WorldText>;
  WorldKinds worldKinds_;
  struct WorldItem {
    float depth;
    Component* c;
    Vec2 at;
    bool text;  // a WorldText, else a world canvas
  };
  std::vector<WorldItem> worldItems_;
  std::vector<Component*> order_;
};

}  // namespace hl
