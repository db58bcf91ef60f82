#pragma once
// The client's one GL header: libepoxy's loader for desktop OpenGL 3.3 (or
// GLES where that is what the driver gives), GLES 3.0 linked directly in a
// page, where WebGL 2 is GLES 3.0. The renderer and its shaders are the same.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace hl {

inline bool DesktopGl() {
#ifdef __EMSCRIPTEN__
  return false;
#else
  return epoxy_is_desktop_gl();
#endif
}

}  // namespace hl
