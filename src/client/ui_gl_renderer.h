#pragma once
// Draws Dear ImGui's draw data with GL: one program, one vertex array, the
// font atlas as a texture. It sets every piece of GL state it draws with and
// reads none back, so a frame makes no GL query (in a browser each one is a
// round trip to the GPU process). What it leaves set is documented at Draw.
#include <string>

struct ImDrawData;

namespace hl {

class UiGlRenderer {
 public:
  UiGlRenderer() = default;
  ~UiGlRenderer();
  UiGlRenderer(const UiGlRenderer&) = delete;
  UiGlRenderer& operator=(const UiGlRenderer&) = delete;

  // Builds the program and buffers and uploads the current ImGui context's
  // font atlas. False with a message when the shaders do not build.
  bool Init(std::string& error);
  // Uploads the font atlas again after it was rebuilt.
  void UploadFonts();
  // Draws into the framebuffer of pixelWidth x pixelHeight. Leaves blending
  // on (straight alpha), the scissor test on, depth test and culling off.
  void Draw(const ImDrawData& data, int pixelWidth, int pixelHeight);

 private:
  unsigned program_ = 0, vao_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0, fontTexture_ = 0;
  int uProjection_ = -1, uTexture_ = -1;
};

}  // namespace hl
