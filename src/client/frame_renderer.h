#pragma once
// Everything drawn in one frame: the 3D view, then the world overlays and the
// screen canvases through Dear ImGui (drawn by UiGlRenderer, the game's font
// from assets/fonts in its atlas, or ImGui's built-in font when that file is
// missing). Owns the ImGui context. Needs a current GL context for its whole life.
#include <memory>
#include <string>

#include "client/canvas_layout.h"
#include "client/font_atlas.h"
#include "client/scene_renderer.h"
#include "client/sprite_set.h"
#include "client/ui_gl_renderer.h"
#include "client/ui_painter.h"

struct ImFont;

namespace hl {

class Engine;

class FrameRenderer {
 public:
  FrameRenderer();
  ~FrameRenderer();
  FrameRenderer(const FrameRenderer&) = delete;
  FrameRenderer& operator=(const FrameRenderer&) = delete;

  // False with a message when the shaders cannot be built.
  bool Init(std::string& error);
  void Draw(Engine& engine, const CanvasLayout& layout, int pixelWidth, int pixelHeight, float dt);

  const SceneRenderer& scene() const { return scene_; }
  // The 3D view of the last frame drawn.
  const RenderView& lastView() const { return lastView_; }
  // The font file: HOOKLINE_FONT when set, else the one in the assets folder.
  static std::string FontPath();

 private:
  SceneRenderer scene_;
  RenderView lastView_;
  SpriteSet sprites_;
  FontAtlas fonts_;
  std::unique_ptr<UiPainter> painter_;
  std::unique_ptr<UiGlRenderer> ui_;
  bool imgui_ = false;
};

}  // namespace hl
