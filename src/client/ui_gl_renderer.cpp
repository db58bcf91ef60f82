/*
 * Draws Dear ImGui's finished draw data with OpenGL. Init has to come first, with a GL context and
 * an ImGui context current: it links the program, records the vertex layout in a vertex array and
 * hands the font atlas to the GPU. Draw then uploads each command list into the same two buffers
 * and issues its commands in order, with texture ids being GL texture names. The destructor frees
 * only what was created.
 */
#include "client/ui_gl_renderer.h"

#include <imgui.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "client/gl.h"
#include "client/gl_program.h"

namespace hl {

namespace {

const char* kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// Plain shapes use this too: ImGui points them at a white texel of the font atlas, so the product
// is the vertex colour.
const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

}  // namespace

UiGlRenderer::~UiGlRenderer() {
  if (fontTexture_) glDeleteTextures(1, &fontTexture_);
  if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
  if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (program_) glDeleteProgram(program_);
}

bool UiGlRenderer::Init(std::string& error) {
  program_ = LinkProgram(kVertex, kFragment, error);
  if (!program_) return false;
  uProjection_ = glGetUniformLocation(program_, "uProjection");
  uTexture_ = glGetUniformLocation(program_, "uTexture");

  glGenVertexArrays(1, &vao_);
  // Bound before the buffers and attributes, so that it records the layout Draw relies on.
  glBindVertexArray(vao_);
  glGenBuffers(1, &vertexBuffer_);
  glGenBuffers(1, &indexBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  // The index buffer binding is part of the vertex array's state.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  const GLsizei stride = sizeof(ImDrawVert);
  glEnableVertexAttribArray(0);
  // Each attribute pointer captures the array buffer bound at this moment.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
  glEnableVertexAttribArray(2);
  // Four bytes a colour, normalised so that 255 reaches the shader as 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
  glBindVertexArray(0);

  ImGui::GetIO().BackendRendererName = "hookline";
  UploadFonts();
  return true;
}

void UiGlRenderer::UploadFonts() {
  ImGuiIO& io = ImGui::GetIO();
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  // A repeated call fills the same texture name again, so an id already handed to ImGui stays
  // right.
  if (!fontTexture_) glGenTextures(1, &fontTexture_);
  glBindTexture(GL_TEXTURE_2D, fontTexture_);
  // No mipmaps are made, so the minifying filter must not ask for them or the texture would be
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  glBindTexture(GL_TEXTURE_2D, 0);
  // Comes back through GetTexID in Draw for commands that use the atlas.
  io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(fontTexture_)));
}

void UiGlRenderer::Draw(const ImDrawData& data, int pw, int ph) {
  if (pw <= 0 || ph <= 0 || data.CmdListsCount == 0) return;
  const ImVec2 origin = data.DisplayPos;
  const ImVec2 scale = data.FramebufferScale;

  glViewport(0, 0, pw, ph);
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // Alpha has its own source factor so that an opaque target stays opaque: 0.5 over 1 gives 0.5 +
  // 0.5 = 1, where GL_SRC_ALPHA would leave 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_SCISSOR_TEST);

  // Window points to clip space, y down.
  const float l = origin.x, r = origin.x + data.DisplaySize.x;
  const float t = origin.y, b = origin.y + data.DisplaySize.y;
  // Written column by column: with l = 0 and r = 1280, x = 0 maps to -1 and 1280 to 1, while t
  // maps to 1 and b to -1.
  const float projection[16] = {2 / (r - l), 0, 0, 0,  0, 2 / (t - b),       0,
                                0,           0, 0, -1, 0, (r + l) / (l - r), (t + b) / (b - t),
                                0,           1};
  glUseProgram(program_);
  glUniformMatrix4fv(uProjection_, 1, GL_FALSE, projection);
  glUniform1i(uTexture_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);

  const GLenum indexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
  // Most commands share their texture and clip box with the one before: in a
  // page every GL call crosses into the browser, so only changes are sent.
  GLuint boundTexture = 0;
  // No clip box that gets this far has a negative width, so the first one always sets the scissor.
  GLint box[4] = {-1, -1, -1, -1};
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.VtxBuffer.Size) * sizeof(ImDrawVert),
                 list.VtxBuffer.Data, GL_STREAM_DRAW);
    // Goes to the vertex array's index buffer, so vao_ must still be bound.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(list.IdxBuffer.Size) * sizeof(ImDrawIdx),
                 list.IdxBuffer.Data, GL_STREAM_DRAW);
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      if (cmd.UserCallback) {
        // The interface sets none; a reset marker asks for nothing here.
        if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(&list, &cmd);
        continue;
      }
      // ClipRect holds left, top, right and bottom in window points. At a scale of 2 with ph =
      // 1200 and an origin of 0, y from 10 to 50 becomes 20 to 100, and the GL box starts at 1100
      // with height 80.
      const float x0 = (cmd.ClipRect.x - origin.x) * scale.x;
      const float y0 = (cmd.ClipRect.y - origin.y) * scale.y;
      const float x1 = (cmd.ClipRect.z - origin.x) * scale.x;
      const float y1 = (cmd.ClipRect.w - origin.y) * scale.y;
      // glScissor rejects negative sizes, and an empty box shows nothing anyway.
      if (x1 <= x0 || y1 <= y0) continue;
      // GL's scissor box counts from the bottom left.
      const GLint clip[4] = {static_cast<GLint>(x0), static_cast<GLint>(ph - y1),
                             static_cast<GLint>(x1 - x0), static_cast<GLint>(y1 - y0)};
      if (!std::equal(clip, clip + 4, box)) {
        glScissor(clip[0], clip[1], clip[2], clip[3]);
        std::copy(clip, clip + 4, box);
      }
      const auto texture = static_cast<GLuint>(reinterpret_cast<intptr_t>(cmd.GetTexID()));
      if (texture != boundTexture) {
        glBindTexture(GL_TEXTURE_2D, texture);
        boundTexture = texture;
      }
      // IdxOffset counts indices and GL wants bytes: 300 becomes 600 with 16-bit indices.
      glDrawElements(
          GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), indexType,
          reinterpret_cast<void*>(static_cast<intptr_t>(cmd.IdxOffset * sizeof(ImDrawIdx))));
    }
  }
  glBindVertexArray(0);
}

}  // namespace hl
