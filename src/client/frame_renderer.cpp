#include "client/frame_renderer.h"

#include <imgui.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/assets.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace hl {

namespace {

// Glyphs are rasterised once at this size and scaled for every text size;
// large enough that big labels stay crisp.
constexpr float kAtlasPixels = 48;

// The scripts a player's name may be typed in, and the punctuation the game
// writes: what the shipped font holds.
const ImWchar kGlyphRanges[] = {
    0x0020, 0x007E,  // Basic Latin
    0x00A0, 0x024F,  // Latin-1, Latin Extended-A and -B
    0x0370, 0x03FF,  // Greek
    0x0400, 0x04FF,  // Cyrillic
    0x2010, 0x2027,  // dashes, quotes, bullet, ellipsis
    0x2030, 0x203A,  // per mille, primes, angle quotes
    0x20AC, 0x20AC,  // euro
    0x2122, 0x2122,  // trade mark
    0x2190, 0x2193,  // arrows
    0x2212, 0x2212,  // minus
    0xFFFD, 0xFFFD,  // replacement character
    0,
};

ImFont* LoadFont(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    std::fclose(f);
  } else {
    return nullptr;
  }
  ImFontConfig config;
  config.OversampleH = 1;
  config.OversampleV = 1;
  return ImGui::GetIO().Fonts->AddFontFromFileTTF(path.c_str(), kAtlasPixels, &config,
                                                  kGlyphRanges);
}

}  // namespace

FrameRenderer::FrameRenderer() : sprites_(SpriteSet::DefaultAssetsDir()) {}

FrameRenderer::~FrameRenderer() {
  ui_.reset();
  if (imgui_) ImGui::DestroyContext();
}

std::string FrameRenderer::FontPath() {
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
  ImFont* regular = LoadFont(path);
  if (!regular) {
    LogWarning("font " + path + " is missing; using the built-in font");
    regular = io.Fonts->AddFontDefault();
  }
  painter_ = std::make_unique<UiPainter>(sprites_, regular);

  ui_ = std::make_unique<UiGlRenderer>();
  return ui_->Init(error);
}

void FrameRenderer::Draw(Engine& engine, const CanvasLayout& layout, int pw, int ph, float dt) {
  Vec2 points = layout.windowPoints;
  RenderView view;
  if (engine.hasScene()) view = scene_.Render(engine.scene(), engine.time.time, pw, ph, points);

  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = {points.x, points.y};
  io.DisplayFramebufferScale = {points.x > 0 ? pw / points.x : 1, points.y > 0 ? ph / points.y : 1};
  io.DeltaTime = dt > 0 ? dt : 1.0f / 60;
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
