/*
 * Tests ahead of time whether a picture can be saved at a path, and later turns the framebuffer's
 * pixels into an RGB PNG there. The early test only asks the file system about the file or its
 * folder, so the write can still fail and reports its own error. Both hand back an Error with a
 * sentence for the user.
 */
#include "client/screenshot.h"

#include <stb_image_write.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "client/gl.h"

namespace hl {

Result<void> CheckWritable(const std::string& path) {
  if (path.empty()) return Error{"--screenshot needs a file name, e.g. --screenshot shot.png"};
  const std::string shown = Quoted(path);
  // Asked, never tried: opening the file would create it before the run is
  // known to go ahead.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode))
      return Error{"cannot write the screenshot " + shown +
                   ": it is not a file; choose another name"};
    if (::access(path.c_str(), W_OK) != 0)
      return Error{"cannot write the screenshot " + shown + ": " + std::strerror(errno) +
                   "; choose a writable file"};
    return {};
  }
  // With no such file the folder decides: shot.png has an empty parent, so the current folder is
  // checked.
  std::filesystem::path dir = std::filesystem::path(path).parent_path();
  if (dir.empty()) dir = ".";
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return Error{"cannot write the screenshot " + shown + ": its folder does not exist; " +
                 "choose a writable folder"};
  // Creating an entry in a folder takes both write and search permission.
  if (::access(dir.c_str(), W_OK | X_OK) != 0)
    return Error{"cannot write the screenshot " + shown + ": " + std::strerror(errno) +
                 "; choose a writable folder"};
  return {};
}

Result<void> WriteScreenshot(const std::string& path, int w, int h) {
  if (w <= 0 || h <= 0) return Error{"cannot take a screenshot of an empty window"};
  std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
  // Rows must come back without padding, as the copy below steps exactly w * 4 bytes a row.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // OpenGL's rows start at the bottom; the window's alpha means nothing here.
  std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
  // Output row y takes row h - 1 - y, so with h = 600 row 0 is read from 599.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c)
        rgb[(static_cast<size_t>(y) * w + x) * 3 + c] =
            rgba[(static_cast<size_t>(h - 1 - y) * w + x) * 4 + c];
  if (!stbi_write_png(path.c_str(), w, h, 3, rgb.data(), w * 3))
    return Error{"cannot write the screenshot " + Quoted(path) +
                 "; check the folder and free space"};
  return {};
}

}  // namespace hl
