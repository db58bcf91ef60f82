/*
 * Draws a frame in two layers, the 3D scene and then ImGui's draw lists over it. Init has to
 * succeed before Draw, which uses the painter and the GL renderer created there. The view the
 * scene returns also places the world overlays, and is kept for the caller after the frame.
 */
#include "client/frame_renderer.h"

#include <imgui.h>

#include <cstdlib>

#include "engine/assets.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace hl {

FrameRenderer::FrameRenderer() : sprites_(SpriteSet::DefaultAssetsDir()) {}

FrameRenderer::~FrameRenderer() {
  // Reset by hand, since members are destroyed only after this body, when the ImGui context is
  // already gone.
  ui_.reset();
  if (imgui_) ImGui::DestroyContext();
}

std::string FrameRenderer::FontPath() {
  // An empty HOOKLINE_FONT counts as unset.
  if (const char* env = std::getenv("HOOKLINE_FONT"); env && *env) return env;
  return (assets::Root() / "fonts" / "DejaVuSans.ttf").string();
}

bool FrameRenderer::Init(std::string& error) {
  if (!scene_.Init(error)) return false;
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  imgui_ = true;
  ImGuiIO& io = ImGui::GetIO();
  // Nothing goes into the working folder.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;

  std::string path = FontPath();
  if (fonts_.Load(path)) {
    painter_ = std::make_unique<UiPainter>(sprites_, &fonts_, nullptr);
  } else {
    LogWarning("font " + path + " is missing; using the built-in font");
    painter_ = std::make_unique<UiPainter>(sprites_, nullptr, io.Fonts->AddFontDefault());
  }

  ui_ = std::make_unique<UiGlRenderer>();
  return ui_->Init(error);
}

void FrameRenderer::Draw(Engine& engine, const CanvasLayout& layout, int pw, int ph, float dt) {
  Vec2 points = layout.windowPoints;
  RenderView view;
  if (engine.hasScene()) view = scene_.Render(engine.scene(), engine.time.time, pw, ph, points);
  lastView_ = view;

  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = {points.x, points.y};
  // Pixels per point: 2560 pixels across 1280 points give 2.
  io.DisplayFramebufferScale = {points.x > 0 ? pw / points.x : 1, points.y > 0 ? ph / points.y : 1};
  // ImGui asserts on a zero step after its first frame.
  io.DeltaTime = dt > 0 ? dt : 1.0f / 60;
  // Sizes and letters the last frame asked for and the atlas lacked.
  if (fonts_.loaded() && fonts_.Rebuild(layout.scale)) ui_->UploadFonts();
  // Comes after the rebuild, because ImGui locks the atlas from here until the frame ends.
  ImGui::NewFrame();
  ImDrawList& dl = *ImGui::GetBackgroundDrawList();
  if (engine.hasScene()) {
    painter_->DrawWorld(dl, engine.scene(), view, engine.time.time);
    painter_->DrawScreen(dl, engine.scene(), points, layout.scale, engine.time.time);
  }
  ImGui::Render();
  ui_->Draw(*ImGui::GetDrawData(), pw, ph);
}

}  // namespace hl
