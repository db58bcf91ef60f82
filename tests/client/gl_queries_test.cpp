// A drawn frame asks GL for nothing: in a browser every query is a round trip
// to the GPU process that first finishes all queued drawing. libepoxy's
// dispatch pointers are swapped for counting ones around real frames of the
// menu, a match and the client fixture in a hidden window.
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdlib>
#include <map>
#include <string>

#include "client/canvas_layout.h"
#include "client/frame_renderer.h"
#include "client/window.h"
#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "scenes/scenes.h"

namespace hl {
namespace {

std::map<std::string, int> queries;

// One counting stand-in per query entry point, calling on to the real one.
#define HL_COUNTED(name, ret, params, args)     \
  decltype(epoxy_##name) real_##name = nullptr; \
  ret Counted_##name params {                   \
    ++queries[#name];                           \
    return real_##name args;                    \
  }
HL_COUNTED(glGetIntegerv, void, (GLenum p, GLint* v), (p, v))
HL_COUNTED(glGetFloatv, void, (GLenum p, GLfloat* v), (p, v))
HL_COUNTED(glGetBooleanv, void, (GLenum p, GLboolean* v), (p, v))
HL_COUNTED(glGetIntegeri_v, void, (GLenum p, GLuint i, GLint* v), (p, i, v))
HL_COUNTED(glIsEnabled, GLboolean, (GLenum c), (c))
HL_COUNTED(glGetError, GLenum, (), ())
HL_COUNTED(glGetString, const GLubyte*, (GLenum n), (n))
HL_COUNTED(glGetUniformLocation, GLint, (GLuint p, const GLchar* n), (p, n))
HL_COUNTED(glGetAttribLocation, GLint, (GLuint p, const GLchar* n), (p, n))
HL_COUNTED(glGetShaderiv, void, (GLuint s, GLenum p, GLint* v), (s, p, v))
HL_COUNTED(glGetProgramiv, void, (GLuint s, GLenum p, GLint* v), (s, p, v))
#undef HL_COUNTED

#define HL_SWAP(name)         \
  real_##name = epoxy_##name; \
  epoxy_##name = Counted_##name;
#define HL_RESTORE(name) epoxy_##name = real_##name;
// clang-format off
#define HL_ALL(X)                                                                                \
  X(glGetIntegerv)                                                                               \
  X(glGetFloatv) X(glGetBooleanv) X(glGetIntegeri_v) X(glIsEnabled) X(glGetError) X(glGetString) \
      X(glGetUniformLocation) X(glGetAttribLocation) X(glGetShaderiv) X(glGetProgramiv)
// clang-format on

struct Counting {
  Counting() {
    queries.clear();
    HL_ALL(HL_SWAP)
  }
  ~Counting() { HL_ALL(HL_RESTORE) }
};

std::string Listed() {
  std::string out;
  for (auto& [name, n] : queries) out += name + " x" + std::to_string(n) + " ";
  return out;
}

TEST(GlQueries, NoneInAFrameOfTheMenuAMatchOrTheFixture) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (the suite runs under xvfb-run)";
  auto window = Window::Open({640, 360, false, true});
  ASSERT_TRUE(window) << window.error();
  FrameRenderer renderer;
  std::string error;
  ASSERT_TRUE(renderer.Init(error)) << error;

  for (int scene : {0, 1, 101}) {
    SCOPED_TRACE("scene " + std::to_string(scene));
    Engine engine(1);
    ui::Install(engine);
    RegisterScenes(engine);
    engine.LoadScene(scene);
    ASSERT_TRUE(engine.hasScene());
    CanvasLayout layout = LayoutCanvas((*window)->points());
    ui::SetCanvasSize(layout.size);
    int pw = 0, ph = 0;
    (*window)->pixels(pw, ph);
    // The first frame may still set things up; the ones after it must not ask.
    engine.Frame(1.0f / 60);
    renderer.Draw(engine, layout, pw, ph, 1.0f / 60);
    int drawn = 0;
    {
      Counting counting;
      for (int i = 0; i < 5; ++i) {
        engine.Frame(1.0f / 60);
        renderer.Draw(engine, layout, pw, ph, 1.0f / 60);
        drawn += renderer.scene().drawCalls() + ImGui::GetDrawData()->TotalVtxCount;
        (*window)->Swap();
      }
    }
    EXPECT_GT(drawn, 0) << "the frames drew nothing, so they prove nothing";
    EXPECT_TRUE(queries.empty()) << Listed();
  }
}

}  // namespace
}  // namespace hl
